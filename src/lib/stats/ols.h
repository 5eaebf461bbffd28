#pragma once

#include <memory>
#include <string>
#include <vector>

namespace orvane::stats {

namespace detail {
struct OlsState;
}

// What to do with rows where the response or a regressor is NaN. `None` keeps them, as
// statsmodels does by default: every estimate then comes out NaN. `Drop` fits the complete
// rows only; per-row outputs keep the caller's row count with NaN at the dropped rows.
enum class Missing { None, Drop };

// Per-row prediction, the columns of statsmodels' get_prediction().summary_frame(alpha).
struct OlsPrediction {
    std::vector<double> mean;
    std::vector<double> meanSe;
    std::vector<double> meanCiLower;
    std::vector<double> meanCiUpper;
    std::vector<double> obsCiLower;
    std::vector<double> obsCiUpper;
};

// Ordinary least squares with nonrobust covariance, as statsmodels' OLS(y, X).fit().
// Vectors over regressors follow the columns of the design matrix.
class OlsResult {
public:
    std::vector<std::string> exogNames; // "const", "x1", ... or the caller's names
    std::string endogName;              // "y" unless given

    std::vector<double> params;
    std::vector<double> bse;
    std::vector<double> tvalues;
    std::vector<double> pvalues;
    std::vector<double> confIntLower; // at alpha 0.05
    std::vector<double> confIntUpper;

    double rsquared = 0;
    double rsquaredAdj = 0;
    double fvalue = 0;
    double fPvalue = 0;
    double llf = 0;
    double aic = 0;
    double bic = 0;
    double dfModel = 0;
    double dfResid = 0;
    double nobs = 0;
    double scale = 0; // residual variance, ssr / df_resid
    double ssr = 0;
    double condNo = 0; // condition number of the design matrix (2-norm)
    int kConstant = 0; // 1 when the design holds a constant column

    // Per row of the caller's data (NaN where a row was dropped).
    std::vector<double> fittedvalues;
    std::vector<double> resid;

    // Confidence interval of the parameters at level 1 - alpha.
    void confInt(double alpha, std::vector<double> &lower, std::vector<double> &upper) const;

    // In-sample prediction with bounds at level 1 - alpha, one entry per row of the caller's
    // data (NaN at dropped rows).
    OlsPrediction getPrediction(double alpha = 0.05) const;

    // The text of statsmodels' summary().as_text(); `date` and `time` fill the Date and Time
    // cells ("Sat, 19 Dec 2026", "02:15:53"), the current local time when left empty.
    std::string summary(const std::string &date = {}, const std::string &time = {}) const;
    // The same report as summary().as_html() gives it.
    std::string summaryHtml(const std::string &date = {}, const std::string &time = {}) const;

    // Design, response and row map of the fit, kept for prediction and the diagnostics.
    std::shared_ptr<const detail::OlsState> m_state;
};

// Fits y on the design matrix given by columns (`exog[j][i]` is regressor j in row i).
// Throws std::invalid_argument when the columns differ in length, no row is left, or a
// regressor holds NaN or infinity among the rows used ("exog contains inf or nans", as
// statsmodels refuses it). A NaN response under Missing::None gives NaN estimates.
OlsResult ols(const std::vector<double> &endog, const std::vector<std::vector<double>> &exog,
              Missing missing = Missing::None, std::vector<std::string> exogNames = {},
              std::string endogName = {});

// Straight line y = const + slope x: add_constant(x) (a constant column is added in front
// unless x itself is already constant and nonzero), then ols().
OlsResult olsLine(const std::vector<double> &x, const std::vector<double> &y,
                  Missing missing = Missing::None, const std::string &xName = {},
                  const std::string &yName = {});

} // namespace orvane::stats
