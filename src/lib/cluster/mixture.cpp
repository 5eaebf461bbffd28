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

namespace {

double meanOf(const std::vector<double> &v)
{
    double total = 0;
    for (double x : v)
        total += x;
    return total / double(v.size());
}

} // namespace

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
    return meanOf(lse);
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

// The plain mixture with full covariances in parts of consecutive rows on the pool: one pass
// gives each row's log-likelihood, its responsibilities and their first moments, a second the
// scatter about the new means (which the variational mixture's full covariances take too).
// The Eigen road below makes a temporary of every product and a pool round of every step;
// this one makes two rounds an iteration. Each part sums its rows in
// order and the parts are added in order; the split depends on the sizes alone, so the result
// does not depend on the machine. The parts' sums stay within a bound however many
// components and features.
struct FullMoments {
    Vector nk; // responsibilities' column sums, with sklearn's 10 eps
    Matrix sx; // k x d: responsibility-weighted sums of the rows
};

constexpr std::size_t kMostPartBytes = std::size_t(64) << 20;

// Parts for sums of `per` values each: one per block of rows, at most 64, fewer where their
// sums would pass the bound.
std::size_t partsFor(Eigen::Index n, std::size_t per)
{
    const auto blocks = std::size_t((n + Eigen::Index(kRowBlock) - 1) / Eigen::Index(kRowBlock));
    const std::size_t fit = kMostPartBytes / (per * sizeof(double));
    return std::clamp<std::size_t>(std::min<std::size_t>(blocks, fit), 1, 64);
}

// Adds the parts' moments in part order.
FullMoments addMoments(const std::vector<double> &partial, Eigen::Index k, Eigen::Index d,
                       std::size_t parts)
{
    const auto per = std::size_t(k * (d + 1));
    FullMoments out{Vector::Zero(k), Matrix::Zero(k, d)};
    for (std::size_t b = 0; b < parts; ++b) {
        const double *p = partial.data() + b * per;
        for (Eigen::Index c = 0; c < k; ++c) {
            out.nk(c) += p[c];
            for (Eigen::Index j = 0; j < d; ++j)
                out.sx(c, j) += p[k + c * d + j];
        }
    }
    out.nk.array() += 10 * std::numeric_limits<double>::epsilon();
    return out;
}

// The moments of given responsibilities, or of labels (each row wholly its component's: the
// k-means start, which then needs no table of ones and zeros).
FullMoments fullMoments(const Matrix &X, const Matrix &resp, const std::vector<int64_t> *labels,
                        Eigen::Index k)
{
    const Eigen::Index n = X.rows(), d = X.cols();
    const auto per = std::size_t(k * (d + 1));
    const std::size_t parts = partsFor(n, per);
    std::vector<double> partial(parts * per, 0.0);
    parallel::forParts(std::size_t(n), parts, [&](std::size_t b, std::size_t e, std::size_t part) {
        double *p = partial.data() + part * per;
        const auto r0 = Eigen::Index(b), r1 = Eigen::Index(e);
        if (labels) {
            for (Eigen::Index i = r0; i < r1; ++i) {
                const auto c = Eigen::Index((*labels)[std::size_t(i)]);
                p[c] += 1;
                for (Eigen::Index j = 0; j < d; ++j)
                    p[k + c * d + j] += X(i, j);
            }
            return;
        }
        for (Eigen::Index c = 0; c < k; ++c)
            for (Eigen::Index i = r0; i < r1; ++i) {
                const double r = resp(i, c);
                p[c] += r;
                for (Eigen::Index j = 0; j < d; ++j)
                    p[k + c * d + j] += r * X(i, j);
            }
    });
    return addMoments(partial, k, d, parts);
}

// The E-step: log responsibilities normalised per row, their exp into resp and their moments;
// each row's log-sum-exp into rowSums. Labels, when asked, take each row's most likely
// component (the first of equals).
FullMoments fullExpectation(const Matrix &X, const Model &m, Matrix &resp,
                            std::vector<double> &rowSums, std::vector<int64_t> *labels = nullptr)
{
    const Eigen::Index n = X.rows(), d = X.cols(), k = m.means.rows();
    const double c0 = double(d) * std::log(2 * std::numbers::pi);
    Vector logDet(k), logW = m.weights.array().log();
    Matrix meanP(k, d);
    for (Eigen::Index c = 0; c < k; ++c) {
        const Matrix &P = m.precisionChol[std::size_t(c)];
        logDet(c) = P.diagonal().array().log().sum();
        meanP.row(c) = m.means.row(c) * P;
    }
    resp.resize(n, k);
    rowSums.resize(std::size_t(n));
    if (labels)
        labels->resize(std::size_t(n));
    const auto per = std::size_t(k * (d + 1));
    const std::size_t parts = partsFor(n, per);
    // Rows a part takes at once: their log-likelihoods, a few MiB at most.
    const Eigen::Index rows =
        std::clamp<Eigen::Index>((Eigen::Index(1) << 18) / k, 64, Eigen::Index(kRowBlock));
    std::vector<double> partial(parts * per, 0.0);
    parallel::forParts(std::size_t(n), parts, [&](std::size_t b, std::size_t e, std::size_t part) {
        double *p = partial.data() + part * per;
        Eigen::ArrayXXd w(rows, k);
        Eigen::ArrayXd y(rows), sq(rows), top(rows), sum(rows), lse(rows);
        for (auto r0 = Eigen::Index(b); r0 < Eigen::Index(e); r0 += rows) {
            const Eigen::Index len = std::min(Eigen::Index(e) - r0, rows);
            // Column by column, each a run of rows the vector units take whole.
            for (Eigen::Index c = 0; c < k; ++c) {
                const Matrix &P = m.precisionChol[std::size_t(c)];
                sq.head(len).setZero();
                for (Eigen::Index j = 0; j < d; ++j) {
                    y.head(len).setZero();
                    for (Eigen::Index l = 0; l < d; ++l)
                        y.head(len) += X.col(l).segment(r0, len).array() * P(l, j);
                    y.head(len) -= meanP(c, j);
                    sq.head(len) += y.head(len).square();
                }
                w.col(c).head(len) = -0.5 * (sq.head(len) + c0) + logDet(c) + logW(c);
            }
            top.head(len) = w.topRows(len).rowwise().maxCoeff();
            sum.head(len).setZero();
            for (Eigen::Index c = 0; c < k; ++c)
                sum.head(len) += (w.col(c).head(len) - top.head(len)).exp();
            lse.head(len) = top.head(len) + sum.head(len).log();
            std::copy_n(lse.data(), len, rowSums.data() + r0);
            for (Eigen::Index c = 0; c < k; ++c) {
                w.col(c).head(len) -= lse.head(len);
                auto r = resp.col(c).segment(r0, len).array();
                r = w.col(c).head(len).exp();
                for (Eigen::Index i = 0; i < len; ++i)
                    p[c] += r(i);
                for (Eigen::Index j = 0; j < d; ++j) {
                    const double *x = X.col(j).data() + r0;
                    double &s = p[k + c * d + j];
                    for (Eigen::Index i = 0; i < len; ++i)
                        s += r(i) * x[i];
                }
            }
            if (labels)
                for (Eigen::Index i = 0; i < len; ++i) {
                    Eigen::Index best;
                    w.row(i).maxCoeff(&best);
                    (*labels)[std::size_t(r0 + i)] = int64_t(best);
                }
        }
    });
    return addMoments(partial, k, d, parts);
}

// The full covariances of responsibilities (or labels, as fullMoments takes them) whose column
// sums are `nk`, summed about m.means part by part, `reg` added; with their precision factors.
void fullScatter(const Matrix &X, const Matrix &resp, const std::vector<int64_t> *labels,
                 const Vector &nk, double reg, Model &m)
{
    const Eigen::Index n = X.rows(), d = X.cols(), k = nk.size();
    const auto per = std::size_t(k * d * d);
    const std::size_t parts = partsFor(n, per);
    std::vector<double> partial(parts * per, 0.0);
    parallel::forParts(std::size_t(n), parts, [&](std::size_t b, std::size_t e, std::size_t part) {
        double *p = partial.data() + part * per;
        std::vector<double> diff(static_cast<std::size_t>(d));
        const auto add = [&](Eigen::Index i, Eigen::Index c, double r) {
            double *cov = p + c * d * d;
            for (Eigen::Index j = 0; j < d; ++j)
                diff[std::size_t(j)] = X(i, j) - m.means(c, j);
            for (Eigen::Index j = 0; j < d; ++j) {
                const double rj = r * diff[std::size_t(j)];
                for (Eigen::Index l = j; l < d; ++l)
                    cov[j * d + l] += rj * diff[std::size_t(l)];
            }
        };
        if (labels) {
            for (auto i = Eigen::Index(b); i < Eigen::Index(e); ++i)
                add(i, Eigen::Index((*labels)[std::size_t(i)]), 1.0);
            return;
        }
        for (Eigen::Index c = 0; c < k; ++c)
            for (auto i = Eigen::Index(b); i < Eigen::Index(e); ++i)
                add(i, c, resp(i, c));
    });
    m.covariances.clear();
    m.precisionChol.clear();
    for (Eigen::Index c = 0; c < k; ++c) {
        Matrix cov = Matrix::Zero(d, d);
        for (std::size_t b = 0; b < parts; ++b) {
            const double *p = partial.data() + b * per + c * d * d;
            for (Eigen::Index j = 0; j < d; ++j)
                for (Eigen::Index l = j; l < d; ++l)
                    cov(j, l) += p[j * d + l];
        }
        for (Eigen::Index j = 0; j < d; ++j)
            for (Eigen::Index l = j + 1; l < d; ++l)
                cov(l, j) = cov(j, l);
        cov /= nk(c);
        cov.diagonal().array() += reg;
        m.precisionChol.push_back(precisionCholesky(cov));
        m.covariances.push_back(std::move(cov));
    }
}

// The M-step from the moments: means, the covariances about them and the weights.
void fullMaximisation(const Matrix &X, const Matrix &resp, const std::vector<int64_t> *labels,
                      const FullMoments &mo, double reg, Model &m)
{
    m.means = mo.sx.array().colwise() / mo.nk.array();
    fullScatter(X, resp, labels, mo.nk, reg, m);
    m.weights = mo.nk / mo.nk.sum();
}

void estimate(const Matrix &X, const Matrix &resp, Cov type, double reg, Model &m)
{
    const double eps10 = 10 * std::numeric_limits<double>::epsilon();
    const Vector nk = resp.colwise().sum().transpose().array() + eps10;
    m.means = (resp.transpose() * X).array().colwise() / nk.array();
    m.covariances.clear();
    m.precisionChol.clear();
    switch (type) {
    case Cov::Full:
        fullScatter(X, resp, nullptr, nk, reg, m);
        break;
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
    // Two tables of a value per point and component (the responsibilities and their logs),
    // refused before either is made.
    constexpr double kMostTableBytes = double(std::size_t(4) << 30);
    if (const double bytes = double(n) * double(k) * sizeof(double); bytes > kMostTableBytes)
        throw std::invalid_argument(
            "GaussianMixture: n_components = " + std::to_string(k) + " for " + std::to_string(n) +
            " samples needs " + std::to_string(std::lround(2 * bytes / double(1 << 30))) +
            " GiB of responsibilities, more than the " +
            std::to_string(std::lround(2 * kMostTableBytes / double(1 << 30))) + " GiB allowed");
    const Matrix X = detail::toMatrix(points);

    const Priors prior = o.bayesian ? priors(X, type, k) : Priors{};
    const bool fused = type == Cov::Full && !o.bayesian;
    RandomState rng(o.randomState);
    Model best;
    double bestBound = -std::numeric_limits<double>::infinity();
    int bestIter = 0;
    bool bestConverged = false, haveBest = false;
    Workspace ws;
    Matrix logResp;
    for (int run = 0; run < o.nInit; ++run) {
        Matrix &resp = ws.resp;
        KMeansResult km;
        if (o.initParams == "kmeans") {
            KMeansOptions ko;
            ko.nClusters = k;
            ko.nInit = 1;
            km = kmeans(points, ko, rng);
            // The fused road starts from the labels; its first pass then writes every
            // responsibility, on the pool, so their pages are first touched there.
            if (fused) {
                resp.resize(Eigen::Index(n), k);
            } else {
                resp.setZero(Eigen::Index(n), k);
                for (std::size_t i = 0; i < n; ++i)
                    resp(Eigen::Index(i), Eigen::Index(km.labels[i])) = 1;
            }
        } else {
            resp.setZero(Eigen::Index(n), k);
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < k; ++c)
                    resp(Eigen::Index(i), c) = rng.randomSample();
            resp = resp.array().colwise() / resp.rowwise().sum().array();
        }
        Model m;
        if (fused) {
            const std::vector<int64_t> *labels = km.labels.empty() ? nullptr : &km.labels;
            const FullMoments mo = fullMoments(X, resp, labels, k);
            fullMaximisation(X, resp, labels, mo, o.regCovar, m);
            m.weights = mo.nk;
        } else {
            estimate(X, resp, type, o.regCovar, m);
            m.weights = resp.colwise().sum().transpose().array() +
                        10 * std::numeric_limits<double>::epsilon();
        }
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
            } else if (fused) {
                const FullMoments mo = fullExpectation(X, m, resp, ws.rowSums);
                bound = meanOf(ws.rowSums);
                fullMaximisation(X, resp, nullptr, mo, o.regCovar, m);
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
    } else if (fused) {
        fullExpectation(X, best, ws.resp, ws.rowSums, &out.labels);
    } else {
        expectation(X, best, type, logResp, ws);
    }
    if (!fused) {
        out.labels.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            Eigen::Index c;
            logResp.row(Eigen::Index(i)).maxCoeff(&c);
            out.labels[i] = int64_t(c);
        }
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
