/*
 * Turns JSON reference tables into cells, labels, columns and frames, and compares computed
 * results with such tables. Building goes upwards: jsonFrame calls jsonColumn for each column,
 * which picks the storage from the dtype name and reads the cells. Comparing goes downwards:
 * frameMatches checks the column count and labels, then hands each column to columnMatches, which
 * checks dtype, length and cells in that order. The comparisons stop at the first difference and
 * describe it in the returned assertion result. No state is kept between calls.
 */
#include "reshapefixture.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace orvane::frame::test {

Json loadFixture(const std::string &name)
{
    return Json::parse(orvane::test::readFile(orvane::test::dataPath("frame/" + name)));
}

Value jsonValue(const Json &v)
{
    if (v.is_null())
        return Value();
    if (v.is_boolean())
        return Value(v.get<bool>());
    // Must come before the general number test, which is true for integers as well and would turn
    // 3 into 3.0.
    if (v.is_number_integer())
        return Value(v.get<int64_t>());
    if (v.is_number())
        return Value(v.get<double>());
    if (v.is_string())
        return Value(v.get<std::string>());
    // What remains is read as an array and becomes a list value, with nested arrays converted by
    // recursion.
    ValueList items;
    for (const Json &x : v)
        items.push_back(jsonValue(x));
    return Value(items);
}

Value jsonLabel(const Json &levels)
{
    // The levels come as an array even for a plain label: ["a"] gives the text a, while ["a", 1]
    // gives the tuple (a, 1).
    if (levels.size() == 1)
        return jsonValue(levels[0]);
    ValueList parts;
    for (const Json &l : levels)
        parts.push_back(jsonValue(l));
    return Value::tuple(parts);
}

ValueList jsonList(const Json &v)
{
    ValueList out;
    for (const Json &x : v)
        out.push_back(jsonValue(x));
    return out;
}

ValueList jsonNames(const Json &v)
{
    if (v.is_array())
        return jsonList(v);
    // A bare null becomes a list holding one none, not an empty list.
    return ValueList{jsonValue(v)};
}

namespace {

// Reads a float cell. JSON has no literal for NaN or the infinities, so null stands for NaN and
// text for an infinity, where text other than "inf" gives the negative one.
double jsonDouble(const Json &v)
{
    if (v.is_null())
        return std::numeric_limits<double>::quiet_NaN();
    if (v.is_string())
        return v.get<std::string>() == "inf" ? std::numeric_limits<double>::infinity()
                                             : -std::numeric_limits<double>::infinity();
    return v.get<double>();
}

bool cellMatches(const Value &a, const Json &e, double rel)
{
    // None and NaN count as the same missing cell, because the table writes both as null.
    const bool aMissing = a.isNone() || (a.isFloat() && std::isnan(a.toDouble()));
    if (e.is_null())
        return aMissing;
    if (aMissing)
        return false;
    if (e.is_string()) {
        if (a.isText())
            return a.text() == e.get<std::string>();
        // Text expected against a float cell means an infinity, which has to match with zero
        // tolerance.
        return a.isFloat() && orvane::test::relClose(a.toDouble(), jsonDouble(e), 0);
    }
    // Booleans are settled before numbers, so that true does not pass for 1 or the other way
    // round.
    if (e.is_boolean())
        return a.isBool() && a.toBool() == e.get<bool>();
    if (!a.isNumber() || a.isBool())
        return false;
    // Two integers are compared as int64, since a detour through double would blur values beyond
    // 2^53. An integer against a float goes on to the tolerant comparison below.
    if (e.is_number_integer() && a.isInt())
        return a.toInt() == e.get<int64_t>();
    return orvane::test::relClose(a.toDouble(), e.get<double>(), rel, 1e-14);
}

std::string show(const Column &c)
{
    std::ostringstream s;
    s << "[";
    for (size_t i = 0; i < c.size(); ++i)
        s << (i ? ", " : "") << c.get(i).repr();
    s << "]";
    return s.str();
}

} // namespace

Column jsonColumn(const Json &column)
{
    const std::string dtype = column.at("dtype");
    const Json &values = column.at("values");
    if (dtype == "float64") {
        std::vector<double> v;
        for (const Json &x : values)
            v.push_back(jsonDouble(x));
        return Column::float64(v);
    }
    if (dtype == "int64") {
        // A null here makes the JSON library throw, so an int64 column in a table must have no
        // missing cells.
        std::vector<int64_t> v;
        for (const Json &x : values)
            v.push_back(x.get<int64_t>());
        return Column::int64(v);
    }
    if (dtype == "bool") {
        // One byte per cell rather than std::vector<bool>, whose elements are packed bits.
        std::vector<uint8_t> v;
        for (const Json &x : values)
            v.push_back(x.get<bool>() ? 1 : 0);
        return Column::boolean(v);
    }
    // Other dtype names end up as an object column, with each cell typed by its own JSON kind.
    return Column::object(jsonList(values));
}

Frame jsonFrame(const Json &frame)
{
    std::vector<Column> cols;
    ValueList labels;
    for (const Json &c : frame.at("columns")) {
        cols.push_back(jsonColumn(c));
        labels.push_back(jsonLabel(c.at("label")));
    }
    return Frame(std::move(cols), Index(labels));
}

::testing::AssertionResult columnMatches(const Column &actual, const Json &expected, double rel)
{
    const std::string dtype = expected.at("dtype");
    // The dtype is compared before the cells, because an int64 column would otherwise pass for a
    // float64 one holding equal numbers.
    if (actual.dtypeName() != dtype)
        return ::testing::AssertionFailure() << "dtype " << actual.dtypeName() << ", pandas "
                                             << dtype << "; cells " << show(actual);
    const Json &values = expected.at("values");
    if (actual.size() != values.size())
        return ::testing::AssertionFailure() << actual.size() << " cells, pandas " << values.size()
                                             << ": " << show(actual) << " vs " << values.dump();
    for (size_t i = 0; i < actual.size(); ++i)
        if (!cellMatches(actual.get(i), values[i], rel))
            return ::testing::AssertionFailure()
                   << "cell " << i << ": " << show(actual) << " vs pandas " << values.dump();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult rowLabelsMatch(const Index &actual, const Json &index)
{
    // Just the first index level is examined. For dtypes outside the three named below, the kind
    // check is skipped but the labels are still compared.
    const std::string dtype = index.at("dtypes")[0];
    if ((dtype == "int64" || dtype == "float64" || dtype == "object") &&
        actual.dtypeName() != dtype)
        return ::testing::AssertionFailure()
               << "row labels " << actual.dtypeName() << ", pandas " << dtype;
    const Json &labels = index.at("levels")[0];
    if (actual.size() != labels.size())
        return ::testing::AssertionFailure() << actual.size() << " row labels";
    for (size_t i = 0; i < labels.size(); ++i) {
        const Value got = actual.at(i), want = jsonValue(labels[i]);
        // Plain equality treats -0.0 and 0.0 as the same, so two floats must also agree in sign
        // bit. A wanted NaN arrives as null and accepts either none or NaN.
        const bool same = want.isNone()
                              ? got.isNone() || (got.isFloat() && std::isnan(got.toDouble()))
                          : want.isFloat() && got.isFloat()
                              ? got.toDouble() == want.toDouble() &&
                                    std::signbit(got.toDouble()) == std::signbit(want.toDouble())
                              : got == want;
        if (!same)
            return ::testing::AssertionFailure()
                   << "row label " << i << " " << got.repr() << ", pandas " << want.repr();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult frameMatches(const Frame &actual, const Json &expected, double rel)
{
    // Row labels are not looked at here, so a test that depends on them has to call rowLabelsMatch
    // as well.
    const Json &cols = expected.at("columns");
    if (actual.columnCount() != cols.size()) {
        std::ostringstream labels;
        for (size_t c = 0; c < actual.columnCount(); ++c)
            labels << actual.columns().at(c).repr() << " ";
        return ::testing::AssertionFailure() << actual.columnCount() << " columns (" << labels.str()
                                             << "), pandas " << cols.size();
    }
    for (size_t c = 0; c < cols.size(); ++c) {
        const Value want = jsonLabel(cols[c].at("label"));
        if (!(actual.columns().at(c) == want))
            return ::testing::AssertionFailure()
                   << "column " << c << " label " << actual.columns().at(c).repr() << ", pandas "
                   << want.repr();
        auto r = columnMatches(actual.columnAt(c), cols[c], rel);
        if (!r)
            return ::testing::AssertionFailure() << "column " << want.repr() << ": " << r.message();
    }
    return ::testing::AssertionSuccess();
}

} // namespace orvane::frame::test
