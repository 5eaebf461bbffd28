// Sheet operations that edit in place or derive a new sheet; pandas / statsmodels results
// come from tools/oracles/sheet_ops.py (tests/data/sheet/sheet_ops.json).
#include "support/testsupport.h"

#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/sheetoracle.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <functional>

#include <QByteArray>
#include <QStringList>

using namespace orvane;
using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;
using json = nlohmann::json;

namespace {

// Hands out a reference, so tests may keep references to parts of it. The object is const: looking
// up a key with [] does not create it, so the key must exist in the fixture.
const json &oracle()
{
    return test::sheetOracle();
}

// Builds the string vectors that names(), columns() and dtypes() are compared with. The call's
// parentheses also keep the commas of the list from splitting a test macro's arguments.
std::vector<std::string> S(std::initializer_list<const char *> l)
{
    return std::vector<std::string>(l.begin(), l.end());
}

double nan()
{
    return std::nan("");
}

// A fixture table as a frame, columns labelled by their names.
Frame fixtureFrame(const json &t)
{
    // The dtype recorded for each column picks the Column constructor, so a table built here has
    // the same column types as the one the oracle describes.
    std::vector<std::pair<Value, Column>> cols;
    for (size_t c = 0; c < t["columns"].size(); ++c) {
        const std::string type = t["dtypes"][c];
        const json &cells = t["data"][c];
        if (type == "int64") {
            std::vector<int64_t> v;
            // No null check here: whole numbers have no missing value, so a null in an int64
            // column makes get throw instead of slipping in as 0.
            for (const auto &x : cells)
                v.push_back(x.get<int64_t>());
            cols.emplace_back(Value(t["columns"][c].get<std::string>()), Column::int64(v));
        } else if (type == "float64") {
            std::vector<double> v;
            // JSON has no NaN, so the fixture writes a missing number as null and it is turned
            // back into NaN here.
            for (const auto &x : cells)
                v.push_back(x.is_null() ? nan() : x.get<double>());
            cols.emplace_back(Value(t["columns"][c].get<std::string>()), Column::float64(v));
        } else {
            // Every other dtype ends up here as an object column. A cell that is not a string,
            // null included, becomes an empty Value, so numbers in a mixed column would be lost.
            ValueList v;
            for (const auto &x : cells)
                v.push_back(x.is_string() ? Value(x.get<std::string>()) : Value());
            cols.emplace_back(Value(t["columns"][c].get<std::string>()), Column::object(v));
        }
    }
    return Frame::fromColumns(std::move(cols));
}

void expectSheetEquals(const OrvArray &s, const json &t)
{
    test::expectSheetEquals(s, t);
}

std::vector<double> floats(const json &a)
{
    // Same null rule as in fixtureFrame: null stands for NaN, which lets the expected arrays hold
    // missing numbers.
    std::vector<double> v;
    for (const auto &x : a)
        v.push_back(x.is_null() ? nan() : x.get<double>());
    return v;
}

// A sheet with one object column. Its name is "t", but the operations address it by its letter, A.
OrvArray textSheet(const ValueList &cells)
{
    return OrvArray(Frame::fromColumns({{Value("t"), Column::object(cells)}}));
}

} // namespace

TEST(SheetTypes, updatetypeConvertsOrLeavesTheColumnUntouched)
{
    {
        // "x" is not a number, yet the conversion to float64 succeeds: the cell turns into NaN and
        // the other two are parsed.
        OrvArray s = textSheet({"1", "2", "x"});
        EXPECT_TRUE(s.updatetype("A", "float64").ok);
        EXPECT_EQ(s.data().columnAt(0).dtype(), DType::Float64);
        EXPECT_TRUE(test::arraysClose(s.data().columnAt(0).toDoubles(), {1.0, 2.0, nan()}, 0));
        EXPECT_EQ(s.dtypes()[0], "float64");
    }
    {
        // to_numeric's float downcast would give float32 (the oracle says so); the column must
        // keep float64 and every digit.
        ASSERT_EQ(oracle()["to_numeric_float_dtype"], "float32");
        OrvArray s(Frame::fromColumns({{Value("v"), Column::float64({0.1, 0.25})}}));
        EXPECT_TRUE(s.updatetype("A", "float64").ok);
        EXPECT_EQ(s.data().columnAt(0).dtype(), DType::Float64);
        // Exact comparison on purpose: 0.1 sent through float32 comes back as about 0.100000001,
        // which this line would catch. 0.25 would survive the trip and prove nothing.
        EXPECT_EQ(s.data().columnAt(0).f64()[0], 0.1);
    }
    {
        OrvArray s = textSheet({"1", "2", "x"});
        // The caught cause comes back for the window to show.
        const OpResult failed = s.updatetype("A", "int64");
        // The same texts went to float64 without trouble. "x" becomes a missing number there, and
        // int64 cannot hold one, so the whole column is refused and both the data and the header
        // stay object.
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.message, "Cannot convert non-finite values (NA or inf) to integer");
        EXPECT_EQ(s.data().columnAt(0).dtype(), DType::Object);
        EXPECT_EQ(s.dtypes()[0], "object");
        EXPECT_FALSE(s.updatetype("A", "no-such-type").ok);
        // A letter the sheet lacks is thrown as out_of_range, whereas a type name it does not know
        // comes back as a result that is not ok. Callers have to deal with both.
        EXPECT_THROW(s.updatetype("Q", "int64"), std::out_of_range);
    }
    {
        OrvArray s(Frame::fromColumns({{Value("v"), Column::float64({1.7, -1.7})}}));
        EXPECT_TRUE(s.updatetype("A", "int64").ok);
        // Fractions are cut toward zero: -1.7 gives -1, where rounding down would give -2.
        EXPECT_EQ(s.data().columnAt(0).values(), (ValueList{1, -1}));
    }
    {
        OrvArray s = textSheet({"2021-03-04", "word"});
        // As with numbers, a text that is no date turns into a missing cell and the conversion
        // still counts as a success.
        EXPECT_TRUE(s.updatetype("A", "datetime64").ok);
        EXPECT_EQ(s.data().columnAt(0).dtype(), DType::DateTime64);
        EXPECT_TRUE(s.data().columnAt(0).isMissing(1));
    }
}

TEST(SheetTypes, splitcolumnInsertsNamedPartsAfterTheColumn)
{
    // The texts split into different numbers of parts, two and three, and a column follows them,
    // so the test sees both the padding and the shift to the right.
    Frame f = Frame::fromColumns({{Value("a"), Column::float64({1, 2})},
                                  {Value("time"), Column::object({"1-2", "3-4-5"})},
                                  {Value("c"), Column::float64({7, 8})}});
    OrvArray s(f);
    const PositionsResult r = s.splitcolumn(1, "-");
    ASSERT_TRUE(r.ok);
    // The longest split sets the number of new columns: "3-4-5" needs three, so they take
    // positions 2, 3 and 4. Row 0 has just "1" and "2", and its third cell is None.
    EXPECT_EQ(*r.positions, (std::vector<int64_t>{2, 3, 4}));
    EXPECT_EQ(s.names(), S({"a", "time", "time0", "time1", "time2", "c"}));
    // Letters are given out again by position, so "c" moves from letter C to F. A letter kept from
    // before the split would now point to a different column.
    EXPECT_EQ(s.columns(), S({"A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(s.data().iat(0, 2), Value("1"));
    EXPECT_TRUE(s.data().iat(0, 4).isNone());
    EXPECT_EQ(s.data().iat(1, 4), Value("5"));
    EXPECT_EQ(s.dtypes()[2], "object");
    // Neither text contains a plus sign, so there is nothing to split. The call reports failure
    // and the sheet keeps its six columns.
    EXPECT_FALSE(s.splitcolumn(1, "+").ok);
    EXPECT_EQ(s.colcount(), 6u);
    EXPECT_FALSE(s.splitcolumn(0, "-").ok); // numbers have no text to split
    // a taken name gets a suffix
    const PositionsResult again = s.splitcolumn(1, "-");
    ASSERT_TRUE(again.ok);
    // "time0" is still there from the first split, so the new part becomes "time0_0". The new
    // parts again go directly after column 1 and push the earlier ones to the right.
    EXPECT_EQ(s.names()[2], "time0_0");

    // One character is a literal separator, a longer one a regular expression; a negative
    // position counts from the end and the parts still follow that column.
    struct Case {
        const char *sep;
        int64_t at;
        ValueList first;
    };
    // "[.,]" cuts both "1.5" and "5,5". ".." matches two characters at a time, so "1.5" splits
    // into "" and "5" and its first part is empty. With two columns, -1 means position 1, and the
    // parts start at 2.
    const Case cases[] = {
        {".", 1, {"1", "5"}},
        {"[.,]", 1, {"1", "5"}},
        {"..", 1, {"", ""}},
        {".", -1, {"1", "5"}},
    };
    for (const auto &c : cases) {
        OrvArray t(Frame::fromColumns(
            {{Value("n"), Column::float64({1, 2})}, {Value("v"), Column::object({"1.5", "5,5"})}}));
        // A literal dot would not cut "5,5", whose first part would then be the whole text. The
        // dot cases therefore get "5.5" in the second row, so that both rows start with the
        // expected "1" and "5".
        if (std::string(c.sep) == ".")
            t.data().setColumnAt(1, Column::object({"1.5", "5.5"}));
        const PositionsResult r = t.splitcolumn(c.at, c.sep);
        ASSERT_TRUE(r.ok) << c.sep;
        EXPECT_EQ(r.positions->front(), 2) << c.sep;
        EXPECT_EQ(t.data().columnAt(2).values(), c.first) << c.sep;
        EXPECT_EQ(t.names()[2], "v0") << c.sep;
    }
    // An empty separator is a pattern that matches everywhere, as re.split("", "abc").
    OrvArray e(Frame::fromColumns({{Value("v"), Column::object({"abc", "de"})}}));
    const PositionsResult all = e.splitcolumn(0, "");
    ASSERT_TRUE(all.ok);
    // "abc" falls into "", "a", "b", "c" and "", five parts, which sets the number of columns.
    // "de" has four, so its fifth cell is filled with an empty Value.
    EXPECT_EQ(*all.positions, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    ValueList first, second;
    // The source column keeps position 0, so the parts are read from 1 to 5.
    for (size_t k = 1; k <= 5; ++k) {
        first.push_back(e.data().iat(0, k));
        second.push_back(e.data().iat(1, k));
    }
    EXPECT_EQ(first, (ValueList{"", "a", "b", "c", ""}));
    EXPECT_EQ(second, (ValueList{"", "d", "e", "", Value()}));
}

TEST(SheetTypes, columndragMovesValuesWithTheirHeader)
{
    Frame f = Frame::fromColumns({{Value("a"), Column::float64({1})},
                                  {Value("b"), Column::int64({2})},
                                  {Value("c"), Column::float64({3})}});
    OrvArray s(f);
    // The argument lists the old letters in their new order: B, A, C puts the second column first.
    // Afterwards the letters run A, B, C again, so A now means the column named "b".
    EXPECT_TRUE(s.columndrag(S({"B", "A", "C"})).ok);
    EXPECT_EQ(s.names(), S({"b", "a", "c"}));
    EXPECT_EQ(s.dtypes(), S({"int64", "float64", "float64"}));
    EXPECT_EQ(s.columns(), S({"A", "B", "C"}));
    EXPECT_THROW(s.columndrag(S({"Q"})), std::out_of_range);
}

TEST(SheetTypes, markovGroupingCutsBetweenOuterEdges)
{
    std::vector<double> v;
    for (int i = 0; i < 10; ++i)
        v.push_back(i);
    OrvArray s(Frame::fromColumns({{Value("x"), Column::float64(v)},
                                   {Value("y"), Column::float64(v)},
                                   {Value("z"), Column::float64(v)},
                                   {Value("w"), Column::float64(v)}}));
    // The cuts are given out of order on purpose. The vector is passed by reference and comes back
    // rewritten: sorted, with one outer edge added at each end.
    std::vector<double> cuts = {5, 2};
    const PositionsResult r = s.markovchaingroupby("A", cuts);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(*r.positions, (std::vector<int64_t>{4}));
    // The data run from 0 to 9, so the outer edges lie one below the smallest and one above the
    // largest value: -1 and 10.
    EXPECT_EQ(cuts, (std::vector<double>{-1, 2, 5, 10}));
    EXPECT_EQ(s.data().columnAt(4).dtype(), DType::Category);
    EXPECT_EQ(s.dtypes()[4], "category");
    // Each group includes its upper edge: 0 to 2 fall in (-1, 2], 3 to 5 in (2, 5] and 6 to 9 in
    // (5, 10]. A value equal to a cut therefore belongs to the lower group.
    const ValueList expected = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(s.data().iat(i, 4).toInt(), expected[i].toInt()) << i;
    // Without inner cuts there is a single group, numbered 0. The calls also show how the names
    // count on: group2 and group3 follow the group1 made above. Each call gets its own vector,
    // because the first would come back filled with edges.
    std::vector<double> none;
    s.markovchaingroupby("A", none);
    std::vector<double> again;
    s.markovchaingroupby("A", again);
    EXPECT_EQ(s.names(), S({"x", "y", "z", "w", "group1", "group2", "group3"}));
    EXPECT_EQ(s.data().iat(9, 5).toInt(), 0);
    // 10 is also the outer edge that the call adds above the maximum of 9, so the same edge would
    // occur twice. The clash is thrown, not returned as a failed result.
    std::vector<double> clash = {9.0, 10.0};
    EXPECT_THROW(s.markovchaingroupby("A", clash), std::invalid_argument);
}

TEST(SheetFit, olsfitAppendsFittedAndPredictionBounds)
{
    const json &o = oracle()["ols"];
    OrvArray s(Frame::fromColumns({{Value("x"), Column::float64(floats(o["x"]))},
                                   {Value("y"), Column::float64(floats(o["y"]))}}));
    const FitResult r = s.olsfit(S({"A", "B"}));
    ASSERT_TRUE(r.ok);
    // The positions come in the order upper bound, fitted values, lower bound, while the sheet
    // holds them as fitted, lower, upper at 2, 3 and 4. Code that uses the result must not assume
    // rising order.
    EXPECT_EQ(r.positions, (std::vector<int64_t>{4, 2, 3}));
    EXPECT_EQ(s.names(), S({"x", "y", "olsfit_B", "fitlower", "fitupper"}));
    EXPECT_TRUE(test::arraysClose(s.data().columnAt(2).toDoubles(), floats(o["fitted"]), 1e-10));
    EXPECT_TRUE(test::arraysClose(s.data().columnAt(3).toDoubles(), floats(o["lower"]), 1e-10));
    EXPECT_TRUE(test::arraysClose(s.data().columnAt(4).toDoubles(), floats(o["upper"]), 1e-10));
    EXPECT_NE(r.report.find("<table"), std::string::npos);
    // Each fit appends three columns, so the second run fills positions 5 to 7 and the third 8 to
    // 10. Repeated names are numbered from 2, giving olsfit_B2 and olsfit_B3.
    s.olsfit(S({"A", "B"}));
    s.olsfit(S({"A", "B"}));
    EXPECT_EQ(s.names()[5], "olsfit_B2");
    EXPECT_EQ(s.names()[8], "olsfit_B3");
    const size_t before = s.colcount();
    // The unknown letter must be noticed before anything is appended; the unchanged column count
    // shows that it is.
    EXPECT_THROW(s.olsfit(S({"A", "Q"})), std::out_of_range);
    EXPECT_EQ(s.colcount(), before);
    // With 11 columns this asks for positions 10, 8 and 9, all meant as they stood before the
    // call. Taking them out one by one in this order would fail: after 10 and 8 are gone, just 0
    // to 8 remain and 9 is out of range.
    EXPECT_TRUE(
        s.removeColumns({int64_t(before) - 1, int64_t(before) - 3, int64_t(before) - 2}).ok);
    EXPECT_EQ(s.colcount(), before - 3);
}

TEST(SheetEdits, fillReplaceAndRename)
{
    OrvArray s(Frame::fromColumns({{Value("a"), Column::float64({1, 2})},
                                   {Value("b"), Column::float64({3, 4})},
                                   {Value("c"), Column::float64({5, 6})},
                                   {Value("d"), Column::float64({7, 8})}}));
    // Without data to fill in, the call reports failure. With data it takes one column per letter,
    // matched by order: 10 and 11 go to B, 12 and 13 to D.
    EXPECT_FALSE(s.autofilldate(S({"B"}), std::nullopt).ok);
    EXPECT_TRUE(s.autofilldate(S({"B", "D"}), std::vector<Column>{Column::int64({10, 11}),
                                                                  Column::int64({12, 13})})
                    .ok);
    EXPECT_EQ(s.data().iat(1, 1), Value(int64_t(11)));
    EXPECT_EQ(s.data().iat(0, 3), Value(int64_t(12)));
    EXPECT_EQ(s.dtypes()[1], "float64"); // the header is not touched
    EXPECT_TRUE(s.replacedata(S({"A"}), {Column::float64({-1, -2})}).ok);
    EXPECT_EQ(s.data().iat(1, 0), Value(-2.0));
    // A block that fails on its second column, or names a letter the sheet lacks, writes
    // nothing: no half-filled selection and no frame column without a header.
    EXPECT_THROW(s.replacedata(S({"A", "B"}), {Column::float64({0, 0}), Column::float64({0})}),
                 std::invalid_argument);
    EXPECT_THROW(s.replacedata(S({"A", "Q"}), {Column::float64({0, 0}), Column::float64({0, 0})}),
                 std::out_of_range);
    // Both refused blocks carried zeros for A, so a write that began before the check would show 0
    // here instead of -2. The column count shows that no column was made for Q.
    EXPECT_EQ(s.data().iat(1, 0), Value(-2.0));
    EXPECT_EQ(s.colcount(), 4u);

    struct Case {
        const char *index, *prefix, *suffix;
        std::vector<std::string> names;
    };
    // Prefix, mark and suffix are joined with underscores, and an empty prefix or suffix drops its
    // underscore too. Numbers start at 1. A single blank is not empty, so it counts as a prefix
    // and gives " _1".
    const Case cases[] = {
        {"number", "newCol", "", S({"newCol_1", "newCol_2", "newCol_3", "newCol_4"})},
        {"letter", "", "", S({"A", "B", "C", "D"})},
        {"number", "", "s", S({"1_s", "2_s", "3_s", "4_s"})},
        {"letter", "p", "s", S({"p_A_s", "p_B_s", "p_C_s", "p_D_s"})},
        {"number", " ", "", S({" _1", " _2", " _3", " _4"})},
    };
    for (const auto &c : cases) {
        // The cases rename one and the same sheet. That works because a new name is built from the
        // column's position and not from its current name, so no case sees traces of the one
        // before.
        s.renamecolumns(c.index, c.prefix, c.suffix);
        EXPECT_EQ(s.names(), c.names) << c.index << c.prefix << c.suffix;
    }

    // Past Z the marks and the letters go on with AA, AB.
    const OrvArrayPtr wide = OrvArray::fromMatrix(std::vector<double>(28, 1.0), 1, 28);
    wide->renamecolumns("letter", "p", "s");
    // Position 25 is the last single letter, Z; 26 and 27 continue with AA and AB. The names built
    // from letters and the sheet's own letters have to agree there.
    EXPECT_EQ(wide->names()[25], "p_Z_s");
    EXPECT_EQ(wide->names()[26], "p_AA_s");
    EXPECT_EQ(wide->names()[27], "p_AB_s");
    EXPECT_EQ(wide->columns()[27], "AB");
}

TEST(SheetRows, sortRemoveAndDropMissingRenumberRows)
{
    // One key is missing, and its row has an empty text, so the test can follow that row through
    // sorting and tell an empty text from a missing number.
    OrvArray s(Frame::fromColumns({{Value("k"), Column::float64({3, nan(), 1, 2})},
                                   {Value("t"), Column::object({"c", "", "a", "b"})}}));
    EXPECT_TRUE(s.sort(S({"A"}), false).ok);
    // Descending order puts 3, 2, 1 first and the missing key last; it does not move to the top
    // when the direction is reversed. The index is numbered anew, so it does not show the rows'
    // old places.
    EXPECT_EQ(s.data().columnAt(1).values(), (ValueList{"c", "b", "a", ""}));
    EXPECT_EQ(s.dataindex(), (ValueList{0, 1, 2, 3}));
    // Row numbers refer to the order after the sort: 0 and 2 are now "c" and "a", which leaves "b"
    // and the empty text.
    EXPECT_TRUE(s.removeRows({0, 2}).ok);
    EXPECT_EQ(s.data().columnAt(1).values(), (ValueList{"b", ""}));
    EXPECT_EQ(s.dataindex(), (ValueList{0, 1}));
    EXPECT_THROW(s.removeRows({7}), std::out_of_range);
    EXPECT_TRUE(s.deletenanrows().ok);
    EXPECT_EQ(s.rowcount(), 1u); // the empty text is a value, NaN is not
    EXPECT_THROW(s.sort(S({"Q"}), true), std::out_of_range);
}

TEST(SheetRows, sortTakesOneDirectionForEveryKey)
{
    // The sort command passes one flag for all selected keys, as pandas' scalar ascending.
    OrvArray s(fixtureFrame(oracle()["sort_input"]));
    // The second key is descending too, although it gets no flag of its own. The fixture table is
    // needed because ties in the first key are where the second one shows.
    ASSERT_TRUE(s.sort(S({"A", "B"}), false).ok);
    expectSheetEquals(s, oracle()["sort_scalar_descending"]);
    // A list still needs one flag per key.
    EXPECT_THROW(s.sort(S({"A", "B"}), std::vector<bool>{true}), std::invalid_argument);
}

TEST(SheetColumns, removeAndInsertKeepHeaderWithTheirColumns)
{
    // One column is already called "newCol2", so the automatic names have to step over it: the
    // first insertion below gets newCol1 and the next newCol3.
    Frame f = Frame::fromColumns({{Value("newCol2"), Column::float64({1, 2})},
                                  {Value("x"), Column::int64({3, 4})},
                                  {Value("c"), Column::object({"p", "q"})}});
    OrvArray s(f);
    EXPECT_TRUE(s.removeColumns({0, 1, 2}).ok); // every column: nothing happens
    EXPECT_EQ(s.colcount(), 3u);
    EXPECT_TRUE(s.removeColumns({}).ok);
    EXPECT_THROW(s.removeColumns({5}), std::out_of_range);
    // A position equal to the column count is valid and appends. Anything past it, such as 99
    // below, is thrown as out_of_range.
    const InsertResult r = s.insertColumn(3);
    EXPECT_EQ(r.position, 3);
    EXPECT_EQ(s.names()[3], "newCol1");
    EXPECT_EQ(s.dtypes()[3], "float64");
    // Without data the new column is filled with NaN, which is why its type is float64.
    EXPECT_TRUE(std::isnan(s.data().iat(0, 3).toDouble()));
    EXPECT_EQ(s.insertColumn(0).position, 0);
    EXPECT_EQ(s.names()[0], "newCol3");
    // "A" is a name here and not a letter: the column stands at position 2, so its letter is C.
    // Names that look like letters are allowed and do not affect how columns are addressed.
    s.insertColumn(2, std::string("A"), Column::int64({9, 9}));
    EXPECT_EQ(s.names()[2], "A");
    EXPECT_EQ(s.dtypes()[2], "float64");
    // The sheet has two rows and this column one, so it is refused. A single Value, as in the next
    // call, is repeated for each row instead.
    EXPECT_THROW(s.insertColumn(1, std::nullopt, Column::int64({1})), std::invalid_argument);
    s.insertColumn(1, std::string("k"), Value("same"));
    EXPECT_EQ(s.data().columnAt(1).values(), (ValueList{"same", "same"}));
    EXPECT_EQ(s.dtypes()[1], "float64"); // the header entry reads float64 whatever the data
    s.removeColumns({1});
    EXPECT_THROW(s.insertColumn(99), std::out_of_range);
    // Six columns are left here: newCol3, newCol2, A, x, c and newCol1. Removing position 1 takes
    // out newCol2, so "A" moves up to position 1.
    const size_t n = s.colcount();
    EXPECT_TRUE(s.removeColumns({1}).ok);
    EXPECT_EQ(s.colcount(), n - 1);
    EXPECT_EQ(s.names()[1], "A");
    // Five columns remain, so the last letter must be the fifth one generated, E. Removing a
    // column from the middle must leave no gap in the letters.
    EXPECT_EQ(s.columns().back(),
              frame::Index::texts(iter_all_strings(int64_t(n - 1))).at(n - 2).text());
}

TEST(SheetReshape, valueCountsPivotAndUnpivotMatchPandas)
{
    OrvArray counts(Frame::fromColumns({{Value("v"), Column::float64({2, 1, 2, nan()})}}));
    const SheetResult vc = counts.valuecounts(0);
    ASSERT_TRUE(vc.ok);
    // A copy, not a reference: the shared oracle is const, and the column labels have to be
    // replaced with the ones the sheet uses before the comparison.
    json expected = oracle()["valuecounts"];
    expected["columns"] = {"value", "counts"};
    expectSheetEquals(*vc.sheet, expected);
    // The sheet has one column, so position 3 does not exist. Here that comes back as a failed
    // result, where operations that take letters throw.
    EXPECT_FALSE(counts.valuecounts(3).ok);
    OrvArray missing(Frame::fromColumns({{Value("v"), Column::float64({nan(), nan()})}}));
    const SheetResult empty = missing.valuecounts(0);
    ASSERT_TRUE(empty.ok);
    // Missing values are not counted, so a column of nothing but NaN gives no rows. The two
    // columns still exist, and the call counts as a success.
    EXPECT_EQ(empty.sheet->shape(), (std::pair<size_t, size_t>{0, 2}));
    EXPECT_EQ(textSheet({"p", "q", "p"}).valuecounts(0).sheet->dtypes()[0], "object");

    const Frame pv = Frame::fromColumns({{Value("Pore"), Column::int64({1, 1, 2, 2, 3})},
                                         {Value("Tag"), Column::object({"a", "b", "a", "b", "a"})},
                                         {Value("I"), Column::float64({1, 2, 3, 5, 7})}});
    OrvArray p(pv);
    // The value field can be passed as a list or alone, and the two are not the same: pandas keeps
    // the field's name as a level of the column labels for a list and drops it for a single name.
    // Each form therefore has its own expected table.
    const SheetResult asList =
        p.pivottable(ValueList{"I"}, ValueList{"Pore"}, ValueList{"Tag"}, Value("mean"));
    ASSERT_TRUE(asList.ok);
    expectSheetEquals(*asList.sheet, oracle()["pivot_list"]);
    const SheetResult single = p.pivottable(Value("I"), ValueList{"Pore"}, ValueList{"Tag"}, "sum");
    ASSERT_TRUE(single.ok);
    expectSheetEquals(*single.sheet, oracle()["pivot_single"]);
    const SheetResult noCols =
        p.pivottable(ValueList{"I"}, ValueList{"Pore"}, ValueList{}, Value("count"));
    ASSERT_TRUE(noCols.ok);
    expectSheetEquals(*noCols.sheet, oracle()["pivot_nocols"]);
    // values=[] takes no field: only the keys remain, as the dialog's unchanged list gives.
    const SheetResult noValues =
        p.pivottable(ValueList{}, ValueList{"Pore"}, ValueList{"Tag"}, Value("sum"));
    ASSERT_TRUE(noValues.ok) << noValues.message;
    expectSheetEquals(*noValues.sheet, oracle()["pivot_novalues"]);
    // Fields are looked up by name here, not by letter. An unknown one gives a failed result whose
    // message quotes it, so the user can see which field was wrong.
    const SheetResult unknown = p.pivottable(ValueList{"Q"}, ValueList{"Pore"}, ValueList{}, "sum");
    EXPECT_FALSE(unknown.ok);
    EXPECT_NE(unknown.message.find("'Q'"), std::string::npos) << unknown.message;
    // Pivoting builds a new sheet; after five calls the source still has its own letters.
    EXPECT_EQ(p.columns(), S({"A", "B", "C"}));

    OrvArray m(Frame::fromColumns({{Value("t"), Column::int64({0, 1, 2})},
                                   {Value("x"), Column::float64({1.5, 2.5, 3.5})},
                                   {Value("y"), Column::float64({4, 5, 6})}}));
    // "t" is repeated for each of the two melted fields, so three rows become six. The source
    // sheet keeps its letters, and the new one is marked as "customized" in its attributes.
    const SheetResult melted = m.unpivottable(ValueList{"t"}, ValueList{"x", "y"});
    ASSERT_TRUE(melted.ok);
    expectSheetEquals(*melted.sheet, oracle()["melt_id"]);
    EXPECT_EQ(m.columns(), S({"A", "B", "C"}));
    EXPECT_EQ(melted.sheet->attrinfo().at("model"), Value("customized"));
    OrvArray xy(Frame::fromColumns({{Value("x"), Column::float64({1.5, 2.5, 3.5})},
                                    {Value("y"), Column::float64({4, 5, 6})}}));
    // Without arguments no column is kept as a key, and both are melted.
    const SheetResult all = xy.unpivottable();
    ASSERT_TRUE(all.ok);
    expectSheetEquals(*all.sheet, oracle()["melt_all"]);

    // A joined label of 26 characters stands in the Name row cut to its first 20; the row
    // count of each cell counts missing values too.
    OrvArray longName(
        Frame::fromColumns({{Value("Pore"), Column::int64({1, 1, 2})},
                            {Value("Tag"), Column::object({"abcde", "abcde", "abcde"})},
                            {Value("Intensity_mean_value"), Column::float64({1, nan(), 3})}}));
    const SheetResult cut25 = longName.pivottable(ValueList{"Intensity_mean_value"},
                                                  ValueList{"Pore"}, ValueList{"Tag"}, "len");
    ASSERT_TRUE(cut25.ok);
    // The value field's name alone is 20 characters long, so the cut removes exactly the "_abcde"
    // that came from Tag. "Pore_" keeps its underscore because the key column has an empty Tag
    // part.
    EXPECT_EQ(cut25.sheet->names(), S({"Pore_", "Intensity_mean_value"}));
    // Pore 1 has two rows, one of them NaN, and "len" gives 2. A count of present values would
    // give 1.
    EXPECT_EQ(cut25.sheet->data().columnAt(1).values(), (ValueList{int64_t(2), int64_t(1)}));
}

TEST(SheetMatrix, covarianceAndCorrelationMatchPandasPairwise)
{
    OrvArray s(fixtureFrame(oracle()["cov_input"]));
    const NamedSheetResult cov = s.covariance();
    EXPECT_EQ(cov.name, "Sheet1_cov");
    EXPECT_EQ(cov.sheet->names(), S({"index", "x", "y", "z"}));
    // The matrix carries its row names in a first column of its own, so the value for row i and
    // column j stands at column j + 1. The check below relies on that shift.
    EXPECT_EQ(cov.sheet->data().columnAt(0).values(), (ValueList{"x", "y", "z"}));
    auto check = [](const OrvArray &r, const json &m) {
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j) {
                // The oracle writes an undefined coefficient as null, and the sheet must then hold
                // NaN in the same place.
                const double want = m[i][j].is_null() ? nan() : m[i][j].get<double>();
                EXPECT_TRUE(test::relClose(r.data().iat(i, j + 1).toDouble(), want, 1e-12))
                    << i << "," << j;
            }
    };
    check(*cov.sheet, oracle()["cov"]);
    // The name of the new sheet does not tell the methods apart: all three give "Sheet1_corr". An
    // unknown method is thrown, not returned as a failed result.
    for (const char *m : {"pearson", "kendall", "spearman"}) {
        const NamedSheetResult corr = s.correlation(m);
        EXPECT_EQ(corr.name, "Sheet1_corr");
        check(*corr.sheet, oracle()[std::string("corr_") + m]);
    }
    EXPECT_THROW(s.correlation("cosine"), std::invalid_argument);

    // Long names are cut in the header only; a constant column correlates with nothing; a
    // text column is refused before any sheet is made.
    OrvArray named(Frame::fromColumns(
        {{Value("a"), Column::float64({1, 2, 4})}, {Value("b"), Column::float64({3, 3, 3})}}));
    named.setNames(S({"a_rather_long_current_name", "flat"})); // the setter keeps it whole
    const NamedSheetResult corr = named.correlation("pearson");
    // The 26 characters are cut to 20 in the header, but the index column is data and keeps the
    // whole name. The full name can still be read from there.
    EXPECT_EQ(corr.sheet->names(), S({"index", "a_rather_long_curren", "flat"}));
    EXPECT_EQ(corr.sheet->data().iat(0, 0), Value("a_rather_long_current_name"));
    EXPECT_EQ(corr.sheet->data().iat(0, 1), Value(1.0));
    // Column "b" is 3 throughout, so its variance is 0 and the coefficient has no value, not even
    // on the diagonal, where "a" gets 1. Its coefficient with "a" is NaN for the same reason.
    EXPECT_TRUE(std::isnan(corr.sheet->data().iat(1, 2).toDouble()));
    EXPECT_TRUE(std::isnan(corr.sheet->data().iat(0, 2).toDouble()));
    OrvArray text(Frame::fromColumns(
        {{Value("x"), Column::float64({1, 2})}, {Value("t"), Column::object({"p", "q"})}}));
    EXPECT_THROW(text.covariance(), std::invalid_argument);
}

TEST(SheetMatrix, transposeGivesFreshHeader)
{
    OrvArray s(Frame::fromColumns(
        {{Value("a"), Column::int64({1, 2, 3})}, {Value("b"), Column::float64({0.5, 1, 2})}}));
    // Works on the sheet itself and returns nothing that the test needs. Each new column mixes a
    // value of "a" with one of "b", so whole numbers and fractions meet and the type becomes
    // float64 throughout.
    s.transcope();
    EXPECT_EQ(s.shape(), (std::pair<size_t, size_t>{2, 3}));
    // The old names belong to what are now rows, so the header starts again with col0, col1 and
    // col2.
    EXPECT_EQ(s.names(), S({"col0", "col1", "col2"}));
    EXPECT_EQ(s.dtypes(), S({"float64", "float64", "float64"}));
    EXPECT_EQ(s.dataindex(), (ValueList{0, 1}));
}

TEST(SheetMatrix, pasteOverwritesOrCombines)
{
    // Pasting changes the sheet in place, so each block below starts from a new one with three
    // rows.
    auto sheet = [] {
        return OrvArray(Frame::fromColumns({{Value("a"), Column::float64({1.5, 2.5, 3.5})},
                                            {Value("b"), Column::object({"p", "q", "r"})}}));
    };
    {
        OrvArray s = sheet();
        // The block says where it belongs: its column label is a sheet letter and its index holds
        // row positions. The 9 goes to row 1, and the NaN for row 2 leaves the 3.5 that is there.
        Frame block({Column::float64({9, nan()})}, Index::texts({"A"}),
                    Index(std::vector<int64_t>{1, 2}));
        s.pastedata(block, false);
        EXPECT_EQ(s.data().columnAt(0).values(), (ValueList{1.5, 9.0, 3.5}));
        EXPECT_EQ(s.shape(), (std::pair<size_t, size_t>{3, 2}));
    }
    {
        // Texts into texts over a range of rows: a missing cell leaves the sheet's.
        OrvArray s = sheet();
        s.pastedata(
            Frame({Column::object({Value("u"), Value()})}, Index::texts({"B"}), Index::range(0, 2)),
            false);
        EXPECT_EQ(s.data().columnAt(1).values(), (ValueList{"u", "q", "r"}));
    }
    {
        // whole numbers into fractions keep the fractions
        OrvArray s = sheet();
        Frame block({Column::int64({7})}, Index::texts({"A"}), Index(std::vector<int64_t>{0}));
        s.pastedata(block, false);
        EXPECT_EQ(s.data().columnAt(0).values(), (ValueList{7.0, 2.5, 3.5}));
        EXPECT_EQ(s.dtypes()[0], "float64");
    }
    {
        OrvArray s = sheet();
        Frame block({Column::object({"t"})}, Index::texts({"A"}), Index(std::vector<int64_t>{0}));
        s.pastedata(block, false);
        // A text does not fit into a float column, so the column changes to object and the header
        // follows. The text itself is kept as pasted.
        EXPECT_EQ(s.dtypes()[0], "object");
        EXPECT_EQ(s.data().iat(0, 0), Value("t"));
    }
    {
        OrvArray s = sheet();
        Frame block({Column::float64({1, 2}), Column::float64({3, 4}), Column::float64({5, 6})},
                    Index::texts({"B", "C", "D"}), Index(std::vector<int64_t>{2, 3}));
        // With true the sheet may grow. The block reaches column D and row 3, so two columns and
        // three rows become four by four.
        s.pastedata(block, true);
        EXPECT_EQ(s.shape(), (std::pair<size_t, size_t>{4, 4}));
        // Columns that existed keep their names, while the two new ones are named after their
        // letters.
        EXPECT_EQ(s.names(), S({"a", "b", "C", "D"}));
        EXPECT_EQ(s.dtypes()[1], "object"); // numbers into texts stay object
        EXPECT_EQ(s.data().iat(2, 1), Value(1.0));
        // Row 3 is new and the block has nothing for A, so that cell is missing.
        EXPECT_TRUE(std::isnan(s.data().iat(3, 0).toDouble()));
        EXPECT_EQ(s.data().iat(3, 3), Value(6.0));
        // A bare call is enough as a check, since an exception leaving the test body makes the
        // test fail.
        s.islegalht();
    }
    {
        // Whole numbers growing the sheet: the rows the block leaves are missing, not 0, and
        // every Type entry names what its column now holds.
        OrvArray s(Frame::fromColumns({{Value("a"), Column::int64({1, 2})}}));
        // The block covers rows 1 and 2 of a sheet that had rows 0 and 1. Column a lacks row 2 and
        // B lacks row 0; int64 has no missing value, so both become float64.
        Frame block({Column::int64({7, 8})}, Index::texts({"B"}),
                    Index(std::vector<int64_t>{1, 2}));
        s.pastedata(block, true);
        EXPECT_EQ(s.shape(), (std::pair<size_t, size_t>{3, 2}));
        EXPECT_TRUE(std::isnan(s.data().iat(0, 1).toDouble()));
        EXPECT_EQ(s.data().iat(2, 1), Value(8.0));
        EXPECT_TRUE(std::isnan(s.data().iat(2, 0).toDouble()));
        EXPECT_EQ(s.dtypes(), S({"float64", "float64"}));
        EXPECT_EQ(s.data().columnAt(0).dtypeName(), "float64");
        EXPECT_EQ(s.names(), S({"a", "B"}));
        s.islegalht();
        // A block that covers every row keeps its type.
        OrvArray t(Frame::fromColumns({{Value("a"), Column::int64({1, 2})}}));
        t.pastedata(
            Frame({Column::int64({5, 6})}, Index::texts({"B"}), Index(std::vector<int64_t>{0, 1})),
            true);
        EXPECT_EQ(t.dtypes(), S({"int64", "int64"}));
        EXPECT_EQ(t.data().iat(1, 1), Value(int64_t(6)));
    }
    // A pasted cell must not change the cells beside it: conversions that would (numbers or
    // texts to truth values, dates to numbers) leave the column as "object".
    struct Case {
        // Each case pastes one cell into row 0 and then looks at row 1, which the block does not
        // touch. "kept" is what row 1 must hold; an empty Value means it must equal what was read
        // before the paste.
        const char *what;
        Column column, block;
        const char *dtype;
        Value kept;
    };
    // Pasting 5 into truth values gives int64, so that the 5 survives and the false in row 1 reads
    // 0. In the other cases no common type keeps both sides as they were, and the column becomes
    // object.
    const Case cases[] = {
        {"bool into numbers", Column::float64({1.5, 2.5}), Column::boolean({1}), "object",
         Value(2.5)},
        {"bool into texts", Column::object({"p", ""}), Column::boolean({1}), "object", Value("")},
        {"numbers into dates", Column::datetime64({0, 86400000000000}), Column::float64({1}),
         "object", Value()},
        {"numbers into bool", Column::boolean({1, 0}), Column::int64({5}), "int64",
         Value(int64_t(0))},
    };
    for (const auto &c : cases) {
        OrvArray s(Frame::fromColumns({{Value("a"), c.column}}));
        // Read before the paste, because the paste works in place.
        const Value before = s.data().iat(1, 0);
        s.pastedata(Frame({c.block}, Index::texts({"A"}), Index(std::vector<int64_t>{0})), false);
        EXPECT_EQ(s.dtypes()[0], c.dtype) << c.what;
        EXPECT_EQ(s.data().columnAt(0).dtypeName(), c.dtype) << c.what;
        // The pasted cell has to come out exactly as it went in; true must not turn into 1 or
        // "True" on the way.
        EXPECT_EQ(s.data().iat(0, 0), c.block.get(0)) << c.what;
        if (c.kept.isNone())
            EXPECT_EQ(s.data().iat(1, 0), before) << c.what;
        else
            EXPECT_EQ(s.data().iat(1, 0), c.kept) << c.what;
    }
}

TEST(SheetMergetime, sumsDwellTimesPerSignalAsPandas)
{
    OrvArray s(fixtureFrame(oracle()["mergetime_input"]));
    const NamedSheetResult r = s.mergetime();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.name, "Sheet1_timesum");
    expectSheetEquals(*r.sheet, oracle()["mergetime"]);
    EXPECT_EQ(r.sheet->xylabel(), S({"None", "None", "None", "None", "None"}));
    // The source keeps its three columns: the sums go into a new sheet with five.
    EXPECT_EQ(s.colcount(), 3u);
    OrvArray none(Frame::fromColumns({{Value("signalLabel"), Column::int64({1, 1})},
                                      {Value("Current"), Column::float64({1, 2})},
                                      {Value("Time"), Column::float64({1, 2})}}));
    // A sheet whose signalLabel is 1 in both rows is refused with an exception, so checking ok
    // alone is not enough for a caller.
    EXPECT_THROW(none.mergetime(), std::invalid_argument);
}

TEST(SheetSeekReplace, numericAndTextConditions)
{
    // Column b holds the searched value 5 in each row, so a replacement that ignored "cols" would
    // show up there.
    auto numbers = [] {
        return OrvArray(Frame::fromColumns({{Value("a"), Column::float64({1, 5, nan(), 9})},
                                            {Value("b"), Column::float64({5, 5, 5, 5})}}));
    };
    // One condition in the form seekreplace reads: operator, value and case flag. Comparison is
    // case-sensitive unless a case says otherwise.
    auto cond = [](const char *op, Value v, bool caseSensitive = true) {
        return Value(ValueDict{{"cond", op}, {"value", v}, {"case", caseSensitive}});
    };
    {
        OrvArray s = numbers();
        EXPECT_TRUE(s.seekreplace(ValueDict{{"cols", ValueList{"A"}},
                                            {"type", "float"},
                                            {"cond1", cond(">=", 5)},
                                            {"newvalue", 0.0}}));
        // 5 and 9 meet the condition. Comparing NaN with >= is false, so the missing cell stays
        // missing.
        EXPECT_TRUE(test::arraysClose(s.data().columnAt(0).toDoubles(), {1, 0, nan(), 0}, 0));
        EXPECT_EQ(s.data().columnAt(1).toDoubles()[0], 5.0); // outside "cols"
    }
    {
        OrvArray s = numbers();
        // NaN differs from 5, so "!=" does catch the missing cell and replaces it with -1. A user
        // who wants to keep missing values cannot use this operator alone. No "type" is given, and
        // the condition is read as numeric.
        s.seekreplace(
            ValueDict{{"cols", ValueList{"A"}}, {"cond1", cond("!=", 5)}, {"newvalue", -1.0}});
        EXPECT_TRUE(test::arraysClose(s.data().columnAt(0).toDoubles(), {-1, 5, -1, -1}, 0));
    }
    {
        OrvArray s = numbers();
        s.seekreplace(ValueDict{{"cols", ValueList{"A"}},
                                {"cond1", cond(">", 2)},
                                {"cond2", cond("<", 6)},
                                {"bool", "and"},
                                {"newvalue", 7.0}});
        // Both conditions must hold: 5 lies between 2 and 6, while 9 passes just the first and 1
        // just the second.
        EXPECT_TRUE(test::arraysClose(s.data().columnAt(0).toDoubles(), {1, 7, nan(), 9}, 0));
        // For numbers an empty operator means equality, so the 1 in row 0 becomes 2. An empty
        // Value as the second condition counts as none.
        s.seekreplace(ValueDict{{"cols", ValueList{"A"}},
                                {"cond1", cond("", 1)},
                                {"cond2", Value()},
                                {"newvalue", 2.0}});
        EXPECT_EQ(s.data().columnAt(0).toDoubles()[0], 2.0);
    }
    auto texts = [] {
        // The last cell is the number 3. Text conditions must pass over it, so it stays 3 in each
        // expected list below, even under "not endwith".
        return OrvArray(Frame::fromColumns(
            {{Value("t"), Column::object({"abc", "xabcx", "ABC", "abcb", "abcd", 3})}}));
    };
    struct Case {
        const char *op;
        const char *value;
        bool caseSensitive;
        ValueList expected;
    };
    // "contain" reads its value as a pattern, so "a.c" finds "abc"; "startwith" takes it literally
    // and finds nothing. On a match the whole cell becomes "N", except with "regex", which
    // replaces just the matched parts: "abcb" gives "aNcN". "ABC" does not end in a small "c", so
    // "not endwith" replaces it.
    const Case cases[] = {
        {"startwith", "a.c", true, {"abc", "xabcx", "ABC", "abcb", "abcd", 3}},
        {"contain", "a.c", true, {"N", "N", "ABC", "N", "N", 3}},
        {"contain", "abc", false, {"N", "N", "N", "N", "N", 3}},
        {"not endwith", "c", true, {"abc", "N", "N", "N", "N", 3}},
        {"=", "abc", true, {"N", "xabcx", "ABC", "abcb", "abcd", 3}},
        {"regex", "b", true, {"aNc", "xaNcx", "ABC", "aNcN", "aNcd", 3}},
    };
    for (const auto &c : cases) {
        OrvArray s = texts();
        EXPECT_TRUE(s.seekreplace(ValueDict{{"cols", ValueList{"A"}},
                                            {"type", "str"},
                                            {"cond1", cond(c.op, c.value, c.caseSensitive)},
                                            {"newvalue", "N"}}));
        EXPECT_EQ(s.data().columnAt(0).values(), c.expected) << c.op << " " << c.value;
    }
    {
        OrvArray s = texts();
        s.seekreplace(ValueDict{{"cols", ValueList{"A"}},
                                {"type", "str"},
                                {"cond1", cond("contain", "a")},
                                {"cond2", cond("=", "abc")},
                                {"bool", "and"},
                                {"newvalue", "N"}});
        // Four cells contain a small "a", but just the first equals "abc", so "and" leaves one
        // replacement.
        EXPECT_EQ(s.data().columnAt(0).values(),
                  (ValueList{"N", "xabcx", "ABC", "abcb", "abcd", 3}));
    }
    EXPECT_THROW(texts().seekreplace(
                     ValueDict{{"cols", ValueList{"Q"}}, {"cond1", cond("=", 1)}, {"newvalue", 1}}),
                 std::out_of_range);
    {
        // A refused value in the second column (a category without it) must not leave the
        // first column replaced: the guarded write is all or nothing.
        OrvArray s = numbers();
        // With no cuts, column C gets a category with the single group 0. 42 is not among its
        // categories and is refused, although the condition "!= -1" holds for the cells of both
        // columns.
        std::vector<double> cuts;
        s.markovchaingroupby("B", cuts);
        const ValueList before = s.data().columnAt(0).values();
        EXPECT_FALSE(s.seekreplace(
            ValueDict{{"cols", ValueList{"A", "C"}}, {"cond1", cond("!=", -1)}, {"newvalue", 42}}));
        // Column A comes first and matched as well, so a write done column by column would already
        // have put 42 there.
        EXPECT_EQ(s.data().columnAt(0).values(), before);
        EXPECT_EQ(s.data().columnAt(2).dtype(), DType::Category);
        OrvArray t(
            Frame::fromColumns({{Value("t"), Column::object({"abc", "x"})},
                                {Value("g"), Column::categorical(Column::object({"p", "q"}))}}));
        // The same rule for text: "x" in the first column matches and could be replaced, but "N"
        // is not a category of the second column.
        EXPECT_FALSE(t.seekreplace(ValueDict{{"cols", ValueList{"A", "B"}},
                                             {"type", "str"},
                                             {"cond1", cond("!=", "abc")},
                                             {"newvalue", "N"}}));
        EXPECT_EQ(t.data().columnAt(0).values(), (ValueList{"abc", "x"}));
        // The per-column path lets the error through, still without a partial replacement.
        EXPECT_ANY_THROW(t.seekreplace(ValueDict{{"cols", ValueList{"A", "B"}},
                                                 {"type", "str"},
                                                 {"cond1", cond("contain", "")},
                                                 {"newvalue", "N"}}));
        EXPECT_EQ(t.data().columnAt(0).values(), (ValueList{"abc", "x"}));
    }
}

// A text comparison outside the known ones is refused by name, leaving the sheet as it was.
// A long column goes to the pool in ranges: the cells pandas rewrites and no others, NaN found
// only by "!=", whether the column is the sheet's alone, shared with an undo copy (left as it
// was) or handed over by an undo that keeps the cells written over (put back bit for bit)
// (tools/oracles/sheet_seekreplace_long.py).
TEST(SheetSeekReplace, longColumnRewritesTheCellsPandasDoes)
{
    const json fixture = json::parse(test::readFile(test::dataPath("sheet/seekreplace_long.json")));
    // The fixture stores how the column is made instead of its cells: row count, spacing of the
    // missing values and the first one's offset.
    const size_t n = fixture["rows"];
    const size_t every = fixture["nan_every"], at = fixture["nan_at"];
    std::vector<double> cells(n);
    // Quarters are exact in binary, so the cells can be compared with == and need no tolerance.
    for (size_t i = 0; i < n; ++i)
        cells[i] = i % every == at ? nan() : double(i) / 4;
    auto cond = [](const json &c) {
        return Value(ValueDict{{"cond", c[0].get<std::string>()}, {"value", c[1].get<double>()}});
    };
    for (const json &c : fixture["cases"]) {
        ValueDict parm{{"cols", ValueList{"A"}},
                       {"type", "float"},
                       {"cond1", cond(c["cond1"])},
                       {"newvalue", c["newvalue"].get<double>()}};
        if (c.contains("cond2")) {
            parm.set("cond2", cond(c["cond2"]));
            parm.set("bool", c["bool"].get<std::string>());
        }
        // Rows that pandas rewrites are stored as runs with an excluded end: a run of [2, 5] marks
        // rows 2, 3 and 4.
        std::vector<uint8_t> found(n, 0);
        for (const json &run : c["runs"])
            std::fill(found.begin() + run[0].get<ptrdiff_t>(),
                      found.begin() + run[1].get<ptrdiff_t>(), 1);
        const double d = c["newvalue"];
        for (const char *mode : {"alone", "shared", "undo"}) {
            OrvArray s(Frame::fromColumns({{Value("a"), Column::float64(cells)}}));
            // In "shared" mode this keeps a second reference to the column, as an undo copy would.
            // The replacement then has to write to a column of its own and leave this one as it
            // was.
            const auto held = mode == std::string("shared") ? s.data().columnPtr(0) : nullptr;
            KeptColumns undo{{s.data().columnPtr(0)}, {}};
            ASSERT_TRUE(s.seekreplace(parm, mode == std::string("undo") ? &undo : nullptr));
            const auto got = s.data().columnAt(0).f64();
            size_t wrong = 0;
            for (size_t i = 0; i < n; ++i) {
                const double want = found[i] ? d : cells[i];
                // NaN is not equal to itself, so two missing cells need their own test.
                // Differences are counted, which gives one message per case instead of one for
                // each wrong row.
                wrong += !(got[i] == want || (std::isnan(got[i]) && std::isnan(want)));
            }
            EXPECT_EQ(wrong, 0u) << c.dump() << mode;
            if (held) {
                // Compares the bytes, because == would report each NaN as different even when
                // nothing changed.
                EXPECT_EQ(std::memcmp(held->f64().data(), cells.data(), n * sizeof(double)), 0)
                    << c.dump();
            }
            if (mode == std::string("undo")) {
                // In this mode the undo gives up its reference to the column and receives the
                // overwritten cells instead. Putting those back has to restore the column exactly,
                // missing values included.
                EXPECT_FALSE(undo.columns[0]) << c.dump();
                ASSERT_EQ(undo.written.size(), 1u);
                s.data().putBackFloat64(0, undo.written[0]);
                EXPECT_EQ(std::memcmp(s.data().columnAt(0).f64().data(), cells.data(),
                                      n * sizeof(double)),
                          0)
                    << c.dump();
            }
        }
    }
}

TEST(SheetSeekReplace, unknownTextComparisonNamesItsField)
{
    struct Case {
        const char *cond1;
        const char *cond2; // nullptr: no second condition
        const char *field;
    };
    // "startswith" is refused because the operator is spelled "startwith" here. An empty operator,
    // which means equality for numbers, is refused for text. In the third case the first condition
    // is fine, so the error has to name cond2.
    const Case cases[] = {
        {"startswith", nullptr, "cond1"},
        {"", nullptr, "cond1"},
        {"contain", "like", "cond2"},
        {"=", "like", nullptr}, // "=" ignores the second condition
    };
    for (const auto &c : cases) {
        OrvArray s = textSheet({"abc", "x"});
        ValueDict parm{{"cols", ValueList{"A"}},
                       {"type", "str"},
                       {"cond1", ValueDict{{"cond", c.cond1}, {"value", "a"}}},
                       {"newvalue", "N"}};
        if (c.cond2)
            parm.set("cond2", Value(ValueDict{{"cond", c.cond2}, {"value", "a"}}));
        // No field means that the call must succeed. "=" compares whole cells and neither text is
        // just "a", so nothing would be replaced anyway.
        if (!c.field) {
            EXPECT_TRUE(s.seekreplace(parm)) << c.cond1;
            continue;
        }
        // Caught by hand because the message matters as well as the type. Getting past the call
        // without an exception is recorded as a failure.
        try {
            s.seekreplace(parm);
            ADD_FAILURE() << c.cond1 << " was accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
        EXPECT_EQ(s.data().columnAt(0).values(), (ValueList{"abc", "x"})) << c.cond1;
    }
}

// Sheets with no rows or a single row reach every operation from the spreadsheet window; each
// must succeed or throw an ordinary error, never crash or leave the letters out of step.
TEST(SheetDegenerate, emptyAndOneRowSheetsFailCleanly)
{
    using Op = std::function<void(OrvArray &)>;
    // The operations discard their results, since a failed one is as acceptable as a success. The
    // letters are A for signalLabel, B for the texts and C for the second number column.
    const std::pair<const char *, Op> ops[] = {
        {"updatetype", [](OrvArray &s) { s.updatetype("A", "int64"); }},
        {"splitcolumn", [](OrvArray &s) { s.splitcolumn(1, "-"); }},
        {"markov",
         [](OrvArray &s) {
             std::vector<double> cuts{0.5};
             s.markovchaingroupby("A", cuts);
         }},
        {"olsfit",
         [](OrvArray &s) {
             s.olsfit(S({"A", "C"}));
         }},
        {"dataeval", [](OrvArray &s) { s.dataeval("D=A*2"); }},
        {"rowquery", [](OrvArray &s) { s.rowquery("A > 0"); }},
        {"sort", [](OrvArray &s) { s.sort(S({"A"}), false); }},
        {"deletenanrows", [](OrvArray &s) { s.deletenanrows(); }},
        {"valuecounts", [](OrvArray &s) { s.valuecounts(1); }},
        {"pivot",
         [](OrvArray &s) { s.pivottable(ValueList{"c"}, ValueList{"t"}, ValueList{}, "mean"); }},
        {"unpivot", [](OrvArray &s) { s.unpivottable(ValueList{"t"}); }},
        {"transpose", [](OrvArray &s) { s.transcope(); }},
        {"covariance",
         [](OrvArray &s) {
             // Picks the two number columns first; with the text column included the call would be
             // refused and never reach the calculation on few rows.
             s.getitem(S({"A", "C"}))->covariance();
         }},
        {"correlation",
         [](OrvArray &s) {
             s.getitem(S({"A", "C"}))->correlation("kendall");
         }},
        {"mergetime", [](OrvArray &s) { s.mergetime(); }},
        {"max", [](OrvArray &s) { s.max(); }},
        {"insertColumn", [](OrvArray &s) { s.insertColumn(3); }},
        {"removeColumns",
         [](OrvArray &s) {
             s.removeColumns({0, 2});
         }},
        {"columndrag",
         [](OrvArray &s) {
             s.columndrag(S({"C", "A", "B"}));
         }},
        {"paste",
         [](OrvArray &s) {
             // Row 3 lies beyond even the largest sheet tried here, which has two rows, so growing
             // the sheet has to fill a gap as well as add a column.
             s.pastedata(Frame({Column::object({"p"})}, Index::texts({"D"}),
                               Index(std::vector<int64_t>{3})),
                         true);
         }},
        {"seekreplace",
         [](OrvArray &s) {
             s.seekreplace(ValueDict{{"cols", ValueList{"A", "C"}},
                                     {"cond1", ValueDict{{"cond", ">"}, {"value", 0}}},
                                     {"newvalue", 1}});
         }},
    };
    const double nan = std::nan("");
    // No row, one row, and two rows without a single number: the last has a length but nothing to
    // fit, group or correlate.
    const std::vector<std::vector<double>> sizes = {{}, {1.5}, {nan, nan}};
    for (const auto &a : sizes) {
        for (const auto &[what, op] : ops) {
            // One text for each row, since the columns of a frame must have equal length. Each
            // contains the separator that splitcolumn looks for.
            ValueList texts(a.size(), Value("x-y"));
            OrvArray s(Frame::fromColumns({{Value("signalLabel"), Column::float64(a)},
                                           {Value("t"), Column::object(texts)},
                                           {Value("c"), Column::float64(a)}}));
            // An ordinary exception is an allowed outcome, so it is dropped here. One that does
            // not derive from std::exception would still end the test as a failure.
            try {
                op(s);
            } catch (const std::exception &) {
            }
            // Checked after a throw as well as after a success: an operation that stops halfway
            // must not leave the header and the table with different columns. The letters must
            // also match those generated for the current column count.
            EXPECT_NO_THROW(s.islegalht()) << what << " on " << a.size() << " rows";
            EXPECT_EQ(s.columns(), iter_all_strings(int64_t(s.colcount()))) << what;
        }
    }
}

namespace {

// Messages of the sheet module's logger while it is installed.
QStringList s_sheetLog;
// Qt takes a plain function pointer as handler, so the messages have to be gathered in a variable
// outside it. Messages of other categories are dropped, and the category can be null, which is
// tested before it is compared.
void recordSheetLog(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (context.category && QByteArray(context.category) == "orvane.utils.orvbase.orvarray")
        s_sheetLog << text;
}

} // namespace

// A handled failure reaches the channel its operation names: the reshaping and find-and-replace
// steps print their error's text as one line on standard output and log nothing; the type change
// and the formula print it and log it; the split and the query only log it.
TEST(SheetFailures, handledErrorsGoToStandardOutputOrTheLog)
{
    using Op = std::function<bool(OrvArray &)>;
    struct Case {
        const char *what;
        Op op;
        bool printed;
        bool logged;
    };
    // The lone parenthesis is not a valid pattern, so the failure comes from compiling the
    // expression and not from the cells.
    const ValueDict badRegex{{"cols", ValueList{"B"}},
                             {"type", "str"},
                             {"cond1", ValueDict{{"cond", "regex"}, {"value", "("}}},
                             {"newvalue", "x"}};
    // No "type" is given, so this takes the numeric path. Both cells differ from "w" and would be
    // replaced, but the new value is not a category of column C.
    const ValueDict refusedValue{{"cols", ValueList{"C"}},
                                 {"cond1", ValueDict{{"cond", "!="}, {"value", "w"}}},
                                 {"newvalue", "not a category"}};
    // The two seekreplace cases capture by reference, because their parameters live outside the
    // table. The pairs of flags after each operation say whether its error must be printed and
    // whether it must be logged.
    const Case cases[] = {
        {"valuecounts", [](OrvArray &s) { return s.valuecounts(7).ok; }, true, false},
        {"pivottable",
         [](OrvArray &s) {
             return s.pivottable(ValueList{"nothere"}, ValueList{"t"}, ValueList{}, "mean").ok;
         },
         true, false},
        {"unpivottable", [](OrvArray &s) { return s.unpivottable(ValueList{"nothere"}).ok; }, true,
         false},
        {"seekreplace regex", [&](OrvArray &s) { return s.seekreplace(badRegex); }, true, false},
        {"seekreplace numeric", [&](OrvArray &s) { return s.seekreplace(refusedValue); }, true,
         false},
        {"updatetype", [](OrvArray &s) { return s.updatetype("B", "int64").ok; }, true, true},
        {"dataeval", [](OrvArray &s) { return s.dataeval("A>1").ok; }, true, true},
        {"splitcolumn", [](OrvArray &s) { return s.splitcolumn(0, "-").ok; }, false, true},
        {"rowquery", [](OrvArray &s) { return s.rowquery("A >").ok; }, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each operation gets a new sheet with one column of numbers, one of texts and one
        // category, which is enough to make each of them fail.
        OrvArray s(
            Frame::fromColumns({{Value("n"), Column::float64({1, 2})},
                                {Value("t"), Column::object({"a", "b"})},
                                {Value("k"), Column::categorical(Column::object({"u", "v"}))}}));
        s_sheetLog.clear();
        // The handler and the capture surround just the one call. Both are undone before the first
        // expectation, because a failure message printed during the capture would end up in the
        // text under test.
        const QtMessageHandler previous = qInstallMessageHandler(recordSheetLog);
        testing::internal::CaptureStdout();
        const bool ok = c.op(s);
        const std::string out = testing::internal::GetCapturedStdout();
        qInstallMessageHandler(previous);
        EXPECT_FALSE(ok);
        // One line: the text and a line feed.
        if (c.printed)
            EXPECT_TRUE(out.size() > 1 && out.find('\n') == out.size() - 1) << out;
        else
            EXPECT_EQ(out, "");
        // Exactly one message when logging is expected, so an error reported twice fails too. The
        // messages are joined into the output to show what was logged.
        EXPECT_EQ(s_sheetLog.size(), c.logged ? 1 : 0) << s_sheetLog.join("|").toStdString();
    }
}
