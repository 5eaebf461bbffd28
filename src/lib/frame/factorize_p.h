#pragma once

// Hash-based grouping shared by value counts, pivot tables and merges.

#include "lib/frame/column.h"
#include "lib/frame/index.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace orvane::frame::detail {

// A vector whose elements start uninitialised: code arrays are written by the threads that
// own their rows, so zero-filling them first would only cost page faults on one thread.
// Large blocks ask for transparent huge pages, as numpy does for its arrays, and are mapped
// on their own: freed, they leave the process at once instead of staying in malloc's heap,
// which keeps the next large result's peak down.
void *allocateLarge(size_t bytes);
void releaseLarge(void *p, size_t bytes) noexcept;

template <class T> struct NoInitAllocator {
    using value_type = T;
    NoInitAllocator() = default;
    template <class U> NoInitAllocator(const NoInitAllocator<U> &) noexcept {}
    T *allocate(size_t n) { return static_cast<T *>(allocateLarge(n * sizeof(T))); }
    void deallocate(T *p, size_t n) noexcept { releaseLarge(p, n * sizeof(T)); }
    template <class U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <class U, class... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const NoInitAllocator<U> &) const noexcept { return true; }
};
using CodeVector = std::vector<int32_t, NoInitAllocator<int32_t>>;

// Group codes of a column or of several key columns.
struct Factorization {
    CodeVector codes;              // one per row, -1 for a row that belongs to no group
    std::vector<int64_t> firstRow; // per group: the first row holding it (uniques = take)
    std::vector<int64_t> sizes;    // per group: number of rows (filled when asked)
    size_t count() const { return firstRow.size(); }
};

// Groups in order of first appearance, or ascending by value with `sort` (pandas' ordering:
// numbers numerically, texts by code point). Missing cells (NaN, None, NaT) are no group when
// `dropna`, else one group placed where it first appears (unsorted) or last (sorted).
// Float 0.0 and -0.0 are one group; in object columns 1 == 1.0 == True as in Python.
Factorization factorize(const Column &column, bool sort, bool dropna, bool withSizes = false);

// Groups and their sizes without per-row codes (value counts), in order of first appearance.
// Many distinct keys are counted by hash partitions on every thread, few by row chunks.
Factorization countGroups(const Column &column, bool dropna);

// Codes of whole-number keys in a narrow range (sorted: missing last, or -1 with dropna) by
// slot, without hashing; nothing when the column does not qualify.
std::optional<Factorization> factorizeDense(const Column &column, bool sort, bool dropna);

// Combined groups of several key columns of one length (tuples sorted lexicographically
// with `sort`); a row with a missing key belongs to no group when `dropna`.
Factorization factorizeKeys(std::span<const Column *const> keys, bool sort, bool dropna,
                            bool withSizes = false);

// Codes of two sides on one shared set of groups, as pandas' merge factorizes join keys:
// groups in order of first appearance in left then right, or sorted; missing keys form one
// group (pandas matches NaN with NaN) placed by appearance, or last when sorted.
struct SharedCodes {
    std::vector<int32_t> left, right;
    size_t count = 0;
};
SharedCodes factorizeShared(std::span<const Column *const> left,
                            std::span<const Column *const> right, bool sort);

// Row labels from the keys of one grouping column, typed as pandas types them: float64 keys
// give a float64 index (NaN included), int64 keys an int64 one, others inferred from values.
Index keyLabels(const Column &keys, Value name);

// Python-like ordering of cells for sorting group keys; missing cells are not compared here.
int compareCells(const Column &a, size_t i, const Column &b, size_t j);

// Threads worth using for `n` items of work (1 below the threshold).
size_t workerCount(size_t n, size_t minPerThread = 1 << 18);

} // namespace orvane::frame::detail
