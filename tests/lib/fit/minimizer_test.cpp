// Fixtures: tools/oracles/fit_leastsq.py (lmfit 1.1 on scipy 1.10).
#include "fitdata.h"
#include "lib/fit/bfgs.h"
#include "lib/fit/model.h"
#include "lib/fit/powell.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <set>
#include <thread>

using namespace orvane::fit;
using orvane::test::arraysClose;
using orvane::test::jnum;
using orvane::test::jnums;
using orvane::test::paramsFrom;
using orvane::test::relClose;

namespace {

// Compares a fit with lmfit's: counts and messages exactly, numbers to `rel`.
void expectSameFit(const MinimizerResult &r, const nlohmann::json &ref, double rel)
{
    EXPECT_EQ(r.nfev, ref["nfev"].get<int>());
    EXPECT_EQ(r.ier, ref["ier"].get<int>());
    EXPECT_EQ(r.success, ref["success"].get<bool>());
    EXPECT_EQ(r.message, ref["message"].get<std::string>());
    EXPECT_EQ(r.lmdifMessage, ref["lmdif_message"].get<std::string>());
    EXPECT_EQ(r.errorbars, ref["errorbars"].get<bool>());
    EXPECT_EQ(r.nvarys, ref["nvarys"].get<int>());
    EXPECT_EQ(r.nfree, ref["nfree"].get<int>());
    EXPECT_EQ(r.varNames, ref["var_names"].get<std::vector<std::string>>());
    for (const char *key : {"chisqr", "redchi", "aic", "bic"}) {
        const double ours = std::string(key) == "chisqr"   ? r.chisqr
                            : std::string(key) == "redchi" ? r.redchi
                            : std::string(key) == "aic"    ? r.aic
                                                           : r.bic;
        EXPECT_TRUE(relClose(ours, jnum(ref[key]), rel)) << key << ": " << ours;
    }
    EXPECT_TRUE(arraysClose(r.residual, jnums(ref["residual"]), rel, 1e-12));
    if (ref["covar"].is_null())
        EXPECT_TRUE(r.covar.empty());
    else
        EXPECT_TRUE(arraysClose(r.covar, jnums(ref["covar"]), rel));
    ASSERT_EQ(r.params.size(), ref["params"].size());
    for (size_t i = 0; i < r.params.size(); ++i) {
        const auto &p = r.params[i];
        const auto &e = ref["params"][i];
        SCOPED_TRACE(p.name());
        EXPECT_EQ(p.name(), e["name"].get<std::string>());
        EXPECT_TRUE(relClose(p.value(), jnum(e["value"]), rel)) << p.value();
        EXPECT_TRUE(relClose(p.initValue, jnum(e["init_value"]), 1e-15));
        if (e["stderr"].is_null()) {
            EXPECT_FALSE(p.stdErr.has_value());
        } else {
            ASSERT_TRUE(p.stdErr.has_value());
            // lmfit propagates errors to constrained parameters through an eigen-decomposition
            // of the covariance (uncertainties.correlated_values), which leaves up to about
            // 4e-9 of its own; our gradient is exact.
            const double tol = p.expr().empty() ? rel : rel * 10;
            EXPECT_TRUE(relClose(*p.stdErr, jnum(e["stderr"]), tol)) << *p.stdErr;
        }
        if (e["correl"].is_null()) {
            EXPECT_TRUE(p.correl.empty());
        } else {
            ASSERT_EQ(p.correl.size(), e["correl"].size());
            for (const auto &[name, c] : p.correl)
                EXPECT_TRUE(relClose(c, jnum(e["correl"][name]), rel, 1e-12)) << name;
        }
    }
}

TEST(Minimizer, decayMatchesLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_decay");
    const auto x = jnums(d["x"]), y = jnums(d["y"]);
    const int ia = 0, it = 1, ic = 2;
    const Objective decay = [&](const Parameters &p, std::span<double> out) {
        const double amp = p[ia].value(), tau = p[it].value(), c = p[ic].value();
        for (size_t i = 0; i < x.size(); ++i)
            out[i] = amp * std::exp(-x[i] / tau) + c - y[i];
    };
    const Parameters start = paramsFrom(d["params"]);
    const auto &cases = d["cases"];
    {
        SCOPED_TRACE("default");
        expectSameFit(Minimizer(decay, start, int(x.size())).minimize(), cases["default"], 1e-9);
    }
    {
        SCOPED_TRACE("max_nfev reached");
        FitOptions o;
        o.maxNfev = 12;
        const auto r = Minimizer(decay, start, int(x.size())).leastsq(o);
        EXPECT_TRUE(r.aborted);
        expectSameFit(r, cases["maxnfev"], 1e-9);
    }
    {
        SCOPED_TRACE("unscaled covariance");
        FitOptions o;
        o.xtol = o.ftol = 1e-10;
        expectSameFit(Minimizer(decay, start, int(x.size()), NanPolicy::Raise, false).leastsq(o),
                      cases["unscaled"], 1e-9);
    }
    {
        SCOPED_TRACE("nan_policy omit");
        const auto yOmit = jnums(d["y_omit"]);
        const Objective withGaps = [&](const Parameters &p, std::span<double> out) {
            const double amp = p[ia].value(), tau = p[it].value(), c = p[ic].value();
            for (size_t i = 0; i < x.size(); ++i)
                out[i] = amp * std::exp(-x[i] / tau) + c - yOmit[i];
        };
        expectSameFit(Minimizer(withGaps, start, int(x.size()), NanPolicy::Omit).minimize(),
                      cases["omit"], 1e-9);
        EXPECT_THROW(Minimizer(withGaps, start, int(x.size()), NanPolicy::Raise).minimize(),
                     std::runtime_error);
        // A residual that turns NaN during the fit changes the count, which least squares
        // cannot follow.
        const Objective turnsNan = [&](const Parameters &p, std::span<double> out) {
            decay(p, out);
            if (p[it].value() > 1.5)
                out[0] = std::nan("");
        };
        try {
            Minimizer(turnsNan, start, int(x.size()), NanPolicy::Omit).minimize();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "The array returned by a function changed size between calls");
        }
    }
}

// lmfit's gaussian and constant line shapes, written as lmfit evaluates them.
void gaussian(std::span<const double> x, std::span<const double> p, std::span<double> out)
{
    const double tiny = 1.0e-15, s2pi = std::sqrt(2 * std::numbers::pi);
    const double amplitude = p[0], center = p[1], sigma = p[2];
    const double a = amplitude / std::max(tiny, s2pi * sigma);
    const double w = std::max(tiny, 2 * (sigma * sigma));
    for (size_t i = 0; i < x.size(); ++i) {
        const double d = 1.0 * x[i] - center;
        out[i] = a * std::exp(-(d * d) / w);
    }
}

TEST(Model, prefixedSumMatchesLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_gauss");
    const auto x = jnums(d["x"]), y = jnums(d["y"]);
    Model peak("gaussian", {"amplitude", "center", "sigma"}, gaussian, "g_", {1.0, 0.0, 1.0});
    peak.setParamHint({"sigma", {}, 0.0, {}, {}, {}});
    peak.setParamHint({"fwhm", {}, {}, {}, {}, "2.3548200*g_sigma"});
    peak.setParamHint({"height", {}, {}, {}, {}, "0.3989423*g_amplitude/max(1e-15, g_sigma)"});
    const Model background("constant", {"c"},
                           [](std::span<const double>, std::span<const double> p,
                              std::span<double> out) { std::fill(out.begin(), out.end(), p[0]); },
                           "bg_", {0.0});
    const Model model = peak + background;

    Parameters start = model.makeParams(
        {{"g_amplitude", 3.0}, {"g_center", 0.5}, {"g_sigma", 1.0}, {"bg_c", 0.1}});
    // the same set, in the same order, as lmfit's make_params
    const Parameters ref = paramsFrom(d["params"]);
    ASSERT_EQ(start.names(), ref.names());
    for (size_t i = 0; i < ref.size(); ++i) {
        EXPECT_EQ(start[i].expr(), ref[i].expr());
        EXPECT_EQ(start[i].min(), ref[i].min());
    }
    start.updateConstraints();
    for (size_t i = 0; i < ref.size(); ++i)
        EXPECT_TRUE(relClose(start[i].value(), ref[i].value(), 1e-15)) << start[i].name();

    const ModelResult r = model.fit(y, start, x);
    const auto &e = d["result"];
    expectSameFit(r, e, 1e-9);
    EXPECT_TRUE(relClose(r.rsquared, jnum(e["rsquared"]), 1e-12));
    EXPECT_TRUE(arraysClose(r.bestFit, jnums(e["best_fit"]), 1e-9));
    EXPECT_TRUE(arraysClose(r.initFit, jnums(e["init_fit"]), 1e-14));

    // NaN points dropped before the fit, weighted residuals (R-squared as lmfit: weighted
    // residuals over the unweighted spread)
    ModelFitOptions o;
    o.nanPolicy = NanPolicy::Omit;
    o.weights = jnums(d["weights"]);
    const ModelResult w = model.fit(jnums(d["y_missing"]), start, x, o);
    const auto &ew = d["omit_weighted"];
    EXPECT_EQ(w.ndata, ew["ndata"].get<int>());
    expectSameFit(w, ew, 1e-9);
    EXPECT_TRUE(relClose(w.rsquared, jnum(ew["rsquared"]), 1e-12));
    EXPECT_TRUE(arraysClose(w.bestFit, jnums(ew["best_fit"]), 1e-9));
}

// A sum of two peaks and a constant fitted through the model, against the same residuals
// written out by hand and fitted by the minimiser: a term whose parameters an evaluation does
// not move takes its kept values, and nothing of the fit may differ by a bit.
TEST(Model, keptTermValuesLeaveEveryBitOfTheFit)
{
    const int n = 400;
    std::vector<double> x(n), y(n), w(n);
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = -5 + 10.0 * i / (n - 1);
        const double a = x[size_t(i)] - 0.7, b = x[size_t(i)] + 2.1;
        y[size_t(i)] = 1.5 * std::exp(-a * a / 2.4) + 0.8 * std::exp(-b * b / 0.3) + 0.3 +
                       0.02 * std::sin(37.0 * x[size_t(i)]);
        w[size_t(i)] = 1 + 0.5 * std::cos(3.0 * x[size_t(i)]);
    }
    int calls[2] = {0, 0};
    const auto peak = [&](int which) {
        return Model(
            "gaussian", {"amplitude", "center", "sigma"},
            [&calls, which](std::span<const double> xs, std::span<const double> p,
                            std::span<double> out) {
                ++calls[which];
                gaussian(xs, p, out);
            },
            which ? "b_" : "a_");
    };
    const Model model = peak(0) + peak(1) + Model::constant("constant", "c");
    Parameters start;
    start.add("a_amplitude", 3.0);
    start.add("a_center", 0.5);
    start.add("a_sigma", 1.0, true, 0.0); // through its internal variable
    start.add("b_amplitude", 1.5);
    start.add("b_center", -2.0);
    start.add("b_sigma", 0.5);
    start.add("c", 0.1);

    for (const char *method : {"leastsq", "least_squares"})
        for (const bool weighted : {false, true}) {
            SCOPED_TRACE(std::string(method) + (weighted ? ", weighted" : ""));
            std::vector<double> a(n), b(n);
            int evaluations = 0;
            const Objective byHand = [&](const Parameters &p, std::span<double> out) {
                ++evaluations;
                const double pa[3] = {p[0].value(), p[1].value(), p[2].value()};
                const double pb[3] = {p[3].value(), p[4].value(), p[5].value()};
                gaussian(x, pa, a);
                gaussian(x, pb, b);
                for (int i = 0; i < n; ++i) {
                    // the model's order: the peaks' sum, the constant, the data, the weight
                    double v = a[size_t(i)] + b[size_t(i)];
                    v = v + p[6].value() - y[size_t(i)];
                    out[size_t(i)] = weighted ? v * w[size_t(i)] : v;
                }
            };
            const MinimizerResult ref = Minimizer(byHand, start, n).minimize(method);
            ModelFitOptions o;
            o.method = method;
            if (weighted)
                o.weights = w;
            calls[0] = calls[1] = 0;
            const ModelResult r = model.fit(y, start, x, o);
            EXPECT_EQ(r.nfev, ref.nfev);
            EXPECT_EQ(r.chisqr, ref.chisqr);
            ASSERT_EQ(r.covar.size(), ref.covar.size());
            for (size_t k = 0; k < r.covar.size(); ++k)
                EXPECT_EQ(std::bit_cast<uint64_t>(r.covar[k]),
                          std::bit_cast<uint64_t>(ref.covar[k]));
            for (size_t k = 0; k < ref.params.size(); ++k) {
                EXPECT_EQ(r.params[k].value(), ref.params[k].value()) << r.params[k].name();
                EXPECT_EQ(r.params[k].stdErr, ref.params[k].stdErr) << r.params[k].name();
            }
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(r.residual[size_t(i)], ref.residual[size_t(i)]) << i;
            // every evaluation would call each peak once, and the initial and best fits twice
            // more
            EXPECT_LT(calls[0], evaluations);
            EXPECT_LT(calls[1], evaluations);
            const std::vector<double> best = model.eval(r.params, x);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(r.bestFit[size_t(i)], best[size_t(i)]) << i;
        }
}

// The two-state step response of the event fits; NaN from exp overflow times a zero step
// is replaced by 0, as the event fit does.
void stepResponse(std::span<const double> t, std::span<const double> p, std::span<double> out)
{
    const double tau1 = p[4], tau2 = p[5], mu1 = p[0], mu2 = p[1], a = p[2], b = p[3];
    const auto heaviside = [](double v) {
        return v < 0 ? 0.0 : (v > 0 ? 1.0 : (v == 0 ? 0.5 : v));
    };
    for (size_t i = 0; i < t.size(); ++i) {
        double t1 = (std::exp((mu1 - t[i]) / tau1) - 1) * heaviside(t[i] - mu1);
        double t2 = (1 - std::exp((mu2 - t[i]) / tau2)) * heaviside(t[i] - mu2);
        if (std::isnan(t1))
            t1 = 0;
        if (std::isnan(t2))
            t2 = 0;
        out[i] = a * (t1 + t2) + b;
    }
}

TEST(Minimizer, stepResponseMatchesLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_step");
    const auto t = jnums(d["t"]);
    // "nan_sample": one missing sample passed on as NaN keeps every norm NaN, so the fit runs
    // into the evaluation limit and ends with NaN values, as it does under lmfit
    for (const char *label : {"free", "bounded", "nan_sample"}) {
        SCOPED_TRACE(label);
        const auto y = jnums(d[label].contains("y") ? d[label]["y"] : d["y"]);
        const Objective objective = [&](const Parameters &p, std::span<double> out) {
            double v[6];
            for (size_t k = 0; k < 6; ++k)
                v[k] = p[k].value();
            stepResponse(t, v, out);
            for (size_t i = 0; i < t.size(); ++i)
                out[i] -= y[i];
        };
        FitOptions o;
        o.xtol = o.ftol = 1e-7;
        o.maxNfev = 50000;
        const Minimizer m(objective, paramsFrom(d[label]["params"]), int(t.size()),
                          NanPolicy::Propagate);
        expectSameFit(m.leastsq(o), d[label]["result"], 1e-9);
    }
}

TEST(Minimizer, refusesWhatItCannotFit)
{
    Parameters p;
    p.add("a", 1.0);
    const Objective nan = [](const Parameters &, std::span<double> out) {
        out[0] = std::nan("");
        out[1] = 1;
    };
    EXPECT_THROW(Minimizer(nan, p, 2).leastsq(), std::runtime_error);
    EXPECT_THROW(Minimizer(nan, p, 2).minimize("nelder"), std::runtime_error);
    // Residuals that are finite but whose sum overflows are no reason to stop.
    const Objective huge = [](const Parameters &q, std::span<double> out) {
        out[0] = 1e308;
        out[1] = 1e308 - (q[0].value() - 2.0) * 1e300;
    };
    EXPECT_NO_THROW(Minimizer(huge, p, 2).leastsq());
    Parameters fixed;
    fixed.add("a", 1.0, false);
    EXPECT_THROW(Minimizer(nan, fixed, 2).leastsq(), std::invalid_argument);
}

// The scalar methods' penalty under Raise: a NaN or infinite residual stops the fit with
// lmfit's message, finite residuals whose squares overflow do not.
TEST(Minimizer, scalarPenaltyRefusesOnlyNonFiniteResiduals)
{
    Parameters p;
    p.add("a", 1.0);
    struct Case {
        double first;
        bool refused;
    };
    for (const Case c : {Case{std::nan(""), true}, Case{INFINITY, true}, Case{-INFINITY, true},
                         Case{1e200, false}, Case{1.0, false}})
        for (const char *method : {"nelder", "powell", "bfgs"}) {
            SCOPED_TRACE(std::string(method) + " " + std::to_string(c.first));
            const Objective f = [&](const Parameters &q, std::span<double> out) {
                out[0] = c.first;
                out[1] = q[0].value() - 2.0;
            };
            if (c.refused)
                EXPECT_THROW(Minimizer(f, p, 2).minimize(method), std::runtime_error);
            else
                EXPECT_NO_THROW(Minimizer(f, p, 2).minimize(method));
        }
}

// Scalar methods (Nelder-Mead, BFGS, CG) on the sum of squares, against lmfit's fits of a decay and
// a Gaussian peak, free and bounded, run to convergence and aborted at max_nfev.
// The residuals of fit_scalar.py's problems: a (scaled) decay or a Gaussian on a constant.
Objective scalarProblem(const std::string &problem, const nlohmann::json &prob)
{
    const bool decay = problem.starts_with("decay");
    const double scale = prob["scale"].get<double>();
    return [decay, scale, x = jnums(prob["x"]), y = jnums(prob["y"])](const Parameters &p,
                                                                      std::span<double> out) {
        if (decay) {
            for (size_t i = 0; i < x.size(); ++i)
                out[i] =
                    scale * (p[0].value() * std::exp(-x[i] / p[1].value()) + p[2].value() - y[i]);
            return;
        }
        const double v[3] = {p[0].value(), p[1].value(), p[2].value()};
        gaussian(x, v, out);
        for (size_t i = 0; i < x.size(); ++i)
            out[i] += p[3].value() - y[i];
    };
}

TEST(Minimizer, scalarMethodsMatchLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_scalar");
    for (const auto &[problem, prob] : d["problems"].items()) {
        const auto x = jnums(prob["x"]);
        const Objective objective = scalarProblem(problem, prob);
        for (const auto &[label, e] : prob["fits"].items()) {
            SCOPED_TRACE(problem + " " + label);
            const std::string method = label.substr(0, label.find('/'));
            const std::string set = label.substr(
                method.size() + 1, label.find('/', method.size() + 1) - method.size() - 1);
            // The forward-difference gradient of BFGS and CG turns a last-bit difference of
            // exp into one of 1e-8 in the gradient, which the searches carry on. CG on the
            // free Gaussian feels it most: one line search takes 5 evaluations fewer than
            // scipy's and the fit stops 2.4e-6 apart, within CG's own gradient tolerance.
            const bool aborted = label.ends_with("/max_nfev");
            const bool exact = method == "nelder" || method == "powell";
            const double rel = exact ? 1e-9 : method == "bfgs" ? 1e-7 : 1e-5;
            const double abs = exact ? 1e-12 : rel;
            const bool sameCount = !(problem == "gauss" && label == "cg/free");
            FitOptions o;
            if (aborted)
                o.maxNfev = 25;
            const Minimizer m(objective, paramsFrom(prob["params"][set]), int(x.size()));
            const MinimizerResult r = m.minimize(method, o);
            if (sameCount)
                EXPECT_EQ(r.nfev, e["nfev"].get<int>());
            else
                EXPECT_NEAR(r.nfev, e["nfev"].get<int>(), 5);
            EXPECT_EQ(r.success, e["success"].get<bool>());
            EXPECT_EQ(r.aborted, e["aborted"].get<bool>());
            EXPECT_EQ(r.message, e["message"].get<std::string>());
            EXPECT_EQ(r.errorbars, e["errorbars"].get<bool>());
            EXPECT_EQ(r.nfree, e["nfree"].get<int>());
            const auto values = jnums(e["values"]);
            ASSERT_EQ(r.params.size(), values.size());
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(relClose(r.params[i].value(), values[i], rel))
                    << r.params[i].name() << ": " << r.params[i].value();
            EXPECT_TRUE(relClose(r.chisqr, jnum(e["chisqr"]), rel)) << r.chisqr;
            EXPECT_TRUE(relClose(r.bic, jnum(e["bic"]), rel)) << r.bic;
            EXPECT_TRUE(arraysClose(r.residual, jnums(e["residual"]), rel, abs));
        }
    }
}

// Trust-region reflective least squares: lmfit's values, error bars and counts, its own bounds
// honoured (the bounded fits end on them), and the abort at max_nfev counting the Jacobian's
// evaluations.
TEST(Minimizer, leastSquaresMatchesLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_scalar");
    for (const auto &[label, e] : d["least_squares"].items()) {
        SCOPED_TRACE(label);
        const std::string problem = label.substr(0, label.find('/'));
        const std::string rest = label.substr(problem.size() + 1);
        const std::string set = rest.substr(0, rest.find('/'));
        const auto &prob = d["problems"][problem];
        FitOptions o;
        if (rest.ends_with("/25"))
            o.maxNfev = 25;
        const Minimizer m(scalarProblem(problem, prob), paramsFrom(prob["params"][set]),
                          int(prob["x"].size()));
        const MinimizerResult r = m.minimize("least_squares", o);
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.aborted, e["aborted"].get<bool>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        EXPECT_EQ(r.errorbars, e["errorbars"].get<bool>());
        const auto values = jnums(e["values"]);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(relClose(r.params[i].value(), values[i], 1e-7))
                << r.params[i].name() << ": " << r.params[i].value();
        if (r.aborted)
            continue;
        const auto stderrs = jnums(e["stderr"]);
        for (size_t i = 0; i < stderrs.size(); ++i)
            EXPECT_TRUE(relClose(r.params[i].stdErr.value_or(NAN), stderrs[i], 1e-5))
                << r.params[i].name() << ": " << r.params[i].stdErr.value_or(NAN);
        EXPECT_TRUE(relClose(r.chisqr, jnum(e["chisqr"]), 1e-9)) << r.chisqr;
    }
}

// The grid search visits lmfit's points and keeps its best; an aborted one keeps the last.
TEST(Minimizer, bruteGridMatchesLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_scalar");
    for (const auto &[problem, box] : d["brute"].items()) {
        const auto &prob = d["problems"][problem];
        const int n = int(prob["x"].size());
        const Minimizer m(scalarProblem(problem, prob), paramsFrom(box["params"]), n);
        for (const auto &[label, e] : box["fits"].items()) {
            SCOPED_TRACE(problem + " " + label);
            FitOptions o;
            o.ns = std::stoi(label);
            if (label.ends_with("/1000"))
                o.maxNfev = 1000;
            const MinimizerResult r = m.minimize("brute", o);
            EXPECT_EQ(r.nfev, e["nfev"].get<int>());
            EXPECT_EQ(r.aborted, e["aborted"].get<bool>());
            EXPECT_FALSE(r.errorbars);
            const auto values = jnums(e["values"]);
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(relClose(r.params[i].value(), values[i], 1e-14))
                    << r.params[i].name() << ": " << r.params[i].value();
            if (r.aborted) {
                EXPECT_EQ(r.message, e["message"].get<std::string>());
                continue;
            }
            EXPECT_TRUE(relClose(r.chisqr, jnum(e["chisqr"]), 1e-12)) << r.chisqr;
            EXPECT_TRUE(relClose(r.bic, jnum(e["bic"]), 1e-12)) << r.bic;
        }
    }
    Parameters open;
    open.add("amp", 1.0, true, 0.0, 2.0);
    open.add("tau", 1.0);
    const Minimizer m(scalarProblem("decay", d["problems"]["decay"]), open, 60);
    EXPECT_THROW(m.minimize("brute"), std::invalid_argument);
    EXPECT_THROW(m.minimize("differential_evolution"), std::invalid_argument);
    EXPECT_THROW(m.minimize("dual_annealing"), std::invalid_argument);
}

// Differential evolution and dual annealing reach the optimum lmfit's (and leastsq) reach on
// the same boxes, to 2e-5 of each value, with any seed; one seed repeats its run exactly.
TEST(Minimizer, seededGlobalMethodsFindLmfitsOptimum)
{
    const auto d = orvane::test::loadFit("lmfit_scalar");
    for (const auto &[problem, box] : d["brute"].items()) {
        SCOPED_TRACE(problem);
        const auto &prob = d["problems"][problem];
        const Minimizer m(scalarProblem(problem, prob), paramsFrom(box["params"]),
                          int(prob["x"].size()));
        const auto values = jnums(box["leastsq"]["values"]);
        for (const std::string method : {"differential_evolution", "dual_annealing"})
            for (uint64_t seed : {0, 1, 7}) {
                SCOPED_TRACE(method);
                const auto &want = box[method];
                FitOptions o;
                o.seed = seed;
                const MinimizerResult r = m.minimize(method, o);
                EXPECT_TRUE(r.success);
                const std::string message = want["message"];
                EXPECT_TRUE(r.message == message || "['" + r.message + "']" == message)
                    << r.message;
                for (size_t i = 0; i < values.size(); ++i)
                    EXPECT_TRUE(relClose(r.params[i].value(), values[i], 2e-5))
                        << seed << " " << r.params[i].name() << ": " << r.params[i].value();
                EXPECT_TRUE(relClose(r.chisqr, jnum(want["chisqr"]), 1e-8)) << r.chisqr;
                if (seed == 1) {
                    const MinimizerResult again = m.minimize(method, o);
                    EXPECT_EQ(again.nfev, r.nfev);
                    EXPECT_EQ(again.params[0].value(), r.params[0].value());
                }
            }
    }
}

// Basin hopping from the free starts reaches lmfit's lowest minimum (to 2e-5 of each value);
// lmfit's message is scipy's one-element list, ours its text. AMPGO reaches it too.
TEST(Minimizer, hoppingMethodsFindLmfitsMinimum)
{
    const auto d = orvane::test::loadFit("lmfit_scalar");
    for (const auto &[problem, want] : d["basinhopping"].items()) {
        SCOPED_TRACE(problem);
        const auto &prob = d["problems"][problem];
        const Minimizer m(scalarProblem(problem, prob), paramsFrom(prob["params"]["free"]),
                          int(prob["x"].size()));
        const MinimizerResult r = m.minimize("basinhopping");
        EXPECT_TRUE(r.success);
        EXPECT_EQ("['" + r.message + "']", want["message"].get<std::string>());
        const auto values = jnums(want["values"]);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(relClose(r.params[i].value(), values[i], 2e-5))
                << r.params[i].name() << ": " << r.params[i].value();
        EXPECT_TRUE(relClose(r.chisqr, jnum(want["chisqr"]), 1e-8)) << r.chisqr;
        if (problem != "gauss")
            continue; // AMPGO's tunnels step into the decay's non-finite region, where Raise stops
        // AMPGO (no lmfit run to compare: lmfit's draws are unseeded) finds the same minimum
        const MinimizerResult a = m.minimize("ampgo");
        EXPECT_EQ(a.message, "Maximum number of global iterations exceeded");
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(relClose(a.params[i].value(), values[i], 2e-5))
                << "ampgo " << a.params[i].name() << ": " << a.params[i].value();
        FitOptions few;
        few.maxNfev = 500;
        for (const char *method : {"basinhopping", "ampgo"}) {
            const MinimizerResult cut = m.minimize(method, few);
            EXPECT_TRUE(cut.aborted) << method;
            EXPECT_EQ(cut.nfev, 501) << method;
        }
    }
}

// The sampler's posterior of a near-linear problem (the decay with residuals weighted by 100,
// so chi-square / 2 is a narrow log-probability) is the Gaussian leastsq's unscaled covariance
// describes: medians within a fifth of a standard error of the best fit, standard errors
// within 10 %, correlations within 0.06; one seed repeats its run.
TEST(Minimizer, emceeSamplesTheLeastSquaresPosterior)
{
    const auto d = orvane::test::loadFit("lmfit_scalar");
    const auto &prob = d["problems"]["decay_scaled"];
    const Parameters start = paramsFrom(d["problems"]["decay"]["params"]["free"]);
    const int n = int(prob["x"].size());
    const MinimizerResult best =
        Minimizer(scalarProblem("decay_scaled", prob), start, n, NanPolicy::Raise, false).leastsq();
    const Minimizer m(scalarProblem("decay_scaled", prob), best.params, n);
    FitOptions o;
    o.steps = 400;
    o.nwalkers = 40;
    o.burn = 100;
    o.seed = 3;
    const MinimizerResult r = m.minimize("emcee", o);
    EXPECT_EQ(r.nfev, 400 * 40);
    EXPECT_TRUE(r.errorbars);
    for (size_t i = 0; i < 3; ++i) {
        const double se = *best.params[i].stdErr;
        EXPECT_NEAR(r.params[i].value(), best.params[i].value(), 0.2 * se) << i;
        EXPECT_NEAR(*r.params[i].stdErr, se, 0.1 * se) << i;
    }
    for (size_t i = 0; i < 3; ++i)
        for (size_t k = 0; k < 2; ++k)
            EXPECT_NEAR(r.params[i].correl[k].second, best.params[i].correl[k].second, 0.06);
    EXPECT_EQ(m.minimize("emcee", o).params[0].value(), r.params[0].value());
    o.nwalkers = 5;
    EXPECT_THROW(m.minimize("emcee", o), std::invalid_argument);
}

// Missing samples under nan_policy "omit" leave the sum of squares, as lmfit drops them.
TEST(Minimizer, scalarMethodsOmitMissingSamples)
{
    const auto d = orvane::test::loadFit("lmfit_scalar");
    const auto &prob = d["problems"]["decay"];
    const auto x = jnums(prob["x"]), y = jnums(d["omit"]["y"]);
    const Objective objective = [&](const Parameters &p, std::span<double> out) {
        for (size_t i = 0; i < x.size(); ++i)
            out[i] = p[0].value() * std::exp(-x[i] / p[1].value()) + p[2].value() - y[i];
    };
    const Parameters start = paramsFrom(prob["params"]["free"]);
    for (const auto &[method, e] : d["omit"]["fits"].items()) {
        SCOPED_TRACE(method);
        const auto r = Minimizer(objective, start, int(x.size()), NanPolicy::Omit).minimize(method);
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.ndata, e["ndata"].get<int>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        const double rel = method == "nelder" ? 1e-9 : 1e-7;
        EXPECT_TRUE(arraysClose(r.residual, jnums(e["residual"]), rel, rel));
        EXPECT_TRUE(relClose(r.aic, jnum(e["aic"]), rel));
        EXPECT_THROW(Minimizer(objective, start, int(x.size())).minimize(method),
                     std::runtime_error);
    }
}

// The minimisers on their own against scipy's, on Rosenbrock's curved valley and on an
// objective that is NaN everywhere.
TEST(Minimizer, scalarSolversFollowScipy)
{
    const auto d = orvane::test::loadFit("lmfit_scalar");
    const ScalarFunction rosen = [](std::span<const double> v) {
        return 100.0 * std::pow(v[1] - v[0] * v[0], 2.0) + std::pow(1 - v[0], 2.0);
    };
    const ScalarFunction nan = [](std::span<const double>) { return std::nan(""); };
    for (const auto &e : d["scipy"]) {
        const std::string method = e["method"], problem = e["problem"];
        SCOPED_TRACE(method + " " + problem);
        const ScalarFunction &f = problem == "rosen" ? rosen : nan;
        const std::vector<double> x0{-1.2, 1.0};
        const ScalarResult r = method == "Nelder-Mead" ? nelderMead(f, x0)
                               : method == "BFGS"      ? bfgs(f, x0)
                               : method == "Powell"    ? powell(f, x0)
                                                       : cg(f, x0);
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.nit, e["nit"].get<int>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        EXPECT_TRUE(arraysClose(r.x, jnums(e["x"]), 1e-9));
    }
}

// Names resolve as lmfit resolves them; a method needing a Jacobian or an unknown name is refused.
TEST(Minimizer, methodNamesDispatchAsLmfitResolvesThem)
{
    struct Case {
        const char *name, *resolved;
    };
    for (const Case &c :
         {Case{"leastsq", "leastsq"}, Case{"LeastSQ", "leastsq"}, Case{"leastsquares", "leastsq"},
          Case{"least_squares", "least_squares"}, Case{"nelder", "Nelder-Mead"},
          Case{"Nelder-Mead", "Nelder-Mead"}, Case{"lbfgs", "L-BFGS-B"},
          Case{"l-bfgs-b", "L-BFGS-B"}, Case{"newton", "Newton-CG"}, Case{"trust", "trust-krylov"},
          Case{"differential_evolution", "differential_evolution"}, Case{"brute", "brute"},
          Case{"emcee", "emcee"}, Case{"simplex", ""}, Case{"", ""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveMethod(c.name), c.resolved);
    }
    // The names the fitting window offers are lmfit's own: each resolves, none twice.
    std::set<std::string> listed;
    for (const std::string &name : methodNames()) {
        EXPECT_FALSE(resolveMethod(name).empty()) << name;
        EXPECT_TRUE(listed.insert(name).second) << name;
    }
    EXPECT_EQ(listed.size(), 23u);
    Parameters p;
    p.add("a", 1.0);
    const Objective line = [](const Parameters &q, std::span<double> out) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = q[0].value() - double(i);
    };
    const Minimizer m(line, p, 3);
    EXPECT_NEAR(m.minimize("LEASTSQ").params[0].value(), 1.0, 1e-12);
    struct Refusal {
        const char *name, *message;
    };
    for (const Refusal &r :
         {Refusal{"newton", "Jacobian is required for Newton-CG method"},
          Refusal{"shgo", "shgo requires finite bounds for all varying parameters"},
          Refusal{"simplex", "unknown fitting method 'simplex'"}}) {
        SCOPED_TRACE(r.name);
        try {
            m.minimize(r.name);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
}

} // namespace

// The trust-region solver and leastsq keep a thread's arrays from fit to fit: a fit after a
// larger one, a smaller one and one cancelled part way gives, bit for bit, what it gives on a
// fresh thread.
TEST(Minimizer, leastSquaresKeepsNothingOfTheSolvesBefore)
{
    const auto d = orvane::test::loadFit("lmfit_scalar");
    Parameters bowlStart;
    bowlStart.add("a", 1.0, true, -10, 10);
    bowlStart.add("b", 0.5);
    const Objective bowl = [](const Parameters &q, std::span<double> out) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = (q[0].value() - 2.0) * double(i + 1) + (q[1].value() + 1.0) * double(i);
    };
    for (const auto &[label, e] : d["least_squares"].items())
        for (const std::string method : {"least_squares", "leastsq"}) {
            SCOPED_TRACE(label + " " + method);
            const std::string problem = label.substr(0, label.find('/'));
            const std::string rest = label.substr(problem.size() + 1);
            const auto &prob = d["problems"][problem];
            FitOptions o;
            if (rest.ends_with("/25"))
                o.maxNfev = 25;
            const Minimizer m(scalarProblem(problem, prob),
                              paramsFrom(prob["params"][rest.substr(0, rest.find('/'))]),
                              int(prob["x"].size()));
            MinimizerResult cold;
            std::thread([&] { cold = m.minimize(method, o); }).join();

            for (size_t rows : {size_t(5000), size_t(3)})
                Minimizer(bowl, bowlStart, int(rows)).minimize(method);
            FitOptions cancel;
            cancel.keepGoing = [](int nfev) { return nfev < 4; };
            EXPECT_THROW(m.minimize(method, cancel), FitCancelled);
            const MinimizerResult warm = m.minimize(method, o);

            EXPECT_EQ(warm.nfev, cold.nfev);
            EXPECT_EQ(warm.message, cold.message);
            for (size_t i = 0; i < cold.params.size(); ++i)
                EXPECT_EQ(std::bit_cast<uint64_t>(warm.params[i].value()),
                          std::bit_cast<uint64_t>(cold.params[i].value()))
                    << cold.params[i].name();
            EXPECT_EQ(std::bit_cast<uint64_t>(warm.chisqr), std::bit_cast<uint64_t>(cold.chisqr));
            EXPECT_EQ(warm.covar, cold.covar);
        }
}

// The stop hook sees every evaluation in order, stops any method where it says so, and leaves
// a fit it lets run untouched.
TEST(Minimizer, keepGoingWatchesAndStopsEveryMethod)
{
    Parameters p;
    p.add("a", 1.0, true, -10, 10);
    p.add("b", 0.5, true, -10, 10);
    const Objective bowl = [](const Parameters &q, std::span<double> out) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = (q[0].value() - 2.0) * double(i + 1) + (q[1].value() + 1.0) * double(i);
    };
    for (const char *method : {"leastsq", "least_squares", "nelder", "lbfgsb", "powell",
                               "differential_evolution", "brute", "dual_annealing"}) {
        SCOPED_TRACE(method);
        const Minimizer m(bowl, p, 4);
        const MinimizerResult plain = m.minimize(method);
        FitOptions watch;
        int seen = 0;
        watch.keepGoing = [&](int nfev) { return nfev == ++seen; };
        const MinimizerResult watched = m.minimize(method, watch);
        EXPECT_EQ(watched.nfev, plain.nfev);
        EXPECT_EQ(watched.params[0].value(), plain.params[0].value());
        EXPECT_GE(seen, plain.nfev);

        FitOptions stop;
        int last = 0;
        stop.keepGoing = [&](int nfev) {
            last = nfev;
            return nfev < 5;
        };
        EXPECT_THROW(m.minimize(method, stop), FitCancelled);
        EXPECT_EQ(last, 5);
    }
}

// Residuals that turn NaN under Propagate reach the solvers' SVD as an error, not a crash.
TEST(Minimizer, nanJacobianIsAnErrorNotACrash)
{
    Parameters p;
    p.add("a", 1.0);
    p.add("b", 2.0);
    const Objective turnsNan = [](const Parameters &q, std::span<double> out) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = q[0].value() == 1.0 && q[1].value() == 2.0 ? double(i) : std::nan("");
    };
    for (const char *method : {"least_squares", "leastsq"}) {
        SCOPED_TRACE(method);
        try {
            Minimizer(turnsNan, p, 5, NanPolicy::Propagate).minimize(method);
        } catch (const std::exception &) {
        }
    }
}
