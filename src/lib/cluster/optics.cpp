/*
 * Orders points by density and then turns that ordering into cluster labels in one of two ways.
 * opticsGraph takes core distances from a k-d tree and builds the ordering greedily; ordering is
 * indexed by position, the other three arrays by point. opticsDbscanCut and opticsXiClusters both
 * read that finished graph without changing it. The first cuts it at a fixed eps in one pass, the
 * second pairs steep falls with steep rises in the reachability plot. In both, label -1 means no
 * cluster.
 */
#include "lib/cluster/optics.h"

#include "lib/cluster/kdtree_p.h"
#include "lib/cluster/runcontrol.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvane::cluster {

namespace {

// numpy's around(x, 15): the reference rounds distances so that near-ties become ties.
double around15(double x)
{
    // For example 0.30000000000000004 becomes 0.3. Infinity passes through unchanged, which the
    // core distances rely on.
    return std::nearbyint(x * 1e15) / 1e15;
}

} // namespace

OpticsResult opticsGraph(const Points &points, const OpticsOptions &options)
{
    detail::requireFinite("OPTICS", points);
    const std::size_t n = points.rows, d = points.cols;
    // The test against 2 comes first, so a negative count never reaches the unsigned cast. Empty
    // input always throws here.
    if (options.minSamples < 2 || std::size_t(options.minSamples) > n)
        throw std::invalid_argument("OPTICS: min_samples must be no greater than the number of "
                                    "samples (" +
                                    std::to_string(n) + "). Got " +
                                    std::to_string(options.minSamples));
    const double inf = std::numeric_limits<double>::infinity();
    OpticsResult out;
    out.reachability.assign(n, inf);
    out.coreDistances.assign(n, inf);
    out.ordering.assign(n, 0);
    out.predecessor.assign(n, -1);

    const detail::KdTree tree(points);
    std::vector<std::size_t> idx;
    std::vector<double> sq;
    for (std::size_t i = 0; i < n; ++i) {
        tree.nearest(points.row(i), std::size_t(options.minSamples), idx, sq);
        // Relies on the farthest neighbour's squared distance being last. A core distance beyond
        // maxEps becomes infinity, which marks the point as not core.
        double c = std::sqrt(sq.back());
        if (c > options.maxEps)
            c = inf;
        out.coreDistances[i] = around15(c);
    }

    std::vector<char> processed(n, 0);
    for (std::size_t step = 0; step < n; ++step) {
        if (step % 64 == 0) {
            detail::checkpoint();
            detail::reportProgress(double(step), double(n));
        }
        // Here n means "none yet". The strict comparison gives ties to the lowest index, and when
        // only infinite reachabilities remain, the first unprocessed point starts a new stretch of
        // the ordering.
        std::size_t point = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!processed[i] && (point == n || out.reachability[i] < out.reachability[point]))
                point = i;
        processed[point] = 1;
        out.ordering[step] = int64_t(point);
        const double core = out.coreDistances[point];
        // A point that is not core keeps its place in the ordering but reaches no others.
        if (core == inf)
            continue;
        const double *p = points.row(point);
        for (std::size_t j = 0; j < n; ++j) {
            if (processed[j])
                continue;
            double s = 0;
            for (std::size_t k = 0; k < d; ++k) {
                const double t = p[k] - points.at(j, k);
                s += t * t;
            }
            const double dist = std::sqrt(s);
            if (dist > options.maxEps)
                continue;
            // Reachability is never below the core distance: with core 0.5, a point at 0.2 gets
            // 0.5 and one at 0.8 gets 0.8. Rounding precedes the strict comparison, so on a tie
            // the earlier predecessor stays.
            const double r = around15(std::max(dist, core));
            if (r < out.reachability[j]) {
                out.reachability[j] = r;
                out.predecessor[j] = int64_t(point);
            }
        }
    }
    return out;
}

std::vector<int64_t> opticsDbscanCut(const OpticsResult &graph, double eps)
{
    const std::size_t n = graph.coreDistances.size();
    std::vector<int64_t> labels(n, 0);
    int64_t running = -1;
    for (int64_t i : graph.ordering) {
        // With eps 0.5, reachability infinity and core distance 0.3 open a cluster, a following
        // reachability of 0.4 joins it, and 0.9 with core distance 0.7 is noise.
        const bool far = graph.reachability[i] > eps, near = graph.coreDistances[i] <= eps;
        if (far && near)
            ++running;
        labels[i] = (far && !near) ? -1 : running;
    }
    return labels;
}

namespace {

// The end of the steep area starting at start: at most minSamples consecutive points that
// are neither steep nor going the other way.
std::size_t extendRegion(const std::vector<char> &steep, const std::vector<char> &xward,
                         std::size_t start, int minSamples)
{
    // xward flags the opposite direction, and such a point ends the area at once. Only a steep
    // point moves end, so trailing flat points are left out: with minSamples 2 and steep points at
    // 3 and 6, flat 4 and 5 are bridged.
    std::size_t end = start;
    int nonXward = 0;
    for (std::size_t i = start; i < steep.size(); ++i) {
        if (steep[i]) {
            nonXward = 0;
            end = i;
        } else if (!xward[i]) {
            if (++nonXward > minSamples)
                break;
        } else {
            return end;
        }
    }
    return end;
}

// Positions are inclusive; mib is the highest reachability met between steep areas since this one
// ended.
struct SteepDown {
    std::size_t start, end;
    double mib;
};

void filterSteepDowns(std::vector<SteepDown> &sdas, double mib, double xiComplement,
                      const std::vector<double> &plot)
{
    // Needed as a separate case because an area starting at infinity would pass the test below.
    if (std::isinf(mib)) {
        sdas.clear();
        return;
    }
    // With xi 0.1, an area starting at 1.0 survives a mib of 0.8 but not 0.95, since its limit is
    // 0.9.
    std::erase_if(sdas, [&](const SteepDown &d) { return !(mib <= plot[d.start] * xiComplement); });
    for (SteepDown &d : sdas)
        d.mib = std::max(d.mib, mib);
}

} // namespace

OpticsXiResult opticsXiClusters(const OpticsResult &graph, int minSamples, int minClusterSize,
                                double xi, bool predecessorCorrection)
{
    const std::size_t n = graph.ordering.size();
    const auto &ordering = graph.ordering;
    // The extra infinite entry makes the position after the last point readable and lets a cluster
    // that runs to the end close with a steep rise.
    std::vector<double> plot(n + 1, std::numeric_limits<double>::infinity());
    std::vector<int64_t> predPlot(n);
    for (std::size_t i = 0; i < n; ++i) {
        plot[i] = graph.reachability[std::size_t(ordering[i])];
        predPlot[i] = graph.predecessor[std::size_t(ordering[i])];
    }
    const double xiComplement = 1.0 - xi;
    const double downLimit = 1.0 / xiComplement; // infinity when xi is 1
    std::vector<char> steepUp(n), steepDown(n), down(n), up(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double ratio = plot[i] / plot[i + 1]; // NaN compares false, as in numpy
        steepUp[i] = ratio <= xiComplement;
        steepDown[i] = ratio >= downLimit;
        down[i] = ratio > 1;
        up[i] = ratio < 1;
    }
    // A point without predecessor (-1) reads the ordering from its end, as the reference's
    // negative index does.
    auto orderAt = [&](int64_t i) { return ordering[std::size_t(i < 0 ? int64_t(n) + i : i)]; };
    // Pulls the end back until the range is accepted; a range shrunk to one position gives
    // nothing, and the caller drops the candidate.
    auto correct = [&](std::size_t s, std::size_t e) -> std::optional<std::array<std::size_t, 2>> {
        while (s < e) {
            if (plot[s] > plot[e])
                return std::array{s, e};
            const int64_t pe = orderAt(predPlot[e]);
            for (std::size_t i = s; i < e; ++i)
                if (pe == ordering[i])
                    return std::array{s, e};
            --e;
        }
        return std::nullopt;
    };

    OpticsXiResult out;
    std::vector<SteepDown> sdas;
    std::size_t index = 0;
    double mib = 0.0;
    for (std::size_t steep = 0; steep < n; ++steep) {
        // Positions before index already belong to an earlier steep area.
        if (!(steepUp[steep] || steepDown[steep]) || steep < index)
            continue;
        for (std::size_t i = index; i <= steep; ++i)
            mib = std::max(mib, plot[i]);
        filterSteepDowns(sdas, mib, xiComplement, plot);
        if (steepDown[steep]) {
            const std::size_t end = extendRegion(steepDown, up, steep, minSamples);
            sdas.push_back({steep, end, 0.0});
            index = end + 1;
            mib = plot[index];
            continue;
        }
        const std::size_t uStart = steep;
        const std::size_t uEnd = extendRegion(steepUp, down, uStart, minSamples);
        index = uEnd + 1;
        mib = plot[index];
        std::vector<std::array<int64_t, 2>> found;
        for (const SteepDown &d : sdas) {
            std::size_t cStart = d.start, cEnd = uEnd;
            // A peak between the two areas that is too high relative to the level after the rise
            // rules out this pairing.
            if (plot[cEnd + 1] * xiComplement < d.mib)
                continue;
            const double dMax = plot[d.start];
            // Evens out the two edges. With xi 0.1, a start at 2.0 and a level of 1.0 after the
            // end, the start advances while the next value exceeds 1.0. In the reverse case the
            // end retreats; levels within xi of each other change nothing.
            if (dMax * xiComplement >= plot[cEnd + 1]) {
                while (plot[cStart + 1] > plot[cEnd + 1] && cStart < d.end)
                    ++cStart;
            } else if (plot[cEnd + 1] * xiComplement >= dMax) {
                while (cEnd > uStart && plot[cEnd - 1] > dMax)
                    --cEnd;
            }
            if (predecessorCorrection) {
                const auto c = correct(cStart, cEnd);
                if (!c)
                    continue;
                cStart = (*c)[0];
                cEnd = (*c)[1];
            }
            if (int64_t(cEnd) - int64_t(cStart) + 1 < minClusterSize || cStart > d.end ||
                cEnd < uStart)
                continue;
            found.push_back({int64_t(cStart), int64_t(cEnd)});
        }
        // Smaller clusters first.
        out.clusters.insert(out.clusters.end(), found.rbegin(), found.rend());
    }

    std::vector<int64_t> byPosition(n, -1);
    int64_t label = 0;
    // Earlier clusters claim positions first, and any overlap denies a later one its label, though
    // it stays in out.clusters. Ranges 2-4, 0-6 and 7-9 yield label 0, none and label 1.
    for (const auto &c : out.clusters) {
        const auto first = byPosition.begin() + c[0], last = byPosition.begin() + c[1] + 1;
        if (std::all_of(first, last, [](int64_t l) { return l == -1; })) {
            std::fill(first, last, label);
            ++label;
        }
    }
    out.labels.assign(n, -1);
    // Labels so far are by plot position; this maps them back to point indices.
    for (std::size_t i = 0; i < n; ++i)
        out.labels[std::size_t(ordering[i])] = byPosition[i];
    return out;
}

} // namespace orvane::cluster
