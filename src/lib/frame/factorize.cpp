#include "lib/frame/factorize_p.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>

namespace orvane::frame::detail {

namespace {

uint64_t mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Open addressing from 64-bit keys to dense ids; ids are handed out by the caller.
class KeyMap {
public:
    explicit KeyMap(size_t expected = 16)
    {
        size_t cap = 16;
        while (cap < expected * 2)
            cap <<= 1;
        m_keys.resize(cap);
        m_ids.assign(cap, -1);
        m_mask = cap - 1;
    }
    // Id stored under key, or `fresh` after storing it there.
    int32_t findOrInsert(uint64_t key, int32_t fresh) { return findOrInsert(key, mix(key), fresh); }
    int32_t findOrInsert(uint64_t key, uint64_t hash, int32_t fresh)
    {
        size_t slot = hash & m_mask;
        while (true) {
            const int32_t id = m_ids[slot];
            if (id < 0) {
                m_keys[slot] = key;
                m_ids[slot] = fresh;
                if (++m_size * 2 > m_ids.size())
                    grow();
                return fresh;
            }
            if (m_keys[slot] == key)
                return id;
            slot = (slot + 1) & m_mask;
        }
    }

private:
    void grow()
    {
        std::vector<uint64_t> keys(m_keys.size() * 2);
        std::vector<int32_t> ids(m_ids.size() * 2, -1);
        const size_t mask = ids.size() - 1;
        for (size_t s = 0; s < m_ids.size(); ++s) {
            if (m_ids[s] < 0)
                continue;
            size_t slot = mix(m_keys[s]) & mask;
            while (ids[slot] >= 0)
                slot = (slot + 1) & mask;
            keys[slot] = m_keys[s];
            ids[slot] = m_ids[s];
        }
        m_keys.swap(keys);
        m_ids.swap(ids);
        m_mask = mask;
    }

    std::vector<uint64_t> m_keys;
    std::vector<int32_t> m_ids;
    size_t m_mask = 0;
    size_t m_size = 0;
};

constexpr uint64_t kMissingKey = ~uint64_t(0);

uint64_t doubleKey(double d)
{
    if (d == 0.0)
        d = 0.0; // -0.0 groups with 0.0
    return std::bit_cast<uint64_t>(d);
}

// Key of cell i as 64 bits, or kMissingKey for a missing cell. Object columns are not
// handled here. The key must be injective over present cells.
struct NumericKeys {
    const Column &col;
    uint64_t operator()(size_t i) const
    {
        switch (col.dtype()) {
        case DType::Float64: {
            const double d = col.f64()[i];
            return std::isnan(d) ? kMissingKey : doubleKey(d);
        }
        case DType::Float32: {
            const double d = col.f32()[i];
            return std::isnan(d) ? kMissingKey : doubleKey(d);
        }
        case DType::Int64:
            // int64 keys use every bit pattern, the missing marker included; see safeInt.
            return uint64_t(col.i64()[i]);
        case DType::Bool:
            return col.b8()[i] ? 1 : 0;
        case DType::DateTime64: {
            const int64_t v = col.dt()[i];
            return v == NaT ? kMissingKey : uint64_t(v);
        }
        case DType::Category: {
            const int32_t c = col.codes()[i];
            return c < 0 ? kMissingKey : uint64_t(c);
        }
        case DType::Object:
            break;
        }
        return kMissingKey;
    }
};

bool isMissingValue(const Value &v)
{
    return v.isNone() || (v.isFloat() && std::isnan(v.toDouble()));
}

bool isNumberValue(const Value &v)
{
    return v.isInt() || v.isFloat() || v.isBool();
}

bool cellsEqual(const Value &a, const Value &b)
{
    if (isNumberValue(a) && isNumberValue(b)) {
        if (a.isFloat() || b.isFloat())
            return a.toDouble() == b.toDouble();
        return a.toInt() == b.toInt();
    }
    if (a.isText() && b.isText())
        return a.text() == b.text();
    return a == b;
}

uint64_t hashValue(const Value &v)
{
    if (isNumberValue(v)) {
        const double d = v.toDouble();
        return mix(doubleKey(d));
    }
    if (v.isText())
        return mix(std::hash<std::string>{}(v.text()));
    return mix(std::hash<std::string>{}(v.repr()));
}

int compareValues(const Value &a, const Value &b)
{
    const bool an = isNumberValue(a), bn = isNumberValue(b);
    if (an && bn) {
        if (!a.isFloat() && !b.isFloat()) {
            const int64_t x = a.toInt(), y = b.toInt();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Mixed types cannot be ordered in Python; numbers first keeps the result defined.
    if (an != bn)
        return an ? -1 : 1;
    if (a.isText() && b.isText())
        return a.text().compare(b.text()) < 0 ? -1 : (a.text() == b.text() ? 0 : 1);
    if (a.isText() != b.isText())
        return a.isText() ? -1 : 1;
    const std::string x = a.repr(), y = b.repr();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Per-chunk first pass: local groups in order of appearance.
struct LocalGroups {
    std::vector<int32_t> codes; // for rows of the chunk
    std::vector<int64_t> firstRow;
    std::vector<uint64_t> keys; // kMissingKey for the missing group
    std::vector<int64_t> sizes;
};

template <class KeyOf>
LocalGroups localGroups(size_t begin, size_t end, const KeyOf &keyOf, bool dropna, bool int64Keys,
                        bool withSizes)
{
    LocalGroups g;
    g.codes.resize(end - begin);
    KeyMap map(64);
    int32_t naId = -1;
    for (size_t i = begin; i < end; ++i) {
        const uint64_t key = keyOf(i);
        int32_t id;
        if (key == kMissingKey && !int64Keys) {
            if (dropna) {
                g.codes[i - begin] = -1;
                continue;
            }
            if (naId < 0) {
                naId = int32_t(g.firstRow.size());
                g.firstRow.push_back(int64_t(i));
                g.keys.push_back(kMissingKey);
                if (withSizes)
                    g.sizes.push_back(0);
            }
            id = naId;
        } else {
            const int32_t fresh = int32_t(g.firstRow.size());
            id = map.findOrInsert(key, fresh);
            if (id == fresh) {
                g.firstRow.push_back(int64_t(i));
                g.keys.push_back(key);
                if (withSizes)
                    g.sizes.push_back(0);
            }
        }
        g.codes[i - begin] = id;
        if (withSizes)
            ++g.sizes[size_t(id)];
    }
    return g;
}

// Sorting of group keys as values of the column's dtype.
std::vector<int32_t> sortedOrder(const Column &col, const std::vector<int64_t> &firstRow,
                                 int32_t naGroup)
{
    std::vector<int32_t> order(firstRow.size());
    std::iota(order.begin(), order.end(), 0);
    auto less = [&](int32_t a, int32_t b) {
        if (a == naGroup || b == naGroup)
            return b == naGroup && a != naGroup;
        return compareCells(col, size_t(firstRow[size_t(a)]), col, size_t(firstRow[size_t(b)])) < 0;
    };
    std::sort(order.begin(), order.end(), less);
    return order;
}

void applyOrder(Factorization &f, const std::vector<int32_t> &order, size_t threads)
{
    std::vector<int32_t> rank(order.size());
    for (size_t r = 0; r < order.size(); ++r)
        rank[size_t(order[r])] = int32_t(r);
    std::vector<int64_t> first(order.size());
    for (size_t r = 0; r < order.size(); ++r)
        first[r] = f.firstRow[size_t(order[r])];
    f.firstRow.swap(first);
    if (!f.sizes.empty()) {
        std::vector<int64_t> sizes(order.size());
        for (size_t r = 0; r < order.size(); ++r)
            sizes[r] = f.sizes[size_t(order[r])];
        f.sizes.swap(sizes);
    }
    parallelChunks(f.codes.size(), threads, [&](size_t b, size_t e, size_t) {
        for (size_t i = b; i < e; ++i)
            if (f.codes[i] >= 0)
                f.codes[i] = rank[size_t(f.codes[i])];
    });
}

template <class KeyOf>
Factorization factorizeKeyed(size_t n, const KeyOf &keyOf, bool dropna, bool int64Keys,
                             bool withSizes, size_t threads)
{
    Factorization f;
    if (threads <= 1) {
        LocalGroups g = localGroups(0, n, keyOf, dropna, int64Keys, withSizes);
        f.codes = std::move(g.codes);
        f.firstRow = std::move(g.firstRow);
        f.sizes = std::move(g.sizes);
        return f;
    }
    std::vector<LocalGroups> parts(threads);
    std::vector<size_t> starts(threads);
    parallelChunks(n, threads, [&](size_t b, size_t e, size_t c) {
        starts[c] = b;
        parts[c] = localGroups(b, e, keyOf, dropna, int64Keys, withSizes);
    });
    // Chunks merged in row order keep the order of first appearance.
    KeyMap global(parts[0].keys.size() * 2 + 64);
    int32_t naId = -1;
    std::vector<std::vector<int32_t>> toGlobal(threads);
    for (size_t c = 0; c < threads; ++c) {
        LocalGroups &g = parts[c];
        toGlobal[c].resize(g.keys.size());
        for (size_t u = 0; u < g.keys.size(); ++u) {
            int32_t id;
            const int32_t fresh = int32_t(f.firstRow.size());
            if (g.keys[u] == kMissingKey && !int64Keys) {
                if (naId < 0)
                    naId = fresh;
                id = naId;
            } else {
                id = global.findOrInsert(g.keys[u], fresh);
            }
            if (id == fresh) {
                f.firstRow.push_back(g.firstRow[u]);
                if (withSizes)
                    f.sizes.push_back(0);
            }
            if (withSizes)
                f.sizes[size_t(id)] += g.sizes[u];
            toGlobal[c][u] = id;
        }
    }
    f.codes.resize(n);
    parallelChunks(n, threads, [&](size_t b, size_t e, size_t c) {
        const auto &map = toGlobal[c];
        const auto &local = parts[c].codes;
        for (size_t i = b; i < e; ++i) {
            const int32_t l = local[i - b];
            f.codes[i] = l < 0 ? -1 : map[size_t(l)];
        }
        std::vector<int32_t>().swap(parts[c].codes);
    });
    return f;
}

Factorization factorizeObject(const Column &col, bool dropna, bool withSizes)
{
    const auto cells = col.obj();
    Factorization f;
    f.codes.resize(cells.size());
    // Buckets hold group ids; the group's first row gives the value to compare.
    size_t cap = 64;
    std::vector<int32_t> table(cap, -1);
    std::vector<uint64_t> hashes;
    int32_t naId = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Value &v = cells[i];
        int32_t id = -1;
        if (isMissingValue(v)) {
            if (dropna) {
                f.codes[i] = -1;
                continue;
            }
            if (naId < 0) {
                naId = int32_t(f.firstRow.size());
                f.firstRow.push_back(int64_t(i));
                hashes.push_back(0);
                if (withSizes)
                    f.sizes.push_back(0);
            }
            id = naId;
        } else {
            const uint64_t h = hashValue(v);
            size_t slot = h & (cap - 1);
            while (table[slot] >= 0) {
                const int32_t g = table[slot];
                if (hashes[size_t(g)] == h && cellsEqual(cells[size_t(f.firstRow[size_t(g)])], v)) {
                    id = g;
                    break;
                }
                slot = (slot + 1) & (cap - 1);
            }
            if (id < 0) {
                id = int32_t(f.firstRow.size());
                table[slot] = id;
                f.firstRow.push_back(int64_t(i));
                hashes.push_back(h);
                if (withSizes)
                    f.sizes.push_back(0);
                if (f.firstRow.size() * 2 > cap) {
                    cap *= 2;
                    std::vector<int32_t> grown(cap, -1);
                    for (size_t g = 0; g < f.firstRow.size(); ++g) {
                        if (int32_t(g) == naId)
                            continue;
                        size_t s = hashes[g] & (cap - 1);
                        while (grown[s] >= 0)
                            s = (s + 1) & (cap - 1);
                        grown[s] = int32_t(g);
                    }
                    table.swap(grown);
                }
            }
        }
        f.codes[i] = id;
        if (withSizes)
            ++f.sizes[size_t(id)];
    }
    return f;
}

int32_t missingGroup(const Column &col, const Factorization &f)
{
    for (size_t g = 0; g < f.count(); ++g)
        if (col.isMissing(size_t(f.firstRow[g])))
            return int32_t(g);
    return -1;
}

// Counting by hash partition: thread t takes the keys whose hash falls in part t, so no
// table is merged afterwards; groups are put back in order of first appearance through a
// row-indexed array.
template <class KeyOf>
Factorization countPartitioned(size_t n, const KeyOf &keyOf, bool dropna, bool int64Keys,
                               size_t threads)
{
    struct Part {
        std::vector<int64_t> firstRow, sizes;
    };
    std::vector<Part> parts(threads);
    parallelChunks(threads, threads, [&](size_t t, size_t, size_t) {
        Part &p = parts[t];
        KeyMap map(n / threads / 2 + 64);
        int64_t naFirst = -1, naCount = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint64_t key = keyOf(i);
            if (key == kMissingKey && !int64Keys) {
                if (t == 0 && !dropna) {
                    if (naFirst < 0)
                        naFirst = int64_t(i);
                    ++naCount;
                }
                continue;
            }
            const uint64_t h = mix(key);
            if ((h >> 40) % threads != t)
                continue;
            const int32_t fresh = int32_t(p.firstRow.size());
            const int32_t id = map.findOrInsert(key, h, fresh);
            if (id == fresh) {
                p.firstRow.push_back(int64_t(i));
                p.sizes.push_back(0);
            }
            ++p.sizes[size_t(id)];
        }
        if (naFirst >= 0) {
            p.firstRow.push_back(naFirst);
            p.sizes.push_back(naCount);
        }
    });
    std::vector<int64_t> at(n, -1); // group (part << 32 | local) whose first row is here
    for (size_t t = 0; t < threads; ++t)
        for (size_t u = 0; u < parts[t].firstRow.size(); ++u)
            at[size_t(parts[t].firstRow[u])] = int64_t(t << 32 | u);
    Factorization f;
    for (size_t i = 0; i < n; ++i) {
        const int64_t g = at[i];
        if (g < 0)
            continue;
        const Part &p = parts[size_t(g >> 32)];
        const size_t u = size_t(g & 0xffffffff);
        f.firstRow.push_back(p.firstRow[u]);
        f.sizes.push_back(p.sizes[u]);
    }
    return f;
}

template <class KeyOf>
Factorization countKeyed(size_t n, const KeyOf &keyOf, bool dropna, bool int64Keys)
{
    const size_t threads = workerCount(n);
    if (threads > 1) {
        // A sample decides: many distinct keys make merging per-chunk tables the bottleneck.
        const size_t sample = std::min<size_t>(n, 1 << 16);
        KeyMap map(1024);
        int32_t distinct = 0;
        for (size_t i = 0; i < sample; ++i) {
            const uint64_t key = keyOf(i);
            if (map.findOrInsert(key, distinct) == distinct)
                ++distinct;
        }
        if (size_t(distinct) * 16 > sample)
            return countPartitioned(n, keyOf, dropna, int64Keys, threads);
    }
    Factorization f = factorizeKeyed(n, keyOf, dropna, int64Keys, true, threads);
    std::vector<int32_t>().swap(f.codes);
    return f;
}

} // namespace

size_t workerCount(size_t n, size_t minPerThread)
{
    const size_t hw = std::max<size_t>(1, std::thread::hardware_concurrency());
    const size_t cap = std::min<size_t>(hw, 8);
    return std::clamp<size_t>(n / std::max<size_t>(1, minPerThread), 1, cap);
}

void parallelChunks(size_t n, size_t chunks, const std::function<void(size_t, size_t, size_t)> &f)
{
    chunks = std::max<size_t>(1, std::min(chunks, std::max<size_t>(1, n)));
    if (chunks == 1) {
        f(0, n, 0);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(chunks - 1);
    std::exception_ptr error;
    std::mutex lock;
    auto run = [&](size_t c) {
        try {
            f(n * c / chunks, n * (c + 1) / chunks, c);
        } catch (...) {
            std::lock_guard<std::mutex> guard(lock);
            if (!error)
                error = std::current_exception();
        }
    };
    for (size_t c = 1; c < chunks; ++c)
        workers.emplace_back(run, c);
    run(0);
    for (auto &w : workers)
        w.join();
    if (error)
        std::rethrow_exception(error);
}

void parallelFor(size_t n, size_t threads, const std::function<void(size_t)> &f)
{
    threads = std::max<size_t>(1, std::min(threads, n));
    if (threads <= 1) {
        for (size_t i = 0; i < n; ++i)
            f(i);
        return;
    }
    std::atomic<size_t> next{0};
    parallelChunks(threads, threads, [&](size_t, size_t, size_t) {
        for (size_t i = next++; i < n; i = next++)
            f(i);
    });
}

int compareCells(const Column &a, size_t i, const Column &b, size_t j)
{
    if (a.dtype() == b.dtype()) {
        switch (a.dtype()) {
        case DType::Float64: {
            const double x = a.f64()[i], y = b.f64()[j];
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case DType::Float32: {
            const float x = a.f32()[i], y = b.f32()[j];
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case DType::Int64: {
            const int64_t x = a.i64()[i], y = b.i64()[j];
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case DType::Bool:
            return int(a.b8()[i] != 0) - int(b.b8()[j] != 0);
        case DType::DateTime64: {
            const int64_t x = a.dt()[i], y = b.dt()[j];
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case DType::Category:
            // Categories keep their declared order, as pandas sorts categoricals.
            if (&a.categories() == &b.categories() || a.categories().equals(b.categories())) {
                const int32_t x = a.codes()[i], y = b.codes()[j];
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            break;
        case DType::Object:
            return compareValues(a.obj()[i], b.obj()[j]);
        }
    }
    return compareValues(a.get(i), b.get(j));
}

Factorization factorize(const Column &column, bool sort, bool dropna, bool withSizes)
{
    const size_t n = column.size();
    Factorization f;
    const size_t threads = workerCount(n);
    if (column.dtype() == DType::Object) {
        f = factorizeObject(column, dropna, withSizes);
    } else if (column.dtype() == DType::Int64) {
        f = factorizeKeyed(n, NumericKeys{column}, dropna, true, withSizes, threads);
    } else {
        f = factorizeKeyed(n, NumericKeys{column}, dropna, false, withSizes, threads);
    }
    if (sort && f.count() > 1) {
        const int32_t na = dropna ? -1 : missingGroup(column, f);
        applyOrder(f, sortedOrder(column, f.firstRow, na), threads);
    }
    return f;
}

Factorization countGroups(const Column &column, bool dropna)
{
    const size_t n = column.size();
    if (column.dtype() == DType::Object) {
        Factorization f = factorizeObject(column, dropna, true);
        std::vector<int32_t>().swap(f.codes);
        return f;
    }
    return countKeyed(n, NumericKeys{column}, dropna, column.dtype() == DType::Int64);
}

namespace {

// Groups of (a, b) code pairs; both code sets sorted gives lexicographic order when sorting.
Factorization combinePair(const Factorization &a, size_t nb, const std::vector<int32_t> &b,
                          bool sort, bool withSizes)
{
    const size_t n = a.codes.size();
    const uint64_t range = uint64_t(a.count()) * uint64_t(nb);
    const size_t threads = workerCount(n);
    auto keyOf = [&](size_t i) -> uint64_t {
        const int32_t x = a.codes[i], y = b[i];
        if (x < 0 || y < 0)
            return kMissingKey;
        return uint64_t(x) * nb + uint64_t(y);
    };
    Factorization f;
    if (range <= std::max<uint64_t>(1 << 20, 2 * uint64_t(n))) {
        // Dense: an array over every possible pair.
        std::vector<int32_t> ids(range, -1);
        f.codes.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const uint64_t k = keyOf(i);
            if (k == kMissingKey) {
                f.codes[i] = -1;
                continue;
            }
            int32_t &id = ids[k];
            if (id < 0) {
                id = int32_t(f.firstRow.size());
                f.firstRow.push_back(int64_t(i));
                if (withSizes)
                    f.sizes.push_back(0);
            }
            f.codes[i] = id;
            if (withSizes)
                ++f.sizes[size_t(id)];
        }
        if (sort) {
            std::vector<int32_t> order;
            order.reserve(f.count());
            for (uint64_t k = 0; k < range; ++k)
                if (ids[k] >= 0)
                    order.push_back(ids[k]);
            applyOrder(f, order, threads);
        }
        return f;
    }
    f = factorizeKeyed(n, keyOf, true, false, withSizes, threads);
    if (sort && f.count() > 1) {
        std::vector<int32_t> order(f.count());
        std::iota(order.begin(), order.end(), 0);
        std::vector<uint64_t> keys(f.count());
        for (size_t g = 0; g < f.count(); ++g)
            keys[g] = keyOf(size_t(f.firstRow[g]));
        std::sort(order.begin(), order.end(),
                  [&](int32_t x, int32_t y) { return keys[size_t(x)] < keys[size_t(y)]; });
        applyOrder(f, order, threads);
    }
    return f;
}

} // namespace

Factorization factorizeKeys(std::span<const Column *const> keys, bool sort, bool dropna,
                            bool withSizes)
{
    if (keys.empty())
        throw std::invalid_argument("No group keys passed!");
    if (keys.size() == 1)
        return factorize(*keys[0], sort, dropna, withSizes);
    Factorization acc = factorize(*keys[0], sort, dropna, false);
    for (size_t k = 1; k < keys.size(); ++k) {
        if (keys[k]->size() != acc.codes.size())
            throw std::invalid_argument("Grouper and axis must be same length");
        const Factorization next = factorize(*keys[k], sort, dropna, false);
        const bool last = k + 1 == keys.size();
        acc = combinePair(acc, next.count(), next.codes, sort, last && withSizes);
    }
    return acc;
}

SharedCodes factorizeShared(std::span<const Column *const> left,
                            std::span<const Column *const> right, bool sort)
{
    // One column per key holding the left cells then the right cells: groups then follow
    // first appearance in left, then right, as pandas' shared factorizer.
    const size_t nl = left.empty() ? 0 : left[0]->size();
    const size_t nr = right.empty() ? 0 : right[0]->size();
    std::vector<Column> stacked;
    stacked.reserve(left.size());
    for (size_t k = 0; k < left.size(); ++k) {
        const Column *parts[2] = {left[k], right[k]};
        Column both = Column::concat(parts);
        // int64 against float64 joins on numeric value, as pandas compares keys.
        stacked.push_back(std::move(both));
    }
    std::vector<const Column *> ptrs;
    for (const Column &c : stacked)
        ptrs.push_back(&c);
    Factorization f = factorizeKeys(ptrs, sort, false, false);
    SharedCodes out;
    out.count = f.count();
    out.left.assign(f.codes.begin(), f.codes.begin() + int64_t(nl));
    out.right.assign(f.codes.begin() + int64_t(nl), f.codes.begin() + int64_t(nl + nr));
    return out;
}

} // namespace orvane::frame::detail
