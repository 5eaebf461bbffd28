// The workbook: naming rule, viewed sheet, renaming and deleting, result sheets, stacking
// and joining, and the writers (atomic replacement of the target included).
#include "support/testsupport.h"

#include "lib/h5/hdfstore.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "utils/orvbase/sheetoracle.h"

#include <matio.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace orvane;
using frame::Column;
using frame::Frame;
using frame::Index;

namespace {

// The call's parentheses keep the commas of the list from splitting the arguments of the EXPECT
// macros, which bare braces would not do.
std::vector<std::string> S(std::initializer_list<const char *> l)
{
    return std::vector<std::string>(l.begin(), l.end());
}

OrvArrayPtr sheetOf(Frame f)
{
    return std::make_shared<OrvArray>(std::move(f));
}

// Both columns repeat their last value, so counting and grouping have something to gather. The
// header names are "x" and "t", while calls that take column letters address the same columns as
// "A" and "B".
Frame small()
{
    return Frame::fromColumns(
        {{Value("x"), Column::float64({1, 2, 2})}, {Value("t"), Column::object({"a", "b", "b"})}});
}

} // namespace

TEST(OrvTbModel, namingRuleDrawsUsedUpSheetNumbers)
{
    OrvTbModel book;
    // Drawing a name uses up its number even though no sheet is added: the second call gives
    // Sheet2 while the book is still empty.
    EXPECT_EQ(book.newsheetname(), "Sheet1");
    EXPECT_EQ(book.newsheetname(), "Sheet2");
    EXPECT_TRUE(book.empty());

    OrvTbModel b;
    // A free name that is an identifier is taken as given. The draws that follow start at Sheet1,
    // and the second one passes over the taken Sheet2 and gives Sheet3.
    EXPECT_EQ(*b.addsheet("Sheet2", sheetOf(small())).name, "Sheet2");
    EXPECT_EQ(*b.newtable().name, "Sheet1");
    EXPECT_EQ(*b.newtable().name, "Sheet3");
    EXPECT_EQ(*b.currentdataindex, "Sheet3");
    EXPECT_EQ(b.datalist(), S({"Sheet2", "Sheet1", "Sheet3"}));
    EXPECT_EQ(*b.addsheet("data", sheetOf(small())).name, "data");
    // A taken name is no error: the sheet is added under the next drawn name, and the first "data"
    // stays.
    EXPECT_EQ(*b.addsheet("data", sheetOf(small())).name, "Sheet4");
    // A leading digit, a hyphen, a blank, an empty text and a letter outside ASCII each make the
    // proposal unusable, so a drawn name comes back. Only its first five characters are compared,
    // because the number grows with each draw.
    for (const char *refused : {"2data", "a-b", "a b", "", "d\xc3\xa4t"})
        EXPECT_EQ(b.newsheetname(std::string(refused)).substr(0, 5), "Sheet") << refused;
    EXPECT_EQ(b.newsheetname(std::string("_x1")), "_x1");
    // Unlike newsheetname(), this keeps the proposal and adds "_0" when it is taken; a free one is
    // returned unchanged.
    EXPECT_EQ(b.yeildsheetname("Sheet1"), "Sheet1_0");
    EXPECT_EQ(b.yeildsheetname("free"), "free");
    EXPECT_EQ(b.at("data")->sheetname(), "data");
}

TEST(OrvTbModel, newtableIsFiftyByTwoOfNaN)
{
    OrvTbModel book;
    book.newtable();
    const OrvArrayPtr &s = book.viewdf();
    EXPECT_EQ(s->shape(), (std::pair<size_t, size_t>{50, 2}));
    EXPECT_EQ(s->names(), S({"newCol1", "newCol2"}));
    EXPECT_EQ(book.xylabel(), S({"None", "None"}));
    EXPECT_EQ(book.unitinfo(), S({"", ""}));
    EXPECT_EQ(book.dtypes(), S({"float64", "float64"}));
    EXPECT_TRUE(std::isnan(s->data().iat(49, 1).toDouble()));
    // The arguments are columns and then rows, the reverse of shape(): 3 and 10 give ten rows by
    // three columns.
    book.addnewsheet(std::nullopt, 3, 10);
    EXPECT_EQ(book.viewdf()->shape(), (std::pair<size_t, size_t>{10, 3}));
    EXPECT_EQ(book.nameinfo(), S({"newCol1", "newCol2", "newCol3"}));
}

TEST(OrvTbModel, deleteAndRenameKeepOrderAndViewedSheet)
{
    OrvTbModel book;
    for (const char *n : {"A", "B", "C"})
        book.addsheet(std::string(n), sheetOf(small()));
    book.updateViewsheet("B");
    EXPECT_TRUE(book.deletesheet("B"));
    // Deleting the viewed sheet must move the view to one that still exists, here A. Deleting a
    // sheet that is not viewed, as done next, leaves the view alone.
    EXPECT_EQ(*book.currentdataindex, "A");
    book.addsheet(std::string("B"), sheetOf(small()));
    book.updateViewsheet("A");
    book.deletesheet("B");
    EXPECT_EQ(*book.currentdataindex, "A");
    EXPECT_THROW(book.deletesheet("nope"), std::out_of_range);

    // A renamed sheet goes to the end of the list. The order was A, C, B before B was deleted, so
    // A and C become C and D, and the view follows the sheet to its new name.
    EXPECT_TRUE(book.updatesheetname("A", "D"));
    EXPECT_EQ(book.datalist(), S({"C", "D"}));
    EXPECT_EQ(book.viewdf()->sheetname(), "D");
    // Renaming onto a taken name would drop that sheet: refused.
    EXPECT_FALSE(book.updatesheetname("D", "C"));
    EXPECT_EQ(book.datalist(), S({"C", "D"}));
    // Renaming a sheet to its own name succeeds and still moves it to the end, so C, D turns into
    // D, C.
    EXPECT_TRUE(book.updatesheetname("C", "C"));
    EXPECT_EQ(book.datalist(), S({"D", "C"}));

    auto result = sheetOf(small());
    // The "model" entry decides here: a sheet marked "merged" refuses a new name, and the refusal
    // changes neither the order nor the view.
    result->attrinfo().set("model", "merged");
    book.addsheet(std::string("result"), result);
    book.updateViewsheet("D");
    EXPECT_FALSE(book.updatesheetname("result", "mine"));
    EXPECT_EQ(book.datalist(), S({"D", "C", "result"}));
    EXPECT_EQ(*book.currentdataindex, "D");
    // An unknown old name throws, whereas a new name that cannot be used returns false. Callers
    // have to handle both.
    EXPECT_THROW(book.updatesheetname("missing", "x"), std::out_of_range);
    // Names the workbook file cannot hold as groups would leave a file no one can open.
    for (const char *unusable : {"", ".", "..", "a//b", "a/"})
        EXPECT_FALSE(book.updatesheetname("D", unusable)) << unusable;
    EXPECT_EQ(book.datalist(), S({"D", "C", "result"}));

    auto replacement = sheetOf(small());
    // The replacement takes the place of the viewed sheet D under the same name, so the list keeps
    // its order. The check after it compares pointers: the book holds the very object it was
    // given.
    book.setViewdf(replacement);
    EXPECT_EQ(book.viewdf(), replacement);
    EXPECT_EQ(book.datalist(), S({"D", "C", "result"}));
}

TEST(OrvTbModel, resultSheetsAreNamedFromTheViewedSheet)
{
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"), sheetOf(small()));
    // The new sheet's name is built from the viewed sheet's, and the result then becomes the
    // viewed sheet. That is why the test goes back to Sheet1 before each call; otherwise the next
    // name would be built from the last result.
    EXPECT_EQ(*book.valuecounts(0).name, "Sheet1_colA_counts");
    book.updateViewsheet("Sheet1");
    // "Sheet1_colA_counts" is taken now, so a name is drawn; Sheet1 exists, which makes it Sheet2.
    EXPECT_EQ(*book.valuecounts(0).name, "Sheet2");
    book.updateViewsheet("Sheet1");
    EXPECT_EQ(*book.pivottable(ValueList{"x"}, ValueList{"t"}, ValueList{}, "sum").name,
              "Sheet1_pivot");
    book.updateViewsheet("Sheet1");
    EXPECT_EQ(*book.unpivottable(ValueList{"t"}, ValueList{"x"}).name, "Sheet1_unpivot");
    book.updateViewsheet("Sheet1");
    // The sheet has two columns, so column 9 does not exist. The failure comes back in the result
    // and is not thrown, and the view stays on Sheet1.
    const NameResult failed = book.valuecounts(9);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.message.empty()); // the sheet's cause is handed on
    EXPECT_EQ(*book.currentdataindex, "Sheet1");

    // A query proposes the viewed sheet's name, "_" and the expression: kept when that is an
    // identifier, otherwise a drawn name; a failed query adds nothing.
    OrvTbModel queries;
    queries.addsheet(std::string("Sheet1"),
                     sheetOf(Frame::fromColumns({{Value("flag"), Column::boolean({1, 0, 1})},
                                                 {Value("v"), Column::float64({1, 5, 9})}})));
    // "A" is the letter of the boolean column "flag", so the query keeps the rows where it is
    // true: the first and third, two in all.
    EXPECT_EQ(*queries.rowquery("A").name, "Sheet1_A");
    EXPECT_EQ(queries.viewdf()->rowcount(), 2u);
    queries.updateViewsheet("Sheet1");
    // "Sheet1_B > 3" holds blanks and a sign and is no identifier, so a name is drawn. Running the
    // same query again adds another sheet and does not reuse this one.
    EXPECT_EQ(*queries.rowquery("B > 3").name, "Sheet2");
    queries.updateViewsheet("Sheet1");
    EXPECT_EQ(*queries.rowquery("B > 3").name, "Sheet3");
    // The expression breaks off after the operator. The view is on Sheet3 at this point and must
    // still be there afterwards.
    EXPECT_FALSE(queries.rowquery("B >").ok);
    EXPECT_EQ(queries.datalist(), S({"Sheet1", "Sheet1_A", "Sheet2", "Sheet3"}));
    EXPECT_EQ(*queries.currentdataindex, "Sheet3");

    OrvTbModel events;
    events.addsheet(std::string("Sheet1"),
                    sheetOf(Frame::fromColumns({{Value("signalLabel"), Column::int64({1, 1, 1})},
                                                {Value("Current"), Column::float64({1, 20, 2})},
                                                {Value("Time"), Column::float64({1, 2, 3})}})));
    // Only the name and the view are checked here, not the summed values.
    const NameResult sums = events.mergetime(10);
    EXPECT_EQ(*sums.name, "Sheet1_timesum");
    EXPECT_EQ(*events.currentdataindex, "Sheet1_timesum");
}

TEST(OrvTbModel, stackAndJoinBuildFreshHeaders)
{
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"), sheetOf(small()));
    book.addsheet(std::string("Sheet2"), sheetOf(small()));
    // An empty "keys" asks for the sheet names as prefixes. stacksheets() writes the keys it chose
    // back into the options, so the dictionary passed in must be one that may change.
    ValueDict side{{"sheetlist", ValueList{"Sheet1", "Sheet2"}},
                   {"colindex", "Header"},
                   {"axis", 1},
                   {"join", "outer"},
                   {"ignore_index", false},
                   {"keys", Value()}};
    EXPECT_EQ(*book.stacksheets(side).name, "concatedSheet1_Sheet2");
    // "Header" selects the column letters, not the names "x" and "t"; the prefix keeps the two
    // sheets' columns apart when they stand side by side.
    EXPECT_EQ(book.viewdf()->names(), S({"Sheet1_A", "Sheet1_B", "Sheet2_A", "Sheet2_B"}));
    EXPECT_EQ(side.at("keys"), Value(ValueList{"Sheet1", "Sheet2"}));
    // The combined name is taken by the first call, and Sheet1 and Sheet2 exist, so the draw ends
    // at Sheet3.
    EXPECT_EQ(*book.stacksheets(side).name, "Sheet3");

    ValueDict rows{{"sheetlist", ValueList{"Sheet1", "Sheet2"}},
                   {"colindex", "Name"},
                   {"axis", 0},
                   {"join", "inner"},
                   {"ignore_index", false},
                   {"keys", ValueList{"Sheet1", "Sheet2"}}};
    book.stacksheets(rows);
    // Stacking rows with keys gives a row index of two levels, the key and the row's old number.
    // Both become ordinary columns in front of the data, so two sheets of 3 rows by 2 columns give
    // 6 rows by 4 columns.
    EXPECT_EQ(book.viewdf()->names(), S({"level_0", "level_1", "x", "t"}));
    EXPECT_EQ(book.viewdf()->rowcount(), 6u);
    EXPECT_EQ(book.viewdf()->xylabel(), S({"None", "None", "None", "None"}));

    const ValueDict join{{"left", "Sheet1"}, {"right", "Sheet2"},    {"colindex", "Name"},
                         {"how", "inner"},   {"on", ValueList{"t"}}, {"indicator", true}};
    EXPECT_EQ(*book.joinsheets(join).name, "mergeded_Sheet1_Sheet2");
    // "x" is in both sheets and not joined on, so it appears twice with a suffix for its side; the
    // key "t" appears once. The indicator adds "_merge" at the end.
    EXPECT_EQ(book.viewdf()->names(), S({"x_x", "t", "x_y", "_merge"}));
    EXPECT_EQ(join.size(), 6u);
    EXPECT_THROW(
        book.joinsheets(ValueDict{{"left", "Sheet1"}, {"right", "Nope"}, {"colindex", "Name"}}),
        std::out_of_range);
}

// Stacked and joined sheets hold what pandas' concat and merge give for the same frames.
TEST(OrvTbModel, stackAndJoinMatchPandas)
{
    // The oracle holds the expected sheets under one key for each case, so a change in these
    // results has to be checked against pandas and not against this code.
    const auto &oracle = test::sheetOracle();
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"),
                  sheetOf(Frame::fromColumns({{Value("A"), Column::float64({1, 2})},
                                              {Value("B"), Column::object({"p", "q"})}})));
    book.addsheet(std::string("Sheet2"),
                  sheetOf(Frame::fromColumns({{Value("A"), Column::float64({3, 4, 5})},
                                              {Value("B"), Column::object({"r", "s", "t"})}})));
    ValueDict rows{{"sheetlist", ValueList{"Sheet1", "Sheet2"}},
                   {"colindex", "Header"},
                   {"axis", 0},
                   {"join", "outer"},
                   {"ignore_index", false},
                   {"keys", ValueList{"Sheet1", "Sheet2"}}};
    book.stacksheets(rows);
    test::expectSheetEquals(*book.viewdf(), oracle["stack_rows_keys"]);
    ValueDict side = rows;
    side.set("axis", 1);
    // The keys are emptied again so that the side-by-side case covers the keys stacksheets() fills
    // in itself, while the other options stay as in the row case.
    side.set("keys", Value());
    book.stacksheets(side);
    test::expectSheetEquals(*book.viewdf(), oracle["stack_side"]);

    book.addsheet(std::string("left"),
                  sheetOf(Frame::fromColumns({{Value("k"), Column::int64({1, 2, 3})},
                                              {Value("v"), Column::float64({0.1, 0.2, 0.3})}})));
    book.addsheet(std::string("right"),
                  sheetOf(Frame::fromColumns({{Value("k"), Column::int64({2, 3, 4})},
                                              {Value("w"), Column::object({"b", "c", "d"})}})));
    // An outer join on "k" keeps the keys of both sides: 1 is only on the left, 2 and 3 are on
    // both, 4 is only on the right. That gives four rows with gaps in "v" or "w", and the
    // indicator tells the three kinds apart.
    const ValueDict join{{"left", "left"}, {"right", "right"},     {"colindex", "Name"},
                         {"how", "outer"}, {"on", ValueList{"k"}}, {"indicator", true}};
    EXPECT_EQ(*book.joinsheets(join).name, "mergeded_left_right");
    // The expected column types stand in an entry of their own and are joined to a copy, so the
    // shared oracle stays unchanged for other tests.
    nlohmann::json expected = oracle["join_outer_indicator"];
    expected["dtypes"] = oracle["join_outer_indicator_dtypes"];
    test::expectSheetEquals(*book.viewdf(), expected);
    EXPECT_EQ(book.viewdf()->dtypes().back(), "category");
}

TEST(OrvTbModelFiles, csvPerSheetAndMatVariables)
{
    QTemporaryDir dir;
    // The base has no extension: to_csv() adds an underscore, the sheet name and ".csv" for each
    // sheet, so Sheet1 goes to Table1_Sheet1.csv.
    const std::string base = dir.filePath("Table1").toStdString();
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"), sheetOf(small()));
    book.addsheet(std::string("Sheet2"),
                  sheetOf(Frame::fromColumns({{Value("v"), Column::float64({0.5, 1.5})}})));
    // A Markov grouping column (category) goes into every format.
    std::vector<double> cuts = {1.5};
    // The cut at 1.5 puts the value 1 into group 0 and both values of 2 into group 1. The new
    // column "group1" shows in the CSV text below.
    book.at("Sheet1")->markovchaingroupby("A", cuts);
    book.to_csv(base);
    EXPECT_EQ(test::readFile(dir.filePath("Table1_Sheet1.csv").toStdString()),
              "x,t,group1\n1.0,a,0\n2.0,b,1\n2.0,b,1\n");
    EXPECT_TRUE(QFile::exists(dir.filePath("Table1_Sheet2.csv")));

    const std::string matPath = dir.filePath("Table1.mat").toStdString();
    book.to_mat(matPath);
    mat_t *mat = Mat_Open(matPath.c_str(), MAT_ACC_RDONLY);
    ASSERT_NE(mat, nullptr);
    // A sheet of numbers only is written as a plain double matrix. Sheet1 also holds text and must
    // become a cell array, which is checked further down.
    matvar_t *v = Mat_VarRead(mat, "Sheet2");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->class_type, MAT_C_DOUBLE);
    EXPECT_EQ(v->dims[0], 2u);
    EXPECT_EQ(static_cast<const double *>(v->data)[1], 1.5);
    Mat_VarFree(v);
    matvar_t *cells = Mat_VarRead(mat, "Sheet1");
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->class_type, MAT_C_CELL);
    Mat_VarFree(cells);
    Mat_Close(mat);

    const std::string xlsx = dir.filePath("Table1.xlsx").toStdString();
    book.saveexcel(xlsx);
    EXPECT_GT(QFileInfo(QString::fromStdString(xlsx)).size(), 0);
    // The hidden flag is needed here: a temporary whose name starts with a dot would not be listed
    // without it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".Table1").size(), 0);
}

// A sheet of mixed cells becomes the cell variable scipy's savemat writes of it: ints as
// int64, texts sized in characters with their UTF-8 bytes whole, floats and flags as they are.
TEST(OrvTbModelFiles, matCellsAsScipyWritesThem)
{
    QTemporaryDir dir;
    const std::string ours = dir.filePath("cells.mat").toStdString();
    OrvTbModel book;
    book.addsheet(
        std::string("Sheet1"),
        sheetOf(Frame::fromColumns({{Value("a"), Column::object({Value(1.5), Value(7)})},
                                    {Value("b"), Column::object({Value("电流"), Value(true)})}})));
    book.to_mat(ours);
    // Holds an open file and its variable together, so that a failed ASSERT, which leaves the test
    // early, still frees both. The variable is freed before the file is closed.
    struct Cells {
        mat_t *mat;
        matvar_t *var;
        // Members are set in the order they are declared, and the initialiser of var reads mat, so
        // mat has to stay declared first. A file that does not open leaves both null, which the
        // test asserts on before it looks at a cell.
        explicit Cells(const std::string &path)
            : mat(Mat_Open(path.c_str(), MAT_ACC_RDONLY)),
              var(mat ? Mat_VarRead(mat, "Sheet1") : nullptr)
        {
        }
        ~Cells()
        {
            Mat_VarFree(var);
            if (mat)
                Mat_Close(mat);
        }
    };
    const Cells got(ours), want(test::dataPath("sheet/mat_cells.mat"));
    ASSERT_TRUE(got.var && want.var);
    ASSERT_EQ(got.var->class_type, MAT_C_CELL);
    // Cells are counted down the columns: 0 and 1 are the number 1.5 and the integer 7 of "a", 2
    // and 3 are the text and the flag of "b".
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const matvar_t *g = Mat_VarGetCell(got.var, k), *w = Mat_VarGetCell(want.var, k);
        ASSERT_TRUE(g && w);
        EXPECT_EQ(g->class_type, w->class_type);
        EXPECT_EQ(g->dims[0], w->dims[0]);
        EXPECT_EQ(g->dims[1], w->dims[1]);
        EXPECT_EQ(g->isLogical, w->isLogical);
        // The sizes must agree before the contents are compared, since each buffer below is read
        // over its own length. The two-character text takes six bytes in UTF-8, so its size cannot
        // be told from the dimensions.
        ASSERT_EQ(g->nbytes, w->nbytes);
        EXPECT_EQ(std::string(static_cast<const char *>(g->data), g->nbytes),
                  std::string(static_cast<const char *>(w->data), w->nbytes));
    }
}

TEST(OrvTbModelFiles, orvtbRoundTripKeepsCategoryColumnAndFitData)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("book.orvtb").toStdString();
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"), sheetOf(small()));
    std::vector<double> cuts = {1.5};
    book.viewdf()->markovchaingroupby("A", cuts);
    // One row of two values is enough to show that the fit data comes back in shape and order:
    // cell (0, 1) must be 2. The second sheet gets none and must load with a null pointer, not
    // with an empty array.
    book.viewdf()->fitdata =
        std::make_shared<FitArray>(Frame::fromMatrix(std::vector<double>{1, 2}, 1, 2));
    book.addsheet(std::string("second"), sheetOf(small()));
    book.appendlog("# report");
    EXPECT_EQ(book.saveorvtable(path), path);

    const OrvTbModel back = OrvTbModel::readorvtable(path);
    EXPECT_EQ(back.datalist(), S({"Sheet1", "second"}));
    // appendlog() puts two line breaks in front of the entry, also when the log was empty.
    EXPECT_EQ(back.orvlog, "\n\n# report");
    const OrvArrayPtr &s = back.at("Sheet1");
    EXPECT_EQ(s->names(), S({"x", "t", "group1"}));
    EXPECT_EQ(s->dtypes()[2], "category");
    // Row 2 holds x = 2, which lies above the cut at 1.5, so its category reads back as group 1.
    EXPECT_EQ(s->data().iat(2, 2).toInt(), 1);
    ASSERT_TRUE(s->fitdata);
    EXPECT_EQ(s->fitdata->iat(0, 1), Value(2.0));
    EXPECT_FALSE(back.at("second")->fitdata);
    EXPECT_EQ(s->attrinfo().at("model"), Value("customized"));
}

// A category column comes back as one, its categories in their order (unused ones and the
// ordered flag kept, dates as dates), its missing cells missing.
TEST(OrvTbModelFiles, categoryColumnsComeBackInTheirOrder)
{
    // The first list holds codes, positions in the category list, with -1 for a missing cell: {1,
    // -1, 0, 1} over "b", "a", "unused" reads a, missing, b, a. None of the four category lists is
    // in sorted order, so a reader that sorted them would be caught.
    const std::vector<Column> columns = {
        Column::category({1, -1, 0, 1}, Column::object({"b", "a", "unused"})),
        Column::category({2, 0, 0, -1}, Column::int64({30, 10, 20}), true),
        Column::category({0, 1, -1, 0}, Column::float64({2.5, -1})),
        Column::category({1, 0, 1, -1}, Column::datetime64({86400000000000, 0})),
    };
    // The columns are copied into the named list, not moved, because the originals are compared
    // with what was read back.
    std::vector<std::pair<Value, Column>> named;
    for (size_t i = 0; i < columns.size(); ++i)
        named.emplace_back(Value("c" + std::to_string(i)), columns[i]);
    OrvTbModel book;
    book.addsheet(std::string("cats"), sheetOf(Frame::fromColumns(std::move(named))));
    QTemporaryDir dir;
    const std::string path = dir.filePath("cats.orvtb").toStdString();
    book.saveorvtable(path);
    // The frame is copied out, since the workbook it comes from is a temporary that is gone at the
    // end of this statement; a reference could be left dangling.
    const Frame back = OrvTbModel::readorvtable(path).at("cats")->data();
    for (size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(i);
        const Column &c = back.columnAt(i);
        // The checks after this one ask for categories, which only a category column has, so a
        // wrong type ends the test here.
        ASSERT_EQ(c.dtype(), frame::DType::Category);
        EXPECT_EQ(c.categories().dtype(), columns[i].categories().dtype());
        EXPECT_EQ(c.categories().values(), columns[i].categories().values());
        EXPECT_EQ(c.ordered(), columns[i].ordered());
        EXPECT_TRUE(c.equals(columns[i]));
    }
}

TEST(OrvTbModelFiles, readBackKeepsTheNamesSheetsWereSavedWith)
{
    // Names a rename accepts that are not identifiers: once drawn anew as Sheet1, Sheet2...
    QTemporaryDir dir;
    const std::string path = dir.filePath("names.orvtb").toStdString();
    OrvTbModel book;
    const std::vector<std::string> names = {"数据 表-1", "a.b c😀", "Sheet (3)"};
    for (size_t i = 0; i < names.size(); ++i) {
        // addsheet() would swap these names for drawn ones, as they are no identifiers. The sheet
        // is therefore added under a drawn name first and renamed afterwards, which accepts them.
        const std::string drawn = *book.addsheet(std::nullopt, sheetOf(small())).name;
        ASSERT_TRUE(book.updatesheetname(drawn, names[i])) << names[i];
    }
    book.saveorvtable(path);
    const OrvTbModel back = OrvTbModel::readorvtable(path);
    EXPECT_EQ(back.datalist(), names);
    for (const auto &n : names)
        EXPECT_EQ(back.at(n)->sheetname(), n);
    // After loading, the view is on the last sheet of the list.
    EXPECT_EQ(*back.currentdataindex, names.back());
}

TEST(OrvTbModelFiles, failedSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("book.orvtb").toStdString();
    OrvTbModel good;
    good.addsheet(std::string("Sheet1"), sheetOf(small()));
    good.saveorvtable(path);
    // The file is read inside a lambda so that its handle is closed before the next save tries to
    // replace it.
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A sheet whose frame has no header cannot be stored: the save fails half way.
    OrvTbModel bad;
    // The first sheet is complete, so the save has something to write before it reaches the one
    // that fails.
    bad.addsheet(std::string("Sheet1"), sheetOf(small()));
    auto broken = std::make_shared<OrvArray>(nullptr);
    broken->setData(small());
    bad.addsheet(std::string("Sheet2"), broken);
    EXPECT_ANY_THROW(bad.saveorvtable(path));
    QFile after(QString::fromStdString(path));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(OrvTbModel::readorvtable(path).datalist(), S({"Sheet1"}));
    // One entry means the old workbook alone: a temporary left behind would raise the count, and
    // the hidden flag makes one with a leading dot count too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Every writer replaces its target only when the whole file is written: a save that fails on
// its second sheet leaves the previous file as it was and no temporary beside it.
// Text that is not UTF-8 (a GBK file read as UTF-8 once gave such cells) makes no writer
// report success: each refuses naming where it is, and leaves no file.
TEST(OrvTbModelFiles, writersRefuseTextThatIsNotUtf8)
{
    // Capture-free lambdas convert to the plain function pointer, so one loop can drive every
    // writer. An empty "where" is found in any message; for that writer only the refusal and the
    // missing file are checked.
    struct Case {
        const char *file;
        const char *where;
        void (*save)(const OrvTbModel &, const std::string &);
    };
    const Case cases[] = {
        {"book.xlsx", "column \"t\", row 1",
         [](const OrvTbModel &b, const std::string &p) { b.saveexcel(p); }},
        {"book.mat", "sheet Sheet1, column 2, row 1",
         [](const OrvTbModel &b, const std::string &p) { b.to_mat(p); }},
        {"book.orvtb", "", [](const OrvTbModel &b, const std::string &p) { b.saveorvtable(p); }},
        {"book_Sheet1.csv", "row 1, field 2",
         [](const OrvTbModel &b, const std::string &p) {
             // to_csv() wants the base and adds the sheet part itself, so the suffix is cut off
             // again: "book_Sheet1.csv" becomes "book".
             b.to_csv(p.substr(0, p.size() - std::string("_Sheet1.csv").size()));
         }},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const std::string path = dir.filePath(c.file).toStdString();
        OrvTbModel book;
        // The bad cell is the second one of the second column. Its first byte, 0xB5, can only
        // continue a UTF-8 character and never start one. The expected messages count rows from 0
        // without the header, but columns and fields from 1.
        book.addsheet(std::string("Sheet1"),
                      sheetOf(Frame::fromColumns(
                          {{Value("x"), Column::float64({1, 2})},
                           {Value("t"), Column::object({"ok", std::string("\xB5\xE7")})}})));
        try {
            c.save(book, path);
            ADD_FAILURE() << c.file << " was written";
        } catch (const std::exception &e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos)
                << c.file << ": " << e.what();
        }
        // The folder is new for each writer, so anything in it, hidden or not, was left by the
        // refused save.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.file;
    }
}

TEST(OrvTbModelFiles, failedExportsKeepThePreviousFiles)
{
    struct Case {
        const char *file;
        void (*save)(const OrvTbModel &, const std::string &);
    };
    const Case cases[] = {
        {"book.xlsx", [](const OrvTbModel &b, const std::string &p) { b.saveexcel(p); }},
        {"book.mat", [](const OrvTbModel &b, const std::string &p) { b.to_mat(p); }},
        {"book.orvtb", [](const OrvTbModel &b, const std::string &p) { b.saveorvtable(p); }},
        {"book_Sheet2.csv",
         [](const OrvTbModel &b, const std::string &p) {
             // For CSV the compared file is that of Sheet2, the sheet that fails. Each sheet has a
             // file of its own, and what happens to that of Sheet1 is not checked here.
             b.to_csv(p.substr(0, p.size() - std::string("_Sheet2.csv").size()));
         }},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const std::string path = dir.filePath(c.file).toStdString();
        OrvTbModel good;
        good.addsheet(std::string("Sheet1"), sheetOf(small()));
        good.addsheet(std::string("Sheet2"), sheetOf(small()));
        // The good save comes first: without a previous file there would be nothing for the
        // failing save to damage.
        c.save(good, path);
        const std::string before = test::readFile(path);
        ASSERT_FALSE(before.empty()) << c.file;
        // The second sheet has neither header nor frame: every writer fails on it.
        OrvTbModel bad;
        // This sheet differs from the good book's first one, so a target that was replaced after
        // all would differ in its contents.
        bad.addsheet(std::string("Sheet1"),
                     sheetOf(Frame::fromColumns({{Value("other"), Column::float64({7})}})));
        bad.addsheet(std::string("Sheet2"), std::make_shared<OrvArray>(nullptr));
        EXPECT_ANY_THROW(c.save(bad, path)) << c.file;
        EXPECT_EQ(test::readFile(path), before) << c.file;
        // Several files may rightly be here, as CSV writes one for each sheet, so the test looks
        // for a leading dot and does not count entries.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &f : left)
            EXPECT_FALSE(f.startsWith(".")) << c.file << " left " << f.toStdString();
    }
}

// A save through a temporary must not narrow who may read the file: a new file gets the mode
// any new file gets here, a replaced one keeps its own.
TEST(OrvTbModelFiles, savedFilesKeepTheUsualPermissions)
{
    QTemporaryDir dir;
    const std::string plain = dir.filePath("plain").toStdString();
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    // Its mode is taken as the measure because the process's umask decides it, and a fixed number
    // would fail on some machines.
    std::ofstream(plain) << "x";
    const auto usual = std::filesystem::status(plain).permissions();
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"), sheetOf(small()));
    const std::pair<const char *, void (*)(const OrvTbModel &, const std::string &)> writers[] = {
        {"book.xlsx", [](const OrvTbModel &b, const std::string &p) { b.saveexcel(p); }},
        {"book.mat", [](const OrvTbModel &b, const std::string &p) { b.to_mat(p); }},
    };
    for (const auto &[file, save] : writers) {
        const std::string path = dir.filePath(file).toStdString();
        save(book, path);
        EXPECT_EQ(std::filesystem::status(path).permissions(), usual) << file;
        // The mode is changed between two saves to the same path: the first save made a new file,
        // the second replaces one. 0640 is octal, read and write for the owner and read for the
        // group.
        std::filesystem::permissions(path, std::filesystem::perms(0640));
        save(book, path);
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640))
            << file;
    }
}

// A sheet whose header table is missing or of no use to it loads with its default header,
// silently, and the sheets beside it load as saved; a missing or non-text log is told on
// standard output and leaves the log empty.
TEST(OrvTbModelFiles, damagedHeaderOrLogStillLoadsTheSheets)
{
    QTemporaryDir dir;
    // Builds a header table of the given size with "h" in every cell. Had such a table been used,
    // the sheet would show "h" as a column name and not its default names.
    auto headerOf = [](size_t width, size_t rows) {
        std::vector<Column> cols(width, Column::object(ValueList(rows, Value("h"))));
        return Frame(std::move(cols), Index::texts(iter_all_strings(width)), Index::range(rows));
    };
    struct Case {
        const char *what;
        std::optional<Frame> header; // none: no "bad/dfinfo" at all
        std::optional<Value> log;    // none: no "orvlog"
        const char *printed;         // on standard output, or "" for nothing
    };
    // The sheet "bad" has two columns and its header table should be 4 by 2, so one column by four
    // rows is too narrow and two columns by three rows too short. Only the two log cases may print
    // anything.
    const Case cases[] = {
        {"no header", std::nullopt, Value("\n\nkept"), ""},
        {"narrow header", headerOf(1, 4), Value("\n\nkept"), ""},
        {"three-row header", headerOf(2, 3), Value("\n\nkept"), ""},
        {"no log", headerOf(1, 4), std::nullopt, "orvlog"},
        {"log of a number", std::nullopt, Value(int64_t(7)), "orvlog"},
    };
    for (const auto &c : cases) {
        const std::string path = dir.filePath("bad.orvtb").toStdString();
        {
            const OrvArrayPtr good = sheetOf(small());
            // All cases write to the same path and count on write mode starting from an empty
            // file; otherwise the header or log of an earlier case would still be there when a
            // later one leaves it out.
            h5::HDFStore store(path, h5::HDFStore::Mode::Write);
            // The list decides the order of the loaded sheets, not the order of writing: "bad"
            // stands first here although its data is put second.
            store.root().setAttribute("sheetlist", Value(ValueList{"bad", "Sheet1"}));
            store.put("Sheet1/df", good->data());
            store.put("Sheet1/dfinfo", good->htinfo());
            store.storer("Sheet1/df").setAttribute("metadata", Value(good->attrinfo()));
            store.put("bad/df", Frame::fromColumns({{Value("A"), Column::float64({1})},
                                                    {Value("B"), Column::float64({2})}}));
            store.storer("bad/df").setAttribute("metadata", Value(ValueDict{{"model", "m"}}));
            if (c.header)
                store.put("bad/dfinfo", *c.header);
            if (c.log)
                store.root().setAttribute("orvlog", *c.log);
            store.close();
        }
        // The capture covers the load alone and has to be ended before another one can start in
        // the next round.
        testing::internal::CaptureStdout();
        const OrvTbModel back = OrvTbModel::readorvtable(path);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(back.datalist(), S({"bad", "Sheet1"})) << c.what;
        const OrvArray &bad = *back.at("bad");
        EXPECT_EQ(bad.names(), S({"A", "B"})) << c.what;
        EXPECT_EQ(bad.htinfo().shape(), std::make_pair(size_t(4), size_t(2))) << c.what;
        EXPECT_EQ(bad.dtypes(), S({"float64", "float64"})) << c.what;
        EXPECT_EQ(bad.attrinfo().at("model"), Value("m")) << c.what;
        EXPECT_EQ(back.at("Sheet1")->names(), S({"x", "t"})) << c.what;
        // A log stored as a number is not turned into text: like a missing one, it loads as empty.
        EXPECT_EQ(back.orvlog, c.log && c.log->isText() ? c.log->text() : "") << c.what;
        // An empty "printed" demands silence and not just any output. Otherwise the message has to
        // name both the log and the file.
        if (*c.printed) {
            EXPECT_NE(printed.find(c.printed), std::string::npos) << c.what << ": " << printed;
            EXPECT_NE(printed.find(path), std::string::npos) << c.what << ": " << printed;
        } else {
            EXPECT_EQ(printed, "") << c.what;
        }
    }
}

// What the sheet cannot do without still refuses the file, naming file and sheet.
TEST(OrvTbModelFiles, sheetWithoutDataNamesFileAndSheet)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("bad.orvtb").toStdString();
    {
        h5::HDFStore store(path, h5::HDFStore::Mode::Write);
        store.root().setAttribute("orvlog", Value(""));
        // The list names a sheet that has no data in the store, while the only frame lies under a
        // name the list does not hold. The log is present, so it cannot be what the load complains
        // about.
        store.root().setAttribute("sheetlist", Value(ValueList{"bad"}));
        store.put("other/df", small());
        store.close();
    }
    try {
        OrvTbModel::readorvtable(path);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        // The file's path and the sheet's name must stand together in the message, so that a user
        // with several workbooks can tell which one is damaged and where.
        EXPECT_NE(std::string(e.what()).find(path + ": sheet \"bad\""), std::string::npos)
            << e.what();
    }
}

TEST(OrvTbModelFiles, folderStoreNestsSheetsUnderTheTableGroup)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Table.orvtbz").toStdString();
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"), sheetOf(small()));
    book.addsheet(std::string("Sheet2"), sheetOf(small()));
    book.appendlog("x");
    {
        h5::HDFStore store(path, h5::HDFStore::Mode::Write);
        // The caller's store is handed back, not a new one, and closing it is left to the caller,
        // so several tables can go into one store.
        EXPECT_EQ(&book.savefolderstore(store, "Table1"), &store);
        store.close();
    }
    // The writing store is closed and out of scope before the same path is opened for reading.
    h5::HDFStore store(path, h5::HDFStore::Mode::Read);
    EXPECT_TRUE(store.contains("/Table1/Sheet2/df"));
    EXPECT_TRUE(store.contains("/Table1/Sheet1/dfinfo"));
    EXPECT_FALSE(store.contains("/Table1/Sheet1/fitdata"));
    const h5::Group group = store.group("/Table1");
    // The sheet list and the log sit on the table's group here, whereas a single workbook file
    // keeps them on the root. This lets tables share one store without overwriting each other's
    // lists.
    EXPECT_EQ(group.attribute("sheetlist"), Value(ValueList{"Sheet1", "Sheet2"}));
    EXPECT_EQ(group.attribute("orvlog"), Value("\n\nx"));
    EXPECT_FALSE(group.hasAttribute("version"));
    EXPECT_EQ(store.storer("/Table1/Sheet1/df").attribute("metadata").dict().at("model"),
              Value("customized"));
    // Row 0 of the header table holds the column names, so column 1 gives "t".
    EXPECT_EQ(store.get("/Table1/Sheet1/dfinfo").iat(0, 1), Value("t"));
}
