/*
 * Builds ready-made fit models by name and supplies each with a way to guess start parameters from
 * data. A caller looks up a constructor, passes it the options (prefix, NaN policy, polynomial
 * degree) and gets a FitModel that pairs a Model with a guess function. The guesses come from peak
 * geometry, a mean, or a least-squares polynomial through the data or its logarithms, while models
 * from the function library return their tabled start values. FitModel::guess runs that function
 * and then refreshes the derived parameters. The model and formula tables are built once on first
 * use and then shared read-only.
 */
#include "apps/curveFitting/funcmodel/orvfitmodel.h"

#include "apps/curveFitting/funcmodel/fitfunctions.h"
#include "lib/fit/vecmath.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace orvane::orvfitmodel {

namespace {

using fit::Model;
using fit::ModelFunction;
using fit::Parameters;
using Span = std::span<const double>;

constexpr double tiny = fitfunctions::tiny;
// About 2.5066283, the square root of two pi that normalises the Gaussian's area.
const double s2pi = std::sqrt(2 * std::numbers::pi);

// Also refuses empty input, so the guesses can take a maximum, a minimum or a fit without testing
// for zero points. The message gives the data length first, then that of x.
void checkData(Span data, Span x)
{
    if (data.empty() || data.size() != x.size())
        throw std::invalid_argument("guess needs data and x of one length, not " +
                                    std::to_string(data.size()) + " and " +
                                    std::to_string(x.size()));
}

// lmfit's estimate of a peak's amplitude, centre and width from the data.
Parameters guessFromPeak(const Model &model, const std::string &prefix, Span y, Span x,
                         double ampscale)
{
    // With x = 0..4 and y = 0, 3, 4, 3, 0, the points above the midpoint 2 lie at x = 1, 2, 3, so
    // the centre is 2, sigma is (3 - 1) / 2 = 1 and the amplitude is 4 * 3 * 1 = 12 before
    // ampscale.
    checkData(y, x);
    std::vector<double> xs(x.begin(), x.end()), ys(y.begin(), y.end());
    // Data already in order (the usual case) is its own stable sort; a NaN anywhere takes the
    // sort as before.
    if (std::adjacent_find(x.begin(), x.end(), [](double a, double b) { return !(a <= b); }) !=
        x.end()) {
        // Sorting an index rather than x itself lets the same permutation be applied to y, so each
        // pair stays together. The stable sort keeps points with equal x in their input order.
        std::vector<size_t> order(x.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return x[a] < x[b]; });
        for (size_t i = 0; i < order.size(); ++i) {
            xs[i] = x[order[i]];
            ys[i] = y[order[i]];
        }
    }
    const double maxy = *std::max_element(ys.begin(), ys.end());
    const double miny = *std::min_element(ys.begin(), ys.end());
    const double maxx = *std::max_element(xs.begin(), xs.end());
    const double minx = *std::min_element(xs.begin(), xs.end());
    // First estimate: the x of the highest sample, the one with the smallest x if several tie. It
    // stands only when too few points lie above the midpoint.
    double cen = xs[size_t(std::max_element(ys.begin(), ys.end()) - ys.begin())];
    const double height = (maxy - miny) * 3.0;
    // Fallback width, a sixth of the x range. With x = 0..4 and y = 0, 1, 4, 1, 0 a single point
    // exceeds 2, so sigma stays 4 / 6 and the centre stays 2.
    double sig = (maxx - minx) / 6.0;
    // Holds the x of each sample strictly above the midpoint between lowest and highest y. Flat
    // data leaves it empty, and the height, hence the amplitude, is then 0.
    std::vector<double> half;
    for (size_t i = 0; i < xs.size(); ++i)
        if (ys[i] > (maxy + miny) / 2.0)
            half.push_back(xs[i]);
    // At least three points are needed before their spread is taken as a width. front() and back()
    // are the extremes only because xs was put in ascending order above.
    if (half.size() > 2) {
        sig = (half.back() - half.front()) / 2.0;
        cen = std::accumulate(half.begin(), half.end(), 0.0) / double(half.size());
    }
    const double amp = height * sig * ampscale;
    Parameters p = model.makeParams(
        {{prefix + "amplitude", amp}, {prefix + "center", cen}, {prefix + "sigma", sig}});
    // The guess gets a lower bound of 0 on sigma while any upper bound already set on the
    // parameter is kept.
    fit::Parameter &s = p.at(prefix + "sigma");
    s.setBounds(0.0, s.max());
    return p;
}

// Wraps a scalar formula as a ModelFunction. The pointer is captured by value, and out must hold
// at least as many elements as x.
ModelFunction elementwise(double (*f)(double x, Span p))
{
    return [f](Span x, Span p, std::span<double> out) {
        for (size_t i = 0; i < x.size(); ++i)
            out[i] = f(x[i], p);
    };
}

// Writes a factor as text for a derived-parameter expression, with seven decimals: the Gaussian's
// width factor becomes 2.3548200 and its height factor 0.3989423.
std::string fmt7(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7f", v);
    return buf;
}

// With `scale`, f writes the peak's shape, which reads the centre and the width alone.
FitModel peakModel(const char *name, ModelFunction f, double fwhmFactor, double heightFactor,
                   double ampscale, const ModelOptions &o, std::function<double(Span)> scale = {})
{
    // An empty scale selects the plain form, where f computes the whole value. Otherwise f must
    // ignore the amplitude, because {1, 2} declares that the shape depends on the parameters at
    // those positions, centre and sigma, and the amplitude enters through scale alone.
    Model m = scale
                  ? Model::scaled(name, {"amplitude", "center", "sigma"}, std::move(f),
                                  std::move(scale), {1, 2}, o.prefix, {1.0, 0.0, 1.0}, o.nan_policy)
                  : Model(name, {"amplitude", "center", "sigma"}, std::move(f), o.prefix,
                          {1.0, 0.0, 1.0}, o.nan_policy);
    m.setPointwise(); // element by element, or a vecmath kernel
    m.setParamHint({"sigma", {}, 0.0, {}, {}, {}});
    // The expression refers to sigma by its prefixed name, so that several peaks with different
    // prefixes can each derive their own width. The hint's own name carries no prefix.
    m.setParamHint({"fwhm", {}, {}, {}, {}, fmt7(fwhmFactor) + "*" + o.prefix + "sigma"});
    m.setParamHint(
        {"height",
         {},
         {},
         {},
         {},
         fmt7(heightFactor) + "*" + o.prefix + "amplitude/max(1e-15, " + o.prefix + "sigma)"});
    // The prefix is copied because the guess function outlives this call, and o is only a
    // reference to the caller's options.
    const std::string prefix = o.prefix;
    return FitModel(std::move(m), [prefix, ampscale](const Model &model, Span data, Span x) {
        return guessFromPeak(model, prefix, data, x, ampscale);
    });
}

// The Gaussian's shape in one vector pass (the exponent and exp, as the scalar formula orders
// them) and its scale: their product is the formula's value.
void gaussianShape(Span x, Span p, std::span<double> out)
{
    // The floor keeps the divisor above zero when sigma is 0. Since tiny is the first argument of
    // std::max, a NaN sigma also yields tiny here.
    const double c = p[1], s = p[2];
    fit::gaussianInto(x, c, std::max(tiny, 2 * s * s), 1.0, out);
}

double gaussianScale(Span p)
{
    // A zero or negative sigma makes the divisor tiny rather than zero or negative, so the scale
    // keeps the sign of the amplitude.
    return p[0] / std::max(tiny, s2pi * p[2]);
}

double lorentzian(double x, Span p)
{
    // For a = 1, c = 0, s = 1 the value is 1/pi at x = 0 and half of that at x = 1. That is where
    // the height factor 1/pi and the width factor 2 passed to peakModel come from.
    const double a = p[0], c = p[1], s = p[2];
    const double u = (1.0 * x - c) / std::max(tiny, s);
    return (a / (1 + u * u)) / std::max(tiny, std::numbers::pi * s);
}

FitModel polynomialModel(const std::string &name, int degree, const ModelOptions &o,
                         std::vector<std::string> names)
{
    // A polynomial of degree n has n + 1 coefficients, so names must hold degree + 1 entries,
    // lowest power first.
    const int n = degree + 1;
    Model m(
        name, names,
        [n](Span x, Span p, std::span<double> out) {
            fit::polyvalInto(x, p.first(size_t(n)), out);
        },
        o.prefix, std::vector<double>(size_t(n), 0.0), o.nan_policy);
    m.setPointwise();
    const std::string prefix = o.prefix;
    return FitModel(std::move(m), [prefix, degree, names](const Model &model, Span data, Span x) {
        checkData(data, x);
        const std::vector<double> c = polyfit(x, data, degree);
        std::vector<std::pair<std::string, double>> v;
        // polyfit returns the highest power first, so the index is reversed. For 3x^2 + 2x + 1 it
        // gives {3, 2, 1}, and the constant term takes c[2] = 1.
        for (int k = 0; k <= degree; ++k)
            v.emplace_back(prefix + names[size_t(k)], c[size_t(degree - k)]);
        return model.makeParams(v);
    });
}

// Linear and quadratic keep lmfit's names and argument order; coefficients are stored
// lowest power first inside polynomialModel, so their names are given in that order.
FitModel linearModel(const ModelOptions &o)
{
    Model m(
        "linear", {"slope", "intercept"},
        [](Span x, Span p, std::span<double> out) {
            for (size_t i = 0; i < x.size(); ++i)
                out[i] = p[0] * x[i] + p[1];
        },
        o.prefix, {1.0, 0.0}, o.nan_policy);
    const std::string prefix = o.prefix;
    return FitModel(std::move(m), [prefix](const Model &model, Span data, Span x) {
        checkData(data, x);
        // A degree 1 fit returns slope then intercept, which is already the order of the names
        // here.
        const std::vector<double> c = polyfit(x, data, 1);
        return model.makeParams({{prefix + "slope", c[0]}, {prefix + "intercept", c[1]}});
    });
}

FitModel quadraticModel(const ModelOptions &o)
{
    Model m(
        "parabolic", {"a", "b", "c"},
        [](Span x, Span p, std::span<double> out) {
            for (size_t i = 0; i < x.size(); ++i)
                out[i] = p[0] * x[i] * x[i] + p[1] * x[i] + p[2];
        },
        o.prefix, {0.0, 0.0, 0.0}, o.nan_policy);
    const std::string prefix = o.prefix;
    return FitModel(std::move(m), [prefix](const Model &model, Span data, Span x) {
        checkData(data, x);
        // No reversal is needed here: polyfit's highest-power-first order matches a, b, c
        // directly.
        const std::vector<double> c = polyfit(x, data, 2);
        return model.makeParams({{prefix + "a", c[0]}, {prefix + "b", c[1]}, {prefix + "c", c[2]}});
    });
}

FitModel constantModel(const ModelOptions &o)
{
    Model m = Model::constant("constant", "c", o.prefix, {0.0}, o.nan_policy);
    const std::string prefix = o.prefix;
    // The guess is the mean, the least-squares best constant. It does not use x, so only empty
    // data is refused.
    return FitModel(std::move(m), [prefix](const Model &model, Span data, Span) {
        if (data.empty())
            throw std::invalid_argument("guess needs data");
        return model.makeParams(
            {{prefix + "c", std::accumulate(data.begin(), data.end(), 0.0) / double(data.size())}});
    });
}

FitModel exponentialModel(const ModelOptions &o)
{
    Model m(
        "exponential", {"amplitude", "decay"},
        [](Span x, Span p, std::span<double> out) {
            // not_zero keeps the sign of the decay while holding its magnitude at 1e-15 or more,
            // so a decay of 0 does not divide by zero and a negative one still describes growth.
            fit::expQuotientInto(x, 0.0, fitfunctions::not_zero(p[1]), p[0], out);
        },
        o.prefix, {1.0, 1.0}, o.nan_policy);
    m.setPointwise();
    const std::string prefix = o.prefix;
    return FitModel(std::move(m), [prefix](const Model &model, Span data, Span x) {
        checkData(data, x);
        // Taking logarithms turns A e^(-x/decay) into a line with slope -1/decay and intercept ln
        // A. Samples 8, 4, 2 at x = 0, 1, 2 give slope -0.693, so decay is about 1.443 and
        // amplitude 8. The small offset keeps the logarithm of a zero sample finite.
        std::vector<double> logy(data.size());
        for (size_t i = 0; i < data.size(); ++i)
            logy[i] = std::log(std::fabs(data[i]) + 1e-15);
        const std::vector<double> c = polyfit(x, logy, 1);
        return model.makeParams(
            {{prefix + "amplitude", std::exp(c[1])}, {prefix + "decay", -1.0 / c[0]}});
    });
}

FitModel powerLawModel(const ModelOptions &o)
{
    Model m(
        "powerlaw", {"amplitude", "exponent"},
        [](Span x, Span p, std::span<double> out) {
            for (size_t i = 0; i < x.size(); ++i)
                out[i] = p[0] * std::pow(x[i], p[1]);
        },
        o.prefix, {1.0, 1.0}, o.nan_policy);
    const std::string prefix = o.prefix;
    return FitModel(std::move(m), [prefix](const Model &model, Span data, Span x) {
        checkData(data, x);
        // In logarithms A x^k is a line with slope k and intercept ln A: the points (1, 2), (2,
        // 8), (4, 32) give k = 2 and A = 2. The offset admits zeros, but a clearly negative x or y
        // becomes NaN and polyfit then throws.
        std::vector<double> lx(x.size()), ly(x.size());
        for (size_t i = 0; i < x.size(); ++i) {
            lx[i] = std::log(x[i] + 1e-14);
            ly[i] = std::log(data[i] + 1e-14);
        }
        const std::vector<double> c = polyfit(lx, ly, 1);
        return model.makeParams(
            {{prefix + "amplitude", std::exp(c[1])}, {prefix + "exponent", c[0]}});
    });
}

// A ready-made model of the function library: its tabled start values and lower bounds.
FitModel tabledModel(const fitfunctions::ModelDefinition &d, const ModelOptions &o)
{
    // The lambda below keeps this pointer, so the library's function entry has to outlive every
    // model built from it.
    const fitfunctions::Function *f = d.func;
    Model m(
        f->name, f->args,
        [f](Span x, Span p, std::span<double> out) {
            // The values arrive in the order of f->args, the order the call expects. The result is
            // a fresh vector that is copied into out.
            const fitfunctions::Samples y = f->call(x, p);
            std::copy(y.begin(), y.end(), out.begin());
        },
        o.prefix, {}, o.nan_policy);
    // Start values are attached by name, so the table may list its parameters in another order
    // than the function's arguments.
    for (const fitfunctions::ModelParam &p : d.parms)
        m.setParamHint({p.name, p.value, p.min, {}, {}, {}});
    // Lengths are checked as in the other guesses, but the sample values have no influence: the
    // result is the model's default parameters, built from the hints above.
    return FitModel(std::move(m), [](const Model &model, Span data, Span x) {
        checkData(data, x);
        return model.makeParams();
    });
}

std::vector<std::string> polyNames(int degree)
{
    std::vector<std::string> names;
    for (int k = 0; k <= degree; ++k)
        names.push_back("c" + std::to_string(k));
    return names;
}

} // namespace

fit::Parameters FitModel::guess(Span data, Span x) const
{
    // The model is handed over on each call. The guess functions therefore hold no pointer to the
    // Model, which was moved into this object after they were written against it.
    fit::Parameters p = m_guess(m_model, data, x);
    // Derived parameters (fwhm, height) take their values from the guessed ones.
    p.updateConstraints();
    return p;
}

// Least-squares polynomial fit that returns degree + 1 coefficients, highest power first. Callers
// that store the lowest power first must reverse them.
std::vector<double> polyfit(Span x, Span y, int degree)
{
    if (x.size() != y.size() || x.empty())
        throw std::invalid_argument("polyfit needs x and y of one length");
    if (degree < 0)
        throw std::invalid_argument("polyfit needs a degree of 0 or more");
    const Eigen::Index n = Eigen::Index(x.size()), cols = degree + 1;
    Eigen::MatrixXd lhs(n, cols);
    for (Eigen::Index i = 0; i < n; ++i) {
        double v = 1;
        // Fills the row from the right, so the last column is the constant term: x = 2 with degree
        // 2 gives 4, 2, 1.
        for (Eigen::Index k = cols - 1; k >= 0; --k) {
            lhs(i, k) = v;
            v *= x[size_t(i)];
        }
    }
    // numpy scales the columns to unit length before the least-squares solve.
    Eigen::VectorXd scale = lhs.colwise().norm().transpose();
    // Without scaling, x near 1000 in a cubic would set columns of about 1e9 beside a column of
    // ones. A column of zeros, as when every x is 0, is left alone to avoid 0/0.
    for (Eigen::Index k = 0; k < cols; ++k)
        if (scale(k) != 0)
            lhs.col(k) /= scale(k);
    Eigen::VectorXd rhs = Eigen::Map<const Eigen::VectorXd>(y.data(), n);
    // numpy's refusal; Eigen's SVD reads past its results on NaN or infinite input.
    if (!lhs.allFinite() || !rhs.allFinite())
        throw std::invalid_argument("SVD did not converge in Linear Least Squares");
    // The SVD also copes with columns that depend on each other, for instance with fewer distinct
    // x than coefficients, where it gives the minimum-norm solution for the scaled columns.
    Eigen::VectorXd c = lhs.bdcSvd(Eigen::ComputeThinU | Eigen::ComputeThinV).solve(rhs);
    std::vector<double> out(static_cast<size_t>(cols));
    // The solution belongs to the scaled columns, so dividing by the same factors brings it back
    // to powers of x.
    for (Eigen::Index k = 0; k < cols; ++k)
        out[size_t(k)] = scale(k) != 0 ? c(k) / scale(k) : c(k);
    return out;
}

// Names paired with constructors: the eight models defined here come first, then those of the
// function library in its own order. Nothing is built until a constructor is called.
const std::vector<std::pair<std::string, Constructor>> &getallmodel()
{
    static const std::vector<std::pair<std::string, Constructor>> table = [] {
        std::vector<std::pair<std::string, Constructor>> t = {
            {"Constant", [](const ModelOptions &o) { return constantModel(o); }},
            {"Linear", [](const ModelOptions &o) { return linearModel(o); }},
            {"Quadratic", [](const ModelOptions &o) { return quadraticModel(o); }},
            {"Polynomial",
             [](const ModelOptions &o) {
                 // The range is checked when the model is constructed, so listing the table or
                 // looking up the name does not depend on the degree.
                 if (o.degree < 1 || o.degree > 7)
                     throw std::invalid_argument("Polynomial degree must be 1 to 7, not " +
                                                 std::to_string(o.degree));
                 return polynomialModel("polynomial", o.degree, o, polyNames(o.degree));
             }},
            {"Exponential", [](const ModelOptions &o) { return exponentialModel(o); }},
            {"Gaussian",
             [](const ModelOptions &o) {
                 // The width factor 2 sqrt(2 ln 2) is the full width at half maximum for sigma =
                 // 1, and 1/s2pi is the peak height for unit amplitude and sigma.
                 return peakModel("gaussian", gaussianShape, 2 * std::sqrt(2 * std::log(2.0)),
                                  1 / s2pi, 1.0, o, gaussianScale);
             }},
            {"Lorentzian",
             [](const ModelOptions &o) {
                 return peakModel("lorentzian", elementwise(lorentzian), 2.0, 1 / std::numbers::pi,
                                  1.25, o);
             }},
            {"PowerLaw", [](const ModelOptions &o) { return powerLawModel(o); }},
        };
        // Each lambda captures a reference to the library's own element, not to the loop variable,
        // so it stays valid after the loop as long as that list is neither destroyed nor altered.
        for (const fitfunctions::ModelDefinition &d : fitfunctions::originlabfunclist())
            t.emplace_back(d.displayName,
                           [&d](const ModelOptions &o) { return tabledModel(d, o); });
        return t;
    }();
    return table;
}

// LaTeX formulas keyed by model name. They are plain text that is not evaluated here, so a change
// to a model's arithmetic has to be repeated in its row. Symbols stand in for parameter names: tau
// is the exponential's decay, mu and sigma are a peak's center and sigma.
const std::vector<std::pair<std::string, std::string>> &getallmodelstr()
{
    static const std::vector<std::pair<std::string, std::string>> table = [] {
        std::vector<std::pair<std::string, std::string>> t = {
            {"Constant", "y = c"},
            {"Linear", "y = slope \\cdot x + intercept"},
            {"Quadratic", "y = a x^2 + b x + c"},
            {"Polynomial", "y = \\sum_{i=0}^{n} c_i x^i"},
            {"Exponential", "y = A e^{-x/\\tau}"},
            {"Gaussian", "y = \\frac{A}{\\sigma\\sqrt{2\\pi}} e^{-(x-\\mu)^2/(2\\sigma^2)}"},
            {"Lorentzian", "y = \\frac{A}{\\pi} \\frac{\\sigma}{(x-\\mu)^2+\\sigma^2}"},
            {"PowerLaw", "y = A x^k"},
            {"Asymptotic1", "y = a - b c^x"},
            {"Beta", "y = y_0 + A u^{w_2-1} v^{w_3-1}"},
            {"Boltzman", "y = \\frac{A_1-A_2}{1+e^{(x-x_0)/dx}} + A_2"},
            {"Dhyperbl", "y = \\frac{P_1 x}{P_2+x} + \\frac{P_3 x}{P_4+x} + P_5 x"},
            {"Hyperbl", "y = \\frac{P_1 x}{P_2+x}"},
            {"Expassoc", "y = y_0 + A_1(1-e^{-x/t_1}) + A_2(1-e^{-x/t_2})"},
            {"ExpDec1", "y = y_0 + A e^{-x/t}"},
            {"ExpDec2", "y = y_0 + A_1 e^{-x/t_1} + A_2 e^{-x/t_2}"},
            {"ExpDec3", "y = y_0 + A_1 e^{-x/t_1} + A_2 e^{-x/t_2} + A_3 e^{-x/t_3}"},
            {"ExpGrow1", "y = y_0 + A_1 e^{(x-x_0)/t_1}"},
            {"ExpGrow2", "y = y_0 + A_1 e^{(x-x_0)/t_1} + A_2 e^{(x-x_0)/t_2}"},
            {"Gauss", "y = y_0 + \\frac{A}{w\\sqrt{\\pi/2}} e^{-2(x-x_c)^2/w^2}"},
            {"GaussAmp", "y = y_0 + A e^{-(x-x_c)^2/(2w^2)}"},
            {"Logistic", "y = \\frac{A_1-A_2}{1+(x/x_0)^p} + A_2"},
            {"Lognormal", "y = y_0 + \\frac{A}{\\sqrt{2\\pi} w x} e^{-\\ln^2(x/x_c)/(2w^2)}"},
            {"Lorentz", "y = y_0 + \\frac{2A}{\\pi} \\frac{w}{4(x-x_c)^2+w^2}"},
            {"Poisson", "y = y_0 + \\frac{e^{-r} r^x}{x!}"},
        };
        return t;
    }();
    return table;
}

// Compares names exactly, including case, and throws for an unknown one. The returned reference
// points into the static table, so callers may keep it.
const Constructor &modelConstructor(const std::string &name)
{
    for (const auto &[n, c] : getallmodel())
        if (n == name)
            return c;
    throw std::invalid_argument("no built-in fit model named \"" + name + "\"");
}

} // namespace orvane::orvfitmodel
