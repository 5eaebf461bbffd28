// Every expression of tests/data/expr/cases.json (made by tools/oracles/expr_cases.py from
// pandas 1.5.3 and numexpr 2.8.4) evaluated here and compared cell by cell, dtype included.
#include "lib/expr/frameexpr.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <set>

namespace orvane::expr {
namespace {

using frame::Column;
using frame::Frame;
using nlohmann::json;

// Malformed text makes json::parse throw, and nothing here catches it, so a broken fixture fails
// the test instead of leaving it with no cases to check.
json loadCases()
{
    return json::parse(test::readFile(test::dataPath("expr/cases.json")));
}

// JSON has no literals for NaN or the infinities, so the fixture writes them as strings. Any
// string other than "nan" and "inf" is read as minus infinity; everything else must be a JSON
// number.
double number(const json &v)
{
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "nan")
            return std::nan("");
        return s == "inf" ? INFINITY : -INFINITY;
    }
    return v.get<double>();
}

// Builds a typed column from a dtype name and a list of cells. The dtype decides how the cells are
// read, because the JSON alone can't tell int64 from float64 or float32.
Column columnOf(const json &c)
{
    const std::string dtype = c["dtype"];
    const json &vals = c["values"];
    if (dtype == "int64") {
        std::vector<int64_t> v;
        for (const json &x : vals)
            v.push_back(x.get<int64_t>());
        return Column::int64(v);
    }
    if (dtype == "float64" || dtype == "float32") {
        std::vector<double> v;
        for (const json &x : vals)
            v.push_back(number(x));
        if (dtype == "float64")
            return Column::float64(v);
        // number() yields doubles, so float32 cells are read at that width first and then narrowed
        // one by one by the range constructor.
        return Column::float32(std::vector<float>(v.begin(), v.end()));
    }
    if (dtype == "bool") {
        std::vector<uint8_t> v;
        for (const json &x : vals)
            v.push_back(x.get<bool>());
        return Column::boolean(v);
    }
    // Every dtype not matched above ends up as an object column. Its cells must be strings or
    // null, and null becomes the empty Value, which sameColumn expects to read back as None.
    ValueList v;
    for (const json &x : vals)
        v.push_back(x.is_null() ? Value() : Value(x.get<std::string>()));
    return Column::object(v);
}

Frame frameOf(const json &doc)
{
    std::vector<std::pair<Value, Column>> cols;
    for (auto it = doc["frame"].begin(); it != doc["frame"].end(); ++it)
        cols.emplace_back(Value(it.key()), columnOf(it.value()));
    // json objects are sorted by key; the oracle's order is A B F G H T S U "my col".
    static const std::vector<std::string> order = {"A", "B", "F", "G",     "H",
                                                   "T", "S", "U", "my col"};
    // Among the listed names only S and T change places: sorted keys give H S T U, the list gives
    // H T S U. The order matters because the test compares the column names of eval results as a
    // sequence. A fixture column missing from the list never reaches the frame.
    std::vector<std::pair<Value, Column>> ordered;
    for (const std::string &name : order)
        for (auto &c : cols)
            if (c.first.text() == name)
                ordered.push_back(c);
    return Frame::fromColumns(ordered);
}

// Cells of a column as doubles (bools 0/1) or, for object columns, texts.
::testing::AssertionResult sameColumn(const Column &got, const json &want)
{
    // The dtype is checked before any cell, so the branches below can pick the cell accessor from
    // the actual column and read the expected JSON as the same type.
    if (got.dtypeName() != want["dtype"].get<std::string>())
        return ::testing::AssertionFailure()
               << "dtype " << got.dtypeName() << ", expected " << want["dtype"];
    const json &vals = want["values"];
    if (got.size() != vals.size())
        return ::testing::AssertionFailure() << got.size() << " cells, expected " << vals.size();
    for (size_t i = 0; i < got.size(); ++i) {
        Value v = got.get(i);
        const json &w = vals[i];
        bool ok;
        if (got.dtype() == frame::DType::Int64)
            ok = v.toInt() == w.get<int64_t>();
        else if (got.dtype() == frame::DType::Bool)
            ok = v.toBool() == w.get<bool>();
        else if (got.dtype() == frame::DType::Object)
            ok = w.is_null() ? v.isNone() : (v.isText() && v.text() == w.get<std::string>());
        else
            // Same libm, same operation order: the cells agree to the last bit.
            ok = test::relClose(v.toDouble(), number(w), 0.0);
        if (!ok)
            return ::testing::AssertionFailure()
                   << "cell " << i << " is " << v.repr() << ", expected " << w.dump();
    }
    return ::testing::AssertionSuccess();
}

// Reference outcomes not copied on purpose, with the error class given instead: constructs
// this layer refuses (subscripts, attributes, complex and byte literals, tuples, a stray
// "= ="), and
// query results that pandas would use as row labels rather than as a filter.
const std::map<std::pair<std::string, std::string>, std::string> kRefused = {
    {{"eval", "A = = B"}, "SyntaxError"},
    {{"eval", "A[0]"}, "NotImplementedError"},
    {{"eval", "b'x' == S"}, "NotImplementedError"},
    {{"eval", "1j + A"}, "NotImplementedError"},
    {{"eval", "A,"}, "NotImplementedError"},
    {{"numexpr", "A.real"}, "NotImplementedError"},
    // numexpr's conj of a float or bool array is complex.
    {{"numexpr", "conj(F)"}, "NotImplementedError"},
    {{"numexpr", "conj(T)"}, "NotImplementedError"},
    // Attribute access is refused before any name is looked up.
    {{"eval", "A.__class__"}, "NotImplementedError"},
    {{"eval", "sin.__globals__"}, "NotImplementedError"},
    {{"query", "A + B"}, "ValueError"},
    {{"query", "1 < 2"}, "ValueError"},
    {{"query", "   "}, "ValueError"},
};

// Reference error classes that are accidents of Python's machinery (a missing visitor
// method, the tokenizer, runaway recursion): any refusal of ours is right there.
const std::set<std::string> kAnyRefusal = {"AttributeError", "TokenError", "RecursionError"};

// pandas names a backtick-quoted target after its internal identifier; the column keeps the
// written name here.
std::string columnName(const std::string &reference)
{
    return reference == "BACKTICK_QUOTED_STRING_new_col" ? "new col" : reference;
}

// What one case produced. The mode decides which result is filled: eval for "eval", rows for
// "query", array for the rest. The other two keep their defaults, and after a refusal only error
// and message carry anything.
struct Outcome {
    std::string error; // ExprError kind, empty on success
    std::string message;
    EvalResult eval;
    Frame rows;
    Array array;
};

// Runs one expression through the entry point its mode names and turns an ExprError into data, so
// the caller can compare refusals as it does results. Other exception types pass through and fail
// the test.
Outcome runCase(const Frame &df, const std::string &mode, const std::string &expr)
{
    Outcome o;
    try {
        if (mode == "eval") {
            // All cases share one df, so eval gets a deep copy to work on and an assignment in one
            // case can't show up in the next.
            Frame work = df.copy(true);
            // The parameter expr does not hide the namespace here: a name before :: is looked up
            // among namespaces and types only.
            o.eval = expr::eval(work, expr, false);
        } else if (mode == "query") {
            o.rows = expr::query(df, expr);
        } else {
            // This mode has no frame, so the columns are bound by name as views of df's cells. S,
            // U and "my col" stay unbound.
            ArrayMap names;
            for (const char *c : {"A", "B", "F", "G", "H", "T"}) {
                const Column &col = df.columnAt(df.columnPosition(Value(c)));
                switch (col.dtype()) {
                case frame::DType::Int64:
                    names.set(c, Array::view(col.i64()));
                    break;
                case frame::DType::Float64:
                    names.set(c, Array::view(col.f64()));
                    break;
                case frame::DType::Float32:
                    names.set(c, Array::view(col.f32()));
                    break;
                // Stands for Bool, whose cells are bytes and go through viewBool. The six names
                // above must therefore never include an object column.
                default:
                    names.set(c, Array::viewBool(col.b8()));
                    break;
                }
            }
            o.array = evaluate(expr, names, Options{Dialect::Numexpr});
        }
    } catch (const ExprError &e) {
        o.error = e.kind();
        o.message = e.what();
    }
    return o;
}

::testing::AssertionResult sameScalar(const Array &a, const json &want)
{
    if (!a.isScalar())
        return ::testing::AssertionFailure() << "not a scalar";
    if (std::string(kindName(a.kind())) != want["dtype"].get<std::string>())
        return ::testing::AssertionFailure()
               << "dtype " << kindName(a.kind()) << ", expected " << want["dtype"];
    // Every kind is compared as a double, so a bool counts as 0 or 1, and integers are told apart
    // exactly only up to 2^53.
    double got = a.toDoubles()[0];
    // number() would throw on a JSON boolean, so true is turned into 1.0 first.
    double exp =
        want["scalar"].is_boolean() ? double(want["scalar"].get<bool>()) : number(want["scalar"]);
    if (!test::relClose(got, exp, 0.0))
        return ::testing::AssertionFailure() << got << ", expected " << exp;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameArray(const Array &a, const json &want)
{
    // The shape of the fixture entry picks the comparison. A scalar result is not accepted where
    // cells are listed, nor an array where a scalar is.
    if (want.contains("scalar"))
        return sameScalar(a, want);
    if (a.isScalar())
        return ::testing::AssertionFailure() << "a scalar";
    if (std::string(kindName(a.kind())) != want["dtype"].get<std::string>())
        return ::testing::AssertionFailure()
               << "dtype " << kindName(a.kind()) << ", expected " << want["dtype"];
    std::vector<double> got = a.toDoubles();
    const json &vals = want["values"];
    if (got.size() != vals.size())
        return ::testing::AssertionFailure() << got.size() << " cells";
    for (size_t i = 0; i < got.size(); ++i) {
        // Expected cells are not narrowed for float32, so the fixture has to hold the widened
        // value: 0.1 as float32 is 0.10000000149011612, not 0.1.
        double w = vals[i].is_boolean() ? double(vals[i].get<bool>()) : number(vals[i]);
        if (!test::relClose(got[i], w, 0.0))
            return ::testing::AssertionFailure()
                   << "cell " << i << " is " << got[i] << ", expected " << w;
    }
    return ::testing::AssertionSuccess();
}

TEST(ExprCases, matchReferenceResultsAndErrorClasses)
{
    const json doc = loadCases();
    const Frame df = frameOf(doc);
    int checked = 0;
    for (const json &c : doc["cases"]) {
        const std::string mode = c["mode"], expr = c["expr"];
        SCOPED_TRACE(mode + ": " + expr);
        Outcome o = runCase(df, mode, expr);
        // kRefused is looked up before the fixture's own outcome, so its entry wins whether the
        // reference gave a result or an error. These cases are not counted in checked.
        auto refused = kRefused.find({mode, expr});
        if (refused != kRefused.end()) {
            EXPECT_EQ(o.error, refused->second) << o.message;
            continue;
        }
        if (c.contains("error")) {
            const std::string want = c["error"];
            if (kAnyRefusal.count(want))
                EXPECT_FALSE(o.error.empty()) << "accepted where the reference raised " << want;
            else
                EXPECT_EQ(o.error, want) << o.message;
            ++checked;
            continue;
        }
        // Stops the whole test at the first unexpected refusal, since the comparisons below would
        // only read default results.
        ASSERT_TRUE(o.error.empty()) << o.message;
        const json &out = c["output"];
        if (mode == "query") {
            // Rows are compared by index label alone, not cell by cell; the column count then
            // shows that the filter dropped no column.
            std::vector<int64_t> got = o.rows.index().int64Values();
            EXPECT_EQ(got, out["rows"].get<std::vector<int64_t>>());
            EXPECT_EQ(o.rows.columnCount(), df.columnCount());
        } else if (mode == "numexpr") {
            EXPECT_TRUE(sameArray(o.array, out));
        } else if (out.contains("columns")) {
            ASSERT_TRUE(o.eval.frame.has_value());
            const Frame &f = *o.eval.frame;
            std::vector<std::string> names;
            for (size_t i = 0; i < f.columnCount(); ++i)
                names.push_back(f.columns().at(i).text());
            std::vector<std::string> want;
            for (const json &n : out["columns"])
                want.push_back(columnName(n.get<std::string>()));
            ASSERT_EQ(names, want);
            // Only the columns listed under "frame" have their cells compared. The key goes
            // through columnName as well, so the reference's BACKTICK_QUOTED_STRING_new_col is
            // looked up as "new col".
            for (auto it = out["frame"].begin(); it != out["frame"].end(); ++it) {
                SCOPED_TRACE("column " + it.key());
                EXPECT_TRUE(sameColumn(f.columnAt(f.columnPosition(Value(columnName(it.key())))),
                                       it.value()));
            }
        } else if (out.contains("scalar")) {
            ASSERT_TRUE(o.eval.scalar.has_value());
            EXPECT_TRUE(sameScalar(*o.eval.scalar, out));
        } else {
            ASSERT_TRUE(o.eval.column.has_value());
            EXPECT_TRUE(sameColumn(*o.eval.column, out));
        }
        ++checked;
    }
    // An empty or truncated case list would pass the loop without testing anything; this floor
    // makes it fail.
    EXPECT_GT(checked, 300);
}

} // namespace
} // namespace orvane::expr
