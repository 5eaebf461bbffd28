#pragma once
// What the plain and the variational Gaussian mixture share. The variational updates live in a
// unit of their own (bayesmixture.cpp): each half instantiates its own Eigen expressions, and
// apart they compile in parallel.

#include <Eigen/Core>

#include <cmath>
#include <vector>

namespace orvane::cluster::detail {

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

enum class Cov { Full, Tied, Diag, Spherical };

struct Model {
    // Variational state of the Bayesian mixture (unused by the plain one).
    Vector wc0, wc1, meanPrecision, dof;
    Vector weights;
    Matrix means;                      // k x d
    std::vector<Matrix> covariances;   // full: k of d x d; tied: 1; diag/spherical: 1 of k x d
    std::vector<Matrix> precisionChol; // same shapes; diag/spherical hold 1/sqrt(variance)
};

[[noreturn]] void collapsed();
// The precision factor of a covariance; collapsed() when it is not positive definite.
Matrix precisionCholesky(const Matrix &cov);
// log N(x | mean_k, cov_k) for every point and component, into `out` (its storage kept where
// the size holds: a fit's iterations reuse it rather than touch fresh pages).
void logGaussian(const Matrix &X, const Model &m, Cov type, Matrix &out);

struct Priors {
    double weightConcentration = 0, meanPrecision = 1, dof = 0;
    Vector mean;
    Matrix covariance; // d x d (full, tied), 1 x d (diag), 1 x 1 (spherical)
};

Priors priors(const Matrix &X, Cov type, int k);
// The variational parameters from the statistics (nk, xk = means, sk = covariances) that
// estimate() left in `m`; then the component covariances and their precision factors.
void bayesUpdate(const Vector &nk, const Priors &p, Cov type, Model &m);
// Normalises each row of log responsibilities by its log-sum-exp; returns the mean of those
// sums (the mean log-likelihood). `sums` is room for the rows' sums.
double normaliseLogRows(Matrix &logResp, std::vector<double> &sums);
// exp of every entry into `out`, in parallel, each entry as one pass over the whole would give
// it.
void expOf(const Matrix &a, Matrix &out);

// Room a fit reuses from one iteration to the next.
struct Workspace {
    Matrix resp;
    std::vector<double> rowSums;
};

// Mean log-likelihood and log responsibilities under the variational posterior.
double bayesExpectation(const Matrix &X, const Model &m, Cov type, Matrix &logResp, Workspace &ws);
// The lower bound the variational fit maximises.
double bayesBound(const Matrix &logResp, const Model &m, Cov type, Eigen::Index d);

} // namespace orvane::cluster::detail
