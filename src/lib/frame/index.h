#pragma once

#include "lib/value/value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::frame {

namespace detail {
struct IntLookup;
}

// Row or column labels. A range (start, stop, step) is kept as three numbers, as pandas'
// RangeIndex, so the common 0..n-1 labels cost nothing; otherwise the labels are int64,
// float64 (pandas' Float64Index: NaN labels allowed, -0.0 equal to 0.0) or generic values
// (text column letters, mixed labels). Labels may repeat, as in pandas.
class Index {
public:
    enum class Kind { Range, Int64, Float64, Object };

    Index() = default; // empty range 0..0
    // A frame filter's labels are kept for reuse when freed, as its columns' cells.
    ~Index();
    Index(const Index &) = default;
    Index(Index &&) = default;
    Index &operator=(const Index &) = default;
    Index &operator=(Index &&) = default;
    explicit Index(std::vector<int64_t> labels, Value name = {});
    // Values that are all ints (not bools) become an int64 index; ints, floats and None with
    // at least one number, not all ints, become float64 (None as NaN), as pandas infers.
    explicit Index(ValueList labels, Value name = {});
    static Index float64(std::vector<double> labels, Value name = {});
    static Index range(int64_t start, int64_t stop, int64_t step = 1, Value name = {});
    static Index range(size_t n) { return range(0, int64_t(n)); }
    // Text labels, the usual column letters.
    static Index texts(const std::vector<std::string> &labels, Value name = {});

    Kind kind() const { return m_kind; }
    bool isRange() const { return m_kind == Kind::Range; }
    size_t size() const;
    bool empty() const { return size() == 0; }
    int64_t start() const { return m_start; }
    int64_t stop() const { return m_stop; }
    int64_t step() const { return m_step; }
    const Value &name() const { return m_name; }
    void setName(Value name) { m_name = std::move(name); }

    // Label at position i as a value (Int for range/int64 kinds, Float for float64).
    Value at(size_t i) const;
    ValueList values() const;
    // int64 labels (range and int64 kinds); throws std::logic_error for other labels.
    std::vector<int64_t> int64Values() const;
    // float64 labels (float64 kind only); throws std::logic_error for other labels.
    std::span<const double> float64Values() const;
    // Labels as doubles (range, int64 and float64 kinds); throws std::logic_error for objects.
    std::vector<double> doubleValues() const;
    bool isNumeric() const { return m_kind != Kind::Object; }
    // pandas' dtype of the labels: "int64", "float64" or "object".
    std::string dtypeName() const;

    // Position of the first label equal to `label` (1 == 1.0, NaN finds NaN, as pandas'
    // get_loc), or none. A long int64 index answers from a hash table of its labels, made on
    // the first lookup, as pandas' engine does.
    std::optional<size_t> find(const Value &label) const;
    // Position of `label`; throws std::out_of_range with pandas' KeyError text ("KeyError: 'Z'").
    size_t locate(const Value &label) const;
    bool contains(const Value &label) const { return find(label).has_value(); }
    // find() of each of `labels`: its position here or -1, as pandas' get_indexer; two ranges
    // answer by arithmetic, without a value per label.
    std::vector<int64_t> positionsOf(const Index &labels) const;
    // Position in `labels` of the first one not here, or none; two ranges answer by
    // arithmetic.
    std::optional<size_t> firstAbsent(const Index &labels) const;
    bool isUnique() const;
    bool isMonotonicIncreasing() const;

    // Labels at the given positions (int64 kind, as pandas' take); negative positions are
    // not allowed here.
    Index take(std::span<const int64_t> positions) const;
    // Positions [begin, end): a range stays a range, as pandas slicing keeps RangeIndex.
    Index slice(size_t begin, size_t end) const;
    // This followed by `other`; a range continued by a contiguous range stays a range.
    Index append(const Index &other) const;
    // Without the labels at `positions` (sorted or not).
    Index drop(std::span<const size_t> positions) const;
    // Inserts `label` before position `loc`.
    Index insert(size_t loc, const Value &label) const;

    // pandas' repr on one line, as error messages quote it: "Float64Index([1.5, nan],
    // dtype='float64', name='k')", "Int64Index(...)", "Index([...], dtype='object')",
    // "RangeIndex(start=0, stop=3, step=1)".
    std::string repr() const;

    // Same labels in the same order (names ignored), as Index.equals.
    bool equals(const Index &other) const;
    bool operator==(const Index &other) const { return equals(other) && m_name == other.m_name; }

private:
    friend class Frame;
    Kind m_kind = Kind::Range;
    int64_t m_start = 0, m_stop = 0, m_step = 1;
    std::vector<int64_t> m_ints;
    std::vector<double> m_floats;
    ValueList m_objects;
    Value m_name;
    bool m_keepLabels = false;
    // Long int64 labels only: shared by copies, as the labels never change once made.
    std::shared_ptr<detail::IntLookup> m_lookup;
    void makeLookup();
};

} // namespace orvane::frame
