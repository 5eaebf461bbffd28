/*
 * Holds axis labels in one of four layouts, where m_kind says which members are in use: start,
 * stop and step for a range, otherwise m_ints, m_floats or m_objects. The constructors and static
 * makers choose the kind, and the other methods branch on it. Methods that derive an index return
 * a new one, staying a range where arithmetic allows and falling back to int64, float64 or object
 * labels. Lookups by label go through find(), except where two ranges of step 1 are matched by
 * arithmetic. Long int64 indexes carry a hash table that the first find() fills once and copies
 * share, so m_ints must not change after that.
 */
#include "lib/frame/index.h"

#include "lib/frame/cellcache_p.h"
#include "lib/frame/frame_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

namespace orvane::frame {

using detail::sameKey;

namespace {

// Labels that pandas turns into a Float64Index: numbers and None, not all ints.
bool floatLabels(const ValueList &labels)
{
    // None alone is not enough: [1, None] gives true, while [None, None] gives false and stays
    // object. All-int lists also give true here, so the constructor has to test for them first.
    bool number = false;
    for (const Value &v : labels) {
        if (v.isInt() || v.isFloat())
            number = true;
        else if (!v.isNone())
            return false;
    }
    return number;
}

// One bit pattern per float label as pandas hashes them: -0.0 is 0.0, every NaN alike.
uint64_t floatKey(double d)
{
    // Only NaN differs from itself. The keys are compared as bits, so NaNs with different payloads
    // need one common pattern, and so do the two zeros, which compare equal but differ in the sign
    // bit.
    if (d != d)
        return std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
    return std::bit_cast<uint64_t>(d == 0.0 ? 0.0 : d);
}

// Equality of whole label lists where NaN matches NaN, which a plain == on the vectors would deny.
// Lists of different length are unequal, since both ends are passed to std::equal.
bool sameFloats(std::span<const double> a, std::span<const double> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](double x, double y) { return x == y || (x != x && y != y); });
}

} // namespace

namespace detail {

// Open addressing over the labels' positions: a slot holds position + 1 (0 empty), the first
// position of each label, in a power-of-two table at most half full.
struct IntLookup {
    // Guards build(), so threads that make the first lookup together fill the table once and the
    // others wait for it.
    std::once_flag built;
    // Positions rather than pointers or labels, so the table works with the m_ints of any copy of
    // the index that shares it.
    std::vector<uint64_t> slots;

    // Spreads the key over all 64 bits, because the slot is taken from the low bits alone.
    // Unmixed, labels that are multiples of 256 would all start at slot 0 of a 256-slot table and
    // probe one long run.
    static uint64_t mix(int64_t key)
    {
        uint64_t x = uint64_t(key) + 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }
    void build(const std::vector<int64_t> &labels)
    {
        // 100 labels ask for 200 slots and get 256. At least half the slots stay empty, which is
        // what ends the probing loops here and in find(), and the power of two lets a mask replace
        // the modulo.
        slots.assign(std::bit_ceil(labels.size() * 2), 0);
        const uint64_t mask = slots.size() - 1;
        for (size_t i = 0; i < labels.size(); ++i) {
            for (uint64_t s = mix(labels[i]) & mask;; s = (s + 1) & mask) {
                if (slots[s] == 0) {
                    slots[s] = i + 1;
                    break;
                }
                // A repeated label is not entered again, so the slot keeps its first position, the
                // one find() must report.
                if (labels[slots[s] - 1] == labels[i])
                    break;
            }
        }
    }
    // Needs build() to have run, with the same labels as passed here. An empty slot ends the
    // search: nothing is ever removed, so a stored key cannot lie beyond one on its probe path.
    std::optional<size_t> find(const std::vector<int64_t> &labels, int64_t key) const
    {
        const uint64_t mask = slots.size() - 1;
        for (uint64_t s = mix(key) & mask; slots[s] != 0; s = (s + 1) & mask)
            if (labels[slots[s] - 1] == key)
                return size_t(slots[s] - 1);
        return std::nullopt;
    }
};

} // namespace detail

namespace {

// Below this many labels a scan is as quick as the table and needs no memory.
constexpr size_t kHashedLabels = 64;

} // namespace

void Index::makeLookup()
{
    // Only the empty holder is made here; an index that is never searched does not pay for the
    // table. The holder must exist before the index is copied, or each copy would build its own.
    if (m_kind == Kind::Int64 && m_ints.size() >= kHashedLabels)
        m_lookup = std::make_shared<detail::IntLookup>();
}

Index::~Index()
{
    // The body runs before the members are destroyed, so m_ints can still be moved out. The flag
    // starts false and is carried along by copies.
    if (m_keepLabels)
        detail::cacheCells(std::move(m_ints));
}

Index::Index(std::vector<int64_t> labels, Value name)
    : m_kind(Kind::Int64), m_ints(std::move(labels)), m_name(std::move(name))
{
    makeLookup();
}

Index::Index(ValueList labels, Value name) : m_name(std::move(name))
{
    bool allInt =
        std::all_of(labels.begin(), labels.end(), [](const Value &v) { return v.isInt(); });
    // all_of is true for an empty list, hence the extra test; without it an empty list would
    // become int64 instead of object.
    if (allInt && !labels.empty()) {
        m_kind = Kind::Int64;
        m_ints.reserve(labels.size());
        for (const auto &v : labels)
            m_ints.push_back(v.toInt());
        makeLookup();
    } else if (labels.empty()) {
        // pandas' Index([]) is object dtype.
        m_kind = Kind::Object;
    } else if (floatLabels(labels)) {
        m_kind = Kind::Float64;
        m_floats.reserve(labels.size());
        for (const auto &v : labels)
            m_floats.push_back(v.isNone() ? std::numeric_limits<double>::quiet_NaN()
                                          : v.toDouble());
    } else {
        m_kind = Kind::Object;
        m_objects = std::move(labels);
    }
}

Index Index::float64(std::vector<double> labels, Value name)
{
    Index ix;
    ix.m_kind = Kind::Float64;
    ix.m_floats = std::move(labels);
    ix.m_name = std::move(name);
    return ix;
}

Index Index::range(int64_t start, int64_t stop, int64_t step, Value name)
{
    // size() and find() divide by the step, so zero must never get into a range.
    if (step == 0)
        throw std::invalid_argument("Step must not be zero");
    Index ix;
    // The stop is kept as given, not trimmed to the last label: range(0, 10, 3) holds 0, 3, 6, 9
    // and still reports stop 10.
    ix.m_start = start;
    ix.m_stop = stop;
    ix.m_step = step;
    ix.m_name = std::move(name);
    return ix;
}

Index Index::texts(const std::vector<std::string> &labels, Value name)
{
    ValueList v;
    v.reserve(labels.size());
    for (const auto &s : labels)
        v.emplace_back(s);
    Index ix;
    // The kind is set directly instead of being inferred from the values, so the result is object
    // for an empty list too.
    ix.m_kind = Kind::Object;
    ix.m_objects = std::move(v);
    ix.m_name = std::move(name);
    return ix;
}

size_t Index::size() const
{
    switch (m_kind) {
    case Kind::Range: {
        // Rounds the division up: 0 to 10 by 3 gives (10 + 2) / 3 = 4 labels. Going down, 10 to 0
        // by -3 gives (10 + 3 - 1) / 3 = 4, the labels 10, 7, 4, 1. A stop on the wrong side of
        // the start means an empty range.
        if (m_step > 0)
            return m_stop > m_start ? size_t((m_stop - m_start + m_step - 1) / m_step) : 0;
        return m_start > m_stop ? size_t((m_start - m_stop - m_step - 1) / -m_step) : 0;
    }
    case Kind::Int64:
        return m_ints.size();
    case Kind::Float64:
        return m_floats.size();
    case Kind::Object:
        return m_objects.size();
    }
    return 0;
}

Value Index::at(size_t i) const
{
    if (i >= size())
        throw std::out_of_range("index " + std::to_string(i) +
                                " is out of bounds for axis 0 with size " + std::to_string(size()));
    switch (m_kind) {
    case Kind::Range:
        return Value(int64_t(m_start + int64_t(i) * m_step));
    case Kind::Int64:
        return Value(int64_t(m_ints[i]));
    case Kind::Float64:
        return Value(m_floats[i]);
    case Kind::Object:
        return m_objects[i];
    }
    return {};
}

ValueList Index::values() const
{
    if (m_kind == Kind::Object)
        return m_objects;
    ValueList out;
    size_t n = size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(at(i));
    return out;
}

std::vector<int64_t> Index::int64Values() const
{
    if (m_kind == Kind::Int64)
        return m_ints;
    if (m_kind == Kind::Object || m_kind == Kind::Float64)
        throw std::logic_error("index labels are not int64");
    std::vector<int64_t> out = detail::hugeVector<int64_t>(size());
    // Each chunk computes its labels from the position alone and writes only its own cells, so the
    // chunks need no order or locking.
    parallel::forChunks(out.size(), 1 << 18, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            out[i] = m_start + int64_t(i) * m_step;
    });
    return out;
}

std::span<const double> Index::float64Values() const
{
    if (m_kind != Kind::Float64)
        throw std::logic_error("index labels are not float64");
    // A view into this index, not a copy: it must not outlive the index or be used after the index
    // is assigned to.
    return m_floats;
}

std::vector<double> Index::doubleValues() const
{
    if (m_kind == Kind::Float64)
        return m_floats;
    // Object labels are refused by int64Values(), which throws. Integers beyond 2^53 in size may
    // be rounded when they become doubles.
    const std::vector<int64_t> ints = int64Values();
    return std::vector<double>(ints.begin(), ints.end());
}

std::string Index::dtypeName() const
{
    switch (m_kind) {
    case Kind::Object:
        return "object";
    case Kind::Float64:
        return "float64";
    default:
        return "int64";
    }
}

std::optional<size_t> Index::find(const Value &label) const
{
    if (m_kind == Kind::Float64) {
        // None does not find a NaN label here, although the constructor stores None as NaN; the
        // caller has to ask with NaN.
        if (!label.isInt() && !label.isFloat())
            return std::nullopt;
        const double key = label.toDouble();
        // NaN needs its own scan because == never matches it. The ordinary scan lets 0.0 find -0.0
        // and the int 1 find 1.0.
        const auto it = key != key ? std::find_if(m_floats.begin(), m_floats.end(),
                                                  [](double x) { return x != x; })
                                   : std::find(m_floats.begin(), m_floats.end(), key);
        if (it == m_floats.end())
            return std::nullopt;
        return size_t(it - m_floats.begin());
    }
    if (m_kind != Kind::Object) {
        int64_t key;
        // A float label matches only when it is a whole number: 2.0 looks up 2, while 2.5 and NaN
        // find nothing. The range test comes first because casting a double outside int64 is
        // undefined.
        if (label.isInt())
            key = label.toInt();
        else if (label.isFloat() && fitsInt64(label.toDouble()) &&
                 label.toDouble() == std::floor(label.toDouble()))
            key = int64_t(label.toDouble());
        else
            return std::nullopt;
        if (m_kind == Kind::Range) {
            // In range(0, 10, 3), label 6 gives 6 / 3 = position 2, 7 leaves a remainder, and 12
            // gives position 4, past the four labels. With a negative step the signs cancel: in
            // range(10, 0, -3), label 4 gives -6 / -3 = 2.
            int64_t off = key - m_start;
            if (off % m_step != 0)
                return std::nullopt;
            int64_t pos = off / m_step;
            if (pos < 0 || size_t(pos) >= size())
                return std::nullopt;
            return size_t(pos);
        }
        if (m_lookup) {
            std::call_once(m_lookup->built, [&] { m_lookup->build(m_ints); });
            return m_lookup->find(m_ints, key);
        }
        auto it = std::find(m_ints.begin(), m_ints.end(), key);
        if (it == m_ints.end())
            return std::nullopt;
        return size_t(it - m_ints.begin());
    }
    // A linear scan using sameKey, so None finds None and NaN finds NaN, and the first match wins.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (sameKey(m_objects[i], label))
            return i;
    }
    return std::nullopt;
}

std::vector<int64_t> Index::positionsOf(const Index &labels) const
{
    const size_t n = labels.size();
    std::vector<int64_t> out(n, -1);
    if (isRange() && labels.isRange() && m_step == 1 && labels.m_step == 1) {
        // The shift is the position here of the first of `labels`. With 0..4 here and labels 3..6
        // it is 3, so the result is 3, 4, -1, -1.
        const int64_t shift = labels.m_start - m_start, here = int64_t(size());
        for (size_t i = 0; i < n; ++i) {
            const int64_t pos = shift + int64_t(i);
            out[i] = pos >= 0 && pos < here ? pos : -1;
        }
        return out;
    }
    for (size_t i = 0; i < n; ++i)
        if (const auto pos = find(labels.at(i)))
            out[i] = int64_t(*pos);
    return out;
}

std::optional<size_t> Index::firstAbsent(const Index &labels) const
{
    const size_t n = labels.size();
    if (isRange() && labels.isRange() && m_step == 1 && labels.m_step == 1) {
        if (n == 0)
            return std::nullopt;
        const int64_t shift = labels.m_start - m_start, here = int64_t(size());
        if (shift < 0)
            return size_t(0);
        // With 0..4 here and labels 3..6, 3 + 4 > 5, so the first absent label is at 5 - 3 = 2.
        // When the labels start past the end here, the difference is negative and the maximum
        // turns it into 0, the very first label.
        if (shift + int64_t(n) > here)
            return size_t(std::max<int64_t>(0, here - shift));
        return std::nullopt;
    }
    for (size_t i = 0; i < n; ++i)
        if (!find(labels.at(i)))
            return i;
    return std::nullopt;
}

size_t Index::locate(const Value &label) const
{
    auto pos = find(label);
    if (!pos)
        throw std::out_of_range(detail::keyErrorText(label));
    return *pos;
}

bool Index::isUnique() const
{
    if (m_kind == Kind::Range)
        return true;
    if (m_kind == Kind::Int64) {
        std::unordered_set<int64_t> seen(m_ints.begin(), m_ints.end());
        return seen.size() == m_ints.size();
    }
    if (m_kind == Kind::Float64) {
        // Holds bit patterns from floatKey, so two NaNs count as a repeat, and so do 0.0 and -0.0.
        std::unordered_set<uint64_t> seen;
        seen.reserve(m_floats.size());
        for (double x : m_floats)
            if (!seen.insert(floatKey(x)).second)
                return false;
        return true;
    }
    // Compares every pair until a match turns up, so the time grows with the square of the label
    // count.
    for (size_t i = 0; i < m_objects.size(); ++i)
        for (size_t j = i + 1; j < m_objects.size(); ++j)
            if (sameKey(m_objects[i], m_objects[j]))
                return false;
    return true;
}

bool Index::isMonotonicIncreasing() const
{
    // Equal neighbours are allowed in the other kinds, and a range with a negative step still
    // passes when it has at most one label.
    if (m_kind == Kind::Range)
        return m_step > 0 || size() <= 1;
    if (m_kind == Kind::Int64)
        return std::is_sorted(m_ints.begin(), m_ints.end());
    if (m_kind == Kind::Float64) {
        // Any NaN label makes the index unordered, as pandas says even of [nan].
        for (size_t i = 0; i < m_floats.size(); ++i)
            if (m_floats[i] != m_floats[i] || (i > 0 && m_floats[i] < m_floats[i - 1]))
                return false;
        return true;
    }
    try {
        for (size_t i = 1; i < m_objects.size(); ++i)
            if (detail::pyLess(m_objects[i], m_objects[i - 1]))
                return false;
    } catch (const std::invalid_argument &) {
        // Labels that cannot be ordered, such as text beside ints, make the answer false rather
        // than an error.
        return false;
    }
    return true;
}

Index Index::take(std::span<const int64_t> positions) const
{
    size_t n = size();
    // The sign is tested first, so the cast to size_t only sees non-negative values.
    const auto outside = [n](int64_t p) { return p < 0 || size_t(p) >= n; };
    if (m_kind == Kind::Object) {
        for (int64_t p : positions)
            if (outside(p))
                throw std::out_of_range("indices are out-of-bounds");
        ValueList out;
        out.reserve(positions.size());
        for (int64_t p : positions)
            out.push_back(m_objects[size_t(p)]);
        Index ix;
        ix.m_kind = Kind::Object;
        ix.m_objects = std::move(out);
        ix.m_name = m_name;
        return ix;
    }
    // Checked while written, over the cores for long takes (a sort's whole order).
    const auto check = [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            if (outside(positions[i]))
                throw std::out_of_range("indices are out-of-bounds");
    };
    if (m_kind == Kind::Float64) {
        std::vector<double> out = detail::hugeVector<double>(positions.size());
        parallel::forChunks(positions.size(), 1 << 16, [&](size_t b, size_t e) {
            // Each chunk checks its own positions before it reads through them, so no label is
            // read out of bounds.
            check(b, e);
            for (size_t i = b; i < e; ++i)
                out[i] = m_floats[size_t(positions[i])];
        });
        return float64(std::move(out), m_name);
    }
    std::vector<int64_t> out = detail::hugeVector<int64_t>(positions.size());
    parallel::forChunks(positions.size(), 1 << 16, [&](size_t b, size_t e) {
        check(b, e);
        if (m_kind == Kind::Range) {
            for (size_t i = b; i < e; ++i)
                out[i] = m_start + positions[i] * m_step;
        } else {
            for (size_t i = b; i < e; ++i)
                out[i] = m_ints[size_t(positions[i])];
        }
    });
    // Labels taken from a range become int64 even if the positions are consecutive; drop() calls
    // slice() when it wants to keep a range.
    return Index(std::move(out), m_name);
}

Index Index::slice(size_t begin, size_t end) const
{
    // The end is clamped before the begin so that begin <= end holds afterwards: on five labels,
    // slice(3, 100) gives the last two and slice(7, 9) gives none.
    end = std::min(end, size());
    begin = std::min(begin, end);
    // The new stop is the label that would stand at `end`: range(0, 10, 3).slice(1, 3) becomes
    // range(3, 9, 3), the labels 3 and 6.
    if (m_kind == Kind::Range)
        return range(m_start + int64_t(begin) * m_step, m_start + int64_t(end) * m_step, m_step,
                     m_name);
    if (m_kind == Kind::Int64)
        return Index(std::vector<int64_t>(m_ints.begin() + begin, m_ints.begin() + end), m_name);
    if (m_kind == Kind::Float64)
        return float64(std::vector<double>(m_floats.begin() + begin, m_floats.begin() + end),
                       m_name);
    Index ix;
    ix.m_kind = Kind::Object;
    ix.m_objects.assign(m_objects.begin() + begin, m_objects.begin() + end);
    ix.m_name = m_name;
    return ix;
}

Index Index::append(const Index &other) const
{
    // The name survives only when both sides carry the same one.
    Value name = m_name == other.m_name ? m_name : Value();
    if (empty() && other.isRange()) {
        Index r = other;
        r.m_name = name;
        return r;
    }
    if (other.empty()) {
        Index r = *this;
        r.m_name = name;
        return r;
    }
    if (isRange() && other.isRange()) {
        // The continuation is judged by the label due next, not by the stop. range(0, 10, 3) is
        // due 12, so range(12, 18, 3) joins it as range(0, 18, 3). A single label has no visible
        // step, so any step of `other` will do. Both sides are non-empty by now.
        int64_t next = m_start + int64_t(size()) * m_step;
        if (other.m_start == next && (other.m_step == m_step || other.size() == 1))
            return range(m_start, next + int64_t(other.size()) * m_step, m_step, name);
        // One label here can take on the step of `other`: 4 followed by 6, 8 becomes range(4, 10,
        // 2).
        if (size() == 1 && other.m_start == m_start + other.m_step)
            return range(m_start, other.m_start + int64_t(other.size()) * other.m_step,
                         other.m_step, name);
    }
    if (isNumeric() && other.isNumeric() &&
        (m_kind == Kind::Float64 || other.m_kind == Kind::Float64)) {
        auto a = doubleValues();
        auto b = other.doubleValues();
        a.insert(a.end(), b.begin(), b.end());
        return float64(std::move(a), name);
    }
    if (isNumeric() && other.isNumeric()) {
        auto a = int64Values();
        auto b = other.int64Values();
        a.insert(a.end(), b.begin(), b.end());
        return Index(std::move(a), name);
    }
    // With an object side the result is object, and its labels are not examined again for a
    // numeric kind.
    ValueList a = values(), b = other.values();
    a.insert(a.end(), b.begin(), b.end());
    Index ix;
    ix.m_kind = Kind::Object;
    ix.m_objects = std::move(a);
    ix.m_name = name;
    return ix;
}

Index Index::drop(std::span<const size_t> positions) const
{
    size_t n = size();
    // One flag per position makes the order of `positions` and any repeats in it irrelevant.
    std::vector<uint8_t> gone(n, 0);
    for (size_t p : positions) {
        if (p >= n)
            throw std::out_of_range("index " + std::to_string(p) +
                                    " is out of bounds for axis 0 with size " + std::to_string(n));
        gone[p] = 1;
    }
    std::vector<int64_t> keep;
    for (size_t i = 0; i < n; ++i)
        if (!gone[i])
            keep.push_back(int64_t(i));
    // Dropping keeps a RangeIndex only when the rest is still a range; pandas 1.5 gives
    // Int64Index otherwise.
    if (m_kind == Kind::Range) {
        bool contiguous = true;
        for (size_t i = 1; i < keep.size(); ++i)
            contiguous &= keep[i] == keep[i - 1] + 1;
        // Dropping positions 0 and 4 of 0..4 keeps 1, 2, 3 and gives the range 1..3; dropping only
        // position 2 leaves a gap and goes on to take(), which gives int64 labels.
        if (contiguous && !keep.empty())
            return slice(size_t(keep.front()), size_t(keep.back()) + 1);
        if (keep.empty())
            return range(0, 0, 1, m_name);
    }
    return take(keep);
}

Index Index::insert(size_t loc, const Value &label) const
{
    size_t n = size();
    if (loc > n)
        throw std::out_of_range("index " + std::to_string(loc) +
                                " is out of bounds for axis 0 with size " + std::to_string(n));
    if (isNumeric() && (label.isFloat() || (m_kind == Kind::Float64 && label.isInt()))) {
        // A float label turns int labels into floats, as pandas' insert does.
        auto v = doubleValues();
        v.insert(v.begin() + loc, label.toDouble());
        return float64(std::move(v), m_name);
    }
    if (isNumeric() && label.isInt()) {
        // Only the next label in line, put at the end, keeps the range. For range(0, 10, 3) that
        // is 12, and the stop moves to 13, giving five labels. An empty range has no last label to
        // continue, so it takes the int64 path.
        if (m_kind == Kind::Range && loc == n && label.toInt() == m_start + int64_t(n) * m_step &&
            n > 0)
            return range(m_start, m_stop + m_step, m_step, m_name);
        auto v = int64Values();
        v.insert(v.begin() + loc, label.toInt());
        return Index(std::move(v), m_name);
    }
    // Reached for object indexes and for labels that are neither int nor float, so inserting text
    // or None into a numeric index makes it object.
    ValueList v = values();
    v.insert(v.begin() + loc, label);
    Index ix;
    ix.m_kind = Kind::Object;
    ix.m_objects = std::move(v);
    ix.m_name = m_name;
    return ix;
}

std::string Index::repr() const
{
    const std::string name = m_name.isNone() ? "" : ", name=" + m_name.repr();
    if (m_kind == Kind::Range)
        return "RangeIndex(start=" + std::to_string(m_start) + ", stop=" + std::to_string(m_stop) +
               ", step=" + std::to_string(m_step) + name + ")";
    const char *type = m_kind == Kind::Int64     ? "Int64Index"
                       : m_kind == Kind::Float64 ? "Float64Index"
                                                 : "Index";
    return std::string(type) + "(" + Value(values()).repr() + ", dtype='" + dtypeName() + "'" +
           name + ")";
}

bool Index::equals(const Index &other) const
{
    size_t n = size();
    if (n != other.size())
        return false;
    if (isNumeric() && other.isNumeric()) {
        if (m_kind == Kind::Float64 || other.m_kind == Kind::Float64)
            return sameFloats(doubleValues(), other.doubleValues());
        // Stops are not compared, as different ones can give the same labels: range(0, 10, 3) and
        // range(0, 12, 3) both hold 0, 3, 6, 9. With one label the step does not matter, and with
        // none nothing does.
        if (m_kind == Kind::Range && other.m_kind == Kind::Range)
            return n == 0 || (m_start == other.m_start && (n == 1 || m_step == other.m_step));
        return int64Values() == other.int64Values();
    }
    // At least one side is object here. Labels are compared by value, so an object index holding
    // the int 1 equals an int64 index holding 1.
    for (size_t i = 0; i < n; ++i)
        if (!sameKey(at(i), other.at(i)))
            return false;
    return true;
}

} // namespace orvane::frame
