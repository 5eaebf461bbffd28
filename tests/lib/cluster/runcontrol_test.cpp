// Stopping and watching a clustering run: every method answers a stop request between its
// iterations and reports its progress up to 100.
#include "lib/cluster/cluster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

using namespace orvane;
using namespace orvane::cluster;

namespace {

// Two noisy blobs of n points each, deterministic.
Points blobs(std::size_t n)
{
    Points p;
    p.rows = 2 * n;
    p.cols = 2;
    for (std::size_t i = 0; i < 2 * n; ++i) {
        // The centre is -3 or 3 on both axes and the sine or cosine adds at most 1, so the blobs
        // stay within -4 to -2 and 2 to 4, at least 4 apart on each axis.
        const double c = i < n ? -3.0 : 3.0;
        p.values.push_back(c + std::sin(double(i) * 12.9898));
        p.values.push_back(c + std::cos(double(i) * 78.233));
    }
    return p;
}

// The table drives both the stop test and the progress test, so a method added here is covered by
// both. An empty parameter set runs the method on its defaults.
const std::vector<std::pair<const char *, ValueDict>> &methods()
{
    static const std::vector<std::pair<const char *, ValueDict>> m{
        {"KMeans", {{"n_clusters", 2}}},
        {"MiniBatchKMeans", {{"n_clusters", 2}, {"batch_size", 64}}},
        {"DBSCAN", {{"eps", 0.8}}},
        {"HDBSCAN", {}},
        {"GaussianMixture", {{"n_components", 2}}},
        {"BayesianGaussianMixture", {{"n_components", 2}}},
        {"OPTICS", {{"min_samples", 5}}},
        {"SpectralClustering", {{"n_clusters", 2}}},
        {"MeanShift", {{"bandwidth", 1.5}}},
    };
    return m;
}

TEST(RunControl, aStopRequestEndsEveryMethodAsCancelled)
{
    const Points p = blobs(150);
    for (const auto &[method, params] : methods()) {
        SCOPED_TRACE(method);
        RunControl control;
        control.cancelled = [] { return true; };
        const ClusterOutcome r = runClustering(method, p, params, &control);
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(r.cancelled);
        // A cancelled run must hand back no labels at all, so a caller cannot take a half-finished
        // labelling for a result.
        EXPECT_TRUE(r.labels.empty());
    }
}

TEST(RunControl, aLateStopRequestStillEndsTheRun)
{
    // Stops after a few polls, inside the iterations rather than before the first one.
    const Points p = blobs(400);
    for (const char *method : {"KMeans", "GaussianMixture", "OPTICS", "HDBSCAN"}) {
        SCOPED_TRACE(method);
        // The counter is atomic because the poll may be called from pool threads as well as from
        // the calling one.
        std::atomic<int> polls{0};
        RunControl control;
        // Polls one to three answer no, and the fourth and later ones answer yes.
        control.cancelled = [&polls] { return ++polls > 3; };
        ValueDict params;
        // Many restarts and a zero tolerance keep these two methods iterating long enough on such
        // well separated blobs to be polled a fourth time; otherwise they could finish first.
        if (std::string(method) == "KMeans")
            params = {{"n_clusters", 2}, {"n_init", 50}, {"tol", 0.0}};
        if (std::string(method) == "GaussianMixture")
            params = {{"n_components", 2}, {"n_init", 20}, {"tol", 0.0}};
        const ClusterOutcome r = runClustering(method, p, params, &control);
        EXPECT_TRUE(r.cancelled) << r.message;
        EXPECT_GT(polls.load(), 3);
    }
}

TEST(RunControl, progressRisesToOneHundredAndLabelsStayTheSame)
{
    const Points p = blobs(150);
    for (const auto &[method, params] : methods()) {
        SCOPED_TRACE(method);
        // The callback appends without a lock, so the test relies on progress calls not
        // overlapping.
        std::vector<int> seen;
        RunControl control;
        control.cancelled = [] { return false; };
        control.progress = [&seen](int v) { seen.push_back(v); };
        const ClusterOutcome watched = runClustering(method, p, params, &control);
        // The same run without a control is the yardstick: being watched must not change the
        // labels.
        const ClusterOutcome plain = runClustering(method, p, params);
        ASSERT_TRUE(watched.success) << watched.message;
        EXPECT_EQ(watched.labels, plain.labels);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
        for (int v : seen)
            EXPECT_TRUE(v >= 0 && v <= 100) << v;
    }
}

} // namespace
