#include "lib/frame/frame_p.h"

#include "lib/parallel/pool.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane::frame::detail {

namespace {
bool isNum(const Value &v)
{
    return v.isInt() || v.isFloat() || v.isBool();
}

std::string pyTypeName(const Value &v)
{
    return v.typeName();
}
} // namespace

bool pyEquals(const Value &a, const Value &b)
{
    if (isNum(a) && isNum(b)) {
        if (!a.isFloat() && !b.isFloat())
            return a.toInt() == b.toInt();
        return a.toDouble() == b.toDouble();
    }
    return a == b;
}

bool pyLess(const Value &a, const Value &b)
{
    if (isNum(a) && isNum(b)) {
        if (!a.isFloat() && !b.isFloat())
            return a.toInt() < b.toInt();
        return a.toDouble() < b.toDouble();
    }
    if (a.isText() && b.isText())
        return a.text() < b.text();
    if (a.isBytes() && b.isBytes())
        return a.rawBytes() < b.rawBytes();
    throw std::invalid_argument("'<' not supported between instances of '" + pyTypeName(a) +
                                "' and '" + pyTypeName(b) + "'");
}

bool sameKey(const Value &a, const Value &b)
{
    bool ma = isMissingValue(a), mb = isMissingValue(b);
    if (ma || mb)
        return ma && mb && a.isNone() == b.isNone();
    return pyEquals(a, b);
}

size_t keyHash(const Value &v)
{
    if (isNum(v)) {
        double d = v.toDouble();
        if (std::isnan(d))
            return 0x9e3779b9u;
        if (d == 0.0)
            d = 0.0; // -0.0 and 0.0 are one key
        return std::hash<double>()(d);
    }
    if (v.isText())
        return std::hash<std::string>()(v.text());
    if (v.isNone())
        return 0x12345u;
    return std::hash<std::string>()(v.repr());
}

std::string keyErrorText(const Value &label)
{
    return "KeyError: " + label.repr();
}

} // namespace orvane::frame::detail

namespace orvane::frame::detail {

RowMask rowMask(std::span<const uint8_t> mask)
{
    RowMask r;
    r.rows = mask.size();
    const size_t words = (mask.size() + 63) / 64;
    r.words.resize(words);
    std::atomic<size_t> kept{0};
    parallel::forChunks(words, 1 << 12, [&](size_t b, size_t e) {
        size_t count = 0;
        for (size_t w = b; w < e; ++w) {
            const uint8_t *m = mask.data() + w * 64;
            const size_t len = std::min<size_t>(64, mask.size() - w * 64);
            uint64_t bits = 0;
            size_t j = 0;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            for (; j + 16 <= len; j += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + j));
                const auto isZero = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
                bits |= uint64_t(~isZero & 0xffffu) << j;
            }
#endif
            for (; j < len; ++j)
                bits |= uint64_t(m[j] != 0) << j;
            r.words[w] = bits;
            count += size_t(__builtin_popcountll(bits));
        }
        kept += count;
    });
    r.kept = kept;
    return r;
}

} // namespace orvane::frame::detail
