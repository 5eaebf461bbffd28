#include "lib/fit/parameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace orvane::fit {

namespace {

constexpr double kTiny = 1.0e-15;

// numpy.isclose(a, b, rtol=1e-13, atol=1e-13)
bool isclose(double a, double b)
{
    if (a == b)
        return true;
    if (std::isinf(a) || std::isinf(b))
        return false;
    return std::fabs(a - b) <= 1e-13 + 1e-13 * std::fabs(b);
}

bool validName(const std::string &s)
{
    static const char *reserved[] = {
        "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
        "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
        "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
        "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    for (const char *r : reserved)
        if (s == r)
            return false;
    return true;
}

} // namespace

Parameter::Parameter(std::string name, double value, bool vary, double min, double max,
                     std::string expr)
    : m_name(std::move(name)), m_min(min), m_max(max), m_vary(vary)
{
    if (std::isnan(m_min))
        m_min = -kInf;
    if (std::isnan(m_max))
        m_max = kInf;
    if (m_min > m_max)
        std::swap(m_min, m_max);
    if (isclose(m_min, m_max))
        throw std::invalid_argument("Parameter '" + m_name + "' has min == max");
    setValue(value);
    setExpr(expr);
}

void Parameter::setValue(double v)
{
    m_value = v;
    if (m_value > m_max)
        m_value = m_max;
    else if (m_value < m_min)
        m_value = m_min;
}

void Parameter::setBounds(double min, double max)
{
    if (std::isnan(min))
        min = -kInf;
    if (std::isnan(max))
        max = kInf;
    if (min > max)
        std::swap(min, max);
    if (isclose(min, max))
        throw std::invalid_argument("Parameter '" + m_name + "' has min == max");
    m_min = min;
    m_max = max;
    setValue(m_value);
}

void Parameter::setExpr(const std::string &expr)
{
    if (expr.empty()) {
        m_expr.clear();
        m_compiled.reset();
        return;
    }
    m_compiled = std::make_shared<const Expression>(expr);
    m_expr = expr;
    m_vary = false;
}

double Parameter::setupBounds() const
{
    double u;
    if (m_min == -kInf && m_max == kInf)
        u = m_value;
    else if (m_max == kInf)
        u = std::sqrt((m_value - m_min + 1.0) * (m_value - m_min + 1.0) - 1);
    else if (m_min == -kInf)
        u = std::sqrt((m_max - m_value + 1.0) * (m_max - m_value + 1.0) - 1);
    else
        u = std::asin(2 * (m_value - m_min) / (m_max - m_min) - 1);
    if (std::fabs(u) < kTiny)
        u = 0.0;
    return u;
}

double Parameter::fromInternal(double u) const
{
    if (m_min == -kInf && m_max == kInf)
        return u;
    if (m_max == kInf)
        return m_min - 1.0 + std::sqrt(u * u + 1);
    if (m_min == -kInf)
        return m_max + 1 - std::sqrt(u * u + 1);
    return m_min + (std::sin(u) + 1) * (m_max - m_min) / 2.0;
}

double Parameter::scaleGradient(double u) const
{
    if (m_min == -kInf && m_max == kInf)
        return 1.0;
    if (m_max == kInf)
        return u / std::sqrt(u * u + 1);
    if (m_min == -kInf)
        return -u / std::sqrt(u * u + 1);
    return std::cos(u) * (m_max - m_min) / 2.0;
}

Parameter &Parameters::add(const std::string &name, double value, bool vary, double min, double max,
                           const std::string &expr)
{
    if (!validName(name))
        throw std::invalid_argument("'" + name + "' is not a valid Parameters name");
    return add(Parameter(name, value, vary, min, max, expr));
}

Parameter &Parameters::add(const Parameter &p)
{
    if (!validName(p.name()))
        throw std::invalid_argument("'" + p.name() + "' is not a valid Parameters name");
    const int i = indexOf(p.name());
    if (i >= 0) {
        m_params[size_t(i)] = p;
        return m_params[size_t(i)];
    }
    m_params.push_back(p);
    return m_params.back();
}

int Parameters::indexOf(const std::string &name) const
{
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].name() == name)
            return int(i);
    return -1;
}

Parameter &Parameters::at(const std::string &name)
{
    const int i = indexOf(name);
    if (i < 0)
        throw std::out_of_range("no parameter named '" + name + "'");
    return m_params[size_t(i)];
}

const Parameter &Parameters::at(const std::string &name) const
{
    return const_cast<Parameters *>(this)->at(name);
}

std::vector<std::string> Parameters::names() const
{
    std::vector<std::string> out;
    for (const auto &p : m_params)
        out.push_back(p.name());
    return out;
}

std::vector<std::pair<std::string, double>> Parameters::valuesDict() const
{
    std::vector<std::pair<std::string, double>> out;
    for (const auto &p : m_params)
        out.emplace_back(p.name(), p.value());
    return out;
}

Parameters Parameters::operator+(const Parameters &other) const
{
    Parameters out = *this;
    out += other;
    return out;
}

Parameters &Parameters::operator+=(const Parameters &other)
{
    for (const auto &p : other.m_params)
        add(p);
    return *this;
}

void Parameters::updateConstraints()
{
    // a fit calls this at every evaluation: without expressions there is nothing to set up
    if (std::none_of(m_params.begin(), m_params.end(),
                     [](const Parameter &p) { return p.expression() != nullptr; }))
        return;
    // 0 untouched, 1 in progress, 2 done
    std::vector<int> state(m_params.size(), 0);
    std::function<void(size_t)> update = [&](size_t i) {
        Parameter &p = m_params[i];
        const Expression *e = p.expression();
        if (!e || state[i] == 2)
            return;
        if (state[i] == 1)
            throw std::invalid_argument("parameter '" + p.name() +
                                        "' is defined in terms of itself");
        state[i] = 1;
        std::vector<double> constants;
        std::vector<int> deps;
        for (const auto &n : e->names()) {
            const int j = indexOf(n);
            double c = 0;
            if (j < 0 && !Expression::builtinConstant(n, c))
                throw std::invalid_argument("expression '" + e->text() + "' of parameter '" +
                                            p.name() + "': name '" + n + "' is not defined");
            deps.push_back(j);
            constants.push_back(c);
            if (j >= 0)
                update(size_t(j));
        }
        p.setValue(e->evaluate([&](size_t k) {
            return deps[k] >= 0 ? m_params[size_t(deps[k])].value() : constants[k];
        }));
        state[i] = 2;
    };
    for (size_t i = 0; i < m_params.size(); ++i)
        update(i);
}

void Parameters::propagateStderr(const std::vector<std::string> &varNames,
                                 const std::vector<double> &covar)
{
    const size_t k = varNames.size();
    std::vector<int> varIndex(m_params.size(), -1);
    for (size_t v = 0; v < k; ++v)
        varIndex[size_t(indexOf(varNames[v]))] = int(v);

    // gradient of every parameter with respect to the varied ones, dependencies first
    std::vector<std::vector<double>> grads(m_params.size());
    std::vector<bool> done(m_params.size(), false);
    std::function<double(size_t, std::vector<double> &)> gradOf =
        [&](size_t i, std::vector<double> &g) -> double {
        if (!done[i]) {
            grads[i].assign(k, 0.0);
            const Expression *e = m_params[i].expression();
            if (varIndex[i] >= 0) {
                grads[i][size_t(varIndex[i])] = 1.0;
            } else if (e) {
                e->evaluateGradient(
                    k,
                    [&](size_t n, std::vector<double> &gn) {
                        const int j = indexOf(e->names()[n]);
                        if (j >= 0)
                            return gradOf(size_t(j), gn);
                        double c = 0;
                        Expression::builtinConstant(e->names()[n], c);
                        gn.assign(k, 0.0);
                        return c;
                    },
                    grads[i]);
            }
            done[i] = true;
        }
        g = grads[i];
        return m_params[i].value();
    };
    for (size_t i = 0; i < m_params.size(); ++i) {
        if (!m_params[i].expression())
            continue;
        std::vector<double> g;
        gradOf(i, g);
        double var = 0;
        for (size_t a = 0; a < k; ++a)
            for (size_t b = 0; b < k; ++b)
                var += g[a] * covar[a * k + b] * g[b];
        m_params[i].stdErr = var > 0 ? std::sqrt(var) : 0.0;
    }
}

} // namespace orvane::fit
