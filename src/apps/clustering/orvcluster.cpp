/*
 * Turns a method name and a parameter dictionary into one label per point. The constructor checks
 * the dictionary and scales the points; run_fit then finds the method's row in the table and calls
 * its runner. The runners meet in runMethod, which hands the scaled points to the clustering layer
 * and turns a stopped or refused run into an exception. The parameters travel by reference from
 * m_fitparm, so a run can change them.
 */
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

// One row of the table. run_fit looks a row up by name and so does runMethod, so name must equal
// both the caller's "methods" value and the string the row's runner passes on. The kmeans row is
// the one whose layer differs from its name.
struct Method {
    const char *name;  // as the window lists it
    const char *layer; // as the clustering layer (and scikit-learn) names the estimator
    ORVCluster::Labels (ORVCluster::*call)(ValueDict &, const ORVCluster::RunControl *);
    ValueDict defaults; // what the window's parameter page starts with
};

std::vector<Method> methodTable()
{
    return {
        {"kmeans",
         "KMeans",
         &ORVCluster::kmeansORV,
         {{"n_clusters", 2}, {"init", "k-means++"}, {"max_iter", 300}, {"algorithm", "lloyd"}}},
        {"MiniBatchKMeans",
         "MiniBatchKMeans",
         &ORVCluster::orvMBK,
         {{"n_clusters", 2}, {"init", "k-means++"}, {"max_iter", 300}}},
        {"DBSCAN",
         "DBSCAN",
         &ORVCluster::dbscanORV,
         {{"eps", 0.5}, {"min_samples", 5}, {"algorithm", "auto"}}},
        {"HDBSCAN",
         "HDBSCAN",
         &ORVCluster::orvHDBSCAN,
         {{"min_cluster_size", 5}, {"min_samples", 5}, {"algorithm", "best"}}},
        {"GaussianMixture",
         "GaussianMixture",
         &ORVCluster::orvGMM,
         {{"n_components", 2},
          {"covariance_type", "full"},
          {"init_params", "kmeans"},
          {"max_iter", 100}}},
        {"BayesianGaussianMixture",
         "BayesianGaussianMixture",
         &ORVCluster::orvBGM,
         {{"n_components", 2},
          {"covariance_type", "full"},
          {"init_params", "kmeans"},
          {"max_iter", 100}}},
        {"OPTICS",
         "OPTICS",
         &ORVCluster::orvOPTICS,
         {{"min_samples", 5},
          {"cluster_method", "xi"},
          {"xi", 0.05},
          {"eps", 0.5},
          {"min_cluster_size", 0.05},
          {"algorithm", "auto"}}},
        {"SpectralClustering",
         "SpectralClustering",
         &ORVCluster::orvSPEC,
         {{"n_clusters", 2}, {"assign_labels", "kmeans"}, {"random_state", 0}}},
        {"MeanShift",
         "MeanShift",
         &ORVCluster::orvMSC,
         {{"bandwidth", Value()}, {"max_iter", 300}}},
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

// Returns a reference into d, good until that entry is changed or erased; runMethod therefore
// converts eps to a double before it erases the key.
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

// Checks the dictionary before it scales, so a bad parameter is reported ahead of bad points. The
// method name is checked here for being text; whether it is known comes out in run_fit.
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
    // The methods are given m_fitdata, so a distance such as eps 0.5 is measured on the scaled
    // axes, not in the units of m_data.
    m_fitdata = scaler.fitTransform(m_data);
}

ValueDict ORVCluster::clusterinfo() const
{
    ValueDict table;
    for (const Method &m : methodTable())
        table.set(m.name, Value(ValueDict{{"parm", Value(m.defaults)}}));
    return table;
}

// Passes m_fitparm itself, not a copy. An OPTICS run takes "eps" out of it and needs that key at
// its start, so an engine serves one such run; the window builds a new engine for each Fit.
std::vector<int64_t> ORVCluster::run_fit(const orvane::cluster::RunControl *control)
{
    for (const Method &m : methodTable())
        if (m_methods == m.name)
            return (this->*m.call)(m_fitparm, control);
    throw std::invalid_argument("unknown clustering method '" + m_methods + "'");
}

// Each runner fixes the method name and ignores m_methods, so it can also be called directly with
// a dictionary of the caller's. The dictionary is not const because runMethod may erase from it.
ORVCluster::Labels ORVCluster::kmeansORV(ValueDict &p, const RunControl *c)
{
    return runMethod("kmeans", p, c);
}
ORVCluster::Labels ORVCluster::orvMBK(ValueDict &p, const RunControl *c)
{
    return runMethod("MiniBatchKMeans", p, c);
}
ORVCluster::Labels ORVCluster::dbscanORV(ValueDict &p, const RunControl *c)
{
    return runMethod("DBSCAN", p, c);
}
ORVCluster::Labels ORVCluster::orvHDBSCAN(ValueDict &p, const RunControl *c)
{
    return runMethod("HDBSCAN", p, c);
}
ORVCluster::Labels ORVCluster::orvGMM(ValueDict &p, const RunControl *c)
{
    return runMethod("GaussianMixture", p, c);
}
ORVCluster::Labels ORVCluster::orvBGM(ValueDict &p, const RunControl *c)
{
    return runMethod("BayesianGaussianMixture", p, c);
}
ORVCluster::Labels ORVCluster::orvOPTICS(ValueDict &p, const RunControl *c)
{
    return runMethod("OPTICS", p, c);
}
ORVCluster::Labels ORVCluster::orvSPEC(ValueDict &p, const RunControl *c)
{
    return runMethod("SpectralClustering", p, c);
}
ORVCluster::Labels ORVCluster::orvMSC(ValueDict &p, const RunControl *c)
{
    return runMethod("MeanShift", p, c);
}

ORVCluster::Labels ORVCluster::runMethod(const std::string &name, ValueDict &parm,
                                         const RunControl *control)
{
    // Kept in a local because the iterator found below points into it and is still used for the
    // clustering call.
    const std::vector<Method> table = methodTable();
    const auto method =
        std::find_if(table.begin(), table.end(), [&](const Method &m) { return name == m.name; });
    if (method == table.end())
        throw std::invalid_argument("unknown clustering method '" + name + "'");
    std::optional<double> opticsEps;
    if (name == "OPTICS") {
        // The labels are the cut of the reachability at eps, whatever the estimator's own
        // extraction gives; the key leaves the parameters.
        opticsEps = required(parm, "eps").toDouble();
        parm.erase("eps");
    }
    const ValueDict &params = parm;
    orvane::cluster::ClusterOutcome r =
        orvane::cluster::runClustering(method->layer, m_fitdata, params, control);
    // Tested before success, so that a run the user stopped is not reported as refused parameters.
    if (r.cancelled)
        throw orvane::cluster::Cancelled();
    if (!r.success)
        throw std::invalid_argument(name + ": " + r.message);
    // Replaces the labels of the run, so the cut at eps decides even when cluster_method is "xi".
    if (opticsEps)
        r.labels = orvane::cluster::opticsDbscanCut(opticsGraphOf(r), *opticsEps);
    if (name == "kmeans") {
        // Starts from a full set of values and lays the caller's over it: with n_clusters 2 and
        // max_iter 300 given, n_clusters turns from 8 into 2 while tol stays 1e-4.
        ValueDict used{{"algorithm", "lloyd"}, {"copy_x", true},  {"init", "k-means++"},
                       {"max_iter", 300},      {"n_clusters", 8}, {"n_init", 10},
                       {"random_state", 0},    {"tol", 1e-4},     {"verbose", 0}};
        for (const auto &[key, value] : params)
            used.set(key, value);
        m_runnerparm = std::move(used);
    }
    // A member of a local is not moved implicitly on return; without std::move the label vector
    // would be copied.
    return std::move(r.labels);
}
