#pragma once

// A plot fixture under tests/data/plot, parsed once per file.

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace orvane::test {

inline const nlohmann::json &plotFixture(const std::string &name)
{
    static std::map<std::string, nlohmann::json> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, nlohmann::json::parse(readFile(dataPath("plot/" + name)))).first;
    return it->second;
}

// A fixture's list of numbers; the oracles write "inf", "-inf" and "nan" as texts.
inline std::vector<double> fixtureValues(const nlohmann::json &j)
{
    std::vector<double> v;
    for (const nlohmann::json &t : j)
        v.push_back(t.is_string() ? std::stod(t.get<std::string>()) : t.get<double>());
    return v;
}

} // namespace orvane::test
