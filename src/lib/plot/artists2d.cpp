// Plot calls that compose the basic artists: stems, stacked areas, event rasters, 2-D
// histograms, bar labels, user patches and styled annotations, in matplotlib 3.6's terms.

#include "lib/parallel/pool.h"
#include "lib/plot/check_p.h"
#include "lib/plot/contour.h"
#include "lib/plot/figure.h"
#include "lib/plot/histogram.h"
#include "lib/plot/textmetrics.h"
#include "lib/plot/textstyles.h"
#include "lib/value/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace orvane::plot {

namespace {

// Hands the artist to the axes, which take ownership, and returns a plain pointer for the caller
// to keep styling. The pointer is read before the move, since the unique_ptr is empty afterwards.
template <typename T> T *added(Axes &ax, std::unique_ptr<T> a)
{
    T *raw = a.get();
    ax.add_artist(std::move(a));
    return raw;
}

// NaN values are skipped. An empty or all-NaN list returns HUGE_VAL, the start value.
double minOf(const std::vector<double> &v)
{
    double m = HUGE_VAL;
    for (double x : v)
        if (!std::isnan(x))
            m = std::min(m, x);
    return m;
}

// Mirror of minOf: NaN is skipped, and a list with nothing to compare returns -HUGE_VAL.
double maxOf(const std::vector<double> &v)
{
    double m = -HUGE_VAL;
    for (double x : v)
        if (!std::isnan(x))
            m = std::max(m, x);
    return m;
}

// Large data is counted in parts on the pool from this many values.
constexpr size_t kPartFrom = size_t(1) << 16;

// The smallest and largest of large data found in parts on the pool (exact in any order),
// for the bins to span; none for small data or when a value is not finite, so that the
// edges' own search runs and refuses such data in its own words.
std::optional<std::pair<double, double>> dataRange(const std::vector<double> &v)
{
    // Below 131072 values there would be fewer than two full parts, so splitting gains nothing.
    if (v.size() < 2 * kPartFrom)
        return std::nullopt;
    // One part for each full 65536 values, at most 16: 200000 values give 3 parts, and the cap is
    // reached at 1048576.
    const size_t parts = std::min<size_t>(16, v.size() / kPartFrom);
    std::vector<double> lows(parts), highs(parts);
    // Bytes rather than vector<bool>, whose packed bits would make neighbouring parts write to the
    // same memory. With a slot per part in each list, no lock is needed.
    std::vector<uint8_t> nans(parts);
    parallel::forParts(v.size(), parts, [&](size_t begin, size_t end, size_t part) {
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        bool nan = false;
        for (size_t i = begin; i < end; ++i) {
            const double a = v[i];
            // Only NaN differs from itself. It needs a flag of its own because both comparisons
            // below are false for NaN, so lo and hi would hide it.
            nan |= a != a;
            // minmax_element's picks among equals (0 and -0): the first least, the last most.
            lo = a < lo ? a : lo;
            hi = a >= hi ? a : hi;
        }
        lows[part] = lo;
        highs[part] = hi;
        nans[part] = nan;
    });
    double lo = lows[0], hi = highs[0];
    // The parts are merged in index order with the same < and >= as inside a part, so the choice
    // between 0 and -0 matches a single pass over the data.
    for (size_t p = 1; p < parts; ++p) {
        lo = lows[p] < lo ? lows[p] : lo;
        hi = highs[p] >= hi ? highs[p] : hi;
    }
    // Where a NaN stands decides what the edges' own search makes of it.
    if (std::find(nans.begin(), nans.end(), 1) != nans.end() || !std::isfinite(lo) ||
        !std::isfinite(hi))
        return std::nullopt;
    return std::pair{lo, hi};
}

} // namespace

// ---- Ellipse ----

Ellipse::Ellipse(double cx_, double cy_, double w, double h, double a)
    : cx(cx_), cy(cy_), width(w), height(h), angle(a)
{
    // The outline is stored as points, so it has to be built once here from the fields just set.
    updateOutline();
}

// Rebuilds the stored outline points from the centre, size and angle. They do not follow the
// fields by themselves: after a change to one of these, this must run again before the outline is
// used.
void Ellipse::updateOutline()
{
    x.clear();
    y.clear();
    const double ca = std::cos(angle * M_PI / 180), sa = std::sin(angle * M_PI / 180);
    constexpr int n = 180;
    // 180 points stand 2 degrees apart, from 0 to 358. The start point is not repeated at the end,
    // as i = 180 would give t = 0 again.
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        // u and v lie along the ellipse's own axes. The angle, in degrees, then turns them about
        // the centre, and cx and cy shift them into place.
        const double u = width / 2 * std::cos(t), v = height / 2 * std::sin(t);
        x.push_back(cx + u * ca - v * sa);
        y.push_back(cy + u * sa + v * ca);
    }
}

void Ellipse::extents(double &x0, double &x1, double &y0, double &y1) const
{
    // matplotlib takes a patch's extremes in its own unit frame: for the unit circle's eight
    // arcs those are the points at every 45 degrees, which a rotation leaves short of the
    // true extent.
    const double ca = std::cos(angle * M_PI / 180), sa = std::sin(angle * M_PI / 180);
    x0 = y0 = HUGE_VAL;
    x1 = y1 = -HUGE_VAL;
    // With width 4, height 2 and angle 30, the rightmost of the eight points is at t = 0, 2 * cos
    // 30 = 1.73 from the centre, while the true half extent is sqrt(3.25) = 1.80. Without rotation
    // the two agree, since 0, 90, 180 and 270 degrees are among the points.
    for (int k = 0; k < 8; ++k) {
        const double t = k * M_PI / 4;
        const double u = width / 2 * std::cos(t), v = height / 2 * std::sin(t);
        const double px = cx + u * ca - v * sa, py = cy + u * sa + v * ca;
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
}

// ---- stem ----

Axes::StemResult Axes::stem(const std::vector<double> &locs, const std::vector<double> &heads,
                            const std::string &linefmt, const std::string &markerfmt,
                            const std::string &basefmt, double bottom,
                            const std::string &orientation)
{
    if (orientation != "vertical" && orientation != "horizontal")
        notInList(orientation, "orientation", {"vertical", "horizontal"});
    // Checked before any artist is added, so a call with unequal lengths leaves the axes as they
    // were.
    if (locs.size() != heads.size())
        throw std::invalid_argument("stem: locs and heads must have the same length, not " +
                                    std::to_string(locs.size()) + " and " +
                                    std::to_string(heads.size()));
    const bool vertical = orientation == "vertical";
    const PlotFormat lf = parsePlotFormat(linefmt.empty() ? "C0-" : linefmt);
    // Markers without a colour of their own take the stems' (drawn without using the cycle).
    const std::string mfmt = markerfmt.empty() ? "o" : markerfmt;
    // Parsed here only to learn whether the format names a colour; plot() gets the text itself
    // further down.
    const bool markerColored = parsePlotFormat(mfmt).color.has_value();
    const std::string bfmt = basefmt.empty() ? "C3-" : basefmt;
    auto stems = std::make_unique<LineCollection>();
    // A stem runs from bottom to its head. The horizontal form swaps the coordinates, so locs then
    // lie along y.
    for (size_t i = 0; i < locs.size(); ++i)
        stems->segments.push_back(
            vertical ? LineCollection::Segment{locs[i], bottom, locs[i], heads[i]}
                     : LineCollection::Segment{bottom, locs[i], heads[i], locs[i]});
    stems->color = lf.color.value_or(toRgba("C0"));
    stems->linestyle = lf.linestyle.value_or("-");
    stems->linewidth = m_figure->rcParams().linesLinewidth;
    // The stems, markers and baseline all get this label; by matplotlib's convention a leading
    // underscore keeps an artist out of the legend.
    stems->set_label("_nolegend_");
    LineCollection *stemlines = added(*this, std::move(stems));
    // The bottom counts as an end of the stems, so the data limits take it in: heads from 2 to 5
    // over a bottom of 0 give limits from 0 to 5.
    std::vector<double> ends{bottom};
    ends.insert(ends.end(), heads.begin(), heads.end());
    if (vertical)
        update_datalim(locs, ends);
    else
        update_datalim(ends, locs);
    const std::string drawnMfmt = markerColored ? mfmt : "C0" + mfmt;
    Line2D *marker = vertical ? plot(locs, heads, drawnMfmt) : plot(heads, locs, drawnMfmt);
    // The C0 put in front of the format is replaced here. With linefmt "r-" and markerfmt "o",
    // plot() is given "C0o" and the markers then turn red like the stems.
    if (!markerColored)
        marker->color = stemlines->color;
    marker->set_label("_nolegend_");
    // The baseline runs from the smallest to the largest location, so locs need not be sorted.
    const std::vector<double> span{minOf(locs), maxOf(locs)}, at{bottom, bottom};
    Line2D *base = vertical ? plot(span, at, bfmt) : plot(at, span, bfmt);
    base->set_label("_nolegend_");
    return {marker, stemlines, base};
}

// ---- stackplot ----

std::vector<Polygon *> Axes::stackplot(const std::vector<double> &x,
                                       const std::vector<std::vector<double>> &ys,
                                       const std::vector<std::string> &labels,
                                       const std::vector<Rgba> &colors, const std::string &baseline)
{
    if (baseline != "zero" && baseline != "sym" && baseline != "wiggle" &&
        baseline != "weighted_wiggle")
        notInList(baseline, "baseline", {"zero", "sym", "wiggle", "weighted_wiggle"});
    const size_t m = ys.size(), n = x.size();
    // The loops below index each series by the positions of x, so every length must match before
    // they run.
    for (const auto &y : ys)
        if (y.size() != n)
            throw std::invalid_argument("stackplot: each y must have the length of x (" +
                                        std::to_string(n) + "), not " + std::to_string(y.size()));
    // stack = cumsum over the series; first_line the baseline under the first.
    std::vector<std::vector<double>> stack(m, std::vector<double>(n, 0.0));
    // stack[i] is the upper edge of layer i: values 1 and 3 at one x give edges 1 and 4. These
    // stay unshifted until the baseline is known.
    for (size_t i = 0; i < m; ++i)
        for (size_t j = 0; j < n; ++j)
            stack[i][j] = ys[i][j] + (i > 0 ? stack[i - 1][j] : 0.0);
    // Stays all zero for "zero", so that baseline needs no branch.
    std::vector<double> first(n, 0.0);
    if (baseline == "sym") {
        for (size_t j = 0; j < n; ++j) {
            double s = 0;
            for (size_t i = 0; i < m; ++i)
                s += ys[i][j];
            // Half the total goes below zero: values 1 and 3 start at -2, so the layers span -2 to
            // -1 and -1 to 2.
            first[j] = -s * 0.5;
        }
    } else if (baseline == "wiggle") {
        for (size_t j = 0; j < n; ++j) {
            double s = 0;
            // Lower layers weigh more, as each moves all those above it. With two series the
            // weights are 1.5 and 0.5, so values 1 and 3 sum to 3 and the baseline is at -1.5.
            for (size_t i = 0; i < m; ++i)
                s += ys[i][j] * (double(m) - 0.5 - double(i));
            first[j] = s / -double(m);
        }
    } else if (baseline == "weighted_wiggle") {
        std::vector<double> centre(n, 0.0);
        double run = 0;
        for (size_t j = 0; j < n; ++j) {
            double total = 0;
            for (size_t i = 0; i < m; ++i)
                total += ys[i][j];
            // A column whose total is zero or negative gets 0 here instead of a division by it.
            const double inv = total > 0 ? 1.0 / total : 0.0;
            double sum = 0;
            for (size_t i = 0; i < m; ++i) {
                // The first column has no predecessor, so its increase is the value itself. As
                // moveUp is 0.5 there, it adds nothing and the centre starts at 0.
                const double increase = j == 0 ? ys[i][0] : ys[i][j] - ys[i][j - 1];
                // The part of the total above layer i plus half the layer. Values 1 and 3 have
                // total 4 and edges 1 and 4, so this is 3.5 for the first and 1.5 for the second,
                // and moveUp is 0.875 and 0.375.
                const double below = total - stack[i][j] + 0.5 * ys[i][j];
                const double moveUp = j == 0 ? 0.5 : below * inv;
                sum += (moveUp - 0.5) * increase;
            }
            // The centre line is a running sum of the steps from column to column, so each column
            // depends on the ones before it and the order of j matters.
            run += sum;
            centre[j] = run;
            first[j] = centre[j] - 0.5 * total;
        }
    }
    // Shifts the upper edges only now, because the weighted baseline reads the unshifted sums.
    // first is the lower edge of layer 0 and is already in place.
    if (baseline != "zero")
        for (auto &row : stack)
            for (size_t j = 0; j < n; ++j)
                row[j] += first[j];
    std::vector<Polygon *> out;
    for (size_t i = 0; i < m; ++i) {
        // Without given colours each layer takes one from the axes' cycle; a shorter list of
        // colours repeats.
        const Rgba c = colors.empty() ? nextColor() : colors[i % colors.size()];
        // Each layer's lower edge is the very row that bounds the layer beneath, so neighbours
        // meet without a gap.
        Polygon *p = fill_between(x, i == 0 ? first : stack[i - 1], stack[i], c);
        // Stacked layers take a face colour alone.
        p->edgecolor.reset();
        p->linewidth = 0;
        p->set_label(i < labels.size() ? labels[i] : "_nolegend_");
        // Only the bottom layer gets a sticky edge, and it is y = 0 whichever baseline was chosen.
        if (i == 0)
            p->stickyY = {0};
        out.push_back(p);
    }
    autoscale_view();
    return out;
}

// ---- eventplot ----

std::vector<LineCollection *> Axes::eventplot(const std::vector<std::vector<double>> &positions,
                                              const std::string &orientation,
                                              std::vector<double> offsets,
                                              std::vector<double> lengths,
                                              const std::vector<Rgba> &colors)
{
    if (orientation != "horizontal" && orientation != "vertical")
        notInList(orientation, "orientation", {"horizontal", "vertical"});
    const size_t n = positions.size();
    // A single offset is the spacing of rows starting at 0 (matplotlib's cumsum of a tile).
    if (offsets.size() <= 1) {
        // A single offset of 2 with three rows gives 0, 2 and 4; with no offset given the rows
        // stand 1 apart.
        const double step = offsets.empty() ? 1.0 : offsets[0];
        offsets.assign(std::max<size_t>(n, 1), 0.0);
        for (size_t i = 1; i < offsets.size(); ++i)
            offsets[i] = offsets[i - 1] + step;
        // One row alone sits at the offset itself; the sum above would have left it at 0.
        if (n == 1)
            offsets[0] = step;
    }
    // A single length serves every row, and 1 is used when none is given.
    if (lengths.size() <= 1)
        lengths.assign(std::max<size_t>(n, 1), lengths.empty() ? 1.0 : lengths[0]);
    // Runs after the single values have been spread, so only real lists can fail it. One colour
    // passes for any number of rows, as the index below wraps round.
    if (offsets.size() != n || lengths.size() != n || (colors.size() > 1 && colors.size() != n))
        throw std::invalid_argument("lineoffsets, linelengths and colors must have one entry "
                                    "per position list (" +
                                    std::to_string(n) + ")");
    const bool horizontal = orientation == "horizontal";
    std::vector<LineCollection *> out;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (size_t i = 0; i < n; ++i) {
        auto c = std::make_unique<LineCollection>();
        // Each tick runs from the upper end of its row to the lower one, as matplotlib's.
        const double a = offsets[i] + lengths[i] / 2, b = offsets[i] - lengths[i] / 2;
        for (double p : positions[i]) {
            c->segments.push_back(horizontal ? LineCollection::Segment{p, a, p, b}
                                             : LineCollection::Segment{a, p, b, p});
            // A NaN position still gets its segment but must not take part in the limits.
            if (!std::isnan(p))
                lo = std::min(lo, p), hi = std::max(hi, p);
        }
        c->color = colors.empty() ? toRgba("C0") : colors[i % colors.size()];
        c->linewidth = m_figure->rcParams().linesLinewidth;
        c->set_label("_nolegend_");
        out.push_back(added(*this, std::move(c)));
    }
    // False when no position was a number, since lo and hi then keep their start values; the data
    // limits are left alone.
    if (lo <= hi) {
        // matplotlib spans the offsets by whole line lengths here, not half ones.
        double minLine = HUGE_VAL, maxLine = -HUGE_VAL;
        // A row at offset 0 with length 1 draws ticks from -0.5 to 0.5 but claims -1 to 1 in the
        // limits.
        for (size_t i = 0; i < n; ++i)
            minLine = std::min(minLine, offsets[i] - lengths[i]),
            maxLine = std::max(maxLine, offsets[i] + lengths[i]);
        if (horizontal)
            update_datalim({lo, hi}, {minLine, maxLine});
        else
            update_datalim({minLine, maxLine}, {lo, hi});
        autoscale_view();
    }
    return out;
}

// ---- hist2d ----

Axes::Hist2dResult Axes::hist2d(const std::vector<double> &x, const std::vector<double> &y,
                                int binsX, int binsY, std::optional<std::array<double, 4>> range,
                                bool density, std::optional<double> cmin,
                                std::optional<double> cmax, const std::string &cmap)
{
    if (x.size() != y.size())
        throw std::invalid_argument("hist2d: x and y must have the same length");
    if (binsX < 1 || binsY < 1)
        throw std::invalid_argument("hist2d: the number of bins must be positive");
    Hist2dResult r;
    const std::string bx = std::to_string(binsX), by = std::to_string(binsY);
    // A given range wins. Otherwise dataRange offers one for large finite data, and when it has
    // none the edges are searched for in the data by histogramBinEdges itself.
    r.xedges = histogramBinEdges(
        x, bx, range ? std::optional(std::pair{(*range)[0], (*range)[1]}) : dataRange(x));
    r.yedges = histogramBinEdges(
        y, by, range ? std::optional(std::pair{(*range)[2], (*range)[3]}) : dataRange(y));
    const size_t nx = size_t(binsX), ny = size_t(binsY);
    // Counts are stored x first: the cell for bins ix and iy is at ix * ny + iy.
    r.counts.assign(nx * ny, 0.0);
    // histogramdd: searchsorted right, the last edge closed, outside values dropped.
    // The edges are evenly spaced: a computed guess, then stepped to the edge searchsorted
    // would find, so rounding never moves a value to a neighbouring bin.
    // The guess multiplies by the bins per unit; the steps after it make it exact.
    struct Edges {
        const double *e;
        double lo, hi, perUnit;
        long last;
        // Keeps a pointer into the vector, so the edges must outlive this object and not be
        // resized. There is one bin fewer than edges, so 11 edges make 9 the last bin index.
        explicit Edges(const std::vector<double> &v)
            : e(v.data()), lo(v.front()), hi(v.back()), last(long(v.size()) - 2)
        {
            const double span = hi - lo;
            // Edges without a span would divide by zero; with 0 here the guess is simply bin 0.
            perUnit = span > 0 ? double(last + 1) / span : 0;
        }
        long bin(double v) const
        {
            // Written as a negated test so that NaN, for which both comparisons are false, is
            // dropped along with values outside.
            if (!(v >= lo && v <= hi))
                return -1;
            if (v == hi)
                return last;
            long k = long((v - lo) * perUnit);
            k = std::clamp(k, 0L, last);
            // For ten bins over 0 to 1, the value 0.3 times 10 rounds to 3. If the stored edge is
            // 0.30000000000000004, the value lies below it and this steps back to bin 2.
            while (k > 0 && v < e[k])
                --k;
            while (k < last && v >= e[k + 1])
                ++k;
            return k;
        }
    };
    const Edges ex(r.xedges), ey(r.yedges);
    // Whole counts add up alike in any order, so large data is counted in parts on the pool,
    // each with cells of its own while those stay few.
    constexpr size_t kMostPartCells = size_t(1) << 16;
    // A 300 by 300 grid has 90000 cells and is counted in one part whatever the data size. Smaller
    // grids take one part per 65536 values, from 1 to 16.
    const size_t parts = nx * ny > kMostPartCells
                             ? 1
                             : std::min<size_t>(16, std::max<size_t>(1, x.size() / kPartFrom));
    // At the cell limit a part needs 512 KiB, so 16 parts stay within 8 MiB.
    std::vector<std::vector<uint64_t>> partCounts(parts, std::vector<uint64_t>(nx * ny, 0));
    parallel::forParts(x.size(), parts, [&](size_t begin, size_t end, size_t part) {
        uint64_t *cells = partCounts[part].data();
        for (size_t i = begin; i < end; ++i) {
            const long ix = ex.bin(x[i]), iy = ey.bin(y[i]);
            // A pair counts only if both coordinates fall in a bin. Each part writes to its own
            // cells, so no lock is needed.
            if (ix >= 0 && iy >= 0)
                ++cells[size_t(ix) * ny + size_t(iy)];
        }
    });
    uint64_t kept = 0;
    for (size_t c = 0; c < nx * ny; ++c) {
        uint64_t n = 0;
        for (const std::vector<uint64_t> &p : partCounts)
            n += p[c];
        r.counts[c] = double(n);
        // Only counted pairs enter the total, so a density is relative to the data inside the
        // edges, not to all of it.
        kept += n;
    }
    const double total = double(kept);
    // Divides by the total and the cell's area: 1 of 4 values in a cell of 0.5 by 0.5 gives 1 / (4
    // * 0.25) = 1.
    if (density)
        for (size_t i = 0; i < nx; ++i)
            for (size_t j = 0; j < ny; ++j)
                r.counts[i * ny + j] /=
                    total * (r.xedges[i + 1] - r.xedges[i]) * (r.yedges[j + 1] - r.yedges[j]);
    // The mesh takes H transposed (rows along y); cells outside cmin..cmax are masked.
    std::vector<double> cells(nx * ny);
    for (size_t j = 0; j < ny; ++j)
        for (size_t i = 0; i < nx; ++i) {
            double v = r.counts[i * ny + j];
            // The limits are compared after any density scaling, so they are densities when
            // density is set. Only the mesh's copy is masked; the returned counts keep their
            // values.
            if ((cmin && v < *cmin) || (cmax && v > *cmax))
                v = NAN;
            // With 3 bins in x and 2 in y, the cell i = 2, j = 0 moves from index 4 in the counts
            // to index 2 here.
            cells[j * nx + i] = v;
        }
    r.mesh = pcolormesh(r.xedges, r.yedges, std::move(cells), cmap);
    set_xlim(r.xedges.front(), r.xedges.back());
    set_ylim(r.yedges.front(), r.yedges.back());
    return r;
}

// ---- bar_label ----

std::vector<Text *> Axes::bar_label(const std::vector<Rectangle *> &bars,
                                    const std::vector<std::string> &labels, const std::string &fmt,
                                    const std::string &labelType, double padding,
                                    const std::string &orientation)
{
    if (labelType != "edge" && labelType != "center")
        notInList(labelType, "label_type", {"edge", "center"});
    if (orientation != "vertical" && orientation != "horizontal")
        notInList(orientation, "orientation", {"vertical", "horizontal"});
    const bool vertical = orientation == "vertical";
    // The limits are read as they stand at this call; an axis inverted later does not turn labels
    // already made.
    const auto [xa, xb] = get_xlim();
    const auto [ya, yb] = get_ylim();
    const bool inverted = vertical ? yb < ya : xb < xa;
    std::vector<Text *> out;
    for (size_t i = 0; i < bars.size(); ++i) {
        const Rectangle &b = *bars[i];
        const double dat = vertical ? b.height : b.width;
        const double x0 = b.x, x1 = b.x + b.width, y0 = b.y, y1 = b.y + b.height;
        const double xc = (x0 + x1) / 2, yc = (y0 + y1) / 2;
        // The bar's far end, seen from its base. A bar at y = 0 with height -3 gives -3, although
        // that is its lower edge.
        const double extrema = vertical ? (dat >= 0 ? std::max(y0, y1) : std::min(y0, y1))
                                        : (dat >= 0 ? std::max(x0, x1) : std::min(x0, x1));
        const double length = vertical ? std::fabs(y1 - y0) : std::fabs(x1 - x0);
        const double sign = dat >= 0 ? 1 : -1; // matplotlib's: zero counts as positive
        // An edge label shows where the bar ends, a centre label how long it is. A stacked bar
        // from 2 to 5 reads 5 at the edge and 3 in the centre.
        const double value = labelType == "center" ? sign * length : extrema;
        std::string text;
        // A labels list shorter than the bars is allowed: the remaining bars get formatted values,
        // and a NaN bar keeps an empty text.
        if (i < labels.size()) {
            text = labels[i];
        } else if (!std::isnan(dat)) {
            try {
                text = percentFormat(fmt, Value(value));
            } catch (const std::invalid_argument &) {
                // matplotlib formats a numpy scalar, which "%" takes for a mapping: a format
                // without fields comes back as it is.
                text = percentFormat(fmt, Value(ValueDict{}));
            }
        }
        Text *t = labelType == "center" ? this->text(xc, yc, text)
                  : vertical            ? this->text(xc, extrema, text)
                                        : this->text(extrema, yc, text);
        // The padding points away from the bar's base. A padding of 3 on a bar of height -2
        // becomes -3, and 3 again on an inverted axis.
        const double d = (inverted ? -1 : 1) * sign * padding;
        (vertical ? t->offsetY : t->offsetX) = d;
        if (labelType == "center") {
            t->ha = t->va = "center";
        } else if (vertical) {
            t->ha = "center";
            // The anchored side of the text faces the bar: a positive bar on a normal axis has the
            // text's bottom at its end, so the text stands beyond the bar instead of over it.
            t->va = inverted ? (dat > 0 ? "top" : "bottom") : (dat < 0 ? "top" : "bottom");
        } else {
            t->va = "center";
            t->ha = inverted ? (dat > 0 ? "right" : "left") : (dat < 0 ? "right" : "left");
        }
        out.push_back(t);
    }
    return out;
}

// ---- patches and annotations ----

Artist *Axes::add_patch(std::unique_ptr<Artist> patch)
{
    if (!patch)
        throw std::invalid_argument("add_patch needs a patch");
    // Taken now because the patch is moved into the axes before the return.
    Artist *raw = patch.get();
    switch (patch->kind()) {
    case Artist::Kind::Rectangle: {
        const auto &r = static_cast<const Rectangle &>(*patch);
        // The rectangle turns about its corner (x, y), not its centre. At the origin with width 2,
        // height 1 and angle 90, the corners are (0, 0), (0, 2), (-1, 2) and (-1, 0).
        const double ca = std::cos(r.angle * M_PI / 180), sa = std::sin(r.angle * M_PI / 180);
        std::vector<double> xs, ys;
        for (const auto &[u, v] :
             {std::pair{0.0, 0.0}, {r.width, 0.0}, {r.width, r.height}, {0.0, r.height}}) {
            xs.push_back(r.x + u * ca - v * sa);
            ys.push_back(r.y + u * sa + v * ca);
        }
        update_datalim(xs, ys);
        break;
    }
    case Artist::Kind::Polygon:
        // An ellipse also reports the kind Polygon, so it must be picked out first. Its stored
        // outline would give a rotated ellipse wider limits than extents() does.
        if (const auto *e = dynamic_cast<const Ellipse *>(patch.get())) {
            double x0, x1, y0, y1;
            e->extents(x0, x1, y0, y1);
            update_datalim({x0, x1}, {y0, y1});
        } else {
            const auto &g = static_cast<const Polygon &>(*patch);
            update_datalim(g.x, g.y);
        }
        break;
    default:
        throw std::invalid_argument("add_patch takes a Rectangle, Polygon or Ellipse");
    }
    // As in matplotlib, the limits follow only at the next autoscale_view().
    add_artist(std::move(patch));
    return raw;
}

Text *Axes::annotate(std::string s, std::pair<double, double> xy, std::pair<double, double> xytext,
                     const std::string &arrowstyle, std::optional<Rgba> arrowColor)
{
    // Parsed only to test the style, before the text is created, so an unknown style leaves no
    // annotation behind.
    try {
        parseArrowStyle(arrowstyle);
    } catch (const std::invalid_argument &) {
        throw std::invalid_argument("Unknown arrowstyle " + pythonTextRepr(arrowstyle));
    }
    Text *t = annotate(std::move(s), xy, xytext, true);
    t->arrowstyle = arrowstyle;
    // Without a colour the text keeps the one it already has.
    if (arrowColor)
        t->arrowColor = *arrowColor;
    return t;
}

} // namespace orvane::plot

namespace orvane::plot {

// Joins the segments of each contour level into lines, places a label on each line long enough,
// and for inline labels cuts the line open beneath it. The texts are returned level by level.
std::vector<Text *> Axes::clabel(std::optional<double> fontsize, bool inlineLabels,
                                 double inlineSpacing, const ClabelExtra &extra)
{
    // The two lists run in parallel. They are complete before the first label is made, so the walk
    // over m_artists has ended when text() is called.
    std::vector<LineCollection *> sets;
    std::vector<double> levels;
    for (const auto &a : m_artists)
        if (a->kind() == Artist::Kind::LineCollection) {
            auto *lc = static_cast<LineCollection *>(a.get());
            // An empty selection means every contour set. Line collections without a level are
            // passed over either way.
            const bool chosen =
                extra.sets.empty() ||
                std::find(extra.sets.begin(), extra.sets.end(), lc) != extra.sets.end();
            if (lc->level && chosen) {
                sets.push_back(lc);
                levels.push_back(*lc->level);
            }
        }
    const double size = fontsize.value_or(m_figure->rcParams().fontSize);
    const double dpi = m_figure->get_dpi();
    // ScalarFormatter(useOffset=False) over every level, then this one.
    auto labelText = [&](double level) {
        // A caller's own format sees only the one level, not the others.
        if (extra.format)
            return extra.format(level);
        ScalarFormatter f(false);
        std::vector<double> locs = levels;
        // The wanted level is appended so that its text is the last one, while the other levels
        // still take part in the formatting.
        locs.push_back(level);
        return f.formatTicks(locs).back();
    };
    // Label positions so far, in pixels and across all levels. Each placement is given the earlier
    // ones, which is why labels are placed one after another.
    std::vector<std::pair<double, double>> placed;
    std::vector<Text *> out;
    std::vector<std::pair<LineCollection *, std::vector<LineCollection::Segment>>> cut;
    // Each level's segments joined on the pool: the labels are then placed in turn.
    std::vector<std::vector<ContourLine>> joined(sets.size());
    // Each task reads one set and writes only its own slot of joined, which was sized beforehand.
    parallel::run(sets.size(), [&](size_t i) {
        std::vector<ContourSegment> segs;
        segs.reserve(sets[i]->segments.size());
        for (const auto &s : sets[i]->segments)
            segs.push_back({s.x0, s.y0, s.x1, s.y1});
        joined[i] = joinContourSegments(segs);
    });
    for (size_t set = 0; set < sets.size(); ++set) {
        LineCollection *lc = sets[set];
        const std::string text = labelText(*lc->level);
        // Measured at the figure's dpi, to be compared with lines that are converted to pixels
        // below.
        const double width = textExtent(text, size, dpi).width;
        std::vector<LineCollection::Segment> kept;
        auto keep = [&](const ContourLine &l) {
            // A line of p points gives p - 1 segments. Adding to i rather than subtracting from
            // the unsigned size keeps an empty line from wrapping round.
            for (size_t i = 0; i + 1 < l.size(); ++i)
                kept.push_back({l[i].first, l[i].second, l[i + 1].first, l[i + 1].second});
        };
        for (const ContourLine &line : joined[set]) {
            const ContourLine pixels = dataToPixels(line);
            // A line with no room for the label stays whole and gets no text.
            if (!contourLabelFits(pixels, width)) {
                keep(line);
                continue;
            }
            const ContourLabelPlace at = placeContourLabel(
                pixels, width, placed, inlineLabels ? &line : nullptr, inlineSpacing);
            placed.emplace_back(at.x, at.y);
            // The place was found in pixels, but the text is positioned in data coordinates.
            const auto [dx, dy] = pixelsToData(at.x, at.y);
            Text *t = this->text(dx, dy, text);
            t->ha = t->va = "center";
            t->rotation = at.rotation;
            t->fontsize = size;
            t->color = lc->color;
            t->set_zorder(2 + lc->get_zorder());
            t->set_clip_on(true);
            out.push_back(t);
            // Appended in step with out, so the caller can match each text to its level.
            if (extra.levels)
                extra.levels->push_back(*lc->level);
            // Only the stretches left beside the label are kept, which makes the gap. Labels that
            // are not inline leave the line complete.
            if (inlineLabels)
                for (const ContourLine &stretch : at.stretches)
                    keep(stretch);
            else
                keep(line);
        }
        cut.emplace_back(lc, std::move(kept));
    }
    // The collections change only after every label has been placed, so an exception on the way
    // leaves their segments as they were.
    for (auto &[lc, kept] : cut)
        lc->segments = std::move(kept);
    return out;
}

} // namespace orvane::plot
