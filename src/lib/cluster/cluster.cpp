#include "lib/cluster/cluster.h"

#include "lib/cluster/dbscan.h"
#include "lib/cluster/hdbscan.h"
#include "lib/cluster/kdtree_p.h"
#include "lib/cluster/kmeans.h"
#include "lib/cluster/meanshift.h"
#include "lib/cluster/mixture.h"
#include "lib/cluster/optics.h"
#include "lib/cluster/spectral.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace orvane::cluster {

namespace {

class Reader {
public:
    Reader(std::string_view method, const ValueDict &params) : m_method(method), m_params(params) {}

    int64_t integer(std::string_view key, int64_t fallback)
    {
        const Value *v = take(key);
        if (!v || v->isNone())
            return fallback;
        if (!v->isInt())
            fail(key, "an integer", *v);
        return v->toInt();
    }

    double real(std::string_view key, double fallback)
    {
        const Value *v = take(key);
        if (!v || v->isNone())
            return fallback;
        if (!(v->isInt() || v->isFloat()))
            fail(key, "a number", *v);
        return v->toDouble();
    }

    // An integer of at least `low`, refused with the reference's range wording otherwise.
    int atLeast(std::string_view key, int64_t fallback, int64_t low)
    {
        const int64_t v = integer(key, fallback);
        if (v < low)
            invalid(key, "an int in the range [" + std::to_string(low) + ", inf)", Value(v));
        return int(v);
    }

    bool boolean(std::string_view key, bool fallback)
    {
        const Value *v = take(key);
        if (!v || v->isNone())
            return fallback;
        if (!v->isBool())
            fail(key, "true or false", *v);
        return v->toBool();
    }

    std::string text(std::string_view key, std::string fallback)
    {
        const Value *v = take(key);
        if (!v || v->isNone())
            return fallback;
        if (!v->isText())
            fail(key, "a text", *v);
        return v->text();
    }

    // The value as given, or nullptr when missing or None; for parameters that take more
    // than one kind (a count or a fraction).
    const Value *optional(std::string_view key)
    {
        const Value *v = take(key);
        if (v && v->isNone())
            return nullptr;
        if (v && !(v->isInt() || v->isFloat()))
            fail(key, "a number", *v);
        return v;
    }

    std::string choice(std::string_view key, std::string fallback,
                       std::initializer_list<const char *> allowed)
    {
        std::string v = text(key, fallback);
        std::string list;
        for (const char *a : allowed) {
            if (v == a)
                return v;
            list += std::string(list.empty() ? "" : ", ") + "'" + a + "'";
        }
        throw std::invalid_argument(m_method + ": parameter '" + std::string(key) +
                                    "' must be one of " + list + ", got '" + v + "'");
    }

    [[noreturn]] void invalid(std::string_view key, const std::string &expected,
                              const Value &v) const
    {
        throw std::invalid_argument(m_method + ": parameter '" + std::string(key) + "' must be " +
                                    expected + ". Got " + v.repr() + " instead");
    }

    // Every key must have been read: an unknown one is a typing error of the caller.
    void finish() const
    {
        for (const auto &[key, value] : m_params) {
            bool known = false;
            for (const auto &k : m_taken)
                known = known || k == key;
            if (!known)
                throw std::invalid_argument(m_method + ": unknown parameter '" + key + "'");
        }
    }

private:
    std::string m_method;
    const ValueDict &m_params;
    std::vector<std::string> m_taken;

    const Value *take(std::string_view key)
    {
        m_taken.emplace_back(key);
        return m_params.find(key);
    }

    [[noreturn]] void fail(std::string_view key, const char *expected, const Value &v) const
    {
        throw std::invalid_argument(m_method + ": parameter '" + std::string(key) + "' must be " +
                                    expected + ", got " + v.typeName() + " " + v.repr());
    }
};

Value rows(const Points &p)
{
    ValueList out;
    for (std::size_t r = 0; r < p.rows; ++r) {
        ValueList row;
        for (std::size_t c = 0; c < p.cols; ++c)
            row.emplace_back(p.at(r, c));
        out.emplace_back(std::move(row));
    }
    return Value(std::move(out));
}

uint32_t seed(Reader &in, const char *method)
{
    const int64_t s = in.integer("random_state", 0);
    if (s < 0 || s > 0xffffffffLL)
        throw std::invalid_argument(std::string(method) +
                                    ": random_state must be between 0 and 2**32 - 1");
    return uint32_t(s);
}

ClusterOutcome centresOutcome(KMeansResult r)
{
    ClusterOutcome out;
    out.success = true;
    out.labels = std::move(r.labels);
    out.extra.set("cluster_centers_", rows(r.centers));
    out.extra.set("inertia_", r.inertia);
    out.extra.set("n_iter_", r.nIter);
    return out;
}

ClusterOutcome runKMeans(const Points &points, const ValueDict &params)
{
    Reader in("KMeans", params);
    KMeansOptions o;
    o.nClusters = in.atLeast("n_clusters", 8, 1);
    o.init = in.text("init", "k-means++");
    o.nInit = in.atLeast("n_init", 10, 1);
    o.maxIter = in.atLeast("max_iter", 300, 1);
    o.tol = in.real("tol", 1e-4);
    o.randomState = seed(in, "KMeans");
    // Elkan's method is exact: it reaches the same centres as Lloyd's.
    in.choice("algorithm", "lloyd", {"lloyd", "elkan", "auto", "full"});
    in.finish();
    return centresOutcome(kmeans(points, o));
}

ClusterOutcome runMiniBatchKMeans(const Points &points, const ValueDict &params)
{
    Reader in("MiniBatchKMeans", params);
    MiniBatchKMeansOptions o;
    o.nClusters = in.atLeast("n_clusters", 8, 1);
    o.init = in.choice("init", "k-means++", {"k-means++", "random"});
    o.maxIter = in.atLeast("max_iter", 100, 0);
    o.batchSize = in.atLeast("batch_size", 1024, 1);
    o.nInit = in.atLeast("n_init", 3, 1);
    o.maxNoImprovement = in.atLeast("max_no_improvement", 10, 0);
    o.reassignmentRatio = in.real("reassignment_ratio", 0.01);
    o.randomState = seed(in, "MiniBatchKMeans");
    if (!(o.reassignmentRatio >= 0))
        in.invalid("reassignment_ratio", "a float in the range [0.0, inf)",
                   Value(o.reassignmentRatio));
    in.finish();
    return centresOutcome(miniBatchKMeans(points, o));
}

ClusterOutcome runDbscan(const Points &points, const ValueDict &params)
{
    Reader in("DBSCAN", params);
    DbscanOptions o;
    o.eps = in.real("eps", 0.5);
    o.minSamples = int(in.integer("min_samples", 5));
    // Every neighbour search finds the same neighbours; one k-d tree serves them all.
    in.choice("algorithm", "auto", {"auto", "ball_tree", "kd_tree", "brute"});
    in.finish();
    DbscanResult r = dbscan(points, o);
    ClusterOutcome out;
    out.success = true;
    out.labels = std::move(r.labels);
    ValueList core;
    for (int64_t i : r.coreSampleIndices)
        core.emplace_back(i);
    out.extra.set("core_sample_indices_", Value(std::move(core)));
    return out;
}

// The choice of tree search changes how the spanning tree is found, not which tree it is:
// all six give the same labels here.
ClusterOutcome runHdbscan(const Points &points, const ValueDict &params)
{
    Reader in("HDBSCAN", params);
    HdbscanOptions o;
    o.minClusterSize = in.atLeast("min_cluster_size", 5, 2);
    o.minSamples = in.atLeast("min_samples", o.minClusterSize, 1);
    in.choice("algorithm", "best",
              {"best", "generic", "prims_kdtree", "prims_balltree", "boruvka_kdtree",
               "boruvka_balltree"});
    in.finish();
    ClusterOutcome out;
    out.success = true;
    out.labels = hdbscan(points, o);
    return out;
}

// A count of at least 2 or a fraction of the points, as scikit-learn takes min_samples
// (fraction in [0, 1]) and min_cluster_size (in (0, 1]); an integer 0 or 1 counts as a
// fraction there too.
int countOrFraction(Reader &in, std::string_view key, const Value &v, std::size_t n,
                    bool zeroAllowed)
{
    const double x = v.toDouble();
    if (v.isInt() && v.toInt() >= 2) {
        if (std::size_t(v.toInt()) > n)
            throw std::invalid_argument("OPTICS: " + std::string(key) +
                                        " must be no greater than the number of samples (" +
                                        std::to_string(n) + "). Got " + std::to_string(v.toInt()));
        return int(v.toInt());
    }
    if (!((zeroAllowed ? x >= 0.0 : x > 0.0) && x <= 1.0))
        in.invalid(key,
                   std::string("an int in the range [2, inf) or a float in the range ") +
                       (zeroAllowed ? "[0, 1]" : "(0, 1]"),
                   v);
    return std::max(2, int(x * double(n)));
}

ClusterOutcome runOptics(const Points &points, const ValueDict &params)
{
    Reader in("OPTICS", params);
    const double inf = std::numeric_limits<double>::infinity();
    const std::size_t n = points.rows;
    detail::requireFinite("OPTICS", points);
    if (n == 0)
        throw std::invalid_argument("OPTICS: no points to cluster");
    OpticsOptions o;
    const Value *ms = in.optional("min_samples");
    o.minSamples = ms ? countOrFraction(in, "min_samples", *ms, n, true) : 5;
    if (!ms && n < 5)
        throw std::invalid_argument(
            "OPTICS: min_samples must be no greater than the number of samples (" +
            std::to_string(n) + "). Got 5");
    o.maxEps = in.real("max_eps", inf);
    if (!(o.maxEps >= 0))
        in.invalid("max_eps", "a float in the range [0, inf]", Value(o.maxEps));
    const std::string method = in.choice("cluster_method", "xi", {"xi", "dbscan"});
    const Value *eps = in.optional("eps");
    if (eps && !(eps->toDouble() >= 0))
        in.invalid("eps", "a float in the range [0, inf] or None", *eps);
    const double xi = in.real("xi", 0.05);
    if (!(xi >= 0 && xi <= 1))
        in.invalid("xi", "a float in the range [0.0, 1.0]", Value(xi));
    int minClusterSize = o.minSamples;
    if (const Value *mcs = in.optional("min_cluster_size"))
        minClusterSize = countOrFraction(in, "min_cluster_size", *mcs, n, false);
    const bool correction = in.boolean("predecessor_correction", true);
    in.choice("algorithm", "auto", {"auto", "brute", "ball_tree", "kd_tree"});
    in.finish();
    const double cut = eps ? eps->toDouble() : o.maxEps;
    if (method == "dbscan" && cut > o.maxEps)
        throw std::invalid_argument("OPTICS: specify an epsilon smaller than " +
                                    std::to_string(o.maxEps) + ". Got " + std::to_string(cut));
    const OpticsResult g = opticsGraph(points, o);
    ClusterOutcome out;
    out.success = true;
    if (method == "xi") {
        OpticsXiResult x = opticsXiClusters(g, o.minSamples, minClusterSize, xi, correction);
        out.labels = std::move(x.labels);
        ValueList hierarchy;
        for (const auto &c : x.clusters)
            hierarchy.emplace_back(ValueList{Value(c[0]), Value(c[1])});
        out.extra.set("cluster_hierarchy_", Value(std::move(hierarchy)));
    } else {
        out.labels = opticsDbscanCut(g, cut);
    }
    ValueList reach, core, order, pred;
    for (std::size_t i = 0; i < n; ++i) {
        reach.emplace_back(g.reachability[i]);
        core.emplace_back(g.coreDistances[i]);
        order.emplace_back(g.ordering[i]);
        pred.emplace_back(g.predecessor[i]);
    }
    out.extra.set("reachability_", Value(std::move(reach)));
    out.extra.set("core_distances_", Value(std::move(core)));
    out.extra.set("ordering_", Value(std::move(order)));
    out.extra.set("predecessor_", Value(std::move(pred)));
    return out;
}

ClusterOutcome runMeanShift(const Points &points, const ValueDict &params)
{
    Reader in("MeanShift", params);
    MeanShiftOptions o;
    if (const Value *bw = in.optional("bandwidth")) {
        if (!(bw->toDouble() > 0))
            in.invalid("bandwidth", "a float in the range (0, inf) or None", *bw);
        o.bandwidth = bw->toDouble();
    }
    o.maxIter = in.atLeast("max_iter", 300, 0);
    o.clusterAll = in.boolean("cluster_all", true);
    in.finish();
    MeanShiftResult r = meanShift(points, o);
    ClusterOutcome out;
    out.success = true;
    out.labels = std::move(r.labels);
    out.extra.set("cluster_centers_", rows(r.centers));
    out.extra.set("bandwidth", r.bandwidth);
    out.extra.set("n_iter_", r.nIter);
    return out;
}

ClusterOutcome runGaussianMixture(const Points &points, const ValueDict &params, bool bayesian)
{
    Reader in(bayesian ? "BayesianGaussianMixture" : "GaussianMixture", params);
    MixtureOptions o;
    o.bayesian = bayesian;
    o.nComponents = in.atLeast("n_components", 1, 1);
    o.covarianceType = in.choice("covariance_type", "full", {"full", "tied", "diag", "spherical"});
    o.tol = in.real("tol", 1e-3);
    o.regCovar = in.real("reg_covar", 1e-6);
    o.maxIter = in.atLeast("max_iter", 100, 0);
    o.nInit = in.atLeast("n_init", 1, 1);
    o.initParams = in.choice("init_params", "kmeans", {"kmeans", "random"});
    o.randomState = seed(in, bayesian ? "BayesianGaussianMixture" : "GaussianMixture");
    if (!(o.tol >= 0))
        in.invalid("tol", "a float in the range [0.0, inf)", Value(o.tol));
    if (!(o.regCovar >= 0))
        in.invalid("reg_covar", "a float in the range [0.0, inf)", Value(o.regCovar));
    in.finish();
    MixtureResult r;
    try {
        r = gaussianMixture(points, o);
    } catch (const std::invalid_argument &e) {
        // The mixture code names the plain estimator; name the one asked for.
        const std::string m = e.what();
        if (bayesian && m.rfind("GaussianMixture", 0) == 0)
            throw std::invalid_argument("Bayesian" + m);
        throw;
    }
    ClusterOutcome out;
    out.success = true;
    out.labels = std::move(r.labels);
    ValueList weights, covariances;
    for (double w : r.weights)
        weights.emplace_back(w);
    for (double c : r.covariances)
        covariances.emplace_back(c);
    out.extra.set("weights_", Value(std::move(weights)));
    out.extra.set("means_", rows(r.means));
    out.extra.set("covariances_", Value(std::move(covariances)));
    out.extra.set("lower_bound_", r.lowerBound);
    out.extra.set("n_iter_", r.nIter);
    out.extra.set("converged_", r.converged);
    return out;
}

ClusterOutcome runSpectral(const Points &points, const ValueDict &params)
{
    Reader in("SpectralClustering", params);
    SpectralOptions o;
    o.nClusters = in.atLeast("n_clusters", 8, 1);
    o.assignLabels = in.choice("assign_labels", "kmeans", {"kmeans", "discretize"});
    o.nInit = in.atLeast("n_init", 10, 1);
    o.gamma = in.real("gamma", 1.0);
    if (!(o.gamma >= 0))
        in.invalid("gamma", "a float in the range [0, inf)", Value(o.gamma));
    in.choice("affinity", "rbf", {"rbf"});
    o.randomState = seed(in, "SpectralClustering");
    in.finish();
    SpectralResult r = spectralClustering(points, o);
    ClusterOutcome out;
    out.success = true;
    out.labels = std::move(r.labels);
    return out;
}

} // namespace

const std::vector<std::string> &clusteringMethods()
{
    static const std::vector<std::string> names{
        "KMeans",  "MiniBatchKMeans",    "DBSCAN",
        "HDBSCAN", "GaussianMixture",    "BayesianGaussianMixture",
        "OPTICS",  "SpectralClustering", "MeanShift"};
    return names;
}

namespace {

ClusterOutcome dispatch(std::string_view method, const Points &points, const ValueDict &params)
{
    if (points.values.size() != points.rows * points.cols)
        throw std::invalid_argument("points hold " + std::to_string(points.values.size()) +
                                    " values, not rows x cols");
    if (method == "KMeans")
        return runKMeans(points, params);
    if (method == "MiniBatchKMeans")
        return runMiniBatchKMeans(points, params);
    if (method == "DBSCAN")
        return runDbscan(points, params);
    if (method == "HDBSCAN")
        return runHdbscan(points, params);
    if (method == "GaussianMixture")
        return runGaussianMixture(points, params, false);
    if (method == "BayesianGaussianMixture")
        return runGaussianMixture(points, params, true);
    if (method == "OPTICS")
        return runOptics(points, params);
    if (method == "SpectralClustering")
        return runSpectral(points, params);
    if (method == "MeanShift")
        return runMeanShift(points, params);
    ClusterOutcome out;
    out.message = "unknown clustering method '" + std::string(method) + "'";
    return out;
}

} // namespace

ClusterOutcome runClustering(std::string_view method, const Points &points, const ValueDict &params,
                             const RunControl *control)
{
    detail::ControlScope scope(control);
    try {
        detail::reportProgress(0, 1);
        detail::checkpoint();
        ClusterOutcome out = dispatch(method, points, params);
        if (out.success)
            detail::reportProgress(1, 1);
        return out;
    } catch (const Cancelled &e) {
        ClusterOutcome out;
        out.cancelled = true;
        out.message = e.what();
        return out;
    } catch (const std::exception &e) {
        ClusterOutcome out;
        out.message = e.what();
        return out;
    }
}

} // namespace orvane::cluster
