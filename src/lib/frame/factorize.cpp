/*
 * Turns the cells of key columns into dense group numbers: a code per row, and for each group its
 * first row and, on request, its size. factorize tries the cheap routes first, ascending runs and
 * then slots for whole numbers in a narrow range, and hashes when both decline. Large inputs are
 * split into row chunks or hash partitions, whose local group ids are then mapped to global ones.
 * factorizeKeys folds several key columns together pair by pair, and factorizeShared stacks two
 * tables to number them alike. A code of -1 marks a row whose missing key was dropped.
 */
#include "lib/frame/factorize_p.h"

#include "lib/frame/hugevector_p.h"
#include "lib/memory/hugemap.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvane::frame::detail {

namespace {

// Spreads a key over all 64 bits. Each step can be undone (xor with an own right shift,
// multiplication by an odd number modulo 2^64), so different keys never share a result.
// countPartitioned depends on that, because it compares hashes and never looks at the keys again.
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
    // Capacity is a power of two so that `hash & m_mask` picks a slot, and at least twice the
    // expected count: expected 64 gives 128 slots.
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
    // The caller passes the next unused id as `fresh` and knows the key was new when that same
    // number comes back. `fresh` must therefore be non-negative and not yet in the map, and `hash`
    // must equal mix(key), since grow() computes the slots again with mix.
    int32_t findOrInsert(uint64_t key, uint64_t hash, int32_t fresh)
    {
        size_t slot = hash & m_mask;
        while (true) {
            const int32_t id = m_ids[slot];
            // A negative id marks a free slot. The stored key cannot serve for that, as every
            // 64-bit pattern may be a real key.
            if (id < 0) {
                m_keys[slot] = key;
                m_ids[slot] = fresh;
                // Keeps the table at most half full, so probing always meets a free slot and ends.
                // With 16 slots the ninth key triggers the growth, as 9 * 2 > 16.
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
            // Slots depend on the mask, so every entry is placed anew. Keys are distinct already,
            // so finding a free slot is enough and no key is compared.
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

// Key that stands for a missing cell. Read as a double these bits are a NaN, so no real float key
// equals it, but int64 -1 has the same bits. That is why the functions below take `int64Keys` and
// skip the missing test when it is set.
constexpr uint64_t kMissingKey = ~uint64_t(0);

uint64_t doubleKey(double d)
{
    // The two zeros compare equal but differ in their sign bit, so without this they would become
    // two groups.
    if (d == 0.0)
        d = 0.0; // -0.0 groups with 0.0
    return std::bit_cast<uint64_t>(d);
}

// None and a float NaN are the same missing key, so both fall into one group.
bool isMissingValue(const Value &v)
{
    return v.isNone() || (v.isFloat() && std::isnan(v.toDouble()));
}

// Bools count as numbers, as in Python, so True, 1 and 1.0 land in one group of an object column.
bool isNumberValue(const Value &v)
{
    return v.isInt() || v.isFloat() || v.isBool();
}

// Equality for object cells. Two whole numbers are compared as integers, which keeps 2^53 and 2^53
// + 1 apart although both turn into the same double; as soon as one side is a float, both are
// compared as doubles.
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

// Must give equal hashes for cells that cellsEqual calls equal. Numbers therefore hash through
// their double value, whatever their kind: 1 and 1.0 agree. Large integers that round to the same
// double merely collide, and cellsEqual tells them apart.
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

// Three-way order for object cells: numbers, then texts, then everything else by its repr. A NaN
// is neither below nor above a number and would compare as equal to all of them, so sortedOrder
// takes the missing group out before it sorts.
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

// Calls f(keyOf, int64Keys) with a key function specialised for the column's dtype.
template <class F> decltype(auto) withKeys(const Column &col, F &&f)
{
    // The function passed in is compiled separately for each key function, so the dtype is decided
    // once here and not for every row.
    switch (col.dtype()) {
    case DType::Float64: {
        const double *p = col.f64().data();
        return f([p](size_t i) { return std::isnan(p[i]) ? kMissingKey : doubleKey(p[i]); }, false);
    }
    case DType::Float32: {
        const float *p = col.f32().data();
        // Widening float to double is exact, so distinct floats keep distinct keys.
        return f([p](size_t i) { return std::isnan(p[i]) ? kMissingKey : doubleKey(double(p[i])); },
                 false);
    }
    case DType::Int64: {
        // int64 keys use every bit pattern, the missing marker included: int64Keys says so.
        const int64_t *p = col.i64().data();
        return f([p](size_t i) { return uint64_t(p[i]); }, true);
    }
    case DType::Bool: {
        const uint8_t *p = col.b8().data();
        return f([p](size_t i) { return uint64_t(p[i] != 0); }, false);
    }
    case DType::DateTime64: {
        const int64_t *p = col.dt().data();
        return f([p](size_t i) { return p[i] == NaT ? kMissingKey : uint64_t(p[i]); }, false);
    }
    case DType::Category:
    case DType::Object:
        break;
    }
    // Categories group by their code, and a negative code is a missing cell. Object columns have
    // no usable codes here: factorize and countGroups send them to factorizeObject before they
    // would call this.
    const int32_t *p = col.codes().data();
    return f([p](size_t i) { return p[i] < 0 ? kMissingKey : uint64_t(p[i]); }, false);
}

// Per-chunk first pass: local groups in order of appearance; local ids go to `codes`
// (rows begin..end) unless it is null.
struct LocalGroups {
    // The three arrays run in parallel, indexed by local group id. `sizes` stays empty unless
    // sizes were asked for.
    std::vector<int64_t> firstRow;
    std::vector<uint64_t> keys; // kMissingKey for the missing group
    std::vector<int64_t> sizes;
};

// Numbers the groups of rows begin..end from 0. With dropna off, the keys 7, NaN, 7, 5 give the
// codes 0, 1, 0, 2 and the first rows 0, 1, 3. The missing group takes its id from the same
// sequence but is kept in naId, outside the map, so it can appear at any position among the
// others.
template <class KeyOf>
LocalGroups localGroups(size_t begin, size_t end, const KeyOf &keyOf, bool dropna, bool int64Keys,
                        bool withSizes, int32_t *codes)
{
    LocalGroups g;
    KeyMap map(64);
    int32_t naId = -1;
    for (size_t i = begin; i < end; ++i) {
        const uint64_t key = keyOf(i);
        int32_t id;
        if (key == kMissingKey && !int64Keys) {
            if (dropna) {
                if (codes)
                    codes[i] = -1;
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
            // The next free id is the current group count. Getting it back means the key was not
            // in the map, and the group is appended at exactly that index.
            const int32_t fresh = int32_t(g.firstRow.size());
            id = map.findOrInsert(key, fresh);
            if (id == fresh) {
                g.firstRow.push_back(int64_t(i));
                g.keys.push_back(key);
                if (withSizes)
                    g.sizes.push_back(0);
            }
        }
        if (codes)
            codes[i] = id;
        if (withSizes)
            ++g.sizes[size_t(id)];
    }
    return g;
}

// std::sort of many group keys: parts sorted on their own threads, then merged in pairs.
// Keys of distinct groups never tie, so the result is the one std::sort gives.
template <class T> void sortInParallel(std::vector<T> &v)
{
    // Needs a strict order without NaN; the pairs from sortedOrder meet this because missing keys
    // were removed.
    const size_t n = v.size();
    size_t parts = workerCount(n, 1 << 16);
    if (parts < 2) {
        std::sort(v.begin(), v.end());
        return;
    }
    // A power of two lets every round merge complete pairs with no part left over.
    parts = std::bit_floor(parts);
    // Parts are cut by proportion: 100 elements in 4 parts give the bounds 0, 25, 50, 75, 100. The
    // merges below reuse the same bounds, so each one joins two runs that are already sorted.
    auto cut = [&](size_t p) { return int64_t(n * p / parts); };
    parallel::run(
        parts, [&](size_t p) { std::sort(v.begin() + cut(p), v.begin() + cut(p + 1)); }, parts);
    std::vector<T> buffer(n);
    std::vector<T> *from = &v, *to = &buffer;
    // Each round merges neighbouring runs from one array into the other and then swaps their
    // roles. Merges of one round write separate stretches, so they can run at once.
    for (size_t width = 1; width < parts; width *= 2) {
        parallel::run(
            parts / (2 * width),
            [&](size_t m) {
                const int64_t b = cut(2 * width * m), mid = cut(2 * width * m + width),
                              e = cut(2 * width * (m + 1));
                std::merge(from->begin() + b, from->begin() + mid, from->begin() + mid,
                           from->begin() + e, to->begin() + b);
            },
            parts);
        std::swap(from, to);
    }
    // An odd number of rounds leaves the result in `buffer`: 2 parts need one round and end there,
    // 4 parts need two and end in v.
    if (from != &v)
        v.swap(buffer);
}

// Sorting of group keys as values of the column's dtype.
std::vector<int32_t> sortedOrder(const Column &col, const std::vector<int64_t> &firstRow,
                                 int32_t naGroup)
{
    // Returns the group ids in ascending order of their values, with the missing group, if any,
    // put last. Each group is represented by the cell at its first row.
    std::vector<int32_t> order;
    order.reserve(firstRow.size());
    for (size_t g = 0; g < firstRow.size(); ++g)
        if (int32_t(g) != naGroup)
            order.push_back(int32_t(g));
    auto byValue = [&](auto value) {
        // Keys often arrive already in order (signal labels): check before sorting.
        bool sorted = true;
        // The comparison is strict. Distinct groups hold distinct values, so order that is already
        // right passes, and anything else goes on to the sort.
        for (size_t k = 1; k < order.size() && sorted; ++k)
            sorted = value(order[k - 1]) < value(order[k]);
        if (!sorted) {
            using V = decltype(value(0));
            // Values are copied next to their ids so that the sort reads memory in sequence
            // instead of jumping to each group's first row.
            std::vector<std::pair<V, int32_t>> keyed(order.size());
            for (size_t k = 0; k < order.size(); ++k)
                keyed[k] = {value(order[k]), order[k]};
            sortInParallel(keyed);
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = keyed[k].second;
        }
    };
    const auto row = [&](int32_t g) { return size_t(firstRow[size_t(g)]); };
    switch (col.dtype()) {
    case DType::Float64:
        byValue([&, p = col.f64().data()](int32_t g) { return p[row(g)]; });
        break;
    case DType::Float32:
        byValue([&, p = col.f32().data()](int32_t g) { return double(p[row(g)]); });
        break;
    case DType::Int64:
        byValue([&, p = col.i64().data()](int32_t g) { return p[row(g)]; });
        break;
    case DType::Bool:
        byValue([&, p = col.b8().data()](int32_t g) { return int(p[row(g)] != 0); });
        break;
    case DType::DateTime64:
        byValue([&, p = col.dt().data()](int32_t g) { return p[row(g)]; });
        break;
    case DType::Category:
        // Sorting by code keeps the categories in their declared order, not in the order of their
        // texts.
        byValue([&, p = col.codes().data()](int32_t g) { return p[row(g)]; });
        break;
    case DType::Object:
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return compareCells(col, row(a), col, row(b)) < 0;
        });
        break;
    }
    if (naGroup >= 0)
        order.push_back(naGroup);
    return order;
}

// Renumbers groups so that order[r] becomes group r, in firstRow, sizes and codes alike.
void applyOrder(Factorization &f, const std::vector<int32_t> &order, size_t threads)
{
    bool identity = true;
    for (size_t r = 0; r < order.size() && identity; ++r)
        identity = order[r] == int32_t(r);
    if (identity)
        return;
    // `rank` is the inverse of `order`: old id to new id. For order {2, 0, 1} it holds rank[2] =
    // 0, rank[0] = 1 and rank[1] = 2, so a row with code 2 gets code 0.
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
    // Negative codes are dropped rows and belong to no group, so they stay as they are. With no
    // codes made, this loop has nothing to do.
    parallel::forParts(f.codes.size(), threads, [&](size_t b, size_t e, size_t) {
        for (size_t i = b; i < e; ++i)
            if (f.codes[i] >= 0)
                f.codes[i] = rank[size_t(f.codes[i])];
    });
}

// Chunks factorized on their own threads, then merged in row order, which keeps the order
// of first appearance. Without `wantCodes` only groups and sizes are made.
template <class KeyOf>
Factorization factorizeKeyed(size_t n, const KeyOf &keyOf, bool dropna, bool int64Keys,
                             bool withSizes, size_t threads, bool wantCodes = true)
{
    Factorization f;
    if (wantCodes)
        f.codes = CodeVector(n);
    int32_t *codes = wantCodes ? f.codes.data() : nullptr;
    // One chunk needs no merging, since its local ids are already the global ones.
    if (threads <= 1) {
        LocalGroups g = localGroups(0, n, keyOf, dropna, int64Keys, withSizes, codes);
        f.firstRow = std::move(g.firstRow);
        f.sizes = std::move(g.sizes);
        return f;
    }
    std::vector<LocalGroups> parts(threads);
    parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
        parts[c] = localGroups(b, e, keyOf, dropna, int64Keys, withSizes, codes);
    });
    // Chunks are merged in row order, so the first chunk that knows a key supplies its first row
    // and its place. If chunk 0 found the keys 7, 5 and chunk 1 found 5, 9, the global order is 7,
    // 5, 9 and toGlobal[1] is {1, 2}.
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
                // The missing group bypasses the map here as it does in localGroups. Setting naId
                // to `fresh` makes the test below append the group the first time.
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
    if (wantCodes) {
        // This must cut the rows exactly as the first pass did, because a local id means something
        // only with the table of the chunk that made it.
        parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
            const int32_t *map = toGlobal[c].data();
            for (size_t i = b; i < e; ++i)
                if (codes[i] >= 0)
                    codes[i] = map[codes[i]];
        });
    }
    return f;
}

// Groups object cells by value on one thread, with an open-addressing table of its own: KeyMap
// needs equal 64-bit keys to mean equal cells, which a hash of a text cannot promise.
Factorization factorizeObject(const Column &col, bool dropna, bool withSizes)
{
    const auto cells = col.obj();
    Factorization f;
    f.codes.resize(cells.size());
    // Buckets hold group ids; the group's first row gives the value to compare.
    size_t cap = 64;
    std::vector<int32_t> table(cap, -1);
    // One hash per group, by group id. It spares most value comparisons during probing and lets
    // the table grow without hashing cells again.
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
                // A placeholder that keeps `hashes` aligned with firstRow. The missing group is
                // never entered in the table, and the growth below skips it for the same reason.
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
                // Equal hashes do not prove equal values, so the cell at the group's first row has
                // the last word.
                if (hashes[size_t(g)] == h && cellsEqual(cells[size_t(f.firstRow[size_t(g)])], v)) {
                    id = g;
                    break;
                }
                slot = (slot + 1) & (cap - 1);
            }
            // The probe stopped at a free slot, so `slot` is where the new group goes.
            if (id < 0) {
                id = int32_t(f.firstRow.size());
                table[slot] = id;
                f.firstRow.push_back(int64_t(i));
                hashes.push_back(h);
                if (withSizes)
                    f.sizes.push_back(0);
                // Doubles the table when it is more than half full: the 33rd group makes 66 > 64
                // and the capacity becomes 128.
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

// Finds the missing group by looking at each group's first row, or gives -1 when there is none.
int32_t missingGroup(const Column &col, const Factorization &f)
{
    for (size_t g = 0; g < f.count(); ++g)
        if (col.isMissing(size_t(f.firstRow[g])))
            return int32_t(g);
    return -1;
}

// Counting many distinct keys by hash partition: rows are scattered by the high bits of
// their key's hash into partitions small enough for a table in cache, each partition is
// counted on its own, and a bitmap of the groups' first rows puts them back in order of first
// appearance. mix is a bijection, so equal hashes mean equal keys and the keys are not kept.
template <class Row, class KeyOf>
Factorization countPartitioned(size_t n, const KeyOf &keyOf, bool dropna, bool int64Keys,
                               size_t threads)
{
    // Between 16 and 4096 partitions, growing with the rows. For n = 2^20, n >> 13 is 128, whose
    // bit width is 8, so there are 256 partitions of about 4096 rows each.
    const int bits = std::clamp(int(std::bit_width(n >> 13)), 4, 12);
    const size_t parts = size_t(1) << bits;
    // The partition uses the top bits and the tables of pass 3 use the low ones. Taking the same
    // bits for both would crowd each partition's keys into a few slots.
    auto partOf = [bits](uint64_t h) { return size_t(h >> (64 - bits)); };
    auto missing = [&](uint64_t key) { return key == kMissingKey && !int64Keys; };

    // Pass 1: rows per (chunk, partition), and the missing rows.
    struct Chunk {
        std::vector<size_t> at; // per partition: count, then where the chunk writes next
        int64_t naFirst = -1, naCount = 0;
    };
    std::vector<Chunk> chunks(threads);
    parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
        Chunk &ch = chunks[c];
        ch.at.assign(parts, 0);
        for (size_t i = b; i < e; ++i) {
            const uint64_t key = keyOf(i);
            if (missing(key)) {
                if (ch.naFirst < 0)
                    ch.naFirst = int64_t(i);
                ++ch.naCount;
                continue;
            }
            ++ch.at[partOf(mix(key))];
        }
    });
    // Turns counts into write positions. If partition 0 gets 3 rows from chunk 0 and 2 from chunk
    // 1, chunk 0 writes from 0, chunk 1 from 3, and partition 1 starts at 5. Going through the
    // chunks in order within each partition is what keeps its rows ascending.
    std::vector<size_t> start(parts + 1, 0);
    for (size_t q = 0; q < parts; ++q) {
        size_t pos = start[q];
        for (Chunk &ch : chunks) {
            const size_t k = ch.at[q];
            ch.at[q] = pos;
            pos += k;
        }
        start[q + 1] = pos;
    }
    const size_t present = start[parts];

    // Pass 2: hashes and rows, partition by partition, each in row order.
    std::vector<uint64_t, NoInitAllocator<uint64_t>> hashes(present);
    std::vector<Row, NoInitAllocator<Row>> rows(present);
    parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
        size_t *at = chunks[c].at.data();
        for (size_t i = b; i < e; ++i) {
            const uint64_t key = keyOf(i);
            if (missing(key))
                continue;
            const uint64_t h = mix(key);
            // Each chunk has its own stretch in every partition, so threads never write the same
            // position. The key test and the row split must match pass 1, or the stretches would
            // overrun.
            const size_t k = at[partOf(h)]++;
            hashes[k] = h;
            rows[k] = Row(i);
        }
    });

    // Pass 3: each partition counted in place: group g of a partition leaves its first row at
    // rows[start + g] and its size at hashes[start + g], which the scan has already passed.
    std::vector<size_t> groups(parts, 0);
    struct Slot {
        uint64_t hash;
        Row group; // kEmpty when free
        Row size;
    };
    // Reserved as the mark of a free slot, so Row must be wide enough that no group number reaches
    // it. countKeyed picks the type accordingly.
    constexpr Row kEmpty = ~Row(0);
    std::atomic<size_t> nextPart{0};
    parallel::forParts(threads, threads, [&](size_t, size_t, size_t) {
        std::vector<Slot> table;
        // Threads draw the next partition from a shared counter, so uneven partitions do not leave
        // some of them idle.
        for (size_t q; (q = nextPart++) < parts;) {
            const size_t s = start[q], m = start[q + 1] - s;
            // Sized for distinct keys; a partition of few keys and many rows grows it.
            size_t mask = std::bit_ceil(std::min<size_t>(m, 1 << 16) * 2 + 16) - 1;
            table.assign(mask + 1, Slot{0, kEmpty, 0});
            Row count = 0;
            for (size_t j = s; j < s + m; ++j) {
                const uint64_t h = hashes[j];
                size_t t = h & mask;
                // The full hash identifies the key, because mix never maps two keys to one hash.
                while (table[t].group != kEmpty && table[t].hash != h)
                    t = (t + 1) & mask;
                if (table[t].group == kEmpty) {
                    table[t] = {h, count, 0};
                    // There are never more groups than rows already scanned, so this write lands
                    // at or before j and destroys no row still to be read.
                    rows[s + count++] = rows[j];
                    if (size_t(count) * 2 > mask) {
                        std::vector<Slot> grown(2 * (mask + 1), Slot{0, kEmpty, 0});
                        // The mask of the doubled table: 2 * mask + 1 turns 15 into 31.
                        const size_t wider = 2 * mask + 1;
                        for (const Slot &old : table) {
                            if (old.group == kEmpty)
                                continue;
                            size_t u = old.hash & wider;
                            while (grown[u].group != kEmpty)
                                u = (u + 1) & wider;
                            grown[u] = old;
                        }
                        table.swap(grown);
                        mask = wider;
                        // The new group moved with the growth, so its slot is searched again
                        // before its size is counted up.
                        t = h & mask;
                        while (table[t].hash != h || table[t].group == kEmpty)
                            t = (t + 1) & mask;
                    }
                }
                ++table[t].size;
            }
            // Sizes are final only once the whole partition has been scanned, so they are written
            // over the hashes afterwards.
            for (const Slot &slot : table)
                if (slot.group != kEmpty)
                    hashes[s + size_t(slot.group)] = uint64_t(slot.size);
            groups[q] = size_t(count);
        }
    });

    // Pass 4: a group's place is the number of first rows before its own. The rows are cut
    // into blocks of whole bitmap words; a block's groups are found in each partition's
    // ascending first rows and fill one stretch of the result.
    int64_t naFirst = -1, naCount = 0;
    // Chunks come in row order, so the first one that saw a missing key holds the earliest missing
    // row.
    for (const Chunk &ch : chunks) {
        if (naFirst < 0)
            naFirst = ch.naFirst;
        naCount += ch.naCount;
    }
    const bool naGroup = !dropna && naFirst >= 0;
    // One bit per row, rounded up to whole 64-bit words. Blocks made of whole words let threads
    // set bits without atomics, as no two of them share a word.
    const size_t words = (n + 63) / 64;
    const size_t blocks = std::min(words, threads * 8);
    std::vector<uint64_t, NoInitAllocator<uint64_t>> firsts(words);
    std::vector<size_t> before(blocks + 1, 0);
    // Calls f(row, g) for the groups of partition q whose first row lies in block k.
    auto inBlock = [&](size_t k, size_t q, auto &&f) {
        // The division comes before the multiplication by 64, so bounds fall on word edges. With n
        // = 200 there are 4 words; cut into 4 blocks, block 1 covers rows 64 to 127.
        const size_t lo = words * k / blocks * 64, hi = words * (k + 1) / blocks * 64;
        const Row *first = rows.data() + start[q], *last = first + groups[q];
        // The search works because pass 3 numbered a partition's groups in row order, which makes
        // their first rows ascending. The second argument passed to f is also the position of the
        // group's size in `hashes`.
        for (const Row *r = std::lower_bound(first, last, Row(lo)); r != last && *r < hi; ++r)
            f(size_t(*r), size_t(r - rows.data()));
    };
    parallel::run(
        blocks,
        [&](size_t k) {
            const size_t w0 = words * k / blocks, w1 = words * (k + 1) / blocks;
            std::fill(firsts.begin() + int64_t(w0), firsts.begin() + int64_t(w1), 0);
            for (size_t q = 0; q < parts; ++q)
                inBlock(k, q, [&](size_t r, size_t) { firsts[r / 64] |= uint64_t(1) << (r % 64); });
            // The missing group is in no partition, so the block that contains its first row sets
            // the bit.
            if (naGroup && size_t(naFirst) / 64 >= w0 && size_t(naFirst) / 64 < w1)
                firsts[size_t(naFirst) / 64] |= uint64_t(1) << (size_t(naFirst) % 64);
            size_t k1 = 0;
            for (size_t w = w0; w < w1; ++w)
                k1 += size_t(std::popcount(firsts[w]));
            // Each block stores its count one place further on, and the running sum turns counts
            // into starts: 3, 0, 2 gives 0, 3, 3, 5. The last entry is the number of groups.
            before[k + 1] = k1;
        },
        threads);
    std::partial_sum(before.begin(), before.end(), before.begin());
    Factorization f;
    // The order matters: reserve obtains the memory, the advice covers it while it is still
    // untouched, and resize then fills it with zeros.
    f.firstRow.reserve(before[blocks]);
    f.sizes.reserve(before[blocks]);
    adviseHugePages(f.firstRow.data(), before[blocks] * sizeof(int64_t));
    adviseHugePages(f.sizes.data(), before[blocks] * sizeof(int64_t));
    f.firstRow.resize(before[blocks]);
    f.sizes.resize(before[blocks]);
    parallel::run(
        blocks,
        [&](size_t k) {
            const size_t w0 = words * k / blocks, w1 = words * (k + 1) / blocks;
            std::vector<size_t> below(w1 - w0); // first rows in the block before each word
            size_t seen = 0;
            for (size_t w = w0; w < w1; ++w) {
                below[w - w0] = seen;
                seen += size_t(std::popcount(firsts[w]));
            }
            // Adds the groups before this block, those in earlier words of the block, and those in
            // lower bits of the same word. Row 130 is bit 2 of word 2, so the mask 3 keeps the
            // bits of rows 128 and 129.
            auto place = [&](size_t r) {
                const uint64_t earlier = firsts[r / 64] & ((uint64_t(1) << (r % 64)) - 1);
                return before[k] + below[r / 64 - w0] + size_t(std::popcount(earlier));
            };
            for (size_t q = 0; q < parts; ++q)
                inBlock(k, q, [&](size_t r, size_t at) {
                    const size_t g = place(r);
                    f.firstRow[g] = int64_t(r);
                    f.sizes[g] = int64_t(hashes[at]);
                });
            // The same block test as when the bit was set, since place() works only for words of
            // its own block.
            if (naGroup && size_t(naFirst) / 64 >= w0 && size_t(naFirst) / 64 < w1) {
                const size_t g = place(size_t(naFirst));
                f.firstRow[g] = naFirst;
                f.sizes[g] = naCount;
            }
        },
        threads);
    return f;
}

// Codes by hash partition, for many distinct keys where merging per-chunk tables would be
// the bottleneck: part t holds the keys whose hash falls in it and numbers them in row
// order, noting its ids row by row and how many it had at each chunk start; then every row
// chunk reads its codes back from the parts. Groups are in order of first appearance (the
// parts' first rows merged) unless `sorting` follows anyway, missing keys one group or none
// as in factorizeKeyed.
template <class KeyOf>
Factorization factorizePartitioned(size_t n, const KeyOf &keyOf, bool dropna, bool int64Keys,
                                   bool withSizes, bool sorting, size_t threads, size_t expected)
{
    // Scales the upper 32 bits of the hash to 0..threads-1 without a division. With 8 threads an
    // upper half of 2^31 gives 2^34 >> 32 = 4. KeyMap picks its slots from the low bits, so the
    // keys of one part still spread over its table.
    auto partOf = [threads](uint64_t h) { return size_t(((h >> 32) * threads) >> 32); };
    struct Part {
        std::vector<int64_t> firstRow, sizes;
        CodeVector ids;              // local id of each of its rows, in row order
        std::vector<size_t> atChunk; // ids noted before each row chunk
    };
    std::vector<Part> parts(threads);
    // Every thread reads all n rows and keeps those of its own part. That repeats the key work but
    // needs no locks and no merging of tables.
    parallel::forParts(threads, threads, [&](size_t t, size_t, size_t) {
        Part &p = parts[t];
        KeyMap map(expected / threads + 64);
        // Room for an even share of the rows plus a quarter: 800000 rows on 8 threads give 125064.
        // Frequent keys can overload a part, and the array then doubles below.
        p.ids = CodeVector(n / threads + n / (4 * threads) + 64);
        p.atChunk.resize(threads);
        size_t used = 0, chunk = 0, nextChunk = 0;
        int32_t naId = -1;
        for (size_t i = 0; i < n; ++i) {
            // Notes how many ids this part had when each row chunk begins. The bounds n * chunk /
            // threads must be those parallel::forParts uses for the read-back, or the cursors
            // there would start at the wrong id. The loop is a `while` because empty chunks share
            // a start.
            while (chunk < threads && i == nextChunk) {
                p.atChunk[chunk] = used;
                ++chunk;
                nextChunk = n * chunk / threads;
            }
            const uint64_t key = keyOf(i);
            int32_t id;
            if (key == kMissingKey && !int64Keys) {
                // The first part owns the missing keys.
                if (t != 0 || dropna)
                    continue;
                if (naId < 0) {
                    naId = int32_t(p.firstRow.size());
                    p.firstRow.push_back(int64_t(i));
                    p.sizes.push_back(0);
                }
                id = naId;
            } else {
                const uint64_t h = mix(key);
                // Rows of other parts leave no entry, so ids holds only this part's rows, in row
                // order.
                if (partOf(h) != t)
                    continue;
                const int32_t fresh = int32_t(p.firstRow.size());
                id = map.findOrInsert(key, h, fresh);
                if (id == fresh) {
                    p.firstRow.push_back(int64_t(i));
                    p.sizes.push_back(0);
                }
            }
            // Sizes are counted in any case and copied to the result only when asked for.
            ++p.sizes[size_t(id)];
            if (used == p.ids.size()) {
                CodeVector grown(p.ids.size() * 2);
                std::copy(p.ids.begin(), p.ids.end(), grown.begin());
                p.ids.swap(grown);
            }
            p.ids[used++] = id;
        }
        while (chunk < threads)
            p.atChunk[chunk++] = used;
    });
    // Parts merged by first row: global ids in order of first appearance.
    size_t total = 0;
    for (const Part &p : parts)
        total += p.firstRow.size();
    std::vector<std::vector<int32_t>> toGlobal(threads);
    for (size_t t = 0; t < threads; ++t)
        toGlobal[t].resize(parts[t].firstRow.size());
    Factorization f;
    f.firstRow = hugeVector<int64_t>(total);
    if (withSizes)
        f.sizes = hugeVector<int64_t>(total);
    std::vector<size_t> head(threads, 0);
    // When a sort follows, the order of the groups does not matter yet, so the parts are simply
    // put one after another.
    for (size_t g = 0, t = 0; sorting && g < total; ++g) {
        while (head[t] == parts[t].firstRow.size())
            ++t;
        f.firstRow[g] = parts[t].firstRow[head[t]];
        if (withSizes)
            f.sizes[g] = parts[t].sizes[head[t]];
        toGlobal[t][head[t]++] = int32_t(g);
    }
    // Repeatedly takes the smallest first row among the heads of the parts. Each part's first rows
    // ascend, and a row belongs to one part only, so there are no ties.
    for (size_t g = 0; !sorting && g < total; ++g) {
        size_t best = threads;
        int64_t row = std::numeric_limits<int64_t>::max();
        for (size_t t = 0; t < threads; ++t)
            if (head[t] < parts[t].firstRow.size() && parts[t].firstRow[head[t]] < row) {
                row = parts[t].firstRow[head[t]];
                best = t;
            }
        f.firstRow[g] = row;
        if (withSizes)
            f.sizes[g] = parts[best].sizes[head[best]];
        toGlobal[best][head[best]++] = int32_t(g);
    }
    f.codes = CodeVector(n);
    parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
        // One read position per part, starting where that part stood at the beginning of this
        // chunk. Each row that is not dropped takes exactly one id from its part, in the same
        // order in which the part noted them.
        std::vector<size_t> cursor(threads);
        for (size_t t = 0; t < threads; ++t)
            cursor[t] = parts[t].atChunk[c];
        for (size_t i = b; i < e; ++i) {
            const uint64_t key = keyOf(i);
            // Part 0 stays selected for missing keys, matching the first pass, where only that
            // part recorded them.
            size_t t = 0;
            if (key == kMissingKey && !int64Keys) {
                if (dropna) {
                    f.codes[i] = -1;
                    continue;
                }
            } else {
                t = partOf(mix(key));
            }
            f.codes[i] = toGlobal[t][size_t(parts[t].ids[cursor[t]++])];
        }
    });
    return f;
}

// With many distinct keys (judged on a sample) parts by hash, else chunks merged.
template <class KeyOf> bool manyDistinct(size_t n, const KeyOf &keyOf, size_t &expected)
{
    // Looks at no more than the first 65536 rows. Callers get here only with more than one worker,
    // so n is not zero and the division below is defined.
    const size_t sample = std::min<size_t>(n, 1 << 16);
    KeyMap map(1024);
    int32_t distinct = 0;
    for (size_t i = 0; i < sample; ++i)
        if (map.findOrInsert(keyOf(i), distinct) == distinct)
            ++distinct;
    // Extends the sample's ratio to all rows: 8192 distinct keys in 65536 rows suggest 125000 for
    // a million.
    expected = size_t(double(distinct) / double(sample) * double(n));
    // True when more than one sampled row in 16 brought a new key, which for a full sample means
    // over 4096 keys.
    return size_t(distinct) * 16 > sample;
}

template <class KeyOf>
Factorization countKeyed(size_t n, const KeyOf &keyOf, bool dropna, bool int64Keys)
{
    const size_t threads = workerCount(n);
    if (threads > 1) {
        // With many distinct keys, merging per-chunk tables would be the bottleneck.
        size_t expected = 0;
        if (manyDistinct(n, keyOf, expected)) {
            // The partition count may use up to 16 threads, whereas workerCount stops at 8.
            const size_t wide = std::min<size_t>(parallel::threadCount(), 16);
            // 32-bit rows halve the memory of the scattered rows. The largest value is left out
            // because countPartitioned uses it to mark free slots.
            if (n < std::numeric_limits<uint32_t>::max())
                return countPartitioned<uint32_t>(n, keyOf, dropna, int64Keys, wide);
            return countPartitioned<uint64_t>(n, keyOf, dropna, int64Keys, wide);
        }
    }
    return factorizeKeyed(n, keyOf, dropna, int64Keys, true, threads, false);
}

// Whole-number keys in a narrow range (pore numbers, tags, signal labels stored as float64)
// need no hashing: the key minus the smallest key is the slot.
template <class T>
std::optional<Factorization> denseFactorize(const T *p, size_t n, bool sort, bool dropna,
                                            bool withSizes, bool wantCodes)
{
    // Small inputs are left to the other routes. An empty result means "not handled", never "no
    // groups".
    if (n < 4096)
        return std::nullopt;
    const size_t threads = workerCount(n);
    struct Span {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -std::numeric_limits<double>::infinity();
        bool whole = true;
    };
    std::vector<Span> spans(threads);
    parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
        Span s;
        for (size_t i = b; i < e; ++i) {
            const double v = double(p[i]);
            // Only NaN differs from itself. Missing keys take no part in the range and do not
            // disqualify the column.
            if (v != v)
                continue;
            // A cast round trip tests wholeness without a libm call.
            s.whole = s.whole && std::fabs(v) < 9.0e15 && double(int64_t(v)) == v;
            s.lo = std::min(s.lo, v);
            s.hi = std::max(s.hi, v);
        }
        spans[c] = s;
    });
    Span all;
    for (const Span &s : spans) {
        all.whole = all.whole && s.whole;
        all.lo = std::min(all.lo, s.lo);
        all.hi = std::max(all.hi, s.hi);
    }
    // With nothing but missing keys lo stays at plus and hi at minus infinity, and the second test
    // declines.
    if (!all.whole || !(all.lo <= all.hi))
        return std::nullopt;
    const double width = all.hi - all.lo + 1;
    // The table may have as many slots as there are rows, or about 4 million if that is more. The
    // second limit keeps slot numbers within int32.
    if (width > double(std::max<size_t>(size_t(1) << 22, n)) || width > 2.0e9)
        return std::nullopt;
    // Keys from 3 to 7 give range 5: key 3 uses slot 0, key 7 slot 4, and slot 5 is for missing
    // keys.
    const size_t range = size_t(width);
    const size_t slots = range + 1; // the last slot holds missing keys
    const double lo = all.lo;

    auto slotOf = [&](size_t i) {
        const double v = double(p[i]);
        return v != v ? int32_t(range) : int32_t(v - lo);
    };
    // Slots per row only when codes are wanted: counting alone needs no row-sized array.
    CodeVector slot(wantCodes ? n : 0);
    int32_t *const rowSlot = wantCodes ? slot.data() : nullptr;
    std::vector<int64_t, NoInitAllocator<int64_t>> first(slots), sizes(slots);
    parallel::forParts(slots, threads, [&](size_t b, size_t e, size_t) {
        std::fill(first.begin() + int64_t(b), first.begin() + int64_t(e), -1);
        std::fill(sizes.begin() + int64_t(b), sizes.begin() + int64_t(e), 0);
    });
    // Private tables cost slots * threads entries, so they are used only up to about a million in
    // total.
    if (slots * threads <= (size_t(1) << 20)) {
        // Few slots: each thread keeps its own first rows and sizes while writing the slots.
        std::vector<std::vector<int64_t>> f(threads), z(threads);
        parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
            f[c].assign(slots, -1);
            z[c].assign(slots, 0);
            int64_t *fc = f[c].data(), *zc = z[c].data();
            for (size_t i = b; i < e; ++i) {
                const int32_t s = slotOf(i);
                if (rowSlot)
                    rowSlot[i] = s;
                if (fc[s] < 0)
                    fc[s] = int64_t(i);
                ++zc[s];
            }
        });
        // Threads are visited in row order, so the first one with a row for the slot has the
        // smallest.
        for (size_t c = 0; c < threads; ++c)
            for (size_t s = 0; s < slots; ++s) {
                if (first[s] < 0)
                    first[s] = f[c][s];
                sizes[s] += z[c][s];
            }
    } else {
        // Many slots: shared tables updated atomically; a slot's rows rarely span threads.
        parallel::forParts(n, threads, [&](size_t b, size_t e, size_t) {
            for (size_t i = b; i < e; ++i) {
                const int32_t s = slotOf(i);
                if (rowSlot)
                    rowSlot[i] = s;
                std::atomic_ref<int64_t>(sizes[size_t(s)]).fetch_add(1, std::memory_order_relaxed);
                std::atomic_ref<int64_t> f(first[size_t(s)]);
                int64_t cur = f.load(std::memory_order_relaxed);
                // Threads reach a slot in any order, so the smaller row wins: the loop stores i
                // only while the slot is empty or holds a later row. A failed exchange reloads
                // `cur`, and the condition is tested again.
                while ((cur < 0 || cur > int64_t(i)) &&
                       !f.compare_exchange_weak(cur, int64_t(i), std::memory_order_relaxed)) {
                }
            }
        });
    }
    // Groups: ascending slots (missing last) or order of first appearance.
    std::vector<int32_t> groups;
    // Going through the slots upwards yields the keys sorted, with the missing group last as its
    // slot is the highest.
    for (size_t s = 0; s < slots; ++s)
        if (first[s] >= 0 && !(dropna && s == range))
            groups.push_back(int32_t(s));
    if (!sort && groups.size() > 1) {
        // For few groups sorting is cheaper than a pass over every row.
        if (groups.size() * 16 < n) {
            std::sort(groups.begin(), groups.end(),
                      [&](int32_t a, int32_t b) { return first[size_t(a)] < first[size_t(b)]; });
        } else {
            // Many groups: mark the first rows and read the slots back in row order.
            std::vector<uint8_t, NoInitAllocator<uint8_t>> mark(n);
            parallel::forParts(n, threads, [&](size_t b, size_t e, size_t) {
                std::memset(mark.data() + b, 0, e - b);
            });
            for (int32_t g : groups)
                mark[size_t(first[size_t(g)])] = 1;
            groups.clear();
            // A marked row is the first of exactly one group, so each group is added back once, in
            // order of appearance. A dropped missing group was not marked and does not return.
            for (size_t i = 0; i < n; ++i)
                if (mark[i])
                    groups.push_back(slotOf(i));
        }
    }
    Factorization out;
    // Slots without a group stay -1, and so a dropped missing key becomes code -1.
    std::vector<int32_t> toGroup(slots, -1);
    for (size_t g = 0; g < groups.size(); ++g) {
        toGroup[size_t(groups[g])] = int32_t(g);
        out.firstRow.push_back(first[size_t(groups[g])]);
        if (withSizes)
            out.sizes.push_back(sizes[size_t(groups[g])]);
    }
    if (wantCodes) {
        parallel::forParts(n, threads, [&](size_t b, size_t e, size_t) {
            // The slot array is rewritten in place and then handed over as the codes, which avoids
            // a second array of n entries.
            for (size_t i = b; i < e; ++i)
                slot[i] = toGroup[size_t(slot[i])];
        });
        out.codes = std::move(slot);
    }
    return out;
}

// Keys already in ascending order without missing ones (signal labels, numbered as events
// are found) hold each group in one run of rows: the run number is the code, found in two
// passes over row chunks without hashing. Groups then come out sorted, which is also their
// order of appearance. Nothing when a key is missing or out of order.
template <class T> std::optional<Factorization> runsFactorize(const T *p, size_t n, bool withSizes)
{
    if (n < 4096)
        return std::nullopt;
    const size_t threads = workerCount(n);
    // Run starts per chunk; a chunk that finds a missing or descending key gives up.
    std::vector<int64_t> starts(threads, 0);
    std::atomic<bool> ordered{true};
    parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
        // Each chunk counts the runs that begin in it, comparing its first row with the last row
        // of the chunk before. Row 0 has no predecessor and always begins a run.
        int64_t count = b == 0 ? 1 : 0;
        for (size_t i = b == 0 ? 1 : b; i < e; ++i) {
            const T prev = p[i - 1], cur = p[i];
            // NaN fails the comparison: missing keys leave this path too.
            if (!(cur >= prev)) {
                ordered.store(false, std::memory_order_relaxed);
                return;
            }
            count += cur != prev;
            // Looks at the shared flag only every 65536 rows: often enough to stop soon after
            // another chunk has given up, without a load per row.
            if ((i & 0xffff) == 0 && !ordered.load(std::memory_order_relaxed))
                return;
        }
        starts[c] = count;
    });
    if (!ordered.load())
        return std::nullopt;
    // offset[c] is the number of runs begun before chunk c. Keys 5 5 6 6 | 6 7 in two chunks give
    // starts {2, 1} and offsets {0, 2, 3}.
    std::vector<int64_t> offset(threads + 1, 0);
    for (size_t c = 0; c < threads; ++c)
        offset[c + 1] = offset[c] + starts[c];
    const size_t groups = size_t(offset[threads]);
    // Codes are int32, so more groups than that cannot be numbered.
    if (groups > size_t(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    Factorization f;
    f.codes = CodeVector(n);
    f.firstRow = hugeVector<int64_t>(groups);
    parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
        // Begins with the id of the run that may continue from the previous chunk. In the example
        // above chunk 1 begins with id 1, its first 6 keeps code 1, and the 7 moves on to 2. In
        // chunk 0 the id begins at -1, and row 0 raises it at once.
        int32_t id = int32_t(offset[c]) - 1;
        int32_t *codes = f.codes.data();
        int64_t *first = f.firstRow.data();
        for (size_t i = b; i < e; ++i) {
            if (i == 0 || p[i] != p[i - 1])
                first[++id] = int64_t(i);
            codes[i] = id;
        }
    });
    if (withSizes) {
        f.sizes = hugeVector<int64_t>(groups);
        // A run ends where the next one begins, and the last one ends at n.
        for (size_t g = 0; g < groups; ++g)
            f.sizes[g] = (g + 1 < groups ? f.firstRow[g + 1] : int64_t(n)) - f.firstRow[g];
    }
    return f;
}

// Other dtypes get an empty result, which sends the caller to its next route.
std::optional<Factorization> tryRuns(const Column &column, bool withSizes)
{
    switch (column.dtype()) {
    case DType::Float64:
        return runsFactorize(column.f64().data(), column.size(), withSizes);
    case DType::Float32:
        return runsFactorize(column.f32().data(), column.size(), withSizes);
    case DType::Int64:
        return runsFactorize(column.i64().data(), column.size(), withSizes);
    default:
        return std::nullopt;
    }
}

// Passes the typed data on for the dtypes denseFactorize can treat as numbers; the others get an
// empty result.
std::optional<Factorization> tryDense(const Column &column, bool sort, bool dropna, bool withSizes,
                                      bool wantCodes)
{
    switch (column.dtype()) {
    case DType::Float64:
        return denseFactorize(column.f64().data(), column.size(), sort, dropna, withSizes,
                              wantCodes);
    case DType::Float32:
        return denseFactorize(column.f32().data(), column.size(), sort, dropna, withSizes,
                              wantCodes);
    case DType::Int64:
        return denseFactorize(column.i64().data(), column.size(), sort, dropna, withSizes,
                              wantCodes);
    default:
        return std::nullopt;
    }
}

} // namespace

// Large blocks are mappings aligned to huge pages and advised as such; small ones come from
// malloc.
void *allocateLarge(size_t bytes)
{
    // releaseLarge decides by the same limit, so the two must change together.
    if (bytes < 2 * memory::kHugePage) {
        // malloc(0) may return null, which would look like a failed allocation, so at least one
        // byte is requested.
        void *p = std::malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void *p = memory::mapHugeAligned(bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
}

// `bytes` must be the number given to allocateLarge. It alone decides between free and unmapping,
// and a number on the other side of the limit would pass the block to the wrong one.
void releaseLarge(void *p, size_t bytes) noexcept
{
    if (bytes < 2 * memory::kHugePage)
        std::free(p);
    else
        memory::unmapHugeAligned(p, bytes);
}

size_t workerCount(size_t n, size_t minPerThread)
{
    // Inside another parallel loop the work runs on this thread alone: several of the
    // partitioned passes read every row once per part.
    if (parallel::inTask())
        return 1;
    // One thread per minPerThread rows, at least 1 and at most 8: 200000 rows at 65536 each give
    // 3. The inner max guards against dividing by zero.
    const size_t cap = std::min<size_t>(parallel::threadCount(), 8);
    return std::clamp<size_t>(n / std::max<size_t>(1, minPerThread), 1, cap);
}

// Three-way comparison of two cells, possibly from different columns. Columns of the same dtype
// compare their raw values, and other pairs go through compareValues. A NaN on either side gives
// 0, so missing cells have to be kept out of a sort.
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

// Builds an index from the key cells. float64 and int64 keep their type through a plain copy, and
// other dtypes pass through generic values.
Index keyLabels(const Column &keys, Value name)
{
    switch (keys.dtype()) {
    case DType::Float64: {
        const auto v = keys.f64();
        std::vector<double> labels = hugeVector<double>(v.size());
        std::copy(v.begin(), v.end(), labels.begin());
        return Index::float64(std::move(labels), std::move(name));
    }
    case DType::Int64: {
        const auto v = keys.i64();
        return Index(std::vector<int64_t>(v.begin(), v.end()), std::move(name));
    }
    default:
        return Index(keys.values(), std::move(name));
    }
}

// The slot route alone, with codes and without sizes. An empty result means the keys do not suit
// it, and the caller has to use another way.
std::optional<Factorization> factorizeDense(const Column &column, bool sort, bool dropna)
{
    return tryDense(column, sort, dropna, false, true);
}

Factorization factorize(const Column &column, bool sort, bool dropna, bool withSizes)
{
    const size_t n = column.size();
    // Tried first as the cheapest. It needs neither `sort` nor `dropna`: ascending keys are sorted
    // and in order of appearance at once, and a column with a missing key is declined.
    if (auto runs = tryRuns(column, withSizes))
        return std::move(*runs);
    // Orders its groups itself, so its result skips the sorting below.
    if (auto dense = tryDense(column, sort, dropna, withSizes, true))
        return std::move(*dense);
    Factorization f;
    const size_t threads = workerCount(n);
    if (column.dtype() == DType::Object) {
        f = factorizeObject(column, dropna, withSizes);
    } else {
        f = withKeys(column, [&](const auto &keyOf, bool int64Keys) {
            size_t expected = 0;
            // Receives `sort` so that it can leave out the merge by first row when applyOrder will
            // reorder the groups anyway.
            if (threads > 1 && manyDistinct(n, keyOf, expected))
                return factorizePartitioned(n, keyOf, dropna, int64Keys, withSizes, sort, threads,
                                            expected);
            return factorizeKeyed(n, keyOf, dropna, int64Keys, withSizes, threads);
        });
    }
    if (sort && f.count() > 1) {
        // With dropna there is no missing group, so the search for it is skipped.
        const int32_t na = dropna ? -1 : missingGroup(column, f);
        applyOrder(f, sortedOrder(column, f.firstRow, na), threads);
    }
    return f;
}

// Groups and sizes only, in order of first appearance; `codes` comes back empty on every route.
Factorization countGroups(const Column &column, bool dropna)
{
    const size_t n = column.size();
    if (auto dense = tryDense(column, false, dropna, true, false))
        return std::move(*dense);
    if (column.dtype() == DType::Object) {
        Factorization f = factorizeObject(column, dropna, true);
        // factorizeObject always makes codes. Swapping with an empty vector frees their memory,
        // which clear() need not do.
        CodeVector().swap(f.codes);
        return f;
    }
    return withKeys(column, [&](const auto &keyOf, bool int64Keys) {
        return countKeyed(n, keyOf, dropna, int64Keys);
    });
}

namespace {

// Groups of (a, b) code pairs; both code sets sorted gives lexicographic order when sorting.
Factorization combinePair(const Factorization &a, size_t nb, const CodeVector &b, bool sort,
                          bool withSizes)
{
    const size_t n = a.codes.size();
    // Number of possible pairs. Both counts fit in int32, so the product cannot overflow 64 bits
    // or reach kMissingKey.
    const uint64_t range = uint64_t(a.count()) * uint64_t(nb);
    const size_t threads = workerCount(n);
    auto keyOf = [&](size_t i) -> uint64_t {
        const int32_t x = a.codes[i], y = b[i];
        if (x < 0 || y < 0)
            return kMissingKey;
        // Numbers the pairs row by row, as in a table nb wide: with nb = 3 the pair (2, 1) becomes
        // 7. If both code sets are sorted, ascending keys mean order by a, then by b.
        return uint64_t(x) * nb + uint64_t(y);
    };
    Factorization f;
    // The array may have about a million entries, or twice the rows if that is more; beyond that
    // the pairs are hashed.
    if (range <= std::max<uint64_t>(1 << 20, 2 * uint64_t(n))) {
        // Dense: an array over every possible pair.
        std::vector<int32_t> ids(range, -1);
        // A row dropped in either key is dropped from the pair. If b has no groups, range is 0 and
        // ids is empty, but then all of its codes are negative and ids is never indexed.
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
            // Visiting the pairs in ascending key order lists the groups sorted, so no comparison
            // sort is needed.
            for (uint64_t k = 0; k < range; ++k)
                if (ids[k] >= 0)
                    order.push_back(ids[k]);
            applyOrder(f, order, threads);
        }
        return f;
    }
    // Dropping missing keys is right whatever the caller chose: with dropna off, the columns
    // already gave missing cells a group of their own and no code is negative.
    f = factorizeKeyed(n, keyOf, true, false, withSizes, threads);
    if (sort && f.count() > 1) {
        std::vector<int32_t> order(f.count());
        std::iota(order.begin(), order.end(), 0);
        std::vector<uint64_t> keys(f.count());
        // All rows of a group share one key, so the first row is enough to recompute it.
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
    // Sizes of intermediate groupings would be thrown away, so only the last combination counts
    // them.
    Factorization acc = factorize(*keys[0], sort, dropna, false);
    for (size_t k = 1; k < keys.size(); ++k) {
        if (keys[k]->size() != acc.codes.size())
            throw std::invalid_argument("Grouper and axis must be same length");
        const Factorization next = factorize(*keys[k], sort, dropna, false);
        const bool last = k + 1 == keys.size();
        // Each step yields dense codes again, so the next product counts only pairs that really
        // occur and not every combination of all keys. With `sort` the accumulated codes are
        // already in order, which keeps the final order lexicographic over all columns.
        acc = combinePair(acc, next.count(), next.codes, sort, last && withSizes);
    }
    return acc;
}

// Numbers the keys of two tables together, so that equal keys get the same code on both sides and
// the codes can be compared directly. The columns of left and right correspond by position.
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
    // Pointers are taken only after `stacked` is complete, so no later growth can move the columns
    // away from them.
    for (const Column &c : stacked)
        ptrs.push_back(&c);
    // Missing keys are kept, so no code is negative, and missing cells on both sides share a
    // group.
    Factorization f = factorizeKeys(ptrs, sort, false, false);
    SharedCodes out;
    out.count = f.count();
    // The first nl codes belong to the left rows and the next nr to the right ones, following the
    // order of the stacking.
    out.left.assign(f.codes.begin(), f.codes.begin() + int64_t(nl));
    out.right.assign(f.codes.begin() + int64_t(nl), f.codes.begin() + int64_t(nl + nr));
    return out;
}

} // namespace orvane::frame::detail
