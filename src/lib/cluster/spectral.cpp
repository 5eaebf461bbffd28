#include "lib/cluster/spectral.h"

#include "lib/cluster/decompositions_p.h"
#include "lib/cluster/eigenpoints_p.h"
#include "lib/cluster/finite_p.h"
#include "lib/cluster/kmeans.h"
#include "lib/cluster/randomstate.h"
#include "lib/cluster/runcontrol.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace orvane::cluster {

namespace {

using Matrix = Eigen::MatrixXd;

// discretize(): the rotation of the embedding closest to an indicator matrix.
std::vector<int64_t> discretize(Matrix v, RandomState &rng)
{
    const Eigen::Index n = v.rows(), k = v.cols();
    const double eps = std::numeric_limits<double>::epsilon();
    const double normOnes = std::sqrt(double(n));
    for (Eigen::Index i = 0; i < k; ++i) {
        v.col(i) = v.col(i) / v.col(i).norm() * normOnes;
        if (v(0, i) != 0)
            v.col(i) = -v.col(i) * (v(0, i) > 0 ? 1.0 : -1.0);
    }
    v = (v.array().colwise() / v.rowwise().norm().array()).matrix();
    std::vector<int64_t> labels(std::size_t(n), 0);
    for (int restart = 0; restart < 30; ++restart) {
        Matrix rotation = Matrix::Zero(k, k);
        rotation.col(0) = v.row(Eigen::Index(rng.randint(n))).transpose();
        Eigen::VectorXd c = Eigen::VectorXd::Zero(n);
        for (Eigen::Index j = 1; j < k; ++j) {
            c += (v * rotation.col(j - 1)).cwiseAbs();
            Eigen::Index at;
            c.minCoeff(&at);
            rotation.col(j) = v.row(at).transpose();
        }
        double last = 0;
        for (int iter = 1;; ++iter) {
            detail::checkpoint();
            const Matrix t = v * rotation;
            Matrix tSvd = Matrix::Zero(k, k);
            for (Eigen::Index i = 0; i < n; ++i) {
                Eigen::Index at;
                t.row(i).maxCoeff(&at);
                labels[std::size_t(i)] = at;
                tSvd.row(at) += v.row(i);
            }
            Matrix next;
            double singularSum = 0;
            if (!detail::svdRotation(tSvd, next, singularSum))
                break;
            const double ncut = 2.0 * (double(n) - singularSum);
            if (std::abs(ncut - last) < eps || iter > 20)
                return labels;
            last = ncut;
            rotation = std::move(next);
        }
    }
    throw std::invalid_argument("SpectralClustering: SVD did not converge");
}

} // namespace

SpectralResult spectralClustering(const Points &points, const SpectralOptions &o)
{
    detail::requireFinite("SpectralClustering", points);
    const std::size_t n = points.rows;
    const int k = o.nClusters;
    if (k < 1)
        throw std::invalid_argument("SpectralClustering: n_clusters must be at least 1");
    if (o.assignLabels != "kmeans" && o.assignLabels != "discretize")
        throw std::invalid_argument("SpectralClustering: assign_labels must be 'kmeans' or "
                                    "'discretize', got '" +
                                    o.assignLabels + "'");
    if (n < 2 || n < std::size_t(k))
        throw std::invalid_argument("SpectralClustering: n_samples=" + std::to_string(n) +
                                    " should be >= n_clusters=" + std::to_string(k) +
                                    " and at least 2");
    if (n > spectralMaxPoints)
        throw std::invalid_argument("SpectralClustering: " + std::to_string(n) +
                                    " points need a dense " + std::to_string(n) + " x " +
                                    std::to_string(n) + " affinity; at most " +
                                    std::to_string(spectralMaxPoints) + " are taken");

    // RBF affinity by the norm expansion euclidean_distances uses, diagonal distance 0.
    const Matrix X = detail::toMatrix(points);
    const Eigen::VectorXd norms = X.rowwise().squaredNorm();
    Matrix A = -2.0 * X * X.transpose();
    A.colwise() += norms;
    A.rowwise() += norms.transpose();
    A = A.cwiseMax(0.0);
    A.diagonal().setZero();
    A = (-o.gamma * A.array()).exp().matrix();

    // Normalised Laplacian I - D^-1/2 A D^-1/2 of the graph without self-loops (the degrees
    // leave the unit diagonal out, as the reference's Laplacian does).
    A.diagonal().setZero();
    Eigen::VectorXd dd = A.colwise().sum().transpose();
    for (Eigen::Index i = 0; i < dd.size(); ++i)
        dd(i) = dd(i) == 0 ? 1.0 : std::sqrt(dd(i));
    // The k smallest eigenpairs of the Laplacian are the k largest of M = D^-1/2 A D^-1/2:
    // a Lanczos solver finds them in O(n^2) per step where a full decomposition costs n^3.
    const Matrix M =
        ((A.array().colwise() / dd.array()).rowwise() / dd.transpose().array()).matrix();
    A.resize(0, 0);
    const Matrix vectors = detail::largestEigenvectors(M, k);

    RandomState rng(o.randomState);
    // The reference draws the solver's start vector first; keep the stream in step.
    for (std::size_t i = 0; i < n; ++i)
        rng.randomSample();

    Matrix maps(Eigen::Index(n), k);
    for (int c = 0; c < k; ++c) {
        Eigen::VectorXd v = vectors.col(c).array() / dd.array();
        Eigen::Index at;
        v.cwiseAbs().maxCoeff(&at);
        if (v(at) < 0)
            v = -v;
        maps.col(c) = v;
    }
    SpectralResult out;
    out.embedding.rows = n;
    out.embedding.cols = std::size_t(k);
    out.embedding.values.resize(n * std::size_t(k));
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < k; ++c)
            out.embedding.at(i, std::size_t(c)) = maps(Eigen::Index(i), c);
    if (o.assignLabels == "kmeans") {
        KMeansOptions ko;
        ko.nClusters = k;
        ko.nInit = o.nInit;
        out.labels = kmeans(out.embedding, ko, rng).labels;
    } else {
        out.labels = discretize(maps, rng);
    }
    return out;
}

} // namespace orvane::cluster
