#include "lib/cluster/mixture_p.h"

#include <Eigen/Dense>
#include <boost/math/special_functions/digamma.hpp>

#include <cmath>

namespace orvane::cluster::detail {

namespace {

Vector expectedLogWeights(const Model &m)
{
    const Eigen::Index k = m.wc0.size();
    Vector out(k);
    double running = 0;
    for (Eigen::Index c = 0; c < k; ++c) {
        const double dsum = boost::math::digamma(m.wc0(c) + m.wc1(c));
        out(c) = boost::math::digamma(m.wc0(c)) - dsum + running;
        running += boost::math::digamma(m.wc1(c)) - dsum;
    }
    return out;
}

// log det of each component's precision factor.
Vector logDetCholesky(const Model &m, Cov type, Eigen::Index d)
{
    const Eigen::Index k = m.means.rows();
    Vector out(k);
    for (Eigen::Index c = 0; c < k; ++c) {
        if (type == Cov::Full)
            out(c) = m.precisionChol[std::size_t(c)].diagonal().array().log().sum();
        else if (type == Cov::Tied)
            out(c) = m.precisionChol[0].diagonal().array().log().sum();
        else if (type == Cov::Diag)
            out(c) = m.precisionChol[0].row(c).array().log().sum();
        else
            out(c) = double(d) * std::log(m.precisionChol[0](c, 0));
    }
    return out;
}

} // namespace

Priors priors(const Matrix &X, Cov type, int k)
{
    Priors p;
    p.weightConcentration = 1.0 / k;
    p.mean = X.colwise().mean().transpose();
    p.dof = double(X.cols());
    const Matrix centred = X.rowwise() - p.mean.transpose();
    const Matrix cov = centred.transpose() * centred / double(X.rows() - 1);
    if (type == Cov::Full || type == Cov::Tied)
        p.covariance = cov;
    else if (type == Cov::Diag)
        p.covariance = cov.diagonal().transpose();
    else
        p.covariance = Matrix::Constant(1, 1, cov.diagonal().mean());
    return p;
}

void bayesUpdate(const Vector &nk, const Priors &p, Cov type, Model &m)
{
    const Eigen::Index k = nk.size();
    m.wc0 = nk.array() + 1.0;
    m.wc1.resize(k);
    double tail = 0;
    for (Eigen::Index c = k - 1; c >= 0; --c) {
        m.wc1(c) = p.weightConcentration + tail;
        tail += nk(c);
    }
    const Matrix xk = m.means;
    m.meanPrecision = nk.array() + p.meanPrecision;
    m.means = ((p.meanPrecision * p.mean.transpose()).replicate(k, 1) +
               (xk.array().colwise() * nk.array()).matrix())
                  .array()
                  .colwise() /
              m.meanPrecision.array();
    const Matrix diff = xk.rowwise() - p.mean.transpose();
    std::vector<Matrix> cov;
    switch (type) {
    case Cov::Full:
        m.dof = nk.array() + p.dof;
        for (Eigen::Index c = 0; c < k; ++c) {
            Matrix s = p.covariance + nk(c) * m.covariances[std::size_t(c)] +
                       nk(c) * p.meanPrecision / m.meanPrecision(c) * diff.row(c).transpose() *
                           diff.row(c);
            cov.push_back(s / m.dof(c));
        }
        break;
    case Cov::Tied: {
        m.dof = Vector::Constant(k, p.dof + nk.sum() / double(k));
        const Matrix weighted =
            (diff.array().colwise() * (nk.array() / m.meanPrecision.array())).matrix();
        Matrix s = p.covariance + m.covariances[0] * nk.sum() / double(k) +
                   p.meanPrecision / double(k) * weighted.transpose() * diff;
        cov.push_back(s / m.dof(0));
        break;
    }
    case Cov::Diag: {
        m.dof = nk.array() + p.dof;
        const Matrix &sk = m.covariances[0];
        Matrix s = ((sk.array() + (diff.array().square().colwise() *
                                   (p.meanPrecision / m.meanPrecision.array())))
                        .colwise() *
                    nk.array())
                       .rowwise() +
                   p.covariance.row(0).array();
        cov.push_back((s.array().colwise() / m.dof.array()).matrix());
        break;
    }
    case Cov::Spherical: {
        m.dof = nk.array() + p.dof;
        const Vector sk = m.covariances[0].col(0);
        const Vector s = p.covariance(0, 0) +
                         nk.array() * (sk.array() + p.meanPrecision / m.meanPrecision.array() *
                                                        diff.array().square().rowwise().mean());
        cov.push_back((s.array() / m.dof.array()).matrix());
        break;
    }
    }
    m.covariances = std::move(cov);
    m.precisionChol.clear();
    if (type == Cov::Full || type == Cov::Tied)
        for (const Matrix &c : m.covariances)
            m.precisionChol.push_back(precisionCholesky(c));
    else {
        if ((m.covariances[0].array() <= 0).any())
            collapsed();
        m.precisionChol.push_back(m.covariances[0].array().rsqrt().matrix());
    }
}

double bayesExpectation(const Matrix &X, const Model &m, Cov type, Matrix &logResp, Workspace &ws)
{
    const Eigen::Index d = X.cols(), k = m.means.rows();
    logGaussian(X, m, type, logResp);
    Vector shift(k);
    for (Eigen::Index c = 0; c < k; ++c) {
        double logLambda = double(d) * std::log(2.0);
        for (Eigen::Index j = 0; j < d; ++j)
            logLambda += boost::math::digamma(0.5 * (m.dof(c) - double(j)));
        shift(c) = -0.5 * double(d) * std::log(m.dof(c)) +
                   0.5 * (logLambda - double(d) / m.meanPrecision(c));
    }
    logResp.rowwise() += (shift + expectedLogWeights(m)).transpose();
    return normaliseLogRows(logResp, ws.rowSums);
}

double bayesBound(const Matrix &logResp, const Model &m, Cov type, Eigen::Index d)
{
    const Eigen::Index k = m.means.rows();
    const Vector logDet =
        logDetCholesky(m, type, d).array() - 0.5 * double(d) * m.dof.array().log();
    auto wishartNorm = [&](double dof, double ld) {
        double g = 0;
        for (Eigen::Index j = 0; j < d; ++j)
            g += std::lgamma(0.5 * (dof - double(j)));
        return -(dof * ld + dof * double(d) * 0.5 * std::log(2.0) + g);
    };
    double logWishart = 0;
    if (type == Cov::Tied)
        logWishart = double(k) * wishartNorm(m.dof(0), logDet(0));
    else
        for (Eigen::Index c = 0; c < k; ++c)
            logWishart += wishartNorm(m.dof(c), logDet(c));
    double logNormWeight = 0;
    for (Eigen::Index c = 0; c < k; ++c)
        logNormWeight -=
            std::lgamma(m.wc0(c)) + std::lgamma(m.wc1(c)) - std::lgamma(m.wc0(c) + m.wc1(c));
    const double entropy = (logResp.array().exp() * logResp.array()).sum();
    return -entropy - logWishart - logNormWeight -
           0.5 * double(d) * m.meanPrecision.array().log().sum();
}

} // namespace orvane::cluster::detail
