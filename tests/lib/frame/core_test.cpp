// The typed-column table against pandas 1.5.3: tables of tools/oracles/frame_core.py in
// tests/data/frame/core.json, plus the storage-sharing rules the sheet relies on.

#include "lib/frame/csv.h"
#include "lib/frame/frame.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <set>

namespace orvane::frame {
namespace {

using Json = nlohmann::json;

// The static local is parsed on the first call and then shared by reference, so the tests that use
// it read one parse of the file. Should reading or parsing throw, the static stays uninitialised
// and the next call tries again.
const Json &fixture()
{
    static const Json j =
        Json::parse(orvane::test::readFile(orvane::test::dataPath("frame/core.json")));
    return j;
}

// Turns one JSON cell into a Value, trying the plain JSON kinds first and the tagged objects last.
// Integers and floats stay apart, 1 becoming an int64 Value and 1.0 a double; sameCell and the
// inference in column() both depend on that difference.
Value cell(const Json &j)
{
    if (j.is_null())
        return {};
    if (j.is_boolean())
        return Value(j.get<bool>());
    if (j.is_number_integer())
        return Value(j.get<int64_t>());
    if (j.is_number_float())
        return Value(j.get<double>());
    if (j.is_string())
        return Value(j.get<std::string>());
    // JSON has no literal for NaN or the infinities, so such floats come as text under "f":
    // {"f":"nan"} goes through strtod to a NaN. A text under "t" is a time; it stays a string
    // Value here and is made a datetime in column().
    if (j.contains("f"))
        return Value(std::strtod(j["f"].get<std::string>().c_str(), nullptr));
    if (j.contains("t"))
        return Value(j["t"].get<std::string>());
    // Items are decoded by this same function, so a tuple may hold tagged floats or further
    // tuples.
    if (j.contains("tuple")) {
        ValueList items;
        for (const auto &x : j["tuple"])
            items.push_back(cell(x));
        return Value::tuple(items);
    }
    // ADD_FAILURE records the failure without leaving the function, so the caller goes on with an
    // empty Value in this cell's place and the rest of the table is still compared.
    ADD_FAILURE() << "cannot decode " << j.dump();
    return {};
}

ValueList cells(const Json &j)
{
    ValueList out;
    for (const auto &x : j)
        out.push_back(cell(x));
    return out;
}

// Column of an encoded pandas series with its dtype.
Column column(const Json &s)
{
    std::string dtype = s["dtype"];
    ValueList v = cells(s["values"]);
    // Object series bypass inference, which could give a list of plain numbers a numeric dtype
    // although pandas stored them as objects.
    if (dtype == "object")
        return Column::object(v);
    // The cells are still time texts at this point, so they are parsed from an object column;
    // "raise" makes an unreadable one throw rather than turn quietly into a missing cell.
    if (dtype == "datetime64[ns]")
        return toDatetime(Column::object(v), "raise");
    Column c = Column::fromValues(v);
    // An empty list leaves nothing to infer a dtype from, so the column is built straight from the
    // dtype's name with no cells.
    if (c.dtype() == DType::Object && v.empty())
        c = Column(parseDType(dtype), 0);
    // Inference may settle on another dtype than the series had: whole floats saved as float32
    // come out as float64 and are cast here. That cast is the same astype the FrameConvert tests
    // check, so a break in it can also show up in tests that only build their input with this
    // helper.
    return c.dtypeName() == dtype ? c : c.astype(dtype);
}

Index labels(const Json &j)
{
    return Index(cells(j));
}

// Series and labels are matched by position: the first entry of data gets the first label of
// columns. Each series carries its own dtype, so the columns are decoded independently of each
// other.
Frame frame(const Json &f)
{
    std::vector<Column> cols;
    for (const auto &s : f["data"])
        cols.push_back(column(s));
    return Frame(std::move(cols), labels(f["columns"]), labels(f["index"]));
}

// Strict about kind as well as value: None and NaN are both missing yet differ from each other,
// and int 1 differs from float 1.0 because the types do. The tolerance applies to two floats only.
bool sameCell(const Value &a, const Value &b, double rel)
{
    // Missing cells are settled first, since NaN compares unequal to itself. NaN against NaN
    // passes, None against NaN fails on isNone, and NaN against 1.0 fails because only one side is
    // missing.
    bool ma = a.isNone() || (a.isFloat() && std::isnan(a.toDouble()));
    bool mb = b.isNone() || (b.isFloat() && std::isnan(b.toDouble()));
    if (ma || mb)
        return a.isNone() == b.isNone() && ma == mb;
    if (a.isFloat() && b.isFloat())
        return orvane::test::relClose(a.toDouble(), b.toDouble(), rel);
    if (a.type() != b.type())
        return false;
    return a == b;
}

::testing::AssertionResult columnIs(const Column &actual, const Json &expected, double rel = 0.0)
{
    // The dtype is compared before the cells, so a column of the wrong type is reported as such
    // and not as a puzzling first cell. The size check that follows keeps the cell loop within
    // both lists.
    std::string dtype = expected["dtype"];
    if (actual.dtypeName() != dtype)
        return ::testing::AssertionFailure()
               << "dtype " << actual.dtypeName() << ", pandas " << dtype;
    ValueList want = cells(expected["values"]);
    if (actual.size() != want.size())
        return ::testing::AssertionFailure()
               << "size " << actual.size() << ", pandas " << want.size();
    for (size_t i = 0; i < want.size(); ++i) {
        Value got = actual.get(i);
        // Missing categories read back as NaN in pandas' tolist, so do ours.
        if (!sameCell(got, want[i], rel))
            return ::testing::AssertionFailure()
                   << "cell " << i << ": " << got.repr() << ", pandas " << want[i].repr();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult labelsAre(const Index &actual, const Json &expected)
{
    // Labels are compared without tolerance and by kind, like cells. The index's dtype is not
    // looked at here; frameIs does that where the expected table names one.
    ValueList want = cells(expected);
    if (actual.size() != want.size())
        return ::testing::AssertionFailure()
               << "label count " << actual.size() << ", pandas " << want.size();
    for (size_t i = 0; i < want.size(); ++i)
        if (!sameCell(actual.at(i), want[i], 0.0))
            return ::testing::AssertionFailure()
                   << "label " << i << ": " << actual.at(i).repr() << ", pandas " << want[i].repr();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult frameIs(const Frame &actual, const Json &expected, double rel = 0.0)
{
    // The columns come first because a matching label count is what lets the last loop index
    // expected["data"] by the actual frame's column number. Each failure is returned with a suffix
    // saying which part of the frame it came from.
    if (auto r = labelsAre(actual.columns(), expected["columns"]); !r)
        return r << " (columns)";
    if (auto r = labelsAre(actual.index(), expected["index"]); !r)
        return r << " (index)";
    // Checked only where the expected table names an index dtype; tables without the entry are
    // held to their label values alone.
    if (expected.contains("index_dtype") && actual.index().dtypeName() != expected["index_dtype"])
        return ::testing::AssertionFailure()
               << "index dtype " << actual.index().dtypeName() << ", pandas "
               << expected["index_dtype"].get<std::string>();
    for (size_t c = 0; c < actual.columnCount(); ++c)
        if (auto r = columnIs(actual.columnAt(c), expected["data"][c], rel); !r)
            return r << " (column " << c << ")";
    return ::testing::AssertionSuccess();
}

// Passes when f throws a std::exception whose text contains pandas' message. Containment rather
// than equality leaves room for a prefix, such as the "KeyError: " some errors here start with.
// The exception's class is not compared; pandas' class name only appears in the failure text.
// Anything thrown that is not a std::exception passes through to the test runner.
template <class F>::testing::AssertionResult raisesLikePandas(F &&f, const Json &c)
{
    std::string message = c["message"];
    try {
        f();
    } catch (const std::exception &e) {
        if (std::string(e.what()).find(message) == std::string::npos)
            return ::testing::AssertionFailure()
                   << "message '" << e.what() << "', pandas '" << message << "'";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "no error; pandas raised " << c["error"] << ": " << message;
}

// ---------------------------------------------------------------- sorting

TEST(FrameSort, singleKeyReproducesPandasOrderOfTies)
{
    for (const auto &c : fixture()["sort"]) {
        ValueList v = cells(c["values"]);
        // Text cells are taken as objects, the rest are inferred. The float kind is then cast
        // explicitly, so that a list which happens to be inferred as another type is still sorted
        // through the float64 path.
        Column col = c["kind"] == "text" ? Column::object(v) : Column::fromValues(v);
        if (c["kind"] == "float")
            col = col.astype(DType::Float64);
        Frame f({col}, Index::texts({"A"}));
        for (const auto &[key, order] : c["orders"].items()) {
            // An order's key packs both settings: the first character is the direction, the rest
            // the place of missing cells. "1last" is ascending with missing cells last; a first
            // character other than '1' means descending, and a rest other than "last" means first.
            bool asc = key[0] == '1';
            NaPosition na = key.substr(1) == "last" ? NaPosition::Last : NaPosition::First;
            // The positions themselves are compared, not the sorted cells, because equal cells in
            // a different order would look alike. This pins the order of ties.
            auto got = f.sortOrder({Value("A")}, {asc}, na);
            EXPECT_EQ(got, order.get<std::vector<int64_t>>())
                << c["kind"] << " n=" << v.size() << " " << key;
        }
    }
}

TEST(FrameSort, severalKeysSortStablyWithMissingPlaced)
{
    // The expected order is a list of row labels, so checking the sorted frame's index is enough
    // to show where every row went. Each key has its own direction in the ascending list, while
    // one placement of missing cells applies to all keys.
    const Json &m = fixture()["sort_multi"];
    Frame f = frame(m["frame"]);
    for (const auto &c : m["cases"]) {
        ValueList by = cells(c["by"]);
        auto asc = c["ascending"].get<std::vector<bool>>();
        NaPosition na = c["na_position"] == "last" ? NaPosition::Last : NaPosition::First;
        Frame s = f.sortValues(by, asc, na);
        EXPECT_TRUE(labelsAre(s.index(), c["order"])) << c.dump();
    }
}

TEST(FrameSort, distinctKeysTakeTheParallelPathAndStaySorted)
{
    // Large distinct keys leave only one correct order; it must match a plain argsort, and
    // every column must follow its key.
    std::mt19937_64 gen(7);
    // The second column holds each row's original number, so after the sort its cells must equal
    // the row labels. A column moved by a different order than the key would show at once.
    std::uniform_real_distribution<double> u(-1e6, 1e6);
    size_t n = 300000;
    std::vector<double> key(n), other(n);
    for (size_t i = 0; i < n; ++i) {
        key[i] = u(gen);
        other[i] = double(i);
    }
    // One missing key among the 300000 checks its placement too: sortValues is called without a
    // placement, and the NaN's row is expected at the end in both directions.
    key[17] = std::nan("");
    Frame f({Column::float64(key), Column::float64(other)}, Index::texts({"A", "B"}));
    for (bool asc : {true, false}) {
        Frame s = f.sortValues({Value("A")}, {asc});
        std::vector<int64_t> want(n);
        std::iota(want.begin(), want.end(), 0);
        // Position 17 is taken out while the list is still 0, 1, 2 and so on, so the element
        // erased is the number 17. The NaN must not reach std::sort, whose comparison has to be a
        // strict weak ordering; its row is put back at the end afterwards.
        want.erase(want.begin() + 17);
        std::sort(want.begin(), want.end(),
                  [&](int64_t a, int64_t b) { return asc ? key[a] < key[b] : key[a] > key[b]; });
        want.push_back(17);
        ASSERT_EQ(s.index().int64Values(), want);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(s.columnAt(1).f64()[i], double(want[i]));
    }
}

TEST(FrameSort, badArgumentsAreRefusedWithPandasWords)
{
    Frame f({Column::int64({1, 2})}, Index::texts({"A"}));
    // The inner catch checks the wording and throws again, so EXPECT_THROW can check the type as
    // well. Without the rethrow the outer check would fail for want of an exception.
    EXPECT_THROW(
        {
            try {
                f.sortValues({Value("Z")});
            } catch (const std::out_of_range &e) {
                EXPECT_STREQ(e.what(), "KeyError: 'Z'");
                throw;
            }
        },
        std::out_of_range);
    // One key with two directions: the lengths have to agree, and the surplus direction is refused
    // rather than ignored.
    EXPECT_THROW(f.sortValues({Value("A")}, {true, false}), std::invalid_argument);
}

// ---------------------------------------------------------------- conversions

TEST(FrameConvert, toNumericFollowsPandas)
{
    for (const auto &c : fixture()["to_numeric"]) {
        ValueList in = cells(c["input"]);
        // Cases with an input_dtype start from a typed column built like any encoded series; the
        // others start as objects, so toNumeric has to find the type itself.
        Column col = c.contains("input_dtype")
                         ? column({{"dtype", c["input_dtype"]}, {"values", c["input"]}})
                         : Column::object(in);
        std::string errors = c["errors"], down = c["downcast"];
        // A case either names an error or a result. The continue matters, since an error case has
        // no dtype or values to compare against.
        if (c.contains("error")) {
            EXPECT_TRUE(raisesLikePandas([&] { toNumeric(col, errors, down); }, c)) << c.dump();
            continue;
        }
        Column got = toNumeric(col, errors, down);
        EXPECT_TRUE(columnIs(got, {{"dtype", c["dtype"]}, {"values", c["values"]}})) << c.dump();
    }
}

TEST(FrameConvert, astypeFollowsPandas)
{
    for (const auto &c : fixture()["astype"]) {
        Column col = column({{"dtype", c["src"]}, {"values", c["input"]}});
        std::string dst = c["dst"];
        if (c.contains("error")) {
            EXPECT_TRUE(raisesLikePandas([&] { col.astype(dst); }, c)) << c.dump();
            continue;
        }
        Column got = col.astype(dst);
        EXPECT_TRUE(columnIs(got, {{"dtype", c["dtype"]}, {"values", c["values"]}})) << c.dump();
        // Only category results list categories. Their order counts, as they are compared as
        // labels one by one.
        if (c.contains("categories")) {
            EXPECT_TRUE(labelsAre(Index(got.categories().values()), c["categories"])) << c.dump();
        }
    }
}

// A type menu's short names are read back as the types they name.
TEST(FrameConvert, shortTypeNamesReadBackAsTheirTypes)
{
    // Round trip from a dtype to its short name and back, so two dtypes sharing a short name, or a
    // name the parser does not know, would fail here. A new dtype has to be added to the list by
    // hand to be covered.
    for (DType t : {DType::Float64, DType::Float32, DType::Int64, DType::Bool, DType::Object,
                    DType::DateTime64, DType::Category})
        EXPECT_EQ(parseDType(shortDTypeName(t)), t) << shortDTypeName(t);
}

// Every source dtype to every target (tools/oracles/frame_astype.py). The pairs in `differs`
// are where pandas 1.5.3 answers otherwise than this table core does today; they are listed so
// that a change to them shows here.
TEST(FrameConvert, astypeCoversEverySourceAndTarget)
{
    static const Json j =
        Json::parse(orvane::test::readFile(orvane::test::dataPath("frame/astype.json")));
    // Each entry is the key built further down: source dtype, the input as compact JSON, then
    // target dtype, separated by single spaces. It has to match the dump byte for byte, so a space
    // added after a comma would make the entry match nothing.
    const std::set<std::string> differs = {
        // refused here, converted by pandas
        R"(bool [true,false] datetime64[ns])",
        R"(datetime64[ns] [{"t":"2021-01-02 00:00:00"},{"t":"1970-01-01 00:00:01"}] bool)",
        R"(datetime64[ns] [{"t":"2021-01-02 00:00:00"},null] bool)",
        R"(datetime64[ns] [{"t":"2021-01-02 00:00:00"},null] int64)",
        // missing cells: NaN here, NaT in pandas' object cells
        R"(datetime64[ns] [{"t":"2021-01-02 00:00:00"},null] object)",
        R"(datetime64[ns] [{"t":"2021-01-02 00:00:00"},null] category)",
        // pandas keeps NaN for the missing category, so its result is object
        R"(category [{"f":"3.5"},{"f":"1.0"},{"f":"nan"}] bool)",
        // refused by both, in other words
        R"(object ["2","0"] datetime64[ns])",
        R"(object [{"f":"1.5"},null,"a"] datetime64[ns])",
        R"(category ["b","a","b"] float64)",
        R"(category ["b","a","b"] float32)",
        R"(category ["b","a","b"] int64)",
        R"(category ["b","a","b"] datetime64[ns])",
        R"(category [{"f":"3.5"},{"f":"1.0"},{"f":"nan"}] int64)",
    };
    for (const auto &c : j["cases"]) {
        Column col = column({{"dtype", c["src"]}, {"values", c["input"]}});
        // Makes sure the input was decoded to the dtype the case is about; otherwise the
        // conversion tested would be a different one. ASSERT ends the whole test here, since later
        // comparisons would rest on the same broken helper.
        ASSERT_EQ(col.dtypeName(), c["src"]) << c.dump();
        const std::string dst = c["dst"];
        std::string outcome;
        bool agrees = false;
        try {
            Column got = col.astype(dst);
            // The order of the conditions matters: where pandas raised, the case is settled before
            // dtype, values or categories are read, and a conversion that succeeds here counts as
            // a disagreement.
            agrees = !c.contains("error") &&
                     columnIs(got, {{"dtype", c["dtype"]}, {"values", c["values"]}}) &&
                     (!c.contains("categories") ||
                      labelsAre(Index(got.categories().values()), c["categories"]));
            outcome = got.dtypeName();
        } catch (const std::exception &e) {
            // The bare throw in the lambda rethrows the exception now being handled, which lets
            // raisesLikePandas examine it like a fresh call. It is valid only inside this handler;
            // outside one it would end the program.
            agrees = c.contains("error") && bool(raisesLikePandas([&] { throw; }, c));
            outcome = e.what();
        }
        const std::string key = std::string(c["src"]) + " " + c["input"].dump() + " " + dst;
        const bool known = differs.count(key) != 0;
        // Fails in both directions: when an unlisted pair stops agreeing with pandas, and when a
        // listed pair starts to agree. In the second case the entry has to leave the list.
        EXPECT_NE(agrees, known) << key << "\n  pandas: " << c.dump() << "\n  ours: " << outcome;
    }
}

// float -> int64 on a column long enough to be cast on many threads into pages faulted in on
// the pool: pandas' cells (tools/oracles/frame_astype_int64.py) tiled over every chunk, and
// one non-finite cell refusing the column wherever it lies.
TEST(FrameConvert, longFloatColumnsCastToInt64AsPandasDoes)
{
    static const Json j =
        Json::parse(orvane::test::readFile(orvane::test::dataPath("frame/astype_int64.json")));
    // That is 1048589 cells. The odd 13 keeps the length off a power of two, so an even split into
    // chunks leaves a remainder to be handled.
    constexpr size_t n = (size_t(1) << 20) + 13;
    const auto number = [](const Json &text) {
        return std::strtod(text.get<std::string>().c_str(), nullptr);
    };
    for (const auto &pattern : j["patterns"]) {
        std::vector<double> tile;
        for (const auto &text : pattern["input"])
            tile.push_back(number(text));
        // Repeats the tile over n cells and puts badCell at position bad. Passing n as bad matches
        // no index, which gives a column with no bad cell. For the float32 source each cell is
        // narrowed after the fill, so both sources start from the same doubles.
        const auto tiled = [&](size_t bad, double badCell) {
            std::vector<double> cells(n);
            for (size_t i = 0; i < n; ++i)
                cells[i] = i == bad ? badCell : tile[i % tile.size()];
            if (pattern["src"] == "float64")
                return Column::float64(std::move(cells));
            return Column::float32(std::vector<float>(cells.begin(), cells.end()));
        };
        // Cell i is expected to be want[i % want.size()], which lines up with the tiling only
        // because a pattern lists one expected value for each input cell.
        const std::vector<int64_t> want = pattern["values"];
        const Column got = tiled(n, 0).astype(DType::Int64);
        ASSERT_EQ(got.dtype(), DType::Int64);
        size_t wrong = 0, first = n;
        // Mismatches are counted and the first position kept, then reported once, instead of a
        // failure for each of a million cells. The post-increment runs only on a mismatch, so
        // first is set when wrong is still 0.
        for (size_t i = 0; i < n; ++i)
            if (got.i64()[i] != want[i % want.size()] && wrong++ == 0)
                first = i;
        EXPECT_EQ(wrong, 0u) << pattern["src"] << ", first at " << first;
        // Each refused cell is tried at the first position, just past the middle (524295) and at
        // the last (1048588), so a check that skipped a chunk or the tail would be noticed.
        for (const auto &refusal : j["refusals"])
            for (size_t at : {size_t(0), n / 2 + 1, n - 1}) {
                const Column col = tiled(at, number(refusal["cell"]));
                EXPECT_TRUE(raisesLikePandas([&] { col.astype(DType::Int64); }, refusal))
                    << pattern["src"] << " " << refusal["cell"] << " at " << at;
            }
    }
}

TEST(FrameConvert, toDatetimeCoercesWhatItCannotRead)
{
    const Json &c = fixture()["to_datetime"];
    Column got = toDatetime(Column::object(cells(c["input"])), "coerce");
    EXPECT_TRUE(columnIs(got, {{"dtype", "datetime64[ns]"}, {"values", c["values"]}}));
    // The same kind of unreadable text that "coerce" may turn into a missing cell has to throw
    // under "raise".
    EXPECT_THROW(toDatetime(Column::object({Value("soon")}), "raise"), std::invalid_argument);

    // Numbers past int64's nanoseconds: NaT in a float column, refused among objects.
    const double inf = std::numeric_limits<double>::infinity();
    // As pandas 1.5.3: up to the last float under 2^63 the value is read, 2^63 is NaT.
    const Column far = toDatetime(
        Column::float64({inf, -inf, 1e30, 5.0, 9.21e18, 9223372036854774784.0, 0x1p63}), "raise");
    // The doubles near 2^63 are 1024 apart, so 9223372036854774784, which is 2^63 - 1024, is the
    // largest one that still fits int64. It is read exactly while 0x1p63 becomes NaT. The 5.0
    // shows that plain numbers are taken as nanoseconds.
    EXPECT_EQ(
        std::vector<int64_t>(far.dt().begin(), far.dt().end()),
        (std::vector<int64_t>{NaT, NaT, NaT, 5, 9210000000000000000, 9223372036854774784, NaT}));
    EXPECT_THROW(toDatetime(Column::object({Value(inf)}), "raise"), std::invalid_argument);
    EXPECT_EQ(toDatetime(Column::object({Value(1e30)}), "coerce").dt()[0], NaT);
}

TEST(FrameConvert, writesUpcastTheWrittenColumnOnly)
{
    Frame f({Column::int64({1, 2, 3}), Column::boolean({1, 0, 1})}, Index::texts({"A", "B"}));
    // The series is written to first and the frame second, to show they are independent: after two
    // writes to the series the frame still has int64 cells and reads 2 at row 1.
    Series a = f.column(Value("A"));
    a.setIat(0, Value(2.0)); // integral float fits int64
    EXPECT_EQ(a.dtype(), DType::Int64);
    // 2.5 has no int64 form, so the column changes to float64 rather than the cell being rounded.
    a.setIat(1, Value(2.5));
    EXPECT_EQ(a.dtype(), DType::Float64);
    EXPECT_EQ(a.iat(1).toDouble(), 2.5);
    EXPECT_EQ(f.columnAt(0).dtype(), DType::Int64); // the frame keeps its own column
    EXPECT_EQ(f.iat(1, 0), Value(2));
    f.setIat(1, 0, Value(2.5));
    EXPECT_EQ(f.columnAt(0).dtype(), DType::Float64);
    EXPECT_EQ(f.iat(1, 0).toDouble(), 2.5);
    // Text fits no numeric type, so the boolean column becomes an object column. The first
    // column's type is unaffected by it.
    f.setIat(0, 1, Value("x"));
    EXPECT_EQ(f.columnAt(1).dtype(), DType::Object);
    // The deep copy owns its cells: writing 9.0 into it leaves the source's 3, which reads as 3.0
    // because the earlier write of 2.5 made that column float64.
    Frame deep = f.copy(true);
    deep.setIat(2, 0, Value(9.0));
    EXPECT_EQ(f.iat(2, 0).toDouble(), 3.0);
}

// ---------------------------------------------------------------- text operations

TEST(FrameText, splitExpandsLikeStrSplit)
{
    for (const auto &c : fixture()["split"]) {
        Series s(Column::object(cells(c["input"])));
        // An input of exactly two floats is replaced by a float64 column of 1.0 and 2.0, so that
        // strSplit meets a series that is numeric by dtype and not an object column holding
        // numbers. Reading front() requires every split case to have at least one input cell.
        if (cells(c["input"]).front().isFloat() && cells(c["input"]).size() == 2 &&
            cells(c["input"])[1].isFloat())
            s = Series(Column::float64({1.0, 2.0}));
        std::string pat = c["pat"];
        if (c.contains("error")) {
            EXPECT_TRUE(raisesLikePandas([&] { strSplit(s, pat); }, c)) << c.dump();
            continue;
        }
        EXPECT_TRUE(frameIs(strSplit(s, pat), c["result"])) << c.dump();
    }
}

TEST(FrameText, replacePlainAndRegex)
{
    const Json &r = fixture()["replace"];
    Frame base = frame(r["frame"]);
    for (const auto &c : r["cases"]) {
        // An array becomes one Value holding a list, anything else a single cell; replace is thus
        // called through the same signature for both forms. The value argument is decoded the same
        // way.
        Value to =
            c["to_replace"].is_array() ? Value(cells(c["to_replace"])) : cell(c["to_replace"]);
        Value val = c["value"].is_array() ? Value(cells(c["value"])) : cell(c["value"]);
        EXPECT_TRUE(frameIs(base.replace(to, val, c["regex"].get<bool>()), c["result"]))
            << c.dump();
    }
}

// ---------------------------------------------------------------- combining and shaping

TEST(FrameShape, concatAlongBothAxes)
{
    const Json &cc = fixture()["concat"];
    // Cases name their frames instead of repeating them, so one frame can take part in several
    // cases, or more than once in one.
    for (const auto &c : cc["cases"]) {
        std::vector<Frame> parts;
        for (const auto &name : c["frames"])
            parts.push_back(frame(cc["frames"][name.get<std::string>()]));
        ConcatOptions o;
        const Json &kw = c["options"];
        // The fallbacks are pandas' own defaults, which lets a case list only the options it
        // changes. Keys are set only when present, leaving the option's initial state otherwise.
        o.axis = kw.value("axis", 0);
        o.join = kw.value("join", "outer");
        o.ignoreIndex = kw.value("ignore_index", false);
        if (kw.contains("keys"))
            o.keys = cells(kw["keys"]);
        EXPECT_TRUE(frameIs(concat(parts, o), c["result"])) << c.dump();
    }
}

TEST(FrameShape, transposeFindsOneCommonDtype)
{
    for (const auto &c : fixture()["transpose"])
        EXPECT_TRUE(frameIs(frame(c["frame"]).transpose(), c["result"])) << c["frame"].dump();
}

TEST(FrameShape, cutWithEdgesLabelsAndErrors)
{
    for (const auto &c : fixture()["cut"]) {
        Series x(Column::fromValues(cells(c["x"])));
        std::vector<double> bins = c["bins"].get<std::vector<double>>();
        CutOptions o;
        const Json &kw = c["options"];
        // The labels option has two forms, as in pandas: a boolean asks for the integer codes in
        // place of categories, an array gives the categories their names. Without the option the
        // categories are named after the intervals.
        if (kw.contains("labels")) {
            if (kw["labels"].is_boolean())
                o.codesOnly = true;
            else
                o.labels = cells(kw["labels"]);
        }
        o.includeLowest = kw.value("include_lowest", false);
        o.right = kw.value("right", true);
        o.duplicates = kw.value("duplicates", "raise");
        // Error cases end here, before dtype and values are read, as those belong to cases that
        // return a column.
        if (c.contains("error")) {
            EXPECT_TRUE(raisesLikePandas([&] { cut(x, bins, o); }, c)) << c.dump();
            continue;
        }
        Series got = cut(x, bins, o);
        EXPECT_TRUE(columnIs(got.column(), {{"dtype", c["dtype"]}, {"values", c["values"]}}))
            << c.dump();
        if (c.contains("categories")) {
            EXPECT_TRUE(labelsAre(Index(got.column().categories().values()), c["categories"]))
                << c.dump();
        }
    }
}

// Rebuilds the input from a row count and an offset, so the expected tables need not store it. The
// formulas and the expected figures belong together: changing one here calls for new figures. For
// i = 5 and offset 0 the row is 9574 / 7, 4, NaN, "w" and false.
Frame describeInput(int64_t n, double offset)
{
    std::vector<double> a(n), cc(n);
    std::vector<int64_t> b(n);
    ValueList t(n);
    std::vector<uint8_t> f(n);
    const char *words[] = {"u", "v", "w"};
    for (int64_t i = 0; i < n; ++i) {
        a[i] = double((i * 7919) % 10007) / 7.0 + offset;
        b[i] = (i * 31) % 101 - 50;
        cc[i] = i % 5 == 0 ? std::nan("") : double((i * 13) % 17) / 3.0;
        t[i] = Value(words[i % 3]);
        f[i] = i % 2 == 0;
    }
    return Frame({Column::float64(a), Column::int64(b), Column::float64(cc), Column::object(t),
                  Column::boolean(f)},
                 Index::texts({"A", "B", "C", "T", "F"}));
}

TEST(FrameShape, describeMatchesPandasToTheLastDigit)
{
    for (const auto &c : fixture()["describe"]) {
        Frame in = describeInput(c["n"], c["offset"]);
        // With only the text column left, describe has no numeric column to summarise and must
        // give its other set of rows.
        if (c.value("only_text", false))
            in = in.selectColumns(ValueList{Value("T")});
        // Sums follow numpy's pairwise order, so the figures agree exactly.
        EXPECT_TRUE(frameIs(in.describe(), c["result"], 0.0)) << "n=" << c["n"];
    }
}

// ---------------------------------------------------------------- CSV

TEST(FrameCsv, writesAsToCsv)
{
    for (const auto &c : fixture()["csv_write"]) {
        CsvWriteOptions o;
        // The row labels are written unless the case says otherwise, which is also what to_csv
        // does by default.
        o.index = c["options"].value("index", true);
        EXPECT_EQ(toCsvText(frame(c["frame"]), o), c["text"].get<std::string>())
            << c["frame"].dump();
    }
}

// Datetime columns at one shared precision per column, as to_csv writes them
// (tools/oracles/csv_dates.py): 12:34:56.789 with its neighbours at .000, never value by value.
TEST(FrameCsv, writesDatetimeColumnsAtOnePrecision)
{
    std::ifstream in(test::dataPath("frame/csv_dates.json"));
    const Json want = Json::parse(in);
    std::vector<std::pair<Value, Column>> columns;
    // Each entry is a pair of the column's name and its cells, the cells being nanoseconds or
    // null. Null becomes NaT, so missing cells also go through the shared precision.
    for (const Json &column : want["columns"]) {
        std::vector<int64_t> ns;
        for (const Json &c : column[1])
            ns.push_back(c.is_null() ? NaT : c.get<int64_t>());
        columns.emplace_back(Value(column[0].get<std::string>()),
                             Column::datetime64(std::move(ns)));
    }
    CsvWriteOptions o;
    o.index = false;
    EXPECT_EQ(toCsvText(Frame::fromColumns(std::move(columns)), o),
              want["text"].get<std::string>());
}

TEST(FrameCsv, readsAsReadCsv)
{
    for (const auto &c : fixture()["csv_read"]) {
        CsvReadOptions o;
        const Json &kw = c["options"];
        // Only the first character of sep is used. The header entry counts by its presence:
        // whatever value it holds, header is set to -1.
        if (kw.contains("sep"))
            o.sep = kw["sep"].get<std::string>()[0];
        if (kw.contains("header"))
            o.header = -1;
        o.indexCol = kw.value("index_col", -1);
        std::string text = c["text"];
        if (c.contains("error")) {
            EXPECT_TRUE(raisesLikePandas([&] { readCsvText(text, o); }, c)) << text;
            continue;
        }
        EXPECT_TRUE(frameIs(readCsvText(text, o), c["result"])) << text;
    }
}

// Fields that are not one run of the text (doubled quotes, text after a closing quote) are
// put together apart from it: many of them, each keeps its own text.
TEST(FrameCsv, fieldsBuiltApartKeepTheirTexts)
{
    // Row 0 is written as "r""0"t,"line<newline>break". The doubled quote stands for one quote and
    // the t after the closing quote is joined on, giving r"0t. The quoted line break must not end
    // the record, so the 4001 physical lines make a header and 2000 rows.
    std::string text = "a,b\n";
    for (int i = 0; i < 2000; ++i)
        text += "\"r\"\"" + std::to_string(i) + "\"t,\"line\nbreak\"\n";
    const Frame f = readCsvText(text);
    ASSERT_EQ(f.shape(), std::make_pair(size_t(2000), size_t(2)));
    // Steps of 333 visit seven rows, from 0 to 1998, enough to catch a text overwritten by a later
    // one.
    for (size_t i = 0; i < 2000; i += 333) {
        EXPECT_EQ(f.iat(i, 0), Value("r\"" + std::to_string(i) + "t"));
        EXPECT_EQ(f.iat(i, 1), Value("line\nbreak"));
    }
}

// A column whose type a line after the first tens of thousands decides is read as pandas reads
// it (tools/oracles/csv_late_cells.py): texts kept as written, a missing cell turning ints into
// floats, an integer past int64 kept as its digits (pandas' uint64), "-0" negative in floats,
// a missing cell among texts NaN, truth values turned texts by a late one kept as written.
TEST(FrameCsv, aLateLineDecidesItsColumnAsInPandas)
{
    const Json all =
        Json::parse(orvane::test::readFile(orvane::test::dataPath("frame/csv_late_cells.json")));
    const size_t rows = all["rows"], at = all["at"];
    // Four rows are compared: the first, the one just before the late line, the late line and the
    // last. The expected cells are listed in the same order. The late line must not be row 0, or
    // at - 1 would wrap round.
    const size_t shown[] = {0, at - 1, at, rows - 1};
    for (const Json &c : all["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        std::string text = "a,b\n";
        for (size_t r = 0; r < rows; ++r)
            text += (r == at ? c["late"] : c["fill"]).get<std::string>() + "\n";
        const Frame f = readCsvText(text);
        ASSERT_EQ(f.shape(), std::make_pair(rows, size_t(2)));
        for (size_t k = 0; k < 2; ++k) {
            const Json &want = c["columns"][k];
            const Column &col = f.columnAt(k);
            const std::string dtype = want["dtype"];
            // There is no uint64 column here, so where pandas has uint64 an object column is
            // expected, its cells being the digits as text.
            EXPECT_EQ(col.dtypeName(), dtype == "uint64" ? "object" : dtype) << k;
            for (size_t i = 0; i < 4; ++i) {
                const Json &cell = want["cells"][i];
                const Value got = col.get(shown[i]);
                // The kind of the expected JSON cell picks the comparison. Missing cells are asked
                // for with isMissing, because what a missing cell reads back as depends on the
                // column's dtype.
                if (cell.is_null())
                    EXPECT_TRUE(col.isMissing(shown[i])) << k << " " << shown[i];
                else if (cell.is_string())
                    EXPECT_EQ(got, Value(cell.get<std::string>())) << k << " " << shown[i];
                else if (cell.is_boolean())
                    EXPECT_EQ(got, Value(cell.get<bool>())) << k << " " << shown[i];
                else if (cell.is_number_integer())
                    EXPECT_EQ(got, Value(cell.get<int64_t>())) << k << " " << shown[i];
                else {
                    // The sign bit is compared as well, since -0.0 == 0.0 holds and the value
                    // comparison alone would let a lost minus sign pass.
                    EXPECT_EQ(got.toDouble(), cell.get<double>()) << k << " " << shown[i];
                    EXPECT_EQ(std::signbit(got.toDouble()), std::signbit(cell.get<double>()));
                }
            }
        }
    }
}

// A text of more cells than a sheet may take is refused, naming the count, from its first line
// and its line count before anything is tokenized, or while it is when later lines are wider.
TEST(FrameCsv, refusesTextsOfMoreCellsThanASheetTakes)
{
    auto rows = [](size_t lines, const std::string &line) {
        std::string text;
        for (size_t i = 0; i < lines; ++i)
            text += line + "\n";
        return text;
    };
    // A first line of 101 fields, one more than the limit of 100, so even a single line is too
    // much.
    std::string wide = "1";
    for (int i = 1; i < 101; ++i)
        wide += ",1";
    const struct {
        std::string text;
        const char *says; // nullptr: read
    } cases[] = {
        {wide, "first line has 101 fields and the text 1 lines"},
        {rows(40, "a,b,c"), "first line has 3 fields and the text 41 lines"},
        {"a\n" + rows(1, wide), "more than 100 cells, more than a sheet here can take (line 2"},
        {rows(24, "a,b,c,d"), nullptr},
    };
    for (const auto &c : cases) {
        CsvReadOptions o;
        o.maxCells = 100;
        try {
            const Frame f = readCsvText(c.text, o);
            EXPECT_EQ(c.says, nullptr) << c.text.substr(0, 40) << " was read";
            // The first of the 24 lines becomes the header, leaving 23 rows of four columns.
            EXPECT_EQ(f.shape(), std::make_pair(size_t(23), size_t(4)));
        } catch (const std::invalid_argument &e) {
            ASSERT_NE(c.says, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(FrameCsv, roundTripThroughAFile)
{
    const Json &c = fixture()["csv_write"][0];
    Frame f = frame(c["frame"]);
    std::string path = ::testing::TempDir() + "frame_roundtrip.csv";
    writeCsv(f, path);
    CsvReadOptions o;
    // writeCsv puts the row labels in the first field, so they are read back as the index;
    // otherwise the frame would come back one column wider and the shape check would fail.
    o.indexCol = 0;
    Frame back = readCsv(path, o);
    ASSERT_EQ(back.shape(), f.shape());
    // Columns 0, 2 and 3 must come back equal in full, while column 1 is held to the shape alone.
    for (size_t col : {0, 2, 3})
        EXPECT_TRUE(back.columnAt(col).equals(f.columnAt(col))) << col;
    EXPECT_THROW(readCsv(path + ".absent"), std::runtime_error);
    // A parse error names the file it came from.
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is read again. The third line has three fields under a header of two.
        std::ofstream(path) << "a,b\n1,2\n3,4,5\n";
    }
    try {
        readCsv(path);
        ADD_FAILURE() << "a ragged row was read";
    } catch (const std::invalid_argument &e) {
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the path followed by the tokenizing error.
        EXPECT_EQ(std::string(e.what()).rfind(path + ": Error tokenizing data.", 0), 0u)
            << e.what();
    }
}

// ---------------------------------------------------------------- labels and rows

TEST(FrameLabels, rangeIndexStaysARangeWhereItCan)
{
    Index r = Index::range(5);
    // Appending 5 to 7 after 0 to 4 continues the same step, so the result can still be described
    // as one range of eight labels.
    EXPECT_TRUE(r.slice(1, 4).isRange());
    EXPECT_TRUE(r.append(Index::range(5, 8)).isRange());
    EXPECT_EQ(r.append(Index::range(5, 8)).size(), 8u);
    int64_t pos[] = {4, 0};
    EXPECT_EQ(r.take(pos).int64Values(), (std::vector<int64_t>{4, 0}));
    // A range can answer a lookup without storing labels. The whole float 3.0 finds the integer 3,
    // and 7 lies past the end and is refused rather than reported as a position.
    EXPECT_EQ(r.locate(Value(3)), 3u);
    EXPECT_EQ(r.locate(Value(3.0)), 3u);
    EXPECT_THROW(r.locate(Value(7)), std::out_of_range);
    Index letters = Index::texts({"A", "B"});
    EXPECT_THROW(
        {
            try {
                letters.locate(Value("C"));
            } catch (const std::out_of_range &e) {
                EXPECT_STREQ(e.what(), "KeyError: 'C'");
                throw;
            }
        },
        std::out_of_range);
}

TEST(FrameLabels, longTakesAreSplitOverTheCoresAndStillChecked)
{
    const size_t n = 300000;
    std::vector<int64_t> ints(n);
    for (size_t i = 0; i < n; ++i)
        ints[i] = int64_t(i * i % 1000003);
    std::vector<double> floats(ints.begin(), ints.end());
    floats[7] = std::numeric_limits<double>::quiet_NaN();
    floats[8] = -0.5;
    // One index of each storage kind: a stepped range, stored int64 labels with repeats, and float
    // labels including a NaN and a negative fraction. Two carry names, which a take must pass on.
    const Index kinds[] = {Index::range(5, 5 + 3 * int64_t(n), 3), Index(ints, Value("id")),
                           Index::float64(std::move(floats), Value("x"))};
    // The positions run backwards, so label i of the result must be label n - 1 - i of the source
    // and a chunk written at the wrong place would show.
    std::vector<int64_t> pos(n);
    for (size_t i = 0; i < n; ++i)
        pos[i] = int64_t(n - 1 - i);
    for (const Index &ix : kinds) {
        const Index got = ix.take(pos);
        ASSERT_EQ(got.size(), n);
        EXPECT_EQ(got.name(), ix.name());
        // Positions at both ends, in the middle and on either side of 65536 are compared. The NaN
        // at source position 7 is not among them, so == is enough here.
        for (size_t i : {size_t(0), size_t(65535), size_t(65536), n / 2, n - 1})
            EXPECT_EQ(got.at(i), ix.at(n - 1 - i)) << i;
        // One position past the end in the very last place and a negative one in the middle. Each
        // must make the whole take throw, whichever part of the positions it falls in.
        for (auto [at, bad] : {std::pair{n - 1, int64_t(n)}, std::pair{n / 2, int64_t(-1)}}) {
            std::vector<int64_t> wrong = pos;
            wrong[at] = bad;
            EXPECT_THROW(ix.take(wrong), std::out_of_range) << bad;
        }
    }
}

// Whole floats find integer labels; floats past int64 and fractions find none.
TEST(FrameLabels, floatLabelsOnIntegerIndexes)
{
    const int64_t ints[] = {4, -7, 9};
    for (const Index &ix : {Index::range(0, 9, 3), Index(std::vector<int64_t>(ints, ints + 3))}) {
        // Position 2 holds 6 in the range and 9 in the stored labels; each is asked for as a
        // float. In the next loop 9.3e18 lies just above int64's largest value, about 9.22e18.
        // Casting such a double to int64 is undefined in C++, so a lookup has to check the range
        // before converting.
        EXPECT_EQ(ix.find(Value(ix.at(2).toInt() * 1.0)), std::optional<size_t>(2));
        for (double far : {1e300, -1e300, 9.3e18, std::numeric_limits<double>::infinity(), 2.5})
            EXPECT_EQ(ix.find(Value(far)), std::nullopt) << far;
    }
}

// A long int64 index looks labels up in a table: each label finds its first position,
// repeats and the int64 extremes included, whole floats find their int, others nothing;
// a copy answers the same.
TEST(FrameLabels, longIntegerIndexesFindTheFirstPosition)
{
    // The labels run from -1500 to 1500. As 3001 is prime, the first 3001 rows hold each of them
    // once, and the remaining 1999 rows repeat earlier ones.
    std::vector<int64_t> labels;
    for (int64_t i = 0; i < 5000; ++i)
        labels.push_back((i * 7919) % 3001 - 1500); // every label twice or more
    labels.push_back(std::numeric_limits<int64_t>::min());
    labels.push_back(std::numeric_limits<int64_t>::max());
    // A zero occurs earlier as well, so looking up this last label must give the earlier position
    // and not the end.
    labels.push_back(0);
    const Index ix(labels);
    // The copy is made before either index has been searched, so its first lookup does not follow
    // one already done on it.
    const Index copy = ix;
    for (const Index *each : {&ix, &copy}) {
        for (size_t i = 0; i < labels.size(); ++i) {
            // The expected position comes from a plain linear search, independent of how the index
            // finds it.
            const auto first =
                size_t(std::find(labels.begin(), labels.end(), labels[i]) - labels.begin());
            ASSERT_EQ(each->find(Value(labels[i])), std::optional<size_t>(first)) << labels[i];
        }
        // 1501 and -1501 lie just outside the run of labels, one asked for as an int and one as a
        // float. Position 7 is right for labels[7] because no earlier row has the same label.
        EXPECT_EQ(each->find(Value(int64_t(1501))), std::nullopt);
        EXPECT_EQ(each->find(Value(-1501.0)), std::nullopt);
        EXPECT_EQ(each->find(Value(double(labels[7]))), std::optional<size_t>(7));
        EXPECT_EQ(each->find(Value(0.5)), std::nullopt);
        EXPECT_EQ(each->find(Value("7")), std::nullopt);
    }
}

// positionsOf and firstAbsent answer as find() label by label, also where two ranges answer
// by arithmetic: shifted past either end, stepped, or against stored labels.
TEST(FrameLabels, positionsOfAndFirstAbsentAgreeWithFind)
{
    // Every set is asked about every other and itself, 64 pairs in all, covering ranges that
    // overlap in part, step downwards or are empty, and stored labels of each kind.
    const Index labelSets[] = {Index::range(0, 5),         Index::range(3, 9),
                               Index::range(-2, 2),        Index::range(10, 0, -2),
                               Index::range(0, 0),         Index(std::vector<int64_t>{4, 4, -1, 7}),
                               Index::float64({1.0, 2.5}), Index::texts({"a"})};
    for (const Index &here : labelSets)
        for (const Index &asked : labelSets) {
            // With range(3, 9) asked for the labels 0 to 4, the answer is -1, -1, -1, 0, 1 and the
            // first absent is 0. Asking for an empty range gives an empty list and no absent
            // label.
            const std::vector<int64_t> got = here.positionsOf(asked);
            ASSERT_EQ(got.size(), asked.size());
            std::optional<size_t> absent;
            for (size_t i = 0; i < asked.size(); ++i) {
                const auto pos = here.find(asked.at(i));
                EXPECT_EQ(got[i], pos ? int64_t(*pos) : -1)
                    << here.repr() << " " << asked.repr() << " " << i;
                if (!pos && !absent)
                    absent = i;
            }
            EXPECT_EQ(here.firstAbsent(asked), absent) << here.repr() << " " << asked.repr();
        }
}

// Float64Index as pandas 1.5.3 gives it: NaN labels are found and equal each other, -0.0
// equals 0.0, and mixing ints with floats makes floats.
TEST(FrameLabels, floatLabelsBehaveAsFloat64Index)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Index f = Index::float64({1.5, nan, -0.0, 2.0}, Value("k"));
    EXPECT_EQ(f.dtypeName(), "float64");
    EXPECT_EQ(f.repr(), "Float64Index([1.5, nan, -0.0, 2.0], dtype='float64', name='k')");

    // The cases cover a NaN found like any other label, 0.0 finding the stored -0.0, an int
    // finding its float, and a number or text that is not there.
    struct Lookup {
        Value label;
        std::optional<size_t> pos;
    } lookups[] = {{Value(nan), 1},
                   {Value(0.0), 2},
                   {Value(2), 3},
                   {Value(3.0), std::nullopt},
                   {Value("a"), std::nullopt}};
    for (const Lookup &l : lookups)
        EXPECT_EQ(f.find(l.label), l.pos) << l.label.repr();
    EXPECT_THROW(f.locate(Value(3.0)), std::out_of_range);

    const int64_t pos[] = {3, 1, 1};
    // The same position may be taken twice. The NaN is repeated here on purpose: the uniqueness
    // check on t must then see two equal labels.
    const Index t = f.take(pos);
    EXPECT_EQ(t.dtypeName(), "float64");
    EXPECT_EQ(t.name(), Value("k"));
    EXPECT_EQ(t.repr(), "Float64Index([2.0, nan, nan], dtype='float64', name='k')");
    EXPECT_EQ(f.slice(1, 3).repr(), "Float64Index([nan, -0.0], dtype='float64', name='k')");
    EXPECT_FALSE(t.isUnique());
    EXPECT_FALSE(Index::float64({0.0, -0.0}).isUnique());
    EXPECT_TRUE(Index::float64({0.0, 1.0}).isUnique());
    // NaN has no place in an order, so even a single one makes the index not increasing. The two
    // zeros count as equal, which is still increasing but not unique.
    EXPECT_FALSE(Index::float64({nan}).isMonotonicIncreasing());
    EXPECT_TRUE(Index::float64({-0.0, 0.0, 1.0}).isMonotonicIncreasing());
    // Equality looks at labels in order and ignores the name and the sign of zero. It also holds
    // between a float index and an integer range with the same numbers.
    EXPECT_TRUE(f.equals(Index::float64({1.5, nan, 0.0, 2.0})));
    EXPECT_TRUE(Index::float64({1.0, 2.0}).equals(Index::range(1, 3)));
    EXPECT_FALSE(f.equals(Index::float64({1.5, 0.0, nan, 2.0})));

    // Inference, append and insert: (result, pandas' repr).
    const std::pair<Index, std::string> made[] = {
        {Index(ValueList{Value(1), Value(2.5)}), "Float64Index([1.0, 2.5], dtype='float64')"},
        {Index(ValueList{Value(), Value(1)}), "Float64Index([nan, 1.0], dtype='float64')"},
        {Index(ValueList{Value(true), Value(1.0)}), "Index([True, 1.0], dtype='object')"},
        {Index(ValueList{Value(), Value()}), "Index([None, None], dtype='object')"},
        {Index::float64({1.0, 2.0}).append(Index(std::vector<int64_t>{3})),
         "Float64Index([1.0, 2.0, 3.0], dtype='float64')"},
        {Index::float64({1.0}).append(Index::range(2)),
         "Float64Index([1.0, 0.0, 1.0], dtype='float64')"},
        {Index::float64({1.0}).append(Index::texts({"a"})), "Index([1.0, 'a'], dtype='object')"},
        {Index::float64({1.0, 2.0}).insert(1, Value(5)),
         "Float64Index([1.0, 5.0, 2.0], dtype='float64')"},
        {Index::float64({1.0, 2.0}).insert(1, Value("x")),
         "Index([1.0, 'x', 2.0], dtype='object')"},
        {Index::range(3).insert(1, Value(0.5)),
         "Float64Index([0.0, 0.5, 1.0, 2.0], dtype='float64')"},
        {Index(std::vector<int64_t>{1, 2}), "Int64Index([1, 2], dtype='int64')"},
    };
    // The pairs above fix when labels turn to floats: None beside a number becomes NaN, and ints
    // mixed with floats are widened. Booleans beside floats, None alone, or an added text give
    // object labels instead.
    for (const auto &[ix, repr] : made)
        EXPECT_EQ(ix.repr(), repr);

    // sort_index puts NaN labels last.
    const Frame sorted =
        Frame({Column::int64({1, 2, 3})}, Index::texts({"v"}), Index::float64({2.0, nan, 1.0}))
            .sortIndex();
    EXPECT_EQ(sorted.index().repr(), "Float64Index([1.0, 2.0, nan], dtype='float64')");
    // Label 1.0 came third, so its cell 3 must now be first: the cells follow their labels.
    EXPECT_EQ(sorted.columnAt(0).i64()[0], 3);
}

TEST(FrameRows, dropnaFillnaDuplicatedAndInsertRows)
{
    Frame f = Frame::fromRows({{Value(1), Value(1.5), Value("a")},
                               {Value(2), Value(), Value("b")},
                               {Value(1), Value(1.5), Value("a")},
                               {Value(3), Value(), Value()}},
                              Index::texts({"A", "B", "C"}));
    EXPECT_EQ(f.columnAt(0).dtype(), DType::Int64);
    EXPECT_EQ(f.columnAt(1).dtype(), DType::Float64);
    EXPECT_EQ(f.columnAt(2).dtype(), DType::Object);
    // Rows 1 and 3 have a missing cell, which leaves two. With "all" over B and C only row 3 goes,
    // as it lacks both. Along the other axis only column A has no missing cell.
    EXPECT_EQ(f.dropna().rowCount(), 2u);
    EXPECT_EQ(f.dropna(0, "all", {Value("B"), Value("C")}).rowCount(), 3u);
    EXPECT_EQ(f.dropna(1).columnCount(), 1u);
    EXPECT_EQ(f.fillna(Value(0.0)).columnAt(1).countValid(), 4u);
    const Series duplicated = f.duplicated();
    // Only the second of two equal rows is marked, so row 2 is flagged and row 0 is not.
    auto dup = duplicated.column().b8();
    EXPECT_EQ(std::vector<uint8_t>(dup.begin(), dup.end()), (std::vector<uint8_t>{0, 0, 1, 0}));
    Series held = f.columnSeries(0);
    // Two rows go in before position 1, so their labels 10 and 11 stand between 0 and 1. No cells
    // are given for them, which makes them missing in every column.
    f.insertRows(1, 2, Index(std::vector<int64_t>{10, 11}));
    EXPECT_EQ(f.rowCount(), 6u);
    EXPECT_EQ(f.columnAt(0).dtype(), DType::Float64); // missing cells force int64 to float64
    EXPECT_EQ(held.column().dtype(), DType::Int64);   // ... in the frame's storage only
    EXPECT_EQ(held.size(), 4u);
    EXPECT_EQ(f.index().int64Values(), (std::vector<int64_t>{0, 10, 11, 1, 2, 3}));
    // One name for three columns is refused, as each column needs its own.
    EXPECT_THROW(f.setColumns(Index::texts({"A"})), std::invalid_argument);
}

// filter packs the mask into bits and has each column written in one pass; it must keep the
// same rows as taking their positions, whatever the dtype, the labels and the mask's layout
// against 64-row words and the blocks the cores share.
TEST(FrameRows, maskFilterKeepsTheRowsTakeWouldAcrossDtypesAndBlocks)
{
    // 130 rows make two whole 64-row words and a last one of two rows, while 600000 is 9375 * 64
    // and ends on a word boundary, so both endings are covered.
    for (size_t n : {size_t(130), size_t(600000)}) {
        std::mt19937_64 gen(n);
        std::vector<double> f64(n);
        std::vector<float> f32(n);
        std::vector<int64_t> i64(n), ns(n), labels(n);
        std::vector<uint8_t> b8(n);
        std::vector<int32_t> codes(n);
        ValueList obj(n);
        // Missing cells are scattered through most kinds of column: NaN floats, the smallest int64
        // as a missing time, category code -1 and empty objects. Moving a row must carry these
        // along like other cells.
        for (size_t i = 0; i < n; ++i) {
            const uint64_t z = gen();
            f64[i] = z % 17 == 0 ? NAN : double(z % 1000) / 8;
            f32[i] = float(i);
            i64[i] = int64_t(z >> 3);
            ns[i] = z % 13 == 0 ? std::numeric_limits<int64_t>::min() : int64_t(i) * 1000;
            labels[i] = int64_t(n - i) * 7;
            b8[i] = z & 1;
            codes[i] = int32_t(z % 4) - 1;
            obj[i] = z % 5 == 0 ? Value() : Value("r" + std::to_string(i));
        }
        const std::vector<Column> cols = {
            Column::float64(f64),
            Column::float32(f32),
            Column::int64(i64),
            Column::boolean(b8),
            Column::object(obj),
            Column::datetime64(ns),
            Column::category(codes, Column::object({Value("a"), Value("b"), Value("c")})),
        };
        const Index names = Index::texts({"f", "g", "i", "b", "o", "t", "c"});
        std::vector<std::string> texts(n);
        for (size_t i = 0; i < n; ++i)
            texts[i] = "x" + std::to_string(i % 977);
        // The same columns under three kinds of labels: a stepped range, falling integers and
        // texts. In the long frame the texts repeat every 977 rows, so rows cannot be told apart
        // by label alone.
        const Frame frames[] = {
            Frame(cols, names, Index::range(5, 5 + 3 * int64_t(n), 3, Value("row"))),
            Frame(cols, names, Index(labels, Value("event"))),
            Frame(cols, names, Index::texts(texts)),
        };
        std::vector<std::pair<const char *, std::vector<uint8_t>>> masks = {
            {"none", std::vector<uint8_t>(n, 0)}, {"all", std::vector<uint8_t>(n, 1)}};
        std::vector<uint8_t> random(n), edges(n, 0), run(n, 0);
        for (auto &m : random)
            m = gen() % 4 == 0 ? uint8_t(1 + gen() % 255) : 0; // any non-zero byte keeps
        // Single rows on both sides of the first word boundary and at both ends, where an error of
        // one in the bit positions would drop or add a row.
        for (size_t r : {size_t(0), size_t(63), size_t(64), n - 1})
            edges[r] = 1;
        for (size_t r = n / 2 - 70; r < n / 2 + 70; ++r)
            run[r] = 1;
        masks.insert(masks.end(), {{"random", random}, {"edges", edges}, {"run", run}});
        for (const Frame &df : frames) {
            for (const auto &[what, mask] : masks) {
                SCOPED_TRACE(std::string(what) + ", " + std::to_string(n) + " rows, " +
                             df.index().dtypeName() + " labels");
                std::vector<int64_t> pos;
                // The reference is built the slow way, by listing the position of each non-zero
                // mask byte and taking those rows.
                for (size_t i = 0; i < n; ++i)
                    if (mask[i])
                        pos.push_back(int64_t(i));
                const Frame got = df.filter(mask), want = df.take(pos);
                ASSERT_EQ(got.rowCount(), pos.size());
                EXPECT_TRUE(got.index() == want.index());
                // A take that gives up its positions writes range labels over them.
                const Frame moved = df.take(std::vector<int64_t>(pos));
                EXPECT_TRUE(moved.index() == want.index());
                EXPECT_EQ(moved.index().name(), want.index().name());
                EXPECT_TRUE(moved.columnAt(3).equals(want.columnAt(3)));
                EXPECT_TRUE(got.columns() == df.columns());
                for (size_t c = 0; c < df.columnCount(); ++c) {
                    EXPECT_TRUE(got.columnAt(c).equals(want.columnAt(c))) << c;
                    // Filtering a single column has to agree as well, not just filtering through
                    // the frame.
                    EXPECT_TRUE(df.columnAt(c).filter(mask).equals(want.columnAt(c))) << c;
                }
            }
        }
        // A mask one row too long is refused outright instead of being cut to length, and a
        // position equal to the row count is already out of range.
        EXPECT_THROW(frames[0].filter(std::vector<uint8_t>(n + 1, 1)), std::invalid_argument);
        EXPECT_THROW(frames[0].take(std::vector<int64_t>{int64_t(n)}), std::out_of_range);
    }
}

// A sort reorders the frame in place; the cells, labels and dtypes must be those of take, for
// every dtype, also for a column another frame shares (which must stay as it was).
TEST(FrameRows, reorderInPlaceGivesTakesResultAndSparesSharedColumns)
{
    for (size_t n : {size_t(50), size_t(400000)}) {
        std::mt19937_64 gen(n + 1);
        std::vector<double> f64(n);
        std::vector<float> f32(n);
        std::vector<int64_t> i64(n), ns(n), order(n);
        std::vector<uint8_t> b8(n);
        std::vector<int32_t> codes(n);
        ValueList obj(n);
        for (size_t i = 0; i < n; ++i) {
            const uint64_t z = gen();
            f64[i] = z % 11 == 0 ? NAN : double(z % 1000);
            f32[i] = float(i);
            i64[i] = int64_t(z >> 5);
            ns[i] = int64_t(i) * 1000;
            b8[i] = z & 1;
            codes[i] = int32_t(z % 3) - 1;
            obj[i] = Value("r" + std::to_string(i));
            order[i] = int64_t(i);
        }
        // Shuffling the numbers 0 to n - 1 gives a true permutation, so no row is lost or doubled
        // by the reordering.
        std::shuffle(order.begin(), order.end(), gen);
        const Frame source({Column::float64(f64), Column::float32(f32), Column::int64(i64),
                            Column::boolean(b8), Column::object(obj), Column::datetime64(ns),
                            Column::category(codes, Column::object({Value("a"), Value("b")}))},
                           Index::texts({"f", "g", "i", "b", "o", "t", "c"}),
                           Index::range(3, 3 + 2 * int64_t(n), 2));
        // The expected frame is taken from the source, and the reordering then works on a deep
        // copy, so the source cells behind the reference are not the ones being moved.
        const Frame want = source.take(order);
        Frame df = source.copy(true);
        const Frame sharing = df.selectColumns(std::vector<size_t>{2}); // shares column i
        const Column before = sharing.columnAt(0);
        df.reorderRows(order);
        EXPECT_TRUE(df.index() == want.index());
        // The shared column is among those compared here: the reordered frame must show the new
        // order for it too.
        for (size_t c = 0; c < df.columnCount(); ++c)
            EXPECT_TRUE(df.columnAt(c).equals(want.columnAt(c))) << c;
        EXPECT_TRUE(sharing.columnAt(0).equals(before));
        // An order that is one short is refused for its length; one of the right length but with
        // positions equal to n is refused for its range.
        EXPECT_THROW(df.reorderRows(std::vector<int64_t>(n - 1, 0)), std::invalid_argument);
        EXPECT_THROW(df.reorderRows(std::vector<int64_t>(n, int64_t(n))), std::out_of_range);
    }
}

} // namespace
} // namespace orvane::frame
