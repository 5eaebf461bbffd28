#pragma once

#include "lib/cluster/points.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::cluster {

// scikit-learn 1.2's GaussianMixture parameters, with its defaults (random_state seeded).
struct MixtureOptions {
    int nComponents = 1;
    std::string covarianceType = "full"; // "tied", "diag", "spherical"
    double tol = 1e-3;
    double regCovar = 1e-6;
    int maxIter = 100;
    int nInit = 1;
    std::string initParams = "kmeans"; // or "random"
    uint32_t randomState = 0;
    // BayesianGaussianMixture: a Dirichlet-process weight prior (concentration 1/k), a normal
    // prior on the means at the data mean (precision 1), a Wishart prior with as many degrees
    // of freedom as features on the data covariance; the bound is the variational one.
    bool bayesian = false;
};

struct MixtureResult {
    std::vector<int64_t> labels; // the most likely component of each point
    std::vector<double> weights;
    Points means;
    // Per component a features x features matrix ("full"), one shared matrix ("tied"), per
    // component the diagonal ("diag") or one variance ("spherical"), flattened row-major.
    std::vector<double> covariances;
    double lowerBound = 0; // mean log-likelihood per point of the kept run
    int nIter = 0;
    bool converged = false;
};

// Expectation-maximisation as scikit-learn runs it: responsibilities from one seeded k-means
// run (or uniform draws normalised per point), covariances regularised by regCovar, stopped
// when the mean log-likelihood changes by less than tol; the best of nInit runs is kept and a
// last expectation step gives the labels. Throws std::invalid_argument for bad options and for
// components whose covariance collapses.
MixtureResult gaussianMixture(const Points &points, const MixtureOptions &options);

} // namespace orvane::cluster
