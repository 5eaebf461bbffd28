#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace orvane::plot {

// `v` rounded to `decimals` (at most 6) places, trailing zeros and a bare point dropped, no
// "-0": the shortest text of the rounded value. Written from integers, as number formatting is
// most of the cost of a long path in a vector file; values too large for that go through
// to_chars.
inline void putFixed(std::string &out, double v, int decimals)
{
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    static constexpr int64_t kUnit[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const double scaled = std::round(v * kScale[decimals]);
    if (!(std::fabs(scaled) < 1e15)) {
        char buf[64];
        const auto res = std::isfinite(v) ? std::to_chars(buf, buf + sizeof buf, v,
                                                          std::chars_format::fixed, decimals)
                                          : std::to_chars(buf, buf + sizeof buf, 0);
        out.append(buf, res.ptr);
        return;
    }
    int64_t m = int64_t(scaled);
    char buf[32];
    char *end = buf;
    if (m < 0) {
        *end++ = '-';
        m = -m;
    }
    end = std::to_chars(end, buf + sizeof buf, m / kUnit[decimals]).ptr;
    if (int64_t frac = m % kUnit[decimals]; frac != 0) {
        *end++ = '.';
        int digits = decimals;
        while (frac % 10 == 0)
            frac /= 10, --digits;
        for (int d = digits - 1; d >= 0; --d, frac /= 10)
            end[d] = char('0' + frac % 10);
        end += digits;
    }
    out.append(buf, end);
}

} // namespace orvane::plot
