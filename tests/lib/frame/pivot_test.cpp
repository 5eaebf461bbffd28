// pivot_table against pandas 1.5.3 (tests/data/frame/pivot.json, made by
// tools/oracles/frame_reshape.py).

#include "lib/frame/pivot.h"
#include "reshapefixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <map>

using namespace orvane;
using namespace orvane::frame;
using namespace orvane::frame::test;

namespace {

// Checks pivotTable against recorded pandas results, then against small tables worked out by hand,
// and last against a large float-keyed sum computed independently in the test. Recorded arguments
// become PivotOptions, and the result is compared in parts: row levels, level names, row count,
// then the table itself. The large case compares bit patterns, so it also fixes the order of
// summation and the sign of a zero label.
PivotOptions optionsFrom(const Json &args)
{
    PivotOptions o;
    o.values = jsonNames(args.at("values"));
    // Whether values came as a list has to be kept apart from its content, because a list of one
    // field adds a label level that a single field does not.
    o.valuesIsList = args.at("values").is_array();
    o.index = jsonList(args.at("index"));
    o.columns = jsonList(args.at("columns"));
    const Json &agg = args.at("aggfunc");
    o.aggfuncIsList = agg.is_array();
    // Removes whatever default the options start with, so the recorded functions do not get added
    // to it.
    o.aggfunc.clear();
    // A lone name is wrapped into an array of one, so "sum" and ["sum"] take the same path;
    // aggfuncIsList above still tells them apart.
    for (const Json &a : agg.is_array() ? agg : Json::array({agg}))
        o.aggfunc.push_back(aggFunc(a.get<std::string>()));
    return o;
}

::testing::AssertionResult pivotMatches(const PivotTable &p, const Json &out)
{
    const Json &index = out.at("index");
    if (p.indexColumns.size() != index.at("levels").size())
        return ::testing::AssertionFailure() << p.indexColumns.size() << " row levels";
    for (size_t l = 0; l < p.indexColumns.size(); ++l) {
        // Repacks the level as a single column description, the form columnMatches reads, so its
        // dtype is compared as well as its values.
        Json level{{"dtype", index.at("dtypes")[l]}, {"values", index.at("levels")[l]}};
        auto r = columnMatches(p.indexColumns[l], level, 0);
        if (!r)
            return ::testing::AssertionFailure() << "row level " << l << ": " << r.message();
        if (!(p.indexNames.at(l) == jsonValue(index.at("names")[l])))
            return ::testing::AssertionFailure() << "row level name " << p.indexNames[l].repr();
    }
    if (!(Value(p.columnNames) == Value(jsonList(out.at("column_names")))))
        return ::testing::AssertionFailure()
               << "column level names " << Value(p.columnNames).repr();
    if (p.table.rowCount() != index.at("levels")[0].size())
        return ::testing::AssertionFailure() << p.table.rowCount() << " rows in the table";
    // With several levels the labels were already compared column by column above; only a single
    // level is also checked on the table's own index.
    if (p.indexColumns.size() == 1) {
        auto r = rowLabelsMatch(p.table.index(), index);
        if (!r)
            return r;
    }
    // Aggregates involve rounding, so a small tolerance is allowed here, unlike for the row
    // levels.
    return frameMatches(p.table, out, 1e-14);
}

} // namespace

TEST(PivotTable, matchesPandas)
{
    const Json fx = loadFixture("pivot.json");
    const Frame events = jsonFrame(fx.at("input"));
    for (const Json &c : fx.at("cases")) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        const PivotOptions o = optionsFrom(c.at("args"));
        if (c.contains("error"))
            EXPECT_TRUE(throwsLikePandas([&] { pivotTable(events, o); }, c));
        else
            EXPECT_TRUE(pivotMatches(pivotTable(events, o), c.at("output")));
    }
}

// The sheet joins the levels of reset_index()'s labels with "_": index fields get empty lower
// levels (Pore_), a single value field has none (Pore, a, b).
TEST(PivotTable, resetIndexPadsRowFieldLabels)
{
    // Pore p1 has a = 1 and b = 3, p2 has only b = 2. No cell gathers more than one row, so the
    // expected values do not depend on how rows are combined.
    const Frame data({Column::object({Value("p1"), Value("p2"), Value("p1")}),
                      Column::object({Value("a"), Value("b"), Value("b")}),
                      Column::float64({1.0, 2.0, 3.0})},
                     Index(ValueList{Value("Pore"), Value("Tag"), Value("I")}));
    PivotOptions o;
    o.values = {Value("I")};
    o.index = {Value("Pore")};
    o.columns = {Value("Tag")};
    const Frame listed = pivotTable(data, o).resetIndex();
    ASSERT_EQ(listed.columnCount(), 3u);
    EXPECT_EQ(listed.columns().at(0), Value::tuple({Value("Pore"), Value("")}));
    EXPECT_EQ(listed.columns().at(1), Value::tuple({Value("I"), Value("a")}));
    EXPECT_EQ(listed.columns().at(2), Value::tuple({Value("I"), Value("b")}));
    EXPECT_EQ(listed.columnAt(0).get(1), Value("p2"));

    // With a single value field the "I" level disappears, so the labels are plain values instead
    // of tuples. Position 2 is b, and its first row is p1 with 3.
    o.valuesIsList = false;
    const Frame single = pivotTable(data, o).resetIndex();
    EXPECT_EQ(single.columns().at(0), Value("Pore"));
    EXPECT_EQ(single.columns().at(2), Value("b"));
    EXPECT_EQ(single.columnAt(2).get(0), Value(3.0));
}

TEST(PivotTable, refusesUnknownAggregation)
{
    EXPECT_THROW(aggFunc("mode"), std::invalid_argument);
    // Two names that differ from the kind they select: amax maps to Max and len to Size.
    EXPECT_EQ(aggFunc("amax").kind, AggFunc::Kind::Max);
    EXPECT_EQ(aggFunc("len").kind, AggFunc::Kind::Size);
}

// Keys in ascending order are grouped by their runs, others by hashing, and many groups
// are summed by ranges over threads; all give pandas' groups (-0.0 and 0.0 one key labelled
// by the first seen, NaN keys left out) and its Kahan sums in row order, to the last bit.
TEST(PivotTable, sortedAndUnsortedFloatKeysGroupAlike)
{
    const size_t n = 600000; // 120000 groups: enough rows and groups for every parallel path
    std::vector<double> key(n), value(n);
    for (size_t i = 0; i < n; ++i) {
        // The integer division gives five rows per key, from -30000.0 up in steps of 0.5, which
        // doubles hold exactly. Rows 300000 to 300004 have i / 5 = 60000 and so the key 0.0.
        key[i] = double(i / 5) * 0.5 - 30000.0;
        // Most of these values are not exact in binary, so a changed order of addition can show up
        // in the last bits of a sum.
        value[i] = 0.1 * double(i % 7) + 1e-3 * double(i);
    }
    key[300000] = key[300001] = -0.0; // the 0.0 run opens with -0.0
    // Each variant edits its own copy of the sorted keys. The NaN leaves the last group with four
    // rows. The swap puts key 10000.0 at row 10 and -29999.0 at row 400000, which breaks the
    // ascending order. The last variant opens the zero run with 0.0 and follows it with -0.0, so
    // the expected label changes sign.
    struct Variant {
        const char *name;
        std::function<void(std::vector<double> &)> change;
    } variants[] = {
        {"sorted", [](std::vector<double> &) {}},
        {"nan key last", [](std::vector<double> &k) { k.back() = std::nan(""); }},
        {"one row out of order", [](std::vector<double> &k) { std::swap(k[10], k[400000]); }},
        {"signed zero not first", [](std::vector<double> &k) { k[300000] = 0.0; }},
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.name);
        std::vector<double> k = key;
        v.change(k);
        struct Group {
            double label, sum = 0, comp = 0;
        };
        std::vector<Group> want; // in order of first appearance, then sorted by label
        // Maps a key to its position in want. -0.0 and 0.0 compare equal and find the same entry,
        // while the label keeps the sign of the first one seen.
        std::map<double, size_t> slot;
        for (size_t i = 0; i < n; ++i) {
            if (std::isnan(k[i]))
                continue;
            auto [it, fresh] = slot.emplace(k[i], want.size());
            if (fresh)
                want.push_back({k[i]});
            Group &g = want[it->second];
            // comp carries the rounding error of the last addition. With sum 1e16, adding 1 leaves
            // t at 1e16 and comp at -1; the next 1 becomes y = 2, and the sum reaches 1e16 + 2.
            const double y = value[i] - g.comp, t = g.sum + y;
            // Must run before sum is overwritten, since it needs the old sum to find what the
            // addition lost.
            g.comp = t - g.sum - y;
            g.sum = t;
        }
        // Reordering makes the positions stored in slot stale, so this has to wait until the
        // summing is done.
        std::sort(want.begin(), want.end(),
                  [](const Group &a, const Group &b) { return a.label < b.label; });
        const Frame data({Column::float64(k), Column::float64(value)},
                         Index(ValueList{Value("Label"), Value("I")}));
        PivotOptions o;
        o.values = {Value("I")};
        o.index = {Value("Label")};
        o.aggfunc = {aggFunc("sum")};
        const Frame t = pivotTable(data, o).table;
        ASSERT_EQ(t.index().dtypeName(), "float64");
        ASSERT_EQ(t.rowCount(), want.size());
        const auto labels = t.index().float64Values();
        const auto sums = t.columnAt(0).f64();
        for (size_t r = 0; r < want.size(); ++r) {
            // Compared as bits because -0.0 == 0.0 is true, and an ordinary comparison would miss
            // a label with the wrong sign.
            ASSERT_EQ(std::bit_cast<uint64_t>(labels[r]), std::bit_cast<uint64_t>(want[r].label))
                << r;
            ASSERT_EQ(std::bit_cast<uint64_t>(sums[r]), std::bit_cast<uint64_t>(want[r].sum)) << r;
        }
    }
}
