/*
 * Builds pivot tables. makeGroups gives each data row a group number, aggregate reduces a value
 * field to one cell per group, pivotOne lays these cells out as a Slab for one function, and
 * pivotTable aligns the slabs and resolves their ids into labels. Group numbers ascend by row key
 * and then column key, and -1 means no group; the layout steps rely on both. Threaded sums split
 * the work between groups, not inside one, so floats are added in row order whichever route is
 * taken.
 */
#include "lib/frame/pivot.h"

#include "lib/frame/factorize_p.h"
#include "lib/frame/hugevector_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace orvane::frame {

namespace {

using Kind = AggFunc::Kind;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One step of pandas' Kahan-compensated group sum; the order of operations is pandas'.
inline void kahanAdd(double &sum, double &comp, double x)
{
    // comp holds the rounding error of the previous addition and is taken off the next value.
    // Adding 1 to 1e16 leaves the sum unchanged but sets comp to -1, so adding 1 again adds 2 and
    // gives 1e16 + 2. In exact arithmetic comp would be zero, so a build that lets the compiler
    // reorder floating-point math would remove the correction.
    const double y = x - comp;
    const double t = sum + y;
    comp = t - sum - y;
    sum = t;
}

bool numericOnly(Kind k)
{
    return k == Kind::Mean || k == Kind::Median || k == Kind::Std || k == Kind::Var;
}

bool isNumericColumn(const Column &c)
{
    return c.dtype() == DType::Float64 || c.dtype() == DType::Float32 ||
           c.dtype() == DType::Int64 || c.dtype() == DType::Bool;
}

// Does this aggregation keep the value field (pandas drops nuisance columns)?
bool accepts(Kind k, const Column &c)
{
    // Tested first because counting needs no arithmetic or ordering of the cells and so works for
    // any dtype.
    if (k == Kind::Count || k == Kind::Size)
        return true;
    if (numericOnly(k))
        return isNumericColumn(c);
    // Object columns may hold text, which adds by joining. Whether the cells really can be added
    // shows up later, when aggregateGeneric meets two that cannot.
    if (k == Kind::Sum)
        return isNumericColumn(c) || c.dtype() == DType::Object;
    // min / max
    return c.dtype() != DType::Category;
}

std::vector<double> asDoubles(const Column &c)
{
    if (c.dtype() == DType::Float64) {
        const auto s = c.f64();
        return std::vector<double>(s.begin(), s.end());
    }
    return c.toDoubles();
}

// pandas' Kahan-compensated group sums and means, Welford variances, in row order, so that
// results agree to the last bit.
Column aggregateNumeric(Kind kind, const Column &values, std::span<const int32_t> codes,
                        size_t groups)
{
    // A chain of special cases, most specific first, each returning its own dtype. What falls
    // through is worked out in doubles. Size comes first because it does not look at the values at
    // all, and Count differs from it just by skipping missing cells.
    const size_t n = codes.size();
    if (kind == Kind::Size) {
        std::vector<int64_t> out(groups, 0);
        for (size_t i = 0; i < n; ++i)
            if (codes[i] >= 0)
                ++out[size_t(codes[i])];
        return Column::int64(std::move(out));
    }
    if (kind == Kind::Count) {
        std::vector<int64_t> out(groups, 0);
        for (size_t i = 0; i < n; ++i)
            if (codes[i] >= 0 && !values.isMissing(i))
                ++out[size_t(codes[i])];
        return Column::int64(std::move(out));
    }
    // Kept in int64 because a double holds whole numbers exactly only up to 2^53. The other
    // functions of an int64 field go on to the double path below.
    if (values.dtype() == DType::Int64 &&
        (kind == Kind::Sum || kind == Kind::Min || kind == Kind::Max)) {
        const auto v = values.i64();
        std::vector<int64_t> out(groups, 0);
        // The zero in out is no valid starting point for a minimum or maximum: for 5 and 7 the
        // minimum would come out as 0. The first value of a group is therefore taken as it is.
        std::vector<uint8_t> seen(groups, 0);
        for (size_t i = 0; i < n; ++i) {
            const int32_t g = codes[i];
            if (g < 0)
                continue;
            int64_t &o = out[size_t(g)];
            if (kind == Kind::Sum)
                o += v[i];
            else if (!seen[size_t(g)])
                o = v[i];
            else if (kind == Kind::Min ? v[i] < o : v[i] > o)
                o = v[i];
            seen[size_t(g)] = 1;
        }
        return Column::int64(std::move(out));
    }
    if (values.dtype() == DType::Bool && (kind == Kind::Min || kind == Kind::Max)) {
        const auto v = values.b8();
        // Starts from the value that leaves the result unchanged: true for the minimum, which is a
        // logical and, and false for the maximum, a logical or.
        std::vector<uint8_t> out(groups, kind == Kind::Min ? 1 : 0);
        for (size_t i = 0; i < n; ++i) {
            const int32_t g = codes[i];
            if (g < 0)
                continue;
            if (kind == Kind::Min)
                out[size_t(g)] = out[size_t(g)] && v[i];
            else
                out[size_t(g)] = out[size_t(g)] || v[i];
        }
        return Column::boolean(std::move(out));
    }
    if (values.dtype() == DType::Bool && kind == Kind::Sum) {
        const auto v = values.b8();
        std::vector<int64_t> out(groups, 0);
        for (size_t i = 0; i < n; ++i)
            if (codes[i] >= 0)
                out[size_t(codes[i])] += v[i] ? 1 : 0;
        return Column::int64(std::move(out));
    }
    // Float64 cells are read in place. For other dtypes v points into owned, which is declared out
    // here so that it outlives the branch that fills it.
    std::vector<double> owned;
    std::span<const double> v;
    if (values.dtype() == DType::Float64) {
        v = values.f64();
    } else {
        owned = asDoubles(values);
        v = owned;
    }
    // Median skips empty groups, so their NaN has to be in place beforehand. The other functions
    // need zeros to accumulate on and set NaN afterwards where it is due.
    std::vector<double> out(groups, kind == Kind::Median ? kNaN : 0.0);
    std::vector<int64_t> nobs(groups, 0);
    switch (kind) {
    case Kind::Sum:
    case Kind::Mean: {
        std::vector<double> comp(groups, 0.0);
        for (size_t i = 0; i < n; ++i) {
            const int32_t g = codes[i];
            const double x = v[i];
            // x != x holds for NaN alone, so missing cells do not reach the sum or the count.
            if (g < 0 || x != x)
                continue;
            const size_t k = size_t(g);
            ++nobs[k];
            kahanAdd(out[k], comp[k], x);
        }
        // A group with nothing but NaN has the sum 0 but the mean NaN.
        if (kind == Kind::Mean)
            for (size_t k = 0; k < groups; ++k)
                out[k] = nobs[k] == 0 ? kNaN : out[k] / double(nobs[k]);
        break;
    }
    case Kind::Std:
    case Kind::Var: {
        std::vector<double> mean(groups, 0.0);
        for (size_t i = 0; i < n; ++i) {
            const int32_t g = codes[i];
            const double x = v[i];
            if (g < 0 || x != x)
                continue;
            const size_t k = size_t(g);
            ++nobs[k];
            // The mean before and the mean after the step are both needed. For 2, 4, 9 the mean
            // runs 2, 3, 5 and the squared deviations add up as 0, 2, 26, so the variance is 26 /
            // 2 = 13. Using one of the means for both factors would give another result.
            const double old = mean[k];
            mean[k] += (x - old) / double(nobs[k]);
            out[k] += (x - mean[k]) * (x - old);
        }
        for (size_t k = 0; k < groups; ++k) {
            // The divisor is the count less one, so a single value has no variance and gives NaN.
            const double var = nobs[k] <= 1 ? kNaN : out[k] / double(nobs[k] - 1);
            out[k] = kind == Kind::Std ? std::sqrt(var) : var;
        }
        break;
    }
    case Kind::Min:
    case Kind::Max: {
        for (size_t i = 0; i < n; ++i) {
            const int32_t g = codes[i];
            const double x = v[i];
            if (g < 0 || x != x)
                continue;
            const size_t k = size_t(g);
            // The count doubles as the marker for the first value, which is taken without
            // comparing it to the initial zero.
            if (nobs[k]++ == 0 || (kind == Kind::Min ? x < out[k] : x > out[k]))
                out[k] = x;
        }
        for (size_t k = 0; k < groups; ++k)
            if (nobs[k] == 0)
                out[k] = kNaN;
        break;
    }
    case Kind::Median: {
        // Rows gathered per group (counting sort), then the middle one or two.
        std::vector<int64_t> start(groups + 1, 0);
        // The NaN test must be the same here and in the filling loop below; otherwise a group
        // would write past its part of buf.
        for (size_t i = 0; i < n; ++i)
            if (codes[i] >= 0 && v[i] == v[i])
                ++start[size_t(codes[i]) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        std::vector<double> buf(static_cast<size_t>(start[groups]));
        std::vector<int64_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < n; ++i)
            if (codes[i] >= 0 && v[i] == v[i])
                buf[size_t(fill[size_t(codes[i])]++)] = v[i];
        for (size_t k = 0; k < groups; ++k) {
            double *b = buf.data() + start[k];
            const size_t m = size_t(start[k + 1] - start[k]);
            if (m == 0)
                continue;
            // nth_element puts the upper middle value at m / 2 with nothing larger before it,
            // without a full sort. For an even count the lower middle is then the largest of the
            // front half: 5, 1, 4, 2 gives hi 4 and lo 2, so the median is 3.
            std::nth_element(b, b + m / 2, b + m);
            const double hi = b[m / 2];
            if (m % 2) {
                out[k] = hi;
            } else {
                const double lo = *std::max_element(b, b + m / 2);
                out[k] = (lo + hi) / 2.0;
            }
        }
        break;
    }
    default:
        break;
    }
    return Column::float64(std::move(out));
}

// Object (and datetime) value fields: Python's min/max and sum over the present cells.
Column aggregateGeneric(Kind kind, const Column &values, std::span<const int32_t> codes,
                        size_t groups)
{
    // Groups without a present cell keep NaN for min and max, and are set to 0 for sums after the
    // loop.
    ValueList out(groups, Value(kNaN));
    std::vector<uint8_t> seen(groups, 0);
    for (size_t i = 0; i < codes.size(); ++i) {
        const int32_t g = codes[i];
        if (g < 0 || values.isMissing(i))
            continue;
        const size_t k = size_t(g);
        Value v = values.get(i);
        if (!seen[k]) {
            out[k] = std::move(v);
            seen[k] = 1;
            continue;
        }
        if (kind == Kind::Sum) {
            // Text joins in row order and numbers add, turning to float as soon as one side is
            // float. A group that mixes text with numbers throws, and this depends on the cells
            // met, not on the column's dtype.
            if (out[k].isText() && v.isText())
                out[k] = Value(out[k].text() + v.text());
            else if (out[k].isNumber() && v.isNumber())
                out[k] = (out[k].isFloat() || v.isFloat()) ? Value(out[k].toDouble() + v.toDouble())
                                                           : Value(out[k].toInt() + v.toInt());
            else
                throw std::invalid_argument("unsupported operand type(s) for +: '" +
                                            out[k].typeName() + "' and '" + v.typeName() + "'");
        } else {
            // Both cells are wrapped in one-cell columns so that compareCells decides the order,
            // as it does for the sorting of labels. The new cell is its first argument, so a
            // negative result means the new cell is smaller. On a tie the earlier cell stays.
            const Column a = Column::object({out[k]}), b = Column::object({v});
            const int c = detail::compareCells(b, 0, a, 0);
            if (kind == Kind::Min ? c < 0 : c > 0)
                out[k] = std::move(v);
        }
    }
    if (kind == Kind::Sum) {
        for (size_t k = 0; k < groups; ++k)
            if (!seen[k])
                out[k] = Value(0);
    }
    if (values.dtype() == DType::DateTime64) {
        // Timestamps compare as their nanoseconds.
        const auto t = values.dt();
        // NaT marks a group that has no timestamp yet, and it remains as the missing value if none
        // comes. accepts lets datetimes through for min and max but not for sums, so the test
        // below needs no third case. This result replaces the one built in out.
        std::vector<int64_t> ns(groups, NaT);
        for (size_t i = 0; i < codes.size(); ++i) {
            const int32_t g = codes[i];
            if (g < 0 || t[i] == NaT)
                continue;
            int64_t &o = ns[size_t(g)];
            if (o == NaT || (kind == Kind::Min ? t[i] < o : t[i] > o))
                o = t[i];
        }
        return Column::datetime64(std::move(ns));
    }
    return Column::object(std::move(out));
}

// Sorted keys give each group one contiguous run of rows; cutting the rows at group
// boundaries keeps every group's summation order, so each chunk sums on its own thread.
std::vector<size_t> groupAlignedCuts(std::span<const int32_t> codes, size_t groups)
{
    // Returns row offsets from 0 to n, or an empty list when the rows are not sorted by group or
    // splitting is not worthwhile. Callers read the empty list as a sign to choose another route.
    const size_t n = codes.size();
    const size_t threads = detail::workerCount(n);
    if (threads < 2 || groups < threads)
        return {};
    std::vector<uint8_t> sorted(threads, 1);
    parallel::forParts(n, threads, [&](size_t b, size_t e, size_t c) {
        // A part compares its first row with the last row of the part before it, so a descent
        // exactly at a border is noticed too.
        int32_t prev = b > 0 ? codes[b - 1] : 0;
        bool ok = true;
        for (size_t i = b; i < e; ++i) {
            ok = ok && codes[i] >= prev;
            prev = codes[i];
        }
        sorted[c] = ok;
    });
    // In ascending codes a -1 would stand at the front, so looking at the first code is enough to
    // rule out rows without a group.
    if (std::find(sorted.begin(), sorted.end(), 0) != sorted.end() || codes[0] < 0)
        return {};
    std::vector<size_t> cuts{0};
    for (size_t t = 1; t < threads; ++t) {
        // An even cut is moved forward to the next change of group. For codes 0 0 1 1 1 2 and two
        // parts it starts at 3, inside group 1, and moves to 5, giving the cuts 0, 5, 6.
        size_t i = std::max(cuts.back(), n * t / threads);
        while (i < n && i > 0 && codes[i] == codes[i - 1])
            ++i;
        // A very large group can swallow several even cuts or reach the end. Those cuts are
        // dropped, so there may be fewer parts than threads, but none is empty.
        if (i > cuts.back() && i < n)
            cuts.push_back(i);
    }
    cuts.push_back(n);
    return cuts;
}

// Each part holds whole groups in ascending runs, so a group's Kahan sum is kept in registers
// along its run and stored once: the same operations in the same order as row by row.
Column sumsByRuns(Kind kind, std::span<const double> v, std::span<const int32_t> codes,
                  size_t groups, const std::vector<size_t> &cuts)
{
    std::vector<double> out = detail::hugeVector<double>(groups);
    // No group spans two parts, so two threads do not write the same cell of out and no lock is
    // needed. This rests on the cuts having been made from these same codes.
    parallel::run(
        cuts.size() - 1,
        [&](size_t c) {
            const size_t end = cuts[c + 1];
            for (size_t i = cuts[c]; i < end;) {
                const int32_t k = codes[i];
                double sum = 0.0, comp = 0.0;
                int64_t nobs = 0;
                for (; i < end && codes[i] == k; ++i) {
                    const double x = v[i];
                    if (x != x)
                        continue;
                    ++nobs;
                    kahanAdd(sum, comp, x);
                }
                // Two sums that differ in kind share this line: a run of nothing but NaN gives 0
                // as a sum and NaN as a mean.
                out[size_t(k)] = kind != Kind::Mean ? sum : nobs == 0 ? kNaN : sum / double(nobs);
            }
        },
        cuts.size() - 1);
    return Column::float64(std::move(out));
}

// Many groups in no order: thread t takes the groups of range t and scans every row for
// them. Each group still adds its rows in row order, and each thread's share of the
// tables stays in cache where one thread over all groups would miss on nearly every row.
Column sumsByGroupRanges(Kind kind, std::span<const double> v, std::span<const int32_t> codes,
                         size_t groups)
{
    const size_t threads = detail::workerCount(codes.size());
    // kahanAdd reads out and comp before anything is written to them, so the code counts on
    // hugeVector handing out zeroed cells.
    std::vector<double> out = detail::hugeVector<double>(groups);
    std::vector<double> comp = detail::hugeVector<double>(groups);
    // Has no cells when summing, so it may be touched for means alone.
    std::vector<int64_t> nobs = detail::hugeVector<int64_t>(kind == Kind::Mean ? groups : 0);
    parallel::forParts(threads, threads, [&](size_t t, size_t, size_t) {
        // The end of range t is computed by the same formula as the start of range t + 1, so the
        // ranges meet without gap or overlap even when groups does not divide evenly. Seven groups
        // on two threads give 0 to 2 and 3 to 6.
        const uint32_t lo = uint32_t(groups * t / threads);
        const uint32_t width = uint32_t(groups * (t + 1) / threads) - lo;
        for (size_t i = 0; i < codes.size(); ++i) {
            // One unsigned compare skips other ranges and the rows of no group (-1).
            const uint32_t k = uint32_t(codes[i]);
            // With lo 100 and width 50, group 120 gives 20 and passes. Group 99 wraps round to
            // 4294967295 and fails, and so does -1, which is a huge number once unsigned.
            if (k - lo >= width)
                continue;
            const double x = v[i];
            if (x != x)
                continue;
            if (kind == Kind::Mean)
                ++nobs[k];
            kahanAdd(out[k], comp[k], x);
        }
    });
    if (kind == Kind::Mean)
        for (size_t k = 0; k < groups; ++k)
            out[k] = nobs[k] == 0 ? kNaN : out[k] / double(nobs[k]);
    return Column::float64(std::move(out));
}

// Group counts from which splitting the groups over threads pays (their tables outgrow
// the caches).
constexpr size_t kRangeGroups = size_t(1) << 16;

// Picks the route for one field. The threaded routes take float64 sums and means, sorted rows
// first, then large group counts. All sum routes add a group's values in the same order, so the
// choice affects speed and not the result. cuts must belong to the codes passed along with it.
Column aggregate(Kind kind, const Column &values, std::span<const int32_t> codes, size_t groups,
                 const std::vector<size_t> &cuts = {})
{
    const bool sums = values.dtype() == DType::Float64 && (kind == Kind::Sum || kind == Kind::Mean);
    if (sums && !cuts.empty())
        return sumsByRuns(kind, values.f64(), codes, groups, cuts);
    if (sums && groups >= kRangeGroups && detail::workerCount(codes.size()) > 1)
        return sumsByGroupRanges(kind, values.f64(), codes, groups);
    if (kind == Kind::Size || kind == Kind::Count || isNumericColumn(values))
        return aggregateNumeric(kind, values, codes, groups);
    return aggregateGeneric(kind, values, codes, groups);
}

// pandas turns float aggregates of an int64 field back into int64 when every one is a whole
// number within numpy's allclose (atol 1e-8) and none is NaN (maybe_downcast_to_dtype).
void downcastToInt(Column &agg)
{
    if (agg.dtype() != DType::Float64 || agg.empty())
        return;
    const auto v = agg.f64();
    std::vector<int64_t> ints(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // Must come before the cast, because converting NaN, infinity or a value beyond the int64
        // range is undefined. The limit lies a little below 2^63, which is about 9.22e18.
        // Returning early leaves agg as it was, since the integers are gathered on the side: 2.0
        // and 3.0 become integers, 2.0 and 2.5 both stay float.
        if (!std::isfinite(v[i]) || std::fabs(v[i]) >= 9.2e18)
            return;
        ints[i] = int64_t(v[i]);
        if (std::fabs(double(ints[i]) - v[i]) > 1e-8)
            return;
    }
    agg = Column::int64(std::move(ints));
}

// A single level stays a plain label instead of becoming a tuple of one.
Value label(const ValueList &levels)
{
    return levels.size() == 1 ? levels[0] : Value::tuple(levels);
}

// One aggregation's table: row ids (into the row-key universe) and labelled columns.
struct Slab {
    // With index fields a row id is a row key number, without them a position in the list of value
    // names that pivotOne fills. labels holds, per column, the value label, the column key id or
    // both in that order; pivotTable replaces the ids with the real key values.
    std::vector<int64_t> rows;
    std::vector<ValueList> labels;
    std::vector<Column> columns;
};

// For group k, groupRow[k] and groupCol[k] name the row key and column key it belongs to, 0
// standing in where that side has no fields.
struct Groups {
    detail::Factorization rowKeys; // over data rows; groups sorted
    detail::Factorization colKeys; // empty count when there are no column fields
    // To be read in place of rowKeys.codes, which is moved into this member when there are no
    // column fields.
    detail::CodeVector codes;      // group of each data row (-1 none)
    std::vector<int32_t> groupRow, groupCol;
    size_t count = 0;
};

Groups makeGroups(const std::vector<const Column *> &index,
                  const std::vector<const Column *> &columns, size_t rows)
{
    Groups g;
    if (!index.empty())
        g.rowKeys = detail::factorizeKeys(index, true, true);
    if (!columns.empty())
        g.colKeys = detail::factorizeKeys(columns, true, true);
    const bool hasRows = !index.empty(), hasCols = !columns.empty();
    // One column key is assumed when there are no column fields, so the pair arithmetic below
    // works unchanged.
    const size_t nc = hasCols ? g.colKeys.count() : 1;
    if (hasRows && !hasCols) {
        // Row keys alone: their groups are the groups.
        g.count = g.rowKeys.count();
        g.groupRow = detail::hugeVector<int32_t>(g.count);
        std::iota(g.groupRow.begin(), g.groupRow.end(), 0);
        g.groupCol = detail::hugeVector<int32_t>(g.count);
        // Hands the codes over without a copy; count and firstRow of rowKeys remain usable and are
        // needed later.
        g.codes = std::move(g.rowKeys.codes);
        return g;
    }
    // Groups of (row key, column key) in lexicographic order, as groupby sorts them.
    const uint64_t range = uint64_t(hasRows ? g.rowKeys.count() : 1) * nc;
    g.codes = detail::CodeVector(rows);
    auto keyOf = [&](size_t i) -> int64_t {
        const int32_t r = hasRows ? g.rowKeys.codes[i] : 0;
        const int32_t c = hasCols ? g.colKeys.codes[i] : 0;
        // A row that lacks either key belongs to no group.
        if (r < 0 || c < 0)
            return -1;
        // Numbers the pairs row by row, so ascending numbers are in order of row key, then column
        // key. With 3 column keys the pair (2, 1) becomes 7, and 7 / 3 and 7 % 3 give 2 and 1
        // back. The product is taken in 64 bits because it can exceed int32.
        return int64_t(r) * int64_t(nc) + c;
    };
    // A slot per possible pair pays while the table has at most 4194304 slots or two per row,
    // whichever is more. 1000 row keys by 500 column keys fit; 100000 by 1000 over a million rows
    // do not and go to the sorting route below.
    if (range <= std::max<uint64_t>(uint64_t(1) << 22, 2 * uint64_t(rows))) {
        // Dense: every possible (row key, column key) pair has a slot; each thread marks the
        // pairs its rows hold.
        const size_t threads = detail::workerCount(rows);
        // Threads mark tables of their own, so they need no locks, at the price of range bytes per
        // thread.
        std::vector<std::vector<uint8_t>> seen(threads);
        parallel::forParts(rows, threads, [&](size_t b, size_t e, size_t c) {
            std::vector<uint8_t> &mine = seen[c];
            mine.assign(range, 0);
            for (size_t i = b; i < e; ++i) {
                const int64_t k = keyOf(i);
                if (k >= 0)
                    mine[size_t(k)] = 1;
            }
        });
        std::vector<int32_t> ids(range, -1);
        int32_t next = 0;
        // Going up through the slots numbers the present pairs in sorted order. A table is still
        // empty if its part did not run, hence the check before reading it.
        for (uint64_t k = 0; k < range; ++k) {
            bool any = false;
            for (const auto &m : seen)
                any = any || (!m.empty() && m[k]);
            if (!any)
                continue;
            ids[k] = next++;
            g.groupRow.push_back(int32_t(k / nc));
            g.groupCol.push_back(int32_t(k % nc));
        }
        g.count = size_t(next);
        // The second pass just reads ids and writes separate rows, so it can be split freely once
        // the numbering is finished.
        parallel::forParts(rows, threads, [&](size_t b, size_t e, size_t) {
            for (size_t i = b; i < e; ++i) {
                const int64_t k = keyOf(i);
                g.codes[i] = k < 0 ? -1 : ids[size_t(k)];
            }
        });
        return g;
    }
    // Sparse route: the pairs that occur are sorted and made unique, and a pair's position in that
    // list is its group number. This gives the same numbering as the dense route with memory that
    // follows the rows and not the possible pairs.
    std::vector<int64_t> keys(rows);
    for (size_t i = 0; i < rows; ++i)
        keys[i] = keyOf(i);
    std::vector<int64_t> present;
    present.reserve(rows);
    for (int64_t k : keys)
        if (k >= 0)
            present.push_back(k);
    std::sort(present.begin(), present.end());
    present.erase(std::unique(present.begin(), present.end()), present.end());
    for (int64_t k : present) {
        g.groupRow.push_back(int32_t(k / int64_t(nc)));
        g.groupCol.push_back(int32_t(k % int64_t(nc)));
    }
    g.count = present.size();
    for (size_t i = 0; i < rows; ++i)
        g.codes[i] = keys[i] < 0
                         ? -1
                         : int32_t(std::lower_bound(present.begin(), present.end(), keys[i]) -
                                   present.begin());
    return g;
}

// __internal_pivot_table for one aggregation.
Slab pivotOne(const Frame &data, const std::vector<size_t> &valuePos, const AggFunc &func,
              const Groups &g, bool hasIndex, bool hasColumns, ValueList &rowLabelsWhenTransposed)
{
    // Aggregate each accepted value field; fields are independent, so run them in parallel.
    std::vector<size_t> kept;
    // Fields the function cannot handle are left out silently, so two functions over the same data
    // can yield different sets of fields. From here on, agged[j] belongs to field kept[j].
    for (size_t p : valuePos)
        if (accepts(func.kind, data.columnAt(p)))
            kept.push_back(p);
    std::vector<Column> agged(kept.size());
    // Depends on the group codes alone, so it is worked out once for all fields.
    const std::vector<size_t> cuts =
        (func.kind == Kind::Sum || func.kind == Kind::Mean) && g.count > 0
            ? groupAlignedCuts(g.codes, g.count)
            : std::vector<size_t>{};
    // Runs and group ranges spread a float field over the threads already; fields are then
    // taken one at a time.
    const bool spreadable = !cuts.empty() || ((func.kind == Kind::Sum || func.kind == Kind::Mean) &&
                                              g.count >= kRangeGroups);
    // Without a float64 field no sum would be threaded inside, so the fields themselves are run
    // side by side. With one, they go one after another to avoid threads within threads.
    const bool spread = spreadable && std::any_of(kept.begin(), kept.end(), [&](size_t p) {
                            return data.columnAt(p).dtype() == DType::Float64;
                        });
    parallel::run(
        kept.size(),
        [&](size_t j) {
            agged[j] = aggregate(func.kind, data.columnAt(kept[j]), g.codes, g.count, cuts);
        },
        spread ? 1 : detail::workerCount(kept.size() * data.rowCount(), 1 << 20));
    // Groups whose every aggregate is missing are dropped (dropna(how="all")).
    std::vector<uint8_t> alive(g.count, 1);
    // With no field kept there is nothing to judge by, and all groups stay alive.
    if (!agged.empty()) {
        std::fill(alive.begin(), alive.end(), 0);
        for (const Column &a : agged) {
            if (a.dtype() == DType::Float64) {
                const auto f = a.f64();
                for (size_t k = 0; k < g.count; ++k)
                    alive[k] = alive[k] | uint8_t(f[k] == f[k]);
            } else {
                for (size_t k = 0; k < g.count; ++k)
                    alive[k] = alive[k] | uint8_t(!a.isMissing(k));
            }
        }
    }
    const size_t aliveCount = size_t(std::count(alive.begin(), alive.end(), uint8_t(1)));
    const bool allAlive = aliveCount == g.count;
    std::vector<int64_t> aliveGroups;
    // Left empty when nothing is dropped, so the shortcut below does not pay for a list it has no
    // use for.
    if (!allAlive) {
        aliveGroups.reserve(aliveCount);
        for (size_t k = 0; k < g.count; ++k)
            if (alive[k])
                aliveGroups.push_back(int64_t(k));
    }
    // The groups are thinned out before the conversion to integers, because a single NaN stops it.
    // The standard deviation of an int64 field is NaN for a group of one row; once such groups are
    // gone the rest may still turn out whole.
    for (size_t j = 0; j < agged.size(); ++j) {
        if (!allAlive)
            agged[j] = agged[j].take(aliveGroups);
        if (data.columnAt(kept[j]).dtype() == DType::Int64)
            downcastToInt(agged[j]);
    }
    // Value fields in label order (sort_index on the columns).
    std::vector<size_t> order(kept.size());
    std::iota(order.begin(), order.end(), 0);
    {
        ValueList names;
        for (size_t p : kept)
            names.push_back(data.columns().at(p));
        const Column nameCol = Column::object(names);
        // Sorts positions, not the columns themselves, so kept and agged stay paired. The stable
        // sort keeps fields with equal labels in their given order.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return detail::compareCells(nameCol, a, nameCol, b) < 0;
        });
    }
    Slab slab;
    // Cell layout is not needed when groups and row keys are the same thing, so the columns are
    // moved over as they are.
    if (hasIndex && !hasColumns && allAlive) {
        // Row keys alone, every one kept: each aggregate already is its column.
        slab.rows = detail::hugeVector<int64_t>(g.count);
        std::iota(slab.rows.begin(), slab.rows.end(), 0);
        for (size_t oj : order) {
            slab.labels.push_back(ValueList{data.columns().at(kept[oj])});
            slab.columns.push_back(std::move(agged[oj]));
        }
        return slab;
    }
    // Filled in now so that the code below can treat both cases alike.
    if (allAlive) {
        aliveGroups.resize(g.count);
        std::iota(aliveGroups.begin(), aliveGroups.end(), 0);
    }
    // Surviving row keys and column keys, in their sorted order.
    std::vector<int64_t> rowIds, colIds;
    {
        // A key survives if at least one of its groups does. Scanning the marks upwards keeps the
        // keys in sorted order, and a side without fields has the single key 0.
        std::vector<uint8_t> rowSeen(hasIndex ? g.rowKeys.count() : 1, 0),
            colSeen(hasColumns ? g.colKeys.count() : 1, 0);
        for (int64_t k : aliveGroups) {
            rowSeen[size_t(g.groupRow[size_t(k)])] = 1;
            colSeen[size_t(g.groupCol[size_t(k)])] = 1;
        }
        for (size_t r = 0; r < rowSeen.size(); ++r)
            if (rowSeen[r])
                rowIds.push_back(int64_t(r));
        for (size_t c = 0; c < colSeen.size(); ++c)
            if (colSeen[c])
                colIds.push_back(int64_t(c));
    }
    const size_t na = aliveGroups.size();
    if (hasIndex) {
        slab.rows = rowIds;
        const size_t nr = rowIds.size();
        const size_t ncol = hasColumns ? colIds.size() : 1;
        // Cell (row, col) -> surviving group position, -1 when empty.
        std::vector<int64_t> rowPos(hasIndex ? g.rowKeys.count() : 1, -1),
            colPos(hasColumns ? g.colKeys.count() : 1, -1);
        for (size_t r = 0; r < nr; ++r)
            rowPos[size_t(rowIds[r])] = int64_t(r);
        for (size_t c = 0; c < colIds.size(); ++c)
            colPos[size_t(colIds[c])] = int64_t(c);
        // Laid out row by row. With surviving column keys 0 and 2 and the groups (0, 0), (0, 2),
        // (1, 2), the cells are 0, 1, -1, 2: row 1 has nothing under key 0, so there is a hole.
        std::vector<int64_t> cell(nr * ncol, -1);
        for (size_t a = 0; a < na; ++a) {
            const size_t k = size_t(aliveGroups[a]);
            const int64_t r = rowPos[size_t(g.groupRow[k])];
            const int64_t c = hasColumns ? colPos[size_t(g.groupCol[k])] : 0;
            cell[size_t(r) * ncol + size_t(c)] = int64_t(a);
        }
        const bool holes = std::find(cell.begin(), cell.end(), -1) != cell.end();
        // True when the groups already stand in row order in one column. The aggregate can then be
        // moved instead of copied, which is possible because ncol is 1 and it is not read again.
        bool identity = ncol == 1 && !holes && cell.size() == na;
        for (size_t a = 0; identity && a < na; ++a)
            identity = cell[a] == int64_t(a);
        for (size_t oj : order) {
            const Column &agg = agged[oj];
            for (size_t c = 0; c < ncol; ++c) {
                Column col;
                if (identity) {
                    col = std::move(agged[oj]);
                } else {
                    // Collects one output column by walking down the rows; a -1 becomes a missing
                    // cell in take.
                    std::vector<int64_t> at(nr);
                    for (size_t r = 0; r < nr; ++r)
                        at[r] = cell[r * ncol + c];
                    col = agg.take(at);
                }
                // unstack upcasts the whole block once any cell is empty.
                if (holes && col.dtype() == DType::Int64)
                    col = col.astype(DType::Float64);
                else if (holes && col.dtype() == DType::Bool)
                    col = col.astype(DType::Object);
                ValueList levels{data.columns().at(kept[oj])};
                if (hasColumns) {
                    // Stores the number of the column key for now; pivotTable looks up the key's
                    // values.
                    levels.push_back(Value(colIds[c]));
                }
                slab.labels.push_back(std::move(levels));
                slab.columns.push_back(std::move(col));
            }
        }
    } else {
        // No index fields: rows are the value fields, columns the column keys (table.T).
        const size_t nc = colIds.size();
        std::vector<int64_t> colPos(g.colKeys.count(), -1);
        for (size_t c = 0; c < nc; ++c)
            colPos[size_t(colIds[c])] = int64_t(c);
        // Transposing finds one dtype for the whole table.
        std::vector<const Column *> parts;
        for (size_t oj : order)
            parts.push_back(&agged[oj]);
        // Puts the fields one behind the other in label order, na cells apiece. Field v of group a
        // is therefore at v * na + a: with 4 groups, field 2 of group 1 is cell 9.
        Column stacked = parts.empty() ? Column(DType::Float64, 0) : Column::concat(parts);
        const size_t nv = order.size();
        // Without row keys a column key has exactly one group, so one position per column is
        // enough.
        std::vector<int64_t> groupPos(nc, -1);
        for (size_t a = 0; a < na; ++a)
            groupPos[size_t(colPos[size_t(g.groupCol[size_t(aliveGroups[a])])])] = int64_t(a);
        for (size_t v = 0; v < nv; ++v)
            rowLabelsWhenTransposed.push_back(data.columns().at(kept[order[v]]));
        for (size_t c = 0; c < nc; ++c) {
            std::vector<int64_t> at(nv);
            for (size_t v = 0; v < nv; ++v)
                at[v] = groupPos[c] < 0 ? -1 : int64_t(v * na) + groupPos[c];
            slab.columns.push_back(stacked.take(at));
            slab.labels.push_back(ValueList{Value(colIds[c])});
        }
        // Positions in rowLabelsWhenTransposed, valid for this slab alone. pivotTable renumbers
        // them before slabs are compared.
        slab.rows.resize(nv);
        std::iota(slab.rows.begin(), slab.rows.end(), 0);
    }
    return slab;
}

} // namespace

// Several names share one kind, and the nan variants need none of their own because missing cells
// are skipped anyway. The given name is kept in the result, so a column made with amax is labelled
// amax and not max.
AggFunc aggFunc(std::string_view name)
{
    struct Entry {
        std::string_view name;
        Kind kind;
    };
    static const Entry entries[] = {
        {"sum", Kind::Sum},    {"mean", Kind::Mean},    {"median", Kind::Median},
        {"min", Kind::Min},    {"max", Kind::Max},      {"std", Kind::Std},
        {"var", Kind::Var},    {"count", Kind::Count},  {"size", Kind::Size},
        {"len", Kind::Size},   {"amax", Kind::Max},     {"amin", Kind::Min},
        {"nansum", Kind::Sum}, {"nanmean", Kind::Mean}, {"nanmedian", Kind::Median},
        {"nanstd", Kind::Std}, {"nanvar", Kind::Var},   {"nanmax", Kind::Max},
        {"nanmin", Kind::Min},
    };
    for (const Entry &e : entries)
        if (e.name == name)
            return AggFunc{e.kind, std::string(name)};
    throw std::invalid_argument("'" + std::string(name) + "' is not a valid function for " +
                                "'DataFrameGroupBy' object");
}

PivotTable pivotTable(const Frame &data, const PivotOptions &options)
{
    if (options.aggfunc.empty())
        throw std::invalid_argument("No objects to concatenate");
    std::vector<size_t> indexPos, columnPos, valuePos;
    // pandas checks the value fields first, then the keys (KeyError of the first unknown).
    for (const Value &v : options.values)
        valuePos.push_back(data.columnPosition(v));
    for (const Value &k : options.index)
        indexPos.push_back(data.columnPosition(k));
    for (const Value &k : options.columns)
        columnPos.push_back(data.columnPosition(k));
    if (indexPos.empty() && columnPos.empty())
        throw std::invalid_argument("No group keys passed!");
    bool valuesIsList = options.valuesIsList;
    // An empty list given on purpose leaves the table without value fields, while no list at all
    // means all columns that are not keys. In the second case the value label is shown as a level,
    // as for a list.
    if (options.values.empty() && !options.valuesGiven) {
        valuesIsList = true;
        for (size_t c = 0; c < data.columnCount(); ++c) {
            const bool key = std::find(indexPos.begin(), indexPos.end(), c) != indexPos.end() ||
                             std::find(columnPos.begin(), columnPos.end(), c) != columnPos.end();
            if (!key)
                valuePos.push_back(c);
        }
    }
    std::vector<const Column *> indexCols, columnCols;
    for (size_t p : indexPos)
        indexCols.push_back(&data.columnAt(p));
    for (size_t p : columnPos)
        columnCols.push_back(&data.columnAt(p));
    // The groups depend on the keys alone and are shared by all functions. The pointers in
    // indexCols and columnCols refer into data, which has to stay alive throughout.
    const Groups g = makeGroups(indexCols, columnCols, data.rowCount());
    const bool hasIndex = !indexPos.empty(), hasColumns = !columnPos.empty();

    std::vector<Slab> slabs;
    ValueList transposedRows;
    for (const AggFunc &f : options.aggfunc) {
        ValueList rowsT;
        slabs.push_back(pivotOne(data, valuePos, f, g, hasIndex, hasColumns, rowsT));
        if (!hasIndex) {
            // Row labels of every slab are value names; slabs may differ when a numeric
            // aggregation left a field out.
            for (int64_t &r : slabs.back().rows) {
                // Translates the slab's own row numbers into numbers shared by all slabs. If a
                // mean keeps just x and a count then keeps t and x, transposedRows is x, t and the
                // count's rows become 1, 0.
                const Value &name = rowsT[size_t(r)];
                auto it = std::find(transposedRows.begin(), transposedRows.end(), name);
                if (it == transposedRows.end()) {
                    transposedRows.push_back(name);
                    r = int64_t(transposedRows.size() - 1);
                } else {
                    r = int64_t(it - transposedRows.begin());
                }
            }
        }
    }

    // Rows of the result: one slab's rows, or the sorted union when the slabs differ
    // (concat along the columns aligns on the row labels).
    bool same = true;
    // Equal row lists let the columns be moved further down instead of being realigned.
    for (const Slab &p : slabs)
        same = same && p.rows == slabs[0].rows;
    std::vector<int64_t> rows;
    if (slabs.size() == 1)
        rows = std::move(slabs[0].rows);
    else
        rows = slabs[0].rows;
    if (!same) {
        rows.clear();
        for (const Slab &p : slabs)
            rows.insert(rows.end(), p.rows.begin(), p.rows.end());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        // Row key numbers already ascend in key order, but the shared numbers of value names
        // follow first appearance. These rows are therefore sorted again, by name.
        if (!hasIndex) {
            const Column names = Column::object(transposedRows);
            std::sort(rows.begin(), rows.end(), [&](int64_t a, int64_t b) {
                return detail::compareCells(names, size_t(a), names, size_t(b)) < 0;
            });
        }
    }

    // Column key values of each column id, as label levels.
    auto colKeyLevels = [&](int64_t colId) {
        // The key's values are read from the first data row that holds it, which keeps their
        // original type.
        ValueList levels;
        for (const Column *c : columnCols)
            levels.push_back(c->get(size_t(g.colKeys.firstRow[size_t(colId)])));
        return levels;
    };

    PivotTable out;
    std::vector<Column> cells;
    ValueList labels;
    size_t levelsCount = 0;
    for (size_t pi = 0; pi < slabs.size(); ++pi) {
        Slab &p = slabs[pi];
        std::vector<int64_t> at;
        if (!same) {
            // Inverts the slab's row list. A row this slab does not have stays at -1 and so comes
            // out as missing cells.
            std::vector<int64_t> pos(hasIndex ? g.rowKeys.count() : transposedRows.size(), -1);
            for (size_t r = 0; r < p.rows.size(); ++r)
                pos[size_t(p.rows[r])] = int64_t(r);
            for (int64_t r : rows)
                at.push_back(pos[size_t(r)]);
        }
        for (size_t c = 0; c < p.columns.size(); ++c) {
            Column col = same ? std::move(p.columns[c]) : p.columns[c].take(at);
            // A column whose every cell is missing is dropped (dropna(how="all", axis=1)).
            if (col.countValid() == 0)
                continue;
            // The levels go function name, value label, column keys. columnNames below is built
            // under the same conditions and in the same order, so a change here needs one there
            // too.
            ValueList levels;
            if (options.aggfuncIsList)
                levels.push_back(Value(options.aggfunc[pi].name));
            if (hasIndex) {
                // raw[0] is the value label, raw[1] the column key id. The value label is left out
                // for a single value field spread over column keys, where the keys alone tell the
                // columns apart.
                const ValueList &raw = p.labels[c];
                if (valuesIsList || !hasColumns)
                    levels.push_back(raw[0]);
                if (hasColumns) {
                    const ValueList keys = colKeyLevels(raw[1].toInt());
                    levels.insert(levels.end(), keys.begin(), keys.end());
                }
            } else {
                const ValueList keys = colKeyLevels(p.labels[c][0].toInt());
                levels.insert(levels.end(), keys.begin(), keys.end());
            }
            levelsCount = levels.size();
            labels.push_back(label(levels));
            cells.push_back(std::move(col));
        }
    }
    // Reached with zero when no column survived, so the count is derived from the options by the
    // same rules. A list of functions, a list of values and one column field make 3.
    if (levelsCount == 0) {
        levelsCount = (options.aggfuncIsList ? 1 : 0) +
                      (hasIndex ? ((valuesIsList || !hasColumns) ? 1 : 0) + columnPos.size()
                                : columnPos.size());
    }
    out.columnLevels = std::max<size_t>(1, levelsCount);
    if (options.aggfuncIsList)
        out.columnNames.push_back(Value());
    if (hasIndex && (valuesIsList || !hasColumns))
        out.columnNames.push_back(Value());
    for (const Value &k : options.columns)
        out.columnNames.push_back(k);

    // Row keys.
    const Value rowName = hasIndex && options.index.size() == 1 ? options.index[0] : Value();
    Index rowIndex;
    if (hasIndex) {
        // Every row key kept (sorted ids, so the identity): their first rows as they are.
        std::vector<int64_t> picked;
        // rows holds distinct, sorted ids below the count, so equal sizes mean that all keys are
        // present in order and firstRow can be used directly. picked is declared outside this
        // block because the span below may point into it.
        if (rows.size() != g.rowKeys.count()) {
            picked = detail::hugeVector<int64_t>(rows.size());
            for (size_t r = 0; r < rows.size(); ++r)
                picked[r] = g.rowKeys.firstRow[size_t(rows[r])];
        }
        const std::span<const int64_t> firstRows =
            rows.size() == g.rowKeys.count() ? std::span<const int64_t>(g.rowKeys.firstRow)
                                             : std::span<const int64_t>(picked);
        for (const Column *c : indexCols)
            out.indexColumns.push_back(c->take(firstRows));
        out.indexNames = options.index;
        // One index field gives plain labels built from the column; several give one tuple per
        // row, assembled from the columns just taken.
        if (out.indexColumns.size() == 1) {
            rowIndex = detail::keyLabels(out.indexColumns[0], rowName);
        } else {
            ValueList rowLabels;
            rowLabels.reserve(rows.size());
            for (size_t r = 0; r < rows.size(); ++r) {
                ValueList parts;
                for (const Column &c : out.indexColumns)
                    parts.push_back(c.get(r));
                rowLabels.push_back(label(parts));
            }
            rowIndex = Index(std::move(rowLabels));
        }
    } else {
        // Without index fields the rows are named after the value fields, and the single index
        // column has no name of its own.
        ValueList rowLabels;
        for (int64_t r : rows)
            rowLabels.push_back(transposedRows[size_t(r)]);
        out.indexColumns.push_back(Column::object(rowLabels));
        out.indexNames = ValueList{Value()};
        rowIndex = Index(std::move(rowLabels));
    }
    out.table = Frame(std::move(cells), Index(std::move(labels)), std::move(rowIndex));
    return out;
}

// Puts the index columns in front of the table's columns and leaves the row labels behind. The key
// values come from indexColumns, so they keep their dtypes instead of being taken out of label
// tuples.
Frame PivotTable::resetIndex() const
{
    std::vector<Column> cols;
    ValueList labels;
    for (size_t l = 0; l < indexColumns.size(); ++l) {
        Value name = l < indexNames.size() ? indexNames[l] : Value();
        // An unnamed single index becomes index; with several, an unnamed one is numbered by its
        // position, such as level_1 for the second.
        if (name.isNone())
            name = indexColumns.size() == 1 ? Value("index") : Value("level_" + std::to_string(l));
        // Column labels are tuples here, so the name is padded to columnLevels parts to be as long
        // as the labels beside it.
        if (columnLevels > 1) {
            ValueList parts{name};
            for (size_t k = 1; k < columnLevels; ++k)
                parts.push_back(Value(""));
            labels.push_back(Value::tuple(std::move(parts)));
        } else {
            labels.push_back(name);
        }
        cols.push_back(indexColumns[l]);
    }
    for (size_t c = 0; c < table.columnCount(); ++c) {
        cols.push_back(table.columnAt(c));
        labels.push_back(table.columns().at(c));
    }
    return Frame(std::move(cols), Index(std::move(labels)));
}

} // namespace orvane::frame
