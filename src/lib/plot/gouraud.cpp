/*
 * Paints triangles with colours blended between their corners, in fixed-point steps modelled on
 * Agg, and collects the same kind of triangles for vector output. The raster path grows the
 * triangle by half a pixel, accumulates its outline's coverage in a float buffer, then walks each
 * row between two edges to blend colour by that coverage. Coverage and colour are computed apart
 * and meet only in the final pixel loop. The vector path keeps the triangles near the clip, or
 * refuses the mesh so that its caller can choose another way.
 */
#include "lib/plot/gouraud_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace orvane::plot {

namespace {

// Positive when the point lies on one side of the line through the first two points, negative on
// the other, and zero on it. With y running down, (0,0), (0,4) and the point (4,2) give 16: the
// point is to the right.
double cross(double x1, double y1, double x2, double y2, double x, double y)
{
    return (x - x2) * (y2 - y1) - (y - y2) * (x2 - x1);
}

// Crosses the endless lines through a-b and c-d, so the result may lie beyond either segment. For
// parallel lines `out` keeps its old value, which drawGouraudTriangle relies on as its fallback.
bool intersection(QPointF a, QPointF b, QPointF c, QPointF d, QPointF &out)
{
    const double num = (a.y() - c.y()) * (d.x() - c.x()) - (a.x() - c.x()) * (d.y() - c.y());
    const double den = (b.x() - a.x()) * (d.y() - c.y()) - (b.y() - a.y()) * (d.x() - c.x());
    if (std::fabs(den) < 1e-30)
        return false;
    const double r = num / den;
    out = QPointF(a.x() + r * (b.x() - a.x()), a.y() + r * (b.y() - a.y()));
    return true;
}

// Past this many sixteenths of a pixel off the layer, a corner's place changes no pixel drawn.
constexpr double kFarSteps = double(int64_t(1) << 50);

// Rounds halves away from zero, since the cast only truncates: 2.5 gives 3 and -2.5 gives -3.
int iround(double v)
{
    return int(v < 0.0 ? v - 0.5 : v + 0.5);
}

// A corner of the colour triangle with its 8-bit colour.
struct Corner {
    // The place is in pixels, at the corners of the grown triangle rather than the given ones.
    double x, y;
    int c[4];
};

// One edge's colour and place along the scanlines, in Agg's fixed steps.
struct EdgeColour {
    double x1 = 0, y1 = 0, dx = 0, inverseDy = 0;
    int c1[4]{}, dc[4]{};
    int c[4]{};
    int64_t x = 0; // in sixteenths of a pixel

    // The edge must run downwards (a.y <= b.y), which the sorting of the corners ensures. The half
    // pixel taken off lets at() be given whole row numbers that stand for pixel centres.
    void init(const Corner &a, const Corner &b)
    {
        x1 = a.x - 0.5;
        y1 = a.y - 0.5;
        dx = b.x - a.x;
        const double dy = b.y - a.y;
        // A flat edge would divide by zero; the large slope makes at() jump from one end to the
        // other instead.
        inverseDy = dy < 1e-5 ? 1e5 : 1.0 / dy;
        for (int k = 0; k < 4; ++k) {
            c1[k] = a.c[k];
            dc[k] = b.c[k] - a.c[k];
        }
    }
    void at(double y)
    {
        // Rows beyond the edge take the colour and place of its nearer end. An edge from y 2 to 6
        // has y1 = 1.5 and inverseDy = 0.25, so row 3 gives t = 0.375, and a channel going from 0
        // to 200 becomes 75.
        const double t = std::clamp((y - y1) * inverseDy, 0.0, 1.0);
        for (int k = 0; k < 4; ++k)
            c[k] = c1[k] + iround(dc[k] * t);
        // A corner a zoom put far off the layer stays within the fixed steps' range.
        x = std::llround(std::clamp((x1 + dx * t) * 16, -kFarSteps, kFarSteps));
    }
};

// Adds the signed area of segment a-b to the accumulation rows (width w + 2), as an exact
// area rasterizer does: the running sum along a row is then each pixel's coverage.
// The polygon cut to the box [x0, x1] x [y0, y1] (one edge at a time): the region inside is
// kept, so the coverage summed along a row of the box is the same as the whole polygon's.
std::vector<QPointF> cutToBox(std::vector<QPointF> poly, double x0, double y0, double x1, double y1)
{
    // Walks the closed polygon once for one side of the box, keeping the inside corners and adding
    // a point wherever an edge crosses. `cut` is called only when the ends lie on different sides,
    // so the divisions in atX and atY never meet equal coordinates. A polygon wholly outside comes
    // out empty, and later passes leave it so.
    const auto pass = [&poly](const auto &inside, const auto &cut) {
        std::vector<QPointF> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia)
                out.push_back(a);
            if (ia != ib)
                out.push_back(cut(a, b));
        }
        poly = std::move(out);
    };
    const auto atX = [](QPointF a, QPointF b, double x) {
        return QPointF(x, a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y()));
    };
    const auto atY = [](QPointF a, QPointF b, double y) {
        return QPointF(a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x()), y);
    };
    pass([&](QPointF p) { return p.x() >= x0; },
         [&](QPointF a, QPointF b) { return atX(a, b, x0); });
    pass([&](QPointF p) { return p.x() <= x1; },
         [&](QPointF a, QPointF b) { return atX(a, b, x1); });
    pass([&](QPointF p) { return p.y() >= y0; },
         [&](QPointF a, QPointF b) { return atY(a, b, y0); });
    pass([&](QPointF p) { return p.y() <= y1; },
         [&](QPointF a, QPointF b) { return atY(a, b, y1); });
    return poly;
}

void addSegment(std::vector<float> &acc, int w, int h, QPointF a, QPointF b)
{
    // A level segment has no height to add, and its slope would divide by zero.
    if (std::fabs(a.y() - b.y()) <= 1e-12)
        return;
    double dir = 1;
    if (a.y() > b.y()) {
        std::swap(a, b);
        // Opposite directions carry opposite signs, so the left and right sides of the outline
        // cancel beyond it.
        dir = -1;
    }
    const double dxdy = (b.x() - a.x()) / (b.y() - a.y());
    double x = a.x();
    const int y0 = std::max(0, int(std::floor(a.y())));
    if (a.y() < 0)
        x -= a.y() * dxdy;
    const int y1 = std::min(h, int(std::ceil(b.y())));
    const size_t stride = size_t(w) + 2;
    for (int y = y0; y < y1; ++y) {
        float *row = acc.data() + size_t(y) * stride;
        const double dy = std::min(double(y + 1), b.y()) - std::max(double(y), a.y());
        const double xnext = x + dxdy * dy;
        const double d = dy * dir;
        const double lo = std::min(x, xnext), hi = std::max(x, xnext);
        const double loFloor = std::floor(lo);
        const int loi = std::max(0, int(loFloor));
        const double hiCeil = std::ceil(hi);
        // The row's two spare cells take what a segment on the right border writes at w and w + 1.
        const int hii = std::min(w + 1, int(hiCeil));
        // The segment stays within one pixel column on this row.
        if (hii <= loi + 1) {
            const double mid = 0.5 * (x + xnext) - loFloor;
            row[loi] += float(d - d * mid);
            row[loi + 1] += float(d * mid);
        } else {
            // The segment crosses several columns: the first and last get triangle areas and those
            // between an equal share `s`. For x from 0.5 to 2.5 over a full row the cells get
            // 0.0625, 0.4375, 0.4375 and 0.0625, which sum to 1.
            const double s = 1.0 / (hi - lo);
            const double lof = lo - loFloor;
            const double a0 = 0.5 * s * (1 - lof) * (1 - lof);
            const double hif = hi - hiCeil + 1;
            const double am = 0.5 * s * hif * hif;
            row[loi] += float(d * a0);
            if (hii == loi + 2) {
                row[loi + 1] += float(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - lof);
                row[loi + 1] += float(d * (a1 - a0));
                for (int xi = loi + 2; xi < hii - 1; ++xi)
                    row[xi] += float(d * s);
                const double a2 = a1 + (hii - loi - 3) * s;
                row[hii - 1] += float(d * (1 - a2 - am));
            }
            row[hii] += float(d * am);
        }
        x = xnext;
    }
}

uint8_t byteOf(double v)
{
    return uint8_t(unsigned(std::clamp(v, 0.0, 1.0) * 255 + 0.5));
}

// Agg's product of two 0..255 values.
int times(int a, int b)
{
    // Rounds a * b / 255 without dividing; 255 leaves the other value as it is, and 128 times 128
    // gives 64.
    const int t = a * b + 128;
    return ((t >> 8) + t) >> 8;
}

} // namespace

void drawGouraudTriangle(QImage &layer, QPoint origin, const QRect &clip,
                         const std::array<QPointF, 3> &pts,
                         const std::array<CornerColour, 3> &colours)
{
    // A corner that is not finite drops the whole triangle before any cast to int.
    for (const QPointF &p : pts)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
    // The outline, half a pixel out; the colours belong to the corners of the grown triangle.
    double d = 0.5;
    QPointF o[3]{};
    const double loc =
        cross(pts[0].x(), pts[0].y(), pts[1].x(), pts[1].y(), pts[2].x(), pts[2].y());
    // A triangle without area keeps zero offsets. An area above zero also means that no edge has
    // zero length, so the division by `len` holds.
    if (std::fabs(loc) > 1e-30) {
        // The winding decides which side is outside. For (0,0), (4,0), (0,4) the cross product is
        // -16, d stays 0.5, and the first edge moves up to y = -0.5, away from the third corner.
        if (loc > 0)
            d = -d;
        for (int i = 0; i < 3; ++i) {
            const QPointF a = pts[size_t(i)], b = pts[size_t((i + 1) % 3)];
            const double dx = b.x() - a.x(), dy = b.y() - a.y();
            const double len = std::sqrt(dx * dx + dy * dy);
            o[i] = QPointF(d * dy / len, -d * dx / len);
        }
    }
    const QPointF hex[6] = {pts[0] + o[0], pts[1] + o[0], pts[1] + o[1],
                            pts[2] + o[1], pts[2] + o[2], pts[0] + o[2]};
    Corner corner[3];
    // Each corner is where its two moved edges meet; the given point stays if they are parallel.
    QPointF at[3] = {pts[0], pts[1], pts[2]};
    intersection(hex[4], hex[5], hex[0], hex[1], at[0]);
    intersection(hex[0], hex[1], hex[2], hex[3], at[1]);
    intersection(hex[2], hex[3], hex[4], hex[5], at[2]);
    for (int i = 0; i < 3; ++i) {
        corner[i].x = at[i].x();
        corner[i].y = at[i].y();
        for (int k = 0; k < 4; ++k)
            corner[i].c[k] = byteOf(colours[size_t(i)][size_t(k)]);
    }
    // The covered box, inside the clip and the layer.
    double x0 = hex[0].x(), x1 = x0, y0 = hex[0].y(), y1 = y0;
    for (const QPointF &p : hex) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    // Only the part inside the clip is accumulated, so a triangle a zoom made huge costs the
    // pixels it covers on the layer, not its own size.
    const QRect within = clip & QRect(origin, layer.size());
    if (within.isEmpty())
        return;
    // The limits are compared as doubles and cast only after clipping, because a far corner may
    // not fit an int. The negated test below also returns when a limit is NaN.
    const double cx0 = std::max(std::floor(x0), double(within.left()));
    const double cy0 = std::max(std::floor(y0), double(within.top()));
    const double cx1 = std::min(std::ceil(x1), double(within.right()));
    const double cy1 = std::min(std::ceil(y1), double(within.bottom()));
    if (!(cx0 <= cx1 && cy0 <= cy1))
        return;
    const int bx = int(cx0), by = int(cy0);
    const int w = int(cx1) - bx + 1, h = int(cy1) - by + 1;
    const QRect box(bx, by, w, h);
    // QRect's right and bottom are the last pixels inside, so the cut runs to bx + w and by + h to
    // take those pixels whole.
    const std::vector<QPointF> outline =
        cutToBox({hex, hex + 6}, double(bx), double(by), double(bx + w), double(by + h));
    std::vector<float> acc(size_t(w + 2) * size_t(h), 0.0f);
    for (size_t i = 0; i < outline.size(); ++i)
        addSegment(acc, w, h, outline[i] - QPointF(bx, by),
                   outline[(i + 1) % outline.size()] - QPointF(bx, by));
    // The scanline colours: the long edge against the upper or lower short one.
    Corner sorted[3] = {corner[0], corner[1], corner[2]};
    // Three swaps order the corners from top to bottom, as EdgeColour needs; their order matters.
    if (sorted[0].y > sorted[2].y)
        std::swap(sorted[0], sorted[2]);
    if (sorted[0].y > sorted[1].y)
        std::swap(sorted[0], sorted[1]);
    if (sorted[1].y > sorted[2].y)
        std::swap(sorted[1], sorted[2]);
    const int middleY = int(std::clamp(sorted[1].y, -2e9, 2e9));
    // True when the middle corner lies left of the long edge. The swap in the row loop then makes
    // `a` the left end of the span on either kind of triangle.
    const bool swapped =
        cross(sorted[0].x, sorted[0].y, sorted[2].x, sorted[2].y, sorted[1].x, sorted[1].y) < 0;
    EdgeColour e1, e2, e3;
    e1.init(sorted[0], sorted[2]);
    e2.init(sorted[0], sorted[1]);
    e3.init(sorted[1], sorted[2]);
    const size_t stride = size_t(w) + 2;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        e1.at(y);
        const EdgeColour *a = &e1, *b = &e2;
        if (y <= middleY) {
            // Shifts the sample towards the short edge's lower end, and for e3 below towards its
            // upper end. When that edge is flat the shift is so large that both give the middle
            // corner, the right end of a span along a flat side.
            e2.at(y + e2.inverseDy);
        } else {
            e3.at(y - e3.inverseDy);
            b = &e3;
        }
        if (swapped)
            std::swap(a, b);
        // Where the edges meet the span has no width; one step at least avoids dividing by zero.
        const int64_t length = std::max<int64_t>(1, std::abs(b->x - a->x));
        int64_t step[4];
        // Colour change per sixteenth of a pixel, with 14 fraction bits. Going from 0 to 160 over
        // 10 pixels gives a length of 160 and a step of 16384; three pixels in, u is 48 and the
        // channel has risen by 48.
        for (int k = 0; k < 4; ++k)
            step[k] = (int64_t(b->c[k] - a->c[k]) * 16384) / length;
        const float *row = acc.data() + size_t(y - by) * stride;
        float sum = 0;
        for (int x = bx; x < box.left(); ++x)
            sum += row[x - bx];
        auto *line = reinterpret_cast<QRgb *>(layer.scanLine(y - origin.y()));
        for (int x = box.left(); x <= box.right(); ++x) {
            // Added before any pixel is skipped, since all later pixels of the row depend on the
            // sum.
            sum += row[x - bx];
            // The sum's sign follows the winding, hence fabs. Half coverage gives 128 and full
            // coverage is capped at 255.
            const int cover = std::min(255, int(std::fabs(sum) * 256));
            if (cover <= 0)
                continue;
            const int64_t u = int64_t(x) * 16 - a->x;
            int c[4];
            for (int k = 0; k < 4; ++k) {
                // Edge pixels may lie outside the span, where u is negative or past the end; the
                // clamp holds the extrapolated colour in range.
                const int64_t v = step[k] * u;
                c[k] = std::clamp(a->c[k] + int(v >> 14), 0, 255);
            }
            if (c[3] == 0)
                continue;
            QRgb &px = line[x - origin.x()];
            if (cover == 255 && c[3] == 255) {
                px = qRgba(c[0], c[1], c[2], 255);
                continue;
            }
            // The layer holds premultiplied colour: the new colour is scaled by alpha and the old
            // pixel only by what is left. A channel of 200 at alpha 128 over opaque white gives
            // 100 + 127 = 227, with alpha 255.
            const int alpha = times(c[3], cover);
            const int keep = 255 - alpha;
            px =
                qRgba(times(c[0], alpha) + times(qRed(px), keep),
                      times(c[1], alpha) + times(qGreen(px), keep),
                      times(c[2], alpha) + times(qBlue(px), keep), alpha + times(qAlpha(px), keep));
        }
    }
}

// On false `out` is untouched, since all refusals come before the first write to it.
bool vectorGouraudMesh(const std::vector<double> &xs, const std::vector<double> &ys,
                       const std::vector<double> &xm, const std::vector<double> &ym,
                       const std::vector<CornerColour> &colours, const QRectF &clip, size_t most,
                       GouraudMesh &out)
{
    if (colours.empty())
        return false;
    const double alpha = colours.front()[3];
    // The mesh carries a single alpha, so corners that differ at all in theirs refuse it.
    for (const CornerColour &c : colours)
        if (c[3] != alpha)
            return false;
    // Compares bounding boxes only, so a triangle passing close to a corner of the clip may be
    // kept though it misses it. Touching the border counts, and a corner that is not finite drops
    // the triangle.
    const auto reaches = [&](const std::array<QPointF, 3> &p) {
        double x0 = p[0].x(), x1 = x0, y0 = p[0].y(), y1 = y0;
        for (const QPointF &q : p) {
            if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
                return false;
            x0 = std::min(x0, q.x());
            x1 = std::max(x1, q.x());
            y0 = std::min(y0, q.y());
            y1 = std::max(y1, q.y());
        }
        return x1 >= clip.left() && x0 <= clip.right() && y1 >= clip.top() && y0 <= clip.bottom();
    };
    // Counted before anything is kept.
    size_t kept = 0;
    forEachGouraudTriangle(xs, ys, xm, ym, colours,
                           [&](const std::array<QPointF, 3> &p,
                               const std::array<CornerColour, 3> &) { kept += reaches(p); });
    // Exactly `most` triangles are still accepted.
    if (kept > most)
        return false;
    out.points.clear();
    out.colours.clear();
    out.points.reserve(kept * 3);
    out.colours.reserve(kept * 3);
    forEachGouraudTriangle(
        xs, ys, xm, ym, colours,
        [&](const std::array<QPointF, 3> &p, const std::array<CornerColour, 3> &c) {
            // The same test as in the count, so the reserved space fits exactly. Points and
            // colours stay in step, three entries to a triangle.
            if (!reaches(p))
                return;
            for (size_t k = 0; k < 3; ++k) {
                out.points.push_back(p[k]);
                out.colours.push_back({byteOf(c[k][0]), byteOf(c[k][1]), byteOf(c[k][2])});
            }
        });
    out.alpha = alpha;
    out.clip = clip;
    return true;
}

} // namespace orvane::plot
