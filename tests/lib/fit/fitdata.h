#pragma once
// Reading the fixtures of tools/oracles/fit_leastsq.py: NaN as null, infinities as text.
#include "lib/fit/parameters.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace orvane::test {

inline nlohmann::json loadFit(const std::string &name)
{
    return nlohmann::json::parse(readFile(dataPath("fit/" + name + ".json")));
}

inline double jnum(const nlohmann::json &v)
{
    if (v.is_null())
        return std::numeric_limits<double>::quiet_NaN();
    if (v.is_string())
        return v.get<std::string>() == "inf" ? INFINITY : -INFINITY;
    return v.get<double>();
}

inline std::vector<double> jnums(const nlohmann::json &v)
{
    std::vector<double> out;
    for (const auto &e : v)
        out.push_back(jnum(e));
    return out;
}

// A parameter set as the oracles write it: name, value, vary, min, max, expr per entry.
inline fit::Parameters paramsFrom(const nlohmann::json &list)
{
    fit::Parameters p;
    for (const auto &e : list)
        p.add(e["name"], jnum(e["value"]), e["vary"], jnum(e["min"]), jnum(e["max"]),
              e["expr"].is_null() ? std::string() : e["expr"].get<std::string>());
    return p;
}

} // namespace orvane::test
