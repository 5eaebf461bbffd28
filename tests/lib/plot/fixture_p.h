#pragma once

// A plot fixture under tests/data/plot, parsed once per file.

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace orvane::test {

inline const nlohmann::json &plotFixture(const std::string &name)
{
    static std::map<std::string, nlohmann::json> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, nlohmann::json::parse(readFile(dataPath("plot/" + name)))).first;
    return it->second;
}

} // namespace orvane::test
