/*
 * Draws each X/Y pair as a two-dimensional histogram on its own axes. _plot() first reduces every
 * pair to the points with two finite values, then settles the grid, and finally matches pairs to
 * axes by position. Because the data is prepared first, a pair without a usable point throws
 * before the user is asked for a grid or one is built. Large columns are counted and copied in
 * parallel.
 */
#include "apps/visualization/orvfig/ploter/hist2dchart.h"

#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/memory/hugemap.h"
#include "lib/parallel/pool.h"
#include "lib/plot/figure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <stdexcept>

namespace orvane::visualization {

namespace {

// A column's values as numbers: float64 cells are read in place, others converted into `held`.
std::span<const double> valuesOf(const OrvSeriers &column, std::vector<double> &held)
{
    // The returned span points into either the column or `held`, so both must outlive it.
    const frame::Column &c = column.data().column();
    if (c.dtype() == frame::DType::Float64)
        return c.f64();
    held = numbers(column);
    return held;
}

// The figure's own copy of a column. A million values land on fresh pages: as 2 MiB pages
// they cost a few faults, not thousands, and the copy runs on every core.
std::vector<double> keptCopy(std::span<const double> v)
{
    const size_t bytes = v.size() * sizeof(double);
    if (bytes < 2 * memory::kHugePage)
        return std::vector<double>(v.begin(), v.end());
    // The order matters: reserve() obtains the memory without touching it, the advice is given,
    // and only then does resize() write to the pages. It stays within the reserved capacity, so
    // the advised buffer is not replaced.
    std::vector<double> out;
    out.reserve(v.size());
    memory::adviseHugePages(out.data(), bytes);
    out.resize(v.size());
    double *d = out.data();
    parallel::forThreadRanges(v.size(), size_t(1) << 18, [d, v](size_t b, size_t e) {
        std::memcpy(static_cast<void *>(d + b), v.data() + b, (e - b) * sizeof(double));
    });
    return out;
}

// A point missing either value has no bin; an empty cell must not spoil the range.
std::shared_ptr<const XYData> finitePairs(std::span<const double> x, std::span<const double> y,
                                          const std::string &yname)
{
    const size_t n = std::min(x.size(), y.size());
    constexpr size_t kPartFrom = size_t(1) << 16;
    // One part per 65536 points, between 1 and 16: 200000 points give 3 parts, and fewer than
    // 131072 give one.
    const size_t parts = std::clamp<size_t>(n / kPartFrom, 1, 16);
    std::vector<size_t> keptIn(parts, 0);
    parallel::forParts(n, parts, [&](size_t begin, size_t end, size_t part) {
        // Counted locally and stored once into the part's own slot, so the parts share no counter
        // and need no lock.
        size_t k = 0;
        for (size_t i = begin; i < end; ++i)
            k += std::isfinite(x[i]) && std::isfinite(y[i]);
        keptIn[part] = k;
    });
    size_t kept = 0;
    for (size_t k : keptIn)
        kept += k;
    // Also catches columns of length zero, where nothing was counted.
    if (kept == 0)
        throw std::invalid_argument("Hist2d: the pair of \"" + yname +
                                    "\" has no point with both values");
    auto d = std::make_shared<XYData>();
    // Nothing to drop, so both columns are copied whole, cut to the shorter length.
    if (kept == n) {
        d->x = keptCopy(x.first(n));
        d->y = keptCopy(y.first(n));
        return d;
    }
    d->x.resize(kept);
    d->y.resize(kept);
    // Order is preserved, and `k` advances only after both values are stored. With x = 1, NaN, 3
    // and y = 4, 5, inf only the pair (1, 4) remains.
    for (size_t i = 0, k = 0; i < n; ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            d->x[k] = x[i];
            d->y[k++] = y[i];
        }
    return d;
}

} // namespace

Hist2dchart::Hist2dchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Hist2d", false, "Hist2d");
}

std::pair<int, int> Hist2dchart::setaxesgrid(int nums)
{
    // Two pairs give 1 x 2 and three give 2 x 2; a single pair or four and more go to
    // askColumnGrid().
    if (nums > 1 && nums < 4)
        return {(nums + 1) / 2, 2};
    return askColumnGrid(this, nums);
}

void Hist2dchart::creatartist(const std::string &name, std::shared_ptr<const XYData> plotdata,
                              plot::Axes *ax, NamePair longnames)
{
    auto mesh =
        std::make_shared<OrvHist2d>(name, std::move(plotdata), ax, Value(), std::move(longnames));
    mesh->create();
    addartist(ax, mesh->name, mesh);
}

void Hist2dchart::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    // Columns are read before the grid is asked for or built.
    std::vector<std::shared_ptr<const XYData>> columns;
    for (const auto &[x, y] : pairs) {
        // These buffers must live until finitePairs() has copied from the spans.
        std::vector<double> heldX, heldY;
        const std::span<const double> xs = valuesOf(x, heldX), ys = valuesOf(y, heldY);
        columns.push_back(finitePairs(xs, ys, pairNames(x, y).second));
    }
    const auto [rows, cols] = setaxesgrid(int(pairs.size()));
    buildgridspec(rows, cols, true);
    std::vector<plot::Axes *> axes;
    for (const std::string &k : axs().keys())
        axes.push_back(axs().at(k).ax);
    // Stops at the shorter list: three pairs on a 2 x 2 grid leave the fourth axes empty, and
    // pairs beyond the last axes are not drawn.
    for (size_t i = 0; i < pairs.size() && i < axes.size(); ++i) {
        const auto &[x, y] = pairs[i];
        creatartist("histmesh" + std::to_string(i), columns[i], axes[i], pairNames(x, y));
        setupio->get_axparm(axobnameOf(axes[i]));
    }
    getfigprops();
}

} // namespace orvane::visualization
