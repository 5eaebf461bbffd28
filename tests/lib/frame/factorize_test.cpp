// Group codes of large key columns, where the hashed paths run on several threads, against
// a plain map: groups in order of first appearance or sorted (missing last), -0.0 with 0.0,
// a missing key one group or none.

#include "lib/frame/factorize_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace orvane::frame;

namespace {

// Builds a float key column with gaps and a wide integer key column, and checks how
// detail::factorize groups them against a slow single-threaded reference built on std::map. The
// bit mixer gives scattered but repeatable keys, so a failing run can be repeated. The reference
// reads cells through a callable that returns an optional, which lets one template serve both
// columns. The test runs it for both settings of sort and of dropna, and codes, first rows and
// group sizes must agree exactly.
uint64_t scramble(uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// codes holds one entry per row, -1 for a dropped row; firstRow and sizes are indexed by those
// codes.
struct Expected {
    std::vector<int32_t> codes;
    std::vector<int64_t> firstRow, sizes;
};

// cells[i] as a number, or none when missing.
template <class Cell> Expected reference(size_t n, Cell cell, bool sort, bool dropna)
{
    std::map<double, int32_t> ids; // -0.0 and 0.0 compare equal, so they share an entry
    int32_t na = -1;
    Expected e;
    std::vector<int32_t> codes(n);
    std::vector<double> value;
    for (size_t i = 0; i < n; ++i) {
        const auto c = cell(i);
        int32_t id;
        if (!c) {
            if (dropna) {
                codes[i] = -1;
                continue;
            }
            if (na < 0) {
                na = int32_t(e.firstRow.size());
                e.firstRow.push_back(int64_t(i));
                e.sizes.push_back(0);
                // A placeholder that keeps value aligned with the group ids; the sort below never
                // compares it.
                value.push_back(0);
            }
            id = na;
        } else {
            auto [it, fresh] = ids.emplace(*c, int32_t(e.firstRow.size()));
            if (fresh) {
                e.firstRow.push_back(int64_t(i));
                e.sizes.push_back(0);
                value.push_back(*c);
            }
            id = it->second;
        }
        codes[i] = id;
        ++e.sizes[size_t(id)];
    }
    std::vector<int32_t> order(e.firstRow.size());
    for (size_t g = 0; g < order.size(); ++g)
        order[g] = int32_t(g);
    if (sort)
        std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            // Exactly one side is the missing group, and it goes last. With dropna, na stays -1
            // and matches no group.
            if ((a == na) != (b == na))
                return b == na;
            return value[size_t(a)] < value[size_t(b)];
        });
    // Inverts order, so old ids map to final codes. Cells 5, missing, 2, 5 get ids 0, 1, 2, 0;
    // sorted, order is 2, 0, 1 and rank is 1, 2, 0, so the codes become 1, 2, 0, 1.
    std::vector<int32_t> rank(order.size());
    for (size_t r = 0; r < order.size(); ++r)
        rank[size_t(order[r])] = int32_t(r);
    Expected out;
    for (int32_t g : order) {
        out.firstRow.push_back(e.firstRow[size_t(g)]);
        out.sizes.push_back(e.sizes[size_t(g)]);
    }
    out.codes.resize(n);
    for (size_t i = 0; i < n; ++i)
        out.codes[i] = codes[i] < 0 ? -1 : rank[size_t(codes[i])];
    return out;
}

} // namespace

TEST(Factorize, manyDistinctKeysMatchAPlainMap)
{
    const size_t n = 600000;
    std::vector<double> f(n);
    std::vector<int64_t> k(n);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t z = scramble(i / 3 + 1);
        f[i] = z % 97 == 0 ? std::nan("") : double(z % 150000) * 0.5 - 20000.0;
        // Neighbouring rows share a key, so alternating the sign by row puts both zeros in one
        // group.
        if (f[i] == 0.0)
            f[i] = i % 2 ? 0.0 : -0.0;
        k[i] = (int64_t(z % 200000) - 100000) * 1000003; // too wide for slots: hashed
    }
    const Column floats = Column::float64(f), ints = Column::int64(k);
    auto floatCell = [&](size_t i) {
        return std::isnan(f[i]) ? std::nullopt : std::optional(f[i]);
    };
    // The products stay near 1e11, well below 2^53, so the conversion to double merges no two
    // keys.
    auto intCell = [&](size_t i) { return std::optional(double(k[i])); };
    for (bool sort : {false, true})
        for (bool dropna : {false, true}) {
            SCOPED_TRACE(std::string(sort ? "sorted" : "by appearance") +
                         (dropna ? ", dropna" : ", missing kept"));
            const auto checked = [&](const Column &c, const Expected &want) {
                const detail::Factorization got = detail::factorize(c, sort, dropna, true);
                ASSERT_EQ(got.firstRow, want.firstRow);
                ASSERT_EQ(got.sizes, want.sizes);
                ASSERT_TRUE(std::equal(got.codes.begin(), got.codes.end(), want.codes.begin(),
                                       want.codes.end()));
            };
            checked(floats, reference(n, floatCell, sort, dropna));
            checked(ints, reference(n, intCell, sort, dropna));
        }
}
