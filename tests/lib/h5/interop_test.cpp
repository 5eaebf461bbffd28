/*
 * Checks the exchange of HDF5 stores with pandas in both directions. Two tests write frames,
 * Series and attributes through HDFStore, close the store and have a Python script describe the
 * file as JSON, which is compared with the values still in memory; a second run of the script then
 * checks the layout. The third test has the script write a store, copies it through HDFStore and
 * lets the script compare the two files. A store written here is closed before the script opens
 * it.
 */
#include "lib/h5/hdfstore.h"

#include "h5testutil.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

using namespace orvane;
using namespace orvane::h5;
using frame::Column;
using frame::Frame;
using frame::Index;

namespace {

std::string checkCommand(const std::string &args)
{
    return test::python() + " '" + ORVANE_H5_CHECK_SCRIPT + "' " + args;
}

// Three rows with values that are easily lost on the way: NaN, negative zero, the smallest int64,
// a missing value beside a NaN in one object column, and NaT. The categorical column must stay at
// position 7, because the pandas test replaces it by that number.
Frame sampleFrame()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Column> cols;
    cols.push_back(Column::float64({1.5, nan, -0.0}));
    cols.push_back(Column::float32({1.25f, -2.f, float(nan)}));
    cols.push_back(Column::int64({1, -2, std::numeric_limits<int64_t>::min()}));
    cols.push_back(Column::boolean({1, 0, 1}));
    cols.push_back(Column::object({Value("x"), Value(), Value(nan)}));
    // As nanoseconds since 1970 these are midnight on 1 January 2020, a missing time, and half a
    // second past noon on 1 June 2021, so a lost fraction would show.
    cols.push_back(Column::datetime64({1577836800000000000LL, frame::NaT, 1622548800500000000LL}));
    cols.push_back(Column::float64({4, 5, 6}));
    cols.push_back(Column::categorical(Column::object({Value("u"), Value("v"), Value("u")})));
    return Frame(std::move(cols), Index::texts({"A", "B", "C", "D", "E", "F", "G", "H"}));
}

Frame headerFrame()
{
    std::vector<Column> cols;
    for (const char *name : {"A", "B"})
        cols.push_back(Column::object({Value(name), Value(""), Value(""), Value("float64")}));
    return Frame(std::move(cols), Index::texts({"A", "B"}),
                 Index::texts({"Name", "Label", "Unit", "dtype"}));
}

} // namespace

// pandas reads what we write: frames, dtypes, labels and attributes; and PyTables sees the
// same nodes, types, chunk shapes, filters and bookkeeping as in a file pandas writes itself.
TEST(H5Interop, interop_pandas_h5_read)
{
    TempDir dir;
    const std::string path = dir.file("ours.orvtb");
    const Value meta(ValueDict{{"filename", Value("a b.csv")},
                               {"model", Value()},
                               {"comments", Value("µ")},
                               {"k", Value(ValueList{Value(1.5), Value(2)})}});
    // Not const, because the comparison loop below swaps a column in the first frame. The small
    // frames cover empty columns, an integer index with a negative label, and a named float index
    // that holds NaN and negative zero or nothing at all.
    std::vector<std::pair<std::string, Frame>> frames = {
        {"/Sheet1/df", sampleFrame()},
        {"/Sheet1/dfinfo", headerFrame()},
        {"/Sheet1/fitdata", Frame::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6}, 2, 3)},
        {"/Empty/df", Frame({Column::float64({}), Column::object({})}, Index::texts({"A", "B"}))},
        {"/Int/df",
         Frame({Column::int64({5, 6})}, Index::texts({"A"}), Index(std::vector<int64_t>{-1, 100}))},
        {"/Float/df", Frame({Column::int64({5, 6, 7})}, Index::texts({"A"}),
                            Index::float64({2.5, std::nan(""), -0.0}, Value("Level")))},
        {"/FloatEmpty/df",
         Frame({Column::int64({})}, Index::texts({"A"}), Index::float64({}, Value("Level")))},
    };
    {
        HDFStore store(path, HDFStore::Mode::Write);
        // The newline, quotes, backslash and non-ASCII letter each need care in a Python repr,
        // which is the form compared below.
        store.root().setAttribute("orvlog", Value("# log\nline 'two' \\ µ"));
        store.root().setAttribute("version", Value("0.1.0"));
        store.root().setAttribute("sheetlist", Value(ValueList{Value("Sheet1"), Value("Empty")}));
        for (const auto &[key, f] : frames)
            store.put(key, f);
        store.storer("Sheet1/df").setAttribute("metadata", meta);
        store.ensureGroup("Sheet1").setAttribute("count", Value(3));
        store.close();
    }
    std::string out;
    // ASSERT rather than EXPECT, since the output of a failed run need not be JSON and parse would
    // throw on it.
    ASSERT_EQ(test::runCommand(checkCommand("describe '" + path + "'"), &out), 0) << out;
    const auto seen = nlohmann::json::parse(out);
    for (auto &[key, f] : frames) {
        SCOPED_TRACE(key);
        if (key == "/Sheet1/df") // the category column comes back as its values
            f.setColumnAt(7, Column::object({Value("u"), Value("v"), Value("u")}));
        expectFrameMatchesJson(f, seen["frames"][key]);
    }
    const auto &rootAttrs = seen["attrs"]["/"];
    // Attributes are compared as Python repr text, so the string 0.1.0 is expected with its quotes
    // and the integer 3 as a bare 3.
    EXPECT_EQ(rootAttrs["orvlog"], Value("# log\nline 'two' \\ µ").repr());
    EXPECT_EQ(rootAttrs["version"], "'0.1.0'");
    EXPECT_EQ(rootAttrs["sheetlist"], "['Sheet1', 'Empty']");
    EXPECT_EQ(seen["attrs"]["/Sheet1/df"]["metadata"], meta.repr());
    EXPECT_EQ(seen["attrs"]["/Sheet1"]["count"], "3");

    // Only the exit status counts here: the script itself judges the layout, and out serves the
    // failure message.
    ASSERT_EQ(test::runCommand(checkCommand("layout '" + path + "'"), &out), 0) << out;
}

// Series as pandas' put() writes them: pandas reads them back as Series with their values,
// labels and names, and their nodes match those pandas writes, array by array.
TEST(H5Interop, interop_pandas_series)
{
    TempDir dir;
    const std::string path = dir.file("series.h5");
    const std::vector<std::pair<std::string, frame::Series>> series = {
        {"/fig/a0/line0/xdata", frame::Series(Column::float64({1.5, -0.0, 3}))},
        {"/fig/a0/pie0/xdata",
         frame::Series(Column::object({Value("open"), Value("µ∆"), Value()}))},
        {"/counts", frame::Series(Column::int64({3, 1}), Index::texts({"a", "b"}), Value("n"))},
        {"/flags", frame::Series(Column::boolean({1, 0, 1}))},
        {"/narrow", frame::Series(Column::float32({0.5f}), Index::float64({2.5}), Value(3))},
        {"/dates", frame::Series(Column::datetime64({1577836800000000000LL, frame::NaT}))},
        {"/emptyf", frame::Series(Column::float64({}))},
        {"/emptyo", frame::Series(Column::object({}))},
    };
    {
        HDFStore store(path, HDFStore::Mode::Write);
        for (const auto &[key, s] : series)
            store.put(key, s);
        store.close();
    }
    std::string out;
    ASSERT_EQ(test::runCommand(checkCommand("describe '" + path + "'"), &out), 0) << out;
    const auto seen = nlohmann::json::parse(out);
    for (const auto &[key, s] : series) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(seen["series"].contains(key)) << "pandas does not read a Series";
        EXPECT_EQ(seen["series"][key]["storer"], "series");
        const Value &name = s.name();
        // The kind goes with the value, so an integer name 3 (int, 3) cannot pass for the text "3"
        // (str, "3").
        const nlohmann::json wantName = name.isNone() ? nlohmann::json::array({"none"})
                                        : name.isInt()
                                            ? nlohmann::json::array({"int", name.toInt()})
                                            : nlohmann::json::array({"str", name.text()});
        EXPECT_EQ(seen["series"][key]["name"], wantName);
        // The Series is compared as a frame of one column labelled with its name. Without a name
        // the label is that of a one-element range, 0; the name 3 gives an integer index, and "n"
        // an index built from a list of values.
        const Index label = name.isNone()  ? Index::range(1)
                            : name.isInt() ? Index(std::vector<int64_t>{name.toInt()})
                                           : Index(ValueList{name});
        expectFrameMatchesJson(Frame({s.column()}, label, s.index()), seen["frames"][key]);
    }
    ASSERT_EQ(test::runCommand(checkCommand("layout '" + path + "'"), &out), 0) << out;
}

// A store pandas wrote is read here and written again; pandas finds the copy equal, frames
// (exact values, dtypes, index types) and attributes alike.
TEST(H5Interop, interop_pandas_h5_write)
{
    TempDir dir;
    const std::string theirs = dir.file("theirs.h5"), ours = dir.file("ours.h5");
    std::string out;
    ASSERT_EQ(test::runCommand(checkCommand("write '" + theirs + "'"), &out), 0) << out;
    {
        HDFStore in(theirs, HDFStore::Mode::Read);
        HDFStore copy(ours, HDFStore::Mode::Write);
        for (const std::string &name : in.root().attributeNames())
            copy.root().setAttribute(name, in.root().attribute(name));
        for (const std::string &key : in.keys()) {
            // The node's own pandas_type attribute decides between the two readers, so a Series is
            // not copied as a frame.
            if (in.storer(key).textAttribute("pandas_type") == "series")
                copy.put(key, in.getSeries(key));
            else
                copy.put(key, in.get(key));
            Group from = in.storer(key);
            Group to = copy.storer(key);
            // Not every node need carry metadata. It is set after the put above, on the node that
            // put has written.
            if (from.hasAttribute("metadata"))
                to.setAttribute("metadata", from.attribute("metadata"));
        }
        copy.close();
    }
    ASSERT_EQ(test::runCommand(checkCommand("compare '" + theirs + "' '" + ours + "'"), &out), 0)
        << out;
}
