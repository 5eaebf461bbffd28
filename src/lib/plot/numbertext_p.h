#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace orvane::plot {

namespace numbertext {

inline constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

inline constexpr int64_t kUnits[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// v's decimal digits at `to` (room for 20); the end. Figure coordinates take the first lines.
inline char *putUnsigned(char *to, uint64_t v)
{
    if (v < 10) {
        *to = char('0' + v);
        return to + 1;
    }
    if (v < 100) {
        std::memcpy(to, kPairs + 2 * v, 2);
        return to + 2;
    }
    if (v < 1000) {
        *to = char('0' + v / 100);
        std::memcpy(to + 1, kPairs + 2 * (v % 100), 2);
        return to + 3;
    }
    char digits[20];
    char *const end = digits + sizeof digits;
    char *at = end;
    while (v >= 100) {
        at -= 2;
        std::memcpy(at, kPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        at -= 2;
        std::memcpy(at, kPairs + 2 * v, 2);
    } else {
        *--at = char('0' + v);
    }
    std::memcpy(to, at, size_t(end - at));
    return to + (end - at);
}

} // namespace numbertext

// A sign, 15 digits and a point at most, and some to spare.
inline constexpr size_t kMostFixedChars = 24;

// putFixed's text of `v` at `to` (room for kMostFixedChars), its end; null, nothing written,
// where v rounds to 1e15 units or more or is not finite. The decimals are a constant, so the
// scaling and the digits divide by constants.
template <int Decimals> inline char *fixedDigits(char *to, double v)
{
    static_assert(Decimals >= 0 && Decimals <= 6);
    constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    constexpr int64_t kUnit = numbertext::kUnits[Decimals];
    const double scaled = v * kScale[Decimals];
    if (!(std::fabs(scaled) < 0x1p62))
        return nullptr;
    // std::round, half away from zero: the truncation is exact, and so is what it left. No
    // branch: which way a coordinate rounds is anyone's guess.
    int64_t m = int64_t(scaled);
    const double rest = scaled - double(m);
    m += int64_t(rest >= 0.5) - int64_t(rest <= -0.5);
    if (m >= 1'000'000'000'000'000 || m <= -1'000'000'000'000'000)
        return nullptr;
    if (m < 0) {
        *to++ = '-';
        m = -m;
    }
    const uint64_t whole = uint64_t(m) / uint64_t(kUnit);
    uint64_t frac = uint64_t(m) % uint64_t(kUnit);
    to = numbertext::putUnsigned(to, whole);
    if constexpr (Decimals > 0) {
        if (frac != 0) {
            *to++ = '.';
            for (int d = Decimals - 1; d >= 0; --d, frac /= 10)
                to[d] = char('0' + frac % 10);
            to += Decimals;
            while (to[-1] == '0')
                --to;
        }
    }
    return to;
}

// `v` rounded to `decimals` (at most 6) places, trailing zeros and a bare point dropped, no
// "-0": the shortest text of the rounded value. Written from integers, as number formatting is
// most of the cost of a long path in a vector file; values too large for that go through
// to_chars.
inline void putFixed(std::string &out, double v, int decimals)
{
    char buf[64];
    using Digits = char *(*)(char *, double);
    static constexpr Digits kDigits[] = {fixedDigits<0>, fixedDigits<1>, fixedDigits<2>,
                                         fixedDigits<3>, fixedDigits<4>, fixedDigits<5>,
                                         fixedDigits<6>};
    char *end = kDigits[std::clamp(decimals, 0, 6)](buf, v);
    if (!end) {
        const auto res = std::isfinite(v) ? std::to_chars(buf, buf + sizeof buf, v,
                                                          std::chars_format::fixed, decimals)
                                          : std::to_chars(buf, buf + sizeof buf, 0);
        if (res.ec == std::errc()) {
            out.append(buf, res.ptr);
            return;
        }
        // Past the buffer (a huge value): a string that holds it.
        std::string big(400, '\0');
        const auto r = std::to_chars(big.data(), big.data() + big.size(), v,
                                     std::chars_format::fixed, decimals);
        out.append(big.data(), r.ptr);
        return;
    }
    out.append(buf, end);
}

} // namespace orvane::plot
