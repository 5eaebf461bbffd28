// Fixtures: tools/oracles/cluster_methods.py and cluster_optics_xi.py (scikit-learn 1.2.1),
// cluster_hdbscan.py (our own numpy reference; scikit-learn 1.2 has no HDBSCAN).
#include "lib/cluster/cluster.h"
#include "lib/cluster/clustersupport.h"
#include "support/testsupport.h"

#include <cmath>
#include <limits>

using namespace orvane;
using namespace orvane::cluster;
using orvane::clustertest::points;
using orvane::clustertest::samePartition;

namespace {

const nlohmann::json &fixture()
{
    static const nlohmann::json d =
        nlohmann::json::parse(test::readFile(test::dataPath("cluster/methods.json")));
    return d;
}

Value number(const nlohmann::json &v)
{
    if (v.is_null())
        return Value();
    if (v.is_number_integer())
        return Value(v.get<int64_t>());
    return Value(v.get<double>());
}

std::vector<double> reals(const Value &list)
{
    std::vector<double> out;
    for (const auto &v : list.items())
        out.push_back(v.toDouble());
    return out;
}

// The reachability graph equals the reference's value for value (distances are rounded to
// 15 decimals on both sides) and in order; the cuts at eps then give the same labels.
TEST(Optics, graphAndCutsEqualScikitLearn)
{
    for (const auto &c : fixture()["cases"]) {
        const Points pts = points(c["scaled"]);
        for (const auto &o : c["optics"]) {
            for (const auto &cut : o["cuts"]) {
                SCOPED_TRACE(c["name"].get<std::string>() + " min_samples=" +
                             o["min_samples"].dump() + " eps=" + cut["eps"].dump());
                const ClusterOutcome r = runClustering("OPTICS", pts,
                                                       {{"min_samples", number(o["min_samples"])},
                                                        {"eps", number(cut["eps"])},
                                                        {"cluster_method", "dbscan"},
                                                        {"xi", 0.05},
                                                        {"min_cluster_size", 0.05}});
                ASSERT_TRUE(r.success) << r.message;
                EXPECT_EQ(r.labels, cut["labels"].get<std::vector<int64_t>>());
                std::vector<int64_t> order;
                for (const auto &v : r.extra.at("ordering_").items())
                    order.push_back(v.toInt());
                EXPECT_EQ(order, o["ordering"].get<std::vector<int64_t>>());
                const auto reach = reals(r.extra.at("reachability_"));
                for (std::size_t i = 0; i < reach.size(); ++i) {
                    const auto &want = o["reachability"][i];
                    if (want.is_null())
                        EXPECT_TRUE(std::isinf(reach[i])) << i;
                    else
                        EXPECT_DOUBLE_EQ(reach[i], want.get<double>()) << i;
                }
                EXPECT_TRUE(test::arraysClose(reals(r.extra.at("core_distances_")),
                                              o["core_distances"].get<std::vector<double>>(), 1e-14,
                                              1e-14));
            }
        }
    }
}

// The steep-area extraction gives the reference's labels and nested cluster list, over
// counts and fractions, several xi, with and without the predecessor correction.
TEST(Optics, xiExtractionEqualsScikitLearn)
{
    const auto runs =
        nlohmann::json::parse(test::readFile(test::dataPath("cluster/optics_xi.json")))["runs"];
    for (const auto &run : runs) {
        const nlohmann::json *set = nullptr;
        for (const auto &c : fixture()["cases"])
            if (c["name"] == run["set"])
                set = &c;
        ASSERT_NE(set, nullptr);
        SCOPED_TRACE(run["set"].get<std::string>() + " min_samples=" + run["min_samples"].dump() +
                     " xi=" + run["xi"].dump() +
                     " min_cluster_size=" + run["min_cluster_size"].dump());
        const ClusterOutcome r =
            runClustering("OPTICS", points((*set)["scaled"]),
                          {{"min_samples", number(run["min_samples"])},
                           {"xi", number(run["xi"])},
                           {"min_cluster_size", number(run["min_cluster_size"])},
                           {"predecessor_correction", run["predecessor_correction"].get<bool>()}});
        ASSERT_TRUE(r.success) << r.message;
        EXPECT_EQ(r.labels, run["labels"].get<std::vector<int64_t>>());
        std::vector<std::vector<int64_t>> hierarchy;
        for (const Value &c : r.extra.at("cluster_hierarchy_").items())
            hierarchy.push_back({c.items()[0].toInt(), c.items()[1].toInt()});
        EXPECT_EQ(hierarchy, run["hierarchy"].get<std::vector<std::vector<int64_t>>>());
    }
}

// HDBSCAN against the numpy reference, label for label: separated and overlapping groups,
// repeated points (zero distances) and a lattice (equal distances everywhere), with
// min_samples given, defaulted and cut to the number of other points.
TEST(Hdbscan, labelsEqualTheReference)
{
    const auto ref = nlohmann::json::parse(test::readFile(test::dataPath("cluster/hdbscan.json")));
    for (const auto &run : ref["runs"]) {
        const std::string set = run["set"];
        const nlohmann::json *raw = ref["points"].contains(set) ? &ref["points"][set] : nullptr;
        for (const auto &c : fixture()["cases"])
            if (c["name"] == set)
                raw = &c["scaled"];
        ASSERT_NE(raw, nullptr) << set;
        SCOPED_TRACE(set + " min_cluster_size=" + run["min_cluster_size"].dump() +
                     " min_samples=" + run["min_samples"].dump());
        ValueDict p{{"min_cluster_size", number(run["min_cluster_size"])},
                    {"min_samples", number(run["min_samples"])}};
        const ClusterOutcome r = runClustering("HDBSCAN", points(*raw), p);
        ASSERT_TRUE(r.success) << r.message;
        EXPECT_EQ(r.labels, run["labels"].get<std::vector<int64_t>>());
        // Columns of zeros change no distance: the general path for many columns agrees.
        const Points two = points(*raw);
        Points four;
        four.rows = two.rows;
        four.cols = 4;
        for (std::size_t i = 0; i < two.rows; ++i)
            four.values.insert(four.values.end(), {two.at(i, 0), two.at(i, 1), 0.0, 0.0});
        EXPECT_EQ(runClustering("HDBSCAN", four, p).labels, r.labels);
    }
}

// Ties everywhere (points on a coarse grid, many repeated): the k-d tree's rounds for up to
// three columns and the dense method for more must build the same tree under the same edge
// order, on more points than the fixture holds.
TEST(Hdbscan, treeMethodsAgreeUnderTies)
{
    Points grid;
    grid.rows = 3000;
    grid.cols = 2;
    for (std::size_t i = 0; i < grid.rows; ++i) {
        const std::size_t h = i * 2654435761u % 4093;
        grid.values.insert(grid.values.end(), {double(h % 37 / 3), double(h / 37 % 23 / 2)});
    }
    const ValueDict p{{"min_cluster_size", 5}, {"min_samples", 4}};
    const ClusterOutcome two = runClustering("HDBSCAN", grid, p);
    ASSERT_TRUE(two.success) << two.message;
    for (const std::size_t cols : {3, 4}) {
        Points wide;
        wide.rows = grid.rows;
        wide.cols = cols;
        for (std::size_t i = 0; i < grid.rows; ++i) {
            wide.values.insert(wide.values.end(), {grid.at(i, 0), grid.at(i, 1)});
            wide.values.resize(wide.values.size() + cols - 2, 0.0);
        }
        EXPECT_EQ(runClustering("HDBSCAN", wide, p).labels, two.labels) << cols << " columns";
    }
}

// Mean shift is deterministic: the same modes, in the same order, so the labels agree as
// they stand, for an estimated and for given bandwidths.
TEST(MeanShift, modesAndLabelsEqualScikitLearn)
{
    for (const auto &c : fixture()["cases"]) {
        const Points pts = points(c["scaled"]);
        for (const auto &m : c["meanshift"]) {
            SCOPED_TRACE(c["name"].get<std::string>() + " bandwidth=" + m["bandwidth"].dump());
            const ClusterOutcome r =
                runClustering("MeanShift", pts, {{"bandwidth", number(m["bandwidth"])}});
            ASSERT_TRUE(r.success) << r.message;
            EXPECT_EQ(r.labels, m["labels"].get<std::vector<int64_t>>());
            EXPECT_EQ(r.extra.at("n_iter_").toInt(), m["n_iter"].get<int64_t>());
            std::vector<double> centres;
            for (const auto &row : r.extra.at("cluster_centers_").items())
                for (const auto &v : row.items())
                    centres.push_back(v.toDouble());
            std::vector<double> want;
            for (const auto &row : m["centers"])
                for (const auto &v : row)
                    want.push_back(v.get<double>());
            EXPECT_TRUE(test::arraysClose(centres, want, 1e-12, 1e-12));
        }
    }
}

// Seeded from numpy's stream through the same k-means run (or the same uniform draws), EM
// (variational for the Bayesian mixture) follows the reference's path: the same labels and
// iterations, and the mean log-likelihood within 1e-9 relative (the remaining difference is
// summation order).
TEST(GaussianMixture, followsScikitLearnForEveryCovarianceAndInit)
{
    for (const auto &[method, key] :
         {std::pair{"GaussianMixture", "gmm"}, std::pair{"BayesianGaussianMixture", "bgm"}})
        for (const auto &c : fixture()["cases"]) {
            const Points pts = points(c["scaled"]);
            for (const auto &g : c[key]) {
                SCOPED_TRACE(std::string(method) + " " + c["name"].get<std::string>() +
                             " k=" + g["n_components"].dump() + " " +
                             g["covariance_type"].get<std::string>() + " " +
                             g["init_params"].get<std::string>());
                const ClusterOutcome r =
                    runClustering(method, pts,
                                  {{"n_components", g["n_components"].get<int>()},
                                   {"covariance_type", g["covariance_type"].get<std::string>()},
                                   {"init_params", g["init_params"].get<std::string>()},
                                   {"random_state", 0}});
                ASSERT_TRUE(r.success) << r.message;
                const auto want = g["labels"].get<std::vector<int64_t>>();
                EXPECT_TRUE(samePartition(r.labels, want));
                EXPECT_EQ(r.extra.at("n_iter_").toInt(), g["n_iter"].get<int64_t>());
                EXPECT_REL_NEAR(r.extra.at("lower_bound_").toDouble(),
                                g["lower_bound"].get<double>(), 1e-9);
                EXPECT_TRUE(test::arraysClose(reals(r.extra.at("weights_")),
                                              g["weights"].get<std::vector<double>>(), 1e-7, 1e-9));
            }
        }
}

// The embedding is the reference's (deterministic eigenvectors, sign-fixed), and the labels
// are assigned drawing from the same stream, so they agree as they stand.
TEST(SpectralClustering, labelsEqualScikitLearn)
{
    for (const auto &c : fixture()["cases"]) {
        const Points pts = points(c["scaled"]);
        for (const auto &sp : c["spectral"]) {
            SCOPED_TRACE(c["name"].get<std::string>() + " k=" + sp["n_clusters"].dump() + " " +
                         sp["assign_labels"].get<std::string>() +
                         " seed=" + sp["random_state"].dump());
            const ClusterOutcome r =
                runClustering("SpectralClustering", pts,
                              {{"n_clusters", sp["n_clusters"].get<int>()},
                               {"assign_labels", sp["assign_labels"].get<std::string>()},
                               {"random_state", sp["random_state"].get<int>()}});
            ASSERT_TRUE(r.success) << r.message;
            EXPECT_TRUE(samePartition(r.labels, sp["labels"].get<std::vector<int64_t>>()));
        }
    }
}

// The batches are drawn differently from the reference's, so the partition is compared where
// the data decide it (three separated groups) and the inertia within 3% elsewhere.
TEST(MiniBatchKMeans, agreesWithScikitLearnWhereTheDataDecide)
{
    for (const auto &c : fixture()["cases"]) {
        const Points pts = points(c["scaled"]);
        for (const auto &m : c["minibatch"]) {
            const int k = m["n_clusters"].get<int>();
            SCOPED_TRACE(c["name"].get<std::string>() + " k=" + std::to_string(k) + " " +
                         m["init"].get<std::string>());
            ValueDict p{{"n_clusters", k}, {"init", m["init"].get<std::string>()}};
            const ClusterOutcome r = runClustering("MiniBatchKMeans", pts, p);
            ASSERT_TRUE(r.success) << r.message;
            if (c["name"] == "separated" && k == 3) {
                EXPECT_TRUE(samePartition(r.labels, m["labels"].get<std::vector<int64_t>>()));
            }
            EXPECT_REL_NEAR(r.extra.at("inertia_").toDouble(), m["inertia"].get<double>(), 0.03);
            EXPECT_EQ(r.labels, runClustering("MiniBatchKMeans", pts, p).labels);
        }
    }
}

// Inputs the reference refuses are refused here too, naming the parameter.
TEST(Clustering, densityAndModeMethodsRefuseBadInput)
{
    const Points pts = points(fixture()["cases"][0]["scaled"]);
    Points one;
    one.rows = 1;
    one.cols = 2;
    one.values = {0.5, 0.5};
    Points withNan = pts;
    withNan.values[7] = std::nan("");
    // As many components as points: their responsibilities alone would fill 25 GiB.
    Points many;
    many.rows = 40000;
    many.cols = 1;
    for (std::size_t i = 0; i < many.rows; ++i)
        many.values.push_back(double(i % 97));
    struct Case {
        const char *method;
        const Points *data;
        ValueDict params;
        const char *message;
    };
    const std::vector<Case> cases{
        // The window's default min_cluster_size of 0.00 is outside (0, 1].
        {"OPTICS", &pts, {{"min_cluster_size", 0.0}}, "'min_cluster_size' must be an int"},
        {"OPTICS", &pts, {{"xi", 1.5}}, "'xi' must be a float in the range [0.0, 1.0]"},
        {"OPTICS", &pts, {{"cluster_method", "foo"}}, "'cluster_method' must be one of"},
        {"OPTICS", &pts, {{"min_samples", -1}}, "'min_samples' must be an int"},
        {"OPTICS", &pts, {{"min_samples", 500}}, "no greater than the number of samples (128)"},
        {"OPTICS", &pts, {{"algorithm", "grid"}}, "'algorithm' must be one of"},
        {"OPTICS", &one, {}, "no greater than the number of samples (1). Got 5"},
        {"OPTICS", &withNan, {}, "NaN"},
        {"HDBSCAN", &one, {}, "at least 2 points are needed"},
        {"HDBSCAN", &withNan, {}, "NaN"},
        {"HDBSCAN", &pts, {{"min_samples", 0}}, "'min_samples' must be an int in the range [1"},
        {"HDBSCAN", &pts, {{"min_cluster_size", 2.5}}, "'min_cluster_size' must be an integer"},
        {"HDBSCAN", &pts, {{"algorithm", "kd_tree"}}, "'algorithm' must be one of"},
        {"HDBSCAN", &pts, {{"alpha", 1.0}}, "alpha"},
        {"MeanShift", &pts, {{"bandwidth", 0}}, "'bandwidth' must be a float in the range (0"},
        {"MeanShift", &pts, {{"max_iter", -1}}, "'max_iter' must be an int"},
        // The reference's estimate degenerates below 4 points (no neighbour to measure).
        {"MeanShift", &one, {}, "estimating the bandwidth needs at least 4 points"},
        {"MeanShift", &withNan, {{"bandwidth", 1.0}}, "NaN"},
        {"MiniBatchKMeans", &one, {{"n_clusters", 2}}, "n_samples=1 should be >= n_clusters=2"},
        {"MiniBatchKMeans", &pts, {{"batch_size", 0}}, "'batch_size' must be an int"},
        {"MiniBatchKMeans", &withNan, {}, "NaN"},
        {"GaussianMixture", &one, {}, "n_samples = 1"},
        {"GaussianMixture", &pts, {{"n_components", 200}}, "n_components = 200"},
        {"GaussianMixture", &pts, {{"covariance_type", "full "}}, "'covariance_type' must be"},
        {"GaussianMixture", &pts, {{"init_params", "k-means"}}, "'init_params' must be"},
        {"GaussianMixture", &pts, {{"reg_covar", -1e-6}}, "'reg_covar' must be"},
        {"GaussianMixture", &withNan, {}, "NaN"},
        {"GaussianMixture", &many, {{"n_components", 40000}}, "n_components = 40000 for 40000"},
        {"BayesianGaussianMixture", &many, {{"n_components", 40000}}, "BayesianGaussianMixture: "},
        {"BayesianGaussianMixture", &one, {}, "BayesianGaussianMixture: expected n_samples"},
        {"SpectralClustering", &one, {{"n_clusters", 2}}, "n_samples=1 should be >= n_clusters=2"},
        {"SpectralClustering", &pts, {{"assign_labels", "qr"}}, "'assign_labels' must be"},
        {"SpectralClustering", &withNan, {}, "NaN"},
    };
    for (const auto &c : cases) {
        const ClusterOutcome r = runClustering(c.method, *c.data, c.params);
        EXPECT_FALSE(r.success) << c.method << " " << c.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    }
    // With a bandwidth given, one point is one cluster, as in the reference.
    const ClusterOutcome r = runClustering("MeanShift", one, {{"bandwidth", 2}});
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(r.labels, std::vector<int64_t>{0});
}

} // namespace
