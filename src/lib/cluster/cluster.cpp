#include "lib/cluster/cluster.h"

#include "lib/cluster/dbscan.h"
#include "lib/cluster/kmeans.h"

#include <exception>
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

    std::string text(std::string_view key, std::string fallback)
    {
        const Value *v = take(key);
        if (!v || v->isNone())
            return fallback;
        if (!v->isText())
            fail(key, "a text", *v);
        return v->text();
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

ClusterOutcome runKMeans(const Points &points, const ValueDict &params)
{
    Reader in("KMeans", params);
    KMeansOptions o;
    o.nClusters = int(in.integer("n_clusters", 8));
    o.init = in.text("init", "k-means++");
    o.nInit = int(in.integer("n_init", 10));
    o.maxIter = int(in.integer("max_iter", 300));
    o.tol = in.real("tol", 1e-4);
    const int64_t seed = in.integer("random_state", 0);
    if (seed < 0 || seed > 0xffffffffLL)
        throw std::invalid_argument("KMeans: random_state must be between 0 and 2**32 - 1");
    o.randomState = uint32_t(seed);
    in.finish();
    KMeansResult r = kmeans(points, o);
    ClusterOutcome out;
    out.success = true;
    out.labels = std::move(r.labels);
    out.extra.set("cluster_centers_", rows(r.centers));
    out.extra.set("inertia_", r.inertia);
    out.extra.set("n_iter_", r.nIter);
    return out;
}

ClusterOutcome runDbscan(const Points &points, const ValueDict &params)
{
    Reader in("DBSCAN", params);
    DbscanOptions o;
    o.eps = in.real("eps", 0.5);
    o.minSamples = int(in.integer("min_samples", 5));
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

} // namespace

const std::vector<std::string> &clusteringMethods()
{
    static const std::vector<std::string> names{"KMeans", "DBSCAN"};
    return names;
}

ClusterOutcome runClustering(std::string_view method, const Points &points, const ValueDict &params)
{
    try {
        if (points.values.size() != points.rows * points.cols)
            throw std::invalid_argument("points hold " + std::to_string(points.values.size()) +
                                        " values, not rows x cols");
        if (method == "KMeans")
            return runKMeans(points, params);
        if (method == "DBSCAN")
            return runDbscan(points, params);
        ClusterOutcome out;
        out.message = "unknown clustering method '" + std::string(method) + "'";
        return out;
    } catch (const std::exception &e) {
        ClusterOutcome out;
        out.message = e.what();
        return out;
    }
}

} // namespace orvane::cluster
