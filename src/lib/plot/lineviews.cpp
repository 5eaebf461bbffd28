// Drawing, hit tests and legend icons of the line kinds: Line2D, LineCollection, AxLine.

#include "lib/parallel/pool.h"
#include "lib/plot/artistview.h"
#include "lib/plot/deferredfills_p.h"
#include "lib/plot/figureview_p.h"
#include "lib/plot/imagebands_p.h"
#include "lib/plot/lineviews_p.h"
#include "lib/plot/markercodes.h"
#include "lib/plot/patchviews_p.h"
#include "lib/plot/pdfmarks_p.h"
#include "lib/plot/pixelgrid_p.h"
#include "lib/plot/svgmarks_p.h"

#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace orvane::plot {

namespace {

// Points from which a one-pass scan of a line (its gaps, its largest sizes) is split over the
// pool: below, the whole scan takes tens of microseconds, less than waiting once for a helper
// a busy machine has put aside.
constexpr size_t kScanSplitFrom = 1 << 18;

// The markers of `l` (a Line2D or an AxLine) at `pts`: a half fill style fills the marked
// half with the face colour and leaves the other unfilled (matplotlib's markerfacecoloralt
// "none"), both edged; the pixel marker is one unstroked pixel whatever its size.
template <class L>
void paintMarks(const ArtistPlottable &pl, QCPPainter *p, const std::vector<QPointF> &pts,
                const L &l, std::optional<double> alpha, double ppp)
{
    const bool pixel = l.marker == ",";
    const QColor face = l.fillstyle == "none"
                            ? QColor(Qt::transparent)
                            : toQColor(l.markerfacecolor.value_or(l.color), alpha);
    const QColor edge = toQColor(l.markeredgecolor.value_or(l.color), alpha);
    pl.drawMarkers(p, pts, l.marker, pixel ? 1.0 : l.markersize * ppp, {face}, edge,
                   pixel ? 0.0 : l.markeredgewidth * ppp, l.fillstyle, Qt::transparent);
}

// The legend handle of `l` (a Line2D or an AxLine): its line across the box and one of its
// markers in the middle.
template <class L>
void paintLineHandle(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect, const L &l)
{
    const std::optional<double> alpha = l.get_alpha();
    const double ppp = pl.pixelsPerPoint();
    if (l.linestyle != "None") {
        QPen pen(toQColor(l.color, alpha), l.linewidth * ppp);
        const QVector<qreal> dash = dashPattern(l.linestyle);
        if (!dash.isEmpty())
            pen.setDashPattern(dash);
        p->setPen(pen);
        p->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
    }
    if (!drawsNoMarker(l.marker))
        paintMarks(pl, p, {rect.center()}, l, alpha, ppp);
}

// How far a line's vertices move to lie where Agg draws them: an antialiased raster painter
// stands half a pixel right and down, and the value axis maps from a bottom edge one pixel high,
// which together put the line half a pixel right and up; in a vector file, a pixel up.
QPointF aggGridShift(const QCPPainter *p)
{
    if (p->modes().testFlag(QCPPainter::pmVectorized))
        return {0, 1};
    if (!p->antialiasing())
        return {};
    return {-0.5, 0.5};
}

// The box a stroke with `pen` can mark pixels of: the painter's clip, or its device, and the
// pen's reach and antialiasing past it; empty when it cannot be told (a transform that does not
// invert).
QRectF strokeReach(const QPainter *p, const QPen &pen)
{
    QRectF box;
    if (p->hasClipping()) {
        box = p->clipBoundingRect();
    } else {
        bool invertible = false;
        const QTransform back = p->deviceTransform().inverted(&invertible);
        if (!invertible || !p->device())
            return {};
        box = back.mapRect(QRectF(0, 0, p->device()->width(), p->device()->height()));
    }
    const double margin = 2 * pen.widthF() + 4;
    return box.adjusted(-margin, -margin, margin, margin);
}

class LineView : public ArtistViewOf<Line2D> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const Line2D &l) const override
    {
        const std::optional<double> alpha = l.get_alpha();
        const double ppp = pl.pixelsPerPoint();
        const size_t n = l.xdata.size();
        const bool hasLine = l.linestyle != "None" && l.linestyle != "" && l.linestyle != " " &&
                             l.linestyle != "none";
        if (hasLine)
            paintPath(pl, p, l, alpha, ppp);
        if (!drawsNoMarker(l.marker)) {
            // The marks stand on the points of the line's own (exact) mapping.
            const ExactBox exact = exactBox(pl);
            std::vector<QPointF> pts;
            if (l.xcoords == Coords::Data && l.ycoords == Coords::Data && l.ydata.size() == n) {
                pts.resize(n);
                pl.toPixels(l.xdata.data(), l.ydata.data(), n, pts.data());
                for (QPointF &q : pts)
                    q = exact(q);
            } else {
                pts.reserve(n);
                for (size_t i = 0; i < n; ++i)
                    pts.push_back(exact(pl.toPixel(l.xdata[i], l.ydata[i], l.xcoords, l.ycoords)));
            }
            paintMarks(pl, p, pts, l, alpha, ppp);
        }
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos, const Line2D &l) const override
    {
        double best = -1;
        auto take = [&](double d) {
            if (best < 0 || d < best)
                best = d;
        };
        for (size_t i = 0; i + 1 < l.xdata.size(); ++i)
            take(segmentDistance(pos, pl.toPixel(l.xdata[i], l.ydata[i], l.xcoords, l.ycoords),
                                 pl.toPixel(l.xdata[i + 1], l.ydata[i + 1], l.xcoords, l.ycoords)));
        if (l.xdata.size() == 1)
            take(segmentDistance(pos, pl.toPixel(l.xdata[0], l.ydata[0]),
                                 pl.toPixel(l.xdata[0], l.ydata[0])));
        return best;
    }

    void icon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect,
              const Line2D &l) const override
    {
        paintLineHandle(pl, p, rect, l);
    }

private:
    static void paintPath(const ArtistPlottable &pl, QCPPainter *p, const Line2D &l,
                          std::optional<double> alpha, double ppp)
    {
        const size_t n = l.xdata.size();
        // A line long enough for the worker, after one this pass left to it, waits for a later
        // pass: that one lands first and draws again, so none of its points need mapping now.
        if (n >= size_t(DeferredFills::kFewestStrokeVertices) && pl.leaveForLaterPass())
            return;
        QPen pen(toQColor(l.color, alpha), l.linewidth * ppp);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::RoundJoin);
        const QVector<qreal> dash = dashPattern(l.linestyle);
        if (!dash.isEmpty()) {
            pen.setDashPattern(dash);
            pen.setCapStyle(Qt::FlatCap);
        }
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        SvgMarks *svg = SvgMarks::active();
        PdfMarks *pdf = PdfMarks::active();
        // A vector file lists every vertex, so there a solid line is simplified as the
        // renderers' vector backends do (below, as a dashed line is), never collapsed per pixel.
        const bool vector = pdf || svg;
        // Consecutive points in one pixel column collapse to their first, lowest, highest and
        // last points as they are converted: the path is the same to the pixel and a
        // million-point line costs a few thousand segments (Agg simplifies paths alike).
        const bool simplify = !vector && l.drawstyle == "default" && dash.isEmpty() && n > 1024;
        const QCPAxis *kx = pl.keyAxis(), *vy = pl.valueAxis();
        // Linear data axes map by one multiply-add per coordinate.
        const bool affine = l.xcoords == Coords::Data && l.ycoords == Coords::Data &&
                            kx->scaleType() == QCPAxis::stLinear &&
                            vy->scaleType() == QCPAxis::stLinear && !pl.transformedX() &&
                            !pl.transformedY();
        // Offsets from the range's lower ends keep far-from-zero data exact.
        const double xl = kx->range().lower, yl = vy->range().lower;
        const ExactBox exact = exactBox(pl);
        const double kx0 = exact.x(kx->coordToPixel(xl));
        const double kx1 =
            kx->range().size() > 0
                ? (exact.x(kx->coordToPixel(kx->range().upper)) - kx0) / kx->range().size()
                : 0;
        const double vy0 = exact.y(vy->coordToPixel(yl));
        const double vy1 =
            vy->range().size() > 0
                ? (exact.y(vy->coordToPixel(vy->range().upper)) - vy0) / vy->range().size()
                : 0;
        const QPointF grid = aggGridShift(p);
        QPolygonF run;
        // Dense solid runs are stroked strip by strip (the same pixels, far fewer cells).
        // Long solid step lines (an ECDF) collapse the same way once their steps are drawn out.
        const bool steps = !vector && l.drawstyle != "default" && dash.isEmpty() && n > 1024;
        const bool inStrips = (simplify || steps) && pen.widthF() > 0;
        // A step line's steps collapse as they are drawn out.
        ColumnCollapser collapse(run);
        bool stepFrom = false;
        QPointF prev;
        // A long dashed line is simplified first, as the renderers do: its dashes run along the
        // simplified path, and a dense line keeps a fraction of its vertices.
        constexpr size_t kSimplifiedFrom = 128;
        const size_t vertices = l.drawstyle == "default" ? n : 2 * n;
        const bool merge = (!dash.isEmpty() || vector) && vertices >= kSimplifiedFrom;
        // A line cut by gaps into runs too short for the worker each (a gap every thousand
        // points) costs the turn as one long run would: in the view's own paint its runs are
        // gathered and go to the worker together.
        const bool mayGather =
            !pdf && !svg && n >= size_t(DeferredFills::kFewestStrokeVertices) && pl.deferring();
        bool gather = mayGather && dash.isEmpty();
        std::vector<QPolygonF> gathered;
        const auto strokeNow = [&](const QPolygonF &part, bool later) {
            if (part.size() > 1 && !(pdf && pdf->polyline(p, part.constData(), int(part.size()))) &&
                (!inStrips || !strokeChunks(p, pen, part)) &&
                !(svg && svg->polyline(p, part.constData(), int(part.size()))) &&
                !(later && pl.strokeLater(p, part)) && !strokeCoverage(p, pen, part))
                p->drawPolyline(part);
        };
        const auto strokeGathered = [&] {
            if (gathered.size() == 1)
                strokeNow(gathered.front(), true);
            else if (gathered.size() > 1 && !pl.strokeRunsLater(p, gathered, inStrips))
                for (const QPolygonF &part : gathered)
                    strokeNow(part, false);
            gathered.clear();
        };
        auto flush = [&](bool simplified = false) {
            if (steps)
                collapse.finish();
            stepFrom = false;
            // A merged run moves onto Agg's grid only once merged, as Agg merges it unmoved.
            if (merge && !simplified) {
                if (run.size() > 2) {
                    // Long enough for the view's worker, the run is simplified there.
                    if (run.size() >= DeferredFills::kFewestStrokeVertices) {
                        p->save();
                        p->translate(grid);
                        const bool later = pl.strokeLater(p, run, true);
                        p->restore();
                        if (later) {
                            run.clear();
                            return;
                        }
                    }
                    run = mergedAlongDirections(run);
                }
                run.translate(grid);
            }
            // A run that does not fold into strips (x going back and forth) and is long enough
            // to take the GUI thread past its turn is stroked on the view's worker.
            const auto stroke = [&](const QPolygonF &part) {
                if (!gather)
                    strokeNow(part, true);
                else if (part.size() > 1)
                    gathered.push_back(part);
            };
            // A solid line zoomed far into reaches far off the screen: only what the screen
            // shows is stroked (a dashed one keeps its phase along the whole run).
            if (dash.isEmpty() && !pdf && !svg && run.size() > 1) {
                const QRectF reach = strokeReach(p, pen);
                if (!reach.isEmpty() && !reach.contains(run.boundingRect())) {
                    stroke(runWithin(run, reach));
                    run.clear();
                    return;
                }
            }
            stroke(run);
            run.clear();
        };
        if (simplify) {
            if (affine) {
                allColumnRuns(
                    l,
                    [&](double x, double y) {
                        return QPointF(kx0 + kx1 * (x - xl), vy0 + vy1 * (y - yl)) + grid;
                    },
                    run, flush);
            } else {
                // The axes' own mapping stays on this thread.
                const size_t n = l.xdata.size();
                columnRuns(
                    l.xdata.data(), l.ydata.data(), 0, n,
                    [&](double x, double y) {
                        return exact(pl.toPixel(x, y, l.xcoords, l.ycoords)) + grid;
                    },
                    [&](QPointF q) { run << q; }, flush);
            }
            flush();
            strokeGathered();
            return;
        }
        // Runs to be merged move once merged (in flush).
        const QPointF moved = merge ? QPointF() : grid;
        auto toScreen = [&](double x, double y) {
            return (affine ? QPointF(kx0 + kx1 * (x - xl), vy0 + vy1 * (y - yl))
                           : exact(pl.toPixel(x, y, l.xcoords, l.ycoords))) +
                   moved;
        };
        // The style is looked up once, not at every point.
        enum class Step { None, Mid, Post, Pre };
        const Step step = l.drawstyle == "default"      ? Step::None
                          : l.drawstyle == "steps-mid"  ? Step::Mid
                          : l.drawstyle == "steps-post" ? Step::Post
                                                        : Step::Pre;
        const auto put = [&](QPointF q) {
            if (steps)
                collapse.add(q);
            else
                run << q;
        };
        if (merge && affine && step == Step::None) {
            // Each stretch between gaps is simplified as its points are mapped, never held whole.
            const double *xs = l.xdata.data(), *ys = l.ydata.data();
            // The gaps, found on the pool; in the view's own paint here, where long stretches
            // are only mapped for the worker and waiting on a busy pool cost more than the scan.
            constexpr size_t kParts = 16;
            std::vector<size_t> gapsIn[kParts];
            const bool deferring = pl.deferring();
            parallel::forParts(n, n < kScanSplitFrom || deferring ? 1 : kParts,
                               [&](size_t a, size_t b, size_t t) {
                                   for (size_t i = a; i < b; ++i)
                                       if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]))
                                           gapsIn[t].push_back(i);
                               });
            std::vector<size_t> gaps;
            for (const std::vector<size_t> &g : gapsIn)
                gaps.insert(gaps.end(), g.begin(), g.end());
            gaps.push_back(n);
            // Dashed stretches gather too where none is long enough for the worker alone.
            size_t longest = 0, from = 0;
            for (size_t i : gaps) {
                longest = std::max(longest, i - from);
                from = i + 1;
            }
            gather = mayGather && longest < size_t(DeferredFills::kFewestStrokeVertices);
            from = 0;
            for (size_t i : gaps) {
                const ScaledPoints points{xs + from, ys + from, 1, kx0, kx1, xl, vy0, vy1, yl};
                if (i - from >= DeferredFills::kFewestStrokeVertices && deferring) {
                    // Mapped whole, for the worker to simplify: one multiply-add a coordinate.
                    run.resize(qsizetype(i - from));
                    QPointF *to = run.data();
                    for (size_t k = 0; k < i - from; ++k)
                        to[k] = points(k);
                    flush();
                } else {
                    run = mergedAlongDirections(i - from, points);
                    run.translate(grid);
                    flush(true);
                }
                from = i + 1;
            }
            strokeGathered();
            return;
        }
        // Agg snaps a path of horizontal and vertical segments alone onto its pixel grid (its
        // PathSnapper looks at paths of up to 1024 vertices, a step line's steps counted): the
        // runs wait until the whole line is known to be one.
        const size_t pathVertices = step == Step::None  ? n
                                    : n == 0            ? 0
                                    : step == Step::Mid ? 2 * n
                                                        : 2 * n - 1;
        const bool maySnap = onPixelGrid(p) && !merge && !steps && pathVertices <= 1024;
        std::vector<QPolygonF> held;
        const auto endRun = [&] {
            if (!maySnap) {
                flush();
                return;
            }
            if (!run.isEmpty())
                held.push_back(std::move(run));
            run.clear();
            stepFrom = false;
        };
        for (size_t i = 0; i < n; ++i) {
            if (!std::isfinite(l.xdata[i]) || !std::isfinite(l.ydata[i])) {
                endRun();
                continue;
            }
            const QPointF pt = toScreen(l.xdata[i], l.ydata[i]);
            if (stepFrom && step != Step::None) {
                if (step == Step::Mid) {
                    const double mx = (prev.x() + pt.x()) / 2;
                    put(QPointF(mx, prev.y()));
                    put(QPointF(mx, pt.y()));
                } else if (step == Step::Post) {
                    put(QPointF(pt.x(), prev.y()));
                } else {
                    put(QPointF(prev.x(), pt.y()));
                }
            }
            put(pt);
            prev = pt;
            stepFrom = true;
        }
        endRun();
        bool rectilinear = true;
        for (const QPolygonF &r : held)
            for (qsizetype i = 1; i < r.size() && rectilinear; ++i)
                rectilinear = axisAligned(r[i - 1], r[i]);
        for (QPolygonF &r : held) {
            if (rectilinear)
                for (QPointF &q : r)
                    q = aggPainterPoint(p, aggDevice(q - grid), pen.widthF(), true);
            run = std::move(r);
            flush();
        }
        strokeGathered();
    }

    // The simplified path: every pixel column (floor of the x pixel) of consecutive points
    // becomes its first point, then its lowest and highest in the order they came, then its
    // last; a non-finite point ends the run (flush draws it). One tight pass per column over
    // points [from, to), the state in registers; put appends a vertex to the run.
    template <typename Map, typename Put, typename Flush>
    static void columnRuns(const double *xs, const double *ys, size_t from, size_t to,
                           const Map &toScreen, const Put &put, const Flush &flush)
    {
        size_t i = from;
        while (i < to) {
            if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
                flush();
                ++i;
                continue;
            }
            const QPointF first = toScreen(xs[i], ys[i]);
            const double col = std::floor(first.x());
            double loX = first.x(), loY = first.y(), hiX = loX, hiY = loY, lastX = loX, lastY = loY;
            int loAt = 0, hiAt = 0, count = 1;
            put(first);
            for (++i; i < to; ++i) {
                const double x = xs[i], y = ys[i];
                if (!std::isfinite(x) || !std::isfinite(y))
                    break;
                const QPointF pt = toScreen(x, y);
                const double px = pt.x(), py = pt.y();
                // Inside [col, col + 1) is the same column; the floor settles the rest (the
                // infinite pixels of far data).
                if (!(px >= col && px < col + 1) && std::floor(px) != col)
                    break;
                ++count;
                if (py < loY)
                    loX = px, loY = py, loAt = count;
                if (py > hiY)
                    hiX = px, hiY = py, hiAt = count;
                lastX = px, lastY = py;
            }
            if (count > 1) {
                if (loAt < hiAt) {
                    put(QPointF(loX, loY));
                    put(QPointF(hiX, hiY));
                } else {
                    put(QPointF(hiX, hiY));
                    put(QPointF(loX, loY));
                }
                put(QPointF(lastX, lastY));
            }
        }
    }

    // columnRuns over the whole line. Long lines are cut into parts where the one pass starts a
    // column afresh anyway (at a gap, or where the pixel column changes), the parts run on the
    // pool, and their stretches are joined in order: the run and its flushes are the one pass's.
    template <typename Map, typename Flush>
    static void allColumnRuns(const Line2D &l, const Map &toScreen, QPolygonF &run,
                              const Flush &flush)
    {
        constexpr size_t kSplitFrom = 1 << 18;
        const size_t n = l.xdata.size();
        const double *xs = l.xdata.data(), *ys = l.ydata.data();
        const size_t parts = std::min<size_t>(16, parallel::threadCount());
        if (n < kSplitFrom || parts < 2 || parallel::inTask())
            return columnRuns(
                xs, ys, 0, n, toScreen, [&](QPointF q) { run << q; }, flush);
        auto finite = [&](size_t i) { return std::isfinite(xs[i]) && std::isfinite(ys[i]); };
        std::vector<size_t> starts{0};
        for (size_t k = 1; k < parts; ++k) {
            size_t j = std::max(starts.back() + 1, k * n / parts);
            while (j < n && finite(j - 1) && finite(j) &&
                   std::floor(toScreen(xs[j - 1], ys[j - 1]).x()) ==
                       std::floor(toScreen(xs[j], ys[j]).x()))
                ++j;
            if (j >= n)
                break;
            starts.push_back(j);
        }
        starts.push_back(n);
        // Each part's stretches: the first continues the run before it, each later one follows a
        // flush.
        std::vector<std::vector<QPolygonF>> stretches(starts.size() - 1);
        parallel::run(stretches.size(), [&](size_t k) {
            std::vector<QPolygonF> &out = stretches[k];
            out.emplace_back();
            columnRuns(
                xs, ys, starts[k], starts[k + 1], toScreen, [&](QPointF q) { out.back() << q; },
                [&] { out.emplace_back(); });
        });
        for (const std::vector<QPolygonF> &part : stretches)
            for (size_t s = 0; s < part.size(); ++s) {
                if (s > 0)
                    flush();
                run += part[s];
            }
    }
};

// The number of times a run crosses a scanline of its box, on average (its vertical travel
// over its box's height); zero where x ever goes back.
double folds(const QPolygonF &run)
{
    double lo = run[0].y(), hi = lo, travel = 0;
    for (qsizetype i = 1; i < run.size(); ++i) {
        if (run[i].x() < run[i - 1].x())
            return 0;
        const double y = run[i].y();
        travel += std::fabs(y - run[i - 1].y());
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return travel / (hi - lo + 1);
}

} // namespace

void ColumnCollapser::addOther(QPointF pt)
{
    // The floor settles what the bounds do not (the infinite pixels of far data).
    if (m_count > 0 && std::floor(pt.x()) == m_col) {
        join(pt);
        return;
    }
    finish();
    m_col = std::floor(pt.x());
    m_lo = m_hi = m_last = pt;
    m_loAt = m_hiAt = 0;
    m_count = 1;
    m_out << pt;
}

void ColumnCollapser::finish()
{
    if (m_count > 1) {
        if (m_loAt < m_hiAt)
            m_out << m_lo << m_hi;
        else
            m_out << m_hi << m_lo;
        m_out << m_last;
    }
    m_count = 0;
}

QPolygonF collapsedColumns(const QPolygonF &in)
{
    QPolygonF out;
    out.reserve(std::min<qsizetype>(in.size(), 4096));
    ColumnCollapser collapse(out);
    for (const QPointF &pt : in)
        collapse.add(pt);
    collapse.finish();
    return out;
}

QPolygonF mergedAlongDirections(const QPolygonF &in, double threshold)
{
    if (in.isEmpty())
        return {};
    // A QPointF is its two coordinates.
    static_assert(sizeof(QPointF) == 2 * sizeof(double));
    ScaledPoints points;
    points.xs = reinterpret_cast<const double *>(in.constData());
    points.ys = points.xs + 1;
    points.stride = 2;
    return mergedAlongDirections(size_t(in.size()), points, threshold);
}

QPolygonF mergedAlongDirections(size_t n, const ScaledPoints &point, double threshold)
{
    QPolygonF out;
    if (n == 0)
        return out;
    const double limit = threshold * threshold;
    // The largest sizes of the data, which bound the rounding of a distance taken in them.
    constexpr size_t kParts = 16;
    double mxs[kParts] = {}, mys[kParts] = {};
    parallel::forParts(n, n < kScanSplitFrom ? 1 : kParts, [&](size_t a, size_t b, size_t t) {
        double x = 0, y = 0;
        for (size_t i = a; i < b; ++i) {
            x = std::max(x, std::fabs(point.xs[i * point.stride]));
            y = std::max(y, std::fabs(point.ys[i * point.stride]));
        }
        mxs[t] = x;
        mys[t] = y;
    });
    const double mx = *std::max_element(mxs, mxs + kParts),
                 my = *std::max_element(mys, mys + kParts);
    // A direction begins at s, from the point before it. The point before a direction's end is
    // what it keeps last, so that is where the next one starts from.
    struct Walk {
        const ScaledPoints *at;
        double limit, mx, my;
        QPointF last, from = {}, dir = {};
        double dirNorm = 0;
        // The distance from the direction's line times its length, as a linear function of
        // the data (c = a x + b y + c0), and where it is surely under or over the limit;
        // between, the point is taken as the renderers take it.
        double a = 0, b = 0, c0 = 0, under = 0, over = 0;

        // Point i starts afresh from point i - 1: what the walk holds after it depends on i
        // alone. True when a direction begins there (not where the two points are one).
        bool restart(size_t i)
        {
            const QPointF p = (*at)(i);
            from = last;
            dir = p - last;
            dirNorm = QPointF::dotProduct(dir, dir);
            last = p;
            if (dirNorm == 0)
                return false;
            a = at->sx * dir.y();
            b = -at->sy * dir.x();
            c0 = (at->x0 - at->sx * at->xl - from.x()) * dir.y() -
                 (at->y0 - at->sy * at->yl - from.y()) * dir.x();
            const double bound = std::sqrt(limit * dirNorm);
            const double slack =
                1e-9 * (std::fabs(a) * mx + std::fabs(b) * my + std::fabs(c0) + bound);
            under = bound - slack;
            over = bound + slack;
            return true;
        }
        // Point i: true when a direction begins there.
        bool step(size_t i)
        {
            if (dirNorm != 0) {
                const double x = at->xs[i * at->stride], y = at->ys[i * at->stride];
                const double c = std::fabs(a * x + b * y + c0);
                if (c < under)
                    return false;
                if (c <= over) {
                    const QPointF total = (*at)(i)-from;
                    const QPointF along = dir * (QPointF::dotProduct(dir, total) / dirNorm);
                    const QPointF across = total - along;
                    if (QPointF::dotProduct(across, across) < limit)
                        return false;
                }
                last = (*at)(i - 1);
            }
            return restart(i);
        }
    };
    std::vector<size_t> starts;
    constexpr size_t kWalkSplitFrom = 1 << 16;
    const size_t walkParts = std::min<size_t>(n / (1 << 13), 4 * parallel::threadCount());
    if (n < kWalkSplitFrom || walkParts < 2 || parallel::inTask()) {
        Walk w{&point, limit, mx, my, point(0)};
        for (size_t i = 1; i < n; ++i)
            if (w.step(i))
                starts.push_back(i);
    } else {
        // Each part walks on the pool as if its first point started afresh. Where the walk
        // from before (the first part's, or one carried on into this part) starts a
        // direction this part's walk also started, the two hold the same from there on, so
        // this part's directions stand from that one; before it, the walk carried on says.
        std::vector<size_t> bounds(walkParts + 1);
        for (size_t t = 0; t <= walkParts; ++t)
            bounds[t] = std::max<size_t>(1, t * n / walkParts);
        bounds[walkParts] = n;
        std::vector<std::vector<size_t>> own(walkParts);
        std::vector<std::optional<Walk>> ends(walkParts);
        parallel::run(walkParts, [&](size_t t) {
            Walk w{&point, limit, mx, my, point(bounds[t] - 1)};
            std::vector<size_t> &mine = own[t];
            for (size_t i = bounds[t]; i < bounds[t + 1]; ++i)
                if (t == 0 ? w.step(i) : (i == bounds[t] ? w.restart(i) : w.step(i)))
                    mine.push_back(i);
            ends[t] = w;
        });
        size_t found = 0;
        for (const std::vector<size_t> &mine : own)
            found += mine.size();
        starts = std::move(own[0]);
        starts.reserve(found);
        Walk w = *ends[0];
        for (size_t t = 1; t < walkParts; ++t) {
            const std::vector<size_t> &mine = own[t];
            bool met = false;
            size_t next = 0; // mine[next]: the first of this part's starts not passed
            for (size_t i = bounds[t]; i < bounds[t + 1]; ++i) {
                if (!w.step(i))
                    continue;
                while (next < mine.size() && mine[next] < i)
                    ++next;
                if (next < mine.size() && mine[next] == i) {
                    met = true;
                    break;
                }
                starts.push_back(i);
            }
            if (met) {
                starts.insert(starts.end(), mine.begin() + std::ptrdiff_t(next), mine.end());
                w = *ends[t];
            }
        }
    }
    // Direction k over its points [starts[k], end): the farthest points reached forward and
    // back, and whether the last point was either, kept as at its end (or the line's); each
    // kept point goes to put. At most three, and no more than the direction's points but for
    // the line's last direction.
    const auto keep = [&](size_t k, auto &&put) {
        const size_t s = starts[k], end = k + 1 < starts.size() ? starts[k + 1] : n;
        const QPointF from = point(s - 1), dir = point(s) - from;
        const double dirNorm = QPointF::dotProduct(dir, dir);
        QPointF ahead = point(s), behind, last = ahead;
        double aheadNorm = dirNorm, behindNorm = 0;
        bool lastAhead = true, lastBehind = false;
        for (size_t i = s + 1; i < end; ++i) {
            const QPointF p = point(i);
            const QPointF total = p - from;
            const double dot = QPointF::dotProduct(dir, total);
            const QPointF along = dir * (dot / dirNorm);
            const double alongNorm = QPointF::dotProduct(along, along);
            lastAhead = lastBehind = false;
            if (dot > 0) {
                if (alongNorm > aheadNorm) {
                    lastAhead = true;
                    aheadNorm = alongNorm;
                    ahead = p;
                }
            } else if (alongNorm > behindNorm) {
                lastBehind = true;
                behindNorm = alongNorm;
                behind = p;
            }
            last = p;
        }
        if (end == n) {
            put(ahead);
            if (behindNorm > 0)
                put(behind);
            put(last);
            return;
        }
        if (behindNorm > 0) {
            put(lastAhead ? behind : ahead);
            put(lastAhead ? ahead : behind);
        } else {
            put(ahead);
        }
        if (!lastAhead && !lastBehind)
            put(last);
    };
    out << point(0);
    if (starts.empty()) {
        out << point(n - 1);
        return out;
    }
    constexpr size_t kSplitFrom = 1 << 16, kPart = 1 << 13;
    const size_t parts = std::min(n / kPart, 4 * parallel::threadCount());
    if (n < kSplitFrom || parts < 2 || parallel::inTask()) {
        out.reserve(qsizetype(std::min<size_t>(starts.size() + 2, 1 << 16)));
        for (size_t k = 0; k < starts.size(); ++k)
            keep(k, [&](QPointF q) { out << q; });
        return out;
    }
    // Parts of about as many points each: the directions that begin in each.
    std::vector<size_t> firsts(parts + 1, starts.size());
    for (size_t t = 0; t < parts; ++t)
        firsts[t] =
            size_t(std::lower_bound(starts.begin(), starts.end(), t * n / parts) - starts.begin());
    // Each part writes into the result at the most it can keep (at most three times what it
    // keeps), then the parts close up: a line of many short directions keeps most of its
    // points, and growing and joining copies of them cost more than finding them.
    std::vector<size_t> room(parts + 1, 0), kept(parts, 0);
    for (size_t t = 0; t < parts; ++t) {
        const size_t d = firsts[t + 1] - firsts[t];
        const size_t to = firsts[t + 1] < starts.size() ? starts[firsts[t + 1]] : n;
        room[t + 1] = room[t] + (d == 0 ? 0 : std::min(3 * d, to - starts[firsts[t]] + 2));
    }
    out.resize(qsizetype(1 + room[parts]));
    QPointF *const at = out.data() + 1;
    parallel::run(parts, [&](size_t t) {
        QPointF *to = at + room[t];
        for (size_t k = firsts[t]; k < firsts[t + 1]; ++k)
            keep(k, [&](QPointF q) { *to++ = q; });
        kept[t] = size_t(to - (at + room[t]));
    });
    size_t size = kept[0];
    for (size_t t = 1; t < parts; ++t) {
        if (room[t] != size && kept[t] > 0)
            std::memmove(at + size, at + room[t], kept[t] * sizeof(QPointF));
        size += kept[t];
    }
    out.resize(qsizetype(1 + size));
    return out;
}

QPolygonF runWithin(const QPolygonF &run, const QRectF &box)
{
    QPolygonF out;
    const double left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
    const double w = right - left, h = bottom - top;
    // Where a point of the edge lies along it, clockwise from the top left corner.
    const auto along = [&](QPointF q) {
        const double dt = std::fabs(q.y() - top), dr = std::fabs(q.x() - right),
                     db = std::fabs(q.y() - bottom), dl = std::fabs(q.x() - left);
        const double d = std::min({dt, dr, db, dl});
        if (d == dt)
            return q.x() - left;
        if (d == dr)
            return w + (q.y() - top);
        if (d == db)
            return w + h + (right - q.x());
        return 2 * w + h + (bottom - q.y());
    };
    const QPointF corners[4] = {{right, top}, {right, bottom}, {left, bottom}, {left, top}};
    const double at[4] = {w, w + h, 2 * w + h, 2 * w + 2 * h};
    bool left_ = false; // the last point is where the run left the box
    for (qsizetype i = 0; i + 1 < run.size(); ++i) {
        const QPointF a = run[i], b = run[i + 1];
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        // Liang-Barsky: the part t0..t1 of a + t (b - a) inside the box.
        double t0 = 0, t1 = 1;
        bool inside = std::isfinite(dx) && std::isfinite(dy);
        const auto edge = [&](double q, double r) {
            // q t <= r along one edge.
            if (q == 0) {
                inside = inside && r >= 0;
                return;
            }
            const double t = r / q;
            if (q < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        };
        edge(-dx, a.x() - left);
        edge(dx, right - a.x());
        edge(-dy, a.y() - top);
        edge(dy, bottom - a.y());
        if (!inside || t0 > t1)
            continue;
        if (out.isEmpty() || t0 > 0) {
            const QPointF in = t0 > 0 ? QPointF(a.x() + t0 * dx, a.y() + t0 * dy) : a;
            if (left_) {
                // Back in: round the box's edge from where the run left, clockwise, so that
                // the run stays one outline (crossing stretches are not filled twice).
                const double perimeter = 2 * w + 2 * h;
                const double from = along(out.back());
                const auto past = [&](double s) {
                    const double d = std::fmod(s - from, perimeter);
                    return d < 0 ? d + perimeter : d;
                };
                const double ahead = past(along(in));
                // The corners on the way, nearest first.
                std::array<int, 4> order{0, 1, 2, 3};
                std::sort(order.begin(), order.end(),
                          [&](int i, int j) { return past(at[i]) < past(at[j]); });
                for (int c : order)
                    if (const double d = past(at[c]); d > 0 && d < ahead)
                        out << corners[c];
            }
            out << in;
        }
        out << (t1 < 1 ? QPointF(a.x() + t1 * dx, a.y() + t1 * dy) : b);
        left_ = t1 < 1;
    }
    return out.size() > 1 ? out : QPolygonF();
}

namespace {

// Rows of a strip filled at once, and the strip's columns: a row of a strip w pixels wide
// makes at most w spans and a walk's rows make a few, so a band's blend stays under the 96
// spans at which Qt hands it to threads of its own and waits. Wider strips stroke fewer of
// the segments twice.
constexpr int kOutlineBandRows = 8;
constexpr double kBandedStripColumns = 24;
// A run whose segments rise more than this on average (rows) is left to whole strips: each
// segment would be cut into every band it crosses.
constexpr double kBandedRise = 1.5 * kOutlineBandRows;
// A run whose segments rise more than this on average (rows) has its strips on the pool
// stroked on headers of their own.
constexpr double kOwnStripRise = 64;

// Whether a point of the outline at device coordinate v could round to another 1/64 pixel
// than one the path dropped beside it as equal (Qt's fuzzy compare: 1e-12 of the value).
bool nearRoundingEdge(double v)
{
    const double f = v * 64 - std::floor(v * 64);
    return !(std::fabs(v) < 8192) || std::fabs(f - 0.5) < 1e-6;
}

// Strokes points[0..count) on the strip's pixels at `bits` (`width` x `rows`, shifted by sx, sy) as
// Qt's raster engine does, its outline made once and filled in bands of rows. A band's fill
// is the outline cut to the elements that reach it, each stretch that does not replaced by a
// line to where it ends: such a stretch and its line lie wholly on one side of the band, so
// the band's cells, and its pixels, are those of the whole outline. False (nothing drawn)
// where that cannot be shown: a pen or painter the engine strokes another way, points that
// nearly repeat or close the line, a point whose rounding a fuzzy compare could move.
bool strokeInBands(uchar *bits, qsizetype stride, QImage::Format format,
                   QPainter::RenderHints hints, double opacity, const QPen &pen,
                   const QPointF *points, qsizetype count, double sx, double sy, int width,
                   int rows)
{
    if (rows <= kOutlineBandRows || count < 2 || pen.style() != Qt::SolidLine || pen.isCosmetic() ||
        !(pen.widthF() > 1) || pen.brush().style() != Qt::SolidPattern ||
        !hints.testFlag(QPainter::Antialiasing))
        return false;
    // The engine strokes every point; a path drops one equal to the last, and takes a line
    // whose ends meet as closed.
    if (!std::isfinite(points[0].x()) || !std::isfinite(points[0].y()) ||
        points[0] == points[count - 1])
        return false;
    QPainterPath line(points[0]);
    line.reserve(int(count));
    for (qsizetype i = 1; i < count; ++i) {
        const QPointF a = points[i - 1], b = points[i];
        if (!std::isfinite(b.x()) || !std::isfinite(b.y()))
            return false;
        // A point the same as the last: the engine's stroker passes over it either way.
        if (b.x() == a.x() && b.y() == a.y())
            continue;
        // Near the last: it skips it going forward but not coming back.
        if (b == a)
            return false;
        line.lineTo(b);
    }
    const QPainterPath outline = QPainterPathStroker(pen).createStroke(line);
    // Each element after a move: a line (one point) or a curve (three), with its rows.
    struct Unit {
        int at;       // its first element
        int subpath;  // the element its move is at
        float lo, hi; // device rows it reaches
    };
    const int n = outline.elementCount();
    std::vector<QPointF> pt(static_cast<size_t>(n));
    std::vector<char> curve(static_cast<size_t>(n));
    std::vector<Unit> units;
    units.reserve(size_t(n));
    int start = -1;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element &e = outline.elementAt(i);
        if (nearRoundingEdge(e.x + sx) || nearRoundingEdge(e.y + sy))
            return false;
        pt[size_t(i)] = e;
        curve[size_t(i)] = e.isCurveTo();
    }
    for (int i = 0; i < n;) {
        const QPainterPath::Element &e = outline.elementAt(i);
        if (e.isMoveTo()) {
            start = i++;
            continue;
        }
        const int k = e.isCurveTo() ? 3 : 1;
        if (start < 0 || i + k > n)
            return false;
        double lo = pt[size_t(i) - 1].y(), hi = lo;
        for (int j = i; j < i + k; ++j) {
            lo = std::min(lo, pt[size_t(j)].y());
            hi = std::max(hi, pt[size_t(j)].y());
        }
        // A flattened curve stays within its control points, and the rasterizer's rounding to
        // 1/64 pixel (and this float's, 1/2048 pixel below 8192) moves a point by less than the
        // margin: a unit left out of a band lies wholly above or below its rows there too.
        constexpr double kMargin = 1.0 / 32;
        units.push_back({i, start, float(lo + sy - kMargin), float(hi + sy + kMargin)});
        i += k;
    }
    // The units that reach each band, in order: band b's are kept[from[b]..from[b + 1]).
    const int bands = (rows + kOutlineBandRows - 1) / kOutlineBandRows;
    const auto bandsOf = [&](const Unit &x) {
        return std::pair(std::max(0, int(std::floor(x.lo / kOutlineBandRows))),
                         std::min(bands - 1, int(std::floor(x.hi / kOutlineBandRows))));
    };
    std::vector<int> from(size_t(bands) + 1, 0);
    for (const Unit &x : units) {
        const auto [b0, b1] = bandsOf(x);
        for (int b = b0; b <= b1; ++b)
            ++from[size_t(b) + 1];
    }
    for (int b = 0; b < bands; ++b)
        from[size_t(b) + 1] += from[size_t(b)];
    std::vector<int> kept(static_cast<size_t>(from[size_t(bands)]));
    {
        std::vector<int> at(from.begin(), from.end() - 1);
        for (size_t u = 0; u < units.size(); ++u) {
            const auto [b0, b1] = bandsOf(units[u]);
            for (int b = b0; b <= b1; ++b)
                kept[size_t(at[size_t(b)]++)] = int(u);
        }
    }
    const auto point = [&](int i) { return pt[size_t(i)]; };
    // The point a unit ends at, and the one it starts from.
    const auto endOf = [&](int u) {
        const int at = units[size_t(u)].at;
        return point(at + (curve[size_t(at)] ? 2 : 0));
    };
    const auto startOf = [&](int u) { return point(units[size_t(u)].at - 1); };
    const auto add = [&](QPainterPath &to, int u) {
        const int at = units[size_t(u)].at;
        if (curve[size_t(at)])
            to.cubicTo(point(at), point(at + 1), point(at + 2));
        else
            to.lineTo(point(at));
    };
    // The first and last units of each unit's subpath.
    std::vector<int> firstOf(units.size()), lastOf(units.size());
    for (size_t u = 0; u < units.size(); ++u)
        firstOf[u] = u > 0 && units[u - 1].subpath == units[u].subpath ? firstOf[u - 1] : int(u);
    for (size_t u = units.size(); u-- > 0;)
        lastOf[u] = u + 1 < units.size() && units[u + 1].subpath == units[u].subpath ? lastOf[u + 1]
                                                                                     : int(u);
    const QBrush brush = pen.brush();
    // Whole bands are filled on one image of a band's size with one painter, their rows copied
    // in and back: a painter begun for each band cost a third of its fill. The band is the
    // device either way, so its pixels are the same.
    QImage scratch(width, kOutlineBandRows, format);
    if (scratch.isNull())
        return false;
    uchar *const scratchBits = scratch.bits();
    const qsizetype scratchStride = scratch.bytesPerLine(), rowBytes = qsizetype(width) * 4;
    QPainter whole(&scratch);
    whole.setRenderHints(hints);
    whole.setOpacity(opacity);
    for (int b = 0; b < bands; ++b) {
        if (from[size_t(b)] == from[size_t(b) + 1])
            continue;
        QPainterPath cut;
        cut.setFillRule(Qt::WindingFill);
        cut.reserve(4 * (from[size_t(b) + 1] - from[size_t(b)]) + 8);
        // Units from..to-1 are left out: a line over them, or the units themselves where the
        // path would drop that line as a point.
        const auto bridge = [&](int from, int to) {
            if (from >= to)
                return;
            const QPointF end = endOf(to - 1);
            if (end == startOf(from)) {
                for (int u = from; u < to; ++u)
                    add(cut, u);
            } else {
                cut.lineTo(end);
            }
        };
        int next = -1; // the first unit not yet in `cut` of the subpath it is cutting
        for (int j = from[size_t(b)]; j < from[size_t(b) + 1]; ++j) {
            const int u = kept[size_t(j)];
            if (next < 0 || firstOf[size_t(u)] != firstOf[size_t(next - 1)]) {
                if (next >= 0)
                    bridge(next, lastOf[size_t(next - 1)] + 1);
                cut.moveTo(point(units[size_t(u)].subpath));
                next = firstOf[size_t(u)];
            }
            bridge(next, u);
            add(cut, u);
            next = u + 1;
        }
        bridge(next, lastOf[size_t(next - 1)] + 1);
        const int r0 = b * kOutlineBandRows, r1 = std::min(rows, r0 + kOutlineBandRows);
        uchar *const at = bits + qsizetype(r0) * stride;
        if (r1 - r0 == kOutlineBandRows) {
            for (int r = 0; r < kOutlineBandRows; ++r)
                std::memcpy(scratchBits + r * scratchStride, at + r * stride, size_t(rowBytes));
            whole.setTransform(QTransform::fromTranslate(sx, sy - r0));
            whole.fillPath(cut, brush);
            for (int r = 0; r < kOutlineBandRows; ++r)
                std::memcpy(at + r * stride, scratchBits + r * scratchStride, size_t(rowBytes));
            continue;
        }
        QImage band(at, width, r1 - r0, stride, format);
        QPainter q(&band);
        q.setRenderHints(hints);
        q.setTransform(QTransform::fromTranslate(sx, sy - r0));
        q.setOpacity(opacity);
        q.fillPath(cut, brush);
    }
    return true;
}

// Strokes points[0..count) on a header over the device columns of the strip [c0, c0 + width)
// (logical) and the rows of `on`'s clip, with `on`'s state shifted by whole pixels. The device
// is then the strip: Qt's rasterizer makes spans for it alone and merges all cells left of it
// into one, as it does at any device's edge, so each pixel gets the coverage a stroke over the
// whole image gives it. Clipped to the strip there instead, every span of the chunk reaches the
// blend, those outside its columns emptied, and Qt hands each blend of 96 spans or more to
// threads of its own and waits: on one thread most of a dense line's time went to those
// wake-ups. False where the shift or the clip is not in whole pixels.
bool strokeOnItsColumns(const ImageBands &on, const QPen &pen, double c0, double width,
                        const QPointF *points, qsizetype count, bool banded)
{
    QImage &image = *on.image;
    const double dx = on.device.dx(), dy = on.device.dy();
    const double opacity = on.opacity;
    const QPainter::RenderHints hints = on.hints;
    // A header's rows must start on whole words: pixels of four bytes keep them there.
    if (image.devicePixelRatio() != 1.0 || image.depth() != 32 || !std::isfinite(dx) ||
        !std::isfinite(dy))
        return false;
    QRect within = image.rect();
    if (on.clipped) {
        const QRectF clip = on.clip.translated(dx, dy);
        if (QRectF(clip.toAlignedRect()) != clip)
            return false;
        within &= clip.toAlignedRect();
    }
    // The columns Qt gives the strip's clip rectangle.
    const int k0 = qRound(c0 + dx), k1 = qRound(c0 + width + dx);
    const QRect cells = QRect(k0, within.top(), k1 - k0, within.height()) & within;
    if (cells.isEmpty())
        return true;
    // The shifts by whole pixels must lose nothing.
    const double sx = dx - cells.left(), sy = dy - cells.top();
    if (sx + cells.left() != dx || sy + cells.top() != dy)
        return false;
    uchar *const bits = const_cast<uchar *>(image.constBits()) +
                        qsizetype(cells.top()) * image.bytesPerLine() + qsizetype(cells.left()) * 4;
    if (banded && strokeInBands(bits, image.bytesPerLine(), image.format(), hints, opacity, pen,
                                points, count, sx, sy, cells.width(), cells.height()))
        return true;
    QImage view(bits, cells.width(), cells.height(), image.bytesPerLine(), image.format());
    QPainter q(&view);
    q.setRenderHints(hints);
    q.setTransform(QTransform::fromTranslate(sx, sy));
    q.setOpacity(opacity);
    q.setPen(pen);
    q.setBrush(Qt::NoBrush);
    q.drawPolyline(points, int(count));
    return true;
}

} // namespace

// A run that folds on itself in every pixel column (a dense oscillation) is stroked strip by
// strip: Qt's rasterizer holds a few hundred cells at a time and walks the whole outline again
// for every band of rows that fits, so one outline that crosses each row hundreds of times costs
// about the square of its size, while a strip's chunk is small. Each chunk is every segment that
// reaches its strip and some pixels more, clipped to the strip's whole pixel columns: inside the
// strip the chunk has the whole outline's edges and winding, so every pixel gets the coverage one
// stroke would give. False (nothing drawn) where that does not hold or does not pay: x going back,
// too few folds, a device transform other than a shift, a device other than a raster image.
bool strokeChunks(QPainter *p, const QPen &pen, const QPolygonF &run)
{
    constexpr double kFolds = 8;
    if (run.size() < 256 || folds(run) < kFolds)
        return false;
    // Only a rasterizer gains; strips are cut at whole device pixels, and the painter may be
    // shifted by half a pixel.
    if (!stripsMatchOneDrawing(p))
        return false;
    const QTransform device = p->deviceTransform();
    const double dx = device.dx();
    // A chunk's own ends stay this far outside its strip: a square cap reaches 0.71 of the
    // width past its end, a missing join half of it, and antialiasing one pixel more.
    // A miter Qt cuts at its limit times the width from the segment's end, half the width off
    // the line.
    const bool miters = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
    const double reach = std::max(0.75, miters ? pen.miterLimit() + 0.5 : 0.0) * pen.widthF() + 1;
    // Pixel columns a strip is wide: at least twice the reach, so that a wide pen (print dpi)
    // strokes each segment in two or three chunks, not a dozen.
    // On one thread, a walk's strips are filled in bands (strokeInBands).
    bool banded = parallel::threadCount() < 2 || parallel::inTask();
    if (banded) {
        double rise = 0;
        for (qsizetype i = 1; i < run.size(); ++i)
            rise += std::fabs(run[i].y() - run[i - 1].y());
        banded = rise <= kBandedRise * double(run.size());
    }
    // On the pool, a run of tall segments has each strip stroked on a header over its own
    // columns and rows (below), six columns wide: a dense chunk's cells (seven a row) then fill
    // Qt's cell pool in its 24-row bands, where eight made it halve each band and walk the
    // outline twice as often. Shorter segments cost Qt little, less than a header each.
    bool own = false;
    if (!(parallel::threadCount() < 2 || parallel::inTask())) {
        double rise = 0;
        for (qsizetype i = 1; i < run.size(); ++i)
            rise += std::fabs(run[i].y() - run[i - 1].y());
        own = rise > kOwnStripRise * double(run.size());
    }
    const double strip = std::max(banded ? kBandedStripColumns
                                  : own  ? 6.0
                                         : 8.0,
                                  std::floor(2 * reach));
    QRectF box = run.boundingRect().adjusted(-reach, -reach, reach, reach);
    if (p->hasClipping())
        box &= p->clipBoundingRect();
    if (box.isEmpty())
        return true;
    struct Strip {
        double c0;
        qsizetype a, b; // its stretch of the run: run[a..b]
    };
    std::vector<Strip> strips;
    const qsizetype n = run.size();
    qsizetype a = 0;
    for (double c0 = std::floor(box.left() + dx) - dx; c0 < box.right(); c0 += strip) {
        const double c1 = c0 + strip;
        while (a + 1 < n && run[a + 1].x() < c0 - reach)
            ++a;
        qsizetype b = a;
        while (b + 1 < n && run[b].x() <= c1 + reach)
            ++b;
        strips.push_back({c0, a, b});
    }
    auto draw = [&](QPainter &q, const Strip &s) {
        q.save();
        q.setClipRect(QRectF(s.c0, box.top() - 1, strip, box.height() + 2), Qt::IntersectClip);
        q.drawPolyline(run.constData() + s.a, int(s.b - s.a + 1));
        q.restore();
    };
    // Strips share no pixel: on an image, runs of them are stroked on the worker pool at once.
    const std::optional<ImageBands> to = strips.size() < 4 ? std::nullopt : ImageBands::of(p);
    if (!to) {
        const std::optional<ImageBands> own =
            strips.size() < 4 ? std::nullopt : ImageBands::capture(p);
        for (const Strip &s : strips)
            if (!own || !strokeOnItsColumns(*own, p->pen(), s.c0, strip, run.constData() + s.a,
                                            s.b - s.a + 1, banded))
                draw(*p, s);
        return true;
    }
    // At print dpi one strip strokes for seconds: a part is then a strip's band of whole rows,
    // so that a stop and the progress come between parts. Each pixel is still drawn once, with
    // its strip's whole outline.
    constexpr double kBandRows = 128;
    const double top = std::floor(box.top() - 1 + device.dy()) - device.dy();
    const double rows = std::ceil(box.bottom() + 1 - top);
    const size_t bands = size_t(std::max(1.0, std::ceil(rows / kBandRows)));
    const size_t groups =
        bands > 1 ? strips.size() : std::min(strips.size(), 4 * parallel::threadCount());
    const QPen stroke = p->pen();
    PartPainters painters(*to, [&](QPainter &q) {
        q.setPen(stroke);
        q.setBrush(Qt::NoBrush);
    });
    paintParts(groups * bands, painters.slotCount(), [&](size_t t, size_t slot) {
        const size_t g = t / bands, r = t % bands;
        const size_t from = g * strips.size() / groups, to_ = (g + 1) * strips.size() / groups;
        const double y0 = top + double(r) * kBandRows;
        const double y1 = r + 1 == bands ? top + rows : y0 + kBandRows;
        // Each strip on a header over its columns and the part's rows: Qt's rasterizer then
        // makes cells for those alone, where over the whole image it made them for every row
        // and column of the chunk's outline again in each part.
        ImageBands within = *to;
        const QRectF area =
            to->clipped ? to->clip
                        : QRectF(QPointF(-device.dx(), -device.dy()), QSizeF(to->image->size()));
        within.clip = area & QRectF(area.left(), y0, area.width(), y1 - y0);
        within.clipped = true;
        QPainter *q = nullptr;
        for (size_t k = from; k < to_; ++k) {
            const Strip &s = strips[k];
            if (own && strokeOnItsColumns(within, stroke, s.c0, strip, run.constData() + s.a,
                                          s.b - s.a + 1, false))
                continue;
            if (!q)
                q = &painters.at(slot,
                                 QRectF(strips[from].c0, y0,
                                        strips[to_ - 1].c0 + strip - strips[from].c0, y1 - y0));
            draw(*q, s);
        }
    });
    return true;
}

namespace {

class LineCollectionView : public ArtistViewOf<LineCollection> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const LineCollection &c) const override
    {
        QPen pen(toQColor(c.color, c.get_alpha()), c.linewidth * pl.pixelsPerPoint());
        const QVector<qreal> dash = dashPattern(c.linestyle);
        // A collection's segments end butt, as Agg strokes them.
        pen.setCapStyle(Qt::FlatCap);
        if (!dash.isEmpty())
            pen.setDashPattern(dash);
        p->setPen(pen);
        const bool agg = aggPlaced(p);
        const ExactBox exact = exactBox(pl);
        for (const auto &s : c.segments) {
            QPointF a = pl.toPixel(s.x0, s.y0), b = pl.toPixel(s.x1, s.y1);
            // Over the axes' exact box; Agg snaps a segment along x or y onto its pixel grid
            // (vlines, hlines, error bars).
            if (agg) {
                const bool snap = axisAligned(a, b);
                a = aggPainterPoint(p, aggDevice(exact(a)), pen.widthF(), snap);
                b = aggPainterPoint(p, aggDevice(exact(b)), pen.widthF(), snap);
            }
            p->drawLine(QLineF(a, b));
        }
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos,
                    const LineCollection &c) const override
    {
        double best = -1;
        for (const auto &sg : c.segments) {
            const double d =
                segmentDistance(pos, pl.toPixel(sg.x0, sg.y0), pl.toPixel(sg.x1, sg.y1));
            if (best < 0 || d < best)
                best = d;
        }
        return best;
    }
};

class AxLineView : public ArtistViewOf<AxLine> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const AxLine &l) const override
    {
        QPen pen(toQColor(l.color, l.get_alpha()), l.linewidth * pl.pixelsPerPoint());
        // A solid line's ends project by half its width, a dashed one's end butt (Line2D's caps).
        pen.setCapStyle(Qt::SquareCap);
        const QVector<qreal> dash = dashPattern(l.linestyle);
        if (!dash.isEmpty()) {
            pen.setDashPattern(dash);
            pen.setCapStyle(Qt::FlatCap);
        }
        p->setPen(pen);
        const QPointF a = l.horizontal ? pl.toPixel(l.from, l.value, Coords::Axes, Coords::Data)
                                       : pl.toPixel(l.value, l.from, Coords::Data, Coords::Axes);
        const QPointF b = l.horizontal ? pl.toPixel(l.to, l.value, Coords::Axes, Coords::Data)
                                       : pl.toPixel(l.value, l.to, Coords::Data, Coords::Axes);
        if (l.linestyle != "None") {
            // On the axes' exact box, as transAxes places it; Agg snaps the line onto its
            // pixel grid, a vector file takes the exact place.
            const ExactBox exact = exactBox(pl);
            if (aggPlaced(p))
                p->drawLine(QLineF(aggPainterPoint(p, aggDevice(exact(a)), pen.widthF(), true),
                                   aggPainterPoint(p, aggDevice(exact(b)), pen.widthF(), true)));
            else
                p->drawLine(QLineF(a, b));
        }
        if (!drawsNoMarker(l.marker))
            paintMarks(pl, p, {a, b}, l, l.get_alpha(), pl.pixelsPerPoint());
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos, const AxLine &l) const override
    {
        const QPointF a = pl.toPixel(l.value, l.value);
        return l.horizontal ? std::fabs(pos.y() - a.y()) : std::fabs(pos.x() - a.x());
    }

    void icon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect,
              const AxLine &l) const override
    {
        paintLineHandle(pl, p, rect, l);
    }

    std::optional<std::pair<double, double>> startOf(const AxLine &l) const override
    {
        return std::pair{l.value, 0.0};
    }
    void moveTo(AxLine &l, const DragFrame &f, std::pair<double, double> start,
                QPointF delta) const override
    {
        l.value = l.horizontal ? movedAlong(f.axes.yaxis, f.y, start.first, delta.y())
                               : movedAlong(f.axes.xaxis, f.x, start.first, delta.x());
    }
};

} // namespace

ExactBox exactBox(const ArtistPlottable &pl)
{
    ExactBox b;
    const QCPAxisRect *rect = pl.keyAxis()->axisRect();
    const Axes *ax = pl.axes();
    const QRect r = rect->rect();
    // 3-D axes draw in a view of their own. A polar plane spans the square box exactly, as
    // matplotlib's transforms put it: on the rect rounded it stood a third of a pixel off.
    if (!ax ||
        (std::strcmp(ax->name(), "rectilinear") != 0 && std::strcmp(ax->name(), "polar") != 0) ||
        r.width() <= 0 || r.height() <= 0 || pl.keyAxis()->orientation() != Qt::Horizontal)
        return b;
    // The figure's layout knows the box over the figure's own size (a PDF 230.4 points wide
    // is laid out on 230).
    const QRectF box = exactBoxOf(rect);
    const double left = box.left(), top = box.top(), width = box.width(), height = box.height();
    // Only where the rect is that box rounded (an axes laid out by the figure's layout).
    if (std::abs(left - r.left()) > 1 || std::abs(top - r.top()) > 1 ||
        std::abs(width - r.width()) > 1 || std::abs(height - r.height()) > 1)
        return b;
    b.rx = r.left(), b.sx = width / r.width(), b.ex = left;
    b.ry = r.top(), b.sy = height / r.height(), b.ey = top;
    return b;
}

void registerLineViews(void (*add)(Artist::Kind, std::unique_ptr<ArtistKindView>))
{
    add(Artist::Kind::Line, std::make_unique<LineView>());
    add(Artist::Kind::LineCollection, std::make_unique<LineCollectionView>());
    add(Artist::Kind::AxLine, std::make_unique<AxLineView>());
}

} // namespace orvane::plot
