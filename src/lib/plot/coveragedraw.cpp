// Long lines and outlines that go back and forth (data in another order than x) drawn through
// a coverage mask: Qt's rasterizer takes such a stroke or fill as one outline crossing every
// scanline thousands of times and walks it again for every few rows, which costs seconds for a
// few thousand points. Here the coverage is gathered band by band of rows on the pool, in time
// linear in the outline's length, and the colour is laid once through the mask: the picture of
// one stroke or fill (a translucent line is not darker where it crosses itself). Dashed lines
// are dashed here too, along their whole length: Qt's dasher costs seconds for a few thousand
// dashes.

#include "lib/parallel/pool.h"
#include "lib/plot/imagebands_p.h"
#include "lib/plot/lineviews_p.h"
#include "lib/plot/patchviews_p.h"
#include "lib/plot/reusedimage_p.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace orvane::plot {

namespace {

// How one end of a stroked stretch ends: round (a round cap, or with `wedge` a join) or a box
// reaching `reach` past the end (a square cap, or none: a flat cap, a dash's end, the end of a
// segment the line goes on from). Past a vertex the next stretch starts with the round join's wedge
// outside the turn, between the normals of the segment before (direction `fromX`, `fromY`) and its
// own: the chunks of one stroke do not overlap, so the coverage they add up to is the stroke's, and
// a dash begun less than half a width before a vertex ends flat there, as its own stroke does.
struct End {
    bool round = false;
    double reach = 0;
    bool wedge = false;
    double fromX = 0, fromY = 0;
};

// The samples of a pixel, offsets from its centre: 16 of them, every one in a row and a column
// of its own (a Hammersley set), so that an edge at any slope gets 16 levels of coverage. A
// pixel at a round cap or a join's wedge is covered by the share of its samples inside.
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

// Rows [y0, y1) of the coverage, row y0 first, columns [0, width): what each part of the line
// covers of a pixel is added there, as an outline's windings add in a rasterizer's cells (lines
// crossing inside a pixel darken it more than either), up to the whole pixel. Per row, `open`
// leads from a pixel to the first one at or right of it that is not yet full (width + 1 entries
// a row, the last one a stop): a dense line covers most pixels hundreds of times, and the full
// ones are stepped over at once.
struct Direction;
struct Band {
    float *cover;
    int32_t *open;
    int y0, y1, width;
    bool aliased;
    // The last direction's tables, kept by the band's thread: a segment's dashes share one.
    Direction *last;
    // Every pixel of each stretch's box visited, each direction's tables made anew, every
    // square at a corner cut, a join's samples tested by inStart, the mask one band (tests).
    bool plain;

    static int32_t next(int32_t *open, int32_t x)
    {
        while (open[x] != x) {
            open[x] = open[open[x]];
            x = open[x];
        }
        return x;
    }
};

// What a stretch's pixels are tested with that depends on its direction (tx, ty) as floats
// alone: a dash of a segment finds the tables of the one before, to the bit. Each sample's
// offset along and across the stretch, each corner's of the pixel, the sizes of the
// direction's components; and for the pixels' bounds, 1 / tx and 1 / ty of the first double
// direction seen (a bound needs no more than a float's precision).
struct Direction {
    uint32_t tx = ~0u, ty = ~0u; // the floats' bits (a NaN's before the first)
    float du[kSamples], dv[kSamples];
    float corner[4][2];
    float lowU, highU, lowV, highV; // the corners' least and greatest offsets
    float wide, narrow;
    double invX, invY;

    void set(float ftx, float fty, double x, double y)
    {
        tx = std::bit_cast<uint32_t>(ftx), ty = std::bit_cast<uint32_t>(fty);
        for (int k = 0; k < kSamples; ++k) {
            du[k] = kSampleSet.x[k] * ftx + kSampleSet.y[k] * fty;
            dv[k] = kSampleSet.x[k] * fty - kSampleSet.y[k] * ftx;
        }
        for (int k = 0; k < 4; ++k) {
            const float cx = k == 1 || k == 2 ? 0.5f : -0.5f, cy = k >= 2 ? 0.5f : -0.5f;
            corner[k][0] = cx * ftx + cy * fty;
            corner[k][1] = cx * fty - cy * ftx;
        }
        lowU = std::min({corner[0][0], corner[1][0], corner[2][0], corner[3][0]});
        highU = std::max({corner[0][0], corner[1][0], corner[2][0], corner[3][0]});
        lowV = std::min({corner[0][1], corner[1][1], corner[2][1], corner[3][1]});
        highV = std::max({corner[0][1], corner[1][1], corner[2][1], corner[3][1]});
        wide = std::max(std::fabs(ftx), std::fabs(fty));
        narrow = std::min(std::fabs(ftx), std::fabs(fty));
        invX = 1 / x, invY = 1 / y;
    }
    bool is(float ftx, float fty) const
    {
        return tx == std::bit_cast<uint32_t>(ftx) && ty == std::bit_cast<uint32_t>(fty);
    }
};

// The length of (dx, dy): hypot only where the squares overflow, as it costs several times more.
double distance(double dx, double dy)
{
    const double d = std::sqrt(dx * dx + dy * dy);
    return std::isfinite(d) ? d : std::hypot(dx, dy);
}

// The share of a pixel whose offsets from its centre have a dot product of at most d with a
// unit vector whose components' sizes are a >= b: the distribution of the product is the sum of
// two uniform ones, of widths a and b.
inline float shareBelow(float d, float a, float b)
{
    const float t = d + (a + b) / 2;
    if (t <= 0)
        return 0;
    if (t >= a + b)
        return 1;
    if (b < 1e-4f)
        return t / a;
    if (t <= b)
        return t * t / (2 * a * b);
    if (t <= a)
        return (t - b / 2) / a;
    const float s = a + b - t;
    return 1 - s * s / (2 * a * b);
}

// Cuts the convex polygon of n points `from` (u and v in turn) to where its coordinate `axis`,
// negated with `flip`, is at most c, into `to`; returns its points. A zero's sign in the side
// test never decides a cut, so the test is nu u + nv v - c with a unit normal to the bit.
template <int axis, bool flip> inline int cutPolygon(const float *from, int n, float *to, float c)
{
    const auto side = [c](const float *p) { return (flip ? -p[axis] : p[axis]) - c; };
    int m = 0;
    float dp = side(from);
    for (int i = 0; i < n; ++i) {
        const float *p = from + 2 * i, *q = i + 1 < n ? p + 2 : from;
        const float dq = side(q);
        if (dp <= 0) {
            to[2 * m] = p[0], to[2 * m + 1] = p[1];
            ++m;
        }
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            const float t = dp / (dp - dq);
            to[2 * m] = p[0] + t * (q[0] - p[0]), to[2 * m + 1] = p[1] + t * (q[1] - p[1]);
            ++m;
        }
        dp = dq;
    }
    return m;
}

// Adds the stretch a..b (device pixels relative to the mask) with half width r. A pixel clear
// of the stretch's ends gets the exact share of it between the two sides; one at a square or
// flat end, the exact area of the pixel cut to the stretch's box; one at a round end or a join,
// the share of its samples in.
void addStretch(const Band &band, double ax, double ay, double bx, double by, double r,
                const End &e0, const End &e1)
{
    const double dx = bx - ax, dy = by - ay;
    const double len = distance(dx, dy);
    if (!(len > 0) || !std::isfinite(len))
        return;
    const double tx = dx / len, ty = dy / len;
    // A sample can be in only where the pixel's centre is within r and half a diagonal.
    const double R = r + 0.75;
    const double sx = ax - tx * e0.reach, sy = ay - ty * e0.reach;
    const double ex = bx + tx * e1.reach, ey = by + ty * e1.reach;
    // A short stretch (a dot, a dash) reaches few of its box's rows and columns, and visits only
    // those; a long one's rows are most of its box, and the box's span in a row with its first
    // open pixel found first costs less than the bounds below on a line drawn over and over.
    constexpr double kShortStretch = 16;
    const bool dot = !band.plain && len < kShortStretch;
    int ya = band.y0, yb = band.y1;
    if (!dot) {
        const double top = std::min(sy, ey) - R, bottom = std::max(sy, ey) + R;
        ya = std::max(ya, int(std::floor(top)));
        yb = std::min(yb, int(std::ceil(bottom)) + 1);
        if (ya >= yb)
            return;
    }
    const float rr = float(r), r2 = rr * rr, flen = float(len);
    const float a0 = e0.round ? 0.0f : float(e0.reach), a1 = e1.round ? 0.0f : float(e1.reach);
    const float ftx = float(tx), fty = float(ty);
    // Pixels wholly in: the centre this far inside every edge of the stretch's box; clear of
    // the ends: this far inside both; wholly out: this far outside one edge of its bounds.
    constexpr float kHalfDiagonal = 0.7072f;
    const float inLo = kHalfDiagonal - a0, inHi = flen + a1 - kHalfDiagonal;
    const float inAcross = rr - kHalfDiagonal;
    // Wholly out: this far outside one edge of its bounds, or (when that is nearer) past
    // the square's own half-extent across this direction, 0.5 (|tx| + |ty|), and a margin over
    // the rounding of the offsets, from where any share can come: the box, a round start's
    // disc (ahead of a short stretch too, but for a join's wedge) and a round end's (behind
    // it). Every way of taking the share gives none there.
    const float outAcrossBox = rr + kHalfDiagonal;
    const float outLoBox = -(e0.round ? rr : a0) - kHalfDiagonal;
    const float outHiBox = flen + (e1.round ? rr : a1) + kHalfDiagonal;
    float outAcross = outAcrossBox, outLo = outLoBox, outHi = outHiBox;
    if (!band.plain) {
        const float outside = 0.5f * (std::fabs(ftx) + std::fabs(fty)) + 2e-4f + 4e-7f * flen;
        const float ahead = std::max(flen + (e1.round ? rr : a1), e0.round && !e0.wedge ? rr : 0);
        const float behind = std::min(-(e0.round ? rr : a0), e1.round ? flen - rr : 0);
        outAcross = std::min(outAcrossBox, rr + outside);
        outLo = std::max(outLoBox, behind - outside);
        outHi = std::min(outHiBox, ahead + outside);
    }
    // Bounds of the pixels visited, widened by more than the test's float rounding below, so
    // that the pixels it passes stay the same.
    const double slack = 1e-3 + 1e-6 * (len + 2 * R + e0.reach + e1.reach + 4);
    if (dot) {
        // Only the rows whose centres' offset py = u ty - v tx can come of a u and v that pass:
        // of the box's rows a dot's quad reaches less than half.
        const double fx = ftx, fy = fty;
        const double across = double(outAcross) * std::fabs(fx) + slack;
        const double lo = std::clamp(ay - 0.5 + std::min(outLo * fy, outHi * fy) - across,
                                     double(ya) - 1, double(yb) + 1);
        const double hi = std::clamp(ay - 0.5 + std::max(outLo * fy, outHi * fy) + across,
                                     double(ya) - 1, double(yb) + 1);
        // The rows lo <= y <= hi, by truncation (both held past -1).
        const int first = int(lo) + (double(int(lo)) < lo ? 1 : 0);
        const int last = int(hi) - (double(int(hi)) > hi ? 1 : 0);
        ya = std::max(ya, first), yb = std::min(yb, last + 1);
        if (ya >= yb)
            return;
    }
    // The direction before a wedge in this stretch's axes: a sample is in the wedge where it
    // lies ahead of that segment's end and behind this one's start.
    const float wu = float(e0.fromX * tx + e0.fromY * ty),
                wv = float(e0.fromX * ty - e0.fromY * tx);
    const auto inStart = [&](float su, float sv) {
        return e0.round && su * su + sv * sv <= r2 &&
               (!e0.wedge || (su <= 0 && su * wu + sv * wv >= 0));
    };
    Direction &dir = *band.last;
    if (band.plain || !dir.is(ftx, fty))
        dir.set(ftx, fty, tx, ty);
    const float *du = dir.du, *dv = dir.dv;
    const float(&corner)[4][2] = dir.corner;
    // The stretch a box, but for a join's wedge before it: its share in a pixel is exact.
    const bool boxed = !e1.round && (!e0.round || e0.wedge);
    const float wide = dir.wide, narrow = dir.narrow;
    // Whether the cuts of a pixel's square below leave nothing of it, which a good share of the
    // pixels at a box's corners come to: told by the square's own corners, and so to the bit,
    // against the first line cut; against a later one, whose points came from cuts, only
    // where the corners are well past it.
    const float end = flen + a1;
    const auto cutAway = [&](float u, float v) {
        const float startU = u + dir.highU, endU = u + dir.lowU;
        const float topV = v + dir.lowV, bottomV = v + dir.highV;
        const float margin = 1e-4f * (std::fabs(u) + std::fabs(v) + 2);
        // Per line in the order cut: whether it is cut, and the corners past it, then well past.
        const bool lines[4][3] = {
            {(u < inLo), (startU < -a0), (startU < -a0 - margin)},
            {(u > inHi), (endU > end), (endU > end + margin)},
            {(v > inAcross), (topV > rr), (topV > rr + margin)},
            {(v < -inAcross), (bottomV < -rr), (bottomV < -rr - margin)},
        };
        bool first = true;
        for (const bool(&line)[3] : lines) {
            if (!line[0])
                continue;
            if (first ? line[1] : line[2])
                return true;
            first = false;
        }
        return false;
    };
    // Most of the box around a short stretch (a dot) is outside its quad: per row, only the
    // columns whose centre offsets px = x + 0.5 - ax, py = yc - ay give a u = tx px + ty py
    // and v = ty px - tx py that can pass the test below are visited. Each bound is
    // px0 + k py.
    const bool alongX = !band.plain && std::fabs(tx) > 1e-6,
               alongY = !band.plain && std::fabs(ty) > 1e-6;
    const double off = ax - 0.5;
    double uA = 0, uB = 0, uK = 0, vA = 0, vB = 0, vK = 0;
    if (alongX) {
        const double a = (double(outLo) - slack) * dir.invX, b = (double(outHi) + slack) * dir.invX;
        uA = std::min(a, b) + off, uB = std::max(a, b) + off, uK = -ty * dir.invX;
    }
    if (alongY) {
        const double vMax = (double(outAcross) + slack) * std::fabs(dir.invY);
        vA = off - vMax, vB = off + vMax, vK = tx * dir.invY;
    }
    // Across both axes the two bounds are all a row needs. Else the box's, and half the row's
    // span of the band around the stretch's line where the line is not flat.
    const bool bounded = dot && alongX && alongY;
    double left = 0, right = 0, slope = 0, halfSpan = HUGE_VAL;
    if (!bounded) {
        left = std::min(sx, ex) - R, right = std::max(sx, ex) + R;
        if (std::fabs(ty) > 1e-9)
            slope = tx / ty, halfSpan = R / std::fabs(ty);
    }
    for (int y = ya; y < yb; ++y) {
        const double yc = y + 0.5;
        float *cover = band.cover + size_t(y - band.y0) * size_t(band.width);
        int32_t *open = band.open + size_t(y - band.y0) * size_t(band.width + 1);
        const float py = float(yc - ay);
        int xa = 0, xb = band.width;
        if (bounded) {
            const double dy = yc - ay;
            const double cl = std::max({-1.0, uA + uK * dy, vA + vK * dy});
            const double cr = std::min({double(band.width), uB + uK * dy, vB + vK * dy});
            if (!(cl <= cr))
                continue;
            xa = std::max(0, int(cl + 1) - (double(int(cl + 1)) - 1 >= cl ? 1 : 0));
            xb = std::min(xb, cr < 0 ? 0 : int(cr) + 1);
        } else {
            double xl = left, xr = right;
            if (halfSpan < HUGE_VAL) {
                const double xm = sx + (yc - sy) * slope;
                xl = std::max(xl, xm - halfSpan);
                xr = std::min(xr, xm + halfSpan);
            }
            // Whole columns by truncation, the span first held to the band: std::floor and ceil
            // cost more than the rest of a short row.
            xl = std::clamp(xl, 0.0, double(band.width));
            xr = std::clamp(xr, -1.0, double(band.width));
            xa = int(xl);
            xb = int(xr);
            xb = std::min(band.width, (double(xb) < xr ? xb + 1 : xb) + 1);
            // A row whose pixels are all full costs no more.
            xa = xa < xb ? Band::next(open, xa) : xb;
            if (xa >= xb)
                continue;
            const double dy = yc - ay;
            double cl = -1, cr = double(band.width);
            if (alongX) {
                cl = std::max(cl, uA + uK * dy);
                cr = std::min(cr, uB + uK * dy);
            }
            if (alongY) {
                cl = std::max(cl, vA + vK * dy);
                cr = std::min(cr, vB + vK * dy);
            }
            if (!(cl <= cr))
                continue;
            // The first column at or right of cl, the last at or left of cr (cl >= -1).
            xa = std::max(xa, int(cl + 1) - (double(int(cl + 1)) - 1 >= cl ? 1 : 0));
            xb = std::min(xb, cr < 0 ? 0 : int(cr) + 1);
        }
        for (int x = Band::next(open, xa); x < xb; x = Band::next(open, x + 1)) {
            const float px = float(x + 0.5 - ax);
            const float u = px * ftx + py * fty;
            const float v = px * fty - py * ftx;
            // Pixels wholly outside the stretch and its ends.
            if (std::fabs(v) > outAcross || u < outLo || u > outHi)
                continue;
            float share = 0;
            if (band.aliased) {
                // Qt's aliased stroke takes the pixel whose centre is in.
                const bool in = (std::fabs(v) <= rr && u >= -a0 && u <= flen + a1) ||
                                inStart(u, v) ||
                                (e1.round && (u - flen) * (u - flen) + v * v <= r2);
                share = in ? 1 : 0;
            } else if (u >= inLo && u <= inHi) {
                share = std::fabs(v) <= inAcross
                            ? 1
                            : shareBelow(rr - v, wide, narrow) - shareBelow(-rr - v, wide, narrow);
            } else if (boxed) {
                // The box's share: exact along where clear of the sides, else the area of the
                // pixel cut by the edges near it.
                if (std::fabs(v) <= inAcross) {
                    share =
                        shareBelow(flen + a1 - u, wide, narrow) - shareBelow(-a0 - u, wide, narrow);
                } else if (!band.plain && cutAway(u, v)) {
                    share = 0;
                } else {
                    float poly[2][16];
                    for (int k = 0; k < 4; ++k) {
                        poly[0][2 * k] = u + corner[k][0];
                        poly[0][2 * k + 1] = v + corner[k][1];
                    }
                    int m = 4, at = 0;
                    if (u < inLo)
                        m = cutPolygon<0, true>(poly[at], m, poly[1 - at], a0), at = 1 - at;
                    if (u > inHi)
                        m = cutPolygon<0, false>(poly[at], m, poly[1 - at], flen + a1), at = 1 - at;
                    if (v > inAcross)
                        m = cutPolygon<1, false>(poly[at], m, poly[1 - at], rr), at = 1 - at;
                    if (v < -inAcross)
                        m = cutPolygon<1, true>(poly[at], m, poly[1 - at], rr), at = 1 - at;
                    float area = 0;
                    for (int k = 0; k < m; ++k) {
                        const float *pa = poly[at] + 2 * k, *pb = k + 1 < m ? pa + 2 : poly[at];
                        area += pa[0] * pb[1] - pb[0] * pa[1];
                    }
                    share = std::fabs(area) / 2;
                }
                // The join's wedge behind the start, by samples.
                if (e0.wedge && u < kHalfDiagonal) {
                    int in = 0;
                    if (band.plain)
                        for (int k = 0; k < kSamples; ++k)
                            in += u + du[k] < 0 && inStart(u + du[k], v + dv[k]);
                    else
                        // inStart's test for a join's wedge (a round start), every sample
                        // without a branch.
                        for (int k = 0; k < kSamples; ++k) {
                            const float su = u + du[k], sv = v + dv[k];
                            in += int(su < 0) & int(su * su + sv * sv <= r2) &
                                  int(su * wu + sv * wv >= 0);
                        }
                    share += float(in) / kSamples;
                }
            } else {
                int in = 0;
                for (int k = 0; k < kSamples; ++k) {
                    const float su = u + du[k], sv = v + dv[k];
                    const float se = su - flen;
                    in += (std::fabs(sv) <= rr && su >= -a0 && se <= a1) || inStart(su, sv) ||
                          (e1.round && se * se + sv * sv <= r2);
                }
                share = float(in) / kSamples;
            }
            if (share <= 0)
                continue;
            cover[x] = std::min(1.0f, cover[x] + share);
            if (cover[x] >= 1)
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

// Adds segment i of the `count` vertices `pts` (pts[i] to pts[i + 1]): the pen's cap at the
// run's ends, round joins between.
void addSegment(const Band &band, const QPointF *pts, size_t i, size_t count, double r, End cap)
{
    const QPointF a = pts[i], b = pts[i + 1];
    const End start =
        i == 0 ? cap : End{true, 0, true, a.x() - pts[i - 1].x(), a.y() - pts[i - 1].y()};
    const End end = i + 2 == count ? cap : End{};
    addStretch(band, a.x(), a.y(), b.x(), b.y(), r, start, end);
}

// Adds the dashes of segment i that can reach the band's rows and the mask's columns, widened
// by `reach`: the segment runs from `at` to `at + len` along the run, and the pattern along
// the run's whole length, across its vertices. Each dash has the pen's cap at its own ends and
// the round join's wedge where it goes on across a vertex. Only the dashes near the band are
// walked: a long segment crosses many bands.
void addDashes(const Band &band, const QPointF *pts, size_t i, size_t count, double r, End cap,
               const Dashes &dashes, double at, double len, double reach)
{
    const QPointF a = pts[i], b = pts[i + 1];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // The part of the segment, as fractions of it, inside the widened band.
    double t0 = 0, t1 = 1;
    const auto within = [&](double from, double d, double lo, double hi) {
        if (d == 0)
            return from >= lo && from <= hi;
        double ta = (lo - from) / d, tb = (hi - from) / d;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        return t0 <= t1;
    };
    const double tx = dx / len, ty = dy / len;
    const End join =
        i == 0 ? cap : End{true, 0, true, pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y()};
    const End through = i + 2 == count ? cap : End{};
    // How far past its line a dash's pixels can pass addStretch's test: half a diagonal past
    // its box, across and at its ends (a round end reaching r, another its reach), and a
    // margin over that test's rounding.
    constexpr double kHalfDiagonal = 0.7072, kMargin = 1e-3;
    const auto beyond = [r](End e) { return e.round ? r : e.reach; };
    const double across = r + kHalfDiagonal;
    const double ends = std::max({beyond(cap), beyond(join), beyond(through)}) + kHalfDiagonal;
    const double farY = across * std::fabs(tx) + ends * std::fabs(ty) + kMargin;
    const double farX = across * std::fabs(ty) + ends * std::fabs(tx) + kMargin;
    // A dash reaches the band where one of its pixels' centres can: rows' centres lie between
    // y0 + 0.5 and y1 - 0.5, columns' between 0.5 and width - 0.5. The walk itself starts
    // where the band widened by `reach` does: the dashes' places are reckoned from there.
    const double top = band.y0 + 0.5, bottom = band.y1 - 0.5;
    if (!band.plain &&
        (std::max(a.y(), b.y()) + farY < top || std::min(a.y(), b.y()) - farY > bottom ||
         std::max(a.x(), b.x()) + farX < 0.5 || std::min(a.x(), b.x()) - farX > band.width - 0.5))
        return;
    if (!within(a.y(), dy, band.y0 - reach, band.y1 + reach) ||
        !within(a.x(), dx, -reach, band.width + reach))
        return;
    const double s0 = t0 * len, s1 = t1 * len;
    // Where s0 falls in the pattern: in entry k, `pos` into it.
    const std::vector<double> &lengths = dashes.lengths;
    const double turns = (at + s0 + dashes.offset) / dashes.total;
    double pos = (turns - std::floor(turns)) * dashes.total;
    size_t k = 0;
    for (size_t left = lengths.size(); left > 0 && pos >= lengths[k]; --left) {
        pos -= lengths[k];
        k = k + 1 == lengths.size() ? 0 : k + 1;
    }
    // Entry k begins `d` after s0 (before it where begun earlier), counted from s0 so that the
    // walk steps on however far along a far segment s0 lies.
    // The next entry by a compare: a remainder costs a division per dash and gap.
    for (double d = -std::max(0.0, pos); d <= s1 - s0; k = k + 1 == lengths.size() ? 0 : k + 1) {
        const double from = s0 + d, to = s0 + d + lengths[k];
        if (k % 2 == 0 && to > 0 && from < len) {
            const double u0 = std::max(from, 0.0), u1 = std::min(to, len);
            const End &e0 = from < 0 ? join : cap, &e1 = to > len ? through : cap;
            const double y0 = a.y() + ty * u0, y1 = a.y() + ty * u1;
            // A dash at the band's edge whose pixels all lie in the next band.
            const double far = across * std::fabs(tx) +
                               (std::max(beyond(e0), beyond(e1)) + kHalfDiagonal) * std::fabs(ty) +
                               kMargin;
            if (band.plain || (std::max(y0, y1) + far >= top && std::min(y0, y1) - far <= bottom))
                addStretch(band, a.x() + tx * u0, y0, a.x() + tx * u1, y1, r, e0, e1);
        }
        d += lengths[k];
    }
}

// The premultiplied pixel of `color` at each coverage level 0..255.
struct InkLevels {
    QRgb at[256];
    explicit InkLevels(QColor color)
    {
        const QRgb c = color.rgba();
        const uint32_t ca = qAlpha(c);
        for (uint32_t m = 0; m < 256; ++m) {
            const uint32_t a = (ca * m + 127) / 255;
            at[m] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), int(a)));
        }
    }
};

// Lays `ink` (the colour through the coverage over device pixels `box`) with the painter's
// clip and opacity.
void drawInk(QPainter *p, const QImage &ink, const QRect &box, QPointF shift)
{
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(QPointF(box.left() - shift.x(), box.top() - shift.y()), ink);
    p->restore();
}

// Lays `color` through `mask` (coverage 0..255 over device pixels `box`) with the painter's
// clip and opacity.
bool layThrough(QPainter *p, const QImage &mask, const QRect &box, QPointF shift, QColor color)
{
    QImage ink = reusedImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (ink.isNull())
        return false;
    const InkLevels levels(color);
    for (int y = 0; y < box.height(); ++y) {
        const uint8_t *m = mask.constScanLine(y);
        auto *o = reinterpret_cast<QRgb *>(ink.scanLine(y));
        for (int x = 0; x < box.width(); ++x)
            o[x] = levels.at[m[x]];
    }
    drawInk(p, ink, box, shift);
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

std::atomic<bool> g_plainStretches{false};

} // namespace

void strokeCoveragePlainForTesting(bool plain)
{
    g_plainStretches = plain;
}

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
    // Enough work to be worth the mask's own cost; a device and a pen it draws as Qt does. Qt's
    // dasher costs seconds for a few thousand dashes, which a hundred long segments have.
    constexpr qsizetype kFewest = 1024;
    constexpr double kFinest = 0.1; // pixels of a whole dash pattern
    const bool few =
        pen.style() == Qt::SolidLine ? in.size() < kFewest && !tangled(in) : in.size() < 2;
    if (few || pen.brush().style() != Qt::SolidPattern || pen.isCosmetic() || pen.widthF() <= 0 ||
        pen.joinStyle() != Qt::RoundJoin)
        return false;
    const std::optional<ImageBands> state = ImageBands::capture(p);
    if (!state)
        return false;
    const QImage &image = *state->image;
    if (image.devicePixelRatio() != 1.0)
        return false;
    const double dx = state->device.dx(), dy = state->device.dy();
    double r = pen.widthF() / 2;
    End cap;
    if (pen.capStyle() == Qt::SquareCap)
        cap.reach = r;
    else if (pen.capStyle() == Qt::RoundCap)
        cap.round = true;
    Dashes dashes;
    bool dashed = pen.style() != Qt::SolidLine;
    if (dashed) {
        if (pen.style() == Qt::NoPen)
            return true;
        // Qt's pattern counts in pen widths, as a line's dashes are scaled by its width.
        for (qreal d : pen.dashPattern())
            dashes.lengths.push_back(std::max(0.0, double(d)) * pen.widthF());
        if (dashes.lengths.size() < 2 || dashes.lengths.size() % 2)
            return false;
        for (size_t k = 0; k < dashes.lengths.size(); ++k) {
            dashes.total += dashes.lengths[k];
            // An empty dash is a dot only under a round or square cap.
            if (k % 2 == 0 && dashes.lengths[k] <= 0 && pen.capStyle() != Qt::FlatCap)
                return false;
        }
        if (!(dashes.total > 0) || !std::isfinite(dashes.total))
            return false;
        dashes.offset = pen.dashOffset() * pen.widthF();
        // Dashes finer than the samples of a pixel are a thinner solid line to them.
        if (dashes.total < kFinest) {
            double on = 0;
            for (size_t k = 0; k < dashes.lengths.size(); k += 2)
                on += dashes.lengths[k];
            r *= on / dashes.total;
            dashed = false;
        }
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
        at[i] = at[i - 1] + distance(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
    for (QPointF &q : pts)
        q -= QPointF(box.left(), box.top());
    // The pen's colour through the coverage, level by level, written by the bands themselves.
    QImage ink = reusedImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (ink.isNull())
        return false;
    const InkLevels levels(pen.color());
    // Detached once, here, not on the workers.
    uchar *const bits = ink.bits();
    const size_t stride = size_t(ink.bytesPerLine());
    const bool aliased = !state->hints.testFlag(QPainter::Antialiasing);
    const bool plain = g_plainStretches.load(std::memory_order_relaxed);
    // Bands of 16 rows, or for a short line three to a thread of the pool, from 4 rows to 64
    // (within 256 KiB of a band's coverage and marks): each band walks every segment, and a
    // stretch across bands is set up in each, which on few threads costs more than the rows.
    constexpr size_t kShort = 1 << 14;
    const int tallest = std::clamp(int((size_t(256) << 10) / (8 * size_t(box.width()))), 16, 64);
    // The plain way is one band: its pixels are the same in any bands.
    const int kRows =
        plain ? box.height()
        : pts.size() > kShort
            ? 16
            : std::clamp(int(std::ceil(box.height() / (3.0 * double(parallel::threadCount())))), 4,
                         tallest);
    const size_t bands = size_t((box.height() + kRows - 1) / kRows);
    const auto paintBand = [&](size_t k) {
        const int y0 = int(k) * kRows, y1 = std::min(box.height(), y0 + kRows);
        const size_t w = size_t(box.width());
        // Kept by each thread from band to band and draw to draw: fresh pages cost more than
        // the band's own work on a short line.
        thread_local std::vector<float> cover;
        thread_local std::vector<int32_t> open;
        cover.assign(size_t(y1 - y0) * w, 0.0f);
        open.resize(size_t(y1 - y0) * (w + 1));
        for (size_t row = 0; row < size_t(y1 - y0); ++row)
            for (size_t x = 0; x <= w; ++x)
                open[row * (w + 1) + x] = int32_t(x);
        Direction last;
        const Band band{cover.data(), open.data(), y0, y1, box.width(), aliased, &last, plain};
        // A row band is only the mask's own pixels: the rest of each segment is cut off.
        const double yt = y0 - reach, yb = y1 + reach;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const double ya = pts[i].y(), yz = pts[i + 1].y();
            if ((ya < yt && yz < yt) || (ya > yb && yz > yb))
                continue;
            if (dashed)
                addDashes(band, pts.data(), i, pts.size(), r, cap, dashes, at[i], at[i + 1] - at[i],
                          reach);
            else
                addSegment(band, pts.data(), i, pts.size(), r, cap);
        }
        for (int y = y0; y < y1; ++y) {
            const size_t row = size_t(y - y0) * w;
            auto *to = reinterpret_cast<QRgb *>(bits + size_t(y) * stride);
            for (size_t x = 0; x < w; ++x)
                // lround of the level in [0, 255], exactly (its float plus a half is exact in a
                // double), without a call per pixel.
                to[x] = levels.at[uint8_t(int(double(cover[row + x] * 255) + 0.5))];
        }
    };
    eachBand(bands, paintBand);
    // Laid by the painter (its clip and opacity).
    drawInk(p, ink, box, QPointF(dx, dy));
    return true;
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
