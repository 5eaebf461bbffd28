#pragma once

#include "lib/fit/minimizer.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::fit {

// A model function of one independent variable: writes the model at every `x` into `out`,
// `p` holding the values of the term's parameters in the order of its names.
using ModelFunction = std::function<void(std::span<const double> x, std::span<const double> p,
                                         std::span<double> out)>;

// A starting value, bounds or constraint for one parameter of a model, or a derived parameter
// (one with an expression that the model function does not take), as lmfit's set_param_hint.
struct ParamHint {
    std::string name; // without the prefix
    std::optional<double> value;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<bool> vary;
    std::string expr;
};

struct ModelFitOptions {
    std::string method = "leastsq";
    FitOptions fit;
    std::vector<double> weights; // empty: unweighted; else one per data point
    bool scaleCovar = true;
    std::optional<NanPolicy> nanPolicy; // unset: the model's own
};

class Model;

// What lmfit's ModelResult adds to the fit outcome.
struct ModelResult : MinimizerResult {
    std::shared_ptr<const Model> model; // the fitted model
    std::vector<double> data; // as fitted (after dropping NaN points under NanPolicy::Omit)
    std::vector<double> x;
    std::vector<double> initFit;
    std::vector<double> bestFit;
    double rsquared = std::numeric_limits<double>::quiet_NaN(); // NaN with fewer than 2 points
};

// A model as a sum of terms, each a model function with prefixed parameter names
// (lmfit's Model and the CompositeModel that + builds).
class Model {
public:
    // `defaults` gives the function's default value of each parameter (NaN: none).
    Model(std::string name, std::vector<std::string> paramNames, ModelFunction function,
          std::string prefix = {}, std::vector<double> defaults = {},
          NanPolicy nanPolicy = NanPolicy::Raise);

    // lmfit's ConstantModel: the value of its one parameter at every x. As a sum's last term
    // it is added inside the residual pass (the same values), with no array of copies.
    static Model constant(std::string name, std::string paramName, std::string prefix = {},
                          std::vector<double> defaults = {},
                          NanPolicy nanPolicy = NanPolicy::Raise);

    // A model whose values are a factor times a shape: out[i] = scale(p) * s[i], `shape`
    // writing s from the parameters `shapeParams` (indices into paramNames) alone. A fit keeps
    // the shape by those parameters, so a step in any other one (an amplitude, a constant
    // term) costs a multiplication per point. The values are the bits of the product of the
    // two, as a kernel that computes scale * shape in one pass gives them.
    static Model scaled(std::string name, std::vector<std::string> paramNames, ModelFunction shape,
                        std::function<double(std::span<const double> p)> scale,
                        std::vector<size_t> shapeParams, std::string prefix = {},
                        std::vector<double> defaults = {}, NanPolicy nanPolicy = NanPolicy::Raise);

    // Marks every term pointwise: its value at each x depends on that x alone, and on a part of
    // x that starts a multiple of 8 points in it is bit for bit the whole array's there (so it
    // is for element-by-element loops and the vecmath kernels). The scalar methods evaluate a
    // model whose terms all are up to a thousand points at a time, each part's residuals summed
    // while it is in cache. Constant terms always are.
    void setPointwise(bool pointwise = true);

    // Sum of both models; their parameter names must not collide.
    Model operator+(const Model &other) const;

    // lmfit's long description: "Model(gaussian, prefix='p_')", sums as "(A + B)".
    std::string repr() const;

    // Prefixed names of the function parameters, term by term.
    std::vector<std::string> paramNames() const;
    NanPolicy nanPolicy() const { return m_nanPolicy; }

    // Applies to the term whose prefix the name starts with when the model is a sum, else to
    // this model's single term. A name the function does not take becomes a derived parameter.
    void setParamHint(const ParamHint &hint);

    // Function parameters (from hints, then `values`, then defaults) and then derived ones.
    Parameters makeParams(const std::vector<std::pair<std::string, double>> &values = {}) const;

    // Model values at `x`. Throws std::out_of_range when a parameter is missing.
    std::vector<double> eval(const Parameters &params, std::span<const double> x) const;

    // Least-squares fit of `data` at `x` from `params`: residual (model - data) * weights.
    ModelResult fit(std::span<const double> data, const Parameters &params,
                    std::span<const double> x, const ModelFitOptions &options = {}) const;

private:
    friend std::vector<double> evalUncertainty(const ModelResult &result, double sigma);
    struct Term {
        std::string name;
        std::string prefix;
        std::vector<std::string> paramNames; // without prefix
        std::vector<double> defaults;
        ModelFunction function;
        std::vector<ParamHint> hints;
        bool constant = false; // made by constant(): one parameter, its value everywhere
        bool pointwise = false;
        // made by scaled(): `function` writes the shape, which reads only shapeParams
        std::function<double(std::span<const double>)> scale;
        std::vector<size_t> shapeParams;
        // function, times the scale for a scaled term
        void evaluate(std::span<const double> x, std::span<const double> p,
                      std::span<double> out) const;
    };
    // What evalTerms leaves to its caller's pass: the sum of the terms before the last (in
    // the output or, for a single kept term, in the cache) and a sum's last term, as values or
    // as the one value of a constant term; nothing for a single term.
    // A kept scaled first term followed by a constant one at most leaves its shape as `model`
    // and its scale, for the caller's pass to multiply in.
    struct Pending {
        std::span<const double> model;
        std::span<const double> values;
        bool isConstant = false;
        double constant = 0;
        bool scaled = false;
        double scale = 1;
    };
    struct TermCache;
    std::vector<Term> m_terms;
    NanPolicy m_nanPolicy = NanPolicy::Raise;

    void evalInto(const Parameters &params, const std::vector<std::vector<int>> &index,
                  std::span<const double> x, std::span<double> out, std::vector<double> &scratch,
                  TermCache *cache = nullptr) const;
    // evalInto less the last addition: a sum's last term is left in the scratch or the cache
    // (or, when constant, as its value) and returned for the caller's own pass.
    Pending evalTerms(const Parameters &params, const std::vector<std::vector<int>> &index,
                      std::span<const double> x, std::span<double> out,
                      std::vector<double> &scratch, TermCache *cache = nullptr) const;
    std::vector<std::vector<int>> resolve(const Parameters &params) const;
    // The residuals of evalTerms' result into `out` (residualsInto's check and flag).
    static bool residualsOf(const Pending &last, std::span<const double> data,
                            std::span<const double> weights, std::span<double> out,
                            bool *finite = nullptr);
    // The sum of squares of the residuals the fit's objective writes, without their array.
    SumOfSquares residualSquares(const Parameters &params,
                                 const std::vector<std::vector<int>> &index,
                                 std::span<const double> x, std::span<const double> data,
                                 std::span<const double> weights, bool raise,
                                 std::vector<double> &values, std::vector<double> &scratch,
                                 TermCache *cache = nullptr) const;
};

// lmfit's eval_uncertainty at the fitted x: the 1-sigma (or `sigma`; below 1 a probability)
// band of the model from the covariance of the varied parameters and central differences at a
// third of each standard error, scaled by Student's t. Zeros when a parameter lacks a
// standard error.
std::vector<double> evalUncertainty(const ModelResult &result, double sigma = 1.0);

} // namespace orvane::fit
