/*
 * Interprets numpy dtype spellings and reads single elements out of raw array storage. A spelling
 * is first reduced to a kind letter, an item size and perhaps a time unit; arrayElement then uses
 * these to bounds-check the index, find the byte offset and pick the decoding. Object arrays
 * bypass the bytes and hand out stored values. Unknown spellings, indices out of range and
 * contents with no plain form end in exceptions, not in default values.
 */
#include "lib/value/dtype_p.h"

#include "lib/value/utf8_p.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace orvane::detail {

namespace {

// The digits must be used up completely. from_chars accepts a minus sign, hence the test for
// negative counts. The ceiling of 2^40 also keeps the later multiplication by 4 for 'U' types far
// from overflow.
int64_t parseCount(std::string_view digits, std::string_view dtype)
{
    int64_t n = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size() ||
        n < 0 || n > (int64_t(1) << 40))
        throw std::invalid_argument("data type '" + std::string(dtype) + "' not understood");
    return n;
}

} // namespace

// Tries the fixed names, then the time types, then fixed-width text. A time type with a malformed
// unit breaks out of its loop and reaches the final throw, as it cannot match the text forms.
DtypeInfo dtypeInfo(std::string_view dtype)
{
    static const struct {
        const char *name;
        char kind;
        int size;
    } fixed[] = {{"bool", 'b', 1},      {"int8", 'i', 1},        {"int16", 'i', 2},
                 {"int32", 'i', 4},     {"int64", 'i', 8},       {"uint8", 'u', 1},
                 {"uint16", 'u', 2},    {"uint32", 'u', 4},      {"uint64", 'u', 8},
                 {"float16", 'f', 2},   {"float32", 'f', 4},     {"float64", 'f', 8},
                 {"complex64", 'c', 8}, {"complex128", 'c', 16}, {"object", 'O', 8}};
    for (const auto &f : fixed)
        if (dtype == f.name)
            return {f.kind, f.size, {}};
    for (const char *prefix : {"datetime64", "timedelta64"}) {
        const std::string_view p(prefix);
        if (dtype.substr(0, p.size()) == p) {
            const char kind = p[0] == 'd' ? 'M' : 'm';
            const std::string_view rest = dtype.substr(p.size());
            // Without a unit numpy calls it generic.
            if (rest.empty())
                return {kind, 8, {}};
            if (rest.size() < 3 || rest.front() != '[' || rest.back() != ']')
                break;
            const std::string_view unit = rest.substr(1, rest.size() - 2);
            size_t k = 0;
            while (k < unit.size() && unit[k] >= '0' && unit[k] <= '9')
                ++k;
            // A unit may carry a multiplier of at least 1: "datetime64[25s]" is accepted and
            // "datetime64[0s]" is refused.
            if (k > 0 && parseCount(unit.substr(0, k), dtype) < 1)
                break;
            static const char *units[] = {"Y",  "M",  "W",  "D",  "h",  "m", "s",
                                          "ms", "us", "ns", "ps", "fs", "as"};
            // The comparison skips the multiplier, but the stored unit keeps it, as in "25s".
            for (const char *u : units)
                if (unit.substr(k) == u)
                    return {kind, 8, std::string(unit)};
            break;
        }
    }
    // The byte-order mark must fit the kind: '<' with U, '|' with S. "<U5" takes 20 bytes, four
    // per character, and "|S5" takes 5. A missing length throws in parseCount.
    if (dtype.size() >= 2 && (dtype[0] == '<' || dtype[0] == '|') &&
        (dtype[1] == 'U' || dtype[1] == 'S')) {
        const int64_t n = parseCount(dtype.substr(2), dtype);
        if (dtype[1] == 'U' && dtype[0] == '<')
            return {'U', n * 4, {}};
        if (dtype[1] == 'S' && dtype[0] == '|')
            return {'S', n, {}};
    }
    throw std::invalid_argument("data type '" + std::string(dtype) + "' not understood");
}

// An empty shape has one element, as a zero-dimensional array does.
int64_t elementCount(const std::vector<int64_t> &shape)
{
    int64_t n = 1;
    for (const int64_t d : shape) {
        if (d < 0)
            throw std::invalid_argument("negative dimensions are not allowed");
        // Dividing the limit tests for overflow before the multiplication happens, since signed
        // overflow is undefined. A zero dimension skips the division.
        if (d != 0 && n > std::numeric_limits<int64_t>::max() / d)
            throw std::invalid_argument("array is too big");
        n *= d;
    }
    return n;
}

namespace {

// Copying the bytes allows an offset that is not aligned for T. The caller must have checked that
// sizeof(T) bytes remain there.
template <typename T> T load(const std::string &bytes, size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Decodes an IEEE half: 0x3C00 has exponent 15 and mantissa 0, so 1024 × 2^(15-25) = 1. Exponent 0
// holds zero and the subnormals, which lack the implicit 1024. Negating at the end preserves -0.0.
double halfToDouble(uint16_t h)
{
    const int sign = h >> 15;
    const int exp = (h >> 10) & 0x1F;
    const int mant = h & 0x3FF;
    double v;
    if (exp == 0)
        v = std::ldexp(mant, -24);
    else if (exp == 31)
        v = mant ? std::nan("") : INFINITY;
    else
        v = std::ldexp(mant + 1024, exp - 25);
    return sign ? -v : v;
}

} // namespace

Value arrayElement(const NdArray &array, int64_t i)
{
    const DtypeInfo info = dtypeInfo(array.dtype);
    if (info.kind == 'O') {
        if (i < 0 || size_t(i) >= array.objects.size())
            throw std::out_of_range("array element " + std::to_string(i) + " is out of range");
        return array.objects[size_t(i)];
    }
    // Comparing against a quotient avoids overflow in i × itemsize: 20 bytes of 8-byte items allow
    // the indices 0 and 1. The zero-size test must come before the division.
    if (i < 0 || info.itemsize == 0 || uint64_t(i) >= array.bytes.size() / uint64_t(info.itemsize))
        throw std::out_of_range("array element " + std::to_string(i) + " is out of range");
    const size_t off = size_t(i) * size_t(info.itemsize);
    switch (info.kind) {
    case 'b':
        return Value(array.bytes[off] != 0);
    case 'i':
    // Times come back as their raw integer count; the unit is not part of the result.
    case 'M':
    case 'm':
        switch (info.itemsize) {
        case 1:
            return Value(int64_t(load<int8_t>(array.bytes, off)));
        case 2:
            return Value(int64_t(load<int16_t>(array.bytes, off)));
        case 4:
            return Value(int64_t(load<int32_t>(array.bytes, off)));
        default:
            return Value(int64_t(load<int64_t>(array.bytes, off)));
        }
    case 'u':
        switch (info.itemsize) {
        case 1:
            return Value(int64_t(load<uint8_t>(array.bytes, off)));
        case 2:
            return Value(int64_t(load<uint16_t>(array.bytes, off)));
        case 4:
            return Value(int64_t(load<uint32_t>(array.bytes, off)));
        default: {
            const uint64_t u = load<uint64_t>(array.bytes, off);
            // Value integers are signed 64-bit, so a larger number throws instead of wrapping to a
            // negative one.
            if (u > uint64_t(std::numeric_limits<int64_t>::max()))
                throw std::out_of_range("uint64 value " + std::to_string(u) +
                                        " does not fit a 64-bit int");
            return Value(int64_t(u));
        }
        }
    case 'f':
        switch (info.itemsize) {
        case 2:
            return Value(halfToDouble(load<uint16_t>(array.bytes, off)));
        case 4:
            return Value(double(load<float>(array.bytes, off)));
        default:
            return Value(load<double>(array.bytes, off));
        }
    case 'U': {
        std::string out;
        for (int64_t k = 0; k < info.itemsize / 4; ++k) {
            const uint32_t cp = load<uint32_t>(array.bytes, off + size_t(k) * 4);
            // Shorter texts are padded with zero code points, so the first zero ends the text.
            if (cp == 0)
                break;
            // Surrogates and numbers past 0x10FFFF have no valid UTF-8 form.
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                throw std::invalid_argument("array holds an invalid code point");
            appendUtf8(out, cp);
        }
        return Value(std::move(out));
    }
    case 'S': {
        std::string raw = array.bytes.substr(off, size_t(info.itemsize));
        // Only trailing zero bytes count as padding; one between other bytes stays.
        while (!raw.empty() && raw.back() == '\0')
            raw.pop_back();
        return Value::bytes(std::move(raw));
    }
    default:
        // The complex kinds end up here.
        throw std::invalid_argument("elements of dtype " + array.dtype +
                                    " have no plain value form");
    }
}

} // namespace orvane::detail
