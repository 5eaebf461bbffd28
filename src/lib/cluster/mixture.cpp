#include "lib/cluster/mixture.h"

#include "lib/cluster/decompositions_p.h"
#include "lib/cluster/eigenpoints_p.h"
#include "lib/cluster/finite_p.h"
#include "lib/cluster/kmeans.h"
#include "lib/cluster/mixture_p.h"
#include "lib/cluster/randomstate.h"
#include "lib/cluster/runcontrol.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace orvane::cluster {

namespace detail {

[[noreturn]] void collapsed()
{
    throw std::invalid_argument(
        "GaussianMixture: fitting the mixture model failed because some components have "
        "ill-defined empirical covariance (for instance caused by singleton or collapsed "
        "samples). Try to decrease the number of components, or increase reg_covar.");
}

Matrix precisionCholesky(const Matrix &cov)
{
    Matrix precision;
    if (!precisionCholesky(cov, precision))
        collapsed();
    return precision;
}

namespace {

// The E-step treats rows independently, so it runs in row blocks on the pool. Each block does
// per row what one pass over all rows does, and sums across rows stay in row order: the result
// does not depend on the split or the machine.
constexpr std::size_t kRowBlock = 2048;

Matrix logGaussianBlock(const Matrix &X, const Model &m, Cov type)
{
    const Eigen::Index n = X.rows(), d = X.cols(), k = m.means.rows();
    Matrix logProb(n, k);
    Vector logDet(k);
    switch (type) {
    case Cov::Full:
    case Cov::Tied:
        for (Eigen::Index c = 0; c < k; ++c) {
            const Matrix &P = m.precisionChol[type == Cov::Full ? c : 0];
            logDet(c) = P.diagonal().array().log().sum();
            const Matrix y = (X * P).rowwise() - m.means.row(c) * P;
            logProb.col(c) = y.rowwise().squaredNorm();
        }
        break;
    case Cov::Diag: {
        const Matrix &P = m.precisionChol[0]; // k x d
        logDet = P.array().log().rowwise().sum();
        const Matrix prec = P.array().square();
        const Vector a = (m.means.array().square() * prec.array()).rowwise().sum();
        logProb = (-2 * X * (m.means.array() * prec.array()).matrix().transpose() +
                   X.array().square().matrix() * prec.transpose())
                      .rowwise() +
                  a.transpose();
        break;
    }
    case Cov::Spherical: {
        const Vector P = m.precisionChol[0].col(0);
        logDet = double(d) * P.array().log();
        const Vector prec = P.array().square();
        const Vector a = m.means.rowwise().squaredNorm().array() * prec.array();
        const Vector norms = X.rowwise().squaredNorm();
        logProb =
            ((-2 * X * m.means.transpose()).array().rowwise() * prec.transpose().array()).matrix() +
            norms * prec.transpose();
        logProb.rowwise() += a.transpose();
        break;
    }
    }
    const double c0 = double(d) * std::log(2 * std::numbers::pi);
    return ((-0.5 * (logProb.array() + c0)).rowwise() + logDet.transpose().array()).matrix();
}

} // namespace

void logGaussian(const Matrix &X, const Model &m, Cov type, Matrix &out)
{
    out.resize(X.rows(), m.means.rows());
    parallel::forChunks(std::size_t(X.rows()), kRowBlock, [&](std::size_t b, std::size_t e) {
        const auto rows = Eigen::Index(e - b);
        const Matrix block = X.middleRows(Eigen::Index(b), rows);
        out.middleRows(Eigen::Index(b), rows) = logGaussianBlock(block, m, type);
    });
}

double normaliseLogRows(Matrix &logResp, std::vector<double> &lse)
{
    const auto n = std::size_t(logResp.rows());
    lse.resize(n);
    parallel::forChunks(n, kRowBlock, [&](std::size_t b, std::size_t e) {
        for (std::size_t r = b; r < e; ++r) {
            const auto i = Eigen::Index(r);
            const double top = logResp.row(i).maxCoeff();
            lse[r] = top + std::log((logResp.row(i).array() - top).exp().sum());
            logResp.row(i).array() -= lse[r];
        }
    });
    double total = 0;
    for (double v : lse)
        total += v;
    return total / double(n);
}

void expOf(const Matrix &a, Matrix &out)
{
    out.resize(a.rows(), a.cols());
    // Blocks of whole groups of 8 entries: Eigen then splits each into the same vector and
    // scalar steps as one pass (its vector and scalar exp differ in the last bit).
    constexpr std::size_t group = 8;
    const auto size = std::size_t(a.size());
    parallel::forChunks((size + group - 1) / group, kRowBlock, [&](std::size_t b, std::size_t e) {
        const std::size_t from = b * group, to = std::min(size, e * group);
        const auto len = Eigen::Index(to - from);
        Eigen::Map<Eigen::ArrayXd>(out.data() + from, len) =
            Eigen::Map<const Eigen::ArrayXd>(a.data() + from, len).exp();
    });
}

} // namespace detail

namespace {

using namespace detail;

void estimate(const Matrix &X, const Matrix &resp, Cov type, double reg, Model &m)
{
    const Eigen::Index k = resp.cols();
    const double eps10 = 10 * std::numeric_limits<double>::epsilon();
    const Vector nk = resp.colwise().sum().transpose().array() + eps10;
    m.means = (resp.transpose() * X).array().colwise() / nk.array();
    m.covariances.clear();
    m.precisionChol.clear();
    switch (type) {
    case Cov::Full: {
        // Each component's scatter is summed over blocks of rows, on the pool, and the blocks
        // are added in row order: the same on any machine, and no n x d temporaries.
        const Eigen::Index n = X.rows();
        const auto blocks =
            std::size_t((n + Eigen::Index(kRowBlock) - 1) / Eigen::Index(kRowBlock));
        std::vector<Matrix> partial(std::size_t(k) * blocks);
        parallel::run(partial.size(), [&](std::size_t t) {
            const auto c = Eigen::Index(t / blocks);
            const auto r0 = Eigen::Index((t % blocks) * kRowBlock);
            const Eigen::Index len = std::min(Eigen::Index(kRowBlock), n - r0);
            const Matrix diff = X.middleRows(r0, len).rowwise() - m.means.row(c);
            partial[t] = (diff.array().colwise() * resp.col(c).segment(r0, len).array())
                             .matrix()
                             .transpose() *
                         diff;
        });
        for (Eigen::Index c = 0; c < k; ++c) {
            Matrix cov = partial[std::size_t(c) * blocks];
            for (std::size_t b = 1; b < blocks; ++b)
                cov += partial[std::size_t(c) * blocks + b];
            cov /= nk(c);
            cov.diagonal().array() += reg;
            m.precisionChol.push_back(precisionCholesky(cov));
            m.covariances.push_back(std::move(cov));
        }
        break;
    }
    case Cov::Tied: {
        const Matrix avgX2 = X.transpose() * X;
        const Matrix avgMeans2 =
            (m.means.array().colwise() * nk.array()).matrix().transpose() * m.means;
        Matrix cov = (avgX2 - avgMeans2) / nk.sum();
        cov.diagonal().array() += reg;
        m.precisionChol.push_back(precisionCholesky(cov));
        m.covariances.push_back(std::move(cov));
        break;
    }
    case Cov::Diag:
    case Cov::Spherical: {
        const Matrix avgX2 =
            (resp.transpose() * X.array().square().matrix()).array().colwise() / nk.array();
        const Matrix avgXMeans =
            m.means.array() * ((resp.transpose() * X).array().colwise() / nk.array());
        Matrix var =
            (avgX2.array() - 2 * avgXMeans.array() + m.means.array().square() + reg).matrix();
        if (type == Cov::Spherical)
            var = Matrix(var.rowwise().mean());
        if ((var.array() <= 0).any())
            collapsed();
        m.precisionChol.push_back(var.array().rsqrt().matrix());
        m.covariances.push_back(std::move(var));
        break;
    }
    }
}

// Mean log-likelihood and log responsibilities.
double expectation(const Matrix &X, const Model &m, Cov type, Matrix &logResp, Workspace &ws)
{
    logGaussian(X, m, type, logResp);
    logResp.rowwise() += m.weights.array().log().matrix().transpose();
    return normaliseLogRows(logResp, ws.rowSums);
}

void maximisation(const Matrix &X, const Matrix &logResp, Cov type, double reg, Model &m,
                  Workspace &ws)
{
    expOf(logResp, ws.resp);
    const Matrix &resp = ws.resp;
    estimate(X, resp, type, reg, m);
    m.weights =
        resp.colwise().sum().transpose().array() + 10 * std::numeric_limits<double>::epsilon();
    m.weights /= m.weights.sum();
}

} // namespace

MixtureResult gaussianMixture(const Points &points, const MixtureOptions &o)
{
    detail::requireFinite("GaussianMixture", points);
    Cov type;
    if (o.covarianceType == "full")
        type = Cov::Full;
    else if (o.covarianceType == "tied")
        type = Cov::Tied;
    else if (o.covarianceType == "diag")
        type = Cov::Diag;
    else if (o.covarianceType == "spherical")
        type = Cov::Spherical;
    else
        throw std::invalid_argument("GaussianMixture: parameter 'covariance_type' must be one of "
                                    "'full', 'tied', 'diag', 'spherical', got '" +
                                    o.covarianceType + "'");
    if (o.initParams != "kmeans" && o.initParams != "random")
        throw std::invalid_argument("GaussianMixture: parameter 'init_params' must be one of "
                                    "'kmeans', 'random', got '" +
                                    o.initParams + "'");
    if (o.nComponents < 1 || o.maxIter < 0 || o.nInit < 1 || !(o.tol >= 0) || !(o.regCovar >= 0))
        throw std::invalid_argument("GaussianMixture: n_components and n_init must be at least "
                                    "1, max_iter, tol and reg_covar at least 0");
    const std::size_t n = points.rows, d = points.cols;
    if (n < std::size_t(o.nComponents) || n < 2)
        throw std::invalid_argument("GaussianMixture: expected n_samples >= n_components (and at "
                                    "least 2) but got n_components = " +
                                    std::to_string(o.nComponents) +
                                    ", n_samples = " + std::to_string(n));
    const int k = o.nComponents;
    const Matrix X = detail::toMatrix(points);

    const Priors prior = o.bayesian ? priors(X, type, k) : Priors{};
    RandomState rng(o.randomState);
    Model best;
    double bestBound = -std::numeric_limits<double>::infinity();
    int bestIter = 0;
    bool bestConverged = false, haveBest = false;
    Workspace ws;
    Matrix logResp;
    for (int run = 0; run < o.nInit; ++run) {
        Matrix &resp = ws.resp;
        resp.setZero(Eigen::Index(n), k);
        if (o.initParams == "kmeans") {
            KMeansOptions ko;
            ko.nClusters = k;
            ko.nInit = 1;
            const KMeansResult km = kmeans(points, ko, rng);
            for (std::size_t i = 0; i < n; ++i)
                resp(Eigen::Index(i), Eigen::Index(km.labels[i])) = 1;
        } else {
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < k; ++c)
                    resp(Eigen::Index(i), c) = rng.randomSample();
            resp = resp.array().colwise() / resp.rowwise().sum().array();
        }
        Model m;
        estimate(X, resp, type, o.regCovar, m);
        m.weights =
            resp.colwise().sum().transpose().array() + 10 * std::numeric_limits<double>::epsilon();
        if (o.bayesian)
            bayesUpdate(m.weights, prior, type, m);
        m.weights /= double(n);
        double bound = -std::numeric_limits<double>::infinity();
        bool converged = false;
        int iter = 0;
        for (iter = 1; iter <= o.maxIter; ++iter) {
            detail::checkpoint();
            detail::reportProgress(run * o.maxIter + iter, double(o.nInit) * o.maxIter);
            const double previous = bound;
            if (o.bayesian) {
                bayesExpectation(X, m, type, logResp, ws);
                expOf(logResp, resp);
                estimate(X, resp, type, o.regCovar, m);
                const Vector nk = resp.colwise().sum().transpose().array() +
                                  10 * std::numeric_limits<double>::epsilon();
                bayesUpdate(nk, prior, type, m);
                bound = bayesBound(logResp, m, type, Eigen::Index(d));
            } else {
                bound = expectation(X, m, type, logResp, ws);
                maximisation(X, logResp, type, o.regCovar, m, ws);
            }
            if (std::abs(bound - previous) < o.tol) {
                converged = true;
                break;
            }
        }
        iter = std::min(iter, o.maxIter);
        if (!haveBest || bound > bestBound) {
            best = m;
            bestBound = bound;
            bestIter = iter;
            bestConverged = converged;
            haveBest = true;
        }
    }

    MixtureResult out;
    if (o.bayesian) {
        bayesExpectation(X, best, type, logResp, ws);
        // The expected weights of the stick-breaking prior.
        Vector w(k);
        double stick = 1;
        for (int c = 0; c < k; ++c) {
            const double sum = best.wc0(c) + best.wc1(c);
            w(c) = best.wc0(c) / sum * stick;
            stick *= best.wc1(c) / sum;
        }
        best.weights = w / w.sum();
    } else {
        expectation(X, best, type, logResp, ws);
    }
    out.labels.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Eigen::Index c;
        logResp.row(Eigen::Index(i)).maxCoeff(&c);
        out.labels[i] = int64_t(c);
    }
    out.weights.assign(best.weights.data(), best.weights.data() + k);
    out.means.rows = std::size_t(k);
    out.means.cols = d;
    for (int c = 0; c < k; ++c)
        for (std::size_t j = 0; j < d; ++j)
            out.means.values.push_back(best.means(c, Eigen::Index(j)));
    for (const Matrix &c : best.covariances)
        for (Eigen::Index r = 0; r < c.rows(); ++r)
            for (Eigen::Index s = 0; s < c.cols(); ++s)
                out.covariances.push_back(c(r, s));
    out.lowerBound = bestBound;
    out.nIter = bestIter;
    out.converged = bestConverged;
    return out;
}

} // namespace orvane::cluster
