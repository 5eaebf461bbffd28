/*
 * Turns columns into row orders, given as vectors of row positions. The common plan is to sort
 * (key, position) pairs through parallelPairSort and read the positions back. Where numpy's order
 * among equal keys must be matched, that result is kept only if no key repeats; otherwise
 * introsort runs on the positions. lexsortIndexer reduces each column to dense integer ranks, then
 * picks a counting sort, a packed-integer sort or a comparison sort by how large the ranks are.
 * Missing cells are kept out of value comparisons and placed at one end.
 */
#include "lib/frame/sort_p.h"

#include "lib/frame/factorize_p.h"
#include "lib/frame/frame_p.h"
#include "lib/numpy/argsort.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <span>
#include <stdexcept>

namespace orvane::frame::detail {

namespace {

using numpy::aquicksort;

// Threads for one introsort of n keys; nested inside a parallel loop it runs alone.
size_t sortThreads(size_t n)
{
    // The cut-off is 2^18 = 262144 keys; from there on the pool's thread count applies, capped at
    // 16.
    if (n < (size_t(1) << 18) || parallel::inTask())
        return 1;
    return std::min<size_t>(parallel::threadCount(), 16);
}

// Parallel sample sort of (key, position) pairs: splitters from a sorted sample, a counted
// scatter into buckets, then each bucket sorted on its own thread. Equal keys share a bucket.
// By key alone equal keys land in any order (callers use that only when no key repeats);
// with byPosition ties go by position, which is a stable sort.
template <bool byPosition = false, class K>
void parallelPairSort(std::vector<std::pair<K, int64_t>> &v)
{
    // Position decides only after both keys compare equal. Positions are unique, so with
    // byPosition the order is total and std::sort, which is not stable itself, can give just one
    // result.
    auto cmp = [](const auto &a, const auto &b) {
        if constexpr (byPosition)
            return a.first < b.first || (a.first == b.first && a.second < b.second);
        else
            return a.first < b.first;
    };
    size_t n = v.size();
    const size_t threads = parallel::inTask() ? 1 : std::min<size_t>(parallel::threadCount(), 16);
    // Under 131072 pairs, or with a single thread, std::sort runs with the same comparator, so
    // ties follow the same rule on both paths.
    if (n < (1u << 17) || threads < 2) {
        std::sort(v.begin(), v.end(), cmp);
        return;
    }
    // Four buckets per thread, so 8 to 64 in all, let a thread that drew small buckets take on
    // more of them.
    size_t buckets = threads * 4;
    std::vector<K> sample;
    size_t sampleSize = buckets * 64;
    sample.reserve(sampleSize);
    // Fixed arithmetic picks the sample, so equal input is split the same way on each run with the
    // same thread count. A repeated or unlucky pick costs only balance: the result is right for
    // any sorted splitters.
    for (size_t i = 0; i < sampleSize; ++i)
        sample.push_back(v[(i * 2654435761u + 12345) % n].first);
    std::sort(sample.begin(), sample.end());
    std::vector<K> splitters;
    for (size_t b = 1; b < buckets; ++b)
        splitters.push_back(sample[b * sampleSize / buckets]);
    auto bucketOf = [&](const K &k) {
        // upper_bound counts the splitters not greater than k: with splitters 10 and 20, key 9
        // goes to bucket 0, key 10 to bucket 1 and key 20 to bucket 2. Bucket numbers rise with
        // the key, so sorted buckets laid end to end are sorted as a whole.
        return size_t(std::upper_bound(splitters.begin(), splitters.end(), k) - splitters.begin());
    };
    size_t chunk = (n + threads - 1) / threads;
    std::vector<std::vector<size_t>> counts(threads, std::vector<size_t>(buckets, 0));
    // At most 64 buckets exist, so 16 bits hold a bucket number. Keeping it per element spares the
    // scatter a second binary search.
    std::vector<uint16_t, NoInitAllocator<uint16_t>> where(n);
    auto runAll = [&](const std::function<void(size_t)> &body) {
        parallel::run(threads, body, threads);
    };
    runAll([&](size_t t) {
        size_t b = t * chunk, e = std::min(n, b + chunk);
        for (size_t i = b; i < e; ++i) {
            size_t k = bucketOf(v[i].first);
            where[i] = uint16_t(k);
            ++counts[t][k];
        }
    });
    std::vector<size_t> bucketStart(buckets + 1, 0);
    std::vector<std::vector<size_t>> offset(threads, std::vector<size_t>(buckets));
    size_t pos = 0;
    // Offsets run bucket by bucket and, within a bucket, task by task. If task 0 counted {2, 1}
    // and task 1 counted {1, 3}, task 0 writes from 0 and 3, task 1 from 2 and 4, and the buckets
    // start at 0 and 3 with the end at 7.
    for (size_t k = 0; k < buckets; ++k) {
        bucketStart[k] = pos;
        for (size_t t = 0; t < threads; ++t) {
            offset[t][k] = pos;
            pos += counts[t][k];
        }
    }
    bucketStart[buckets] = n;
    auto out = hugeVector<std::pair<K, int64_t>>(n);
    // The chunk bounds must equal those of the counting pass, since the offsets come from its
    // counts. Each task then writes slots that no other task touches, so no lock is needed.
    runAll([&](size_t t) {
        size_t b = t * chunk, e = std::min(n, b + chunk);
        auto &off = offset[t];
        for (size_t i = b; i < e; ++i)
            out[off[where[i]]++] = v[i];
    });
    // Buckets are claimed one at a time from a shared counter, which evens out unequal sizes; the
    // task number plays no part here.
    std::atomic<size_t> next{0};
    runAll([&](size_t) {
        for (size_t k; (k = next.fetch_add(1)) < buckets;)
            std::sort(out.begin() + bucketStart[k], out.begin() + bucketStart[k + 1], cmp);
    });
    v = std::move(out);
}

// Order of non-missing keys (positions into `keys`) as numpy's argsort gives it.
// Distinct keys leave no choice, so a fast parallel sort answers whenever no key repeats.
template <class K> std::vector<int64_t> argsortKeys(const std::vector<K> &keys, bool stable)
{
    size_t n = keys.size();
    std::vector<int64_t> order(n);
    if (stable) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int64_t a, int64_t b) { return keys[a] < keys[b]; });
        return order;
    }
    std::vector<std::pair<K, int64_t>> pairs(n);
    for (size_t i = 0; i < n; ++i)
        pairs[i] = {keys[i], int64_t(i)};
    parallelPairSort(pairs);
    bool ties = false;
    // Sorting has brought equal keys side by side, so comparing neighbours finds any repeat.
    for (size_t i = 1; i < n && !ties; ++i)
        ties = pairs[i].first == pairs[i - 1].first;
    if (!ties) {
        for (size_t i = 0; i < n; ++i)
            order[i] = pairs[i].second;
        return order;
    }
    // With repeats, the order among equal keys follows from the moves introsort makes, so the pair
    // result is dropped and the sort starts afresh from positions 0, 1, 2 and so on.
    std::iota(order.begin(), order.end(), 0);
    numpy::aquicksortParallel(
        order.data(), int64_t(n), [&](int64_t a, int64_t b) { return keys[a] < keys[b]; },
        sortThreads(n));
    return order;
}

// Orders object cells through pyLess, which throws std::invalid_argument for kinds it cannot
// compare, such as a number and a text; nothing here catches it, so it reaches the caller of
// nargsort.
std::vector<int64_t> argsortObjects(const std::vector<Value> &keys, bool stable)
{
    std::vector<int64_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    auto less = [&](int64_t a, int64_t b) { return pyLess(keys[a], keys[b]); };
    if (stable)
        std::stable_sort(order.begin(), order.end(), less);
    else
        aquicksort(order.data(), int64_t(order.size()), less);
    return order;
}

// Gathers the cells at the given positions into a dense array. A later argsort of that array
// therefore yields indices into `pos`, not rows, and nargsort has to map them back.
template <class T, class F> std::vector<T> collect(const std::vector<int64_t> &pos, F get)
{
    std::vector<T> out(pos.size());
    for (size_t i = 0; i < pos.size(); ++i)
        out[i] = get(pos[i]);
    return out;
}

} // namespace

namespace {

// nargsort's answer when no two present keys are equal, which leaves no choice of order:
// one parallel sort of (key, row) pairs. Nothing when keys repeat.
template <class T, class IsNa>
std::optional<std::vector<int64_t>> distinctOrder(std::span<const T> d, IsNa isNa, bool ascending,
                                                  bool naLast)
{
    const size_t n = d.size();
    std::vector<std::pair<T, int64_t>> pairs;
    pairs.reserve(n);
    // The advice comes between the reserve and the first write, before the filling loop touches
    // the pages.
    adviseHugePages(pairs.data(), n * sizeof(pairs[0]));
    std::vector<int64_t> nans;
    for (size_t i = 0; i < n; ++i) {
        if (isNa(d[i]))
            nans.push_back(int64_t(i));
        else
            pairs.emplace_back(d[i], int64_t(i));
    }
    parallelPairSort(pairs);
    const size_t m = pairs.size();
    std::atomic<bool> ties{false};
    // Each chunk also compares its first pair with the last one of the chunk before, so a repeat
    // across a boundary is seen. One hit is enough to give up the answer, hence the early return.
    parallel::forChunks(m, 1 << 16, [&](size_t b, size_t e) {
        for (size_t i = std::max<size_t>(b, 1); i < e; ++i)
            if (pairs[i].first == pairs[i - 1].first) {
                ties = true;
                return;
            }
    });
    if (ties)
        return std::nullopt;
    std::vector<int64_t> out = hugeVector<int64_t>(n);
    // Present rows start after the missing ones when those come first. For {3, NaN, 1, 2},
    // descending with missing first, the sorted pairs hold rows 2, 3, 0; `at` is 1 and the result
    // is {1, 0, 3, 2}.
    const size_t at = naLast ? 0 : nans.size();
    parallel::forChunks(m, 1 << 16, [&](size_t b, size_t e) {
        for (size_t k = b; k < e; ++k)
            out[at + k] = pairs[ascending ? k : m - 1 - k].second;
    });
    std::copy(nans.begin(), nans.end(), out.begin() + int64_t(naLast ? m : 0));
    return out;
}

} // namespace

std::vector<int64_t> introsortOrder(std::span<const int64_t> keys, bool ascending)
{
    const int64_t n = int64_t(keys.size());
    const size_t threads = sortThreads(keys.size());
    // Descending as nargsort does it: sort the reversed keys, map back, reverse the result.
    auto keyAt = [&](int64_t p) { return keys[size_t(ascending ? p : n - 1 - p)]; };
    std::vector<int64_t> order = hugeVector<int64_t>(keys.size());
    // Packing needs the position to fit the lower 32 bits and the key to fit 31 bits, so that the
    // sign bit stays clear. A single negative or larger key sends the whole array down the other
    // branch.
    bool small = n < (int64_t(1) << 32);
    for (size_t i = 0; i < keys.size() && small; ++i)
        small = keys[i] >= 0 && keys[i] < (int64_t(1) << 31);
    if (small) {
        // Each element carries its key above its position: the sort moves the same elements
        // in the same way and reads no second array.
        parallel::forChunks(keys.size(), 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i)
                order[i] = keyAt(int64_t(i)) << 32 | int64_t(i);
        });
        // Only the upper half is compared. Comparing whole words would settle ties by position and
        // give another order than introsort on the bare keys.
        numpy::aquicksortParallel(
            order.data(), n, [](int64_t a, int64_t b) { return (a >> 32) < (b >> 32); }, threads);
        // Masking leaves the position: key 5 at position 3 was packed as 5 * 2^32 + 3 and becomes
        // 3 again.
        parallel::forChunks(keys.size(), 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i)
                order[i] &= 0xffffffff;
        });
    } else {
        parallel::forChunks(keys.size(), 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i)
                order[i] = int64_t(i);
        });
        numpy::aquicksortParallel(
            order.data(), n, [&](int64_t a, int64_t b) { return keyAt(a) < keyAt(b); }, threads);
    }
    if (!ascending) {
        // Mapping back and reversing happen in one step from both ends, and each i owns its two
        // slots, so chunks do not collide. Keys {7, 9, 8} are sorted as {8, 9, 7}, giving {2, 0,
        // 1}, which becomes {1, 2, 0}: 9, 8, 7.
        parallel::forChunks(keys.size() / 2, 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i) {
                const int64_t x = order[i], y = order[size_t(n) - 1 - i];
                order[i] = n - 1 - y;
                order[size_t(n) - 1 - i] = n - 1 - x;
            }
        });
        // The middle element of an odd count stays in place under the reversal, but its position
        // still has to be mapped back.
        if (n % 2)
            order[size_t(n / 2)] = n - 1 - order[size_t(n / 2)];
    }
    return order;
}

// Tries distinctOrder first for large numeric keys, then falls back to the general way: split rows
// into valid and missing, argsort the valid keys by dtype, map the answer back to rows and attach
// the missing ones.
std::vector<int64_t> nargsort(const Column &key, bool ascending, bool naLast, bool stable)
{
    if (!stable && key.size() >= (1u << 17)) {
        // Large numeric keys are mostly distinct: try the order that needs no tie rules.
        std::optional<std::vector<int64_t>> fast;
        switch (key.dtype()) {
        case DType::Float64:
            fast = distinctOrder(
                key.f64(), [](double v) { return v != v; }, ascending, naLast);
            break;
        case DType::Float32:
            fast = distinctOrder(
                key.f32(), [](float v) { return v != v; }, ascending, naLast);
            break;
        case DType::Int64:
            fast = distinctOrder(
                key.i64(), [](int64_t) { return false; }, ascending, naLast);
            break;
        case DType::DateTime64:
            fast = distinctOrder(
                key.dt(), [](int64_t v) { return v == NaT; }, ascending, naLast);
            break;
        default:
            break;
        }
        if (fast)
            return std::move(*fast);
    }
    size_t n = key.size();
    auto mask = key.isna();
    std::vector<int64_t> valid, nans;
    valid.reserve(n);
    for (size_t i = 0; i < n; ++i)
        (mask[i] ? nans : valid).push_back(int64_t(i));
    // Descending reverses the rows before the ascending sort and the result after it, which keeps
    // ties in row order for a stable sort. Keys {2, 1, 2} give rows {1, 2, 0} after sorting and
    // {0, 2, 1} after the second reversal; one reversal alone would put row 2 before row 0.
    if (!ascending)
        std::reverse(valid.begin(), valid.end());
    std::vector<int64_t> order;
    switch (key.dtype()) {
    case DType::Float64: {
        auto d = key.f64();
        order = argsortKeys(collect<double>(valid, [&](int64_t i) { return d[i]; }), stable);
        break;
    }
    case DType::Float32: {
        auto d = key.f32();
        order = argsortKeys(collect<float>(valid, [&](int64_t i) { return d[i]; }), stable);
        break;
    }
    case DType::Int64: {
        auto d = key.i64();
        order = argsortKeys(collect<int64_t>(valid, [&](int64_t i) { return d[i]; }), stable);
        break;
    }
    case DType::Bool: {
        auto d = key.b8();
        order = argsortKeys(collect<uint8_t>(valid, [&](int64_t i) { return d[i]; }), stable);
        break;
    }
    case DType::DateTime64: {
        auto d = key.dt();
        order = argsortKeys(collect<int64_t>(valid, [&](int64_t i) { return d[i]; }), stable);
        break;
    }
    // Categories are sorted by code, so they follow the category order and not the labels.
    case DType::Category: {
        auto d = key.codes();
        order = argsortKeys(collect<int32_t>(valid, [&](int64_t i) { return d[i]; }), stable);
        break;
    }
    case DType::Object: {
        auto d = key.obj();
        order = argsortObjects(collect<Value>(valid, [&](int64_t i) { return d[i]; }), stable);
        break;
    }
    }
    std::vector<int64_t> indexer(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        indexer[i] = valid[size_t(order[i])];
    if (!ascending)
        std::reverse(indexer.begin(), indexer.end());
    // The missing rows were collected in row order and are attached after the reversal, so they
    // keep that order in both directions.
    if (naLast)
        indexer.insert(indexer.end(), nans.begin(), nans.end());
    else
        indexer.insert(indexer.begin(), nans.begin(), nans.end());
    return indexer;
}

namespace {

// Dense ranks of the present cells of a numeric column (equal values one rank, -1 for a
// missing cell) from one parallel sort of (value, row) pairs; returns the number of ranks.
template <class T, class IsNa>
int64_t denseRanks(std::span<const T> d, IsNa isNa, std::vector<int64_t> &r)
{
    const size_t n = d.size();
    std::vector<std::pair<T, int64_t>> pairs;
    pairs.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (isNa(d[i]))
            r[i] = -1;
        else
            pairs.emplace_back(d[i], int64_t(i));
    }
    // Sorting by key alone is enough, as equal values receive the same rank whatever order they
    // land in.
    parallelPairSort(pairs);
    // Ranks by block: count the new values in each, then number them from the block's start.
    const size_t m = pairs.size(), blocks = std::max<size_t>(1, std::min<size_t>(64, m >> 16));
    std::vector<int64_t> first(blocks + 1, 0);
    // The look back at i - 1 crosses block boundaries, so a run of equal values split between two
    // blocks counts as new only once.
    auto isNew = [&](size_t i) { return i == 0 || pairs[i - 1].first != pairs[i].first; };
    parallel::forChunks(blocks, 1, [&](size_t b, size_t e) {
        for (size_t k = b; k < e; ++k)
            for (size_t i = m * k / blocks; i < m * (k + 1) / blocks; ++i)
                first[k + 1] += isNew(i);
    });
    for (size_t k = 0; k < blocks; ++k)
        first[k + 1] += first[k];
    parallel::forChunks(blocks, 1, [&](size_t b, size_t e) {
        for (size_t k = b; k < e; ++k) {
            // first[k] values began before this block, so the last of them has rank first[k] - 1,
            // which a run continuing into the block must keep. With 5, 7 | 7, 9 in two blocks,
            // first is {0, 2, 3}: the second block starts at rank 1, gives 7 rank 1 and 9 rank 2.
            int64_t rank = first[k] - 1;
            for (size_t i = m * k / blocks; i < m * (k + 1) / blocks; ++i) {
                rank += isNew(i);
                r[size_t(pairs[i].second)] = rank;
            }
        }
    });
    return first[blocks];
}

// The same for any column: a stable argsort, then neighbours compared.
int64_t denseRanksGeneric(const Column &c, std::vector<int64_t> &r)
{
    const std::vector<uint8_t> mask = c.isna();
    auto order = nargsort(c, true, true, true);
    int64_t rank = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        size_t p = size_t(order[i]);
        if (mask[p]) {
            r[p] = -1;
            continue;
        }
        bool same = false;
        if (i > 0 && !mask[size_t(order[i - 1])]) {
            size_t q = size_t(order[i - 1]);
            // The order is ascending, so the earlier cell is never greater; if it is not less
            // either, the two are equal.
            if (c.dtype() == DType::Object)
                same = !pyLess(c.obj()[q], c.obj()[p]);
            else
                same = sameKey(c.get(q), c.get(p));
        }
        if (!same)
            ++rank;
        r[p] = rank;
    }
    return rank + 1;
}

} // namespace

// Expects key columns of the same length, since the first one sets the row count; no keys give an
// empty order. Each key passes through ranking, direction and placing of missing cells before the
// method of sorting is chosen from the radices.
std::vector<int64_t> lexsortIndexer(const std::vector<const Column *> &keys,
                                    const std::vector<bool> &ascending, bool naLast)
{
    size_t n = keys.empty() ? 0 : keys[0]->size();
    // Dense rank per key (equal values one rank), missing ranked past the end or before 0,
    // as the categorical codes pandas sorts by.
    std::vector<std::vector<int64_t>> ranks;
    std::vector<uint64_t> radix;
    for (size_t k = 0; k < keys.size(); ++k) {
        const Column &c = *keys[k];
        std::vector<int64_t> r(n);
        int64_t nr = 0;
        // Few whole-number keys (pores, tags, labels) are ranked by slot, without sorting.
        std::optional<Factorization> dense;
        if (c.dtype() == DType::Float64 || c.dtype() == DType::Float32 || c.dtype() == DType::Int64)
            dense = factorizeDense(c, true, true);
        // The codes serve directly as ranks, so they have to number the values in sorted order and
        // be negative for missing cells.
        if (dense) {
            nr = int64_t(dense->count());
            const auto &codes = dense->codes;
            parallel::forChunks(n, 1 << 16, [&](size_t b, size_t e) {
                for (size_t i = b; i < e; ++i)
                    r[i] = codes[i];
            });
        } else {
            // Missing cells told by value: a row-sized mask would outlive the sort in the heap.
            switch (c.dtype()) {
            case DType::Float64:
                nr = denseRanks(
                    c.f64(), [](double v) { return v != v; }, r);
                break;
            case DType::Float32:
                nr = denseRanks(
                    c.f32(), [](float v) { return v != v; }, r);
                break;
            case DType::Int64:
                nr = denseRanks(
                    c.i64(), [](int64_t) { return false; }, r);
                break;
            case DType::DateTime64:
                nr = denseRanks(
                    c.dt(), [](int64_t v) { return v == NaT; }, r);
                break;
            case DType::Category:
                nr = denseRanks(
                    c.codes(), [](int32_t v) { return v < 0; }, r);
                break;
            case DType::Bool:
                nr = denseRanks(
                    c.b8(), [](uint8_t) { return false; }, r);
                break;
            case DType::Object:
                nr = denseRanksGeneric(c, r);
            }
        }
        // Keys beyond the end of `ascending` are sorted ascending.
        bool asc = k < ascending.size() ? ascending[k] : true;
        parallel::forChunks(n, 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i) {
                // Direction flips only the present ranks, so missing cells stay at their end. With
                // three ranks, descending turns 0 into 2; a missing cell becomes 3 when last, or 0
                // when first, with the present ranks moved up to 1 to 3.
                if (r[i] < 0)
                    r[i] = naLast ? nr : -1;
                else if (!asc)
                    r[i] = nr - 1 - r[i];
                if (!naLast)
                    ++r[i]; // missing first: ranks from 0
            }
        });
        // Ranks now span 0 to nr inclusive, missing cells included, hence nr + 1 possible values.
        radix.push_back(uint64_t(nr) + 1);
        ranks.push_back(std::move(r));
    }
    std::vector<int64_t> idx(n);
    std::iota(idx.begin(), idx.end(), 0);
    bool small = true;
    for (uint64_t rd : radix)
        small = small && rd <= (uint64_t(1) << 16); // counts that stay in cache
    if (small) {
        // Least significant key first, each pass a stable counting sort: linear, and ties
        // end in row order as pandas' lexsort leaves them.
        std::vector<int64_t> next(n);
        for (size_t k = ranks.size(); k-- > 0;) {
            const std::vector<int64_t> &r = ranks[k];
            // Counting one slot higher makes the running sum give, for each rank, the number of
            // rows with smaller ranks. Ranks {1, 0, 1} count to {0, 1, 2} and sum to {0, 1, 3}:
            // rank 0 starts at 0 and rank 1 at 1.
            std::vector<int64_t> start(radix[k] + 1, 0);
            for (size_t i = 0; i < n; ++i)
                ++start[size_t(r[i]) + 1];
            std::partial_sum(start.begin(), start.end(), start.begin());
            // Rows are visited in the order left by the less significant keys, which is what
            // carries that order through as the tie-break of this pass.
            for (size_t i = 0; i < n; ++i) {
                const int64_t row = idx[i];
                next[size_t(start[size_t(r[size_t(row)])]++)] = row;
            }
            idx.swap(next);
        }
        return idx;
    }
    // Ranks packed into one integer when the product of the radices fits: one stable sort
    // of (packed, row) pairs.
    unsigned __int128 space = 1;
    // Capping the product at 2^64 after each factor keeps the 128-bit value from overflowing
    // however many keys there are, while still marking it as too large.
    for (uint64_t rd : radix)
        space = std::min<unsigned __int128>(space * rd, (unsigned __int128)(1) << 64);
    if (space < (unsigned __int128)(1) << 63) {
        std::vector<std::pair<int64_t, int64_t>> pairs(n);
        parallel::forChunks(n, 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i) {
                int64_t key = 0;
                // The first key ends up most significant. With radices 70000 and 3, ranks (2, 1)
                // pack to 7, (2, 2) to 8 and (3, 0) to 9. The largest value is space - 1, which
                // fits a signed 64-bit integer.
                for (size_t k = 0; k < ranks.size(); ++k)
                    key = key * int64_t(radix[k]) + ranks[k][i];
                pairs[i] = {key, int64_t(i)};
            }
        });
        // The ranks are fully contained in the packed keys by now; releasing them first lowers the
        // memory in use during the sort.
        ranks.clear();
        parallelPairSort<true>(pairs);
        parallel::forChunks(n, 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i)
                idx[i] = pairs[i].second;
        });
        return idx;
    }
    std::iota(idx.begin(), idx.end(), 0);
    // Too many combinations to pack: the first key whose ranks differ decides. Rows equal in all
    // keys must compare false both ways, so that the stable sort keeps them in row order.
    std::stable_sort(idx.begin(), idx.end(), [&](int64_t a, int64_t b) {
        for (const auto &r : ranks) {
            if (r[a] != r[b])
                return r[a] < r[b];
        }
        return false;
    });
    return idx;
}

} // namespace orvane::frame::detail
