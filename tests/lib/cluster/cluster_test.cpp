// Fixtures: tools/oracles/cluster_sklearn.py (scikit-learn 1.2.1).
#include "lib/cluster/cluster.h"
#include "lib/cluster/clustersupport.h"
#include "lib/cluster/kmeans.h"
#include "lib/cluster/randomstate.h"
#include "lib/cluster/scaler.h"
#include "lib/parallel/pool.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

using namespace orvane;
using namespace orvane::cluster;
using orvane::clustertest::points;
using orvane::clustertest::samePartition;
using orvane::test::arraysClose;

namespace {

// The JSON is parsed on the first call and kept in a function-local static, so the tests that
// follow reuse one read-only tree and may hold references into it. If parsing throws, the static
// stays unset and the next test tries again.
const nlohmann::json &fixture()
{
    static const nlohmann::json d =
        nlohmann::json::parse(test::readFile(test::dataPath("cluster/sklearn.json")));
    return d;
}

// The seeded draws are numpy's own: k-means++ then picks the points scikit-learn picks.
TEST(RandomState, drawsNumpysLegacyStream)
{
    const auto &s = fixture()["stream"];
    RandomState rs(s["seed"].get<uint32_t>());
    // Both loops draw from the one generator, so their order belongs to the check: each draw moves
    // the stream on, and swapping the loops would shift the values that follow.
    for (const auto &v : s["randint_170"])
        EXPECT_EQ(rs.randint(170), v.get<int64_t>());
    // Doubles are compared exactly here, with no tolerance, because a draw that is off in its last
    // bit already means a different conversion from the raw stream.
    for (const auto &v : s["uniform"])
        EXPECT_EQ(rs.randomSample(), v.get<double>());
}

TEST(StandardScaler, matchesScikitLearn)
{
    for (const auto &c : fixture()["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        StandardScaler sc;
        const Points got = sc.fitTransform(points(c["points"]));
        // Scaled columns are centred on zero, so a relative tolerance alone would be too strict
        // for entries near 0; the second 1e-12 is the absolute allowance for those.
        EXPECT_TRUE(arraysClose(got.values, points(c["scaled"]).values, 1e-12, 1e-12));
    }
}

// Same partition and inertia as scikit-learn for every k, init and seed; since the random
// stream is numpy's, the labels themselves agree too.
TEST(KMeans, matchesScikitLearnPartitionAndInertia)
{
    for (const auto &c : fixture()["cases"]) {
        const Points pts = points(c["points"]);
        for (const auto &k : c["kmeans"]) {
            SCOPED_TRACE(c["name"].get<std::string>() + " k=" + k["n_clusters"].dump() + " " +
                         k["init"].get<std::string>() + " seed=" + k["random_state"].dump());
            ValueDict params{{"n_clusters", k["n_clusters"].get<int>()},
                             {"init", k["init"].get<std::string>()},
                             {"random_state", k["random_state"].get<int>()}};
            const ClusterOutcome r = runClustering("KMeans", pts, params);
            // ASSERT leaves the test body on a failed run, so the lookup of inertia_ below is not
            // reached with an outcome that may lack it.
            ASSERT_TRUE(r.success) << r.message;
            const auto want = k["labels"].get<std::vector<int64_t>>();
            // Checking the partition before the exact labels tells two failures apart. {0, 0, 1}
            // against {1, 1, 0} passes here, since 0 maps to 1 and 1 to 0 both ways, and fails on
            // the next line: the grouping is right and just the numbering moved.
            EXPECT_TRUE(samePartition(r.labels, want));
            EXPECT_EQ(r.labels, want);
            EXPECT_REL_NEAR(r.extra.at("inertia_").toDouble(), k["inertia"].get<double>(), 1e-9);
        }
    }
}

TEST(KMeans, isReproducibleAndRefusesTooFewSamples)
{
    const Points pts = points(fixture()["cases"][0]["points"]);
    ValueDict params{{"n_clusters", 3}, {"random_state", 5}};
    EXPECT_EQ(runClustering("KMeans", pts, params).labels,
              runClustering("KMeans", pts, params).labels);
    Points two;
    two.rows = 2;
    two.cols = 1;
    two.values = {1.0, 2.0};
    // Two rows cannot fill three clusters. The refusal has to come back as an outcome with a
    // message, not as an exception, which would end the test here.
    const ClusterOutcome r = runClustering("KMeans", two, {{"n_clusters", 3}});
    EXPECT_FALSE(r.success);
    EXPECT_NE(r.message.find("n_samples=2 should be >= n_clusters=3"), std::string::npos);
}

// Small data runs its seedings side by side on the pool, large data one at a time with each
// pass spread out (as inside another parallel task): both give the same bits, and leave the
// caller's stream where one stream would.
TEST(KMeans, runsSideBySideOrOneAtATimeAlike)
{
    const Points pts = points(fixture()["cases"][0]["points"]);
    for (const char *init : {"k-means++", "random"}) {
        SCOPED_TRACE(init);
        KMeansOptions o;
        o.nClusters = 3;
        o.init = init;
        o.nInit = 7;
        // Two generators with the same seed, one for each way of running, so that neither call
        // sees draws used up by the other.
        RandomState sideRng(11), oneRng(11);
        const KMeansResult side = kmeans(pts, o, sideRng);
        KMeansResult one;
        // Task 0 does the work and task 1 returns at once; the point is just that kmeans is called
        // from inside a parallel task. A single task writes one, so it needs no lock.
        parallel::run(2, [&](std::size_t t) {
            if (t == 0)
                one = kmeans(pts, o, oneRng);
        });
        EXPECT_EQ(side.labels, one.labels);
        EXPECT_EQ(side.centers.values, one.centers.values);
        EXPECT_EQ(side.inertia, one.inertia);
        EXPECT_EQ(side.nIter, one.nIter);
        // One more draw from each generator: equal values show that both runs left their streams
        // at the same position.
        EXPECT_EQ(sideRng.randomSample(), oneRng.randomSample());
    }
}

TEST(Dbscan, labelsEqualScikitLearn)
{
    for (const auto &c : fixture()["cases"]) {
        // The points come already scaled from the fixture, not from StandardScaler, so a scaling
        // error cannot show up as a DBSCAN failure.
        const Points scaled = points(c["scaled"]);
        for (const auto &d : c["dbscan"]) {
            SCOPED_TRACE(c["name"].get<std::string>() + " eps=" + d["eps"].dump());
            const ClusterOutcome r = runClustering(
                "DBSCAN", scaled,
                {{"eps", d["eps"].get<double>()}, {"min_samples", d["min_samples"].get<int>()}});
            ASSERT_TRUE(r.success) << r.message;
            EXPECT_EQ(r.labels, d["labels"].get<std::vector<int64_t>>());
            // The core indices arrive as a list of generic values and are unpacked to integers
            // first. The vector comparison then checks their order as well as their membership.
            std::vector<int64_t> core;
            for (const auto &v : r.extra.at("core_sample_indices_").items())
                core.push_back(v.toInt());
            EXPECT_EQ(core, d["core"].get<std::vector<int64_t>>());
        }
    }
}

// A point exactly eps away is a neighbour (scikit-learn's radius test is inclusive).
TEST(Dbscan, neighbourAtExactlyEpsCounts)
{
    Points p;
    p.rows = 3;
    p.cols = 1;
    // These values and their differences are exact in binary. Only the middle point has three
    // neighbours within 0.5 (0.0, itself and 1.0), so it alone is core and the ends join as border
    // points. With a strict test it would count just itself, and the three labels would be -1.
    p.values = {0.0, 0.5, 1.0};
    const ClusterOutcome r = runClustering("DBSCAN", p, {{"eps", 0.5}, {"min_samples", 3}});
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.labels, (std::vector<int64_t>{0, 0, 0}));
}

// Border points between clusters go to the first cluster the reference's depth-first
// expansion reaches them from, and clusters are numbered by their first core point: checked
// against that expansion, written plainly over all pairs, on a few thousand points in touching
// grains, where the parallel search sees many border points and cluster joins.
TEST(Dbscan, parallelLabellingEqualsTheDepthFirstExpansion)
{
    Points p;
    p.cols = 2;
    // A small congruential generator keeps the grains the same on each run and with each standard
    // library; the unsigned multiplication wraps modulo 2^64 by definition.
    uint64_t z = 7;
    auto next = [&z] {
        z = z * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits fill a double's mantissa exactly, and the factor 2^-53 brings them into
        // the range from 0 up to but not including 1.
        return double(z >> 11) * 0x1p-53;
    };
    // 40 grains of 60 points make 2400 points, in squares 0.4 wide whose corners are spread over a
    // field 6 wide.
    for (int g = 0; g < 40; ++g) {
        const double cx = 6.0 * next(), cy = 6.0 * next();
        for (int k = 0; k < 60; ++k)
            p.values.insert(p.values.end(), {cx + 0.4 * next(), cy + 0.4 * next()});
    }
    p.rows = p.values.size() / 2;
    for (const auto &[eps, minSamples] :
         std::vector<std::pair<double, int>>{{0.05, 4}, {0.08, 12}, {0.15, 30}}) {
        const std::size_t n = p.rows;
        // Each point is in its own list, because its distance to itself is 0, so the size compared
        // with minSamples counts the point itself.
        std::vector<std::vector<std::size_t>> near(n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                const double dx = p.at(i, 0) - p.at(j, 0), dy = p.at(i, 1) - p.at(j, 1);
                if (dx * dx + dy * dy <= eps * eps)
                    near[i].push_back(j);
            }
        // Here -1 means both noise and not yet reached. A non-core point skipped as a start keeps
        // it until some cluster reaches it, and is noise if none does.
        std::vector<int64_t> want(n, -1);
        int64_t label = 0;
        for (std::size_t start = 0; start < n; ++start) {
            if (want[start] != -1 || near[start].size() < std::size_t(minSamples))
                continue;
            std::vector<std::size_t> stack{start};
            while (!stack.empty()) {
                const std::size_t v = stack.back();
                stack.pop_back();
                // A point may be pushed by several neighbours before it is popped. The first pop
                // labels it and later copies are dropped here.
                if (want[v] != -1)
                    continue;
                want[v] = label;
                // Only core points push their neighbours. A border point takes the label but does
                // not carry the cluster further, which keeps two clusters apart when they share
                // just a border point.
                if (near[v].size() >= std::size_t(minSamples))
                    for (std::size_t j : near[v])
                        if (want[j] == -1)
                            stack.push_back(j);
            }
            ++label;
        }
        const ClusterOutcome r =
            runClustering("DBSCAN", p, {{"eps", eps}, {"min_samples", minSamples}});
        ASSERT_TRUE(r.success) << r.message;
        EXPECT_EQ(r.labels, want) << "eps " << eps;
    }
}

TEST(Clustering, reportsBadRequestsAsResults)
{
    Points p;
    p.rows = 2;
    p.cols = 1;
    p.values = {0.0, 1.0};
    struct Case {
        const char *method;
        ValueDict params;
        const char *message;
    };
    // Each row breaks one rule and keeps to the others, so its message can come from that rule
    // alone. The last row asks for one cluster, for example, because the two points allow it and
    // init is then the sole objection.
    const std::vector<Case> cases{
        {"Kmeans", {}, "unknown clustering method 'Kmeans'"},
        {"DBSCAN", {{"epsilon", 0.3}}, "unknown parameter 'epsilon'"},
        {"DBSCAN", {{"min_samples", 2.5}}, "'min_samples' must be an integer"},
        {"DBSCAN", {{"eps", -1.0}}, "eps must be positive"},
        {"KMeans", {{"n_clusters", 1}, {"init", "grid"}}, "init must be"},
    };
    for (const auto &c : cases) {
        const ClusterOutcome r = runClustering(c.method, p, c.params);
        EXPECT_FALSE(r.success);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    }
    Points nan = p;
    nan.values[1] = std::nan("");
    EXPECT_FALSE(runClustering("DBSCAN", nan).success);
}

} // namespace
