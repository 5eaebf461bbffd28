/*
 * Evaluates the curve shapes used for fitting and describes them in two lookup tables. Each
 * formula takes the x values and its parameters and, apart from baseline, returns one sample per x
 * in the same order. functions() wraps the formulas behind a uniform call that takes the
 * parameters as a span, and originlabfunclist() links display names, parameter entries and derived
 * expressions to those wrappers. A caller can therefore go from a display name to a definition,
 * from there to its Function, and finally to the formula. Both tables are built on first use and
 * stay constant afterwards, so pointers into them remain valid.
 */
#include "apps/curveFitting/funcmodel/fitfunctions.h"
#include "lib/fit/vecmath.h"

#include <cmath>
#include <numbers>

namespace orvane::fitfunctions {

namespace {

constexpr double pi = std::numbers::pi;

// Applies f to the points one by one; empty input gives an empty result.
template <class F> Samples each(X x, F f)
{
    Samples out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = f(x[i]);
    return out;
}

double step(double t)
{
    // The last branch is reached only by NaN, which is passed on instead of being counted as one
    // side of the edge.
    return t < 0 ? 0.0 : t == 0 ? 0.5 : t > 0 ? 1.0 : t;
}

double sq(double v)
{
    return v * v;
}

// Gamma(x + 1) for x >= 0 and 0 below (NaN included), as the non-exact factorial does.
double factorial(double x)
{
    // Gamma extends the factorial to fractional x: 3 gives Gamma(4) = 6, and 2.5 gives Gamma(3.5),
    // about 3.32.
    return x >= 0 ? std::tgamma(x + 1) : 0.0;
}

} // namespace

double not_zero(double value)
{
    const double m = std::fabs(value);
    // Keeps the sign while lifting the magnitude to at least tiny, so 0.0 becomes tiny and -0.0
    // becomes -tiny. NaN fails the comparison and also ends up with magnitude tiny, so it does not
    // reach the formula.
    return std::copysign(m > tiny ? m : tiny, value);
}

double positive_not_zero(double value)
{
    // A negative value is replaced by 0.0 first and so comes out as +tiny: -3 gives tiny, while 3
    // stays 3.
    return not_zero(value < 0 ? 0.0 : value);
}

Samples heaviside(X t)
{
    return each(t, step);
}

Samples stepfittingFunc(X t, double tau1, double tau2, double mu1, double mu2, double a, double b)
{
    // both relaxations as whole arrays first: the vector exp
    Samples out(t.size()), e2(t.size());
    fit::expQuotientInto(t, mu1, tau1, 1.0, out);
    fit::expQuotientInto(t, mu2, tau2, 1.0, e2);
    for (size_t i = 0; i < t.size(); ++i) {
        const double v = t[i];
        // The two terms have opposite signs, (e - 1) here and (1 - e) below, so the second edge
        // works against the first. Exactly on an edge, step contributes one half.
        double s1 = (out[i] - 1) * step(v - mu1);
        double s2 = (1 - e2[i]) * step(v - mu2);
        // An exponential that overflows before its edge meets a zero step: NaN, taken as 0.
        if (std::isnan(s1))
            s1 = 0;
        if (std::isnan(s2))
            s2 = 0;
        // With both terms at zero the point equals the offset b. A NaN in t lands here too,
        // because step returns NaN and both products were reset to 0.
        out[i] = a * (s1 + s2) + b;
    }
    return out;
}

// One edge at mu with amplitude a, and no offset, unlike stepfittingFunc.
Samples multiStateFunc(X t, double tau, double mu, double a)
{
    Samples out(t.size());
    fit::expQuotientInto(t, mu, tau, 1.0, out);
    for (size_t i = 0; i < t.size(); ++i) {
        double s = 1 - out[i];
        if (std::isnan(s))
            s = 0;
        out[i] = (a * step(t[i] - mu)) * s;
    }
    return out;
}

// Returns a single number instead of one value per point, and has no entry in functions().
double baseline(X, double c)
{
    return c;
}

Samples gaussianAmp(X x, double y0, double amplitude, double center, double sigma)
{
    return each(x, [&](double v) {
        // amplitude is the area under the peak, not its height: amplitude 1 and sigma 1 give a
        // height of about 0.399 above y0.
        return y0 + (amplitude / (std::sqrt(2 * pi) * sigma)) *
                        std::exp(-sq(v - center) / (2 * sq(sigma)));
    });
}

Samples asymptotic1(X x, double a, double b, double c)
{
    // For 0 < c < 1 the curve tends to a as x grows. With a = 1, b = 1, c = 0.5 it passes through
    // 0, 0.5 and 0.75 at x = 0, 1, 2.
    return each(x, [&](double v) { return a - b * std::pow(c, v); });
}

Samples belehradek(X x, double a, double b, double c)
{
    // pow gives NaN for x below b unless c is a whole number.
    return each(x, [&](double v) { return a * std::pow(v - b, c); });
}

Samples bet(X x, double a, double b)
{
    // The denominator factors into (1 - x)(1 + (b - 1)x), so the curve has a pole at x = 1.
    return each(x, [&](double v) { return (a * b * v) / (1 + (b - 2) * v - (b - 1) * sq(v)); });
}

Samples beta(X x, double y0, double xc, double A, double w1, double w2, double w3)
{
    return each(x, [&](double v) {
        // At x = xc, d is 0 and both powers are 1, so the value there is y0 + A. The bases u and w
        // reach zero at the x1 and x2 of the Beta definition; beyond them a base is negative and
        // pow gives NaN for a fractional exponent.
        const double d = (v - xc) / w1;
        const double u = 1 + ((w2 + w3 - 2) / (w2 - 1)) * d;
        const double w = 1 - ((w2 + w3 - 2) / (w3 - 1)) * d;
        return y0 + (A * std::pow(u, w2 - 1)) * std::pow(w, w3 - 1);
    });
}

Samples allometric1(X x, double a, double b)
{
    return each(x, [&](double v) { return a * std::pow(v, b); });
}

Samples boltzman(X x, double A1, double A2, double x0, double dx)
{
    // At x0 the value is halfway between A1 and A2. For positive dx the curve runs from A1 on the
    // left to A2 on the right; a negative dx swaps the ends.
    return each(x, [&](double v) { return (A1 - A2) / (1 + std::exp((v - x0) / dx)) + A2; });
}

Samples dhyperbl(X x, double P1, double P2, double P3, double P4, double P5)
{
    // Two saturating terms plus a straight line; P2 and P4 are the x at which their terms reach
    // half of P1 and P3.
    return each(x, [&](double v) { return P1 * v / (P2 + v) + P3 * v / (P4 + v) + P5 * v; });
}

Samples hyperbl(X x, double P1, double P2)
{
    return each(x, [&](double v) { return P1 * v / (P2 + v); });
}

Samples expassoc(X x, double y0, double A1, double t1, double A2, double t2)
{
    return each(x, [&](double v) {
        // At x = 0 both brackets vanish and the value is y0; with positive t1 and t2 it tends to
        // y0 + A1 + A2.
        return y0 + A1 * (1 - std::exp(-v / t1)) + A2 * (1 - std::exp(-v / t2));
    });
}

Samples expdec1(X x, double y0, double a, double t)
{
    // The sign survives, so a negative t still describes growth. Without the guard, t = 0 would
    // give 0/0 at x = 0.
    t = not_zero(t);
    return each(x, [&](double v) { return y0 + a * std::exp(-v / t); });
}

Samples expdec2(X x, double y0, double A1, double t1, double A2, double t2)
{
    return each(x, [&](double v) { return y0 + A1 * std::exp(-v / t1) + A2 * std::exp(-v / t2); });
}

Samples expdec3(X x, double y0, double A1, double t1, double A2, double t2, double A3, double t3)
{
    return each(x, [&](double v) {
        return y0 + A1 * std::exp(-v / t1) + A2 * std::exp(-v / t2) + A3 * std::exp(-v / t3);
    });
}

Samples expdecay1(X x, double y0, double x0, double a, double t)
{
    t = not_zero(t);
    return each(x, [&](double v) { return y0 + a * std::exp(-(v - x0) / t); });
}

Samples expgrow1(X x, double y0, double x0, double A1, double t1)
{
    // Unlike expdec1, a negative constant is not kept, so it cannot turn the growth into a decay.
    t1 = positive_not_zero(t1);
    return each(x, [&](double v) { return y0 + A1 * std::exp((v - x0) / t1); });
}

Samples expgrow2(X x, double y0, double x0, double A1, double t1, double A2, double t2)
{
    t1 = positive_not_zero(t1);
    t2 = positive_not_zero(t2);
    return each(x, [&](double v) {
        return y0 + A1 * std::exp((v - x0) / t1) + A2 * std::exp((v - x0) / t2);
    });
}

Samples gauss(X x, double y0, double xc, double w, double A)
{
    return each(x, [&](double v) {
        // A is the area and w is twice the standard deviation. With w = 2 and A = 1 the height is
        // about 0.399, the same curve as gaussianAmp with sigma 1.
        return y0 + (A / (w * std::sqrt(pi / 2))) * std::exp(-2 * sq(v - xc) / sq(w));
    });
}

Samples gaussamp(X x, double y0, double xc, double w, double A)
{
    // Here A is the height above y0 and w is the standard deviation itself, so neither can be
    // carried over from gauss unchanged.
    return each(x, [&](double v) { return y0 + A * std::exp(-sq(v - xc) / (2 * sq(w))); });
}

Samples logistic(X x, double A1, double A2, double x0, double p)
{
    p = positive_not_zero(p);
    // With A1 = 0, A2 = 1, x0 = 2 and p = 3, x = 4 gives 1 - 1/(1 + 8), about 0.889. A negative x
    // / x0 gives NaN when p is fractional.
    return each(x, [&](double v) { return (A1 - A2) / (1 + std::pow(v / x0, p)) + A2; });
}

Samples lognormal(X x, double y0, double xc, double w, double A)
{
    // xc divides x inside the logarithm and w divides outside it, so both are guarded. x itself is
    // not: zero or a negative x gives NaN.
    xc = positive_not_zero(xc);
    w = positive_not_zero(w);
    return each(x, [&](double v) {
        return y0 +
               (A / ((std::sqrt(2 * pi) * w) * v)) * std::exp(-sq(std::log(v / xc)) / (2 * sq(w)));
    });
}

Samples lorentz(X x, double y0, double xc, double w, double A)
{
    w = positive_not_zero(w);
    // A negative area is raised to tiny, so the peak cannot turn into a dip. The height is 2A /
    // (pi w), about 0.318 for A = 1 and w = 2, and w is the full width at half of it.
    A = positive_not_zero(A);
    return each(x, [&](double v) { return y0 + ((2 * A / pi) * w) / (4 * sq(v - xc) + sq(w)); });
}

Samples poisson(X x, double y0, double r)
{
    r = positive_not_zero(r);
    // With y0 = 0 and r = 5, x = 2 gives exp(-5) * 25 / 2, about 0.084.
    return each(x, [&](double v) { return y0 + (std::exp(-r) * std::pow(r, v)) / factorial(v); });
}

namespace {

template <size_t N, class F> Samples apply(F f, X x, std::span<const double> p)
{
    // Expands the span into N separate arguments, p[0] to p[N-1]. The length is not checked here,
    // so p must hold at least N values.
    return [&]<size_t... I>(std::index_sequence<I...>)
    {
        return f(x, p[I]...);
    }
    (std::make_index_sequence<N>{});
}

// The function's own identifier becomes the lookup name, so renaming a formula also changes the
// string that function() must be given. The names have to follow the formula's argument order:
// values are passed by position, and swapped names would compile and mislabel them.
#define ORVANE_FITFUNC(fn, n, ...)                                                                 \
    Function                                                                                       \
    {                                                                                              \
#fn, {__VA_ARGS__ }, [](X x, std::span <const double> p) { return apply<n>(fn, x, p); }    \
    }

} // namespace

const std::vector<Function> &functions()
{
    static const std::vector<Function> table = {
        ORVANE_FITFUNC(heaviside, 0),
        ORVANE_FITFUNC(stepfittingFunc, 6, "tau1", "tau2", "mu1", "mu2", "a", "b"),
        ORVANE_FITFUNC(multiStateFunc, 3, "tau", "mu", "a"),
        ORVANE_FITFUNC(gaussianAmp, 4, "y0", "amplitude", "center", "sigma"),
        ORVANE_FITFUNC(asymptotic1, 3, "a", "b", "c"),
        ORVANE_FITFUNC(belehradek, 3, "a", "b", "c"),
        ORVANE_FITFUNC(bet, 2, "a", "b"),
        ORVANE_FITFUNC(beta, 6, "y0", "xc", "A", "w1", "w2", "w3"),
        ORVANE_FITFUNC(allometric1, 2, "a", "b"),
        ORVANE_FITFUNC(boltzman, 4, "A1", "A2", "x0", "dx"),
        ORVANE_FITFUNC(dhyperbl, 5, "P1", "P2", "P3", "P4", "P5"),
        ORVANE_FITFUNC(hyperbl, 2, "P1", "P2"),
        ORVANE_FITFUNC(expassoc, 5, "y0", "A1", "t1", "A2", "t2"),
        ORVANE_FITFUNC(expdec1, 3, "y0", "a", "t"),
        ORVANE_FITFUNC(expdec2, 5, "y0", "A1", "t1", "A2", "t2"),
        ORVANE_FITFUNC(expdec3, 7, "y0", "A1", "t1", "A2", "t2", "A3", "t3"),
        ORVANE_FITFUNC(expdecay1, 4, "y0", "x0", "a", "t"),
        ORVANE_FITFUNC(expgrow1, 4, "y0", "x0", "A1", "t1"),
        ORVANE_FITFUNC(expgrow2, 6, "y0", "x0", "A1", "t1", "A2", "t2"),
        ORVANE_FITFUNC(gauss, 4, "y0", "xc", "w", "A"),
        ORVANE_FITFUNC(gaussamp, 4, "y0", "xc", "w", "A"),
        ORVANE_FITFUNC(logistic, 4, "A1", "A2", "x0", "p"),
        ORVANE_FITFUNC(lognormal, 4, "y0", "xc", "w", "A"),
        ORVANE_FITFUNC(lorentz, 4, "y0", "xc", "w", "A"),
        ORVANE_FITFUNC(poisson, 2, "y0", "r"),
    };
    return table;
}

#undef ORVANE_FITFUNC

// Exact, case-sensitive search; returns null for an unknown name.
const Function *function(const std::string &name)
{
    for (const Function &f : functions())
        if (f.name == name)
            return &f;
    return nullptr;
}

// The parameter order here can differ from the formula's: Expassoc lists A2 before t1, while
// expassoc takes t1 first. Pairing the two lists by position would hand A2's 2 to t1, so match
// them by name.
const std::vector<ModelDefinition> &originlabfunclist()
{
    static const std::vector<ModelDefinition> table = [] {
        auto def = [](std::string name, const char *func, std::vector<ModelParam> parms,
                      std::vector<ModelHint> hint = {}) {
            // A misspelt func is not reported here; the lookup just yields null.
            return ModelDefinition{std::move(name), function(func), std::move(parms),
                                   std::move(hint)};
        };
        // In Beta, the 0.0 beside w1 and the 1.0 beside w2 and w3 are the values at which the
        // formula divides by zero. Its starting numbers put the curve's ends at x1 = 8 - 2*15/5 =
        // 2 and x2 = 8 + 3*15/5 = 17.
        return std::vector<ModelDefinition>{
            def("Asymptotic1", "asymptotic1", {{"a", 1, {}}, {"b", 1, {}}, {"c", 0.5, {}}}),
            def("Beta", "beta",
                {{"y0", 0, {}},
                 {"xc", 8, {}},
                 {"A", 1, {}},
                 {"w1", 15, 0.0},
                 {"w2", 3, 1.0},
                 {"w3", 4, 1.0}},
                {{"x1", "xc-((w2-1)*w1)/(w2+w3-2)"}, {"x2", "xc+((w3-1)*w1)/(w2+w3-2)"}}),
            def("Boltzman", "boltzman",
                {{"A1", 0, {}}, {"A2", 1, {}}, {"x0", 1, {}}, {"dx", 1, {}}},
                {{"dx", "dx!=0"}, {"EC50", "exp(x0)"}, {"span", "abs(A1-A2)"}}),
            def("Dhyperbl", "dhyperbl",
                {{"P1", 1, {}}, {"P2", 1, {}}, {"P3", 1, {}}, {"P4", 2, {}}, {"P5", 5, {}}}),
            def("Hyperbl", "hyperbl", {{"P1", 1, {}}, {"P2", 1, {}}}),
            def("Expassoc", "expassoc",
                {{"y0", 1, {}}, {"A1", 1, {}}, {"A2", 2, {}}, {"t1", 1, 0.0}, {"t2", 2, 0.0}}),
            def("ExpDec1", "expdec1", {{"y0", 1, {}}, {"a", 2, {}}, {"t", 1, {}}},
                {{"k", "1/t"}, {"thalf", "t*log(2)"}}),
            def("ExpDec2", "expdec2",
                {{"y0", 1, {}}, {"A1", 1, {}}, {"A2", 2, {}}, {"t1", 1, {}}, {"t2", 2, {}}},
                {{"k1", "1/t1"}, {"k2", "1/t2"}, {"thalf1", "t1*log(2)"}, {"thalf2", "t2*log(2)"}}),
            def("ExpDec3", "expdec3",
                {{"y0", 1, {}},
                 {"A1", 1, {}},
                 {"A2", 2, {}},
                 {"A3", 3, {}},
                 {"t1", 3, {}},
                 {"t2", 2, {}},
                 {"t3", 4, {}}},
                {{"k1", "1/t1"},
                 {"k2", "1/t2"},
                 {"k3", "1/t3"},
                 {"thalf1", "t1*log(2)"},
                 {"thalf2", "t2*log(2)"},
                 {"thalf3", "t3*log(2)"}}),
            def("ExpGrow1", "expgrow1",
                {{"y0", 1, {}}, {"x0", 1, {}}, {"A1", 2, {}}, {"t1", 1, {}}}),
            def("ExpGrow2", "expgrow2",
                {{"y0", 1, {}},
                 {"x0", 1, {}},
                 {"A1", 2, {}},
                 {"t1", 1, {}},
                 {"A2", 2, {}},
                 {"t2", 2, {}}}),
            def("Gauss", "gauss", {{"y0", 0, {}}, {"xc", 0, {}}, {"w", 2, {}}, {"A", 1, {}}},
                {{"sigma", "w/2"},
                 {"FWHM", "sqrt(2 * log(2)) * w"},
                 {"Height", " A / (w * sqrt(pi / 2))"}}),
            def("GaussAmp", "gaussamp", {{"y0", 0, {}}, {"xc", 0, {}}, {"w", 1, {}}, {"A", 10, {}}},
                {{"FWHM", "sqrt(log(4)) * 2 * w"}, {"Area", "A * 2 * w * sqrt(pi / 2)"}}),
            def("Logistic", "logistic",
                {{"A1", 0, {}}, {"A2", 1, {}}, {"x0", 0, {}}, {"p", 3, {}}}),
            def("Lognormal", "lognormal",
                {{"A", 1, {}}, {"y0", 0, {}}, {"xc", 5, {}}, {"w", 0.3, {}}},
                {{"mu", "exp(log(xc)+1/2*(w**2))"},
                 {"sigma ", "exp(log(xc)+1/2*(w**2))*sqrt(exp(w**2)-1)"}}),
            def("Lorentz", "lorentz", {{"A", 1, {}}, {"y0", 0, {}}, {"xc", 5, {}}, {"w", 2, {}}},
                {{"Height", "2 * A / (pi * w)"}}),
            def("Poisson", "poisson", {{"y0", 0, {}}, {"r", 5, {}}}),
        };
    }();
    return table;
}

// Searches by display name, such as "ExpDec1", not by the formula name "expdec1"; null when
// nothing matches.
const ModelDefinition *originlabfunc(const std::string &displayName)
{
    for (const ModelDefinition &d : originlabfunclist())
        if (d.displayName == displayName)
            return &d;
    return nullptr;
}

} // namespace orvane::fitfunctions
