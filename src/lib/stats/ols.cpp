/*
 * Fits a least-squares regression through an SVD pseudo-inverse and derives the usual summary
 * statistics from it. ols() first copies the usable rows into a shared state object, and the
 * matrix, the solution and the statistics are built from those rows. The state also remembers
 * where the rows came from, so per-row output goes back to input positions, with NaN for rows left
 * out. It ends up in the result, where getPrediction() reads it again for standard errors and
 * intervals. olsLine() is a front end that adds an intercept column when x cannot serve as one.
 */
#include "lib/stats/ols.h"
#include "lib/stats/ols_p.h"
#include "lib/stats/studentt_p.h"

#include <Eigen/SVD>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace orvane::stats {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// scipy returns NaN for a bad degree of freedom and 0/1 at infinite statistics; Boost throws.
double tTwoSidedP(double t, double df)
{
    // Written as !(df > 0) so that a NaN df is caught along with zero and negative ones.
    if (std::isnan(t) || !(df > 0))
        return kNaN;
    if (std::isinf(t))
        return 0.0;
    // The complement computes the upper tail directly; 1 - cdf would round to zero for large
    // statistics.
    boost::math::students_t dist(df);
    return 2.0 * boost::math::cdf(boost::math::complement(dist, std::fabs(t)));
}

// statsmodels takes t quantiles from scipy, whose inverse stops at a relative tolerance of
// 1e-8; the same search gives the same quantile and so the same interval bounds.
double tQuantile(double p, double df)
{
    if (!(df > 0))
        return kNaN;
    return detail::studentTQuantileScipy(p, df);
}

double fSurvival(double f, double df1, double df2)
{
    if (std::isnan(f) || !(df1 > 0) || !(df2 > 0))
        return kNaN;
    // A perfect fit with ssr = 0 gives an infinite F and so a p-value of 0.
    if (std::isinf(f))
        return f > 0 ? 0.0 : 1.0;
    // F has no mass below zero, so the whole distribution lies above such a value.
    if (f <= 0)
        return 1.0;
    boost::math::fisher_f dist(df1, df2);
    return boost::math::cdf(boost::math::complement(dist, f));
}

// Column j is constant and nonzero (statsmodels' explicit constant).
bool isConstColumn(const std::vector<double> &col)
{
    if (col.empty() || col[0] == 0.0)
        return false;
    // NaN compares unequal to everything, so a column containing one is not constant.
    for (double v : col)
        if (v != col[0])
            return false;
    return true;
}

} // namespace

void OlsResult::confInt(double alpha, std::vector<double> &lower, std::vector<double> &upper) const
{
    // Two-sided: alpha = 0.05 asks for the 0.975 quantile. When dfResid is not positive q is NaN,
    // and so are all the bounds.
    const double q = tQuantile(1.0 - alpha / 2.0, dfResid);
    lower.resize(params.size());
    upper.resize(params.size());
    for (size_t j = 0; j < params.size(); ++j) {
        lower[j] = params[j] - q * bse[j];
        upper[j] = params[j] + q * bse[j];
    }
}

OlsPrediction OlsResult::getPrediction(double alpha) const
{
    // The state is attached at the end of ols(), so a default-constructed result stops here.
    if (!m_state)
        throw std::logic_error("OLS result holds no fit");
    const detail::OlsState &st = *m_state;
    const size_t k = params.size();
    const size_t n = st.rows.size();
    const double q = tQuantile(1.0 - alpha / 2.0, dfResid);

    // Sized to the original input and filled with NaN first; the loop writes only fitted rows, so
    // dropped rows stay NaN.
    OlsPrediction p;
    for (auto *v :
         {&p.mean, &p.meanSe, &p.meanCiLower, &p.meanCiUpper, &p.obsCiLower, &p.obsCiUpper})
        v->assign(st.totalRows, kNaN);
    for (size_t i = 0; i < n; ++i) {
        double mean = 0.0;
        for (size_t j = 0; j < k; ++j)
            mean += st.exog[j][i] * params[j];
        // x' C x with C = scale * (X'X)^+, summed in statsmodels' order
        double var = 0.0;
        for (size_t a = 0; a < k; ++a) {
            double cx = 0.0;
            for (size_t b = 0; b < k; ++b)
                cx += st.normCov[a][b] * scale * st.exog[b][i];
            var += st.exog[a][i] * cx;
        }
        // The mean's interval carries only the uncertainty of the coefficients; a new observation
        // adds the residual variance. With var = 9 and scale = 16 the standard errors are 3 and 5.
        const double seMean = std::sqrt(var);
        const double seObs = std::sqrt(var + scale);
        // Maps the compact index back to the input row: if rows 0 and 2 of three were kept, i = 1
        // writes to position 2.
        const int r = st.rows[i];
        p.mean[r] = mean;
        p.meanSe[r] = seMean;
        p.meanCiLower[r] = mean - q * seMean;
        p.meanCiUpper[r] = mean + q * seMean;
        p.obsCiLower[r] = mean - q * seObs;
        p.obsCiUpper[r] = mean + q * seObs;
    }
    return p;
}

OlsResult ols(const std::vector<double> &endog, const std::vector<std::vector<double>> &exog,
              Missing missing, std::vector<std::string> exogNames, std::string endogName)
{
    const size_t total = endog.size();
    const size_t k = exog.size();
    if (k == 0)
        throw std::invalid_argument("OLS needs at least one regressor column");
    for (const auto &col : exog)
        if (col.size() != total)
            throw std::invalid_argument("OLS: the regressor columns and the response differ in "
                                        "length (" +
                                        std::to_string(col.size()) + " vs " +
                                        std::to_string(total) + " rows)");
    if (!exogNames.empty() && exogNames.size() != k)
        throw std::invalid_argument("OLS: " + std::to_string(exogNames.size()) +
                                    " regressor names given for " + std::to_string(k) + " columns");

    auto st = std::make_shared<detail::OlsState>();
    st->totalRows = int(total);
    st->exog.assign(k, {});
    // Under Drop a row goes when its response or any regressor is NaN. Infinite values are not
    // counted as missing, so an infinite regressor reaches the finite check below and throws.
    for (size_t i = 0; i < total; ++i) {
        bool complete = !std::isnan(endog[i]);
        for (size_t j = 0; j < k && complete; ++j)
            complete = !std::isnan(exog[j][i]);
        if (missing == Missing::Drop && !complete)
            continue;
        st->rows.push_back(int(i));
        st->endog.push_back(endog[i]);
        for (size_t j = 0; j < k; ++j)
            st->exog[j].push_back(exog[j][i]);
    }
    const size_t n = st->rows.size();
    if (n == 0)
        throw std::invalid_argument(missing == Missing::Drop
                                        ? "OLS: no row without missing values is left"
                                        : "OLS: no rows to fit");
    for (const auto &col : st->exog)
        for (double v : col)
            if (!std::isfinite(v))
                throw std::invalid_argument("exog contains inf or nans");

    OlsResult r;
    // statsmodels names an explicit constant "const" and numbers the rest x1, x2, ...
    int constCount = 0;
    for (size_t j = 0; j < k; ++j)
        constCount += isConstColumn(st->exog[j]) ? 1 : 0;
    // At most 1 however many constant columns there are. It selects the centred total sum of
    // squares and is taken out of the model degrees of freedom.
    r.kConstant = constCount > 0 ? 1 : 0;
    if (exogNames.empty()) {
        // A constant, a and b become const, x1, x2. With two constant columns neither is singled
        // out, and all are numbered.
        int next = 1;
        for (size_t j = 0; j < k; ++j)
            exogNames.push_back(constCount == 1 && isConstColumn(st->exog[j])
                                    ? std::string("const")
                                    : "x" + std::to_string(next++));
    }
    r.exogNames = std::move(exogNames);
    r.endogName = endogName.empty() ? std::string("y") : std::move(endogName);

    Eigen::MatrixXd X(n, k);
    Eigen::VectorXd y(n);
    for (size_t i = 0; i < n; ++i) {
        y(i) = st->endog[i];
        for (size_t j = 0; j < k; ++j)
            X(i, j) = st->exog[j][i];
    }

    // Pseudo-inverse by SVD with numpy's cutoff rcond * max(s), rcond = 1e-15.
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(X, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd s = svd.singularValues();
    const double smax = s.size() ? s.maxCoeff() : 0.0;
    Eigen::VectorXd sinv(s.size());
    // Directions with a negligible singular value get 0 instead of a huge reciprocal, so collinear
    // columns yield the minimum-norm solution. The strict comparison also covers an all-zero
    // matrix, where smax is 0.
    for (Eigen::Index i = 0; i < s.size(); ++i)
        sinv(i) = s(i) > 1e-15 * smax ? 1.0 / s(i) : 0.0;
    const Eigen::MatrixXd pinv = svd.matrixV() * sinv.asDiagonal() * svd.matrixU().transpose();
    // Equals the pseudo-inverse of X'X; its diagonal times the scale gives the coefficient
    // variances.
    const Eigen::MatrixXd normCov = pinv * pinv.transpose();
    const Eigen::VectorXd beta = pinv * y;

    // numpy matrix_rank of diag(s): tolerance max(s) * k * eps
    int rank = 0;
    // Separate from the pseudo-inverse cutoff: about 4.4e-16 of smax for k = 2 and 1.1e-15 for k =
    // 5.
    const double rankTol = smax * double(k) * std::numeric_limits<double>::epsilon();
    for (Eigen::Index i = 0; i < s.size(); ++i)
        rank += s(i) > rankTol ? 1 : 0;

    // Squared singular values are the eigenvalues of X'X, so the condition number is smax / smin,
    // infinite when only smin is 0.
    const double smin = s.size() ? s.minCoeff() : 0.0;
    r.condNo = std::sqrt((smax * smax) / (smin * smin));
    st->minEigenvalue = smin * smin;

    r.nobs = double(n);
    // Counts rank, not columns, so a redundant column costs no degree of freedom. Ten rows with a
    // constant and one slope give dfModel 1 and dfResid 8.
    r.dfModel = double(rank - r.kConstant);
    r.dfResid = r.nobs - double(rank);

    r.params.assign(beta.data(), beta.data() + k);
    st->resid.resize(n);
    double ssr = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double fit = 0.0;
        for (size_t j = 0; j < k; ++j)
            fit += X(i, j) * beta(j);
        st->fitted.push_back(fit);
        st->resid[i] = y(i) - fit;
        ssr += st->resid[i] * st->resid[i];
    }
    r.ssr = ssr;
    r.scale = ssr / r.dfResid;

    double mean = 0.0;
    for (size_t i = 0; i < n; ++i)
        mean += y(i);
    mean /= double(n);
    double ctss = 0.0, utss = 0.0;
    for (size_t i = 0; i < n; ++i) {
        ctss += (y(i) - mean) * (y(i) - mean);
        utss += y(i) * y(i);
    }
    // With a constant the baseline is the mean of y, otherwise zero: y = 1, 2, 3 gives 2 or 14.
    const double tss = r.kConstant ? ctss : utss;
    r.rsquared = 1.0 - ssr / tss;
    // For ten rows, a constant, one slope and R² = 0.8 this is 1 - 9/8 * 0.2 = 0.775.
    r.rsquaredAdj = 1.0 - (r.nobs - r.kConstant) / r.dfResid * (1.0 - r.rsquared);
    const double ess = tss - ssr;
    // A model of only a constant has dfModel 0, so F and its p-value are NaN.
    const double mseModel = r.dfModel == 0.0 ? kNaN : ess / r.dfModel;
    const double mseResid = r.dfResid == 0.0 ? kNaN : ssr / r.dfResid;
    r.fvalue = mseModel / mseResid;
    r.fPvalue = r.dfModel == 0.0 ? kNaN : fSurvival(r.fvalue, r.dfModel, r.dfResid);

    const double nobs2 = r.nobs / 2.0;
    // The Gaussian log-likelihood at its maximum, which uses the variance ssr / n rather than the
    // scale ssr / dfResid.
    r.llf = -nobs2 * std::log(2.0 * std::numbers::pi) - nobs2 * std::log(ssr / r.nobs) - nobs2;
    // Adds up to the rank again; the error variance is not counted as a parameter in either
    // criterion.
    const double kParams = r.dfModel + r.kConstant;
    r.aic = -2.0 * r.llf + 2.0 * kParams;
    r.bic = -2.0 * r.llf + std::log(r.nobs) * kParams;

    r.bse.resize(k);
    r.tvalues.resize(k);
    r.pvalues.resize(k);
    for (size_t j = 0; j < k; ++j) {
        r.bse[j] = std::sqrt(normCov(j, j) * r.scale);
        r.tvalues[j] = r.params[j] / r.bse[j];
        r.pvalues[j] = tTwoSidedP(r.tvalues[j], r.dfResid);
    }
    st->normCov.assign(k, std::vector<double>(k));
    for (size_t a = 0; a < k; ++a)
        for (size_t b = 0; b < k; ++b)
            st->normCov[a][b] = normCov(a, b);

    r.fittedvalues.assign(total, kNaN);
    r.resid.assign(total, kNaN);
    for (size_t i = 0; i < n; ++i) {
        r.fittedvalues[st->rows[i]] = st->fitted[i];
        r.resid[st->rows[i]] = st->resid[i];
    }
    r.m_state = std::move(st);
    // Needs params, bse and dfResid, which are all set by now.
    r.confInt(0.05, r.confIntLower, r.confIntUpper);
    return r;
}

OlsResult olsLine(const std::vector<double> &x, const std::vector<double> &y, Missing missing,
                  const std::string &xName, const std::string &yName)
{
    // add_constant(has_constant="skip"): a column that is already constant and nonzero is the
    // constant, judged on the whole column as given (NaN included).
    bool alreadyConst = !x.empty() && x[0] != 0.0 && !std::isnan(x[0]);
    // One differing or NaN value clears the flag.
    for (double v : x)
        alreadyConst = alreadyConst && v == x[0];
    std::vector<std::vector<double>> exog;
    std::vector<std::string> names;
    // For x = 5, 5, 5 the column itself acts as the intercept and xName goes unused.
    if (alreadyConst) {
        exog.push_back(x);
        names.push_back("const");
    } else {
        // The ones come first, so params[0] is the intercept and params[1] the slope.
        exog.push_back(std::vector<double>(x.size(), 1.0));
        exog.push_back(x);
        names = {"const", xName.empty() ? std::string("x1") : xName};
    }
    return ols(y, exog, missing, std::move(names), yName);
}

} // namespace orvane::stats
