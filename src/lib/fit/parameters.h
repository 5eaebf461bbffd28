#pragma once

#include "lib/fit/expression.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::fit {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One fit parameter as lmfit 1.1 keeps it. Setting the value clips it into [min, max].
class Parameter {
public:
    Parameter() = default;
    // Swaps min and max when reversed; throws std::invalid_argument when they are equal.
    Parameter(std::string name, double value, bool vary = true, double min = -kInf,
              double max = kInf, std::string expr = {});

    const std::string &name() const { return m_name; }
    double value() const { return m_value; }
    double min() const { return m_min; }
    double max() const { return m_max; }
    bool vary() const { return m_vary; }
    const std::string &expr() const { return m_expr; }

    void setValue(double v);
    void setVary(bool vary) { m_vary = vary; }
    // Changes the bounds and clips the value into them.
    void setBounds(double min, double max);
    // A non-empty expression ties the value to other parameters and stops it varying;
    // an empty one removes the tie. Throws std::invalid_argument on a syntax error.
    void setExpr(const std::string &expr);

    // Results of a fit: standard error (unset without error bars) and correlations with the
    // other varied parameters, in their order.
    std::optional<double> stdErr;
    std::vector<std::pair<std::string, double>> correl;
    double initValue = std::numeric_limits<double>::quiet_NaN();

    // Bounds as free internal variables (MINUIT's transformations, as lmfit applies them).
    double setupBounds() const;          // internal value of the current value
    double fromInternal(double u) const; // value of an internal value
    double scaleGradient(double u) const;

    const Expression *expression() const { return m_compiled.get(); }

private:
    std::string m_name;
    double m_value = -kInf;
    double m_min = -kInf;
    double m_max = kInf;
    bool m_vary = true;
    std::string m_expr;
    std::shared_ptr<const Expression> m_compiled;
};

// An ordered set of parameters (lmfit Parameters): insertion order is the order of the fit
// variables. Constraint expressions are evaluated by updateConstraints().
class Parameters {
public:
    // Adds or replaces (keeping its place) the parameter `name`. Throws std::invalid_argument
    // for a name that is not an identifier.
    Parameter &add(const std::string &name, double value, bool vary = true, double min = -kInf,
                   double max = kInf, const std::string &expr = {});
    Parameter &add(const Parameter &p);

    size_t size() const { return m_params.size(); }
    bool contains(const std::string &name) const { return indexOf(name) >= 0; }
    // Position of `name`, -1 when absent.
    int indexOf(const std::string &name) const;

    Parameter &operator[](size_t i) { return m_params[i]; }
    const Parameter &operator[](size_t i) const { return m_params[i]; }
    // Throws std::out_of_range naming the parameter when absent.
    Parameter &at(const std::string &name);
    const Parameter &at(const std::string &name) const;
    double value(const std::string &name) const { return at(name).value(); }

    std::vector<std::string> names() const;
    std::vector<std::pair<std::string, double>> valuesDict() const;

    // Union of both sets; a name in both takes `other`'s parameter.
    Parameters operator+(const Parameters &other) const;
    Parameters &operator+=(const Parameters &other);

    // Evaluates every expression, dependencies first. Throws std::invalid_argument for an
    // unknown name or a circular definition.
    void updateConstraints();

    // Standard errors of the expression parameters from the covariance of the varied ones
    // (linear propagation through the expression's exact gradient).
    void propagateStderr(const std::vector<std::string> &varNames,
                         const std::vector<double> &covar);

    auto begin() { return m_params.begin(); }
    auto end() { return m_params.end(); }
    auto begin() const { return m_params.begin(); }
    auto end() const { return m_params.end(); }

private:
    std::vector<Parameter> m_params;
};

} // namespace orvane::fit
