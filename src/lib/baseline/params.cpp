#include "lib/baseline/params_p.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace orvane::baseline {

namespace {

const std::map<std::string, ValueDict, std::less<>> &signatures()
{
    static const std::map<std::string, ValueDict, std::less<>> table = {
#include "lib/baseline/signatures.inc"
    };
    return table;
}

} // namespace

const ValueDict &signature(std::string_view name)
{
    const auto &table = signatures();
    auto it = table.find(name);
    if (it == table.end())
        throw Error("unknown baseline method '" + std::string(name) + "'");
    return it->second;
}

Params::Params(std::string_view method, const ValueDict &kwargs)
    : m_method(method), m_values(signature(method))
{
    // Methods that take **kwargs collect undeclared keys into window_kwargs (morphological
    // methods: "increment", "max_hits" as the dialog sends them) or pad_kwargs.
    const bool catchAll = m_values.contains("kwargs");
    for (const auto &[key, value] : kwargs) {
        if (key == "kwargs" || !m_values.contains(key)) {
            if (!catchAll)
                throw Error(m_method + ": unknown parameter '" + key + "'");
            m_extra.set(key, value);
            continue;
        }
        m_values.set(key, value);
    }
}

void Params::fail(std::string_view key, const std::string &what) const
{
    throw Error(m_method + ": parameter '" + std::string(key) + "' " + what);
}

const Value &Params::get(std::string_view key) const
{
    const Value *v = m_values.find(key);
    if (!v)
        throw Error(m_method + ": no parameter '" + std::string(key) + "'");
    return *v;
}

bool Params::isNone(std::string_view key) const
{
    return get(key).isNone();
}

double Params::number(std::string_view key) const
{
    const Value &v = get(key);
    if (!v.isNumber())
        fail(key, "must be a number, not " + v.repr());
    double d = v.toDouble();
    if (!std::isfinite(d))
        fail(key, "must be finite, not " + v.repr());
    return d;
}

int64_t Params::integer(std::string_view key) const
{
    const Value &v = get(key);
    if (v.isInt() || v.isBool())
        return v.toInt();
    if (v.isFloat() && std::isfinite(v.toDouble()) && v.toDouble() == std::floor(v.toDouble()) &&
        std::fabs(v.toDouble()) < 9e15)
        return int64_t(v.toDouble());
    fail(key, "must be an integer, not " + v.repr());
}

bool Params::flag(std::string_view key) const
{
    const Value &v = get(key);
    if (!v.isNumber() && !v.isNone())
        fail(key, "must be true or false, not " + v.repr());
    return v.toBool();
}

std::string Params::text(std::string_view key) const
{
    const Value &v = get(key);
    if (!v.isText())
        fail(key, "must be text, not " + v.repr());
    return v.text();
}

std::optional<std::vector<double>> Params::numbers(std::string_view key) const
{
    const Value &v = get(key);
    if (v.isNumber() && !v.isBool())
        return std::vector<double>{v.toDouble()};
    return array(key, 0, false);
}

std::optional<std::vector<double>> Params::array(std::string_view key, size_t n) const
{
    return array(key, n, true);
}

std::optional<std::vector<double>> Params::array(std::string_view key, size_t n,
                                                 bool checkLength) const
{
    const Value &v = get(key);
    if (v.isNone())
        return std::nullopt;
    std::vector<double> out;
    if (v.isSequence()) {
        for (const Value &e : v.items()) {
            if (!e.isNumber())
                fail(key, "must hold numbers, not " + e.repr());
            out.push_back(e.toDouble());
        }
    } else if (v.isArray() && v.array().dtype == "float64") {
        out.resize(v.array().bytes.size() / sizeof(double));
        std::memcpy(out.data(), v.array().bytes.data(), out.size() * sizeof(double));
    } else {
        fail(key, "must be a list of numbers, not " + v.repr());
    }
    if (checkLength && out.size() != n)
        fail(key, "must have " + std::to_string(n) + " values, not " + std::to_string(out.size()));
    return out;
}

ValueDict Params::dict(std::string_view key) const
{
    const Value &v = get(key);
    ValueDict out;
    if (!v.isNone()) {
        if (!v.isDict())
            fail(key, "must be a dictionary, not " + v.repr());
        out = v.dict();
    }
    const bool target =
        key == "window_kwargs" || (key == "pad_kwargs" && !m_values.contains("window_kwargs"));
    if (target)
        out.update(m_extra);
    return out;
}

double Params::positive(std::string_view key) const
{
    double d = number(key);
    if (!(d > 0))
        fail(key, "must be greater than 0, not " + get(key).repr());
    return d;
}

double Params::nonNegative(std::string_view key) const
{
    double d = number(key);
    if (d < 0)
        fail(key, "must be 0 or more, not " + get(key).repr());
    return d;
}

int64_t Params::integerAtLeast(std::string_view key, int64_t lo) const
{
    int64_t i = integer(key);
    if (i < lo)
        fail(key, "must be at least " + std::to_string(lo) + ", not " + get(key).repr());
    return i;
}

double Params::within(std::string_view key, double lo, double hi) const
{
    double d = number(key);
    if (d < lo || d > hi)
        fail(key, "must lie within [" + pythonFloatRepr(lo) + ", " + pythonFloatRepr(hi) +
                      "], not " + get(key).repr());
    return d;
}

void checkX(std::string_view method, std::span<const double> y, std::span<const double> x)
{
    const std::string m(method);
    if (y.empty())
        throw Error(m + ": the data are empty");
    for (double v : y)
        if (!std::isfinite(v))
            throw Error(m + ": the data hold a value that is not finite");
    if (x.empty())
        return;
    if (x.size() != y.size())
        throw Error(m + ": x_data has " + std::to_string(x.size()) + " values but the data have " +
                    std::to_string(y.size()));
    for (size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i]))
            throw Error(m + ": x_data holds a value that is not finite");
        if (i && x[i] < x[i - 1])
            throw Error(m + ": x_data must be in ascending order");
    }
}

std::vector<double> checkedX(std::string_view method, std::span<const double> y,
                             std::span<const double> x)
{
    checkX(method, y, x);
    if (!x.empty())
        return std::vector<double>(x.begin(), x.end());
    std::vector<double> out(y.size());
    const size_t n = y.size();
    for (size_t i = 0; i < n; ++i)
        out[i] = n == 1 ? -1.0 : -1.0 + 2.0 * double(i) / double(n - 1);
    return out;
}

} // namespace orvane::baseline

namespace orvane::baseline {

Value arrayValue(std::span<const double> v)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(v.size())};
    a.bytes.assign(reinterpret_cast<const char *>(v.data()), v.size() * sizeof(double));
    return Value(std::move(a));
}

double relativeDifference(std::span<const double> oldv, std::span<const double> newv)
{
    double num = 0, den = 0;
    for (size_t i = 0; i < oldv.size(); ++i) {
        const double d = newv[i] - oldv[i];
        num += d * d;
        den += oldv[i] * oldv[i];
    }
    return std::sqrt(num) / std::max(std::sqrt(den), std::numeric_limits<double>::epsilon());
}

double mean(std::span<const double> v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.empty() ? 0.0 : s / double(v.size());
}

double safeStd(std::span<const double> v, int ddof)
{
    if (v.size() <= size_t(ddof))
        return std::numeric_limits<double>::epsilon();
    const double m = mean(v);
    double s = 0;
    for (double x : v)
        s += (x - m) * (x - m);
    const double sd = std::sqrt(s / double(v.size() - size_t(ddof)));
    return sd > 0 && std::isfinite(sd) ? sd : std::numeric_limits<double>::epsilon();
}

Fit fitWithHistory(std::vector<double> baseline, std::span<const double> weights,
                   std::span<const double> history)
{
    Fit f;
    f.baseline = std::move(baseline);
    f.params.set("weights", arrayValue(weights));
    f.params.set("tol_history", arrayValue(history));
    return f;
}

void quantileWeights(std::span<const double> y, std::span<const double> z, double q,
                     std::optional<double> eps, std::span<const double> prior,
                     std::vector<double> &w)
{
    if (!eps) {
        double m = 0;
        for (double v : z)
            m = std::max(m, std::fabs(v));
        eps = (m * 1e-6) * (m * 1e-6);
    }
    w.resize(y.size());
    for (size_t j = 0; j < y.size(); ++j) {
        const double r = y[j] - z[j];
        w[j] = (prior.empty() ? 1.0 : prior[j]) * (r > 0 ? q : 1 - q) / std::sqrt(r * r + *eps);
    }
}

} // namespace orvane::baseline
