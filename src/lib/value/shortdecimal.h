#pragma once

#include <algorithm>
#include <cstdint>

namespace orvane {

// Digits with at most one point and at most 15 significant digits, the whole of
// [first, last), as most measurements are written: the digits as an integer divided by a power
// of ten, both exact doubles, is the correctly rounded value, as from_chars gives it but in a
// fraction of its time. False for anything else (signs, exponents, longer digits), which the
// caller reads the long way.
// Powers of ten a double holds exactly, for as many digits as such a decimal has.
inline constexpr double kExactTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

inline bool readShortDecimal(const char *first, const char *last, double &out)
{
    uint64_t digits = 0;
    int count = 0, after = -1;
    for (const char *p = first; p < last; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + uint64_t(*p - '0');
            if (after >= 0)
                ++after;
        } else if (*p == '.' && after < 0) {
            after = 0;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    out = double(digits) / kExactTens[std::max(after, 0)];
    return true;
}

} // namespace orvane
