#pragma once

#include "lib/frame/frame.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace orvane {
// gtest shows values by their repr.
inline void PrintTo(const Value &v, std::ostream *os)
{
    *os << v.repr();
}
} // namespace orvane

namespace orvane::h5 {

// A fresh folder removed with its content at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string file(const std::string &name) const { return m_path + "/" + name; }
    const std::string &path() const { return m_path; }
    // Names in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

std::string gunzipFile(const std::string &path);
void writeBytes(const std::string &path, const std::string &bytes);

// Same labels (kinds and names), dtypes and cells; floats compared bit for bit.
void expectFramesIdentical(const frame::Frame &actual, const frame::Frame &expected);
// Matches the description tools/oracles/h5_store.py writes of what pandas read.
void expectFrameMatchesJson(const frame::Frame &actual, const nlohmann::json &expected);

} // namespace orvane::h5
