// The sheet's construction, header rows and item access: what every table of the system
// relies on (letters by position, four header rows, shared or copied parts).
#include "support/testsupport.h"

#include "utils/orvbase/orvarray.h"

#include <cmath>
#include <fstream>
#include <functional>

using namespace orvane;
using frame::Column;
using frame::Frame;
using frame::Index;

namespace {

// Turns a list of literals into the vector of strings that the sheet's list accessors are compared
// with. Taking const char * matters: a braced pair of literals handed straight to a vector of
// strings can be read as an iterator pair for one string.
std::vector<std::string> S(std::initializer_list<const char *> l)
{
    return std::vector<std::string>(l.begin(), l.end());
}

// Two float64 columns and three rows, which a sheet letters A (Time) and B (Current). The NaN in
// the middle row is relied on further down: getcolitem has one cell to drop and deletenanrows has
// a row to remove. Each call builds a new frame.
Frame timeCurrent()
{
    return Frame::fromColumns({{Value("Time"), Column::float64({0.0, 0.1, 0.2})},
                               {Value("Current"), Column::float64({1.0, std::nan(""), 3.0})}});
}

} // namespace

TEST(OrvArray, matrixInputGetsLettersGeneratedNamesAndDefaultHeader)
{
    const double cells[] = {1, 2, 3, 4, 5, 6};
    auto s = OrvArray::fromMatrix(cells, 3, 2);
    EXPECT_EQ(s->columns(), S({"A", "B"}));
    EXPECT_EQ(s->names(), S({"col0", "col1"}));
    // The default label is the text "None", while the default unit is the empty text.
    EXPECT_EQ(s->xylabel(), S({"None", "None"}));
    EXPECT_EQ(s->units(), S({"", ""}));
    EXPECT_EQ(s->dtypes(), S({"float64", "float64"}));
    EXPECT_EQ(s->sheetname(), "Sheet1");
    EXPECT_EQ(s->attrinfo().keys(), S({"filename", "model", "comments"}));
    EXPECT_EQ(s->attrinfo().at("model"), Value("customized"));
    // index() puts the four header row labels before the data's own row labels, so three data rows
    // give seven entries; dataindex() gives the data part alone.
    EXPECT_EQ(s->index(), (ValueList{"Name", "Label", "Unit", "dtype", 0, 1, 2}));
    EXPECT_EQ(s->values(), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(OrvArray, frameLabelsBecomeNamesCutToTwentyCharacters)
{
    Frame f =
        Frame::fromColumns({{Value("Time"), Column::int64({1, 2, 3})},
                            {Value("a_label_of_25_characters_"), Column::float64({1, 2, 3})}});
    // The row labels 10, 20, 30 do not survive construction: the sheet numbers its rows from 0, so
    // dataindex() is 0, 1, 2.
    f.setIndex(Index(std::vector<int64_t>{10, 20, 30}));
    OrvArray s(f);
    EXPECT_EQ(s.names(), S({"Time", "a_label_of_25_charac"}));
    EXPECT_EQ(s.dtypes(), S({"int64", "float64"}));
    EXPECT_EQ(s.dataindex(), (ValueList{0, 1, 2}));
    EXPECT_EQ(s.columns(), S({"A", "B"}));
}

TEST(OrvArray, multiLevelLabelsAreJoinedAndNonTextLevelsRefused)
{
    // Tuple levels are joined with an underscore, so ("I", "a") becomes "I_a". The integer level
    // in the second frame makes the constructor throw instead of being turned into text.
    Frame f = Frame::fromColumns({{Value::tuple({"I", "a"}), Column::float64({1})},
                                  {Value::tuple({"I", "b"}), Column::float64({2})}});
    EXPECT_EQ(OrvArray(f).names(), S({"I_a", "I_b"}));
    Frame bad = Frame::fromColumns({{Value::tuple({"I", 1}), Column::float64({1})}});
    EXPECT_THROW(OrvArray{bad}, std::invalid_argument);
}

TEST(OrvArray, headerIsTakenByPositionOrReplacedWhenUnusable)
{
    // The outer list is read by row in the order Name, Label, Unit, dtype, and each inner list
    // holds one text per column.
    const HeaderRows good = {{"t", "i"}, {"X", "Y"}, {"s", "pA"}, {"float64", "float64"}};
    OrvArray s(timeCurrent(), good);
    EXPECT_EQ(s.names(), S({"t", "i"}));
    EXPECT_EQ(s.units(), S({"s", "pA"}));
    EXPECT_EQ(s.htinfo().index(), Index::texts({"Name", "Label", "Unit", "dtype"}));

    // One header has the right width but lacks the dtype row; the other has four rows but three
    // cells for two columns. Either fault discards the whole header: names come from the frame's
    // labels again and "t" and "i" are not kept.
    const HeaderRows threeRows = {{"t", "i"}, {"X", "Y"}, {"s", "pA"}};
    const HeaderRows tooWide = {{"t", "i", "z"}, {"X", "Y", "Z"}, {"s", "pA", ""}, {"a", "b", "c"}};
    for (const HeaderRows &bad : {threeRows, tooWide}) {
        OrvArray d(timeCurrent(), bad);
        EXPECT_EQ(d.names(), S({"Time", "Current"}));
        EXPECT_EQ(d.xylabel(), S({"None", "None"}));
    }

    // Rows are relabelled by position, never reordered.
    Frame swapped = s.htinfo().copy(true);
    swapped.setIndex(Index::texts({"Name", "Unit", "Label", "dtype"}));
    s.setHtinfo(swapped);
    // The second row was labelled "Unit" in the frame passed in but still holds X and Y. It is
    // read back as the Label row because only its position counts; matching by label would have
    // given s and pA here.
    EXPECT_EQ(s.xylabel(), S({"X", "Y"}));
    EXPECT_EQ(s.htinfo().index(), Index::texts({"Name", "Label", "Unit", "dtype"}));
}

TEST(OrvArray, attributesAreMergedNeverReplaced)
{
    // "filename" is one of the default keys, so its value is overwritten in place, while the
    // unknown "fs" is appended after the three defaults.
    ValueDict given{{"filename", "a.dat"}, {"fs", 250000.0}};
    OrvArray s(timeCurrent(), {}, &given);
    EXPECT_EQ(s.attrinfo().keys(), S({"filename", "model", "comments", "fs"}));
    EXPECT_EQ(s.attrinfo().at("filename"), Value("a.dat"));
    // The size stays 4 because "comments" already exists; replacing the dictionary would leave one
    // key.
    s.setAttrinfo(ValueDict{{"comments", "c"}});
    EXPECT_EQ(s.attrinfo().size(), 4u);
    // Built from attributes alone, the object can answer attrinfo(), but data() throws logic_error
    // because there is no table yet.
    OrvArray unbuilt(&given);
    EXPECT_EQ(unbuilt.attrinfo().at("fs"), Value(250000.0));
    EXPECT_THROW(unbuilt.data(), std::logic_error);
}

TEST(OrvArray, frameWithoutColumnsHasFourEmptyHeaderRows)
{
    // The braces are needed: with parentheses, OrvArray s(Frame()) would declare a function.
    OrvArray s{Frame()};
    EXPECT_EQ(s.colcount(), 0u);
    EXPECT_EQ(s.htinfo().rowCount(), 4u);
    EXPECT_EQ(s.index(), (ValueList{"Name", "Label", "Unit", "dtype"}));
}

TEST(OrvArray, islegalhtRefusesHeaderOfOtherWidth)
{
    OrvArray s(timeCurrent());
    // setHtinfo accepts a header of one column for a sheet of two. The mismatch is reported only
    // when islegalht() is called, with exactly the text checked below.
    s.setHtinfo(s.htinfo().selectColumns(ValueList{"A"}).copy(true));
    try {
        s.islegalht();
        FAIL() << "no error";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "not the same shape");
    }
}

TEST(OrvArray, resetcolumnsRelabelsAfterRemovalKeepingHeaderValues)
{
    Frame f = Frame::fromColumns({{Value("a"), Column::float64({1})},
                                  {Value("b"), Column::float64({2})},
                                  {Value("c"), Column::int64({3})}});
    OrvArray s(f);
    // The column has to be dropped from data and header alike, since they are separate frames.
    // That leaves the letters A and C in both; resetcolumns() closes the gap, so the old C becomes
    // B and keeps its name "c".
    s.data().drop(ValueList{"B"});
    s.htinfo().drop(ValueList{"B"});
    s.resetcolumns();
    EXPECT_EQ(s.columns(), S({"A", "B"}));
    EXPECT_EQ(s.names(), S({"a", "c"}));
    // Index -1 counts from the end and finds the former third column, the only int64 one.
    EXPECT_EQ(s.mapindextotype(-1), "int64");
}

TEST(OrvArray, headerSettersTakeOneValueOrOnePerColumn)
{
    OrvArray s(timeCurrent());
    // A list must have one entry per column, so a list of one is refused for two columns and the
    // old names stay. A plain text, as in setUnits below, is spread over all columns instead.
    EXPECT_THROW(s.setNames(S({"only"})), std::invalid_argument);
    EXPECT_EQ(s.names(), S({"Time", "Current"}));
    s.setUnits("pA");
    EXPECT_EQ(s.units(), S({"pA", "pA"}));
}

TEST(OrvArray, columnTakenByLetterWritesTheSheetHeader)
{
    OrvArray s(timeCurrent());
    s.setxylabel(S({"A", "B"}), "Y");
    EXPECT_EQ(s.xylabel(), S({"Y", "Y"}));
    // The sheet has no column C, yet the call goes through: the two values go to A and B in order.
    s.setxylabel(S({"A", "B", "C"}), S({"X", "Z"}));
    EXPECT_EQ(s.xylabel(), S({"X", "Z"}));
    // The column handle is live, so its setters write into the sheet's own header. A letter that
    // does not exist gives an empty handle and no exception, so test the handle before using it;
    // getitem throws instead.
    auto col = s["B"];
    ASSERT_TRUE(col);
    col->setLongname("I");
    col->setUnit("pA");
    EXPECT_EQ(s.names(), S({"Time", "I"}));
    EXPECT_EQ(col->label(), "I/pA");
    EXPECT_FALSE(s["ZZ"]);
}

namespace {

// Same labels, names of labels, dtypes and cells.
bool sameFrame(const Frame &a, const Frame &b)
{
    // Comparing the labels first also ensures that both frames have the same number of columns, so
    // columnAt(c) stays in range for b. The test below needs equals() to count NaN cells in the
    // same place as equal, because Current holds one.
    if (!(a.index() == b.index()) || !(a.columns() == b.columns()))
        return false;
    for (size_t c = 0; c < a.columnCount(); ++c)
        if (!a.columnAt(c).equals(b.columnAt(c)))
            return false;
    return true;
}

} // namespace

// A plain copy of a sheet's data or header, taken before any of its writes, keeps what it
// held; the sheet holds the write.
TEST(OrvArray, everyWriteLeavesPlainCopiesOfDataAndHeaderAsTheyWere)
{
    // One way of changing a sheet, with a name for the failure message.
    struct Write {
        const char *name;
        std::function<void(OrvArray &)> write;
    };
    const auto textSheet = [] {
        return Frame::fromColumns({{Value("Time"), Column::float64({0.0, 0.1, 0.2})},
                                   {Value("Tag"), Column::object({"a-b", "c-d", "e-f"})}});
    };
    // Each starting frame is paired with the writes to run on it. Every write must visibly change
    // the data or the header of its frame, or the last check of the loop fails, so choose
    // arguments for a new entry accordingly.
    const std::vector<std::pair<Frame, std::vector<Write>>> sheets = {
        {timeCurrent(),
         {
             {"cell edit", [](OrvArray &s) { s.data().setIat(0, 0, Value(9.5)); }},
             {"header cell edit", [](OrvArray &s) { s.htinfo().setIat(2, 1, Value("nA")); }},
             {"removeRows", [](OrvArray &s) { s.removeRows({1}); }},
             {"deletenanrows", [](OrvArray &s) { s.deletenanrows(); }},
             {"pastedata",
              [](OrvArray &s) {
                  // Row label 1 exists in the sheet, so this pastes over a cell; the next entry
                  // uses label 5, which does not, and passes true to allow new rows.
                  s.pastedata(Frame({Column::int64({7})}, Index::texts({"A"}),
                                    Index(std::vector<int64_t>{1})),
                              false);
              }},
             {"pastedata with new rows",
              [](OrvArray &s) {
                  s.pastedata(Frame({Column::float64({7})}, Index::texts({"B"}),
                                    Index(std::vector<int64_t>{5})),
                              true);
              }},
             {"Name row", [](OrvArray &s) { s.setNames("n"); }},
             {"Unit row", [](OrvArray &s) { s.setUnits("pA"); }},
             {"Label row", [](OrvArray &s) { s.setXylabel("Y"); }},
             {"setxylabel", [](OrvArray &s) { s.setxylabel(S({"B"}), "X"); }},
             {"column's longname", [](OrvArray &s) { s["B"]->setLongname("I"); }},
             {"renamecolumns", [](OrvArray &s) { s.renamecolumns(); }},
             {"updatetype", [](OrvArray &s) { s.updatetype("A", "object"); }},
             {"dataeval in place", [](OrvArray &s) { s.dataeval("A=A*2"); }},
             {"dataeval new column", [](OrvArray &s) { s.dataeval("C=A+B"); }},
             {"sort", [](OrvArray &s) { s.sort(S({"A"}), false); }},
             {"removeColumns", [](OrvArray &s) { s.removeColumns({0}); }},
             {"insertColumn", [](OrvArray &s) { s.insertColumn(1, "new", Value(1.0)); }},
             {"columndrag",
              [](OrvArray &s) {
                  s.columndrag(S({"B", "A"}));
              }},
             {"replacedata",
              [](OrvArray &s) {
                  s.replacedata(S({"A"}), {Column::float64({5, 6, 7})});
              }},
             {"autofilldate",
              [](OrvArray &s) {
                  s.autofilldate(S({"B"}), std::vector<Column>{Column::float64({1, 2, 3})});
              }},
             {"seekreplace",
              [](OrvArray &s) {
                  // Column A holds 0.0, 0.1 and 0.2, so the condition >= 0.1 has two cells to
                  // match.
                  s.seekreplace(ValueDict{
                      {"cols", ValueList{"A"}},
                      {"type", "float"},
                      {"cond1", Value(ValueDict{{"cond", ">="}, {"value", 0.1}, {"case", true}})},
                      {"newvalue", 0.0}});
              }},
             {"transcope", [](OrvArray &s) { s.transcope(); }},
             {"row labels",
              [](OrvArray &s) {
                  s.data().setIndex(Index(std::vector<int64_t>{4, 5, 6}));
              }},
             {"setColumns",
              [](OrvArray &s) {
                  s.setColumns(S({"X", "Y"}));
              }},
             {"olsfit",
              [](OrvArray &s) {
                  s.olsfit(S({"A", "B"}));
              }},
             {"markovchaingroupby",
              [](OrvArray &s) {
                  // The cut at 0.05 falls between the first two values of A and so separates 0.0
                  // from 0.1 and 0.2.
                  std::vector<double> cuts = {0.05};
                  s.markovchaingroupby("A", cuts);
              }},
         }},
        {textSheet(),
         {
             {"splitcolumn", [](OrvArray &s) { s.splitcolumn(1, "-"); }},
             {"text cell edit", [](OrvArray &s) { s.data().setIat(0, 1, Value(2.5)); }},
         }},
    };
    for (const auto &[frame, writes] : sheets)
        for (const Write &w : writes) {
            // All writes share the same three expectations, so the name is what tells which one
            // failed.
            SCOPED_TRACE(w.name);
            // Each write gets a sheet built on a deep copy, so no change can carry over to the
            // next entry through shared cells.
            OrvArray s(frame.copy(true));
            // These plain copies are what is being tested and must be taken before the write.
            const Frame data = s.data(), header = s.htinfo();
            // The references are deep copies. If they shared cells with the plain copies, a leaked
            // write would change both sides and the comparison would still pass.
            const Frame dataBefore = data.copy(true), headerBefore = header.copy(true);
            w.write(s);
            EXPECT_TRUE(sameFrame(data, dataBefore));
            EXPECT_TRUE(sameFrame(header, headerBefore));
            // Guards against a write that does nothing, which would pass the two checks above
            // trivially. A change in either part is enough, since some writes touch only the data
            // and others only the header.
            EXPECT_FALSE(sameFrame(s.data(), dataBefore) && sameFrame(s.htinfo(), headerBefore));
        }
}

TEST(OrvArray, subSheetsShareAttributesOnlyWhenNotCopied)
{
    OrvArray s(timeCurrent());
    // Columns come in the order asked for, not the sheet's order, and each keeps its own header
    // values. Indexing shares the attributes with the parent, so the comment set below is seen
    // there.
    auto shared = s[S({"B", "A"})];
    EXPECT_EQ(shared->columns(), S({"B", "A"}));
    EXPECT_EQ(shared->names(), S({"Current", "Time"}));
    EXPECT_EQ(shared->sheetname(), "Sheet1");
    shared->attrinfo().set("comments", "through the view");
    EXPECT_EQ(s.attrinfo().at("comments"), Value("through the view"));

    // getitem copies by default, so this edit stays in the sub-sheet and the parent keeps the
    // earlier text.
    auto copied = s.getitem(S({"A"}));
    copied->attrinfo().set("comments", "copy");
    EXPECT_EQ(s.attrinfo().at("comments"), Value("through the view"));
    EXPECT_EQ(s.getitem(std::string("B"))->names(), S({"Current"}));
    try {
        // A exists and Q does not; the message names the missing letter.
        s.getitem(S({"A", "Q"}));
        FAIL() << "no error";
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "Q is not existed!");
    }
}

TEST(OrvArray, getcolitemDropsMissingButTheSheetKeepsItsRows)
{
    OrvArray s(timeCurrent());
    OrvSeriers c = s.getcolitem("B");
    EXPECT_EQ(c.shape(), 2u);
    EXPECT_EQ(s.rowcount(), 3u);
    // With these arguments the missing cell is still dropped, leaving two values, but the header
    // stays tied to the sheet: the label set here appears in column B.
    OrvSeriers live = s.getcolitem("B", false, true);
    EXPECT_EQ(live.shape(), 2u);
    live.setXylabel("Y");
    EXPECT_EQ(s.xylabel()[1], "Y");
}

TEST(OrvArray, lookupsAndYeildname)
{
    Frame f = Frame::fromColumns({{Value("x"), Column::float64({1})},
                                  {Value("x"), Column::float64({2})},
                                  {Value("x_0"), Column::float64({3})}});
    OrvArray s(f);
    // Two columns are named "x"; the lookup returns the first.
    EXPECT_EQ(s.mapnamettocol("x"), "A");
    EXPECT_EQ(s.mapindextocol(-1), "C");
    EXPECT_THROW(s.mapindextocol(3), std::out_of_range);
    EXPECT_THROW(s.mapcoltoindex("Q"), std::out_of_range);
    EXPECT_EQ(s.yeildname("free"), "free");
    // Suffixes pile up until the name is free: "x" is taken, "x_0" is taken by the third column,
    // so "x_0_1" results.
    EXPECT_EQ(s.yeildname("x"), "x_0_1");
    // No column is named "A", but it is a column letter, and letters count as taken too.
    EXPECT_EQ(s.yeildname("A"), "A_0");
    EXPECT_EQ(s.max(), Value(3.0));

    // Over all cells with missing ones skipped; all missing gives NaN; no cells or texts
    // beside numbers are errors.
    OrvArray mixed(Frame::fromColumns({{Value("i"), Column::int64({5, -7})},
                                       {Value("f"), Column::float64({std::nan(""), 2.5})}}));
    // The largest of 5, -7 and 2.5 comes from the integer column, so the expected value is an
    // integer even though the other column is float64.
    EXPECT_EQ(mixed.max(), Value(int64_t(5)));
    EXPECT_EQ(mixed.min(), Value(int64_t(-7)));
    OrvArray missing(Frame::fromColumns({{Value("f"), Column::float64({std::nan("")})}}));
    EXPECT_TRUE(std::isnan(missing.max().toDouble()));
    OrvArray noRows(Frame::fromColumns({{Value("f"), Column::float64({})}}));
    EXPECT_ANY_THROW(noRows.min());
    OrvArray text(Frame::fromColumns(
        {{Value("f"), Column::float64({1})}, {Value("t"), Column::object({"a"})}}));
    EXPECT_ANY_THROW(text.max());
}

TEST(OrvArray, csvIsHeadedByNamesWithoutRowLabels)
{
    OrvArray s(timeCurrent());
    const std::string path = ::testing::TempDir() + "/sheet_names.csv";
    s.to_csv(path);
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "Time,Current");
    // The first data row follows the names directly: the Label, Unit and dtype rows are not
    // written, and whole floats keep their ".0".
    EXPECT_EQ(second, "0.0,1.0");
}

TEST(OrvSeriers, labelDropnaAndPlainReductions)
{
    // The second list is the header by position: name, label, unit, dtype. With an empty unit,
    // label() is the bare name without a slash.
    OrvSeriers c(ValueList{1.0, std::nan(""), 3.0}, ValueList{"Current", "Y", "", "float64"});
    EXPECT_EQ(c.label(), "Current");
    c.setUnit("pA");
    EXPECT_EQ(c.label(), "Current/pA");
    // Unlike the sheet's max(), a column's max() does not skip missing values; it gives NaN until
    // dropna() has removed them.
    EXPECT_TRUE(std::isnan(c.max()));
    c.dropna();
    EXPECT_EQ(c.max(), 3.0);
    // dropna() keeps the original row labels, leaving a gap at 1.
    EXPECT_EQ(c.data().index().values(), (ValueList{0, 2}));
    // New data may differ in length and type. dtype() follows the data, but the header's fourth
    // value is left at "float64", so the two can disagree.
    c.setData(Column::int64({4, 5, 6, 7}));
    EXPECT_EQ(c.shape(), 4u);
    EXPECT_EQ(c.dtype(), "int64");
    EXPECT_EQ(c.htinfo()[3], Value("float64"));
    // Only the empty text means "no unit": a missing unit is written in its text form.
    OrvSeriers noUnit(ValueList{1.0}, ValueList{"Current", "Y", Value(), "float64"});
    EXPECT_EQ(noUnit.label(), "Current/None");
    OrvSeriers empty;
    // Without a header the name lookup is out of range, and without values there is nothing to
    // reduce; the two cases throw different exception types.
    EXPECT_EQ(empty.shape(), 0u);
    EXPECT_THROW(empty.longname(), std::out_of_range);
    EXPECT_THROW(empty.max(), std::invalid_argument);

    // Data alone, as a list or a series: the values with labels 0.., no header values.
    OrvSeriers fromList(ValueList{5.0, std::nan(""), 7.0});
    // The series name "A" stays with the data, as checked at the end, and is not taken over as a
    // header name.
    OrvSeriers fromSeries(frame::Series(Column::float64({5.0, std::nan(""), 7.0}), Value("A")));
    for (OrvSeriers *c : {&fromList, &fromSeries}) {
        EXPECT_EQ(c->shape(), 3u);
        EXPECT_TRUE(c->htinfo().empty());
        EXPECT_THROW(c->unit(), std::out_of_range);
        EXPECT_THROW(c->label(), std::out_of_range);
        // Dropping missing values does not depend on a header being there.
        c->dropna();
        EXPECT_EQ(c->data().index().values(), (ValueList{0, 2}));
    }
    EXPECT_EQ(fromSeries.data().name(), Value("A"));
}
