#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::fit {

// A constraint expression over parameter names: numbers, names, + - * / // % ** with Python's
// precedence, parentheses, and the common math functions (sqrt, exp, log, log10, log2, sin,
// cos, tan, asin/arcsin, acos/arccos, atan/arctan, atan2/arctan2, sinh, cosh, tanh, abs/fabs,
// floor, ceil, hypot, pow, min, max) and constants pi, e, inf, nan. Nothing else is reachable.
class Expression {
public:
    // Throws std::invalid_argument naming the position of a syntax error.
    explicit Expression(const std::string &text);

    const std::string &text() const { return m_text; }
    // Names the expression reads, in order of first appearance. pi, e, inf and nan are among
    // them: a parameter of that name shadows the constant, as in lmfit.
    const std::vector<std::string> &names() const { return m_names; }
    static bool builtinConstant(const std::string &name, double &value);

    // `lookup(i)` gives the value of names()[i].
    double evaluate(const std::function<double(size_t)> &lookup) const;

    // Value and gradient with respect to k variables; `lookup(i, grad)` fills the gradient of
    // names()[i] (size k) and returns its value.
    double evaluateGradient(size_t k,
                            const std::function<double(size_t, std::vector<double> &)> &lookup,
                            std::vector<double> &gradient) const;

    struct Node;

private:
    std::string m_text;
    std::vector<std::string> m_names;
    std::shared_ptr<const Node> m_root;
};

} // namespace orvane::fit
