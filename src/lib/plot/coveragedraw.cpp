// Long lines and outlines that go back and forth (data in another order than x) drawn through
// a coverage mask: Qt's rasterizer takes such a stroke or fill as one outline crossing every
// scanline thousands of times and walks it again for every few rows, which costs seconds for a
// few thousand points. Here the coverage is gathered band by band of rows on the pool, in time
// linear in the outline's length, and the colour is laid once through the mask: the picture of
// one stroke or fill (a translucent line is not darker where it crosses itself).

#include "lib/parallel/pool.h"
#include "lib/plot/imagebands_p.h"
#include "lib/plot/lineviews_p.h"
#include "lib/plot/patchviews_p.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace orvane::plot {

namespace {

// How one end of a stroked stretch ends: round (a join, or a round cap) or a box reaching
// `reach` past the end (a square cap, or none: a flat cap and a dash's end).
struct End {
    bool round = false;
    double reach = 0;
};

// The samples of a pixel, offsets from its centre: 16 of them, every one in a row and a column
// of its own (a Hammersley set), so that an edge at any slope gets 16 levels of coverage. Each
// sample is in or out of the union of the stretches; the pixel's coverage is the share in.
constexpr int kSamples = 16;
struct SampleSet {
    float x[kSamples], y[kSamples];
    constexpr SampleSet() : x(), y()
    {
        for (int k = 0; k < kSamples; ++k) {
            const int rev = ((k & 1) << 3) | ((k & 2) << 1) | ((k & 4) >> 1) | ((k & 8) >> 3);
            x[k] = (float(k) + 0.5f) / kSamples - 0.5f;
            y[k] = (float(rev) + 0.5f) / kSamples - 0.5f;
        }
    }
};
constexpr SampleSet kSampleSet;
constexpr uint16_t kAllIn = 0xffff;

// Rows [y0, y1) of the samples, one word a pixel (bit k: sample k is in), row y0 first;
// columns [0, width). Per row, `open` leads from a pixel to the first one at or right of it
// that is not yet full (width + 1 entries a row, the last one a stop): a dense line covers
// most pixels hundreds of times, and the full ones are stepped over at once.
struct Band {
    uint16_t *rows;
    int32_t *open;
    int y0, y1, width;
    bool aliased;

    static int32_t next(int32_t *open, int32_t x)
    {
        while (open[x] != x) {
            open[x] = open[open[x]];
            x = open[x];
        }
        return x;
    }
};

// Adds the stretch a..b (device pixels relative to the mask) with half width r.
void addStretch(const Band &band, double ax, double ay, double bx, double by, double r, End e0,
                End e1)
{
    const double dx = bx - ax, dy = by - ay;
    const double len = std::hypot(dx, dy);
    if (!(len > 0) || !std::isfinite(len))
        return;
    const double tx = dx / len, ty = dy / len;
    // A sample can be in only where the pixel's centre is within r and half a diagonal.
    const double R = r + 0.75;
    const double sx = ax - tx * e0.reach, sy = ay - ty * e0.reach;
    const double ex = bx + tx * e1.reach, ey = by + ty * e1.reach;
    const double top = std::min(sy, ey) - R, bottom = std::max(sy, ey) + R;
    const int ya = std::max(band.y0, int(std::floor(top)));
    const int yb = std::min(band.y1, int(std::ceil(bottom)) + 1);
    if (ya >= yb)
        return;
    const double left = std::min(sx, ex) - R, right = std::max(sx, ex) + R;
    const float rr = float(r), r2 = rr * rr, flen = float(len);
    const float a0 = e0.round ? 0.0f : float(e0.reach), a1 = e1.round ? 0.0f : float(e1.reach);
    const float ftx = float(tx), fty = float(ty);
    // Each sample's offset along and across the stretch.
    float du[kSamples], dv[kSamples];
    for (int k = 0; k < kSamples; ++k) {
        du[k] = kSampleSet.x[k] * ftx + kSampleSet.y[k] * fty;
        dv[k] = kSampleSet.x[k] * fty - kSampleSet.y[k] * ftx;
    }
    // Pixels wholly in: the centre this far inside every edge of the stretch's box.
    constexpr float kHalfDiagonal = 0.7072f;
    const float inLo = kHalfDiagonal - a0, inHi = flen + a1 - kHalfDiagonal;
    const float inAcross = rr - kHalfDiagonal;
    // Half the row's span of the band around the stretch's line, where the line is not flat.
    const double slope = std::fabs(ty) > 1e-9 ? tx / ty : 0;
    const double halfSpan = std::fabs(ty) > 1e-9 ? R / std::fabs(ty) : HUGE_VAL;
    for (int y = ya; y < yb; ++y) {
        const double yc = y + 0.5;
        double xl = left, xr = right;
        if (halfSpan < HUGE_VAL) {
            const double xm = sx + (yc - sy) * slope;
            xl = std::max(xl, xm - halfSpan);
            xr = std::min(xr, xm + halfSpan);
        }
        const int xa = std::max(0, int(std::floor(xl)));
        const int xb = std::min(band.width, int(std::ceil(xr)) + 1);
        uint16_t *row = band.rows + size_t(y - band.y0) * size_t(band.width);
        int32_t *open = band.open + size_t(y - band.y0) * size_t(band.width + 1);
        const float py = float(yc - ay);
        for (int x = xa < xb ? Band::next(open, xa) : xb; x < xb; x = Band::next(open, x + 1)) {
            const float px = float(x + 0.5 - ax);
            const float u = px * ftx + py * fty;
            const float v = px * fty - py * ftx;
            uint16_t bits = 0;
            if (band.aliased) {
                // Qt's aliased stroke takes the pixel whose centre is in.
                const bool in = (std::fabs(v) <= rr && u >= -a0 && u <= flen + a1) ||
                                (e0.round && u * u + v * v <= r2) ||
                                (e1.round && (u - flen) * (u - flen) + v * v <= r2);
                bits = in ? kAllIn : 0;
            } else if (std::fabs(v) <= inAcross && u >= inLo && u <= inHi) {
                bits = kAllIn;
            } else {
                for (int k = 0; k < kSamples; ++k) {
                    const float su = u + du[k], sv = v + dv[k];
                    const float se = su - flen;
                    const bool in = (std::fabs(sv) <= rr && su >= -a0 && se <= a1) ||
                                    (e0.round && su * su + sv * sv <= r2) ||
                                    (e1.round && se * se + sv * sv <= r2);
                    bits |= uint16_t(in) << k;
                }
            }
            row[x] |= bits;
            if (row[x] == kAllIn)
                open[x] = x + 1;
        }
    }
}

// The dash pattern in pixels, on and off in turn, and where along it the line starts.
struct Dashes {
    std::vector<double> lengths;
    double total = 0;
    double offset = 0;
};

// Adds segment i of the `count` vertices `pts` (pts[i] to pts[i + 1], of length len, starting
// `at` along the line): the pen's cap at the run's ends, round joins between.
void addSegment(const Band &band, const QPointF *pts, size_t i, size_t count, double r, End cap,
                const Dashes *dashes, double at, double len)
{
    const QPointF a = pts[i], b = pts[i + 1];
    const End start = i == 0 ? cap : End{true, 0};
    const End end = i + 2 == count ? cap : End{true, 0};
    if (!dashes) {
        addStretch(band, a.x(), a.y(), b.x(), b.y(), r, start, end);
        return;
    }
    // The dashes over [at, at + len): each gets the pen's cap at its own ends and a join where
    // it goes on across a vertex.
    const double tx = (b.x() - a.x()) / len, ty = (b.y() - a.y()) / len;
    double pos = std::fmod(at + dashes->offset, dashes->total);
    if (pos < 0)
        pos += dashes->total;
    size_t k = 0;
    while (pos >= dashes->lengths[k]) {
        pos -= dashes->lengths[k];
        k = (k + 1) % dashes->lengths.size();
    }
    double s = 0;
    while (s < len) {
        const double step = std::min(len - s, dashes->lengths[k] - pos);
        if (k % 2 == 0) {
            // A dash begun before the vertex joins there; one that goes on past the next, too.
            const End e0 = s == 0 && pos > 0 ? start : cap;
            const End e1 = s + step >= len && pos + step < dashes->lengths[k] ? end : cap;
            addStretch(band, a.x() + tx * s, a.y() + ty * s, a.x() + tx * (s + step),
                       a.y() + ty * (s + step), r, e0, e1);
        }
        s += step;
        pos += step;
        if (pos >= dashes->lengths[k]) {
            pos = 0;
            k = (k + 1) % dashes->lengths.size();
        }
    }
}

// Lays `color` through `mask` (coverage 0..255 over device pixels `box`) with the painter's
// clip and opacity.
bool layThrough(QPainter *p, const QImage &mask, const QRect &box, QPointF shift, QColor color)
{
    QImage ink(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (ink.isNull())
        return false;
    const QRgb c = color.rgba();
    const uint32_t ca = qAlpha(c);
    for (int y = 0; y < box.height(); ++y) {
        const uint8_t *m = mask.constScanLine(y);
        auto *o = reinterpret_cast<QRgb *>(ink.scanLine(y));
        for (int x = 0; x < box.width(); ++x) {
            const uint32_t a = (ca * m[x] + 127) / 255;
            o[x] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), int(a)));
        }
    }
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(QPointF(box.left() - shift.x(), box.top() - shift.y()), ink);
    p->restore();
    return true;
}

// Runs paintBand(k) for k in [0, bands) on the pool, or in turn within a pool task.
void eachBand(size_t bands, const std::function<void(size_t)> &paintBand)
{
    if (parallel::inTask())
        for (size_t k = 0; k < bands; ++k)
            paintBand(k);
    else
        parallel::run(bands, paintBand);
}

} // namespace

namespace {

// Whether a short run is tangled enough to take Qt's stroker past a GUI turn: its rasterizer
// pays for every scanline each edge of the outline crosses, times the edges it keeps in order
// on that line. A thousand points in random order over a few hundred pixels cost it 110 to
// 190 ms; the segments' heights against the run's own height count both.
bool tangled(const QPolygonF &in)
{
    constexpr qsizetype kFewest = 64;
    constexpr double kCrossings = 16; // per row of the run's height
    constexpr double kLeast = 16384;  // pixels of segment height in all
    if (in.size() < kFewest)
        return false;
    double climb = 0, top = in[0].y(), bottom = top;
    for (qsizetype i = 1; i < in.size(); ++i) {
        climb += std::abs(in[i].y() - in[i - 1].y());
        top = std::min(top, in[i].y()), bottom = std::max(bottom, in[i].y());
    }
    return climb > kLeast && climb > kCrossings * (bottom - top);
}

} // namespace

bool strokeCoverage(QPainter *p, const QPen &pen, const QPolygonF &in)
{
    // Enough work to be worth the mask's own cost; a device and a pen it draws as Qt does.
    constexpr qsizetype kFewest = 1024;
    if ((in.size() < kFewest && !tangled(in)) || pen.brush().style() != Qt::SolidPattern ||
        pen.isCosmetic() || pen.widthF() <= 0 || pen.joinStyle() != Qt::RoundJoin)
        return false;
    const std::optional<ImageBands> state = ImageBands::capture(p);
    if (!state)
        return false;
    const QImage &image = *state->image;
    if (image.devicePixelRatio() != 1.0)
        return false;
    const double dx = state->device.dx(), dy = state->device.dy();
    const double r = pen.widthF() / 2;
    End cap;
    if (pen.capStyle() == Qt::SquareCap)
        cap.reach = r;
    else if (pen.capStyle() == Qt::RoundCap)
        cap.round = true;
    Dashes dashes;
    const bool dashed = pen.style() != Qt::SolidLine;
    // A long dashed line keeps Qt's own dasher for now: over thousands of vertices the phase
    // walked here drifts from Qt's (seen against the SVG export).
    if (dashed)
        return false;
    if (dashed) {
        if (pen.style() == Qt::NoPen)
            return true;
        // Qt's pattern counts in pen widths.
        for (qreal d : pen.dashPattern())
            dashes.lengths.push_back(std::max(0.0, double(d)) * pen.widthF());
        if (dashes.lengths.size() < 2 || dashes.lengths.size() % 2)
            return false;
        for (double d : dashes.lengths)
            dashes.total += d;
        if (!(dashes.total > 0) || dashes.lengths[0] <= 0)
            return false;
        dashes.offset = pen.dashOffset() * pen.widthF();
    }
    // The vertices on the device, without repeats: a zero-length segment draws nothing.
    std::vector<QPointF> pts;
    pts.reserve(size_t(in.size()));
    double lo = HUGE_VAL, hi = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const QPointF &q : in) {
        const QPointF d(q.x() + dx, q.y() + dy);
        if (!std::isfinite(d.x()) || !std::isfinite(d.y()))
            return false;
        if (!pts.empty() && pts.back() == d)
            continue;
        pts.push_back(d);
        lo = std::min(lo, d.x()), hi = std::max(hi, d.x());
        top = std::min(top, d.y()), bottom = std::max(bottom, d.y());
    }
    if (pts.size() < 2)
        return false;
    const double reach = r * 1.5 + 2;
    QRectF area(QPointF(lo - reach, top - reach), QPointF(hi + reach, bottom + reach));
    if (state->clipped)
        area &= state->clip.translated(dx, dy);
    const QRect box = area.toAlignedRect() & image.rect();
    if (box.isEmpty())
        return true;
    // Where each segment starts along the line, for the dashes.
    std::vector<double> at(pts.size(), 0.0);
    for (size_t i = 1; i < pts.size(); ++i)
        at[i] = at[i - 1] + std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
    for (QPointF &q : pts)
        q -= QPointF(box.left(), box.top());
    QImage mask(box.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return false;
    // Detached once, here, not on the workers.
    uint8_t *const bits = mask.bits();
    const size_t stride = size_t(mask.bytesPerLine());
    const bool aliased = !state->hints.testFlag(QPainter::Antialiasing);
    constexpr int kRows = 16;
    const size_t bands = size_t((box.height() + kRows - 1) / kRows);
    const auto paintBand = [&](size_t k) {
        const int y0 = int(k) * kRows, y1 = std::min(box.height(), y0 + kRows);
        const size_t w = size_t(box.width());
        std::vector<uint16_t> in(size_t(y1 - y0) * w, 0);
        std::vector<int32_t> open(size_t(y1 - y0) * (w + 1));
        for (size_t i = 0; i < open.size(); ++i)
            open[i] = int32_t(i % (w + 1));
        const Band band{in.data(), open.data(), y0, y1, box.width(), aliased};
        // A row band is only the mask's own pixels: the rest of each segment is cut off.
        const double yt = y0 - reach, yb = y1 + reach;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const double ya = pts[i].y(), yz = pts[i + 1].y();
            if ((ya < yt && yz < yt) || (ya > yb && yz > yb))
                continue;
            addSegment(band, pts.data(), i, pts.size(), r, cap, dashed ? &dashes : nullptr, at[i],
                       at[i + 1] - at[i]);
        }
        for (int y = y0; y < y1; ++y) {
            const uint16_t *from = in.data() + size_t(y - y0) * size_t(box.width());
            uint8_t *to = bits + size_t(y) * stride;
            for (int x = 0; x < box.width(); ++x)
                to[x] = uint8_t((std::popcount(from[x]) * 255 + kSamples / 2) / kSamples);
        }
    };
    eachBand(bands, paintBand);
    // The pen's colour through the mask, laid by the painter (its clip and opacity).
    return layThrough(p, mask, box, QPointF(dx, dy), pen.color());
}

bool fillCoverage(QPainter *p, const QPolygonF &poly, Qt::FillRule rule)
{
    constexpr qsizetype kFewest = 1024;
    if (poly.size() < kFewest || p->pen().style() != Qt::NoPen ||
        p->brush().style() != Qt::SolidPattern)
        return false;
    const std::optional<ImageBands> state = ImageBands::capture(p);
    if (!state || state->image->devicePixelRatio() != 1.0)
        return false;
    const double dx = state->device.dx(), dy = state->device.dy();
    QRectF area = poly.boundingRect().translated(dx, dy).adjusted(-1, -1, 1, 1);
    if (!area.isValid() || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return false;
    if (state->clipped)
        area &= state->clip.translated(dx, dy);
    const QRect box = area.toAlignedRect() & state->image->rect();
    if (box.isEmpty())
        return true;
    // The closed outline's edges on the mask: the last vertex goes back to the first.
    const qsizetype n = poly.size();
    std::vector<QPointF> pts(size_t(n) + 1);
    double travel = 0;
    for (qsizetype i = 0; i < n; ++i) {
        pts[size_t(i)] = QPointF(poly[i].x() + dx - box.left(), poly[i].y() + dy - box.top());
        if (i > 0)
            travel += std::fabs(pts[size_t(i)].y() - pts[size_t(i) - 1].y());
    }
    pts[size_t(n)] = pts[0];
    const bool aliased = !state->hints.testFlag(QPainter::Antialiasing);
    // Samples per pixel: 16 across, and 16 rows of them but fewer where the outline's edges
    // cross that many rows of samples that the fill would take long (a dense band is solid).
    constexpr int kAcross = 16;
    int down = aliased ? 1 : 16;
    while (down > 4 && travel * down > 3e7)
        down /= 2;
    constexpr int kRows = 4;
    const int w = box.width(), h = box.height();
    const size_t lane = size_t(w) * kAcross + 1;
    QImage mask(box.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return false;
    uint8_t *const bits = mask.bits();
    const size_t stride = size_t(mask.bytesPerLine());
    const size_t bands = size_t((h + kRows - 1) / kRows);
    const int samples = kAcross * down;
    // The edges that cross rows, top end first, x counted in samples across (less half of one,
    // so that the first sample right of a crossing is its ceiling).
    struct Edge {
        double lo, hi, x, slope;
        int dir;
    };
    std::vector<Edge> edges;
    edges.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = pts[size_t(i)], b = pts[size_t(i) + 1];
        if (a.y() == b.y())
            continue;
        const bool down_ = b.y() > a.y();
        const QPointF t = down_ ? a : b, e = down_ ? b : a;
        edges.push_back({t.y(), e.y(), t.x() * kAcross - 0.5,
                         (e.x() - t.x()) / (e.y() - t.y()) * kAcross, down_ ? 1 : -1});
    }
    const double lastSample = double(w) * kAcross;
    eachBand(bands, [&](size_t k) {
        const int y0 = int(k) * kRows, y1 = std::min(h, y0 + kRows);
        const int subRows = (y1 - y0) * down;
        // Per row of samples, the winding's change at each sample across.
        std::vector<int16_t> change(size_t(subRows) * lane, 0);
        const double top = y0 - 1, bottom = y1 + 1;
        for (const Edge &e : edges) {
            if (e.hi < top || e.lo > bottom)
                continue;
            // Sample row s sits at y0 + (s + 0.5) / down; it is crossed where lo <= y < hi.
            const int s0 = std::max(0, int(std::ceil((e.lo - y0) * down - 0.5)));
            const int s1 = std::min(subRows, int(std::ceil((e.hi - y0) * down - 0.5)));
            if (s0 >= s1)
                continue;
            const double step = e.slope / down;
            double x = e.x + (y0 + (s0 + 0.5) / down - e.lo) * e.slope;
            int16_t *c = change.data() + size_t(s0) * lane;
            for (int s = s0; s < s1; ++s, x += step, c += lane) {
                const double j = std::ceil(x);
                if (j < lastSample)
                    c[j > 0 ? size_t(j) : 0] += int16_t(e.dir);
            }
        }
        std::vector<uint16_t> count(static_cast<size_t>(w));
        for (int y = y0; y < y1; ++y) {
            std::fill(count.begin(), count.end(), 0);
            for (int s = (y - y0) * down; s < (y - y0 + 1) * down; ++s) {
                const int16_t *c = change.data() + size_t(s) * lane;
                int winding = 0;
                for (int x = 0; x < w; ++x) {
                    int in = 0;
                    for (int j = 0; j < kAcross; ++j) {
                        winding += c[x * kAcross + j];
                        in += rule == Qt::WindingFill ? winding != 0 : winding & 1;
                    }
                    count[size_t(x)] += uint16_t(in);
                }
            }
            uint8_t *row = bits + size_t(y) * stride;
            for (int x = 0; x < w; ++x)
                row[x] = aliased ? (count[size_t(x)] * 2 >= samples ? 255 : 0)
                                 : uint8_t((count[size_t(x)] * 255 + samples / 2) / samples);
        }
    });
    return layThrough(p, mask, box, QPointF(dx, dy), p->brush().color());
}

} // namespace orvane::plot
