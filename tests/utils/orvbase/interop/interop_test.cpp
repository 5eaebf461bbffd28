// Workbook files cross over to pandas and back: ours open in pandas' HDFStore and a store
// written by pandas in the same layout opens here.
#include "support/testsupport.h"

#include "fileio/dataloader.h"
#include "orvane/version.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvtbdict.h"

#include <QTemporaryDir>

#include <zlib.h>

#include <climits>
#include <cmath>
#include <fstream>

using namespace orvane;
using frame::Column;
using frame::Frame;

namespace {

std::string script(const char *name)
{
    return std::string(ORVANE_SOURCE_DIR) + "/tests/utils/orvbase/interop/" + name;
}

std::vector<std::string> S(std::initializer_list<const char *> l)
{
    return std::vector<std::string>(l.begin(), l.end());
}

} // namespace

TEST(Interop, interop_pandas_orvtb_read)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("book.orvtb").toStdString();
    OrvTbModel book;
    auto sheet = std::make_shared<OrvArray>(
        Frame::fromColumns({{Value("x"), Column::float64({1, 2, 2.5})},
                            {Value("t"), Column::object({"a", "b", "\xc3\xa9t\xc3\xa9"})}}));
    sheet->setxylabel(S({"A"}), "X");
    sheet->setUnits(S({"pA", ""}));
    sheet->setAttrinfo(ValueDict{{"filename", "f.csv"}, {"fs", 250000.0}});
    sheet->insertColumn(2, std::string("group1"), Column::int64({0, 1, 1}));
    sheet->htinfo().setIat(3, 2, Value("int64"));
    // A Markov grouping column is a category, which pandas' fixed format cannot hold.
    std::vector<double> cuts = {1.5};
    sheet->markovchaingroupby("A", cuts);
    sheet->fitdata = std::make_shared<FitArray>(Frame::fromMatrix(std::vector<double>{1, 2}, 1, 2));
    book.addsheet(std::string("Sheet1"), sheet);
    book.addsheet(std::string("second"),
                  std::make_shared<OrvArray>(
                      Frame::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3)));
    // One column of every other element type a sheet holds.
    book.addsheet(std::string("types"),
                  std::make_shared<OrvArray>(Frame::fromColumns(
                      {{Value("flag"), Column::boolean({1, 0})},
                       {Value("when"), Column::datetime64({86400000000000, INT64_MIN})},
                       {Value("single"), Column::float32({0.5f, -2.25f})},
                       {Value("mixed"), Column::object({Value("x"), Value()})},
                       {Value("count"), Column::int64({-3, 4})}})));
    book.appendlog("# report");
    book.saveorvtable(path);
    std::string output;
    const int rc = test::runCommand(test::python() + " " + script("read_orvtb.py") + " " + path +
                                        " " + get_versions(),
                                    &output);
    EXPECT_EQ(rc, 0) << output;
}

TEST(Interop, interop_pandas_orvtb_write)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("theirs.orvtb").toStdString();
    std::string output;
    ASSERT_EQ(
        test::runCommand(test::python() + " " + script("write_orvtb.py") + " " + path, &output), 0)
        << output;
    const OrvTbModel book = OrvTbModel::readorvtable(path);
    EXPECT_EQ(book.datalist(), S({"data", "Sheet7"}));
    EXPECT_EQ(*book.currentdataindex, "Sheet7");
    EXPECT_EQ(book.orvlog, "## log");
    const OrvArrayPtr &data = book.at("data");
    EXPECT_EQ(data->names(), S({"len", "name", "n"}));
    EXPECT_EQ(data->units(), S({"nm", "", ""}));
    EXPECT_EQ(data->xylabel(), S({"X", "None", "None"}));
    EXPECT_EQ(data->data().columnAt(0).dtypeName(), "float64");
    EXPECT_TRUE(std::isnan(data->data().iat(2, 0).toDouble()));
    EXPECT_EQ(data->data().iat(1, 1), Value("y"));
    EXPECT_EQ(data->data().iat(2, 2), Value(int64_t(3)));
    EXPECT_EQ(data->attrinfo().at("fs"), Value(1000.0));
    ASSERT_TRUE(data->fitdata);
    EXPECT_EQ(data->fitdata->iat(1, 1), Value(4.0));
    const OrvArrayPtr &flags = book.at("Sheet7");
    EXPECT_FALSE(flags->fitdata);
    EXPECT_EQ(flags->attrinfo().at("model"), Value("merged"));
    EXPECT_EQ(flags->data().iat(0, 0), Value(true));
}

namespace {

// One workbook for both exports: a text column, a category column and a missing cell.
OrvTbModel exportBook()
{
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(Frame::fromColumns(
                                             {{Value("x"), Column::float64({1, 2, 2})},
                                              {Value("t"), Column::object({"a", "b", "b"})}})));
    std::vector<double> cuts = {1.5};
    book.at("Sheet1")->markovchaingroupby("A", cuts);
    book.addsheet(std::string("Sheet2"),
                  std::make_shared<OrvArray>(
                      Frame::fromColumns({{Value("v"), Column::float64({std::nan(""), 0.5})}})));
    return book;
}

} // namespace

TEST(Interop, interop_pandas_xlsx_read)
{
    QTemporaryDir dir;
    const std::string xlsx = dir.filePath("Table1.xlsx").toStdString();
    exportBook().saveexcel(xlsx);
    std::string output;
    const int rc = test::runCommand(
        test::python() + " " + script("read_exports.py") + " xlsx " + xlsx, &output);
    EXPECT_EQ(rc, 0) << output;
}

// Files pandas and openpyxl wrote, opened as a user opens them and exported again, read in
// pandas as the originals do: early dates, infinities, numeric text.
TEST(Interop, interop_pandas_xlsx_roundtrip)
{
    QTemporaryDir dir;
    for (const char *file : {"pandas_written.xlsx", "openpyxl_cells.xlsx"}) {
        const std::string theirs = test::dataPath(std::string("fileio/excel/") + file);
        const fileio::ImportAnswer a = fileio::DataImport(theirs).load();
        ASSERT_TRUE(a.workbook) << a.flag.repr();
        const std::string ours = dir.filePath(file).toStdString();
        a.workbook->saveexcel(ours);
        std::string output;
        const int rc = test::runCommand(test::python() + " " + script("read_exports.py") +
                                            " same " + ours + " " + theirs,
                                        &output);
        EXPECT_EQ(rc, 0) << file << ": " << output;
    }
}

// A pandas store opened as a user opens it and saved as a workbook file holds, for pandas,
// each of the store's frames and series as it was.
TEST(Interop, interop_pandas_h5_roundtrip)
{
    QTemporaryDir dir;
    const std::string theirs = dir.filePath("store.h5").toStdString();
    {
        gzFile in = gzopen(test::dataPath("fileio/hdf/store.h5.gz").c_str(), "rb");
        ASSERT_TRUE(in);
        std::ofstream out(theirs, std::ios::binary);
        char buf[1 << 16];
        int got;
        while ((got = gzread(in, buf, sizeof buf)) > 0)
            out.write(buf, got);
        gzclose(in);
    }
    const fileio::ImportAnswer a = fileio::DataImport(theirs).load();
    ASSERT_TRUE(a.workbook) << a.flag.repr();
    const std::string ours = dir.filePath("store.orvtb").toStdString();
    a.workbook->saveorvtable(ours);
    std::string output;
    const int rc = test::runCommand(test::python() + " " + script("read_exports.py") + " store " +
                                        ours + " " + theirs,
                                    &output);
    EXPECT_EQ(rc, 0) << output;
}

TEST(Interop, interop_scipy_mat_read)
{
    QTemporaryDir dir;
    const std::string mat = dir.filePath("Table1.mat").toStdString();
    // Each sheet becomes the array that the frame's values give savemat: logical, single,
    // int64 for a category of whole numbers, float64 for numbers of mixed kinds, else cells.
    OrvTbModel book = exportBook();
    auto add = [&](const char *name, std::vector<std::pair<Value, Column>> cols) {
        book.addsheet(std::string(name),
                      std::make_shared<OrvArray>(Frame::fromColumns(std::move(cols))));
    };
    add("flags", {{Value("f"), Column::boolean({1, 0})}});
    add("single", {{Value("s"), Column::float32({0.5f, 1.25f})}});
    add("groups", {{Value("g"), Column::categorical(Column::int64({2, 0, 2}))}});
    add("mixed", {{Value("i"), Column::int64({1, 2})}, {Value("x"), Column::float32({0.5f, 2})}});
    add("flagged", {{Value("f"), Column::boolean({1, 0})}, {Value("x"), Column::float64({3, 4})}});
    book.to_mat(mat);
    std::string output;
    const int rc =
        test::runCommand(test::python() + " " + script("read_exports.py") + " mat " + mat, &output);
    EXPECT_EQ(rc, 0) << output;
}
