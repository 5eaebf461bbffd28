/*
 * Turns values and bin edges into weighted counts, running sums and bar or outline geometry, and
 * draws the result as artists on an Axes. drawHistogram takes finished counts, so any weighting or
 * accumulating has to be done before it is called. columnHistograms and finiteRange work on many
 * columns at once: both cut them with stretches() and give the pool one task per stretch, the
 * first merging under a lock per column, the second keeping one result per stretch and merging
 * those in order. Throughout, there must be one more edge than there are counts, which is for the
 * caller to see to.
 */
#include "lib/plot/histogrambars.h"

#include "lib/parallel/pool.h"
#include "lib/plot/figure.h"
#include "lib/plot/histogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace orvane::plot {

// Needs at least two edges, since the bin count is edges.size() - 1 in unsigned arithmetic, and a
// weight for each value of x, since weights is indexed by the position in x.
std::vector<double> weightedHistogramCounts(const std::vector<double> &x,
                                            const std::vector<double> &weights,
                                            const std::vector<double> &edges, bool density)
{
    std::vector<double> counts(edges.size() - 1, 0.0);
    for (size_t i = 0; i < x.size(); ++i) {
        const double v = x[i];
        // Written as a negated test so that NaN, which fails both comparisons, is skipped too.
        if (!(v >= edges.front() && v <= edges.back()))
            continue;
        // upper_bound finds the first edge greater than v, so the bin is one before it. With edges
        // 0, 1, 2 the value 1 gives index 2 and so bin 1, while the value 2 gives index 3, which
        // the min brings back from 2 to bin 1: that is what closes the last bin.
        size_t k = size_t(std::upper_bound(edges.begin(), edges.end(), v) - edges.begin());
        k = k == 0 ? 0 : std::min(k - 1, counts.size() - 1);
        counts[k] += weights[i];
    }
    if (density) {
        // The total is taken from the bins, so weights of values outside the edges have no part in
        // it. If the bins sum to 0 the division yields NaN or infinity, which is passed on to the
        // caller.
        double total = 0;
        for (double c : counts)
            total += c;
        for (size_t k = 0; k < counts.size(); ++k)
            counts[k] = counts[k] / (edges[k + 1] - edges[k]) / total;
    }
    return counts;
}

void accumulateHistogram(std::vector<double> &counts, const std::vector<double> &edges,
                         bool density)
{
    double run = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // A density becomes an area before it is added: densities 0.25 and 0.25 over edges 0, 2, 4
        // become 0.5 and 1. The counts must still be per bin on entry, so a second call on the
        // same vector would sum the sums.
        run += density ? counts[i] * (edges[i + 1] - edges[i]) : counts[i];
        counts[i] = run;
    }
}

HistogramBars histogramBars(const std::vector<double> &edges, double rwidth)
{
    HistogramBars b;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const double bw = edges[i + 1] - edges[i], dw = bw * rwidth;
        // Half of what the bar gives up goes on each side: a bin from 0 to 2 with rwidth 0.5 has a
        // bar 1 wide starting at 0.5.
        b.at.push_back(edges[i] + 0.5 * (bw - dw));
        b.width.push_back(dw);
    }
    return b;
}

HistogramStep histogramStep(const std::vector<double> &edges, const std::vector<double> &counts)
{
    // Each bin adds its two upper corners, and the vertical lines come from neighbouring bins
    // sharing an edge. Edges 0, 1, 2 with counts 3, 5 give along 0, 0, 1, 1, 2, 2 and across 0, 3,
    // 3, 5, 5, 0.
    HistogramStep s{{edges.front()}, {0}};
    for (size_t i = 0; i < counts.size(); ++i) {
        s.along.insert(s.along.end(), {edges[i], edges[i + 1]});
        s.across.insert(s.across.end(), {counts[i], counts[i]});
    }
    s.along.push_back(edges.back());
    s.across.push_back(0);
    return s;
}

std::vector<Artist *> drawHistogram(Axes &ax, const std::vector<double> &edges,
                                    const std::vector<double> &counts, bool step, bool filled,
                                    double rwidth, bool horizontal, const HistogramLook &look)
{
    std::vector<Artist *> drawn;
    if (!step) {
        const HistogramBars bars = histogramBars(edges, rwidth);
        for (size_t i = 0; i < counts.size(); ++i) {
            auto r = std::make_unique<Rectangle>();
            const double at = bars.at[i], dw = bars.width[i];
            if (horizontal) {
                r->x = 0, r->y = at, r->width = counts[i], r->height = dw;
                r->stickyX = {0};
            } else {
                r->x = at, r->y = 0, r->width = dw, r->height = counts[i];
                r->stickyY = {0};
            }
            r->facecolor = look.face;
            r->edgecolor = look.edge;
            r->linewidth = look.linewidth;
            r->hatch = look.hatch;
            r->set_alpha(look.alpha);
            r->set_label(i == 0 ? look.label : "_nolegend_");
            drawn.push_back(ax.add_artist(std::move(r)));
        }
    } else {
        auto poly = std::make_unique<Polygon>();
        HistogramStep outline = histogramStep(edges, counts);
        // Each of the two statements moves a different member of outline, whichever way the
        // histogram lies, so neither reads a vector already moved from.
        poly->x = std::move(horizontal ? outline.across : outline.along);
        poly->y = std::move(horizontal ? outline.along : outline.across);
        poly->fill = filled;
        poly->facecolor = look.face;
        poly->edgecolor = look.edge.value_or(look.face);
        poly->linewidth = look.linewidth;
        poly->set_alpha(look.alpha);
        poly->set_label(look.label);
        (horizontal ? poly->stickyX : poly->stickyY) = {0};
        drawn.push_back(ax.add_artist(std::move(poly)));
    }
    const std::vector<double> zero{0.0};
    // Edges and counts go in separately because they differ in length by one and cannot be paired
    // as points; the flags of the second call restrict it to the axis the counts run along.
    if (horizontal) {
        ax.update_datalim(zero, edges);
        ax.update_datalim(counts, {}, true, false);
    } else {
        ax.update_datalim(edges, zero);
        ax.update_datalim({}, counts, false, true);
    }
    ax.autoscale_view();
    return drawn;
}

namespace {

// Consecutive stretches of the columns, each one task: one pool run for the whole block has a
// single wait, where a run per column waits once per column for its slowest part.
struct Stretch {
    size_t column, begin, end;
};

// The stretches come out column by column and, within a column, from front to back; finiteRange
// depends on that order.
std::vector<Stretch> stretches(const std::vector<std::span<const double>> &columns)
{
    constexpr size_t kStretch = size_t(1) << 16;
    std::vector<Stretch> out;
    // The b == 0 test gives an empty column one empty stretch. A column of 150000 values is cut
    // into 0 to 65536, 65536 to 131072 and 131072 to 150000, the end being exclusive.
    for (size_t j = 0; j < columns.size(); ++j)
        for (size_t b = 0; b == 0 || b < columns[j].size(); b += kStretch)
            out.push_back({j, b, std::min(columns[j].size(), b + kStretch)});
    return out;
}

// std::min and std::max return their first argument when both are equal, so the earliest of equal
// extremes stays. With no finite value the result is (inf, -inf), which changes nothing when
// merged with another range.
std::pair<double, double> inOrderRange(std::span<const double> x)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const double v : x)
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    return {lo, hi};
}

// The same extremes from four interleaved runs, which the processor overlaps; which of two
// equal extremes it keeps is not the first one's.
std::pair<double, double> lanedRange(std::span<const double> x)
{
    constexpr size_t kLanes = 4;
    double lo[kLanes], hi[kLanes];
    std::fill(lo, lo + kLanes, HUGE_VAL);
    std::fill(hi, hi + kLanes, -HUGE_VAL);
    size_t i = 0;
    for (; i + kLanes <= x.size(); i += kLanes)
        for (size_t k = 0; k < kLanes; ++k) {
            const double v = x[i + k];
            const bool finite = v - v == 0; // false for NaN and infinities
            lo[k] = finite && v < lo[k] ? v : lo[k];
            hi[k] = finite && v > hi[k] ? v : hi[k];
        }
    // The values left over after the last full group of four, at most three, are taken in order:
    // of ten values the lanes cover the first eight. Lanes that saw nothing finite still hold
    // their infinities and drop out of the merge below.
    auto [l, h] = inOrderRange(x.subspan(i));
    for (size_t k = 0; k < kLanes; ++k) {
        l = std::min(l, lo[k]);
        h = std::max(h, hi[k]);
    }
    return {l, h};
}

} // namespace

std::vector<double> columnHistograms(const std::vector<std::span<const double>> &columns,
                                     const std::vector<double> &edges, bool density)
{
    const size_t cols = columns.size(), rows = edges.size() - 1;
    // Whole counts add up alike in any order; each task counts into bins of its own and adds
    // them to its column's under that column's lock, so the memory is one set per thread.
    std::vector<std::vector<uint64_t>> bins(cols, std::vector<uint64_t>(rows, 0));
    std::vector<std::mutex> locks(cols);
    const std::vector<Stretch> tasks = stretches(columns);
    parallel::run(tasks.size(), [&](size_t t) {
        const Stretch &s = tasks[t];
        std::vector<uint64_t> mine(rows, 0);
        // What lies outside the edges is skipped, NaN and infinities with it.
        addToHistogram(columns[s.column].subspan(s.begin, s.end - s.begin), edges, mine.data());
        // The lock is taken only once the stretch is counted, so tasks of the same column wait for
        // one another just during the short addition.
        const std::lock_guard<std::mutex> hold(locks[s.column]);
        for (size_t i = 0; i < rows; ++i)
            bins[s.column][i] += mine[i];
    });
    std::vector<double> matrix(rows * cols, 0.0);
    // The bins are read here without their locks, which relies on all tasks having ended when
    // parallel::run returns.
    for (size_t j = 0; j < cols; ++j) {
        const std::vector<double> c = histogramValues(bins[j], edges, density);
        for (size_t i = 0; i < rows; ++i)
            matrix[i * cols + j] = std::isfinite(c[i]) ? c[i] : 0.0;
    }
    return matrix;
}

std::pair<double, double> finiteRange(const std::vector<std::span<const double>> &columns)
{
    const std::vector<Stretch> tasks = stretches(columns);
    // Each task writes only its own element, so no lock is needed, and the position in the vector
    // keeps the stretch's order whichever task ends first.
    std::vector<std::pair<double, double>> part(tasks.size(), {HUGE_VAL, -HUGE_VAL});
    parallel::run(tasks.size(), [&](size_t t) {
        const std::span<const double> x =
            columns[tasks[t].column].subspan(tasks[t].begin, tasks[t].end - tasks[t].begin);
        part[t] = lanedRange(x);
        // Of equal extremes the first one must win, and only 0 and -0 are equal but differ.
        if (part[t].first == 0 || part[t].second == 0)
            part[t] = inOrderRange(x);
    });
    // Merged in the columns' order, so that of equal extremes (0 and -0) the first one wins.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const auto &[l, h] : part) {
        lo = std::min(lo, l);
        hi = std::max(hi, h);
    }
    return {lo, hi};
}

} // namespace orvane::plot
