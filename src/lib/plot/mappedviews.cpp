// Drawing, hit tests and legend icons of the kinds coloured through a colour map or per
// point: Scatter, AxesImage, QuadMesh, FilledContour.

#include "lib/plot/artistview.h"
#include "lib/plot/bandpixels_p.h"
#include "lib/plot/contour.h"
#include "lib/plot/figureview_p.h"
#include "lib/plot/gouraud_p.h"
#include "lib/plot/lineviews_p.h"
#include "lib/plot/markershapes_p.h"
#include "lib/plot/pdfmarks_p.h"
#include "lib/plot/pixelgrid_p.h"
#include "lib/plot/svgmarks_p.h"

#include "lib/parallel/pool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace orvane::plot {

namespace {

// The entry of a map's table (its N colours, then under, over and bad) for a value the norm
// took to `t`. matplotlib masks invalid data before its norm sees them: a NaN or infinite value
// is bad whatever the norm made of it.
size_t tableIndex(const Colormap &cm, bool indices, double value, double t)
{
    const size_t entries = size_t(cm.N());
    if (!std::isfinite(value))
        return entries + 2;
    if (!indices)
        return size_t(cm.lookupIndex(t));
    // A colour index: NaN is bad; far past the table either way, under or over.
    return std::isnan(t)          ? entries + 2
           : t <= -1              ? entries
           : t >= double(entries) ? entries + 1
                                  : size_t(int64_t(t));
}

// Colours of mapped values in one pass through a copy of the norm (already scaled). The map's
// N + 3 entries are converted once; each value then picks its entry as the map would.
std::vector<QRgb> mappedColours(std::span<const double> values, const Norm &norm,
                                const std::string &cmap, int lut, std::optional<double> alpha)
{
    std::unique_ptr<Norm> n = norm.clone();
    const std::vector<double> t = (*n)(values);
    const Colormap &cm = colormap(cmap, lut);
    const int entries = cm.N();
    std::vector<QRgb> table(size_t(entries) + 3);
    for (int i = 0; i < entries + 3; ++i)
        table[size_t(i)] = toQColor(cm.entry(i, alpha)).rgba();
    std::vector<QRgb> out(values.size());
    const bool indices = n->givesIndices();
    for (size_t i = 0; i < t.size(); ++i)
        out[i] = table[tableIndex(cm, indices, values[i], t[i])];
    return out;
}

// An image's values to colours as matplotlib's _make_image takes them: scaled in float64 into
// 0.1..0.9 about the data's range and back (the norm's limits alike), which moves a value at a
// colour's boundary across it now and then; normed through those limits; and looked up in the
// map's byte table (its floats times 255, truncated), not rounded as other artists' colours.
class ImageColours {
public:
    ImageColours(std::span<const double> values, const Norm &norm, const std::string &cmap, int lut,
                 std::optional<double> alpha)
        : m_norm(norm.clone()), m_cm(colormap(cmap, lut))
    {
        m_norm->autoscaleNone(values);
        // The masked data's range: infinite values are masked as NaN is.
        double lo = INFINITY, hi = -INFINITY;
        for (double v : values)
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        if (lo > hi)
            lo = 0, hi = 1;
        m_scaled = m_norm->name() != "NoNorm" && m_norm->vmin() && m_norm->vmax();
        if (m_scaled) {
            const double vmin = *m_norm->vmin(), vmax = *m_norm->vmax();
            // Data far past the norm's limits are clipped first, as matplotlib guards float
            // precision.
            const double dv = vmax - vmin, vmid = vmin + dv / 2;
            if (const double newmin = vmid - dv * 1e7; !(newmin < lo))
                m_clipLo = lo = newmin;
            if (const double newmax = vmid + dv * 1e7; !(newmax > hi))
                m_clipHi = hi = newmax;
            m_lo = lo;
            m_hi = hi;
            double range[2] = {vmin, vmax};
            for (double &v : range)
                v = roundTrip(v);
            if (m_norm->name() == "LogNorm" && range[0] <= 0)
                range[0] = std::numeric_limits<double>::epsilon();
            m_norm->setVmin(range[0]);
            m_norm->setVmax(range[1]);
        }
        const int entries = m_cm.N();
        m_table.resize(size_t(entries) + 3);
        for (int i = 0; i < entries + 3; ++i) {
            const std::array<uint8_t, 4> b = m_cm.entryBytes(i);
            // The image's alpha multiplies the table's, in float32, truncated.
            const uint8_t a =
                alpha ? uint8_t(float(b[3]) * float(std::clamp(*alpha, 0.0, 1.0))) : b[3];
            m_table[size_t(i)] = qRgba(b[0], b[1], b[2], a);
        }
    }

    std::vector<QRgb> operator()(std::span<const double> values) const
    {
        std::vector<double> v(values.begin(), values.end());
        if (m_scaled)
            for (double &x : v) {
                if (m_clipLo && x < *m_clipLo)
                    x = *m_clipLo;
                if (m_clipHi && x > *m_clipHi)
                    x = *m_clipHi;
                x = roundTrip(x);
            }
        // A copy per call: bands map at once on the pool.
        const std::vector<double> t = (*m_norm->clone())(v);
        const bool indices = m_norm->givesIndices();
        std::vector<QRgb> out(t.size());
        // Masked as the values were given: clipping would make an infinite one finite.
        for (size_t i = 0; i < t.size(); ++i)
            out[i] = m_table[tableIndex(m_cm, indices, values[i], t[i])];
        return out;
    }

private:
    // Into the resampler's 0.1..0.9 and back, in matplotlib's order of operations.
    double roundTrip(double x) const
    {
        constexpr double offset = 0.1, frac = 0.8;
        x -= m_lo;
        if (m_lo != m_hi)
            x /= (m_hi - m_lo) / frac;
        x += offset;
        x -= offset;
        if (m_lo != m_hi)
            x *= (m_hi - m_lo) / frac;
        return x + m_lo;
    }

    std::unique_ptr<Norm> m_norm;
    const Colormap &m_cm;
    std::vector<QRgb> m_table;
    bool m_scaled = false;
    double m_lo = 0, m_hi = 1;
    std::optional<double> m_clipLo, m_clipHi;
};

bool uniform(const std::vector<double> &e)
{
    if (e.size() < 3)
        return true;
    const double step = (e.back() - e.front()) / double(e.size() - 1);
    for (size_t i = 1; i < e.size(); ++i)
        if (std::fabs(e[i] - (e.front() + double(i) * step)) >
            1e-9 * std::fabs(step) * double(e.size()))
            return false;
    return true;
}

bool linearAxes(const ArtistPlottable &pl)
{
    return pl.keyAxis()->scaleType() == QCPAxis::stLinear &&
           pl.valueAxis()->scaleType() == QCPAxis::stLinear && !pl.transformedX() &&
           !pl.transformedY();
}

// matplotlib's scatter strokes the markers it does not fill ("+", "x", ticks, carets) in their
// face colours, whatever edge colours it was given: a clear edge would draw nothing at all.
// Without edge colours ("face") it strokes every marker so.
bool faceEdged(const Scatter &s)
{
    return s.edgecolors.empty() || !markerShape(s.marker, "full", 1).filled;
}

class ScatterView : public ArtistViewOf<Scatter> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const Scatter &s) const override
    {
        const double ppp = pl.pixelsPerPoint();
        // Points whose marker cannot reach the visible box are skipped; the margin covers the
        // edge's width and antialiasing.
        const QRectF visible = QRectF(pl.visibleRect());
        auto shown = [&](const QPointF &c, double size, double edgeWidth) {
            const double reach = size / 2 + edgeWidth + 2;
            return c.x() + reach >= visible.left() && c.x() - reach <= visible.right() &&
                   c.y() + reach >= visible.top() && c.y() - reach <= visible.bottom();
        };
        // The marks stand at their points over the axes' exact box, as the offsets map.
        const ExactBox exact = exactBox(pl);
        const bool oneStyle =
            s.sizes.size() == 1 && s.edgecolors.size() <= 1 && s.linewidths.size() == 1;
        if (oneStyle) {
            // One marker style: a single pass over the visible points, each with its face.
            const double size = std::sqrt(s.sizes[0]) * ppp;
            const double edgeWidth = s.linewidths[0] * ppp;
            const QColor edge = s.edgecolors.empty() ? Qt::transparent : toQColor(s.edgecolors[0]);
            std::vector<QPointF> pts;
            std::vector<size_t> which;
            for (size_t i = 0; i < s.x.size(); ++i) {
                const QPointF c = exact(pl.toPixel(s.x[i], s.y[i]));
                if (!shown(c, size, edgeWidth) || s.masked(i))
                    continue;
                pts.push_back(c);
                which.push_back(i);
            }
            std::vector<QColor> faces;
            faces.reserve(which.size());
            for (const Rgba &f : s.faceColors(which))
                faces.push_back(toQColor(f));
            // matplotlib's marker routine takes a scatter of one face colour; colours per point
            // (mapped values, or a palette's) make it a path collection, whatever they are.
            const bool oneFace =
                s.array.empty() || !s.norm ? s.facecolors.size() <= 1 : s.array.size() == 1;
            // One colour given per point (a palette's single hue) is one colour: the markers
            // then share one look, which draws far faster.
            if (faces.size() > 1 && std::all_of(faces.begin(), faces.end(),
                                                [&](const QColor &c) { return c == faces[0]; }))
                faces.resize(1);
            if (!pts.empty())
                pl.drawMarkers(p, pts, s.marker, size, faces, edge, edgeWidth, "full",
                               Qt::transparent, faceEdged(s),
                               oneFace ? ArtistPlottable::MarkerRoute::Scatter
                                       : ArtistPlottable::MarkerRoute::Collection);
            return;
        }
        for (size_t i = 0; i < s.x.size(); ++i) {
            const double size = std::sqrt(s.sizes[i % s.sizes.size()]) * ppp;
            const double edgeWidth = s.linewidths[i % s.linewidths.size()] * ppp;
            const QPointF c = exact(pl.toPixel(s.x[i], s.y[i]));
            if (!shown(c, size, edgeWidth) || s.masked(i))
                continue;
            const QColor edge = s.edgecolors.empty()
                                    ? Qt::transparent
                                    : toQColor(s.edgecolors[i % s.edgecolors.size()]);
            pl.drawMarkers(p, {c}, s.marker, size, {toQColor(s.faceColor(i))}, edge, edgeWidth,
                           "full", Qt::transparent, faceEdged(s),
                           ArtistPlottable::MarkerRoute::Collection);
        }
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos, const Scatter &s) const override
    {
        double best = -1;
        for (size_t i = 0; i < s.x.size(); ++i) {
            const QPointF c = pl.toPixel(s.x[i], s.y[i]);
            const double d =
                std::max(0.0, std::hypot(pos.x() - c.x(), pos.y() - c.y()) -
                                  std::sqrt(s.sizes[i % s.sizes.size()]) * pl.pixelsPerPoint() / 2);
            if (best < 0 || d < best)
                best = d;
        }
        return best;
    }

    void icon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect,
              const Scatter &s) const override
    {
        const bool edged = faceEdged(s);
        pl.drawMarkers(p, {rect.center()}, s.marker, std::sqrt(s.sizes[0]) * pl.pixelsPerPoint(),
                       {toQColor(s.faceColor(0))}, Qt::transparent,
                       edged ? s.linewidths[0] * pl.pixelsPerPoint() : 0, "full", Qt::transparent,
                       edged);
    }
};

// A mapped point of an image or mesh in the painter's coordinates: in Agg's device pixels, where
// the artists' clip lies, so that a mesh or image over the axes' limits covers the face exactly.
QPointF imagePoint(const QCPPainter *p, QPointF mapped)
{
    return aggPainterPoint(p, aggDevice(mapped), 0, false);
}

// Draws `img` over `target` (points) as the image the raster export at `dpi` would lay there,
// on that export's pixel grid: a reader that enlarges it then smooths only the cells' edges.
// Past 4096 x 4096 pixels the image goes as it is.
void drawResampled(QPainter *p, const QRectF &target, const QImage &img, bool smooth, double dpi)
{
    const double px = dpi / 72.0;
    const QRectF device(target.topLeft() * px, target.size() * px);
    const QRect grid(
        QPoint(int(std::floor(device.left())), int(std::floor(device.top()))),
        QPoint(int(std::ceil(device.right())) - 1, int(std::ceil(device.bottom())) - 1));
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    if (grid.isEmpty() || qint64(grid.width()) * grid.height() > qint64(4096) * 4096) {
        p->drawImage(target, img);
        return;
    }
    QImage resampled(grid.size(), QImage::Format_ARGB32_Premultiplied);
    resampled.fill(Qt::transparent);
    QPainter q(&resampled);
    q.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    q.drawImage(device.translated(-grid.topLeft()), img);
    q.end();
    p->drawImage(QRectF(QPointF(grid.topLeft()) / px, QSizeF(grid.size()) / px), resampled);
}

// An image's box and its clip's in the figure's pixels, y up from its foot, as matplotlib's
// transforms compute them: where a corner falls exactly on a half pixel, the way Agg rounds it
// depends on the last bit, which ours (through points, y down) may not share.
struct AggImageBox {
    double x0, y0, x1, y1;      // the image's extent
    std::array<double, 4> clip; // x0, y0, x1, y1: the axes', or the figure's when unclipped
    QPointF origin;             // the figure's top left in the painter's coordinates
    int height;                 // the figure's rows
};

// Draws `img` over `target` (the painter's coordinates), clipped to `clipTo`, cell by cell at the
// device's pixels as Agg draws an enlarged image: the visible part is stretched to whole pixels
// (its width and height rounded up), each pixel takes the cell under its centre (found to
// Agg's 1/256 of a cell), and the picture stands at its lower left corner rounded to a pixel.
// Qt's scaled drawing steps in fixed point instead and ends cells a pixel early or late. With
// `agg`, the boxes and the rounding are matplotlib's own. False, drawing nothing, where the
// painter is scaled or turned.
bool drawNearest(QPainter *p, const QRectF &target, std::optional<QRectF> clipTo, const QImage &img,
                 const std::optional<AggImageBox> &agg = std::nullopt)
{
    const QTransform device = p->deviceTransform();
    if (device.type() > QTransform::TxTranslate || img.isNull() || target.isEmpty() || !p->device())
        return false;
    // Unclipped: the device's own bounds.
    const QRectF clip = clipTo.value_or(
        QRectF(-device.dx(), -device.dy(), p->device()->width(), p->device()->height()));
    QRectF box = target.translated(device.dx(), device.dy());
    QRectF shown = box & clip.translated(device.dx(), device.dy());
    // matplotlib's box of the image clipped, y up, its lower left corner kept to place it.
    double clippedX0 = 0, clippedY0 = 0;
    QPointF origin;
    if (agg) {
        const std::array<double, 4> &c = agg->clip;
        clippedX0 = std::max(agg->x0, c[0]);
        clippedY0 = std::max(agg->y0, c[1]);
        const double x1 = std::min(agg->x1, c[2]), y1 = std::min(agg->y1, c[3]);
        if (!(clippedX0 < x1 && clippedY0 < y1))
            return true;
        origin = QPointF(std::round(agg->origin.x() + device.dx()),
                         std::round(agg->origin.y() + device.dy()));
        const auto down = [&](double up) { return origin.y() + agg->height - up; };
        box = QRectF(QPointF(origin.x() + agg->x0, down(agg->y1)),
                     QPointF(origin.x() + agg->x1, down(agg->y0)));
        shown = QRectF(QPointF(origin.x() + clippedX0, down(y1)),
                       QPointF(origin.x() + x1, down(clippedY0)));
    }
    if (shown.isEmpty())
        return true;
    const int w = int(std::ceil(shown.width() - (agg ? 0 : 1e-9))),
              h = int(std::ceil(shown.height() - (agg ? 0 : 1e-9)));
    const QImage src = img.convertToFormat(QImage::Format_ARGB32);
    // Pixel i of n across the shown part from `from` (its far edge when `down`): the cell under
    // its centre.
    const auto cells = [](int n, double from, double length, double lo, double extent, int count,
                          bool down) {
        std::vector<int> at(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double c =
                down ? from - (n - i - 0.5) * length / n : from + (i + 0.5) * length / n;
            const double cell = std::floor(std::floor((c - lo) / extent * count * 256 + 0.5) / 256);
            at[size_t(i)] = std::clamp(int(cell), 0, count - 1);
        }
        return at;
    };
    const std::vector<int> col =
        cells(w, shown.left(), shown.width(), box.left(), box.width(), src.width(), false);
    const std::vector<int> row =
        cells(h, shown.bottom(), shown.height(), box.top(), box.height(), src.height(), true);
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(row[size_t(y)]));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = in[col[size_t(x)]];
    }
    // The picture's lower left corner and the clip's sides rounded to pixels, as Agg takes
    // them (y up from the device's foot); the clip holds both its end pixels.
    const double height = p->device()->height();
    const auto round = [](double v) { return std::floor(v + 0.5); };
    double left = round(shown.left()), top = height - round(height - shown.bottom()) - h;
    const QRectF cut = clip.translated(device.dx(), device.dy());
    QRectF kept(QPointF(round(cut.left()), height - round(height - cut.top())),
                QPointF(round(cut.right()) + 1, height - round(height - cut.bottom()) + 1));
    if (agg) {
        // Agg's own: the corner rounded y up, the clip's rows rounded y down.
        left = origin.x() + round(clippedX0);
        top = origin.y() + agg->height - round(clippedY0) - h;
        const std::array<double, 4> &c = agg->clip;
        kept = QRectF(
            QPointF(origin.x() + round(c[0]), origin.y() + round(agg->height - c[3])),
            QPointF(origin.x() + round(c[2]) + 1, origin.y() + round(agg->height - c[1]) + 1));
    }
    p->save();
    p->setClipRect(kept.translated(-device.dx(), -device.dy()), Qt::ReplaceClip);
    p->drawImage(QPointF(left - device.dx(), top - device.dy()), out);
    p->restore();
    return true;
}

// The image's extent over the axes' exact box, as transData places it, in the painter's
// coordinates; its corners in any order.
QRectF exactTarget(const QCPPainter *p, const ArtistPlottable &pl, const AxesImage &im)
{
    const ExactBox exact = exactBox(pl);
    return QRectF(imagePoint(p, exact(pl.toPixel(im.extent[0], im.extent[3]))),
                  imagePoint(p, exact(pl.toPixel(im.extent[1], im.extent[2]))));
}

// The image's box and the axes' clip as matplotlib's transforms compute them over linear
// axes the figure's layout placed at its own size (transFigure, then transData as the product
// of transLimits' and transAxes' matrices); none elsewhere.
std::optional<AggImageBox> aggImageBox(const QCPPainter *p, const ArtistPlottable &pl,
                                       const AxesImage &im)
{
    const Axes *ax = pl.axes();
    if (!ax || std::strcmp(ax->name(), "rectilinear") != 0 || !linearAxes(pl))
        return std::nullopt;
    const Figure &fig = *ax->get_figure();
    // A raster export at the figure's own dpi takes it as matplotlib does.
    double dpi = 72 * pl.pixelsPerPoint();
    if (std::fabs(dpi - fig.get_dpi()) <= 1e-9 * dpi)
        dpi = fig.get_dpi();
    const auto [inchesW, inchesH] = fig.get_size_inches();
    const double W = inchesW * dpi, H = inchesH * dpi;
    const Bbox pos = ax->get_position();
    const double bx0 = pos.x0 * W, by0 = pos.y0 * H, bx1 = pos.x1 * W, by1 = pos.y1 * H;
    // Only where our box is that one (y down from the figure's top), about a whole-pixel origin.
    const QRectF exact = exactBoxOf(pl.keyAxis()->axisRect());
    const double ox = std::round(exact.left() - bx0), rows = std::round(H);
    const double oy = std::round(exact.top() - (rows - by1));
    constexpr double near = 1e-6;
    if (std::fabs(exact.left() - (ox + bx0)) > near ||
        std::fabs(exact.right() - (ox + bx1)) > near ||
        std::fabs(exact.top() - (oy + rows - by1)) > near ||
        std::fabs(exact.bottom() - (oy + rows - by0)) > near)
        return std::nullopt;
    const auto [vx0, vx1] = ax->get_xlim();
    const auto [vy0, vy1] = ax->get_ylim();
    const double outw = bx1 - bx0, outh = by1 - by0;
    const double sx = outw * (1.0 / (vx1 - vx0)), cx = outw * (-vx0 / (vx1 - vx0)) + bx0;
    const double sy = outh * (1.0 / (vy1 - vy0)), cy = outh * (-vy0 / (vy1 - vy0)) + by0;
    const double xa = sx * im.extent[0] + cx, xb = sx * im.extent[1] + cx;
    const double ya = sy * im.extent[2] + cy, yb = sy * im.extent[3] + cy;
    if (!std::isfinite(xa) || !std::isfinite(xb) || !std::isfinite(ya) || !std::isfinite(yb))
        return std::nullopt;
    // Clipped to the axes' patch, the unit square through transAxes.
    const std::array<double, 4> clip = im.get_clip_on()
                                           ? std::array{bx0, by0, outw + bx0, outh + by0}
                                           : std::array{0.0, 0.0, W, H};
    return AggImageBox{std::min(xa, xb),
                       std::min(ya, yb),
                       std::max(xa, xb),
                       std::max(ya, yb),
                       clip,
                       QPointF(painterCoord(p, ox), painterCoord(p, oy)),
                       int(rows)};
}

// The axes' exact box, where matplotlib clips an image, in the painter's coordinates.
QRectF axesBox(const QCPPainter *p, const ArtistPlottable &pl)
{
    const QRectF b = exactBoxOf(pl.keyAxis()->axisRect());
    return {QPointF(painterCoord(p, b.left()), painterCoord(p, b.top())), b.size()};
}

class ImageView : public ArtistViewOf<AxesImage> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const AxesImage &im) const override
    {
        QImage img(im.cols, im.rows, QImage::Format_ARGB32);
        const size_t rows = size_t(std::max(0, im.rows)), cols = size_t(std::max(0, im.cols));
        // Checked before the values are read.
        if (im.rgba.empty() && im.values.size() < rows * cols)
            throw std::invalid_argument("the image holds " + std::to_string(im.values.size()) +
                                        " values for " + std::to_string(rows * cols) + " cells");
        std::optional<ImageColours> mapped;
        if (im.rgba.empty())
            mapped.emplace(std::span(im.values).first(rows * cols), *im.norm, im.cmap, im.lut,
                           im.get_alpha());
        const auto fill = [&](size_t r0, size_t r1) {
            std::vector<QRgb> colours;
            if (mapped)
                colours = (*mapped)(std::span(im.values).subspan(r0 * cols, (r1 - r0) * cols));
            for (size_t r = r0; r < r1; ++r) {
                // Row 0 is at the top for origin "upper" and at the bottom for "lower".
                const int y = im.origin == "upper" ? int(r) : im.rows - 1 - int(r);
                auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (size_t c = 0; c < cols; ++c)
                    line[c] = colours.empty() ? toQColor(im.cellColor(int(r), int(c))).rgba()
                                              : colours[(r - r0) * cols + c];
            }
        };
        // The norm scaled once over every cell, each cell then maps on its own, so the rows of
        // a large image (a recurrence map holds millions of cells) are coloured in bands on
        // the pool.
        parallel::forChunks(rows, std::max<size_t>(1, 65536 / std::max<size_t>(1, cols)), fill);
        // The image's top row sits at the extent end drawn higher on screen.
        const QPointF a = imagePoint(p, pl.toPixel(im.extent[0], im.extent[3]));
        const QPointF b = imagePoint(p, pl.toPixel(im.extent[1], im.extent[2]));
        QRectF target(a, b);
        const bool flipX = target.width() < 0, flipY = target.height() < 0;
        if (flipX || flipY)
            img = img.mirrored(flipX, flipY);
        const bool smooth = im.interpolation == "bilinear" || im.interpolation == "bicubic";
        target = target.normalized();
        const QPaintEngine *engine = p->paintEngine();
        const bool raster = engine && engine->type() == QPaintEngine::Raster;
        const bool svg = engine && engine->type() == QPaintEngine::SVG;
        // Vector output (drawn in points) holds a smoothed image resampled at the figure's dpi,
        // as matplotlib's does: the viewer's own interpolation, if any, is not ours. SVG readers
        // smooth every image they enlarge, so there the cells are resampled too.
        if ((smooth && !raster) || svg)
            drawResampled(p, target, img, smooth, pl.axes()->get_figure()->get_dpi());
        else if (raster && !smooth &&
                 drawNearest(p, exactTarget(p, pl, im).normalized(),
                             im.get_clip_on() ? std::optional(axesBox(p, pl)) : std::nullopt, img,
                             aggImageBox(p, pl, im)))
            return;
        else {
            p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            p->drawImage(target, img);
        }
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos,
                    const AxesImage &im) const override
    {
        const QRectF box =
            QRectF(pl.toPixel(im.extent[0], im.extent[3]), pl.toPixel(im.extent[1], im.extent[2]))
                .normalized();
        return box.contains(pos) ? 0.0 : -1.0;
    }
};

// The colours of mapped values as the map's entries give them (not rounded to bytes).
std::vector<CornerColour> mappedCorners(std::span<const double> values, const Norm &norm,
                                        const std::string &cmap, int lut,
                                        std::optional<double> alpha)
{
    std::unique_ptr<Norm> n = norm.clone();
    const std::vector<double> t = (*n)(values);
    const Colormap &cm = colormap(cmap, lut);
    const int entries = cm.N();
    std::vector<CornerColour> table(size_t(entries) + 3);
    for (int i = 0; i < entries + 3; ++i) {
        const Rgba c = cm.entry(i, alpha);
        table[size_t(i)] = {c.r, c.g, c.b, c.a};
    }
    std::vector<CornerColour> out(values.size());
    const bool indices = n->givesIndices();
    for (size_t i = 0; i < t.size(); ++i)
        out[i] = table[tableIndex(cm, indices, values[i], t[i])];
    return out;
}

// A Gouraud mesh in a PDF or SVG export as the file's own smooth shading (matplotlib's
// free-form triangle mesh, and per-triangle gradients summed by a filter), its corners in the
// painter's coordinates; false where the file cannot hold it so.
template <class XAt, class YAt>
bool vectorGouraud(QCPPainter *p, const QuadMesh &m, const std::vector<CornerColour> &colours,
                   const XAt &xAt, const YAt &yAt, const QRectF &box)
{
    SvgMarks *svg = SvgMarks::active();
    PdfMarks *pdf = PdfMarks::active();
    const QPaintEngine *engine = p->paintEngine();
    if (!engine || !((svg && engine->type() == QPaintEngine::SVG) ||
                     (pdf && engine->type() == QPaintEngine::Pdf)))
        return false;
    const size_t cols = m.xedges.size(), rows = m.yedges.size();
    std::vector<double> xs(cols), ys(rows), xm(cols - 1), ym(rows - 1);
    for (size_t j = 0; j < cols; ++j)
        xs[j] = painterCoord(p, xAt(m.xedges[j]));
    for (size_t i = 0; i < rows; ++i)
        ys[i] = painterCoord(p, yAt(m.yedges[i]));
    for (size_t j = 0; j + 1 < cols; ++j)
        xm[j] = painterCoord(p, xAt(0.5 * (m.xedges[j] + m.xedges[j + 1])));
    for (size_t i = 0; i + 1 < rows; ++i)
        ym[i] = painterCoord(p, yAt(0.5 * (m.yedges[i] + m.yedges[i + 1])));
    const QRectF clip(QPointF(painterCoord(p, box.left()), painterCoord(p, box.top())),
                      QPointF(painterCoord(p, box.right()), painterCoord(p, box.bottom())));
    GouraudMesh mesh;
    const size_t most = svg && engine->type() == QPaintEngine::SVG
                            ? SvgMarks::kMostGouraudTriangles
                            : PdfMarks::kMostGouraudTriangles;
    if (!vectorGouraudMesh(xs, ys, xm, ym, colours, clip, most, mesh))
        return false;
    return engine->type() == QPaintEngine::SVG ? svg->gouraud(p, mesh) : pdf->gouraud(p, mesh);
}

// A Gouraud mesh as Agg draws it: each cell four triangles about its centre (whose colour is
// the mean of the corners'), cell by cell, inside the axes' box rounded to pixels. In a vector
// file the file's own shading where it can hold it, else the same triangles drawn at four
// pixels a point and laid in as an image.
void paintGouraud(const ArtistPlottable &pl, QCPPainter *p, const QuadMesh &m)
{
    const size_t cols = m.xedges.size(), rows = m.yedges.size();
    if (cols < 2 || rows < 2)
        return;
    const std::vector<CornerColour> colours =
        mappedCorners(m.values, *m.norm, m.cmap, m.lut, m.get_alpha());
    const Axes &ax = *pl.axes();
    const ExactBox exact = exactBox(pl);
    const auto xAt = [&](double v) {
        return exact.x(pl.keyAxis()->coordToPixel(axisCoord(ax.xaxis, v)));
    };
    // Agg's device rows: the value axis maps from a bottom edge one pixel high.
    const auto yAt = [&](double v) {
        return exact.y(pl.valueAxis()->coordToPixel(axisCoord(ax.yaxis, v))) + 1;
    };
    const bool raster = onPixelGrid(p) && p->deviceTransform().type() <= QTransform::TxTranslate;
    const QRectF box = exactBoxOf(pl.keyAxis()->axisRect());
    if (!raster && vectorGouraud(p, m, colours, xAt, yAt, box))
        return;
    const double scale = raster ? 1.0 : 4.0;
    const auto rounded = [&](double v) { return int(std::floor(v * scale + 0.5)); };
    const QRect clip(QPoint(rounded(box.left()), rounded(box.top())),
                     QPoint(rounded(box.right()) - 1, rounded(box.bottom()) - 1));
    if (clip.isEmpty())
        return;
    std::vector<double> xs(cols), ys(rows), xm(cols - 1), ym(rows - 1);
    for (size_t j = 0; j < cols; ++j)
        xs[j] = xAt(m.xedges[j]) * scale;
    for (size_t i = 0; i < rows; ++i)
        ys[i] = yAt(m.yedges[i]) * scale;
    for (size_t j = 0; j + 1 < cols; ++j)
        xm[j] = xAt(0.5 * (m.xedges[j] + m.xedges[j + 1])) * scale;
    for (size_t i = 0; i + 1 < rows; ++i)
        ym[i] = yAt(0.5 * (m.yedges[i] + m.yedges[i + 1])) * scale;
    QImage layer(clip.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        throw std::runtime_error("no memory for a Gouraud mesh of " + std::to_string(clip.width()) +
                                 " x " + std::to_string(clip.height()) + " pixels");
    layer.fill(Qt::transparent);
    forEachGouraudTriangle(
        xs, ys, xm, ym, colours,
        [&](const std::array<QPointF, 3> &pts, const std::array<CornerColour, 3> &cs) {
            drawGouraudTriangle(layer, clip.topLeft(), clip, pts, cs);
        });
    const QPointF at(painterCoord(p, clip.left() / scale), painterCoord(p, clip.top() / scale));
    if (raster)
        p->drawImage(at, layer);
    else
        p->drawImage(QRectF(at, QSizeF(clip.width() / scale, clip.height() / scale)), layer);
}

class MeshView : public ArtistViewOf<QuadMesh> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const QuadMesh &m) const override
    {
        if (m.shading == "gouraud") {
            paintGouraud(pl, p, m);
            return;
        }
        const size_t rows = m.yedges.size() - 1, cols = m.xedges.size() - 1;
        const std::vector<QRgb> colours =
            mappedColours(m.values, *m.norm, m.cmap, m.lut, m.get_alpha());
        const ExactBox exact = exactBox(pl);
        // Vector output fills each cell as a path, as matplotlib's quad mesh does: an image
        // there is smoothed by viewers at small magnifications, blending neighbouring cells.
        // Past a size where paths would swamp the file, the image (written losslessly) stays.
        constexpr size_t kMostVectorCells = 250000;
        const bool raster = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster;
        if (uniform(m.xedges) && uniform(m.yedges) && linearAxes(pl) &&
            (raster || rows * cols > kMostVectorCells)) {
            // Evenly spaced cells: one image stretched over the mesh, cell edges on pixel edges.
            QImage img(int(cols), int(rows), QImage::Format_ARGB32);
            for (size_t r = 0; r < rows; ++r) {
                auto *line = reinterpret_cast<QRgb *>(img.scanLine(int(rows - 1 - r)));
                std::copy(colours.begin() + qsizetype(r * cols),
                          colours.begin() + qsizetype((r + 1) * cols), line);
            }
            QRectF target(imagePoint(p, exact(pl.toPixel(m.xedges.front(), m.yedges.back()))),
                          imagePoint(p, exact(pl.toPixel(m.xedges.back(), m.yedges.front()))));
            const bool flipX = target.width() < 0, flipY = target.height() < 0;
            if (flipX || flipY)
                img = img.mirrored(flipX, flipY);
            const QPaintEngine *engine = p->paintEngine();
            if (engine && engine->type() == QPaintEngine::SVG) {
                drawResampled(p, target.normalized(), img, false,
                              pl.axes()->get_figure()->get_dpi());
                return;
            }
            // Unsmoothed on pixels, as Agg draws a quad mesh: each pixel takes the cell under
            // its centre, found here, where Qt's scaled drawing steps in fixed point and moved
            // an edge on an exact pixel boundary a column on.
            const QTransform device = p->deviceTransform();
            if (onPixelGrid(p) && device.type() <= QTransform::TxTranslate) {
                const QRectF at = device.mapRect(target.normalized());
                const int x0 = int(std::ceil(at.left() - 0.5)),
                          x1 = int(std::ceil(at.right() - 0.5));
                const int y0 = int(std::ceil(at.top() - 0.5)),
                          y1 = int(std::ceil(at.bottom() - 0.5));
                if (x1 <= x0 || y1 <= y0)
                    return;
                const auto cellAt = [](double centre, double from, double size, int n) {
                    return std::clamp(int(std::floor((centre - from) / size * n)), 0, n - 1);
                };
                std::vector<int> across(size_t(x1 - x0));
                for (int x = x0; x < x1; ++x)
                    across[size_t(x - x0)] = cellAt(x + 0.5, at.left(), at.width(), img.width());
                QImage out(x1 - x0, y1 - y0, QImage::Format_ARGB32);
                if (out.isNull())
                    throw std::runtime_error("no memory for a mesh of " + std::to_string(x1 - x0) +
                                             " x " + std::to_string(y1 - y0) + " pixels");
                for (int y = y0; y < y1; ++y) {
                    const auto *from = reinterpret_cast<const QRgb *>(
                        img.constScanLine(cellAt(y + 0.5, at.top(), at.height(), img.height())));
                    auto *line = reinterpret_cast<QRgb *>(out.scanLine(y - y0));
                    for (size_t k = 0; k < across.size(); ++k)
                        line[k] = from[across[k]];
                }
                p->save();
                p->resetTransform();
                p->drawImage(QPoint(x0, y0), out);
                p->restore();
                return;
            }
            // The place was taken with the painter's smoothing on, which the painter's
            // half-pixel shift (kept when the hint alone goes off) then matches.
            const bool smoothed = p->testRenderHint(QPainter::Antialiasing);
            if (onPixelGrid(p))
                p->setRenderHint(QPainter::Antialiasing, false);
            p->setRenderHint(QPainter::SmoothPixmapTransform, false);
            p->drawImage(target.normalized(), img);
            p->setRenderHint(QPainter::Antialiasing, smoothed);
            return;
        }
        p->setPen(Qt::NoPen);
        const Axes &ax = *pl.axes();
        // Agg fills a pixel whose centre a cell holds, unsmoothed, over the axes' exact box. The
        // edges are placed with the painter's smoothing on: turning the hint alone off keeps the
        // painter's half-pixel shift, which the places then allow for.
        std::vector<double> xs(m.xedges.size()), ys(m.yedges.size());
        for (size_t i = 0; i < xs.size(); ++i)
            xs[i] =
                imagePoint(
                    p, {exact.x(pl.keyAxis()->coordToPixel(axisCoord(ax.xaxis, m.xedges[i]))), 0})
                    .x();
        for (size_t j = 0; j < ys.size(); ++j)
            ys[j] =
                imagePoint(
                    p, {0, exact.y(pl.valueAxis()->coordToPixel(axisCoord(ax.yaxis, m.yedges[j])))})
                    .y();
        const bool aa = p->testRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::Antialiasing, false);
        const auto cells = [&](QPainter *q) {
            for (size_t r = 0; r < rows; ++r)
                for (size_t c = 0; c < cols;) {
                    // A run of equal cells is one rectangle; clear cells draw nothing.
                    const QRgb colour = colours[r * cols + c];
                    size_t end = c + 1;
                    while (end < cols && colours[r * cols + end] == colour)
                        ++end;
                    if (qAlpha(colour) != 0) {
                        q->setBrush(QColor::fromRgba(colour));
                        q->drawRect(QRectF(QPointF(xs[c], ys[r + 1]), QPointF(xs[end], ys[r]))
                                        .normalized());
                    }
                    c = end;
                }
        };
        if (m.rasterized && !raster) {
            // As matplotlib's mixed-mode output: the cells drawn at the figure's dpi, one image.
            const double px = pl.axes()->get_figure()->get_dpi() / 72.0;
            const auto [x0, x1] = std::minmax_element(xs.begin(), xs.end());
            const auto [y0, y1] = std::minmax_element(ys.begin(), ys.end());
            const QRect grid(QPoint(int(std::floor(*x0 * px)), int(std::floor(*y0 * px))),
                             QPoint(int(std::ceil(*x1 * px)) - 1, int(std::ceil(*y1 * px)) - 1));
            if (!grid.isEmpty() && qint64(grid.width()) * grid.height() <= qint64(4096) * 4096) {
                QImage img(grid.size(), QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                QPainter q(&img);
                q.setPen(Qt::NoPen);
                q.translate(-QPointF(grid.topLeft()));
                q.scale(px, px);
                cells(&q);
                q.end();
                p->setRenderHint(QPainter::SmoothPixmapTransform, false);
                p->drawImage(QRectF(QPointF(grid.topLeft()) / px, QSizeF(grid.size()) / px), img);
                p->setRenderHint(QPainter::Antialiasing, aa);
                return;
            }
        }
        cells(p);
        p->setRenderHint(QPainter::Antialiasing, aa);
    }

    double distance(const ArtistPlottable &pl, const QPointF &pos, const QuadMesh &m) const override
    {
        if (m.xedges.size() < 2 || m.yedges.size() < 2)
            return -1;
        const auto [x0, x1] = std::minmax_element(m.xedges.begin(), m.xedges.end());
        const auto [y0, y1] = std::minmax_element(m.yedges.begin(), m.yedges.end());
        const QRectF box = QRectF(pl.toPixel(*x0, *y1), pl.toPixel(*x1, *y0)).normalized();
        return box.contains(pos) ? 0.0 : -1.0;
    }
};

class FilledContourView : public ArtistViewOf<FilledContour> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const FilledContour &f) const override
    {
        const size_t cols = f.x.size(), rows = f.y.size();
        if (cols < 2 || rows < 2)
            return;
        // On pixels as in a file: each band's polygons, straight within each cell. matplotlib
        // fills them unsmoothed, through Agg's binary renderer: every pixel a band touches at
        // all takes its colour, bands drawn in order.
        const QTransform device = p->deviceTransform();
        if (!onPixelGrid(p) || device.type() > QTransform::TxTranslate) {
            for (const Band &band : bandPaths(pl, p, f, false))
                p->fillPath(band.path, band.colour);
            return;
        }
        // The bands' pixels are found on the pool with their paths.
        for (Band &band : bandPaths(pl, p, f, true)) {
            const TouchedPixels pixels = band.pixels->take();
            if (pixels.at.isEmpty())
                continue;
            p->save();
            p->resetTransform();
            p->drawImage(pixels.at.topLeft(), pixels.image);
            p->restore();
        }
    }

private:
    struct Band {
        QPainterPath path;
        QColor colour;
        std::optional<BandPixels> pixels;   // snapped, on pixels
        std::vector<QPainterPath> outlines; // apart groups of cells, each then simplified
        size_t outlinesLeft = 0;
    };

    // Each band one path, as matplotlib's: a picture of the bands in a vector file would step
    // at its own pixels however far a reader zooms in.
    // Agg snaps a path of up to 1024 vertices whose drawn segments are all horizontal or
    // vertical (its closing segment is not looked at) onto whole device pixels. matplotlib's
    // band is traced as one outline: ours, cell by cell, is joined first (a band of more
    // elements than could ever be snapped is not), and an outline with one slanted side (a
    // corner cut off by a chord, closed along it) is snapped too.
    static constexpr int kMostJoined = 8 * 1024;

    // The bands in order, those with an empty path left out; with `snap` (on pixels), also the
    // pixels each touches.
    static std::vector<Band> bandPaths(const ArtistPlottable &pl, const QCPPainter *p,
                                       const FilledContour &f, bool snap)
    {
        struct Range {
            double lo, hi;
            Rgba colour;
        };
        std::vector<Range> ranges;
        if (f.under)
            ranges.push_back({-HUGE_VAL, f.levels.front(), *f.under});
        for (size_t i = 0; i < f.colors.size() && i + 1 < f.levels.size(); ++i)
            ranges.push_back({f.levels[i], f.levels[i + 1], f.colors[i]});
        if (f.over)
            ranges.push_back({f.levels.back(), HUGE_VAL, *f.over});
        // Bands hold lo < z <= hi; the lowest level's own values go with the first band when
        // the field reaches down to it, as matplotlib's do.
        if (!f.under && !ranges.empty()) {
            // The least finite value, its first place kept: chunks' least values taken in turn.
            std::vector<double> least((f.z.size() >> 16) + 1, HUGE_VAL);
            parallel::forChunks(least.size(), 1, [&](size_t from, size_t to) {
                for (size_t c = from; c < to; ++c) {
                    double m = HUGE_VAL;
                    const size_t end = std::min(f.z.size(), (c + 1) << 16);
                    for (size_t i = c << 16; i < end; ++i)
                        if (std::isfinite(f.z[i]) && f.z[i] < m)
                            m = f.z[i];
                    least[c] = m;
                }
            });
            double zmin = HUGE_VAL;
            for (double v : least)
                if (v < zmin)
                    zmin = v;
            if (zmin == f.levels.front())
                ranges.front().lo = f.levels.front() - 1;
        }
        // Each band traced in blocks of rows, a task each: joined in order they are the
        // band's polygons. The thread that ends a band's last block makes the band's path (and
        // snapped outline), and on pixels every thread then fills the groups of rows of the bands
        // made, so that no band waits on another's (a joined outline takes longest).
        const size_t cells = f.y.size() - 1;
        const size_t blocks = std::clamp<size_t>(cells / 64, 1, 8);
        std::vector<std::vector<ContourLine>> parts(ranges.size() * blocks);
        const ExactBox exact = exactBox(pl);
        const QTransform device = p->deviceTransform();
        // A scale of the user's own functions is called from this thread alone.
        const bool mapHere = pl.transformedX() || pl.transformedY();
        std::vector<std::vector<QPointF>> mapped(ranges.size());
        const auto mapBand = [&](size_t b) {
            std::vector<double> xs, ys;
            for (size_t k = 0; k < blocks; ++k)
                for (const ContourLine &poly : parts[b * blocks + k])
                    for (const auto &[x, y] : poly)
                        xs.push_back(x), ys.push_back(y);
            mapped[b].resize(xs.size());
            pl.toPixels(xs.data(), ys.data(), xs.size(), mapped[b].data());
        };
        // Polygons onto `path`, their points mapped already: imagePoint() with the painter's
        // shift asked once.
        const bool halfShifted = painterHalfShifted(p);
        const auto addPolygons = [&](QPainterPath &path, const std::vector<ContourLine> &polys,
                                     const QPointF *&at) {
            for (const ContourLine &poly : polys) {
                for (size_t i = 0; i < poly.size(); ++i) {
                    const QPointF device = aggDevice(exact(*at++));
                    const QPointF point(painterCoord(halfShifted, device.x()),
                                        painterCoord(halfShifted, device.y()));
                    if (i == 0)
                        path.moveTo(point);
                    else
                        path.lineTo(point);
                }
                path.closeSubpath();
            }
        };
        // Otherwise each block's polygons are mapped and made a path on the thread that traced
        // them: appended in order, the blocks' paths hold the elements of one path made point by
        // point, and the largest band is not made on one thread.
        std::vector<QPainterPath> blockPaths(mapHere ? 0 : parts.size());
        const auto mapBlock = [&](size_t i) {
            size_t n = 0;
            for (const ContourLine &poly : parts[i])
                n += poly.size();
            std::vector<double> xs, ys;
            xs.reserve(n), ys.reserve(n);
            // Each polygon's closing line besides its points.
            blockPaths[i].reserve(int(std::min<size_t>(n + parts[i].size(), INT_MAX)));
            for (const ContourLine &poly : parts[i])
                for (const auto &[x, y] : poly)
                    xs.push_back(x), ys.push_back(y);
            std::vector<QPointF> points(xs.size());
            pl.toPixels(xs.data(), ys.data(), xs.size(), points.data());
            const QPointF *at = points.data();
            blockPaths[i].setFillRule(Qt::WindingFill);
            addPolygons(blockPaths[i], parts[i], at);
            std::vector<ContourLine>().swap(parts[i]);
        };
        std::vector<Band> bands(ranges.size());
        const auto make = [&](size_t b) {
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            if (mapHere) {
                const QPointF *at = mapped[b].data();
                for (size_t k = 0; k < blocks; ++k)
                    addPolygons(path, parts[b * blocks + k], at);
                std::vector<QPointF>().swap(mapped[b]);
                for (size_t k = 0; k < blocks; ++k)
                    std::vector<ContourLine>().swap(parts[b * blocks + k]);
            } else {
                qsizetype n = 0;
                for (size_t k = 0; k < blocks; ++k)
                    n += blockPaths[b * blocks + k].elementCount();
                path.reserve(n);
                for (size_t k = 0; k < blocks; ++k) {
                    path.addPath(blockPaths[b * blocks + k]);
                    blockPaths[b * blocks + k] = QPainterPath();
                }
            }
            bands[b].colour = toQColor(ranges[b].colour, f.get_alpha());
            if (snap && path.elementCount() <= kMostJoined) {
                bands[b].outlines = apartGroups(path);
                bands[b].outlinesLeft = bands[b].outlines.size();
            }
            bands[b].path = std::move(path);
        };
        const auto finish = [&](size_t b) {
            Band &band = bands[b];
            if (!band.outlines.empty())
                band.path = snappedOutline(band.outlines, device);
            std::vector<QPainterPath>().swap(band.outlines);
            if (snap && !band.path.isEmpty())
                band.pixels.emplace(band.path, device, qPremultiply(band.colour.rgba()));
        };
        // The bands over under a 32nd of the nodes (a sample of them) first, fewest first: they
        // are the ones small enough to be snapped, their outlines joined.
        std::vector<size_t> nodes(ranges.size(), 0);
        for (size_t i = 0; i < f.z.size(); i += 61)
            for (size_t b = 0; b < ranges.size(); ++b)
                nodes[b] += f.z[i] > ranges[b].lo && f.z[i] <= ranges[b].hi;
        std::vector<size_t> order(ranges.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return nodes[a] < nodes[b]; });
        // Past them the rest from the most: the larger a band, the longer its pixels take
        // after its trace.
        size_t samples = 0;
        for (size_t n : nodes)
            samples += n;
        const auto few = std::partition_point(order.begin(), order.end(),
                                              [&](size_t b) { return nodes[b] * 32 < samples; });
        std::reverse(few, order.end());
        std::mutex lock;
        std::condition_variable ready;
        std::vector<std::pair<size_t, int>> groups; // (band, group) as the bands come
        // (band, outline): a band's apart groups of cells are simplified each on its own, one
        // large outline's simplified() being the longest single step.
        std::vector<std::pair<size_t, size_t>> outlines;
        std::vector<size_t> blocksLeft(ranges.size(), blocks);
        size_t taken = 0, outlinesTaken = 0, making = ranges.size();
        bool failed = false;
        const auto finished = [&](size_t b) {
            finish(b);
            std::lock_guard<std::mutex> hold(lock);
            for (int g = 0; bands[b].pixels && g < bands[b].pixels->groups(); ++g)
                groups.emplace_back(b, g);
            --making;
            ready.notify_all();
        };
        const auto made = [&](size_t b) {
            make(b);
            if (bands[b].outlinesLeft > 1) {
                std::lock_guard<std::mutex> hold(lock);
                for (size_t g = 0; g < bands[b].outlinesLeft; ++g)
                    outlines.emplace_back(b, g);
                ready.notify_all();
                return;
            }
            if (bands[b].outlinesLeft == 1)
                bands[b].outlines.front() = bands[b].outlines.front().simplified();
            finished(b);
        };
        const auto simplify = [&](std::pair<size_t, size_t> o) {
            QPainterPath &outline = bands[o.first].outlines[o.second];
            outline = outline.simplified();
            bool last;
            {
                std::lock_guard<std::mutex> hold(lock);
                last = --bands[o.first].outlinesLeft == 0;
            }
            if (last)
                finished(o.first);
        };
        // A task waits for groups only once every task before it has begun: tasks are handed
        // out in order, so the bands it waits on are being made.
        const auto fillGroups = [&](bool wait) {
            for (;;) {
                std::optional<std::pair<size_t, size_t>> o;
                std::pair<size_t, int> g;
                {
                    std::unique_lock<std::mutex> hold(lock);
                    if (wait)
                        ready.wait(hold, [&] {
                            return failed || outlinesTaken < outlines.size() ||
                                   taken < groups.size() || !making;
                        });
                    if (failed)
                        return;
                    if (outlinesTaken < outlines.size())
                        o = outlines[outlinesTaken++];
                    else if (taken < groups.size())
                        g = groups[taken++];
                    else
                        return;
                }
                if (o)
                    simplify(*o);
                else
                    bands[g.first].pixels->fill(g.second);
            }
        };
        const auto guarded = [&](const auto &work) {
            try {
                work();
            } catch (...) {
                {
                    std::lock_guard<std::mutex> hold(lock);
                    failed = true;
                }
                ready.notify_all();
                throw;
            }
        };
        const auto trace = [&](size_t t) {
            const size_t b = order[t / blocks], k = t % blocks;
            parts[b * blocks + k] = contourBand(f.x, f.y, f.z, ranges[b].lo, ranges[b].hi,
                                                k * cells / blocks, (k + 1) * cells / blocks);
            if (!mapHere)
                mapBlock(b * blocks + k);
        };
        const size_t traces = parts.size(), helpers = snap ? parallel::threadCount() : 0;
        if (mapHere) {
            parallel::run(traces, trace);
            for (size_t b = 0; b < ranges.size(); ++b)
                mapBand(b);
            parallel::run(ranges.size() + helpers, [&](size_t t) {
                guarded([&] {
                    if (t < ranges.size())
                        made(order[t]);
                    if (snap)
                        fillGroups(t >= ranges.size());
                });
            });
        } else {
            parallel::run(traces + helpers, [&](size_t t) {
                guarded([&] {
                    if (t < traces) {
                        trace(t);
                        const size_t b = order[t / blocks];
                        bool last;
                        {
                            std::lock_guard<std::mutex> hold(lock);
                            last = --blocksLeft[b] == 0;
                        }
                        if (last)
                            made(b);
                    }
                    if (snap)
                        fillGroups(t >= traces);
                });
            });
        }
        std::vector<Band> out;
        for (Band &band : bands)
            if (!band.path.isEmpty())
                out.push_back(std::move(band));
        return out;
    }
};

} // namespace

namespace {

void colourTouched(QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) ? colour : 0;
    }
}

// Rows filled at once: a run's blend stays under the 96 spans at which Qt hands it to threads
// of its own and waits. Runs in a group: a group is one image of its rows, one painter.
constexpr int kRunRows = 8;
constexpr int kGroupRuns = 8;

} // namespace

// Qt's rasterizer holds a few hundred cells at a time and walks the whole outline again for
// every band of rows that fits, so a band's path of many thousand cells costs about the square
// of its size. Here each few rows are filled alone, clipped to them, from the subpaths that reach
// them: their cells there are the whole path's, so each pixel gets the coverage one fill of the
// path gives it. The subpaths go as the engine's outline holds them (its 1/64 pixel, each closed
// as it closes them), so the fixed-point outline of those rows is the same to the bit, and a
// group's image of whole rows moves it by whole pixels only.
BandPixels::BandPixels(const QPainterPath &path, const QTransform &device, QRgb colour)
    : m_colour(colour)
{
    const int n = path.elementCount();
    if (path.isEmpty() || device.type() > QTransform::TxTranslate)
        return;
    // The bounds of the path shifted, as QPainterPath has them.
    const double dx = device.dx(), dy = device.dy();
    const bool shifted = device.type() != QTransform::TxNone;
    const QPainterPath::Element &e0 = path.elementAt(0);
    double x0 = shifted ? e0.x + dx : e0.x, y0 = shifted ? e0.y + dy : e0.y, x1 = x0, y1 = y0;
    bool lines = true;
    for (int i = 1; i < n; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        lines = lines && !e.isCurveTo();
        const double x = shifted ? e.x + dx : e.x, y = shifted ? e.y + dy : e.y;
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const QRect at = QRectF(x0, y0, x1 - x0, y1 - y0).toAlignedRect();
    if (at.isEmpty())
        return;
    m_out.at = at;
    m_out.image = QImage(at.size(), QImage::Format_ARGB32_Premultiplied);
    if (m_out.image.isNull())
        throw std::runtime_error("no memory for a contour band of " + std::to_string(at.width()) +
                                 " x " + std::to_string(at.height()) + " pixels");
    m_out.image.fill(Qt::transparent);
    // Taken here: the groups' images of rows share these pixels from several threads.
    m_bits = m_out.image.bits();
    const QTransform toImage = device * QTransform::fromTranslate(-at.left(), -at.top());
    // Small paths, curves, and far places (the engine cuts the outline first) are filled whole.
    constexpr double kFar = 1 << 20;
    if (!lines || n < 64 ||
        !(std::fabs(x0) < kFar && std::fabs(x1) < kFar && std::fabs(y0) < kFar &&
          std::fabs(y1) < kFar)) {
        {
            QPainter q(&m_out.image);
            q.setRenderHint(QPainter::Antialiasing);
            q.setTransform(toImage);
            q.fillPath(path, Qt::white);
        }
        colourTouched(m_out.image, colour);
        return;
    }
    // The outline as the engine makes it: each subpath closed where its last point is not its
    // first (fuzzily, before the shift), a lone move at the end dropped; then shifted and rounded
    // to 1/64 pixel. Those points are exact, so a fill of them rounds to the same.
    const bool identity = toImage.isIdentity();
    const double ix = toImage.dx(), iy = toImage.dy();
    m_fixed.reserve(size_t(n) + size_t(n) / 4);
    int start = -1, last = -1; // the open subpath's first element, the last one taken
    const auto add = [&](int i) {
        const QPainterPath::Element &e = path.elementAt(i);
        const double x = identity ? e.x : e.x + ix, y = identity ? e.y : e.y + iy;
        m_fixed.emplace_back(qRound(x * 64), qRound(y * 64));
    };
    const auto close = [&] {
        if (start >= 0 && QPointF(path.elementAt(last)) != QPointF(path.elementAt(start)))
            add(start);
    };
    for (int i = 0; i < n; ++i) {
        if (path.elementAt(i).isMoveTo()) {
            if (i == n - 1)
                break;
            close();
            start = i;
            m_subpathStart.push_back(int(m_fixed.size()));
        }
        add(i);
        last = i;
    }
    close();
    m_subpathStart.push_back(int(m_fixed.size()));
    // Each subpath to the runs of the rows its points reach, in order: the engine's cells of
    // an edge lie in the rows it spans.
    m_runs = (at.height() + kRunRows - 1) / kRunRows;
    m_groups = (m_runs + kGroupRuns - 1) / kGroupRuns;
    m_from.assign(size_t(m_runs) + 1, 0);
    std::vector<std::pair<int, int>> reach(m_subpathStart.size() - 1);
    for (size_t s = 0; s + 1 < m_subpathStart.size(); ++s) {
        int lo = m_fixed[size_t(m_subpathStart[s])].y(), hi = lo;
        for (int i = m_subpathStart[s] + 1; i < m_subpathStart[s + 1]; ++i) {
            lo = std::min(lo, m_fixed[size_t(i)].y());
            hi = std::max(hi, m_fixed[size_t(i)].y());
        }
        const int r0 = std::clamp((lo >> 6) / kRunRows, 0, m_runs - 1);
        const int r1 = std::clamp((hi >> 6) / kRunRows, 0, m_runs - 1);
        reach[s] = {r0, r1};
        for (int r = r0; r <= r1; ++r)
            ++m_from[size_t(r) + 1];
    }
    for (int r = 0; r < m_runs; ++r)
        m_from[size_t(r) + 1] += m_from[size_t(r)];
    m_kept.resize(static_cast<size_t>(m_from[size_t(m_runs)]));
    std::vector<int> next(m_from.begin(), m_from.end() - 1);
    for (size_t s = 0; s < reach.size(); ++s)
        for (int r = reach[s].first; r <= reach[s].second; ++r)
            m_kept[size_t(next[size_t(r)]++)] = int(s);
}

void BandPixels::fill(int group)
{
    const int from = group * kGroupRuns, to = std::min(m_runs, from + kGroupRuns);
    if (from < to)
        fillRuns(from, to);
}

void BandPixels::fillRuns(int from, int to)
{
    const QImage &image = m_out.image;
    const int top = from * kRunRows, rows = std::min(image.height(), to * kRunRows) - top;
    QImage view(m_bits + qsizetype(top) * image.bytesPerLine(), image.width(), rows,
                image.bytesPerLine(), image.format());
    {
        QPainter q(&view);
        q.setRenderHint(QPainter::Antialiasing);
        const auto point = [&](int i) {
            const QPoint &f = m_fixed[size_t(i)];
            return QPointF(f.x() / 64.0, f.y() / 64.0 - top);
        };
        for (int r = from; r < to; ++r) {
            if (m_from[size_t(r)] == m_from[size_t(r) + 1])
                continue;
            QPainterPath cut;
            cut.setFillRule(Qt::WindingFill);
            int count = 0;
            for (int j = m_from[size_t(r)]; j < m_from[size_t(r) + 1]; ++j) {
                const int s = m_kept[size_t(j)];
                count += m_subpathStart[size_t(s) + 1] - m_subpathStart[size_t(s)] + 1;
            }
            cut.reserve(count);
            for (int j = m_from[size_t(r)]; j < m_from[size_t(r) + 1]; ++j) {
                const int s = m_kept[size_t(j)];
                cut.moveTo(point(m_subpathStart[size_t(s)]));
                for (int i = m_subpathStart[size_t(s)] + 1; i < m_subpathStart[size_t(s) + 1]; ++i)
                    cut.lineTo(point(i));
                cut.closeSubpath();
            }
            q.setClipRect(QRect(0, r * kRunRows - top, view.width(), kRunRows));
            q.fillPath(cut, Qt::white);
        }
    }
    colourTouched(view, m_colour);
}

TouchedPixels touchedPixels(const QPainterPath &path, const QTransform &device, QRgb colour)
{
    BandPixels band(path, device, colour);
    for (int g = 0; g < band.groups(); ++g)
        band.fill(g);
    return band.take();
}

std::vector<QPainterPath> apartGroups(const QPainterPath &cells)
{
    struct Sub {
        int from, to;
        double x0, y0, x1, y1;
    };
    std::vector<Sub> subs;
    double reach = 1, side = 0;
    for (int i = 0; i < cells.elementCount(); ++i) {
        const QPainterPath::Element &e = cells.elementAt(i);
        if (e.isCurveTo() || !std::isfinite(e.x) || !std::isfinite(e.y) ||
            (subs.empty() && !e.isMoveTo()))
            return {cells};
        if (e.isMoveTo())
            subs.push_back({i, i, e.x, e.y, e.x, e.y});
        Sub &s = subs.back();
        s.to = i + 1;
        s.x0 = std::min(s.x0, e.x), s.x1 = std::max(s.x1, e.x);
        s.y0 = std::min(s.y0, e.y), s.y1 = std::max(s.y1, e.y);
        reach = std::max({reach, std::fabs(e.x), std::fabs(e.y)});
    }
    if (subs.size() < 2)
        return {cells};
    for (const Sub &s : subs)
        side = std::max({side, s.x1 - s.x0, s.y1 - s.y0});
    // Far wider than the clipper's 1e-12 (absolute on points, relative on heights): subpaths
    // this close are kept together.
    const double near = 1e-6 * reach, bucket = side + 2 * near;
    if (reach / bucket > 1e15)
        return {cells};
    // Boxes near each other have corners in neighbouring buckets.
    std::vector<size_t> parent(subs.size());
    std::iota(parent.begin(), parent.end(), size_t(0));
    const auto root = [&](size_t a) {
        while (parent[a] != a)
            a = parent[a] = parent[parent[a]];
        return a;
    };
    const auto key = [](int64_t bx, int64_t by) {
        return uint64_t(bx) * 0x9E3779B97F4A7C15ULL ^ uint64_t(by);
    };
    std::unordered_map<uint64_t, std::vector<size_t>> buckets;
    buckets.reserve(subs.size());
    for (size_t k = 0; k < subs.size(); ++k) {
        const Sub &s = subs[k];
        const int64_t bx = int64_t(std::floor(s.x0 / bucket)),
                      by = int64_t(std::floor(s.y0 / bucket));
        for (int64_t i = bx - 1; i <= bx + 1; ++i)
            for (int64_t j = by - 1; j <= by + 1; ++j) {
                const auto found = buckets.find(key(i, j));
                if (found == buckets.end())
                    continue;
                for (size_t o : found->second) {
                    const Sub &t = subs[o];
                    if (s.x0 <= t.x1 + near && t.x0 <= s.x1 + near && s.y0 <= t.y1 + near &&
                        t.y0 <= s.y1 + near)
                        parent[root(k)] = root(o);
                }
            }
        buckets[key(bx, by)].push_back(k);
    }
    std::vector<QPainterPath> groups;
    std::vector<size_t> groupOf(subs.size(), SIZE_MAX);
    for (size_t k = 0; k < subs.size(); ++k) {
        size_t &g = groupOf[root(k)];
        if (g == SIZE_MAX) {
            g = groups.size();
            groups.emplace_back().setFillRule(cells.fillRule());
        }
        QPainterPath &path = groups[g];
        for (int i = subs[k].from; i < subs[k].to; ++i) {
            const QPainterPath::Element &e = cells.elementAt(i);
            if (i == subs[k].from)
                path.moveTo(e.x, e.y);
            else
                path.lineTo(e.x, e.y);
        }
        path.closeSubpath();
    }
    return groups;
}

QPainterPath snappedOutline(const std::vector<QPainterPath> &outlines, const QTransform &device)
{
    constexpr int kMostSnapped = 1024;
    const QTransform back = device.inverted();
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    for (const QPainterPath &outline : outlines)
        for (QPolygonF poly : device.map(outline).toSubpathPolygons()) {
            int slanted = 0;
            for (qsizetype i = 0; i + 1 < poly.size(); ++i)
                slanted += std::fabs(poly[i].x() - poly[i + 1].x()) >= 1e-4 &&
                           std::fabs(poly[i].y() - poly[i + 1].y()) >= 1e-4;
            if (poly.size() <= kMostSnapped && slanted <= 1)
                for (QPointF &at : poly)
                    at = QPointF(std::floor(at.x() + 0.5), std::ceil(at.y() - 0.5));
            out.addPolygon(back.map(poly));
            out.closeSubpath();
        }
    return out;
}

void registerMappedViews(void (*add)(Artist::Kind, std::unique_ptr<ArtistKindView>))
{
    add(Artist::Kind::Scatter, std::make_unique<ScatterView>());
    add(Artist::Kind::Image, std::make_unique<ImageView>());
    add(Artist::Kind::Mesh, std::make_unique<MeshView>());
    add(Artist::Kind::FilledContour, std::make_unique<FilledContourView>());
}

} // namespace orvane::plot
