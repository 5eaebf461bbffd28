/*
 * Counts how often each distinct key occurs in a series or over columns of a frame. Both
 * valueCounts forms reduce their input to one representative row and one size per group, and
 * categoryCounts does the same with the category list as its source. finish then orders the
 * groups, gathers the key cells and stores counts or shares. ValueCounts keeps the keys as
 * columns, from which series and resetIndex build their labels or frame.
 */
#include "lib/frame/valuecounts.h"

#include "lib/frame/factorize_p.h"
#include "lib/frame/frame_p.h"
#include "lib/frame/sort_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <numeric>

namespace orvane::frame {

namespace {

// Order by count as pandas' sort_values gives it (numpy's introsort, reversed around for
// descending). Without repeated counts every sort agrees, so a linear counting sort answers.
std::vector<int64_t> countOrder(const std::vector<int64_t> &counts, bool ascending)
{
    int64_t most = 0;
    for (int64_t c : counts)
        most = std::max(most, c);
    // The counting array grows with the largest count, not with the number of groups, so it is
    // used only while it stays in proportion to them.
    if (size_t(most) <= 4 * counts.size() + 1024) {
        std::vector<int64_t> start(size_t(most) + 2, 0);
        for (int64_t c : counts)
            ++start[ascending ? size_t(c) + 1 : size_t(most - c) + 1];
        // Before summing, each slot holds how many groups share that count, so a value above 1 is
        // a tie, and ties are left to introsortOrder.
        if (std::all_of(start.begin(), start.end(), [](int64_t k) { return k <= 1; })) {
            std::partial_sum(start.begin(), start.end(), start.begin());
            std::vector<int64_t> order(counts.size());
            // Descending uses most - count as the slot. Counts {5, 2, 9} take slots 4, 7 and 0,
            // whose starts are 1, 2 and 0, so the order is {2, 0, 1}.
            for (size_t i = 0; i < counts.size(); ++i)
                order[size_t(start[ascending ? size_t(counts[i]) : size_t(most - counts[i])]++)] =
                    int64_t(i);
            return order;
        }
    }
    return detail::introsortOrder(counts, ascending);
}

// Keys are the cells of `sources` at `rows` (one row per group), taken once in final order.
ValueCounts finish(const std::vector<const Column *> &sources, std::vector<int64_t> rows,
                   std::vector<int64_t> counts, ValueList names, Value name,
                   const ValueCountsOptions &options)
{
    if (options.sort) {
        // The order array becomes the sorted rows, so one array more than the groups is made.
        std::vector<int64_t> order = countOrder(counts, options.ascending);
        std::vector<int64_t> sortedCounts = detail::hugeVector<int64_t>(order.size());
        parallel::forChunks(order.size(), 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i) {
                // The group number is read before its slot is overwritten with the row. Each i
                // touches only its own slots and `rows` is only read, so the chunks can run side
                // by side.
                const size_t g = size_t(order[i]);
                order[i] = rows[g];
                sortedCounts[i] = counts[g];
            }
        });
        rows.swap(order);
        counts.swap(sortedCounts);
    }
    ValueCounts out;
    // Keys are gathered after sorting, so keys and counts line up by position.
    for (const Column *c : sources)
        out.keys.push_back(c->take(rows));
    out.keyNames = std::move(names);
    out.name = std::move(name);
    // The total covers the groups passed in, so rows dropped as missing have no part in it: counts
    // {3, 1} give 0.75 and 0.25.
    if (options.normalize) {
        int64_t total = 0;
        for (int64_t c : counts)
            total += c;
        std::vector<double> shares(counts.size());
        for (size_t i = 0; i < counts.size(); ++i)
            shares[i] = double(counts[i]) / double(total);
        out.counts = Column::float64(std::move(shares));
    } else {
        out.counts = Column::int64(std::move(counts));
    }
    return out;
}

// Counts by code without grouping. Codes {0, 2, 0, -1} over three categories give {2, 0, 1}; with
// dropna off, a key of code -1 with count 1 follows.
ValueCounts categoryCounts(const Column &col, Value name, const ValueCountsOptions &options)
{
    const auto codes = col.codes();
    const size_t k = col.categories().size();
    std::vector<int64_t> counts(k, 0);
    int64_t missing = 0;
    for (int32_t c : codes) {
        if (c < 0)
            ++missing;
        else
            ++counts[size_t(c)];
    }
    std::vector<int32_t> keyCodes(k);
    std::iota(keyCodes.begin(), keyCodes.end(), 0);
    if (!options.dropna && missing > 0) {
        keyCodes.push_back(-1);
        counts.push_back(missing);
    }
    // The keys form a column of their own with one row per category, so the representative rows
    // are simply 0, 1, 2 and so on.
    const Column keys = Column::category(std::move(keyCodes), col.categories(), col.ordered());
    std::vector<int64_t> rows(keys.size());
    std::iota(rows.begin(), rows.end(), 0);
    return finish({&keys}, std::move(rows), std::move(counts), ValueList{Value()}, std::move(name),
                  options);
}

} // namespace

ValueCounts valueCounts(const Series &values, const ValueCountsOptions &options)
{
    const Column &col = values.column();
    if (col.dtype() == DType::Category)
        return categoryCounts(col, values.name(), options);
    detail::Factorization f = detail::countGroups(col, options.dropna);
    // The row where each group first occurs stands for its key, so finish can read the key cells
    // straight from the source column.
    return finish({&col}, std::move(f.firstRow), std::move(f.sizes), ValueList{Value()},
                  values.name(), options);
}

ValueCounts valueCounts(const Frame &frame, const ValueList &subset,
                        const ValueCountsOptions &options)
{
    std::vector<size_t> positions;
    ValueList names;
    if (subset.empty()) {
        for (size_t c = 0; c < frame.columnCount(); ++c) {
            positions.push_back(c);
            names.push_back(frame.columns().at(c));
        }
    } else {
        for (const Value &label : subset) {
            positions.push_back(frame.columnPosition(label));
            names.push_back(label);
        }
    }
    // These point into the frame, which has to stay alive until finish has taken the key cells.
    std::vector<const Column *> cols;
    for (size_t p : positions)
        cols.push_back(&frame.columnAt(p));
    std::vector<int64_t> rows, counts;
    // A frame without columns has nothing to group and ends in an empty result.
    if (!cols.empty()) {
        detail::Factorization f = detail::factorizeKeys(cols, true, options.dropna, true);
        rows = std::move(f.firstRow);
        counts = std::move(f.sizes);
    }
    return finish(cols, std::move(rows), std::move(counts), std::move(names), Value(), options);
}

Series ValueCounts::series() const
{
    if (keys.size() == 1)
        return Series(counts, detail::keyLabels(keys[0], keyNames.at(0)), name);
    ValueList labels;
    labels.reserve(size());
    for (size_t i = 0; i < size(); ++i) {
        if (keys.size() == 1) {
            labels.push_back(keys[0].get(i));
        } else {
            // Row i of the key columns becomes one tuple, its parts in key column order.
            ValueList parts;
            for (const Column &k : keys)
                parts.push_back(k.get(i));
            labels.push_back(Value::tuple(std::move(parts)));
        }
    }
    Index index(std::move(labels), keys.size() == 1 ? keyNames.at(0) : Value());
    return Series(counts, std::move(index), name);
}

Frame ValueCounts::resetIndex() const
{
    std::vector<Column> cols;
    ValueList labels;
    for (size_t k = 0; k < keys.size(); ++k) {
        cols.push_back(keys[k]);
        // Names may be fewer than keys; a key without one counts as unnamed. The const reference
        // keeps the temporary alive for the rest of the loop body.
        const Value &n = k < keyNames.size() ? keyNames[k] : Value();
        if (!n.isNone())
            labels.push_back(n);
        else if (keys.size() == 1)
            labels.push_back(Value("index"));
        else
            labels.push_back(Value("level_" + std::to_string(k)));
    }
    // Columns and labels are appended in step, as they are matched by position.
    cols.push_back(counts);
    labels.push_back(name.isNone() ? Value(0) : name);
    return Frame(std::move(cols), Index(std::move(labels)));
}

} // namespace orvane::frame
