#pragma once

// Python's and numpy's float arithmetic where matplotlib's results depend on it: floor
// division and modulo with Python's signs, numpy's arange/linspace fill, half-even rounding.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace orvane::plot::pymath {

// Python's divmod for floats (CPython's float_divmod; numpy's npy_divmod is the same).
inline std::pair<double, double> divmod(double vx, double wx)
{
    double mod = std::fmod(vx, wx);
    double div = (vx - mod) / wx;
    if (mod != 0) {
        if ((wx < 0) != (mod < 0)) {
            mod += wx;
            div -= 1.0;
        }
    } else {
        mod = std::copysign(0.0, wx);
    }
    double floordiv;
    if (div != 0) {
        floordiv = std::floor(div);
        if (div - floordiv > 0.5)
            floordiv += 1.0;
    } else {
        floordiv = std::copysign(0.0, vx / wx);
    }
    return {floordiv, mod};
}

inline double floordiv(double a, double b)
{
    return divmod(a, b).first;
}

inline int64_t floordiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

inline double pymod(double a, double b)
{
    return divmod(a, b).second;
}

// numpy.arange for floats: length ceil((stop - start) / step), filled as start + i * delta
// with delta = (start + step) - start, as numpy's fill does.
inline std::vector<double> arange(double start, double stop, double step)
{
    const double len = std::ceil((stop - start) / step);
    std::vector<double> out;
    if (!(len > 0))
        return out;
    out.resize(size_t(len));
    out[0] = start;
    if (out.size() > 1) {
        const double delta = (start + step) - start;
        for (size_t i = 1; i < out.size(); ++i)
            out[i] = start + double(i) * delta;
    }
    return out;
}

// numpy.linspace with the endpoint.
inline std::vector<double> linspace(double start, double stop, size_t num)
{
    std::vector<double> out(num);
    if (num == 0)
        return out;
    if (num == 1) {
        out[0] = start;
        return out;
    }
    const double div = double(num - 1);
    const double delta = stop - start;
    const double step = delta / div;
    for (size_t i = 0; i < num; ++i)
        out[i] = step == 0 ? (double(i) / div) * delta + start : double(i) * step + start;
    out[num - 1] = stop;
    return out;
}

inline std::vector<double> geomspace(double start, double stop, size_t num)
{
    std::vector<double> e = linspace(std::log10(start), std::log10(stop), num);
    for (double &v : e)
        v = std::pow(10.0, v);
    if (num > 0) {
        e.front() = start;
        e.back() = stop;
    }
    return e;
}

// numpy.round(x, decimals) for decimals >= 0.
inline double npround(double x, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::nearbyint(x * f) / f;
}

// Python's round(x): half to even.
inline double pyround(double x)
{
    return std::nearbyint(x);
}

// Python's round(x, n): correctly rounded through the decimal text, as CPython does.
inline double pyround(double x, int n)
{
    if (!std::isfinite(x))
        return x;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", n, x);
    return std::strtod(buf, nullptr);
}

// math.isclose with the default tolerances.
inline bool isclose(double a, double b, double rel = 1e-9, double abs = 0.0)
{
    if (a == b)
        return true;
    const double diff = std::fabs(a - b);
    return diff <= std::fabs(rel * b) || diff <= std::fabs(rel * a) || diff <= abs;
}

} // namespace orvane::plot::pymath
