// The example tables against numpy, pandas and scikit-learn (tools/oracles/sheet_datasets.py):
// shapes, labels, column sums and a few cells, built in the catalogue's order because the
// random ones continue one stream.
#include "fileio/datasets/figuredatasets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>

using namespace orvane;
using namespace orvane::datasets;

namespace {

// Parses the whole oracle, an object keyed by table name; each test loads it once and passes the
// entries to expectTable.
nlohmann::json oracle()
{
    std::ifstream in(std::string(ORVANE_TEST_DATA_DIR) + "/widget/sheet/datasets.json");
    return nlohmann::json::parse(in);
}

// The allowance scales with b, the expected value, but never drops below rel itself: at 1e-9, a
// sum of 5000 may differ by 5e-6 and one of 0.01 by 1e-9. A NaN on either side compares false and
// so fails.
bool near(double a, double b, double rel)
{
    return std::abs(a - b) <= rel * std::max(1.0, std::abs(b));
}

// A failed ASSERT returns from this helper only, so the calling test goes on to its next table.
// The size checks come first because the label and sum checks index by those counts.
void expectTable(const frame::Frame &f, const nlohmann::json &want)
{
    ASSERT_EQ(f.rowCount(), want["rows"].get<size_t>());
    ASSERT_EQ(f.columnCount(), want["ncols"].get<size_t>());
    const auto labels = want["columns"];
    EXPECT_EQ(f.columns().at(0).str(), labels.front().get<std::string>());
    EXPECT_EQ(f.columns().at(f.columnCount() - 1).str(), labels.back().get<std::string>());
    const auto sums = want["sums"];
    // The oracle gives one sum per column, or a single total for a wide table. A one-column table
    // takes this branch, where the two mean the same.
    if (sums.size() == f.columnCount()) {
        for (size_t c = 0; c < f.columnCount(); ++c) {
            double s = 0;
            for (double v : f.columnAt(c).toDoubles())
                s += v;
            EXPECT_TRUE(near(s, sums[c].get<double>(), 1e-9)) << c << ": " << s;
        }
    } else if (sums.size() == 1) { // a wide table: the sum of all cells
        double s = 0;
        for (size_t c = 0; c < f.columnCount(); ++c)
            for (double v : f.columnAt(c).toDoubles())
                s += v;
        EXPECT_TRUE(near(s, sums[0].get<double>(), 1e-8)) << s;
    }
    // A cell is [row, column, value], while the frame is read column first, hence the swapped
    // indices.
    for (const auto &cell : want["cells"]) {
        const double got = f.columnAt(cell[1].get<size_t>()).toDoubles()[cell[0].get<size_t>()];
        EXPECT_TRUE(near(got, cell[2].get<double>(), 1e-12)) << cell.dump() << ": " << got;
    }
}

} // namespace

TEST(FigureDatasets, seededTablesHoldNumpysNumbers)
{
    const auto want = oracle();
    expectTable(cmapdata1(), want["cmapdata1"]);
    expectTable(hist2d(), want["hist2d"]);
    expectTable(hist2d2(), want["hist2d2"]); // continues after hist2d
    expectTable(framedhist(), want["framedhist"]);
    expectTable(histogram(), want["histogram"]);
    // This table has no key in the catalogue tested below, so it is reached by a direct call.
    expectTable(cmapdata2(), want["cmapdata2"]);
}

TEST(FigureDatasets, formulaTablesHoldNumpysNumbers)
{
    const auto want = oracle();
    expectTable(errorbardata(), want["errorbardata"]);
    expectTable(fillbetween(), want["fillbetween"]);
    expectTable(stemchart(), want["stemchart"]);
    expectTable(cmapdata3(), want["cmapdata3"]);
}

TEST(FigureDatasets, clustersFollowScikitLearnsMakers)
{
    const auto want = oracle();
    expectTable(clusterdata(), want["clusterdata"]);
    expectTable(clusterdata(10), want["clusterdata10"]);
    EXPECT_THROW(clusterdata(0), std::invalid_argument);
}

TEST(FigureDatasets, fixedTablesAndTheirEdges)
{
    const frame::Frame bars = barfiguredatasets();
    EXPECT_EQ(bars.shape(), (std::pair<size_t, size_t>{6, 6}));
    EXPECT_EQ(bars.iat(2, 0), Value("Question 3"));
    EXPECT_EQ(bars.columnAt(1).dtypeName(), "int64");
    // Column 0 holds the question text; the five answer columns are percentages that must total
    // 100 in each row.
    for (size_t r = 0; r < 6; ++r) {
        int64_t answers = 0;
        for (size_t c = 1; c < 6; ++c)
            answers += bars.iat(r, c).toInt();
        EXPECT_EQ(answers, 100) << r;
    }
    EXPECT_EQ(stackchart().columnAt(5).dtypeName(), "int64");
    EXPECT_EQ(errorbardata().columnAt(0).dtypeName(), "int64");
    const frame::Frame band = fillbetween();
    EXPECT_EQ(band.rowCount(), 200u);
    // With 200 rows, a step of 0.01 from 0 puts row 199 at 1.99, so the end point 2 is left out.
    EXPECT_NEAR(band.iat(199, 0).toDouble(), 1.99, 1e-12);
    EXPECT_EQ(stackchart().iat(7, 0), Value(int64_t(2018)));
    const frame::Frame stems = stemchart();
    // Both ends are compared exactly: the last point must be 2 * M_PI itself, without rounding
    // error gathered over the 40 steps.
    EXPECT_EQ(stems.iat(0, 0), Value(0.1));
    EXPECT_EQ(stems.iat(40, 0), Value(2 * M_PI));
    EXPECT_EQ(cmapdata3().shape(), (std::pair<size_t, size_t>{120, 120}));
    // Labels run like spreadsheet columns. Past the 26 single letters, index 119 leaves 93 = 3 *
    // 26 + 15, which gives D, then P.
    EXPECT_EQ(cmapdata3().columns().at(119).str(), "DP");
    EXPECT_EQ(eventfiguredatasets().columnCount(), 6u);
}

TEST(FigureDatasets, cataloguesListTheirKeysAndReadExampleFiles)
{
    const auto &figures = orvfiguredatasets();
    std::vector<std::string> keys;
    for (const auto &e : figures)
        keys.push_back(e.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"barfiguredatasets", "errorbardata", "fillbetween",
                                              "stackchart", "stemchart", "cmapdata1", "hist2d",
                                              "hist2d2", "framedhist", "histogram"}));
    // Index 6 is hist2d, a random table. Building it again would draw further along the stream and
    // give other numbers, so the catalogue has to hand out the table it already holds.
    EXPECT_EQ(orvfiguredatasets()[6].second.get(), figures[6].second.get()); // the same table

    QTemporaryDir dir;
    EXPECT_EQ(makerorvdatasets(dir.path().toStdString()).size(), 1u); // clusterdata alone
    // The QFile closes when the lambda returns, so the text is on disk before the directory is
    // read.
    auto write = [&](const char *name, const char *text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("a.csv", "p,q\n1,2\n");
    write("clusterdata.csv", "z\n5\n");
    write("B.CSV", "r\n1\n"); // the pattern is lower-case only
    const Catalogue c = makerorvdatasets(dir.path().toStdString());
    // Three files give two entries: clusterdata keeps the first place although "a" sorts before
    // it, and B.CSV is passed over.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].first, "clusterdata");
    EXPECT_EQ(c[0].second->columnCount(), 1u); // a file of that name replaces the clusters
    EXPECT_EQ(c[1].first, "a");
    EXPECT_EQ(c[1].second->iat(0, 1), Value(int64_t(2)));
}

// The named constants of the random-walk block are the shapes the two tables take.
TEST(FigureDatasets, walkConstantsShapeTheBlocks)
{
    // The product is floating point, so it is rounded; plain truncation could come out one short.
    EXPECT_EQ(num_signal, size_t(std::lround(SNR * num_series)));
    const frame::Frame framed = framedhist();
    EXPECT_EQ(framed.rowCount(), num_series);
    EXPECT_EQ(framed.columnCount(), num_points);
    // This table is long, with one row for each pair of series and fine point, whereas framedhist
    // is wide, with a row per series and a column per point.
    EXPECT_EQ(hist2d2().rowCount(), num_series * num_fine);
}
