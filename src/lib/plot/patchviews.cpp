// Drawing, hit tests and legend icons of the patch kinds: Rectangle, Polygon (and Ellipse),
// PolyCollection, AxSpan.

#include "lib/parallel/pool.h"
#include "lib/plot/artistview.h"
#include "lib/plot/deferredfills_p.h"
#include "lib/plot/imagebands_p.h"
#include "lib/plot/lineviews_p.h"
#include "lib/plot/patchviews_p.h"
#include "lib/plot/pixelgrid_p.h"
#include "lib/plot/projection3d.h"

#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace orvane::plot {

namespace {

// The engine rounds each vertex to 1/64 of a device pixel; vertices of a run that share that x
// make one vertical chain, whose cells' coverage and area add up to those of its two ends
// joined, so only the ends are kept. A run is taken as sharing a 1/128 slot of device x, which
// lies inside one of the engine's x values whichever way it rounds. Dense bands hold dozens of
// vertices a slot.
void dropInnerVerticals(QPolygonF &chunk, double dx)
{
    const qsizetype n = chunk.size();
    if (n < 3)
        return;
    QPointF *v = chunk.data();
    const auto slot = [dx](const QPointF &p) { return std::floor((p.x() + dx) * 128); };
    qsizetype kept = 1;
    double before = slot(v[0]), here = slot(v[1]);
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const double after = slot(v[i + 1]);
        if (here != before || here != after)
            v[kept++] = v[i];
        before = here;
        here = after;
    }
    v[kept++] = v[n - 1];
    chunk.resize(kept);
}

} // namespace

// A band of a million points is cut into strips of whole device-pixel columns, each filled from
// the vertices over it and the one either side, clipped to its columns: inside a strip the chunk
// has the whole band's edges, and its closing edges lie outside, so every pixel gets the coverage
// one fill of the whole outline would give. The engine's coverage is exact area, so a pixel
// takes from the outline left of it only the winding where it crosses the strip's left edge,
// which the closing edge keeps: the chunks need no margin of neighbouring columns, which would
// fill them twice or more. A strip holds a few thousand vertices, which the raster engine fills
// (it refuses more than 65535) without walking one huge outline once per band of rows.
bool fillBandChunks(QPainter *p, const QPolygonF &poly)
{
    constexpr qsizetype kChunk = 8192; // vertices along one edge of a strip, about
    // and at most this many columns: the engine walks a wider chunk once per band of rows.
    constexpr double kColumns = 4;
    const qsizetype m = poly.size();
    if (m < kChunk || m % 2)
        return false;
    if (!stripsMatchOneDrawing(p))
        return false;
    const QTransform device = p->deviceTransform();
    const qsizetype n = m / 2;
    // Vertex i of the first edge pairs with vertex m-1-i of the second; the first edge runs
    // either way along x.
    // The outline's bounds come from the same pass: a second one over a million vertices
    // costs as much as this one.
    bool up = true, down = true;
    double lowY = HUGE_VAL, highY = -HUGE_VAL;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF &a = poly[i], &b = poly[m - 1 - i];
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.y()) ||
            a.x() != b.x())
            return false;
        if (i > 0) {
            up = up && a.x() >= poly[i - 1].x();
            down = down && a.x() <= poly[i - 1].x();
        }
        lowY = std::min({lowY, a.y(), b.y()});
        highY = std::max({highY, a.y(), b.y()});
    }
    if (!up && !down)
        return false;
    // The first edge by rising x.
    const auto top = [&](qsizetype k) { return up ? poly[k] : poly[n - 1 - k]; };
    const double lowX = top(0).x(), highX = top(n - 1).x();
    QRectF box = QRectF(lowX, lowY, highX - lowX, highY - lowY).adjusted(-1, -1, 1, 1);
    if (p->hasClipping())
        box &= p->clipBoundingRect();
    if (box.isEmpty())
        return true;
    const double dx = device.dx();
    // A closing edge this far outside its strip stays out of its columns whatever the engine's
    // fixed point rounds it to.
    const double reach = 1.0 / 16;
    const double last = std::min(top(n - 1).x(), box.right());
    struct Strip {
        double c0, c1;
        qsizetype a, b; // its stretch of each edge: top(a..b), bottom(a..b)
    };
    std::vector<Strip> strips;
    qsizetype a = 0;
    for (double c0 = std::floor(std::max(top(0).x(), box.left()) + dx) - dx; c0 <= last;) {
        while (a + 1 < n && top(a + 1).x() <= c0 - reach)
            ++a;
        const qsizetype probe = std::min(a + kChunk, n - 1);
        const double c1 =
            std::min(std::max(std::floor(top(probe).x() + dx) - dx, c0 + 1), c0 + kColumns);
        qsizetype b = a;
        while (b + 1 < n && top(b).x() < c1 + reach)
            ++b;
        strips.push_back({c0, c1, a, b});
        c0 = c1;
    }
    const auto draw = [&](QPainter &q, const Strip &s, QPolygonF &chunk) {
        // Each edge in the direction the whole outline runs it (the engine's coverage of a
        // pixel may round by a level with the other winding): either is one run of the outline.
        const qsizetype len = s.b - s.a + 1;
        chunk.resize(2 * len);
        std::copy_n(poly.constData() + (up ? s.a : n - 1 - s.b), len, chunk.data());
        std::copy_n(poly.constData() + (up ? m - 1 - s.b : n + s.a), len, chunk.data() + len);
        if (q.testRenderHint(QPainter::Antialiasing))
            dropInnerVerticals(chunk, q.deviceTransform().dx());
        q.save();
        q.setClipRect(QRectF(s.c0, box.top(), s.c1 - s.c0, box.height()), Qt::IntersectClip);
        // A pixel column may be denser than the engine fills as a polygon.
        fillPolygonAnySize(&q, chunk);
        q.restore();
    };
    // Strips share no pixel: on an image, runs of them are filled on the worker pool at once.
    // A patterned brush keeps the one painter: its origin is the painter's own.
    const bool plain = p->pen().style() == Qt::NoPen && p->brush().style() == Qt::SolidPattern;
    const std::optional<ImageBands> to =
        strips.size() < 4 || !plain ? std::nullopt : ImageBands::of(p);
    if (!to) {
        QPolygonF chunk;
        for (const Strip &s : strips)
            draw(*p, s, chunk);
        return true;
    }
    const size_t tasks = std::min(strips.size(), 4 * parallel::threadCount());
    const QBrush brush = p->brush();
    PartPainters painters(*to, [&](QPainter &q) {
        q.setPen(Qt::NoPen);
        q.setBrush(brush);
    });
    paintParts(tasks, painters.slotCount(), [&](size_t t, size_t slot) {
        const size_t from = t * strips.size() / tasks, end = (t + 1) * strips.size() / tasks;
        QPainter &q =
            painters.at(slot, QRectF(strips[from].c0, box.top() - 1,
                                     strips[end - 1].c1 - strips[from].c0, box.height() + 2));
        QPolygonF chunk;
        for (size_t k = from; k < end; ++k)
            draw(q, strips[k], chunk);
    });
    return true;
}

namespace {

// Fills and edges an outline with the painter's brush and pen; long outlines are filled in
// chunks, or as a path past the engine's limit. An edgeless one of `later`, whose pixels
// nothing of its own draws over, may be left to the view's worker.
void fillOutline(QPainter *p, const QPolygonF &poly, const ArtistPlottable *later = nullptr)
{
    constexpr qsizetype kLongFill = 8192;
    if (poly.size() <= kLongFill) {
        fillPolygonAnySize(p, poly);
        return;
    }
    const QPen pen = p->pen();
    if (later && pen.style() == Qt::NoPen && later->fillLater(p, poly))
        return;
    p->setPen(Qt::NoPen);
    if (!fillBandChunks(p, poly) && !fillCoverage(p, poly))
        fillPolygonAnySize(p, poly);
    p->setPen(pen);
    if (pen.style() != Qt::NoPen) {
        const QBrush brush = p->brush();
        p->setBrush(Qt::NoBrush);
        p->drawPolygon(poly);
        p->setBrush(brush);
    }
}

// The edge of a rectangle, or no pen where it has none. Qt scales the pattern by the pen
// width, as matplotlib scales a patch's dashes by its line width; dashes end square-cut (a
// patch's "butt" cap).
QPen rectangleEdge(const ArtistPlottable &pl, const Rectangle &r, std::optional<double> alpha)
{
    QPen pen(Qt::NoPen);
    if (r.edgecolor && r.linewidth > 0 && r.linestyle != "None") {
        pen = QPen(toQColor(*r.edgecolor, alpha), r.linewidth * pl.pixelsPerPoint());
        if (const QVector<qreal> dash = dashPattern(r.linestyle); !dash.isEmpty()) {
            pen.setDashPattern(dash);
            pen.setCapStyle(Qt::FlatCap);
        }
    }
    return pen;
}

class RectangleView : public ArtistViewOf<Rectangle> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const Rectangle &r) const override
    {
        const std::optional<double> alpha = r.get_alpha();
        const QPen pen = rectangleEdge(pl, r, alpha);
        p->setPen(pen);
        p->setBrush(toQColor(r.facecolor, alpha));
        QPainterPath outline;
        // Unturned, the outline is four axis-aligned segments, which Agg snaps onto its pixel
        // grid, fill and edge alike (an edgeless bar ends on pixel edges).
        const bool agg = r.angle == 0 && aggPlaced(p);
        const double edgeWidth = pen.style() == Qt::NoPen ? 0.0 : pen.widthF();
        // Over the axes' exact box, as Agg maps the data.
        const ExactBox exact = exactBox(pl);
        const auto corner = [&](double x, double y) {
            return agg ? aggPainterPoint(p, aggDevice(exact(pl.toPixel(x, y))), edgeWidth, true)
                       : pl.toPixel(x, y);
        };
        if (r.angle == 0 && pen.style() != Qt::CustomDashLine) {
            outline.addRect(
                QRectF(corner(r.x, r.y + r.height), corner(r.x + r.width, r.y)).normalized());
        } else if (agg) {
            QPolygonF poly;
            poly << corner(r.x, r.y) << corner(r.x + r.width, r.y)
                 << corner(r.x + r.width, r.y + r.height) << corner(r.x, r.y + r.height);
            outline.addPolygon(poly);
            outline.closeSubpath();
        } else {
            // Rotated about its corner in data space, as matplotlib's; its outline runs from
            // that corner along the width first, where the dashes start.
            const double ca = std::cos(r.angle * M_PI / 180), sa = std::sin(r.angle * M_PI / 180);
            QPolygonF poly;
            for (const auto &[u, v] : {std::pair{0.0, 0.0}, std::pair{r.width, 0.0},
                                       std::pair{r.width, r.height}, std::pair{0.0, r.height}})
                poly << pl.toPixel(r.x + u * ca - v * sa, r.y + u * sa + v * ca);
            outline.addPolygon(poly);
            outline.closeSubpath();
        }
        p->drawPath(outline);
        if (!r.hatch.empty())
            pl.drawHatch(p, outline, r.hatch,
                         r.edgecolor ? toQColor(*r.edgecolor, alpha) : Qt::black);
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos,
                    const Rectangle &r) const override
    {
        const QRectF rect =
            QRectF(pl.toPixel(r.x, r.y + r.height), pl.toPixel(r.x + r.width, r.y)).normalized();
        return rect.contains(pos) ? 0.0 : -1.0;
    }

    void icon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect,
              const Rectangle &r) const override
    {
        // The bar's own face, edge and hatch over the handle's box.
        const std::optional<double> alpha = r.get_alpha();
        QPen pen = rectangleEdge(pl, r, alpha);
        if (pen.style() != Qt::NoPen)
            pen.setJoinStyle(Qt::MiterJoin);
        p->setPen(pen);
        p->setBrush(toQColor(r.facecolor, alpha));
        QPainterPath outline;
        outline.addRect(rect);
        p->drawPath(outline);
        if (!r.hatch.empty())
            pl.drawHatch(p, outline, r.hatch,
                         r.edgecolor ? toQColor(*r.edgecolor, alpha) : Qt::black);
    }
};

// Fills `poly` in the painter's brush unsmoothed as Agg does (its scanlines of one bit): every
// pixel the polygon covers at all is filled whole, any other left alone. False, drawing
// nothing, off the pixel grid or where the painter is more than shifted.
bool fillUnsmoothed(QCPPainter *p, const QPolygonF &poly)
{
    const QTransform device = p->deviceTransform();
    if (!onPixelGrid(p) || device.type() > QTransform::TxTranslate || poly.isEmpty())
        return false;
    const QRect box = device.map(poly).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (box.width() > 4096 || box.height() > 4096)
        return false;
    QImage cover(box.size(), QImage::Format_Alpha8);
    cover.fill(0);
    {
        QPainter q(&cover);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(Qt::black);
        q.translate(device.dx() - box.left(), device.dy() - box.top());
        q.drawPolygon(poly, Qt::WindingFill);
    }
    const QColor colour = p->brush().color();
    QImage out(box.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const QRgb fill = qPremultiply(colour.rgba());
    for (int y = 0; y < box.height(); ++y) {
        const uchar *in = cover.constScanLine(y);
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < box.width(); ++x)
            if (in[x] > 0)
                line[x] = fill;
    }
    p->drawImage(QPointF(box.left() - device.dx(), box.top() - device.dy()), out);
    return true;
}

// Whether Agg snaps a closed outline in device pixels: at most 1024 vertices (its closing one
// included), each segment but the closing one along x or y.
bool snapsOnGrid(const QPolygonF &poly)
{
    if (poly.size() < 2 || poly.size() + 1 > 1024)
        return false;
    for (qsizetype i = 1; i < poly.size(); ++i)
        if (!axisAligned(poly[i - 1], poly[i]))
            return false;
    return true;
}

class PolygonView : public ArtistViewOf<Polygon> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const Polygon &g) const override
    {
        const std::optional<double> alpha = g.get_alpha();
        const bool edged = g.edgecolor && g.linewidth > 0;
        // An outline the worker would fill waits unmapped for a later pass where another fill
        // of this pass was left out (a band over a band still filling): a band's mapping costs
        // milliseconds, and this pass is drawn again anyway.
        if (g.fill && !edged && g.hatch.empty() && g.antialiased &&
            g.x.size() >= size_t(DeferredFills::kFewestVertices) && pl.leaveForLaterPass())
            return;
        QPolygonF poly = outline(pl, g);
        const double edgeWidth = edged ? g.linewidth * pl.pixelsPerPoint() : 0.0;
        // The vertices stand where Agg puts them, over the axes' exact box, at their sub-pixel
        // places: Agg snaps a path to its pixel grid only when every segment runs along x or y
        // (its "auto" snapping), as a step-filled histogram's does. An unsmoothed fill (a colour
        // bar's extension) is never snapped.
        if (aggPlaced(p) || !g.antialiased) {
            const ExactBox exact = exactBox(pl);
            // A band holds millions of vertices: the painter's modes read once, the points
            // mapped on the pool (each as aggPainterPoint maps it).
            constexpr size_t kChunk = size_t(1) << 16;
            QPointF *v = poly.data();
            parallel::forChunks(size_t(poly.size()), kChunk, [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i)
                    v[i] = aggDevice(exact(v[i]));
            });
            const bool snap = g.antialiased && snapsOnGrid(poly);
            const QPointF shift = markerShift(pl, p, g, poly, snap);
            const bool grid = snap && onPixelGrid(p), half = painterHalfShifted(p);
            parallel::forChunks(size_t(poly.size()), kChunk, [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i) {
                    QPointF d = v[i] + shift;
                    if (grid)
                        d = QPointF(snapped(d.x(), edgeWidth), snapped(d.y(), edgeWidth));
                    v[i] = QPointF(painterCoord(half, d.x()), painterCoord(half, d.y()));
                }
            });
        }
        // A patch's edge joins mitred and ends butt (a step outline's corners and ends).
        p->setPen(edged ? QPen(toQColor(*g.edgecolor, alpha), edgeWidth, Qt::SolidLine, Qt::FlatCap,
                               Qt::MiterJoin)
                        : QPen(Qt::NoPen));
        p->setBrush(g.fill ? QBrush(toQColor(g.facecolor, alpha)) : QBrush(Qt::NoBrush));
        if (!g.antialiased && g.fill && g.hatch.empty() && p->pen().style() == Qt::NoPen &&
            fillUnsmoothed(p, poly))
            return;
        if (g.fill)
            fillOutline(p, poly, g.hatch.empty() ? &pl : nullptr);
        else
            p->drawPolyline(poly);
        if (!g.hatch.empty()) {
            QPainterPath path;
            path.addPolygon(poly);
            path.closeSubpath();
            path.setFillRule(Qt::WindingFill);
            pl.drawHatch(p, path, g.hatch, g.edgecolor ? toQColor(*g.edgecolor, alpha) : Qt::black);
        }
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos, const Polygon &g) const override
    {
        // Inside a filled polygon is a hit; otherwise the distance to its outline.
        const QPolygonF poly = outline(pl, g);
        double best = -1;
        auto take = [&](double d) {
            if (best < 0 || d < best)
                best = d;
        };
        if (g.fill && poly.containsPoint(pos, Qt::WindingFill))
            take(0);
        for (qsizetype i = 0; i + 1 < poly.size() + (g.fill ? 1 : 0); ++i)
            take(segmentDistance(pos, poly[i], poly[(i + 1) % poly.size()]));
        return best;
    }

    void icon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect,
              const Polygon &g) const override
    {
        drawLegendBox(pl, p, rect, g.facecolor);
    }

private:
    // Agg draws a collection of one polygon and one edge colour through its marker routine when
    // the polygon lies within the figure's size: where that does not snap it, half a pixel right
    // and down (a marker centred on a pixel). Without an edge it is a path collection, at its
    // exact places.
    static QPointF markerShift(const ArtistPlottable &pl, const QCPPainter *p, const Polygon &g,
                               const QPolygonF &device, bool snap)
    {
        const Figure *fig = pl.axes() ? pl.axes()->get_figure() : nullptr;
        // An edge of no width counts as none: a restyle that names the face as the edge colour
        // of an edgeless band leaves it where it was.
        if (snap || !g.collection || !g.edgecolor || g.linewidth <= 0 || !fig || !onPixelGrid(p))
            return {};
        const auto [w, h] = fig->get_size_inches();
        const QRectF extent = device.boundingRect();
        const double pixelsPerInch = 72 * pl.pixelsPerPoint();
        if (!(extent.width() < w * pixelsPerInch && extent.height() < h * pixelsPerInch))
            return {};
        return {0.5, 0.5};
    }

    static QPolygonF outline(const ArtistPlottable &pl, const Polygon &g)
    {
        QPolygonF poly(qsizetype(g.x.size()));
        pl.toPixels(g.x.data(), g.y.data(), g.x.size(), poly.data());
        return poly;
    }
};

class PolyCollectionView : public ArtistViewOf<PolyCollection> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const PolyCollection &c) const override
    {
        const std::optional<double> alpha = c.get_alpha();
        const double width = c.linewidth * pl.pixelsPerPoint();
        // Vector writers record each state change: there every polygon after the first gets
        // the save, clip and restore a plottable of its own would, so the files stay the same.
        const bool vector = !p->paintEngine() || p->paintEngine()->type() != QPaintEngine::Raster;
        if (!vector && paintInBands(pl, p, c, alpha, width))
            return;
        const bool aa = p->antialiasing();
        QPolygonF poly;
        for (size_t k = 0; k < c.count(); ++k) {
            if (vector && k > 0) {
                p->restore();
                p->save();
                p->setClipRect(pl.visibleRect().translated(0, -1));
                p->setAntialiasing(aa);
            }
            outline(pl, c, k, poly);
            const QColor face = toQColor(c.facecolors[k], alpha);
            p->setPen(c.linewidth > 0 ? QPen(face, width) : QPen(Qt::NoPen));
            p->setBrush(face);
            fillOutline(p, poly);
        }
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos,
                    const PolyCollection &c) const override
    {
        double best = -1;
        QPolygonF poly;
        for (size_t k = 0; k < c.count() && best != 0; ++k) {
            outline(pl, c, k, poly);
            if (poly.isEmpty())
                continue;
            if (poly.containsPoint(pos, Qt::WindingFill)) {
                best = 0;
                break;
            }
            for (qsizetype i = 0; i < poly.size(); ++i) {
                const double d = segmentDistance(pos, poly[i], poly[(i + 1) % poly.size()]);
                if (best < 0 || d < best)
                    best = d;
            }
        }
        return best;
    }

    void icon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect,
              const PolyCollection &c) const override
    {
        // The first polygon drawn stands for the collection.
        drawLegendBox(pl, p, rect, c.facecolors.empty() ? Rgba{0, 0, 0, 1} : c.facecolors[0]);
    }

private:
    // Many polygons on an image (a surface's patches, a hexbin's cells): painted on the pool
    // in bands of rows, each band's painter clipped to it and drawing, in order, the polygons
    // whose reach meets it. Each pixel gets what the one painter gives it: Qt rasterizes an
    // outline the same whatever the clip, and a polygon left out draws nothing in the band.
    static bool paintInBands(const ArtistPlottable &pl, QCPPainter *p, const PolyCollection &c,
                             std::optional<double> alpha, double width)
    {
        constexpr size_t kFewestPolygons = 64, kMostPolygons = size_t(1) << 22;
        constexpr int kFewestRows = 32;
        const size_t n = c.count();
        if (n < kFewestPolygons || n > kMostPolygons)
            return false;
        // Each polygon's rows in the painter's coordinates, widened by its edge and the
        // antialiasing; one that cannot be bounded is drawn in every band.
        std::vector<std::pair<float, float>> reach;
        const auto bound = [&] {
            const double margin = (c.linewidth > 0 ? width : 0.0) + 2;
            reach.resize(n);
            QPolygonF poly;
            for (size_t k = 0; k < n; ++k) {
                outline(pl, c, k, poly);
                double lo = HUGE_VAL, hi = -HUGE_VAL;
                bool finite = true;
                for (const QPointF &v : poly) {
                    finite = finite && std::isfinite(v.y()) && std::isfinite(v.x());
                    lo = std::min(lo, v.y());
                    hi = std::max(hi, v.y());
                }
                reach[k] = finite ? std::pair{float(std::floor(lo - margin)),
                                              float(std::ceil(hi + margin))}
                                  : std::pair{-HUGE_VALF, HUGE_VALF};
            }
        };
        const auto paintBand = [&](QCPPainter &q, const QRectF &band, size_t) {
            QPolygonF mine;
            for (size_t k = 0; k < n; ++k) {
                if (double(reach[k].second) < band.top() || double(reach[k].first) > band.bottom())
                    continue;
                outline(pl, c, k, mine);
                const QColor face = toQColor(c.facecolors[k], alpha);
                q.setPen(c.linewidth > 0 ? QPen(face, width) : QPen(Qt::NoPen));
                q.setBrush(face);
                fillOutline(&q, mine);
            }
        };
        return paintRowBands(p, kFewestRows, paintBand, bound);
    }

    static void outline(const ArtistPlottable &pl, const PolyCollection &c, size_t k,
                        QPolygonF &poly)
    {
        // A surface's patches carry every grid point along their edges: a million-point grid
        // gives hundreds of thousands of vertices, mapped in one pass per patch.
        const size_t from = c.starts[k], n = c.starts[k + 1] - from;
        poly.resize(qsizetype(n));
        pl.toPixels(c.x.data() + from, c.y.data() + from, n, poly.data());
    }
};

class AxSpanView : public ArtistViewOf<AxSpan> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const AxSpan &s) const override
    {
        p->setPen(Qt::NoPen);
        p->setBrush(toQColor(s.facecolor, s.get_alpha()));
        QRectF rect = spanRect(pl, s);
        // A rectangle of axis-aligned edges: Agg snaps it onto pixel edges, over the axes'
        // exact box.
        if (aggPlaced(p)) {
            const ExactBox exact = exactBox(pl);
            const auto corner = [&](QPointF q) {
                return aggPainterPoint(p, aggDevice(exact(q)), 0.0, true);
            };
            rect = QRectF(corner(rect.topLeft()), corner(rect.bottomRight())).normalized();
        }
        p->drawRect(rect);
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos, const AxSpan &s) const override
    {
        return spanRect(pl, s).contains(pos) ? 0.0 : -1.0;
    }

    void icon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect,
              const AxSpan &s) const override
    {
        drawLegendBox(pl, p, rect, s.facecolor);
    }

    std::optional<std::pair<double, double>> startOf(const AxSpan &s) const override
    {
        return std::pair{s.v0, s.v1};
    }
    // A span moves whole: both edges by the pointer's travel along its axis.
    void moveTo(AxSpan &s, const DragFrame &f, std::pair<double, double> start,
                QPointF delta) const override
    {
        const QCPAxis *along = s.horizontal ? f.y : f.x;
        const double travel = s.horizontal ? delta.y() : delta.x();
        s.v0 = along->pixelToCoord(along->coordToPixel(start.first) + travel);
        s.v1 = along->pixelToCoord(along->coordToPixel(start.second) + travel);
    }

private:
    // A span runs between axes fractions across its axis and data values along it.
    static QRectF spanRect(const ArtistPlottable &pl, const AxSpan &s)
    {
        const QPointF a = s.horizontal ? pl.toPixel(s.from, s.v0, Coords::Axes, Coords::Data)
                                       : pl.toPixel(s.v0, s.from, Coords::Data, Coords::Axes);
        const QPointF b = s.horizontal ? pl.toPixel(s.to, s.v1, Coords::Axes, Coords::Data)
                                       : pl.toPixel(s.v1, s.to, Coords::Data, Coords::Axes);
        return QRectF(a, b).normalized();
    }
};

} // namespace

void registerPatchViews(void (*add)(Artist::Kind, std::unique_ptr<ArtistKindView>))
{
    add(Artist::Kind::Rectangle, std::make_unique<RectangleView>());
    add(Artist::Kind::Polygon, std::make_unique<PolygonView>());
    add(Artist::Kind::AxSpan, std::make_unique<AxSpanView>());
    add(PolyCollection::kindId(), std::make_unique<PolyCollectionView>());
}

} // namespace orvane::plot
