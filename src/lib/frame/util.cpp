/*
 * Supplies Python-like comparison, equality and hashing of single values, and packs byte masks
 * into 64-bit words. sameKey and keyHash belong together: values that the first treats as one key
 * should get one hash from the second. Both rowMask forms go through packWords, range by range,
 * and add up the number of set rows in an atomic counter.
 */
#include "lib/frame/frame_p.h"

#include "lib/parallel/pool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane::frame::detail {

namespace {
// Booleans count as numbers, so True equals 1 and sorts between 0 and 2.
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
        // Integers are compared as integers, because doubles cannot tell 2^53 from 2^53 + 1.
        if (!a.isFloat() && !b.isFloat())
            return a.toInt() == b.toInt();
        return a.toDouble() == b.toDouble();
    }
    return a == b;
}

bool pyLess(const Value &a, const Value &b)
{
    // A NaN is less than nothing and nothing is less than it, which breaks the ordering a sort
    // relies on, so missing cells have to be split off beforehand.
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
    // Two NaNs are one key here although they compare unequal; None and NaN stay two keys.
    if (ma || mb)
        return ma && mb && a.isNone() == b.isNone();
    return pyEquals(a, b);
}

size_t keyHash(const Value &v)
{
    // All numbers hash through double, since 1, 1.0 and True are equal keys. NaN gets a constant
    // because its bit patterns vary.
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

namespace {
// Bits of words [b, e) from the mask cells of their rows (`m` holds row b * 64 on, `rows`
// cells from there); returns the bits set.
size_t packWords(const uint8_t *m, size_t rows, size_t b, size_t e, uint64_t *words)
{
    size_t count = 0;
    for (size_t w = b; w < e; ++w, m += 64) {
        // Only the last word of a mask can be short: 70 rows make two words, the second with 6
        // cells and its upper bits zero.
        const size_t len = std::min<size_t>(64, rows - (w - b) * 64);
        uint64_t bits = 0;
        size_t j = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; j + 16 <= len; j += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + j));
            // The compare marks zero bytes, so the mask is inverted. If only cells 0 and 3 of 16
            // are nonzero, isZero is 0xfff6 and the bits added are 0x0009.
            const auto isZero = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
            bits |= uint64_t(~isZero & 0xffffu) << j;
        }
#endif
        for (; j < len; ++j)
            bits |= uint64_t(m[j] != 0) << j;
        words[w] = bits;
        count += size_t(__builtin_popcountll(bits));
    }
    return count;
}
} // namespace

RowMask rowMask(std::span<const uint8_t> mask)
{
    RowMask r;
    r.rows = mask.size();
    const size_t words = (mask.size() + 63) / 64;
    r.words.resize(words);
    std::atomic<size_t> kept{0};
    parallel::forChunks(words, 1 << 12, [&](size_t b, size_t e) {
        kept += packWords(mask.data() + b * 64, mask.size() - b * 64, b, e, r.words.data());
    });
    r.kept = kept;
    return r;
}

RowMask rowMask(size_t rows, const MaskFill &fill, bool concurrent)
{
    RowMask r;
    r.rows = rows;
    const size_t words = (rows + 63) / 64;
    r.words.resize(words);
    std::atomic<size_t> kept{0};
    // Each range's cells go to a buffer that stays in cache until packed; no mask of every
    // row is ever written.
    const auto pack = [&](size_t b, size_t e) {
        // `fill` gets a row range and a buffer whose first cell is row `first`. The buffer is not
        // initialised, so it must write each of the `count` cells.
        const size_t first = b * 64, count = std::min(rows, e * 64) - first;
        std::unique_ptr<uint8_t[]> cells(new uint8_t[count]);
        fill(first, first + count, cells.get());
        kept += packWords(cells.get(), count, b, e, r.words.data());
    };
    constexpr size_t minWords = 1 << 9;
    // With `concurrent` set, `fill` may run on several threads at once; otherwise the calling
    // thread goes through the ranges in row order, 512 words or 32768 rows at a time.
    if (concurrent) {
        parallel::forChunks(words, minWords, pack);
    } else {
        for (size_t b = 0; b < words; b += minWords)
            pack(b, std::min(words, b + minWords));
    }
    r.kept = kept;
    return r;
}

} // namespace orvane::frame::detail
