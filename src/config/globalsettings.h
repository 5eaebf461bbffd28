#pragma once

#include "lib/value/value.h"

#include <memory>
#include <optional>
#include <string>

namespace orvane::visualization {
class Figurestore;
class FigArtist;
} // namespace orvane::visualization

namespace orvane::config {

// The whole-figure settings clipboard. It holds the copying window's live settings model
// (shared, so a paste still works after that window closed), never a snapshot.
class Gvparm {
public:
    void set_value(std::string figtype, Value value);
    // The entry `name` of the stored value; `defValue` when nothing is stored or the stored
    // dictionary has no such entry. Throws std::invalid_argument for a stored non-dictionary.
    Value get_value(const std::string &name, const Value &defValue = {}) const;
    const std::shared_ptr<visualization::Figurestore> &setupio() const { return m_setupio; }
    void setSetupio(std::shared_ptr<visualization::Figurestore> store);
    void clear();

private:
    std::optional<std::string> m_figtype;
    Value m_parm;
    std::shared_ptr<visualization::Figurestore> m_setupio;
};

// The artist clipboard: the wrapper being dragged out of a figure tree (the wrapper itself).
class CopyObject {
public:
    const std::shared_ptr<visualization::FigArtist> &copyfunc() const { return m_copyfunc; }
    // `axtype`: the kind of the wrapper's axes, which a paste compares with its target's.
    void setCopyfunc(std::shared_ptr<visualization::FigArtist> wrapper, std::string axtype = {});
    const std::string &sourceAxtype() const { return m_axtype; }

private:
    std::shared_ptr<visualization::FigArtist> m_copyfunc;
    std::string m_axtype;
};

// The process-wide instances (GUI thread only, no lock).
Gvparm &glfigprops();
CopyObject &copyobject();

} // namespace orvane::config
