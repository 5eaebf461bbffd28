#pragma once

#include "lib/value/value.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

namespace orvane::test {

inline std::span<const uint8_t> asBytes(const std::string &s)
{
    return {reinterpret_cast<const uint8_t *>(s.data()), s.size()};
}

// One cell against the oracle's JSON: null is NaN, {"bytes": ...} a byte string, integers
// beyond int64 the nearest double; floats within `rel`.
inline bool cellMatches(const Value &v, const nlohmann::json &r, double rel)
{
    if (r.is_null())
        return v.isFloat() && std::isnan(v.toDouble());
    if (r.is_object() && r.contains("bytes"))
        return v.isBytes() && v.rawBytes() == r["bytes"].get<std::string>();
    if (r.is_boolean())
        return v.isBool() && v.toBool() == r.get<bool>();
    if (r.is_number_unsigned() && r.get<uint64_t>() > uint64_t(INT64_MAX))
        return v.isFloat() && v.toDouble() == double(r.get<uint64_t>());
    if (r.is_number_integer())
        return v.isInt() && v.toInt() == r.get<int64_t>();
    if (r.is_number())
        return v.isNumber() && relClose(v.toDouble(), r.get<double>(), rel);
    return v.isText() && v.text() == r.get<std::string>();
}

} // namespace orvane::test
