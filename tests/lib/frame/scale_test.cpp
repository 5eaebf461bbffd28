// Sorting, counting, pivoting and querying on 2**21 rows, where the frame's parallel paths
// run (sample sort, packed lexsort keys, slot and partitioned counting, chunked grouping),
// against pandas 1.5.3: tests/data/frame/scale.json, made by tools/oracles/frame_scale.py.
// Long results are compared through their length, digest and sampled elements.

#include "lib/expr/frameexpr.h"
#include "lib/frame/pivot.h"
#include "lib/frame/valuecounts.h"
#include "reshapefixture.h"

#include <bit>
#include <cmath>
#include <cstdio>

using namespace orvane;
using namespace orvane::frame;
using namespace orvane::frame::test;

namespace {

// The SplitMix64 step, relying on unsigned arithmetic that wraps modulo 2^64. Both the input table
// and the digests are built from it, so a changed constant or shift would make every expected
// result in the fixture useless.
uint64_t splitmix64(uint64_t x)
{
    uint64_t z = x + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The oracle's table: column c, row i from splitmix64((c << 40) | i).
Frame scaleTable(const Json &fx)
{
    const size_t rows = fx.at("rows");
    std::vector<Column> cols;
    ValueList labels;
    // The column's position feeds the generator, so the order of columns in the fixture decides
    // their values as much as the names do.
    uint64_t c = 0;
    for (const Json &column : fx.at("columns")) {
        const std::string name = column.at("name");
        std::vector<double> v(rows);
        std::vector<int64_t> w;
        for (size_t i = 0; i < rows; ++i) {
            // The row fills the low 40 bits and the column the bits above, so no two cells share
            // an input while there are fewer than 2^40 rows.
            const uint64_t z = splitmix64((c << 40) | i);
            // The top 53 bits scaled by 2^-53 give an exact double from 0 up to but not including
            // 1.
            const double u = double(z >> 11) * 0x1.0p-53;
            // Each name has its own distribution. In label the integer division gives rows 0 to 7
            // the key 0 and rows 8 to 15 the key 1. Missing cells in current and ties are chosen
            // by the lowest bits of z, which u does not use, at about one row in 128 and one in
            // 64. The values of ties are quarters from 0 to 49.75, so just 200 distinct ones occur
            // and equal keys are plentiful.
            if (name == "label")
                v[i] = double(i / 8);
            else if (name == "pore")
                v[i] = std::floor(u * 512);
            else if (name == "tag")
                v[i] = std::floor(u * 4);
            else if (name == "current")
                v[i] = z % 128 == 0 ? NAN : u * 100;
            else if (name == "time")
                v[i] = u * 5;
            else if (name == "ties")
                v[i] = z % 64 == 1 ? NAN : std::floor(u * 200) / 4;
            else if (name == "event")
                v[i] = std::floor(u * 400000);
            else if (name == "count")
                v[i] = std::floor(u * 1000);
            else if (name == "area")
                v[i] = u * 8;
            else if (name == "width")
                v[i] = u * 13;
            else
                ADD_FAILURE() << "unknown column " << name;
        }
        // The values are whole numbers from 0 to 999, so the conversion from double to int64 is
        // exact.
        if (name == "count") {
            w.assign(v.begin(), v.end());
            cols.push_back(Column::int64(std::move(w)));
        } else {
            cols.push_back(Column::float64(std::move(v)));
        }
        labels.push_back(Value(name));
        ++c;
    }
    return Frame(std::move(cols), Index(labels));
}

// NaNs may differ in sign and payload, so they are reduced to one pattern before hashing. The two
// zeros keep their different bits, which means a digest tells -0.0 from 0.0.
uint64_t bitsOf(double d)
{
    return std::isnan(d) ? 0x7FF8000000000000ULL : std::bit_cast<uint64_t>(d);
}

// Cells as the oracle hashes them: float bit patterns (one NaN), ints as themselves.
std::vector<uint64_t> cellBits(const Column &c)
{
    std::vector<uint64_t> out(c.size());
    // A column that is not int64 is read as float64, so callers must pass one of these two kinds.
    for (size_t i = 0; i < c.size(); ++i)
        out[i] = c.dtype() == DType::Int64 ? uint64_t(c.i64()[i]) : bitsOf(c.f64()[i]);
    return out;
}

// For row orders and labels. A negative number wraps, -1 becoming 2^64 - 1, and asDouble turns it
// back.
std::vector<uint64_t> cellBits(const std::vector<int64_t> &v)
{
    return std::vector<uint64_t>(v.begin(), v.end());
}

// Adds one hash per element, modulo 2^64. The position is mixed into each input, so swapping two
// different elements changes the sum although addition ignores order. An empty list gives sixteen
// zeros.
std::string digest(const std::vector<uint64_t> &b)
{
    uint64_t h = 0;
    for (size_t i = 0; i < b.size(); ++i)
        h += splitmix64(b[i] + uint64_t(i) * 0x9E3779B97F4A7C15ULL);
    // Sixteen hex digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Undoes cellBits, so isInt has to say which kind of column the bits came from; the wrong flag
// would read an integer's bits as a double.
double asDouble(uint64_t bits, bool isInt)
{
    return isInt ? double(int64_t(bits)) : std::bit_cast<double>(bits);
}

// Length and sampled elements always; the digest too when `exact` (labels, keys, counts),
// floats within rel otherwise.
::testing::AssertionResult matches(const std::vector<uint64_t> &actual, bool isInt,
                                   const Json &expected, size_t every, bool exact = true,
                                   double rel = 0)
{
    // Checked first, because the loop below indexes the actual elements at positions that are
    // within range for the expected length.
    if (actual.size() != expected.at("length").get<size_t>())
        return ::testing::AssertionFailure()
               << actual.size() << " elements, pandas " << expected.at("length");
    const Json &sample = expected.at("sample");
    for (size_t k = 0; k < sample.size(); ++k) {
        // Sample k is element k * every: with a step of 1000, sample 3 is element 3000.
        const double got = asDouble(actual[k * every], isInt);
        const double want = sample[k].is_null() ? NAN : sample[k].get<double>();
        if (!orvane::test::relClose(got, want, rel))
            return ::testing::AssertionFailure()
                   << "element " << k * every << ": " << got << ", pandas " << want;
    }
    // Comes after the samples, since a sample can name the element that differs while the digest
    // can merely tell that one does.
    if (exact && digest(actual) != expected.at("digest").get<std::string>())
        return ::testing::AssertionFailure() << "samples agree, digest differs";
    return ::testing::AssertionSuccess();
}

// Holds the fixture and the table generated from it, built once for the whole suite because of
// their size. The tests share both, so none may change them.
class Scale : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The fixture has to be loaded before the table, which takes its row count and column
        // names from it.
        s_fx = new Json(loadFixture("scale.json"));
        s_df = new Frame(scaleTable(*s_fx));
    }
    static void TearDownTestSuite()
    {
        delete s_df;
        delete s_fx;
    }
    static size_t every() { return s_fx->at("sample_every"); }
    static Json *s_fx;
    static Frame *s_df;
};
Json *Scale::s_fx = nullptr;
Frame *Scale::s_df = nullptr;

// Arguments left out of a case take pandas' defaults: raw counts, sorted, largest first, missing
// keys dropped.
ValueCountsOptions countOptions(const Json &args)
{
    ValueCountsOptions o;
    o.normalize = args.value("normalize", false);
    o.sort = args.value("sort", true);
    o.ascending = args.value("ascending", false);
    o.dropna = args.value("dropna", true);
    return o;
}

::testing::AssertionResult countsMatch(const ValueCounts &vc, const Json &out, size_t every)
{
    if (vc.keys.size() != out.at("keys").size())
        return ::testing::AssertionFailure() << vc.keys.size() << " key levels";
    for (size_t l = 0; l < vc.keys.size(); ++l) {
        auto r = matches(cellBits(vc.keys[l]), vc.keys[l].dtype() == DType::Int64,
                         out.at("keys")[l], every);
        if (!r)
            return ::testing::AssertionFailure() << "keys level " << l << ": " << r.message();
    }
    // No tolerance is passed, so counts stored as float64 must agree bit for bit just as int64
    // ones do.
    auto r =
        matches(cellBits(vc.counts), vc.counts.dtype() == DType::Int64, out.at("counts"), every);
    if (!r)
        return ::testing::AssertionFailure() << "counts: " << r.message();
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(Scale, sortOrdersMatchPandas)
{
    for (const Json &c : s_fx->at("sort")) {
        // The case also holds the expected samples, so the trace is cut to its first 120
        // characters.
        SCOPED_TRACE(c.dump().substr(0, 120));
        std::vector<bool> ascending;
        for (const Json &a : c.at("ascending"))
            ascending.push_back(a.get<bool>());
        const auto na = c.at("na_position") == "last" ? NaPosition::Last : NaPosition::First;
        const auto order =
            s_df->sortOrder(jsonList(c.at("by")), ascending, na, c.at("kind").get<std::string>());
        // The full permutation is compared by digest, so rows with equal keys must also come in
        // the order pandas gives them, not merely be sorted.
        EXPECT_TRUE(matches(cellBits(order), true, c.at("order"), every()));
    }
}

TEST_F(Scale, valueCountsMatchPandas)
{
    for (const Json &c : s_fx->at("value_counts")) {
        SCOPED_TRACE(c.at("column").get<std::string>() + " " + c.at("args").dump());
        const Series s = s_df->column(Value(c.at("column").get<std::string>()));
        EXPECT_TRUE(
            countsMatch(valueCounts(s, countOptions(c.at("args"))), c.at("output"), every()));
    }
    for (const Json &c : s_fx->at("frame_value_counts")) {
        SCOPED_TRACE(c.at("subset").dump() + " " + c.at("args").dump());
        EXPECT_TRUE(
            countsMatch(valueCounts(*s_df, jsonList(c.at("subset")), countOptions(c.at("args"))),
                        c.at("output"), every()));
    }
}

TEST_F(Scale, pivotTablesMatchPandas)
{
    for (const Json &c : s_fx->at("pivot_table")) {
        SCOPED_TRACE(c.at("index").dump() + " " + c.at("aggfunc").get<std::string>());
        PivotOptions o;
        o.values = jsonList(c.at("values"));
        o.index = jsonList(c.at("index"));
        o.columns = jsonList(c.at("columns"));
        o.aggfunc = {aggFunc(c.at("aggfunc").get<std::string>())};
        const PivotTable p = pivotTable(*s_df, o);
        ASSERT_EQ(p.indexColumns.size(), c.at("rows").size());
        // The row keys are passed as floats, so the index columns of these cases must be float64.
        for (size_t l = 0; l < p.indexColumns.size(); ++l)
            EXPECT_TRUE(matches(cellBits(p.indexColumns[l]), false, c.at("rows")[l], every()))
                << "row level " << l;
        const Json &cells = c.at("cells");
        ASSERT_EQ(p.table.columnCount(), cells.size());
        for (size_t k = 0; k < cells.size(); ++k) {
            const Column &col = p.table.columnAt(k);
            EXPECT_EQ(col.dtypeName(), cells[k].at("dtype").get<std::string>()) << k;
            const bool isInt = col.dtype() == DType::Int64;
            const auto b = cellBits(col);
            // Group sums and moments agree to rounding; counts exactly.
            EXPECT_TRUE(matches(b, isInt, cells[k], every(), isInt, 1e-12)) << "column " << k;
            // Float cells are not compared by digest, so the total covers those between the
            // samples. NaN cells are left out, as one of them would turn the whole sum into NaN.
            double total = 0;
            for (uint64_t x : b)
                if (!std::isnan(asDouble(x, isInt)))
                    total += asDouble(x, isInt);
            EXPECT_REL_NEAR(total, cells[k].at("total").get<double>(), 1e-12) << k;
        }
    }
}

TEST_F(Scale, queriesKeepPandasRows)
{
    for (const Json &c : s_fx->at("query")) {
        const std::string expression = c.at("expr");
        SCOPED_TRACE(expression);
        const Frame kept = expr::query(*s_df, expression);
        // The labels show which rows were kept and in what order. The ties column then shows that
        // the cells moved together with their labels, its NaNs included.
        EXPECT_TRUE(matches(cellBits(kept.index().int64Values()), true, c.at("labels"), every()));
        EXPECT_TRUE(
            matches(cellBits(kept.column(Value("ties")).column()), false, c.at("ties"), every()));
    }
}
