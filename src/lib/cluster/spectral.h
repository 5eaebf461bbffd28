#pragma once

#include "lib/cluster/points.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::cluster {

// scikit-learn 1.2's SpectralClustering parameters for the RBF affinity, with its defaults.
struct SpectralOptions {
    int nClusters = 8;
    std::string assignLabels = "kmeans"; // or "discretize"
    int nInit = 10;
    double gamma = 1.0;
    uint32_t randomState = 0;
};

struct SpectralResult {
    std::vector<int64_t> labels;
    Points embedding; // points x nClusters, the map the labels are assigned on
};

// Spectral clustering on the dense RBF affinity exp(-gamma |x - y|^2): the eigenvectors of the
// normalised Laplacian with the smallest eigenvalues, divided by the square-root degrees and
// sign-fixed as the reference fixes them, then k-means (or the discretising rotation) drawing
// from the same seeded stream after the reference's n start-vector draws. Dense, so memory
// grows with the square of the number of points: refused above spectralMaxPoints.
SpectralResult spectralClustering(const Points &points, const SpectralOptions &options);

inline constexpr std::size_t spectralMaxPoints = 20000;

} // namespace orvane::cluster
