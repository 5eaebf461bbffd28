// bench_cluster [points]: the clustering methods on 1e5 standardised two-column points (the
// size of a long event table), against scikit-learn on the same points in the same run.
// OPTICS (quadratic at the default max_eps), spectral clustering (a dense n x n affinity) and
// mean shift (every point a seed) are timed on 1e4 points.

#include "lib/cluster/cluster.h"
#include "lib/cluster/scaler.h"

#include "support/benchsupport.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using namespace orvane;
using namespace orvane::cluster;

const std::string kScript = std::string(ORVANE_SOURCE_DIR) + "/bench/cluster/reference.py";

double unit(uint64_t i)
{
    uint64_t z = i * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * 0x1p-53;
}

// Three groups of event-like points (dwell, blockade), with uniform spread; then scaled.
Points table(std::size_t n)
{
    const double cx[3] = {0.0, 3.0, 1.0}, cy[3] = {0.0, 1.0, 4.0};
    Points p;
    p.rows = n;
    p.cols = 2;
    for (std::size_t i = 0; i < n; ++i) {
        p.values.push_back(cx[i % 3] + 2.0 * unit(2 * i) - 1.0);
        p.values.push_back(cy[i % 3] + 2.0 * unit(2 * i + 1) - 1.0);
    }
    StandardScaler s;
    return s.fitTransform(p);
}

// `base` is the run's size, which the reference script derives every job's size from.
void job(const char *name, const char *method, const ValueDict &params, std::size_t n,
         std::size_t base, bool hasReference = true)
{
    const Points pts = table(n);
    ClusterOutcome r;
    const double ours = bench::timeBest([&] { r = runClustering(method, pts, params); }, 1);
    if (!r.success)
        std::fprintf(stderr, "%s failed: %s\n", name, r.message.c_str());
    bench::report(name, ours,
                  hasReference ? bench::referenceSeconds(kScript, name, std::to_string(base))
                               : std::nullopt,
                  std::to_string(n) + " points");
}

} // namespace

int main(int argc, char **argv)
{
    const std::size_t n = argc > 1 ? std::size_t(std::stod(argv[1])) : 100000;
    const std::size_t small = n / 10;
    job("kmeans", "KMeans", {{"n_clusters", 3}, {"n_init", 10}}, n, n);
    job("minibatch", "MiniBatchKMeans", {{"n_clusters", 3}, {"n_init", 3}}, n, n);
    job("dbscan", "DBSCAN", {{"eps", 0.1}, {"min_samples", 5}}, n, n);
    // scikit-learn 1.2 has no HDBSCAN.
    job("hdbscan", "HDBSCAN", {{"min_cluster_size", 5}, {"min_samples", 5}}, n, n, false);
    job("gmm", "GaussianMixture", {{"n_components", 3}}, n, n);
    job("bgm", "BayesianGaussianMixture", {{"n_components", 3}}, n, n);
    job("optics", "OPTICS", {{"min_samples", 5}, {"eps", 0.1}}, small, n);
    job("spectral", "SpectralClustering", {{"n_clusters", 3}}, small / 5, n);
    job("meanshift", "MeanShift", {{"bandwidth", 0.5}}, small, n);
    return 0;
}
