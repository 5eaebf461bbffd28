#pragma once

// Helpers shared by the frame sources; not part of the interface.

#include "lib/frame/hugevector_p.h"
#include "lib/value/value.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orvane::frame::detail {

// The object behind `p` for writing: first made the holder's own, a copy, when anyone else
// holds it too (copy on write, as QSharedDataPointer::detach). Frames and series make every
// column and index they hold with make_shared<T>, so the object itself is never const.
template <class T> T &detach(std::shared_ptr<const T> &p)
{
    if (p.use_count() != 1)
        p = std::make_shared<T>(*p);
    else
        // The last other holder let go with a release: its reads come before our writes.
        std::atomic_thread_fence(std::memory_order_acquire);
    return const_cast<T &>(*p);
}

// pandas treats None and float NaN as missing in object columns.
inline bool isMissingValue(const Value &v)
{
    return v.isNone() || (v.isFloat() && std::isnan(v.toDouble()));
}

// Python's == between cells (1 == 1.0 == True, text with text, NaN never equal).
bool pyEquals(const Value &a, const Value &b);
// Python's <; std::invalid_argument "'<' not supported between instances of 'str' and 'int'".
bool pyLess(const Value &a, const Value &b);
// Equality for labels and duplicates: as pyEquals, but NaN equals NaN and None equals None.
bool sameKey(const Value &a, const Value &b);
size_t keyHash(const Value &v);

std::string keyErrorText(const Value &label);

// The rows a bool mask keeps, as one bit per row: 1/8 of the mask, so every column's pass
// over it reads from cache rather than memory.
struct RowMask {
    std::vector<uint64_t> words;
    size_t rows = 0;
    size_t kept = 0;
};
// Bits of the non-zero cells, built over the cores for long masks.
RowMask rowMask(std::span<const uint8_t> mask);
// Bools of rows [begin, end) written to out: a mask made a range at a time.
using MaskFill = std::function<void(size_t begin, size_t end, uint8_t *out)>;
// The same from the bools `fill` makes, on several threads when `concurrent`.
RowMask rowMask(size_t rows, const MaskFill &fill, bool concurrent);

// f(row) for each kept row in order, as the cells of a range, so that a vector is built from
// it in one pass: no position array, no zero fill before the real values.
template <class F> struct KeptRowIterator {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_cvref_t<std::invoke_result_t<const F &, size_t>>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type *;
    using reference = value_type;
    const F *f;
    const uint64_t *words;
    size_t kept; // bits set in words
    size_t word;
    uint64_t bits; // of words[word] not yet visited
    size_t i;      // kept rows visited
    value_type operator*() const { return (*f)(word * 64 + size_t(__builtin_ctzll(bits))); }
    KeptRowIterator &operator++()
    {
        bits &= bits - 1;
        if (++i < kept)
            while (bits == 0)
                bits = words[++word];
        return *this;
    }
    KeptRowIterator operator++(int)
    {
        KeptRowIterator t = *this;
        ++*this;
        return t;
    }
    KeptRowIterator &operator--()
    {
        // The word's rows before the current one (all of them once past its last).
        const uint64_t before = words[word] & ((bits & (~bits + 1)) - 1);
        if (before != 0) {
            bits |= uint64_t(1) << (63 - __builtin_clzll(before));
        } else {
            while (words[--word] == 0) {
            }
            bits = uint64_t(1) << (63 - __builtin_clzll(words[word]));
        }
        --i;
        return *this;
    }
    // Only ever asked to step a few rows (vector::insert advances by zero).
    KeptRowIterator &operator+=(difference_type d)
    {
        for (; d > 0; --d)
            ++*this;
        for (; d < 0; ++d)
            --*this;
        return *this;
    }
    difference_type operator-(const KeptRowIterator &o) const
    {
        return difference_type(i) - difference_type(o.i);
    }
    bool operator==(const KeptRowIterator &o) const { return i == o.i; }
};

// Appends f(row) for the kept rows to out (whose room is best reserved beforehand).
template <class T, class F>
void appendKeptRows(std::vector<T> &out, const RowMask &rows, const F &f)
{
    if (rows.kept == 0)
        return;
    KeptRowIterator<F> first{&f, rows.words.data(), rows.kept, 0, rows.words[0], 0};
    while (first.bits == 0)
        first.bits = rows.words[++first.word];
    KeptRowIterator<F> last = first;
    last.i = rows.kept;
    out.insert(out.end(), first, last);
}

// Room for the kept rows of a long vector, backed by huge pages.
template <class T> void reserveKeptRows(std::vector<T> &out, const RowMask &rows)
{
    out.reserve(rows.kept);
    adviseHugePages(out.data(), rows.kept * sizeof(T));
}

} // namespace orvane::frame::detail
