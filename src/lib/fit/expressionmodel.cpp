#include "lib/fit/expressionmodel.h"
#include "lib/expr/expr.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace orvane::fit {

namespace {

bool constantOf(const std::string &name, double &value)
{
    static const std::pair<const char *, double> constants[] = {
        {"pi", std::numbers::pi},
        {"e", std::numbers::e},
        {"inf", std::numeric_limits<double>::infinity()},
        {"nan", std::numeric_limits<double>::quiet_NaN()}};
    for (const auto &[n, v] : constants)
        if (name == n) {
            value = v;
            return true;
        }
    return false;
}

// The formula over `x` with the parameters and constants as full columns: the evaluator
// takes no scalar names.
void evaluateFormula(const std::string &formula, const std::vector<std::string> &names,
                     std::span<const double> x, std::span<const double> p, std::span<double> out)
{
    std::vector<std::vector<double>> columns;
    columns.reserve(names.size());
    expr::ArrayMap table;
    table.set("x", expr::Array::view(x));
    size_t k = 0;
    for (const auto &n : names) {
        if (n == "x")
            continue;
        double v = 0;
        if (!constantOf(n, v))
            v = p[k++];
        columns.emplace_back(x.size(), v);
        table.set(n, expr::Array::view(std::span<const double>(columns.back())));
    }
    const expr::Array r =
        expr::evaluate(formula, table, expr::Options{.dialect = expr::Dialect::Numexpr});
    const std::vector<double> v = r.toDoubles();
    if (r.isScalar() || v.size() == 1)
        std::fill(out.begin(), out.end(), v.empty() ? NAN : v.front());
    else
        std::copy(v.begin(), v.end(), out.begin());
}

// The formula compiled once over the x it was last given and one column a parameter or
// constant, which each evaluation refills: a fit evaluates the model thousands of times over
// the same x. Evaluations that find it busy (another thread of one fit) go the long way.
class CompiledFormula {
public:
    CompiledFormula(std::string formula, std::vector<std::string> names)
        : m_formula(std::move(formula)), m_names(std::move(names))
    {
    }

    void operator()(std::span<const double> x, std::span<const double> p, std::span<double> out)
    {
        std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock()) {
            evaluateFormula(m_formula, m_names, x, p, out);
            return;
        }
        if (!m_program || x.data() != m_x || x.size() != m_n)
            bind(x);
        size_t k = 0, c = 0;
        for (const auto &n : m_names) {
            if (n == "x")
                continue;
            double v = 0;
            if (!constantOf(n, v))
                v = p[k++];
            std::fill(m_columns[c].begin(), m_columns[c].end(), v);
            ++c;
        }
        const expr::Array r = m_program->run();
        if (r.isScalar() || r.size() == 1) {
            const std::vector<double> v = r.toDoubles();
            std::fill(out.begin(), out.end(), v.empty() ? NAN : v.front());
        } else if (r.kind() == expr::Kind::Float64) {
            const std::span<const double> v = r.f64();
            std::copy(v.begin(), v.end(), out.begin());
        } else {
            const std::vector<double> v = r.toDoubles();
            std::copy(v.begin(), v.end(), out.begin());
        }
    }

private:
    void bind(std::span<const double> x)
    {
        m_program.reset();
        m_columns.clear();
        expr::ArrayMap table;
        table.set("x", expr::Array::view(x));
        for (const auto &n : m_names)
            if (n != "x")
                m_columns.emplace_back(x.size(), 0.0);
        size_t c = 0;
        for (const auto &n : m_names)
            if (n != "x")
                table.set(n, expr::Array::view(std::span<const double>(m_columns[c++])));
        m_program = expr::Compiled::compile(m_formula, table,
                                            expr::Options{.dialect = expr::Dialect::Numexpr});
        m_x = x.data();
        m_n = x.size();
    }

    const std::string m_formula;
    const std::vector<std::string> m_names;
    std::mutex m_mutex;
    std::optional<expr::Compiled> m_program;
    std::vector<std::vector<double>> m_columns;
    const double *m_x = nullptr;
    size_t m_n = 0;
};

} // namespace

Model expressionModel(const std::string &text, NanPolicy nanPolicy)
{
    std::string formula = text;
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!formula.empty() && blank(static_cast<unsigned char>(formula.back())))
        formula.pop_back();
    formula.erase(formula.begin(), std::find_if_not(formula.begin(), formula.end(), blank));

    std::vector<std::string> names;
    try {
        names = expr::readNames(formula, expr::Dialect::Numexpr);
    } catch (const expr::ExprError &e) {
        // The engine's error stays nested, for a caller that tells it in other words.
        std::throw_with_nested(std::invalid_argument("formula '" + formula + "': " + e.what()));
    }
    if (std::find(names.begin(), names.end(), "x") == names.end())
        throw std::invalid_argument("No independent variable found in\n " + formula);
    const auto &functions = expr::functionNames(expr::Dialect::Numexpr);
    std::vector<std::string> params;
    for (const auto &n : names) {
        double c = 0;
        if (n == "x" || constantOf(n, c))
            continue;
        if (std::find(functions.begin(), functions.end(), n) != functions.end())
            throw std::invalid_argument("formula '" + formula + "': '" + n +
                                        "' is a function, not a parameter");
        params.push_back(n);
    }
    // One trial evaluation, so that an unknown function is refused when the model is made
    // rather than in the middle of a fit.
    try {
        const std::vector<double> x{1.0}, p(params.size(), 1.0);
        std::vector<double> out(1);
        evaluateFormula(formula, names, x, p, out);
    } catch (const expr::ExprError &e) {
        // The engine's error stays nested, for a caller that tells it in other words.
        std::throw_with_nested(std::invalid_argument("formula '" + formula + "': " + e.what()));
    }
    auto compiled = std::make_shared<CompiledFormula>(formula, names);
    ModelFunction f = [compiled](std::span<const double> x, std::span<const double> p,
                                 std::span<double> out) { (*compiled)(x, p, out); };
    // lmfit names the model after its evaluation closure.
    return Model("_eval", std::move(params), std::move(f), {}, {}, nanPolicy);
}

} // namespace orvane::fit
