// Fixtures: tools/oracles/cluster_methods.py (scikit-learn 1.2.1).
#include "apps/clustering/orvcluster.h"
#include "lib/cluster/clustersupport.h"
#include "support/testsupport.h"

#include <stdexcept>

using namespace orvane;
using orvane::cluster::Points;
using orvane::clustertest::points;
using orvane::clustertest::samePartition;

namespace {

// Parsed once, on first use, and kept for the whole run, so references into the document, such as
// c in the tests below, stay valid. A malformed file throws from parse().
const nlohmann::json &fixture()
{
    static const nlohmann::json d =
        nlohmann::json::parse(test::readFile(test::dataPath("cluster/methods.json")));
    return d;
}

// Raw points whose standardisation is the fixture's scaled set: the engine scales them back.
Points raw()
{
    Points p = points(fixture()["cases"][0]["scaled"]);
    for (std::size_t i = 0; i < p.rows; ++i) {
        // Standardisation undoes any positive scale and shift: a scaled 1.0 becomes 13.0 in the
        // first column and -1.99 in the second. The two scales differ 300-fold, so unscaled
        // distances would be ruled by the first column.
        p.at(i, 0) = p.at(i, 0) * 3.0 + 10.0;
        p.at(i, 1) = p.at(i, 1) * 0.01 - 2.0;
    }
    return p;
}

// Builds the request the engine's constructor takes: the method name and its parameters. An empty
// fitparm leaves the parameters to the defaults.
ValueDict parm(const char *method, ValueDict fitparm)
{
    return {{"methods", method}, {"fitparm", Value(std::move(fitparm))}};
}

TEST(ClusteringEngine, scalesThenRunsTheChosenMethod)
{
    const auto &c = fixture()["cases"][0];
    const Points data = raw();
    ORVCluster ms(data, parm("MeanShift", {{"bandwidth", 0.5}}));
    EXPECT_EQ(ms.run_fit(), c["meanshift"][1]["labels"].get<std::vector<int64_t>>());
    // data() must still hold the raw input exactly; the scaled points are read from fitdata(),
    // whose column means are then checked against 0 within rounding.
    EXPECT_EQ(ms.data().values, data.values);
    for (std::size_t col = 0; col < 2; ++col) {
        double mean = 0;
        for (std::size_t i = 0; i < data.rows; ++i)
            mean += ms.fitdata().at(i, col);
        EXPECT_NEAR(mean / double(data.rows), 0.0, 1e-12);
    }
    // Fixture run 8: three components, "full", "kmeans", seed 0 (the layer's default).
    ORVCluster gm(data, parm("GaussianMixture", {{"n_components", 3}}));
    EXPECT_TRUE(samePartition(gm.run_fit(), c["gmm"][8]["labels"].get<std::vector<int64_t>>()));
    EXPECT_TRUE(gm.runnerparm().empty());

    // The window's k-means parameters, an "elkan" choice included; the full set is recorded.
    ORVCluster km(data, parm("kmeans", {{"n_clusters", 3}, {"algorithm", "elkan"}}));
    EXPECT_EQ(km.run_fit().size(), data.rows);
    EXPECT_EQ(km.runnerparm().at("n_clusters").toInt(), 3);
    EXPECT_EQ(km.runnerparm().at("algorithm").text(), "elkan");
    // max_iter was not passed in, so 300 shows that defaults are recorded beside the given values.
    EXPECT_EQ(km.runnerparm().at("max_iter").toInt(), 300);
}

// The OPTICS labels are the cut at eps, not the estimator's xi extraction: they follow eps
// and ignore xi, and eps leaves fitparm.
TEST(ClusteringEngine, opticsCutsAtEpsAndDropsIt)
{
    const auto &run = fixture()["cases"][0]["optics"][0];
    ValueDict p{{"min_samples", 5}, {"cluster_method", "xi"},   {"xi", 0.05},
                {"eps", 0.2},       {"min_cluster_size", 0.05}, {"algorithm", "auto"}};
    ORVCluster a(raw(), parm("OPTICS", p));
    EXPECT_EQ(a.run_fit(), run["cuts"][1]["labels"].get<std::vector<int64_t>>());
    EXPECT_EQ(a.fitparm().find("eps"), nullptr);
    // p still has to hold eps here, as the first engine dropped it from its own fitparm. With xi
    // ten times larger the labels must stay the same.
    p.set("xi", 0.5);
    ORVCluster b(raw(), parm("OPTICS", p));
    EXPECT_EQ(b.run_fit(), run["cuts"][1]["labels"].get<std::vector<int64_t>>());
}

// Every method of the table runs through the engine; none is left "not available".
TEST(ClusteringEngine, runsEveryMethodOfTheTable)
{
    // OPTICS is absent from this list because it has no default for eps: an empty dictionary would
    // make it throw a missing key error. The test above runs it with eps set.
    for (const char *method : {"kmeans", "MiniBatchKMeans", "DBSCAN", "HDBSCAN", "GaussianMixture",
                               "BayesianGaussianMixture", "SpectralClustering", "MeanShift"}) {
        SCOPED_TRACE(method);
        ORVCluster e(raw(), parm(method, {}));
        EXPECT_EQ(e.run_fit().size(), raw().rows);
    }
}

// Each runner fits its own method with the dictionary it is given, whatever the engine was
// built for: the labels are the fixture's, OPTICS takes "eps" out of that dictionary, and
// only the k-means runner records its parameters.
TEST(ClusteringEngine, runnersFitTheirMethodWithTheGivenParameters)
{
    const auto &c = fixture()["cases"][0];
    ORVCluster e(raw(), parm("kmeans", {}));
    ValueDict ms{{"bandwidth", 0.5}};
    EXPECT_EQ(e.orvMSC(ms), c["meanshift"][1]["labels"].get<std::vector<int64_t>>());
    // This check has to precede kmeansORV() below, after which the record is no longer empty.
    EXPECT_TRUE(e.runnerparm().empty());
    ValueDict gm{{"n_components", 3}};
    EXPECT_TRUE(samePartition(e.orvGMM(gm), c["gmm"][8]["labels"].get<std::vector<int64_t>>()));
    ValueDict op{{"min_samples", 5}, {"cluster_method", "xi"},   {"xi", 0.05},
                 {"eps", 0.2},       {"min_cluster_size", 0.05}, {"algorithm", "auto"}};
    EXPECT_EQ(e.orvOPTICS(op), c["optics"][0]["cuts"][1]["labels"].get<std::vector<int64_t>>());
    EXPECT_EQ(op.find("eps"), nullptr);
    ValueDict km{{"n_clusters", 3}};
    EXPECT_EQ(e.kmeansORV(km).size(), raw().rows);
    EXPECT_EQ(e.runnerparm().at("n_clusters").toInt(), 3);
    using Runner = ORVCluster::Labels (ORVCluster::*)(ValueDict &, const ORVCluster::RunControl *);
    // A call through a member pointer cannot use default arguments, so the null run control is
    // passed explicitly. Each runner gets a new empty dictionary, since it takes it by reference
    // and may change it.
    for (Runner r : {&ORVCluster::orvMBK, &ORVCluster::dbscanORV, &ORVCluster::orvHDBSCAN,
                     &ORVCluster::orvBGM, &ORVCluster::orvSPEC}) {
        ValueDict none;
        EXPECT_EQ((e.*r)(none, nullptr).size(), raw().rows);
    }
    // A runner's refusal names its method.
    ValueDict bad{{"n_clusters", -1}};
    try {
        e.orvSPEC(bad);
        // Reached when nothing was thrown; without it a missing refusal would pass unnoticed.
        ADD_FAILURE() << "a negative cluster count was accepted";
    } catch (const std::invalid_argument &err) {
        EXPECT_NE(std::string(err.what()).find("SpectralClustering"), std::string::npos);
    }
}

TEST(ClusteringEngine, namesEveryMethodAndRefusesBadRequests)
{
    ORVCluster e(raw(), parm("kmeans", {}));
    const ValueDict t = e.clusterinfo();
    std::vector<std::string> names;
    for (const auto &[name, entry] : t)
        names.push_back(name);
    // Comparing vectors makes the order count too, and it is the order of the form's tabs.
    EXPECT_EQ(names, (std::vector<std::string>{"kmeans", "MiniBatchKMeans", "DBSCAN", "HDBSCAN",
                                               "GaussianMixture", "BayesianGaussianMixture",
                                               "OPTICS", "SpectralClustering", "MeanShift"}));
    EXPECT_TRUE(t.at("MeanShift").dict().at("parm").dict().at("bandwidth").isNone());

    // These requests are refused by the constructor already: no fitparm, a fitparm that is not a
    // dictionary, and a data set with no rows.
    EXPECT_THROW(ORVCluster(raw(), {{"methods", "kmeans"}}), std::invalid_argument);
    EXPECT_THROW(ORVCluster(raw(), {{"methods", "kmeans"}, {"fitparm", 3}}), std::invalid_argument);
    EXPECT_THROW(ORVCluster(Points{0, 2, {}}, parm("kmeans", {})), std::invalid_argument);
    // A request that the constructor accepts and run_fit() refuses; message is a fragment expected
    // within the error text.
    struct Case {
        const char *method;
        ValueDict fitparm;
        const char *message;
    };
    // Method names are matched by exact case, so KMeans is unknown although kmeans runs. A
    // min_cluster_size of 1 falls just below HDBSCAN's lower limit of 2, and 500 clusters exceed
    // the number of points.
    const std::vector<Case> cases{
        {"KMeans", {}, "unknown clustering method 'KMeans'"},
        {"HDBSCAN", {{"min_cluster_size", 1}}, "'min_cluster_size' must be an int in the range [2"},
        {"OPTICS", {{"min_samples", 5}}, "missing key 'eps'"},
        {"OPTICS", {{"eps", 0.5}, {"min_cluster_size", 0.0}}, "'min_cluster_size' must be"},
        {"DBSCAN", {{"algorithm", "octree"}}, "'algorithm' must be one of"},
        {"kmeans", {{"n_clusters", 500}}, "should be >= n_clusters=500"},
    };
    for (const auto &c : cases) {
        // Built outside the try block, so a throw from the constructor fails the test instead of
        // passing as the expected refusal.
        ORVCluster engine(raw(), parm(c.method, c.fitparm));
        try {
            engine.run_fit();
            ADD_FAILURE() << c.method << " ran";
        } catch (const std::invalid_argument &err) {
            EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
        }
    }
}

} // namespace
