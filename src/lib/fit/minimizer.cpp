#include "lib/fit/minimizer.h"
#include "lib/fit/bfgs.h"
#include "lib/fit/cobyla.h"
#include "lib/fit/globalopt.h"
#include "lib/fit/lbfgsb.h"
#include "lib/fit/powell.h"
#include "lib/fit/shgo.h"
#include "lib/fit/slsqp.h"
#include "lib/fit/tnc.h"
#include "lib/fit/trf.h"
#include "lib/fit/trustconstr.h"
#include "lib/fit/vecmath.h"
#include "lib/numpy/sum.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace orvane::fit {

namespace {

const char *kNanMessage =
    "NaN values detected in your input data or the output of your objective/model function - "
    "fitting algorithms cannot handle this! Please read "
    "https://lmfit.github.io/lmfit-py/faq.html#i-get-errors-from-nan-in-my-fit-what-can-i-do "
    "for more information.";

bool startsWith(const std::string &s, const std::string &prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

Minimizer::Minimizer(Objective objective, Parameters params, int ndata, NanPolicy nanPolicy,
                     bool scaleCovar)
    : m_objective(std::move(objective)), m_params(std::move(params)), m_ndata(ndata),
      m_nanPolicy(nanPolicy), m_scaleCovar(scaleCovar)
{
    if (!m_objective)
        throw std::invalid_argument("Minimizer needs an objective function");
    if (ndata < 1)
        throw std::invalid_argument("Minimizer needs at least one residual");
}

std::string resolveMethod(const std::string &method)
{
    std::string m;
    for (char c : method)
        m += char(std::tolower(static_cast<unsigned char>(c)));
    if (startsWith(m, "leasts"))
        return "leastsq";
    if (startsWith(m, "least_s"))
        return "least_squares";
    for (const char *whole : {"brute", "basinhopping", "ampgo", "emcee", "shgo", "dual_annealing"})
        if (m == whole)
            return whole;
    // lmfit's SCALAR_METHODS in its order; like lmfit, the last entry that matches wins.
    static const std::pair<const char *, const char *> scalar[] = {
        {"nelder", "Nelder-Mead"},
        {"powell", "Powell"},
        {"cg", "CG"},
        {"bfgs", "BFGS"},
        {"newton", "Newton-CG"},
        {"lbfgsb", "L-BFGS-B"},
        {"l-bfgsb", "L-BFGS-B"},
        {"tnc", "TNC"},
        {"cobyla", "COBYLA"},
        {"slsqp", "SLSQP"},
        {"dogleg", "dogleg"},
        {"trust-ncg", "trust-ncg"},
        {"differential_evolution", "differential_evolution"},
        {"trust-constr", "trust-constr"},
        {"trust-exact", "trust-exact"},
        {"trust-krylov", "trust-krylov"},
    };
    std::string found;
    if (m.empty())
        return found;
    for (const auto &[key, name] : scalar) {
        std::string lowerName;
        for (const char *c = name; *c; ++c)
            lowerName += char(std::tolower(static_cast<unsigned char>(*c)));
        if (startsWith(key, m) || startsWith(lowerName, m))
            found = name;
    }
    return found;
}

const std::vector<std::string> &methodNames()
{
    static const std::vector<std::string> names{
        "leastsq",     "least_squares", "differential_evolution",
        "brute",       "basinhopping",  "ampgo",
        "nelder",      "lbfgsb",        "powell",
        "cg",          "newton",        "cobyla",
        "bfgs",        "tnc",           "trust-ncg",
        "trust-exact", "trust-krylov",  "trust-constr",
        "dogleg",      "slsqp",         "emcee",
        "shgo",        "dual_annealing"};
    return names;
}

MinimizerResult Minimizer::minimize(const std::string &method, const FitOptions &options) const
{
    if (options.keepGoing) {
        // Every method evaluates through the objective, so watching it there stops any of them.
        FitOptions inner = options;
        inner.keepGoing = nullptr;
        int count = 0;
        const auto counted = [&] {
            if (!options.keepGoing(++count))
                throw FitCancelled("the fit was stopped after " + std::to_string(count) +
                                   " evaluations");
        };
        Minimizer watched(
            [&, f = m_objective](const Parameters &p, std::span<double> out) {
                f(p, out);
                counted();
            },
            m_params, m_ndata, m_nanPolicy, m_scaleCovar);
        if (m_sum)
            watched.setSumOfSquares([&, f = m_sum](const Parameters &p) {
                const SumOfSquares s = f(p);
                counted();
                return s;
            });
        return watched.minimize(method, inner);
    }
    // A runner for every method resolveMethod names but those scipy refuses without a Jacobian.
    using Run = MinimizerResult (Minimizer::*)(const FitOptions &) const;
    static const std::pair<const char *, Run> built[] = {
        {"leastsq", &Minimizer::leastsq},
        {"Nelder-Mead", &Minimizer::nelder},
        {"BFGS", &Minimizer::bfgs},
        {"CG", &Minimizer::cg},
        {"L-BFGS-B", &Minimizer::lbfgsb},
        {"Powell", &Minimizer::powell},
        {"COBYLA", &Minimizer::cobyla},
        {"SLSQP", &Minimizer::slsqp},
        {"brute", &Minimizer::brute},
        {"least_squares", &Minimizer::leastSquares},
        {"differential_evolution", &Minimizer::differentialEvolution},
        {"basinhopping", &Minimizer::basinhopping},
        {"dual_annealing", &Minimizer::dualAnnealing},
        {"shgo", &Minimizer::shgo},
        {"emcee", &Minimizer::emcee},
        {"ampgo", &Minimizer::ampgo},
        {"TNC", &Minimizer::tnc},
        {"trust-constr", &Minimizer::trustConstr}};
    // scipy's words: lmfit passes these no Jacobian, so scipy refuses them before any step.
    static const std::pair<const char *, const char *> needJacobian[] = {
        {"Newton-CG", "Jacobian is required for Newton-CG method"},
        {"dogleg", "Jacobian is required for dogleg minimization"},
        {"trust-ncg", "Jacobian is required for Newton-CG trust-region minimization"},
        {"trust-exact", "Jacobian is required for trust region exact minimization."},
        {"trust-krylov", "('Jacobian is required for trust region ', 'exact minimization.')"}};
    const std::string resolved = resolveMethod(method);
    if (resolved.empty())
        throw std::invalid_argument("unknown fitting method '" + method + "'");
    for (const auto &[name, run] : built)
        if (resolved == name)
            return (this->*run)(options);
    for (const auto &[name, message] : needJacobian)
        if (resolved == name)
            throw std::invalid_argument(message);
    throw std::logic_error("fitting method '" + method + "' resolves to " + resolved +
                           ", which has no runner");
}

namespace {

// One fit's parameters and evaluations, shared by every method: lmfit's prepare_fit, its
// __residual with the nan_policy, and _calculate_statistics.
class FitRun {
public:
    // `checked`: where the objective tells whether the residuals it last wrote are all
    // finite, or null.
    FitRun(MinimizerResult &res, const Objective &objective, NanPolicy policy, int ndata,
           const SumObjective *sum = nullptr, const bool *checked = nullptr)
        : m_res(res), m_params(res.params), m_objective(objective), m_sum(sum), m_checked(checked),
          m_policy(policy), m_ndata(ndata)
    {
        m_params.updateConstraints();
        for (size_t i = 0; i < m_params.size(); ++i) {
            Parameter &p = m_params[i];
            p.stdErr.reset();
            p.correl.clear();
            if (!p.expr().empty())
                p.setVary(false);
            if (p.vary()) {
                varIndex.push_back(i);
                res.varNames.push_back(p.name());
                u0.push_back(p.setupBounds());
                res.initVals.push_back(p.value());
            }
            p.initValue = p.value();
        }
        res.nvarys = int(varIndex.size());
        if (varIndex.empty())
            throw std::invalid_argument("no parameter varies: nothing to fit");
    }

    // Sets the varied parameters to external values `v` (the brute grid's points).
    void applyExternal(std::span<const double> v)
    {
        for (size_t k = 0; k < varIndex.size(); ++k)
            m_params[varIndex[k]].setValue(v[k]);
        m_params.updateConstraints();
    }

    void apply(std::span<const double> u)
    {
        for (size_t k = 0; k < varIndex.size(); ++k) {
            Parameter &p = m_params[varIndex[k]];
            p.setValue(p.fromInternal(u[k]));
        }
        m_params.updateConstraints();
    }

    // The residuals at the current values into `out`; under Omit only the finite ones, whose
    // number must be out.size().
    void evaluate(std::span<double> out)
    {
        if (m_policy == NanPolicy::Omit) {
            m_full.assign(size_t(m_ndata), 0.0);
            m_objective(m_params, m_full);
            size_t kept = 0;
            for (double v : m_full)
                if (std::isfinite(v)) {
                    if (kept < out.size())
                        out[kept] = v;
                    ++kept;
                }
            if (kept != out.size())
                throw std::runtime_error(
                    "The array returned by a function changed size between calls");
            return;
        }
        m_objective(m_params, out);
        if (m_policy == NanPolicy::Propagate)
            return;
        // Element by element: a sum of large finite residuals may overflow.
        if (m_checked ? !*m_checked : !allFinite(out))
            throw std::runtime_error(kNanMessage);
    }

    // The number of residuals the methods see: under Omit, the finite ones at the start.
    int residualCount()
    {
        if (m_policy != NanPolicy::Omit)
            return m_ndata;
        apply(u0);
        m_full.assign(size_t(m_ndata), 0.0);
        m_objective(m_params, m_full);
        return int(
            std::count_if(m_full.begin(), m_full.end(), [](double v) { return std::isfinite(v); }));
    }

    // The residuals at the current values, under Omit only the finite ones, however many;
    // valid until the next call (the scalar methods evaluate thousands of times).
    const std::vector<double> &residuals()
    {
        m_scalar.resize(static_cast<size_t>(m_ndata));
        m_objective(m_params, m_scalar);
        if (m_policy == NanPolicy::Omit)
            std::erase_if(m_scalar, [](double v) { return !std::isfinite(v); });
        else if (m_policy == NanPolicy::Raise && !allFinite(m_scalar))
            throw std::runtime_error(kNanMessage);
        return m_scalar;
    }

    // The sum of squares of residuals(): under Raise the finiteness check is left to the sum
    // itself (a non-finite residual makes it non-finite) unless the sum is not finite.
    double sumOfSquaredResiduals()
    {
        if (m_sum && *m_sum && m_policy != NanPolicy::Omit) {
            // a non-finite residual makes the sum non-finite, where the check below throws
            const SumOfSquares s = (*m_sum)(m_params);
            if (!s.finite && m_policy == NanPolicy::Raise)
                throw std::runtime_error(kNanMessage);
            return s.sum;
        }
        if (m_policy != NanPolicy::Raise)
            return sumOfSquares(residuals());
        m_scalar.resize(static_cast<size_t>(m_ndata));
        m_objective(m_params, m_scalar);
        const double sum = sumOfSquares(m_scalar);
        if (!std::isfinite(sum) && !allFinite(m_scalar))
            throw std::runtime_error(kNanMessage);
        return sum;
    }

    // The residual at `best` (internal values) and the fit statistics from it; `ndata` fixes
    // the number of residuals, as least squares needs.
    void finish(std::span<const double> best, std::optional<int> ndata, bool external = false)
    {
        if (external)
            applyExternal(best);
        else
            apply(best);
        if (ndata) {
            m_res.residual.assign(size_t(*ndata), 0.0);
            evaluate(m_res.residual);
        } else {
            m_res.residual = residuals();
        }
        const int n = int(m_res.residual.size());
        m_res.chisqr = sumOfSquares(m_res.residual);
        m_res.ndata = n;
        m_res.nfree = m_res.ndata - m_res.nvarys;
        m_res.redchi = m_res.chisqr / std::max(1, m_res.nfree);
        m_res.chisqr = std::max(m_res.chisqr, 1.e-250 * m_res.ndata);
        const double neg2LogLikel = m_res.ndata * std::log(m_res.chisqr / m_res.ndata);
        m_res.aic = neg2LogLikel + 2 * m_res.nvarys;
        m_res.bic = neg2LogLikel + std::log(double(m_res.ndata)) * m_res.nvarys;
    }

    std::vector<size_t> varIndex;
    std::vector<double> u0;

private:
    MinimizerResult &m_res;
    Parameters &m_params;
    const Objective &m_objective;
    const SumObjective *m_sum; // null or empty: the residuals summed
    const bool *m_checked;
    NanPolicy m_policy;
    int m_ndata;
    std::vector<double> m_full;
    std::vector<double> m_scalar;
};

// Standard errors and correlations of the varied parameters from res.covar (external,
// already scaled), then those of the expression parameters; lmfit's
// _calculate_uncertainties_correlations.
void setErrorBars(MinimizerResult &res, const std::vector<size_t> &varIndex)
{
    Parameters &params = res.params;
    const int nvarys = res.nvarys;
    res.errorbars = true;
    bool hasExpr = false;
    for (auto &p : params) {
        p.stdErr = 0.0;
        p.correl.clear();
        hasExpr = hasExpr || !p.expr().empty();
    }
    const auto c = [&](int a, int b) { return res.covar[size_t(a) * size_t(nvarys) + size_t(b)]; };
    for (int a = 0; a < nvarys; ++a) {
        Parameter &p = params[varIndex[size_t(a)]];
        p.stdErr = std::sqrt(c(a, a));
        res.errorbars = res.errorbars && *p.stdErr > 0.0;
        for (int b = 0; b < nvarys; ++b)
            if (b != a)
                p.correl.emplace_back(res.varNames[size_t(b)],
                                      c(a, b) / (*p.stdErr * std::sqrt(c(b, b))));
    }
    if (hasExpr)
        params.propagateStderr(res.varNames, res.covar);
}

// The inverse of the n x n matrix `a` by LU with partial pivoting; false when a pivot is zero.
bool invertMatrix(std::vector<double> a, size_t n, std::vector<double> &inv)
{
    inv.assign(n * n, 0.0);
    for (size_t i = 0; i < n; ++i)
        inv[i * n + i] = 1.0;
    for (size_t col = 0; col < n; ++col) {
        size_t piv = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::fabs(a[r * n + col]) > std::fabs(a[piv * n + col]))
                piv = r;
        if (a[piv * n + col] == 0.0)
            return false;
        if (piv != col)
            for (size_t k = 0; k < n; ++k) {
                std::swap(a[piv * n + k], a[col * n + k]);
                std::swap(inv[piv * n + k], inv[col * n + k]);
            }
        for (size_t r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double f = a[r * n + col] / a[col * n + col];
            if (f == 0.0)
                continue;
            for (size_t k = 0; k < n; ++k) {
                a[r * n + k] -= f * a[col * n + k];
                inv[r * n + k] -= f * inv[col * n + k];
            }
        }
    }
    for (size_t r = 0; r < n; ++r) {
        const double d = a[r * n + r];
        for (size_t k = 0; k < n; ++k)
            inv[r * n + k] /= d;
    }
    return true;
}

// Residual vectors from this length take leastsq's fast sums.
constexpr int kFastSumsFrom = 1024;

// lmfit's evaluation limit of the global methods, 200000 * (nvarys + 1), unless one is given.
FitOptions withGlobalLimit(const FitOptions &o, const Parameters &params)
{
    FitOptions limited = o;
    int nvarys = 0;
    for (const auto &p : params)
        nvarys += p.vary() && p.expr().empty();
    if (!o.maxNfev)
        limited.maxNfev = 200000 * (nvarys + 1);
    return limited;
}

// Thrown by the scalar objective once the evaluation limit is passed (lmfit's
// AbortFitException).
struct AbortFit {};

} // namespace

MinimizerResult Minimizer::scalarMinimize(const std::string &method, const FitOptions &o,
                                          const ScalarSolver &solver, bool external) const
{
    MinimizerResult res;
    res.method = method;
    res.params = m_params;
    FitRun run(res, m_objective, m_nanPolicy, m_ndata, &m_sum);
    const int maxNfev = o.maxNfev.value_or(2000 * (res.nvarys + 1));
    int calls = 0;
    std::vector<double> lastInternal;
    // lmfit's penalty: the sum of squared residuals. (For a single residual lmfit hands the
    // signed residual itself to the minimiser, which then runs off to minus infinity; we keep
    // the square there too.)
    const ScalarFunction penalty = [&](std::span<const double> u) {
        if (external)
            run.applyExternal(u);
        else
            run.apply(u);
        ++calls;
        lastInternal.assign(u.begin(), u.end());
        if (calls > maxNfev)
            throw AbortFit{};
        return run.sumOfSquaredResiduals();
    };
    std::vector<double> best;
    try {
        std::vector<double> start = run.u0;
        if (external)
            for (size_t k = 0; k < start.size(); ++k)
                start[k] = res.params[run.varIndex[k]].value();
        const ScalarResult sr = solver(penalty, start, maxNfev);
        best = sr.x;
        res.success = sr.success;
        res.message = sr.message;
        res.nfev = calls;
    } catch (const AbortFit &) {
        best = lastInternal;
        res.aborted = true;
        res.success = false;
        res.message = "Fit aborted: number of function evaluations > " + std::to_string(maxNfev);
        res.nfev = maxNfev + 1;
    }
    // Without a numerical Hessian (lmfit's comes from numdifftools, absent from Debian's lmfit)
    // the scalar methods give no error bars, as lmfit does there.
    run.finish(best, std::nullopt, external);
    return res;
}

MinimizerResult Minimizer::nelder(const FitOptions &o) const
{
    return scalarMinimize("Nelder-Mead", o,
                          [&](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
                              NelderMeadOptions nm;
                              nm.maxiter = 2 * maxNfev; // lmfit's; maxfev stays unlimited
                              nm.xatol = o.xatol;
                              nm.fatol = o.fatol;
                              nm.adaptive = o.adaptive;
                              return nelderMead(f, std::move(x0), nm);
                          });
}

MinimizerResult Minimizer::leastsq(const FitOptions &o) const
{
    MinimizerResult res;
    res.method = "leastsq";
    res.params = m_params;
    Parameters &params = res.params;
    FitRun run(res, m_objective, m_nanPolicy, m_ndata, nullptr, m_residualsChecked);
    const std::vector<size_t> &varIndex = run.varIndex;
    const int nvarys = res.nvarys;

    // Like lmfit, stop the fit ourselves at max_nfev and give the solver twice that, so the
    // solver's own limit never decides.
    const int maxNfev = o.maxNfev.value_or(2000 * (nvarys + 1));
    LeastsqOptions lo;
    lo.ftol = o.ftol;
    lo.xtol = o.xtol;
    lo.gtol = o.gtol;
    lo.maxfev = 2 * maxNfev;
    lo.epsfcn = o.epsfcn;
    lo.factor = o.factor;
    lo.diag = o.diag;

    int calls = 0;
    bool aborted = false;
    std::vector<double> lastInternal;
    // Under Omit the solver sees only the finite residuals, as lmfit hands them to scipy; their
    // number is fixed by the starting point and may not change during the fit.
    const int ndata = run.residualCount();
    // Over long residual vectors MINPACK's scaled norms and running dot products are most of
    // a step; from this length their vectorised sums (the same values to rounding, enorm's
    // scaling kept where it matters) take their place.
    lo.fastSums = ndata >= kFastSumsFrom;
    const ResidualFunction residual = [&](std::span<const double> u, std::span<double> out) {
        run.apply(u);
        ++calls;
        lastInternal.assign(u.begin(), u.end());
        if (calls > maxNfev) {
            aborted = true;
            return false;
        }
        run.evaluate(out);
        return true;
    };

    LeastsqResult lr = fit::leastsq(residual, run.u0, ndata, lo);
    std::vector<double> best;
    std::vector<double> cov;
    if (!aborted) {
        best = lr.x;
        cov = lr.covX;
        res.ier = lr.ier;
        res.lmdifMessage = lr.mesg;
    } else {
        best = lastInternal;
        res.ier = -1;
        res.lmdifMessage = "Fit aborted.";
    }
    fit::recycle(std::move(lr));
    res.aborted = aborted;
    res.nfev = calls - 1;
    if (res.nfev >= maxNfev)
        res.nfev = maxNfev - 1;

    // the residual at the best values, counted as lmfit counts it
    run.finish(best, ndata);
    ++res.nfev;

    res.success = res.ier >= 1 && res.ier <= 4;
    if (res.ier >= 1 && res.ier <= 3)
        res.message = "Fit succeeded.";
    else if (res.ier == 0)
        res.message = "Invalid Input Parameters. I.e. more variables than data points given, "
                      "tolerance < 0.0, or no data provided.";
    else if (res.ier == 4)
        res.message = "One or more variable did not affect the fit.";
    else if (res.ier == 5)
        res.message = "Too many function calls (max set to " + std::to_string(lo.maxfev) +
                      ")! Use: minimize(func, params, ..., max_nfev=NNN) to increase this "
                      "maximum.";
    else
        res.message = "Tolerance seems to be too small.";

    res.errorbars = !cov.empty();
    if (res.errorbars) {
        // covariance of the internal variables to that of the parameters (MINUIT's recipe)
        std::vector<double> g(static_cast<size_t>(nvarys));
        for (int k = 0; k < nvarys; ++k)
            g[size_t(k)] = params[varIndex[size_t(k)]].scaleGradient(best[size_t(k)]);
        res.covar.resize(cov.size());
        for (int a = 0; a < nvarys; ++a)
            for (int b = 0; b < nvarys; ++b) {
                const size_t ab = size_t(a) * size_t(nvarys) + size_t(b);
                res.covar[ab] = cov[ab] * (g[size_t(a)] * g[size_t(b)]);
                if (m_scaleCovar)
                    res.covar[ab] *= res.redchi;
            }
        setErrorBars(res, varIndex);
    } else {
        res.message += " Could not estimate error-bars.";
    }
    return res;
}

// lmfit caps scipy's iterations at twice its evaluation limit; its own limit decides.
MinimizerResult Minimizer::bfgs(const FitOptions &o) const
{
    return scalarMinimize(
        "BFGS", o, [](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
            return fit::bfgs(f, std::move(x0), BfgsOptions{.maxiter = 2 * maxNfev});
        });
}

// lmfit hands scipy no bounds: bounded parameters move through their internal variables.
MinimizerResult Minimizer::lbfgsb(const FitOptions &o) const
{
    return scalarMinimize(
        "L-BFGS-B", o, [](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
            return fit::lbfgsb(f, std::move(x0), {}, LbfgsbOptions{.maxiter = 2 * maxNfev});
        });
}

MinimizerResult Minimizer::differentialEvolution(const FitOptions &o) const
{
    for (const auto &p : m_params)
        if (p.vary() && p.expr().empty() && !(std::isfinite(p.min()) && std::isfinite(p.max())))
            throw std::invalid_argument(
                "differential_evolution requires finite bound for all varying parameters");
    constexpr double halfPi = std::numbers::pi / 2;
    return scalarMinimize(
        "differential_evolution", o,
        [&](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
            DeOptions de;
            de.maxiter = maxNfev;
            de.seed = o.seed;
            const std::vector<std::pair<double, double>> box(x0.size(), {-halfPi, halfPi});
            // scipy polishes with L-BFGS-B inside the same box
            const LocalSolver polish = [&box](const ScalarFunction &g, std::vector<double> start) {
                return fit::lbfgsb(g, std::move(start), box);
            };
            return fit::differentialEvolution(f, box, de, polish);
        });
}

MinimizerResult Minimizer::basinhopping(const FitOptions &o) const
{
    const FitOptions limited = withGlobalLimit(o, m_params);
    return scalarMinimize(
        "basinhopping", limited, [&](const ScalarFunction &f, std::vector<double> x0, int) {
            BasinHoppingOptions bh;
            bh.seed = o.seed;
            const LocalSolver local = [](const ScalarFunction &g, std::vector<double> start) {
                return fit::bfgs(g, std::move(start));
            };
            return fit::basinHopping(f, std::move(x0), bh, local);
        });
}

MinimizerResult Minimizer::dualAnnealing(const FitOptions &o) const
{
    std::vector<std::pair<double, double>> bounds;
    for (const auto &p : m_params)
        if (p.vary() && p.expr().empty()) {
            if (!std::isfinite(p.min()) || !std::isfinite(p.max()))
                throw std::invalid_argument(
                    "dual_annealing requires finite bounds for all varying parameters");
            bounds.emplace_back(p.min(), p.max());
        }
    const FitOptions limited = withGlobalLimit(o, m_params);
    return scalarMinimize(
        "dual_annealing", limited,
        [&](const ScalarFunction &f, std::vector<double>, int maxNfev) {
            DualAnnealingOptions da;
            da.maxfun = 2LL * maxNfev;
            da.seed = o.seed;
            const int lsMaxiter = std::min(std::max(int(bounds.size()) * 6, 100), 1000);
            // scipy's local search: L-BFGS-B within the bounds, at most lsMaxiter iterations
            const LocalSolver local = [&bounds, lsMaxiter](const ScalarFunction &g,
                                                           std::vector<double> x) {
                return fit::lbfgsb(g, std::move(x), bounds, LbfgsbOptions{.maxiter = lsMaxiter});
            };
            return fit::dualAnnealing(f, bounds, da, local);
        },
        true);
}

MinimizerResult Minimizer::emcee(const FitOptions &o) const
{
    MinimizerResult res;
    res.method = "emcee";
    res.params = m_params;
    FitRun run(res, m_objective, m_nanPolicy, m_ndata);
    const size_t n = run.varIndex.size();
    if (o.steps < 1 || o.burn < 0 || o.burn >= o.steps || o.thin < 1)
        throw std::invalid_argument("emcee: steps " + std::to_string(o.steps) + ", burn " +
                                    std::to_string(o.burn) + " and thin " + std::to_string(o.thin) +
                                    " leave no samples");
    std::vector<double> value(n), lo(n), hi(n);
    for (size_t k = 0; k < n; ++k) {
        const Parameter &p = res.params[run.varIndex[k]];
        value[k] = p.value();
        lo[k] = p.min();
        hi[k] = p.max();
    }
    const LogProbability lnprob = [&](std::span<const double> theta) {
        for (size_t k = 0; k < n; ++k)
            if (theta[k] > hi[k] || theta[k] < lo[k])
                return -std::numeric_limits<double>::infinity();
        run.applyExternal(theta);
        const std::vector<double> &r = run.residuals();
        if (r.empty())
            return -1.e100;
        return -0.5 * sumOfSquares(r);
    };
    Random rng(o.seed);
    std::vector<std::vector<double>> start(size_t(std::max(0, o.nwalkers)), value);
    for (auto &w : start)
        for (size_t k = 0; k < n; ++k)
            w[k] = value[k] * (1 + rng.normal() * 1.e-4);
    EnsembleOptions eo;
    eo.nwalkers = o.nwalkers;
    eo.steps = o.steps;
    const EnsembleChain ch = sampleEnsemble(lnprob, start, eo, rng);

    // the kept samples, one column per varied parameter
    const size_t nw = size_t(o.nwalkers);
    std::vector<std::vector<double>> cols(n);
    for (size_t step = size_t(o.burn); step < size_t(o.steps); step += size_t(o.thin))
        for (size_t w = 0; w < nw; ++w)
            for (size_t k = 0; k < n; ++k)
                cols[k].push_back(ch.chain[(step * nw + w) * n + k]);
    // numpy's percentile, linear between order statistics
    const auto percentile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        const double pos = q / 100.0 * double(v.size() - 1);
        const size_t i = size_t(std::floor(pos));
        const double frac = pos - double(i);
        return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * frac : v[i];
    };
    std::vector<double> mean(n, 0.0), median(n);
    for (size_t k = 0; k < n; ++k) {
        Parameter &p = res.params[run.varIndex[k]];
        const double low = percentile(cols[k], 15.87);
        median[k] = percentile(cols[k], 50);
        const double up = percentile(cols[k], 84.13);
        p.setValue(median[k]);
        p.stdErr = 0.5 * (up - low);
        for (double v : cols[k])
            mean[k] += v;
        mean[k] /= double(cols[k].size());
    }
    for (size_t a = 0; a < n; ++a) {
        Parameter &p = res.params[run.varIndex[a]];
        for (size_t b = 0; b < n; ++b) {
            if (a == b)
                continue;
            double sab = 0, saa = 0, sbb = 0;
            for (size_t i = 0; i < cols[a].size(); ++i) {
                const double da = cols[a][i] - mean[a], db = cols[b][i] - mean[b];
                sab += da * db;
                saa += da * da;
                sbb += db * db;
            }
            p.correl.emplace_back(res.varNames[b], sab / std::sqrt(saa * sbb));
        }
    }
    res.errorbars = true;
    res.success = true;
    res.nfev = o.nwalkers * o.steps;
    run.finish(median, std::nullopt, true);
    return res;
}

MinimizerResult Minimizer::ampgo(const FitOptions &o) const
{
    const FitOptions limited = withGlobalLimit(o, m_params);
    MinimizerResult res = scalarMinimize(
        "ampgo, with L-BFGS-B as local solver", limited,
        [&](const ScalarFunction &f, std::vector<double> x0, int) {
            AmpgoOptions ao;
            ao.seed = o.seed;
            // lmfit's default local solver, unbounded, with its tolerance min(1e-8, glbtol) as
            // scipy's ftol and gtol and no iteration cap
            const LocalSolver local = [](const ScalarFunction &g, std::vector<double> start) {
                return fit::lbfgsb(g, std::move(start), {},
                                   LbfgsbOptions{.ftol = 1e-8,
                                                 .gtol = 1e-8,
                                                 .maxiter = std::numeric_limits<int>::max()});
            };
            return fit::ampgo(f, std::move(x0), ao, local);
        });
    return res;
}

namespace {

// The upper triangle of J^T J (J rows x n, by rows) into hess: each sum over the rows in their
// order, all of them in one pass over the rows; a product is the same either way round, so each
// pair once. For a few parameters the sums stay in registers (in memory each add waited on the
// last one's store).
template <size_t n> void gramUpperOf(const double *jac, size_t rows, double *hess)
{
    double h[n][n] = {};
    for (size_t i = 0; i < rows; ++i) {
        const double *row = jac + i * n;
        for (size_t a = 0; a < n; ++a)
            for (size_t b = a; b < n; ++b)
                h[a][b] += row[a] * row[b];
    }
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a; b < n; ++b)
            hess[a * n + b] = h[a][b];
}

void gramUpper(const double *jac, size_t rows, size_t n, double *hess)
{
    switch (n) {
    case 1:
        return gramUpperOf<1>(jac, rows, hess);
    case 2:
        return gramUpperOf<2>(jac, rows, hess);
    case 3:
        return gramUpperOf<3>(jac, rows, hess);
    case 4:
        return gramUpperOf<4>(jac, rows, hess);
    case 5:
        return gramUpperOf<5>(jac, rows, hess);
    case 6:
        return gramUpperOf<6>(jac, rows, hess);
    default:
        break;
    }
    for (size_t i = 0; i < rows; ++i) {
        const double *row = jac + i * n;
        for (size_t a = 0; a < n; ++a)
            for (size_t b = a; b < n; ++b)
                hess[a * n + b] += row[a] * row[b];
    }
}

} // namespace

MinimizerResult Minimizer::leastSquares(const FitOptions &o) const
{
    MinimizerResult res;
    res.method = "least_squares";
    res.params = m_params;
    FitRun run(res, m_objective, m_nanPolicy, m_ndata, nullptr, m_residualsChecked);
    const size_t n = run.varIndex.size();
    // bounds go to the solver itself; the parameters move in their own units
    std::vector<double> x0(n), lb(n), ub(n);
    for (size_t k = 0; k < n; ++k) {
        const Parameter &p = res.params[run.varIndex[k]];
        x0[k] = p.value();
        lb[k] = p.min();
        ub[k] = p.max();
    }
    const int maxNfev = o.maxNfev.value_or(2000 * (res.nvarys + 1));
    const int ndata = run.residualCount();
    int calls = 0;
    std::vector<double> last;
    // lmfit counts the Jacobian's evaluations against max_nfev too
    const ResidualVector fun = [&](std::span<const double> x, std::span<double> out) {
        run.applyExternal(x);
        ++calls;
        last.assign(x.begin(), x.end());
        if (calls > maxNfev)
            throw AbortFit{};
        run.evaluate(out);
    };
    TrfResult tr;
    try {
        tr = leastSquaresTrf(fun, x0, lb, ub, ndata, TrfOptions{.maxNfev = 2 * maxNfev});
    } catch (const AbortFit &) {
        res.aborted = true;
        res.success = false;
        res.message = "Fit aborted: number of function evaluations > " + std::to_string(maxNfev);
        res.nfev = maxNfev + 1;
        run.finish(last, ndata, true);
        return res;
    }
    res.success = tr.success;
    res.message = tr.message;
    res.nfev = tr.nfev;
    run.finish(tr.x, ndata, true);
    // covariance from the last Jacobian: inv(J^T J), as numpy inverts it (refused only when
    // exactly singular)
    std::vector<double> hess(n * n, 0.0);
    gramUpper(tr.jac.data(), size_t(ndata), n, hess.data());
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < a; ++b)
            hess[a * n + b] = hess[b * n + a];
    std::vector<double> inv;
    if (invertMatrix(hess, n, inv)) {
        res.covar = std::move(inv);
        if (m_scaleCovar)
            for (double &c : res.covar)
                c *= res.redchi;
        setErrorBars(res, run.varIndex);
    }
    fit::recycle(std::move(tr));
    return res;
}

MinimizerResult Minimizer::brute(const FitOptions &o) const
{
    MinimizerResult res;
    res.method = "brute";
    res.params = m_params;
    FitRun run(res, m_objective, m_nanPolicy, m_ndata, &m_sum);
    const size_t n = run.varIndex.size();
    if (o.ns < 1)
        throw std::invalid_argument("brute: Ns must be at least 1, got " + std::to_string(o.ns));
    // Each varied parameter spans its bounds in Ns points, as numpy's mgrid spaces them.
    std::vector<double> lo(n), step(n, 0.0);
    for (size_t k = 0; k < n; ++k) {
        const Parameter &p = res.params[run.varIndex[k]];
        if (!std::isfinite(p.min()) || !std::isfinite(p.max()))
            throw std::invalid_argument(
                "Not enough information provided for the brute force method. Please specify "
                "bounds or at least an initial value and brute_step for parameter \"" +
                p.name() + "\".");
        lo[k] = p.min();
        if (o.ns > 1)
            step[k] = (p.max() - p.min()) / double(o.ns - 1);
    }
    const long long maxNfev = o.maxNfev.value_or(200000 * (res.nvarys + 1));
    std::vector<int> index(n, 0);
    std::vector<double> point(n), best, bestIndexPoint;
    double bestScore = NAN;
    long long calls = 0;
    const auto better = [&](double score) {
        // numpy's sort by score: NaN last, ties to the smaller grid point
        if (best.empty())
            return true;
        if (std::isnan(score))
            return std::isnan(bestScore) && point < best;
        if (std::isnan(bestScore) || score < bestScore)
            return true;
        return score == bestScore && point < best;
    };
    while (true) {
        for (size_t k = 0; k < n; ++k)
            point[k] = double(index[k]) * step[k] + lo[k];
        run.applyExternal(point);
        if (++calls > maxNfev)
            break;
        const double score = run.sumOfSquaredResiduals();
        if (better(score)) {
            best = point;
            bestScore = score;
        }
        // the last parameter runs fastest, as the grid is laid out in C order
        size_t k = n;
        while (k > 0 && ++index[k - 1] == o.ns)
            index[--k] = 0;
        if (k == 0)
            break;
    }
    if (calls > maxNfev) {
        // lmfit leaves an aborted grid search without statistics; ours are those of the last
        // point evaluated, as for the other methods' aborts
        res.aborted = true;
        res.success = false;
        res.message = "Fit aborted: number of function evaluations > " + std::to_string(maxNfev);
        res.nfev = int(maxNfev + 1);
        run.finish(point, std::nullopt, true);
        return res;
    }
    res.success = true;
    res.nfev = int(calls);
    run.finish(best, std::nullopt, true);
    return res;
}

MinimizerResult Minimizer::powell(const FitOptions &o) const
{
    return scalarMinimize(
        "Powell", o, [](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
            return fit::powell(f, std::move(x0), PowellOptions{.maxiter = 2 * maxNfev});
        });
}

MinimizerResult Minimizer::trustConstr(const FitOptions &o) const
{
    return scalarMinimize(
        "trust-constr", o, [](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
            return fit::trustConstr(f, std::move(x0), TrustConstrOptions{.maxiter = 2 * maxNfev});
        });
}

MinimizerResult Minimizer::cg(const FitOptions &o) const
{
    return scalarMinimize("CG", o,
                          [](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
                              return fit::cg(f, std::move(x0), BfgsOptions{.maxiter = 2 * maxNfev});
                          });
}

MinimizerResult Minimizer::tnc(const FitOptions &o) const
{
    // lmfit's options={'maxiter': 2 * max_nfev}, which scipy 1.10 takes for maxfun.
    return scalarMinimize("TNC", o,
                          [](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
                              TncOptions to;
                              to.maxfun = 2 * maxNfev;
                              return fit::tnc(f, std::move(x0), to);
                          });
}

// lmfit hands COBYLA neither bounds nor constraints and caps its evaluations at twice its own
// limit, which decides.
MinimizerResult Minimizer::cobyla(const FitOptions &o) const
{
    return scalarMinimize(
        "COBYLA", o, [](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
            return ScalarResult(fit::cobyla(f, {}, std::move(x0), {.maxiter = 2 * maxNfev}));
        });
}

// lmfit caps scipy's iterations at twice its evaluation limit and passes no bounds.
MinimizerResult Minimizer::slsqp(const FitOptions &o) const
{
    return scalarMinimize(
        "SLSQP", o, [](const ScalarFunction &f, std::vector<double> x0, int maxNfev) {
            return fit::slsqp(f, std::move(x0), {}, SlsqpOptions{.maxiter = 2 * maxNfev});
        });
}

MinimizerResult Minimizer::shgo(const FitOptions &o) const
{
    std::vector<std::pair<double, double>> bounds;
    for (const auto &p : m_params)
        if (p.vary() && p.expr().empty()) {
            if (!std::isfinite(p.min()) || !std::isfinite(p.max()))
                throw std::invalid_argument(
                    "shgo requires finite bounds for all varying parameters (\"" + p.name() +
                    "\" is unbounded)");
            bounds.emplace_back(p.min(), p.max());
        }
    return scalarMinimize(
        "shgo", withGlobalLimit(o, m_params),
        [&](const ScalarFunction &f, std::vector<double>, int) { return fit::shgo(f, bounds); },
        true);
}

} // namespace orvane::fit
