// value_counts against pandas 1.5.3 (tests/data/frame/valuecounts.json, made by
// tools/oracles/frame_reshape.py).

#include "lib/frame/valuecounts.h"
#include "reshapefixture.h"

#include <bit>
#include <cmath>
#include <limits>
#include <map>

using namespace orvane;
using namespace orvane::frame;
using namespace orvane::frame::test;

namespace {

ValueCountsOptions optionsFrom(const Json &args)
{
    ValueCountsOptions o;
    o.normalize = args.value("normalize", false);
    o.sort = args.value("sort", true);
    o.ascending = args.value("ascending", false);
    o.dropna = args.value("dropna", true);
    return o;
}

// Keys of the result as pandas' index levels, counts as its values.
::testing::AssertionResult countsMatch(const ValueCounts &vc, const Json &out)
{
    const Json &index = out.at("index");
    if (vc.keys.size() != index.at("levels").size())
        return ::testing::AssertionFailure() << vc.keys.size() << " key levels";
    for (size_t l = 0; l < vc.keys.size(); ++l) {
        Json level{{"dtype", index.at("dtypes")[l]}, {"values", index.at("levels")[l]}};
        auto r = columnMatches(vc.keys[l], level, 1e-15);
        if (!r)
            return ::testing::AssertionFailure() << "keys level " << l << ": " << r.message();
        if (!(vc.keyNames.at(l) == jsonValue(index.at("names")[l])))
            return ::testing::AssertionFailure() << "level name " << vc.keyNames[l].repr();
    }
    if (vc.keys.size() == 1) {
        auto r = rowLabelsMatch(vc.series().index(), index);
        if (!r)
            return r;
    }
    const Json &col = out.at("columns")[0];
    if (!(vc.name == (col.at("label")[0] == 0 ? Value() : jsonValue(col.at("label")[0]))))
        return ::testing::AssertionFailure() << "name " << vc.name.repr();
    return columnMatches(vc.counts, col, 1e-15);
}

} // namespace

TEST(ValueCounts, seriesFormMatchesPandas)
{
    const Json fx = loadFixture("valuecounts.json");
    const Frame input = jsonFrame(fx.at("input"));
    // The categorical of the oracle script: lo, None, hi, lo, lo over lo < mid < hi.
    const Series category(
        Column::category({0, -1, 2, 0, 0},
                         Column::object({Value("lo"), Value("mid"), Value("hi")})),
        Value("c"));
    for (const Json &c : fx.at("series")) {
        const std::string col = c.at("column");
        SCOPED_TRACE(col + " " + c.at("args").dump());
        const Series s = col == "category" ? category : input.column(Value(col));
        EXPECT_TRUE(countsMatch(valueCounts(s, optionsFrom(c.at("args"))), c.at("output")));
    }
}

TEST(ValueCounts, frameFormMatchesPandas)
{
    const Json fx = loadFixture("valuecounts.json");
    const Frame input = jsonFrame(fx.at("input"));
    for (const Json &c : fx.at("frame")) {
        SCOPED_TRACE(c.at("args").dump());
        const Frame src = input.selectColumns(jsonList(c.at("source_columns")));
        const ValueList subset =
            c.at("args").contains("subset") ? jsonList(c.at("args").at("subset")) : ValueList{};
        EXPECT_TRUE(
            countsMatch(valueCounts(src, subset, optionsFrom(c.at("args"))), c.at("output")));
    }
}

// The sheet's value-count table is reset_index() of the Series result.
TEST(ValueCounts, resetIndexGivesIndexAndNameColumns)
{
    const Series s(Column::float64({2.0, 1.0, 2.0, std::nan("")}), Value("A"));
    const Frame t = valueCounts(s).resetIndex();
    ASSERT_EQ(t.columnCount(), 2u);
    EXPECT_EQ(t.columns().at(0), Value("index"));
    EXPECT_EQ(t.columns().at(1), Value("A"));
    EXPECT_EQ(t.columnAt(0).dtypeName(), "float64");
    EXPECT_EQ(t.columnAt(1).dtypeName(), "int64");
    EXPECT_EQ(t.columnAt(0).get(0), Value(2.0));
    EXPECT_EQ(t.columnAt(1).get(1), Value(int64_t(1)));

    const Series none(Column::float64({std::nan(""), std::nan("")}));
    const Frame empty = valueCounts(none).resetIndex();
    EXPECT_EQ(empty.rowCount(), 0u);
    EXPECT_EQ(empty.columnCount(), 2u);
    EXPECT_EQ(empty.columns().at(1), Value(0));
}

// Large columns are counted by several threads; their partial tables must merge into the
// order of first appearance with exact counts.
TEST(ValueCounts, threadedCountingKeepsFirstAppearance)
{
    const size_t n = 3'000'000;
    std::vector<double> v(n);
    std::vector<int64_t> t(n);
    for (size_t i = 0; i < n; ++i) {
        // Key j first appears at row j (rows 0..999 hold 0..999), later rows revisit them.
        const size_t j = i < 1000 ? i : (i * 7919) % 1000;
        v[i] = j == 500 ? std::nan("") : double(j) - 0.5;
        t[i] = int64_t(j);
    }
    std::map<size_t, int64_t> expected;
    for (size_t i = 0; i < n; ++i)
        ++expected[i < 1000 ? i : (i * 7919) % 1000];

    ValueCountsOptions unsorted;
    unsorted.sort = false;
    unsorted.dropna = false;
    const ValueCounts vf = valueCounts(Series(Column::float64(v)), unsorted);
    const ValueCounts vi = valueCounts(Series(Column::int64(t)), unsorted);
    ASSERT_EQ(vf.size(), 1000u);
    ASSERT_EQ(vi.size(), 1000u);
    for (size_t j = 0; j < 1000; ++j) {
        EXPECT_EQ(vi.keys[0].i64()[j], int64_t(j));
        EXPECT_EQ(vi.counts.i64()[j], expected[j]);
        EXPECT_EQ(vf.counts.i64()[j], expected[j]);
        if (j == 500)
            EXPECT_TRUE(std::isnan(vf.keys[0].f64()[j]));
        else
            EXPECT_EQ(vf.keys[0].f64()[j], double(j) - 0.5);
    }
}

// Mostly distinct keys are counted by hash partitions; the groups must come back in order of
// first appearance, with -0.0 counted as 0.0, NaN as one group, and for int64 every bit pattern
// (the -1 that marks missing float keys inside the counter included) a key of its own.
TEST(ValueCounts, partitionedCountingKeepsFirstAppearance)
{
    const size_t n = size_t(1) << 20;
    std::vector<double> v(n);
    std::vector<int64_t> t(n);
    uint64_t z = 12345;
    for (size_t i = 0; i < n; ++i) {
        z = z * 6364136223846793005ULL + 1442695040888963407ULL;
        const size_t k = i % 7 == 3 ? size_t(z >> 44) % (i + 1) : i; // every 7th row repeats
        v[i] = k % 1000 == 5 ? std::nan("")
                             : (k % 1000 == 9 ? ((k / 1000) % 2 ? -0.0 : 0.0) : double(k) / 3);
        t[i] = k % 1000 == 9
                   ? -1
                   : (k % 1000 == 7 ? std::numeric_limits<int64_t>::min() : int64_t(k) * 977);
    }
    struct Case {
        bool int64;
        bool dropna;
    };
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}}) {
        // Plain count: first row and size per key, keys by their value (NaN as one, -0.0 as 0.0).
        std::map<std::pair<int, int64_t>, size_t> group;
        std::vector<std::pair<size_t, int64_t>> expected; // first row, count
        for (size_t i = 0; i < n; ++i) {
            std::pair<int, int64_t> key;
            if (c.int64)
                key = {0, t[i]};
            else if (std::isnan(v[i]))
                key = {1, 0};
            else
                key = {0, std::bit_cast<int64_t>(v[i] == 0 ? 0.0 : v[i])};
            if (key.first == 1 && c.dropna)
                continue;
            auto [it, fresh] = group.try_emplace(key, expected.size());
            if (fresh)
                expected.push_back({i, 0});
            ++expected[it->second].second;
        }
        ValueCountsOptions unsorted;
        unsorted.sort = false;
        unsorted.dropna = c.dropna;
        const ValueCounts vc =
            valueCounts(Series(c.int64 ? Column::int64(t) : Column::float64(v)), unsorted);
        ASSERT_EQ(vc.size(), expected.size()) << "int64 " << c.int64 << ", dropna " << c.dropna;
        for (size_t g = 0; g < expected.size(); ++g) {
            const size_t row = expected[g].first;
            if (c.int64)
                ASSERT_EQ(vc.keys[0].i64()[g], t[row]) << "group " << g;
            else if (std::isnan(v[row]))
                ASSERT_TRUE(std::isnan(vc.keys[0].f64()[g])) << "group " << g;
            else
                ASSERT_EQ(vc.keys[0].f64()[g], v[row]) << "group " << g;
            ASSERT_EQ(vc.counts.i64()[g], expected[g].second) << "group " << g;
        }
    }
}
