#include "apps/clustering/orvcluster.h"

#include "lib/cluster/cluster.h"
#include "lib/cluster/optics.h"
#include "lib/cluster/scaler.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

using orvane::Value;
using orvane::ValueDict;

namespace {

struct Method {
    const char *name;   // as the window lists it
    const char *layer;  // as the clustering layer (and scikit-learn) names the estimator
    ValueDict defaults; // what the window's parameter page starts with
};

std::vector<Method> methodTable()
{
    return {
        {"kmeans",
         "KMeans",
         {{"n_clusters", 2}, {"init", "k-means++"}, {"max_iter", 300}, {"algorithm", "lloyd"}}},
        {"MiniBatchKMeans",
         "MiniBatchKMeans",
         {{"n_clusters", 2}, {"init", "k-means++"}, {"max_iter", 300}}},
        {"DBSCAN", "DBSCAN", {{"eps", 0.5}, {"min_samples", 5}, {"algorithm", "auto"}}},
        {"HDBSCAN",
         "HDBSCAN",
         {{"min_cluster_size", 5}, {"min_samples", 5}, {"algorithm", "best"}}},
        {"GaussianMixture",
         "GaussianMixture",
         {{"n_components", 2},
          {"covariance_type", "full"},
          {"init_params", "kmeans"},
          {"max_iter", 100}}},
        {"BayesianGaussianMixture",
         "BayesianGaussianMixture",
         {{"n_components", 2},
          {"covariance_type", "full"},
          {"init_params", "kmeans"},
          {"max_iter", 100}}},
        {"OPTICS",
         "OPTICS",
         {{"min_samples", 5},
          {"cluster_method", "xi"},
          {"xi", 0.05},
          {"eps", 0.5},
          {"min_cluster_size", 0.05},
          {"algorithm", "auto"}}},
        {"SpectralClustering",
         "SpectralClustering",
         {{"n_clusters", 2}, {"assign_labels", "kmeans"}, {"random_state", 0}}},
        {"MeanShift", "MeanShift", {{"bandwidth", Value()}, {"max_iter", 300}}},
    };
}

// The reachability graph the OPTICS run reports among its extra results.
orvane::cluster::OpticsResult opticsGraphOf(const orvane::cluster::ClusterOutcome &r)
{
    orvane::cluster::OpticsResult g;
    for (const Value &v : r.extra.at("reachability_").items())
        g.reachability.push_back(v.toDouble());
    for (const Value &v : r.extra.at("core_distances_").items())
        g.coreDistances.push_back(v.toDouble());
    for (const Value &v : r.extra.at("ordering_").items())
        g.ordering.push_back(v.toInt());
    return g;
}

const Value &required(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::invalid_argument(std::string("clustering parameters: missing key '") + key +
                                    "'");
    return *v;
}

} // namespace

ORVCluster::ORVCluster(orvane::cluster::Points data, ValueDict parm)
    : m_data(std::move(data)), m_clusterparm(std::move(parm))
{
    preparecluster();
}

void ORVCluster::preparecluster()
{
    const Value &methods = required(m_clusterparm, "methods");
    if (!methods.isText())
        throw std::invalid_argument("clustering parameters: 'methods' must be a method name");
    m_methods = methods.text();
    const Value &fitparm = required(m_clusterparm, "fitparm");
    if (!fitparm.isDict())
        throw std::invalid_argument("clustering parameters: 'fitparm' must be a dictionary");
    m_fitparm = fitparm.dict();
    orvane::cluster::StandardScaler scaler;
    m_fitdata = scaler.fitTransform(m_data);
}

ValueDict ORVCluster::clusterinfo() const
{
    ValueDict table;
    for (const Method &m : methodTable())
        table.set(m.name, Value(ValueDict{{"parm", Value(m.defaults)}}));
    return table;
}

std::vector<int64_t> ORVCluster::run_fit(const orvane::cluster::RunControl *control)
{
    const Method *method = nullptr;
    const std::vector<Method> table = methodTable();
    for (const Method &m : table)
        if (m_methods == m.name)
            method = &m;
    if (!method)
        throw std::invalid_argument("unknown clustering method '" + m_methods + "'");
    std::optional<double> opticsEps;
    if (m_methods == "OPTICS") {
        // The labels are the cut of the reachability at eps, whatever the estimator's own
        // extraction gives; the key leaves fitparm.
        opticsEps = required(m_fitparm, "eps").toDouble();
        m_fitparm.erase("eps");
    }
    const ValueDict &params = m_fitparm;
    orvane::cluster::ClusterOutcome r =
        orvane::cluster::runClustering(method->layer, m_fitdata, params, control);
    if (r.cancelled)
        throw orvane::cluster::Cancelled();
    if (!r.success)
        throw std::invalid_argument(m_methods + ": " + r.message);
    if (opticsEps)
        r.labels = orvane::cluster::opticsDbscanCut(opticsGraphOf(r), *opticsEps);
    if (m_methods == "kmeans") {
        ValueDict used{{"algorithm", "lloyd"}, {"copy_x", true},  {"init", "k-means++"},
                       {"max_iter", 300},      {"n_clusters", 8}, {"n_init", 10},
                       {"random_state", 0},    {"tol", 1e-4},     {"verbose", 0}};
        for (const auto &[key, value] : params)
            used.set(key, value);
        m_runnerparm = std::move(used);
    }
    return std::move(r.labels);
}
