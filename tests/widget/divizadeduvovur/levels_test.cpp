// Level clustering, level blocks, stage transitions and the MAT cutter.
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include "support/testsupport.h"

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

using namespace orvane::stepfitting;

namespace {

std::vector<std::array<double, 2>> levelWindow(std::vector<double> levels, std::size_t each,
                                               double noise, unsigned seed = 3)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> n(0, noise);
    std::vector<std::array<double, 2>> d;
    for (double l : levels)
        for (std::size_t i = 0; i < each; ++i)
            d.push_back({double(d.size()) / 1e5, l + n(gen)});
    return d;
}

TEST(SignalCluster, findsLevelsAndMergesCloseOnes)
{
    auto d = levelWindow({60, 30, 60}, 200, 0.5);
    const auto r = signal_cluster(d, 100000, 2, 11, 5.0);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->table.size(), 2u);
    EXPECT_NEAR(r->table[0][0], 60, 0.5); // largest level first
    EXPECT_NEAR(r->table[1][0], 30, 0.5);
    EXPECT_EQ(r->labels.size(), d.size());
    EXPECT_NE(r->labels[0], r->labels[300]);
    // Reproducible: the k-means inside is seeded.
    auto d2 = levelWindow({60, 30, 60}, 200, 0.5);
    EXPECT_EQ(signal_cluster(d2, 100000, 2, 11, 5.0)->labels, r->labels);

    // Two levels closer than th / 2 collapse into one row and a row of zeros.
    auto close = levelWindow({50, 51.5}, 300, 0.1);
    const auto m = signal_cluster(close, 100000, 2, 11, 5.0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->table[1][0], 0.0);
    EXPECT_EQ(m->table[1][1], 0.0);
    EXPECT_EQ(std::set<int64_t>(m->labels.begin(), m->labels.end()).size(), 1u);
    // Fewer samples than clusters: no result. An even kernel is the caller's error.
    auto tiny = levelWindow({50}, 1, 0.1);
    EXPECT_FALSE(signal_cluster(tiny, 100000, 2, 1, 5.0));
    EXPECT_THROW(signal_cluster(d, 100000, 2, 10, 5.0), std::invalid_argument);
}

TEST(DbscanCluster, labelsNoiseWhenNothingIsDense)
{
    const std::vector<std::vector<double>> far{{0, 0}, {10, 10}, {20, 0}, {30, 30}};
    EXPECT_EQ(dbscan_cluster(far, 0.2, 2), (std::vector<int64_t>{-1, -1, -1, -1}));
}

TEST(BlockPer, summarisesRunsOnTheSelectedSide)
{
    // high, low, low, high, low with weights 1, 2, 3, 4, 5 and le = 5.
    const std::vector<std::vector<double>> a{{9, 2, 4, 8, 1}, {1, 2, 3, 4, 5}};
    const auto t = block_per(a, 5.0);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_DOUBLE_EQ(t[0][0], (2 * 2 + 4 * 3) / 5.0);
    EXPECT_EQ(t[0][1], 5);
    EXPECT_EQ(t[0][2], 9);
    EXPECT_DOUBLE_EQ(t[0][3], t[0][0] / 9);
    EXPECT_EQ(t[0][5], 1);         // weight of the run before
    EXPECT_EQ(t[1][0], 1);         // one-sample run stays as it is
    EXPECT_EQ(t[1][5], 1 + 5 + 4); // previous start + its weight + the high sample between
    const auto list = block_per(a, 5.0, false);
    EXPECT_EQ(list[0], (std::vector<double>{2, 4, 1}));
    // A sample at le is selected in both directions; a run at the very start has no
    // preceding level.
    const auto up = block_per({{5, 1, 7}, {1, 1, 1}}, 5.0, true, true);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_TRUE(std::isnan(up[0][2]));
    EXPECT_EQ(up[0][5], 0);
}

TEST(MarkovChain, stagesCountsAndProbabilities)
{
    std::vector<double> ss{1, 3, 2};
    // Levels (column 0); first and last rows take no part.
    const std::vector<std::vector<double>> d{{9}, {2.5}, {1.5}, {2.2}, {2.9}, {1.1}, {0.5}, {9}};
    const auto r = markovChain(d, ss);
    EXPECT_EQ(ss, (std::vector<double>{3, 2, 1}));
    ASSERT_EQ(r.stages.size(), 2u);
    EXPECT_EQ(r.stages[0].first, "stage1");
    EXPECT_EQ(r.stages[0].second.size(), 3u); // 2.5, 2.2, 2.9
    EXPECT_EQ(r.stages[1].second.size(), 2u); // 1.5, 1.1
    // Labels 0 1 0 0 1 0 (0.5 lies in no band and counts as stage 1).
    EXPECT_EQ(r.count, (std::vector<std::vector<int64_t>>{{1, 2}, {2, 0}}));
    EXPECT_DOUBLE_EQ(r.probability[0][1], 2.0 / 3);
    EXPECT_EQ(r.revel_prob[1][0], 12);
    std::vector<double> one{1};
    EXPECT_THROW(markovChain(d, one), std::invalid_argument);
}

std::vector<double> cutTrace()
{
    std::vector<double> x(1000, 100.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] += (i % 2) * 0.5;
    for (std::size_t i = 300; i <= 420; ++i)
        x[i] = 50.0 + (i % 2) * 0.5;
    return x;
}

// The cut files read back in scipy: one "d0" of the window's samples, time in ms.
TEST(Cutsignal, writesEventsThatScipyReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto x = cutTrace();
    PrepareParm p;
    const auto bounds = cutsignal("", 5000, x, 80, 100, 10, 10000, false, p, false);
    ASSERT_EQ(bounds.bounds.size(), 1u);
    const auto s = bounds.bounds[0][0], e = bounds.bounds[0][1];
    const std::string path = dir.path().toStdString();
    const auto r = cutsignal(path, 5000, x, 80, 100, 10, 10000, false, p, true);
    ASSERT_EQ(r.written, std::vector<std::string>{path + "/data0.mat"});
    std::string out;
    const std::string script =
        "import scipy.io, numpy as np, sys\n"
        "d = scipy.io.loadmat(sys.argv[1])['d0']\n"
        "print(d.shape[0], d.shape[1], repr(float(d[0, 0])), repr(float(d[-1, 0])), "
        "repr(float(d[0, 1])), repr(float(d[150, 1])))\n";
    const std::string py = path + "/check.py";
    {
        FILE *f = std::fopen(py.c_str(), "w");
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    ASSERT_EQ(
        orvane::test::runCommand(orvane::test::python() + " " + py + " " + r.written[0], &out), 0)
        << out;
    const auto a = s - 100, b = std::min<int64_t>(e + 100, 1000);
    std::istringstream in(out);
    long long rows, cols;
    double t0, t1, c0, c150;
    in >> rows >> cols >> t0 >> t1 >> c0 >> c150;
    EXPECT_EQ(rows, b - a);
    EXPECT_EQ(cols, 2);
    EXPECT_NEAR(t0, double(a) / 10.0, 1e-9);
    EXPECT_NEAR(t1, double(b - 1) / 10.0, 1e-9);
    EXPECT_EQ(c0, x[std::size_t(a)]);
    EXPECT_EQ(c150, x[std::size_t(a) + 150]);
    // A second cut into the same folder refuses instead of replacing the file.
    EXPECT_THROW(cutsignal(path, 0, x, 80, 100, 10, 10000, false, p, true), std::runtime_error);
    // No candidates: nothing written.
    const std::vector<double> flat(500, 100.0);
    EXPECT_TRUE(
        cutsignal(path + "/none", 0, flat, 80, 100, 10, 10000, false, p, true).written.empty());
}

} // namespace
