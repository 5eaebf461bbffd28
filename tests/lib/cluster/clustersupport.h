#pragma once
// What the clustering tests share: points from fixture rows and partition equality.

#include "lib/cluster/points.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <vector>

namespace orvane::clustertest {

inline cluster::Points points(const nlohmann::json &rows)
{
    cluster::Points p;
    p.rows = rows.size();
    p.cols = rows[0].size();
    for (const auto &r : rows)
        for (const auto &v : r)
            p.values.push_back(v.get<double>());
    return p;
}

// True when two labellings are the same partition under some renaming of the labels.
inline bool samePartition(const std::vector<int64_t> &a, const std::vector<int64_t> &b)
{
    if (a.size() != b.size())
        return false;
    std::map<int64_t, int64_t> ab, ba;
    for (size_t i = 0; i < a.size(); ++i) {
        auto [x, newX] = ab.emplace(a[i], b[i]);
        auto [y, newY] = ba.emplace(b[i], a[i]);
        if (x->second != b[i] || y->second != a[i])
            return false;
    }
    return true;
}

} // namespace orvane::clustertest
