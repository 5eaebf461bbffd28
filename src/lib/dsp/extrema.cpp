#include "lib/dsp/extrema.h"

#include <stdexcept>

namespace orvane::dsp {

std::vector<long> argrelextrema(std::span<const double> data, Comparator comparator, long order,
                                const std::string &mode)
{
    if (order < 1)
        throw std::invalid_argument("Order must be an int >= 1");
    const bool wrap = mode == "wrap";
    if (!wrap && mode != "clip")
        throw std::invalid_argument("mode must be 'clip' or 'wrap', got '" + mode + "'");
    const long n = long(data.size());
    auto at = [&](long i) {
        if (wrap)
            return data[size_t(((i % n) + n) % n)];
        return data[size_t(i < 0 ? 0 : (i >= n ? n - 1 : i))];
    };
    auto holds = [comparator](double a, double b) {
        switch (comparator) {
        case Comparator::Greater:
            return a > b;
        case Comparator::Less:
            return a < b;
        case Comparator::GreaterEqual:
            return a >= b;
        case Comparator::LessEqual:
            return a <= b;
        }
        return false;
    };
    std::vector<long> out;
    for (long i = 0; i < n; ++i) {
        bool ok = true;
        for (long k = 1; ok && k <= order; ++k)
            ok = holds(data[size_t(i)], at(i + k)) && holds(data[size_t(i)], at(i - k));
        if (ok)
            out.push_back(i);
    }
    return out;
}

std::vector<long> argrelmax(std::span<const double> data, long order, const std::string &mode)
{
    return argrelextrema(data, Comparator::Greater, order, mode);
}

std::vector<long> argrelmin(std::span<const double> data, long order, const std::string &mode)
{
    return argrelextrema(data, Comparator::Less, order, mode);
}

} // namespace orvane::dsp
