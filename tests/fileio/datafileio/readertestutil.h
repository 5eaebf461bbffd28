#pragma once

#include "fileio/datafileio/bytereader.h"
#include "fileio/datafileio/samplelayout.h"

#include "fileio/fileiotestutil.h"
#include <nlohmann/json.hpp>

#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace orvane::test {

// Compares a channel with the reference summary: first and last five values, mean, sum of squares.
inline void expectSummary(const std::vector<double> &v, const nlohmann::json &ref, double rel,
                          const std::string &what)
{
    SCOPED_TRACE(what);
    ASSERT_GE(v.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_REL_NEAR(v[i], ref["first"][i].get<double>(), rel);
        EXPECT_REL_NEAR(v[v.size() - 5 + i], ref["last"][i].get<double>(), rel);
    }
    long double sum = 0, sq = 0;
    for (double x : v) {
        sum += x;
        sq += (long double)x * x;
    }
    EXPECT_REL_NEAR(double(sum / v.size()), ref["mean"].get<double>(), rel);
    EXPECT_REL_NEAR(double(sq), ref["sumsq"].get<double>(), rel);
}

inline std::vector<double> readAll(const fileio::ChannelLayout &l, std::span<const uint8_t> bytes)
{
    std::vector<double> v(l.length());
    l.read(bytes, 0, v);
    return v;
}

} // namespace orvane::test
