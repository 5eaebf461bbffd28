// Drawing and picking of texts and annotations, with their arrows.

#include "lib/plot/artistview.h"
#include "lib/plot/fontlookup_p.h"
#include "lib/plot/textpaths_p.h"

#include <QPainterPath>

#include <cmath>
#include <functional>

namespace orvane::plot {

namespace {

QFont textFont(const Text &t, double ppp)
{
    return figureFont(FontSpec{t.family, t.fontstyle, t.fontweight}, t.fontsize * ppp);
}

// The offset of the text's box from its anchor for its alignment.
QPointF alignment(const Text &t, const QFontMetricsF &fm, const QRectF &box)
{
    // The result moves the start of the baseline, in pixels with y downwards. With ascent 12 and
    // descent 4, "center" gives dy = 4, so the text spans -8 to 8 about the anchor. Alignment
    // names not listed here mean left and baseline.
    const double dx = t.ha == "center" ? -box.width() / 2 : t.ha == "right" ? -box.width() : 0;
    const double dy = t.va == "center"   ? fm.ascent() / 2 - fm.descent() / 2
                      : t.va == "top"    ? fm.ascent()
                      : t.va == "bottom" ? -fm.descent()
                                         : 0;
    return {dx, dy};
}

QPointF anchor(const ArtistPlottable &pl, const Text &t)
{
    // Offsets are in points with y upwards, hence the scaling and the minus sign on offsetY.
    const double ppp = pl.pixelsPerPoint();
    return pl.toPixel(t.x, t.y, t.coords, t.coords) + QPointF(t.offsetX * ppp, -t.offsetY * ppp);
}

// The drawn box of a text in widget pixels.
QRectF textRect(const ArtistPlottable &pl, const Text &t)
{
    // Rotation is not applied here. The font metrics give a rectangle around the baseline start,
    // so it takes both the anchor and the alignment offset to place it.
    const QFontMetricsF fm(textFont(t, pl.pixelsPerPoint()));
    const QRectF box = fm.boundingRect(displayText(t.text));
    return box.translated(anchor(pl, t) + alignment(t, fm, box));
}

// matplotlib writes its styles in display coordinates with y upwards; Qt's pixels run down.
const QTransform kFlip(1, 0, 0, -1, 0, 0);

// Crossing of the line through `a` at angleA with the line through `b` at angleB, in degrees and
// y-up coordinates. Each line is written as sin * x - cos * y = r and the pair is solved by
// Cramer's rule. With 90 and 0 degrees the result is (a.x, b.y).
std::optional<QPointF> intersection(QPointF a, double angleA, QPointF b, double angleB)
{
    const double ca = std::cos(angleA * M_PI / 180), sa = std::sin(angleA * M_PI / 180);
    const double cb = std::cos(angleB * M_PI / 180), sb = std::sin(angleB * M_PI / 180);
    // This is the sine of the angle between the lines, so it is near zero exactly when they are
    // parallel.
    const double det = sa * -cb - -ca * sb;
    if (std::abs(det) < 1e-12)
        return {}; // parallel: matplotlib refuses to draw, we draw straight
    const double r1 = sa * a.x() - ca * a.y(), r2 = sb * b.x() - cb * b.y();
    return QPointF((-cb * r1 + ca * r2) / det, (-sb * r1 + sa * r2) / det);
}

double hypot(QPointF d)
{
    return std::hypot(d.x(), d.y());
}

// ConnectionStyle.connect() between two points in y-up display pixels.
QPainterPath connect(const StyleSpec &cs, QPointF a, QPointF b)
{
    // Both points and the result are y-up; handing in Qt pixels directly would bend the curves to
    // the other side. The path is one open run from a to b.
    QPainterPath path(a);
    const std::string &n = cs.name;
    if (n == "arc3") {
        // The control point sits off the middle by rad times the distance. From (0, 0) to (100, 0)
        // with rad 0.2 it is (50, -20), and the curve itself passes through (50, -10).
        const double f = cs.value("rad");
        const QPointF m = (a + b) / 2, d = b - a;
        path.quadTo(m + QPointF(f * d.y(), -f * d.x()), b);
    } else if (n == "angle3" || n == "angle") {
        const auto c = intersection(a, cs.value("angleA"), b, cs.value("angleB"));
        if (!c) {
            path.lineTo(b);
            return path;
        }
        const double rad = n == "angle" ? cs.value("rad") : 0;
        if (n == "angle3") {
            path.quadTo(*c, b);
        } else if (rad == 0) {
            path.lineTo(*c);
        } else {
            // The corner is cut rad before and after the crossing, which serves as the curve's
            // control point. From (0, 0) to (100, 50) at the default angles with rad 10, the line
            // runs to (0, 40), curves round (0, 50) to (10, 50) and goes on to b.
            const QPointF d1 = a - *c, d2 = b - *c;
            path.lineTo(*c + d1 * (rad / hypot(d1)));
            path.quadTo(*c, *c + d2 * (rad / hypot(d2)));
        }
        path.lineTo(b);
    } else if (n == "arc") {
        const double rad = cs.value("rad");
        const double armA = cs.value("armA"), armB = cs.value("armB");
        // The corner waiting to be drawn: the point where its rounding starts, then the corner
        // itself. It can only be finished once the next target is known, which is what bend()
        // does.
        std::vector<QPointF> rounded;
        QPointF last = a;
        auto bend = [&](QPointF next) {
            // Expects exactly two points in `rounded` and adds the third, rad along the way to
            // `next`. With armA 30, angleA 0, rad 5 and a at (0, 0), the corner is (25, 0), (30,
            // 0); for b at (30, 40) the exit becomes (30, 5).
            const QPointF p = rounded.back(), d = next - p;
            rounded.push_back(p + d * (rad / hypot(d)));
            path.lineTo(rounded[0]);
            path.quadTo(rounded[1], rounded[2]);
            last = rounded[2];
        };
        // An arm left at None reads as 0 and is skipped, so without arms the result is a straight
        // line.
        if (armA != 0) {
            const double t = cs.value("angleA") * M_PI / 180;
            const QPointF u(std::cos(t), std::sin(t));
            rounded = {a + u * (armA - rad), a + u * armA};
        }
        if (armB != 0) {
            const double t = cs.value("angleB") * M_PI / 180;
            const QPointF arm = b + QPointF(std::cos(t), std::sin(t)) * armB;
            // Measured from a, or from the exit of the first corner once bend() has drawn it, so
            // that the second rounding starts rad before its own corner.
            QPointF p = last, d = arm - p;
            if (!rounded.empty()) {
                bend(arm);
                p = rounded.back();
                d = arm - p;
            }
            const double dd = hypot(d);
            rounded = {p + d * ((dd - rad) / dd), arm};
        }
        if (!rounded.empty())
            bend(b);
        path.lineTo(b);
    } else if (n == "bar") {
        // The two arms leave at right angles to the bar. From (0, 0) to (100, 0) with the
        // defaults, f is 30 and the bar runs from (0, -30) to (100, -30).
        QPointF b2 = b;
        double armB = cs.value("armB");
        QPointF d = b - a;
        const double dd = hypot(d);
        QPointF u = d / dd;
        if (const auto angle = cs.get("angle")) {
            // A given angle fixes the bar's direction. b2 is the foot of b on the line through a
            // at that angle, and dl is b's distance from that line, taken off armB because that
            // arm already spans it. For b at (100, 20) and angle 0, b2 is (100, 0) and armB drops
            // by 20.
            const double t0 = *angle * M_PI / 180, dt = std::atan2(d.y(), d.x()) - t0;
            const double dl = dd * std::sin(dt), dL = dd * std::cos(dt);
            b2 = a + QPointF(std::cos(t0), std::sin(t0)) * dL;
            armB -= dl;
            u = (b2 - a) / hypot(b2 - a);
        }
        const double f = cs.value("fraction") * dd + std::max(cs.value("armA"), armB);
        path.lineTo(a + QPointF(u.y(), -u.x()) * f);
        path.lineTo(b2 + QPointF(u.y(), -u.x()) * f);
        path.lineTo(b);
    } else {
        path.lineTo(b);
    }
    return path;
}

// The points of `poly` from where it leaves `inside`, the crossing found by bisection
// (split_path_inout). A line wholly inside is kept, as matplotlib does.
QPolygonF leaving(const QPolygonF &poly, const std::function<bool(QPointF)> &inside)
{
    // A path that starts outside is returned untouched. Only the first exit counts, so a path that
    // later enters the region again keeps that part.
    if (poly.isEmpty() || !inside(poly.front()))
        return poly;
    for (qsizetype i = 1; i < poly.size(); ++i) {
        if (inside(poly[i]))
            continue;
        QPointF in = poly[i - 1], out = poly[i];
        // Throughout, `in` is inside and `out` outside. Forty halvings shrink the segment by a
        // factor of about 1e12, far below a pixel, and the cut starts at `out`, on the outer side.
        for (int k = 0; k < 40; ++k) {
            const QPointF mid = (in + out) / 2;
            (inside(mid) ? in : out) = mid;
        }
        QPolygonF rest;
        rest << out;
        for (qsizetype j = i; j < poly.size(); ++j)
            if (poly[j] != out)
                rest << poly[j];
        // If the exit falls on the last vertex, a single point remains, which has no direction for
        // a head; the uncut path is returned instead.
        return rest.size() >= 2 ? rest : poly;
    }
    return poly;
}

QPolygonF reversed(const QPolygonF &p)
{
    // leaving() trims at the front only, so callers reverse a path to trim its end and reverse it
    // back.
    return QPolygonF(QList<QPointF>(p.rbegin(), p.rend()));
}

double length(const QPolygonF &p)
{
    double l = 0;
    for (qsizetype i = 1; i < p.size(); ++i)
        l += hypot(p[i] - p[i - 1]);
    return l;
}

// The two sides of a band along `p` whose half width runs linearly from w0 to w1.
std::pair<QPolygonF, QPolygonF> band(const QPolygonF &p, double w0, double w1)
{
    QPolygonF left, right;
    // The floor keeps the width formula from dividing by zero on a path of no length.
    const double total = std::max(length(p), 1e-12);
    double run = 0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (i > 0)
            run += hypot(p[i] - p[i - 1]);
        // The direction at a vertex is taken from its two neighbours, or from the one neighbour at
        // the ends. Where these coincide the normal is zero and both sides meet on the path.
        const QPointF d = p[std::min(i + 1, p.size() - 1)] - p[std::max<qsizetype>(i - 1, 0)];
        const double dl = hypot(d);
        const QPointF n = dl > 0 ? QPointF(-d.y(), d.x()) / dl : QPointF();
        // Runs with the distance covered, not the vertex number, so uneven vertices still give an
        // even taper: from 10 to 0, the half width is 5 midway along the path.
        const double w = w0 + (w1 - w0) * run / total;
        left << p[i] + n * w;
        right << p[i] - n * w;
    }
    return {left, right};
}

// Painter and colours shared by the parts of one arrow. Each call sets both pen and brush, so the
// parts can be drawn in any sequence; the painter is borrowed.
struct ArrowPaint {
    QCPPainter *p;
    QPen edge;
    QBrush face;
    void stroke(const QPolygonF &poly) const
    {
        p->setPen(edge);
        p->setBrush(Qt::NoBrush);
        p->drawPolyline(poly);
    }
    void fill(const QPolygonF &poly) const
    {
        p->setPen(edge);
        p->setBrush(face);
        p->drawPolygon(poly);
    }
};

// ArrowStyle's _Curve heads and brackets on a path in pixels.
void curveArrow(const ArrowPaint &ap, const StyleSpec &st, QPolygonF path, double scale, double lw)
{
    // The first dash divides the name into its two ends: "<|-|>" gives "<|" and "|>", and "-"
    // gives two empty ends. The path must have at least two points, which drawArrow() has checked.
    const size_t dash = st.name.find('-');
    const std::string left = st.name.substr(0, dash), right = st.name.substr(dash + 1);
    // The bracket-and-head styles ("]->", "<-[") take the curve's head size without naming it.
    const double headL = st.value("head_length", 0.4) * scale;
    const double headW = st.value("head_width", 0.2) * scale;
    // Length of a barb from the tip; cosT and sinT belong to half the head's opening angle. At
    // scale 10 the default head is 4 long and 2 to either side, so a barb is 4.47 with sinT 0.447.
    // A head of no size gets angle 0 rather than 0 / 0.
    const double headDist = std::hypot(headL, headW);
    const double cosT = headDist > 0 ? headL / headDist : 1,
                 sinT = headDist > 0 ? headW / headDist : 0;
    // The head at `tip` pointing away from `from`; the tip moves back so that the line's
    // projecting cap does not overshoot.
    auto wedge = [&](QPointF from, QPointF tip, QPointF &shift) {
        const QPointF d = from - tip;
        const double dist = hypot(d) > 0 ? hypot(d) : 1;
        // A mitred corner reaches half the line width over sinT beyond its vertex. With lw 2 and
        // the default head that is 2.24 px, so the vertex is set back by as much.
        shift = sinT > 0 ? d * (0.5 * lw / sinT / dist) : QPointF();
        const QPointF v = d / dist * headDist;
        // The barbs are the vector back along the line, turned by the half angle to one side and
        // to the other.
        const QPointF w1(cosT * v.x() + sinT * v.y(), -sinT * v.x() + cosT * v.y());
        const QPointF w2(cosT * v.x() - sinT * v.y(), sinT * v.x() + cosT * v.y());
        const QPointF at = tip + shift;
        return QPolygonF({at + w1, at, at + w2});
    };
    auto bracket = [&](QPointF end, QPointF next, double width, double len,
                       std::optional<double> angle) {
        // Points outwards, away from the line. The bracket reaches `width` to each side, twice
        // that in all, and a length of 0, as for "|", leaves a plain bar.
        const QPointF u = (end - next) / std::max(hypot(end - next), 1e-12);
        const QPointF n1 = end + QPointF(u.y(), -u.x()) * width;
        const QPointF n2 = end + QPointF(-u.y(), u.x()) * width;
        QPolygonF b({n1 + u * len, n1, n2, n2 + u * len});
        if (angle && *angle != 0)
            b = QTransform()
                    .translate(end.x(), end.y())
                    .rotate(-*angle)
                    .translate(-end.x(), -end.y())
                    .map(b);
        return b;
    };
    // Stay zero at an end without a head, so the line keeps its full length there.
    QPointF shiftA, shiftB;
    QPolygonF headA, headB;
    // A head needs a direction, so it is left out where the outermost two points coincide.
    const bool beginHead = (left == "<" || left == "<|") && path[0] != path[1];
    const bool endHead = (right == ">" || right == "|>") && path[path.size() - 2] != path.back();
    if (beginHead)
        headA = wedge(path[1], path[0], shiftA);
    if (endHead)
        headB = wedge(path[path.size() - 2], path.back(), shiftB);
    // Only this copy is pulled back; heads and brackets are placed from the untouched path. The
    // line is stroked first so that filled heads cover its ends.
    QPolygonF line = path;
    line.front() += shiftA;
    line.back() += shiftB;
    ap.stroke(line);
    // Styles without these parameters and those left at None both use the text's scale.
    const double scaleA = st.get("scaleA").value_or(scale),
                 scaleB = st.get("scaleB").value_or(scale);
    if (beginHead)
        left == "<|" ? ap.fill(headA) : ap.stroke(headA);
    else if (left == "]" || left == "|")
        ap.stroke(bracket(path[0], path[1], st.value("widthA") * scaleA,
                          st.value("lengthA") * scaleA, st.get("angleA")));
    if (endHead)
        right == "|>" ? ap.fill(headB) : ap.stroke(headB);
    else if (right == "[" || right == "|")
        ap.stroke(bracket(path.back(), path[path.size() - 2], st.value("widthB") * scaleB,
                          st.value("lengthB") * scaleB, st.get("angleB")));
}

// "simple", "fancy" and "wedge": one filled outline along the path.
void filledArrow(const ArrowPaint &ap, const StyleSpec &st, const QPolygonF &path, double scale)
{
    const QPointF tip = path.back(), start = path.front();
    auto near = [](QPointF c, double r) { return [c, r](QPointF q) { return hypot(q - c) < r; }; };
    QPolygonF outline;
    if (st.name == "wedge") {
        // Full width at the start and none at the tip: at scale 10 the default tail is 3 px wide
        // where it begins. One side is followed forwards and the other backwards to make a closed
        // outline.
        const auto [l, r] = band(path, st.value("tail_width") * scale / 2, 0);
        outline << l << reversed(r);
    } else {
        const double headL = st.value("head_length") * scale;
        const double headW = st.value("head_width") * scale, tailW = st.value("tail_width") * scale;
        // The head is the part within head_length of the tip; the tail the rest (fancy's
        // tail reaches a little under the head).
        const QPolygonF headPath = leaving(path, [&](QPointF q) { return !near(tip, headL)(q); });
        // Fancy's tail runs on to 0.8 of the head length from the tip, so it overlaps the head by
        // a fifth. When the whole path lies within these distances of the tip, leaving() keeps it
        // whole and both head and tail cover it all.
        const double tailEnd = st.name == "fancy" ? headL * 0.8 : headL;
        const QPolygonF tailPath = reversed(leaving(reversed(path), near(tip, tailEnd)));
        const auto [hl, hr] = band(headPath, headW / 2, 0);
        if (st.name == "simple") {
            const auto [tl, tr] = band(tailPath, tailW / 2, tailW / 2);
            // Along the right side of tail and head to the tip, then back along the left; any
            // other sequence would make the outline cross itself.
            outline << tr << hr << reversed(hl) << reversed(tl);
        } else {
            // The tail starts 0.3 of its width away from the start and narrows to 0.3 of its
            // width. At scale 20 that is 2.4 px away, going from 8 px to 2.4 px wide.
            const QPolygonF tail = leaving(tailPath, near(start, tailW * 0.3));
            const auto [tl, tr] = band(tail, tailW / 2, tailW / 2 * 0.3);
            outline << tail.front() << tr << hr << reversed(hl) << reversed(tl);
        }
    }
    ap.fill(outline);
}

// FancyArrowPatch: the connection from the text to the point, clipped at `patchA` (the box,
// else the text's extent), shrunk by shrinkA/shrinkB points, then dressed by the arrow style.
// Heads scale with the text size (the arrow's mutation scale).
void drawArrow(const ArtistPlottable &pl, QCPPainter *p, const Text &t, QPointF from,
               const QPainterPath &patchA)
{
    const double ppp = pl.pixelsPerPoint();
    // Requires t.xy to be set, which paint() checks before calling.
    const QPointF tip = pl.toPixel(t.xy->first, t.xy->second);
    StyleSpec cs, st;
    try {
        cs = parseConnectionStyle(t.connectionstyle);
        st = parseArrowStyle(t.arrowstyle);
    } catch (const std::invalid_argument &) {
        return; // the property table refuses such texts; a hand-made artist draws no arrow
    }
    // connect() works y-up, so the ends are flipped on the way in and the result on the way out.
    const QPainterPath conn = kFlip.map(connect(cs, kFlip.map(from), kFlip.map(tip)));
    // Curves become short straight pieces here, which is what the clipping and banding work on. A
    // connection has a single subpath, so the first polygon is all of it.
    const QList<QPolygonF> polys = conn.toSubpathPolygons();
    if (polys.isEmpty())
        return;
    QPolygonF path = leaving(polys.front(), [&](QPointF q) { return patchA.contains(q); });
    // The shrinking follows the clipping, so shrinkA is a gap from the box's edge and not from its
    // centre. A shrink larger than what is left of the path has no effect, since leaving() keeps a
    // line that lies wholly inside.
    const double a = t.shrinkA * ppp, b = t.shrinkB * ppp;
    if (a > 0) {
        const QPointF s = path.front();
        path = leaving(path, [&](QPointF q) { return hypot(q - s) < a; });
    }
    if (b > 0) {
        const QPointF e = path.back();
        path = reversed(leaving(reversed(path), [&](QPointF q) { return hypot(q - e) < b; }));
    }
    // The drawing below needs two points and some length to find directions.
    if (path.size() < 2 || length(path) <= 0)
        return;
    const double scale = t.fontsize * ppp;
    const double lw = t.arrowLinewidth * ppp;
    QPen pen(toQColor(t.arrowColor, t.get_alpha()), lw);
    // The set-back of the tip in curveArrow() is computed for mitred corners, so the two belong
    // together.
    pen.setJoinStyle(Qt::MiterJoin);
    const ArrowPaint ap{p, pen,
                        QBrush(toQColor(t.arrowFacecolor.value_or(t.arrowColor), t.get_alpha()))};
    if (st.name == "simple" || st.name == "fancy" || st.name == "wedge")
        filledArrow(ap, st, path, scale);
    else
        curveArrow(ap, st, path, scale, lw);
}

// BoxStyle's outline around `r` (the text's extent in Qt pixels); sizes in pixels.
QPainterPath boxPath(const StyleSpec &bs, double padFallback, const QRectF &r, double mutation)
{
    // The shapes as matplotlib writes them, in y-up coordinates.
    const double pad = bs.get("pad").value_or(padFallback) * mutation;
    // Flipping makes the rectangle's bottom its lowest y: a top of 10 and a bottom of 30 give y0 =
    // -30 and, before padding, an upper edge at -10.
    double x0 = r.left(), y0 = -r.bottom(), w = r.width(), h = r.height();
    const std::string &n = bs.name;
    QPainterPath path;
    auto closed = [&](std::initializer_list<QPointF> pts) {
        path = QPainterPath();
        path.addPolygon(QPolygonF(QList<QPointF>(pts)));
        path.closeSubpath();
    };
    // Has its own branch because the width is not padded like the height; the two arrow heads make
    // up the room at the sides. For a padded height of 30 the heads are 45 tall.
    if (n == "darrow") {
        h += 2 * pad;
        x0 -= pad;
        y0 -= pad;
        const double x1 = x0 + w, y1 = y0 + h, dx = (y1 - y0) / 2, dxx = dx / 2;
        x0 += pad / 1.4;
        closed({{x0 + dxx, y0},
                {x1, y0},
                {x1, y0 - dxx},
                {x1 + dx + dxx, y0 + dx},
                {x1, y1 + dxx},
                {x1, y1},
                {x0 + dxx, y1},
                {x0 + dxx, y1 + dxx},
                {x0 - dx, y0 + dx},
                {x0 + dxx, y0 - dxx},
                {x0 + dxx, y0}});
        return kFlip.map(path);
    }
    if (n == "sawtooth" || n == "roundtooth" || n == "round4") {
        // handled below with their own padding
    } else {
        w += 2 * pad;
        h += 2 * pad;
        x0 -= pad;
        y0 -= pad;
    }
    const double x1 = x0 + w, y1 = y0 + h;
    if (n == "circle") {
        // Half the longer padded side: a text of 40 by 20 with 5 px of padding gives a radius of
        // 25.
        const double rr = std::max(w, h) / 2;
        path.addEllipse(QPointF(x0 + w / 2, y0 + h / 2), rr, rr);
    } else if (n == "larrow" || n == "rarrow") {
        const double dx = (y1 - y0) / 2, dxx = dx / 2, xa = x0 + pad / 1.4;
        closed({{xa + dxx, y0},
                {x1, y0},
                {x1, y1},
                {xa + dxx, y1},
                {xa + dxx, y1 + dxx},
                {xa - dx, y0 + dx},
                {xa + dxx, y0 - dxx},
                {xa + dxx, y0}});
        if (n == "rarrow") // LArrow mirrored about the box's own middle
            path = QTransform(-1, 0, 0, 1, 2 * r.left() + r.width(), 0).map(path);
    } else if (n == "round") {
        // A rounding_size of 0 counts as not given, so the corners are then rounded by the
        // padding.
        const double dr =
            bs.value("rounding_size") != 0 ? bs.value("rounding_size") * mutation : pad;
        path.moveTo(x0 + dr, y0);
        path.lineTo(x1 - dr, y0);
        path.quadTo(x1, y0, x1, y0 + dr);
        path.lineTo(x1, y1 - dr);
        path.quadTo(x1, y1, x1 - dr, y1);
        path.lineTo(x0 + dr, y1);
        path.quadTo(x0, y1, x0, y1 - dr);
        path.lineTo(x0, y0 + dr);
        path.quadTo(x0, y0, x0 + dr, y0);
        path.closeSubpath();
    } else if (n == "round4") {
        const double dr =
            bs.value("rounding_size") != 0 ? bs.value("rounding_size") * mutation : pad / 2;
        // The corner points lie dr inside the padded rectangle and the sides bulge outwards
        // between them by three quarters of dr. With pad 4 and dr 2, the corners are 2 px from the
        // text's extent and the middle of a side 3.5 px.
        const double ww = w + 2 * pad - 2 * dr, hh = h + 2 * pad - 2 * dr;
        const double a0 = x0 - pad + dr, b0 = y0 - pad + dr, a1 = a0 + ww, b1 = b0 + hh;
        path.moveTo(a0, b0);
        path.cubicTo(a0 + dr, b0 - dr, a1 - dr, b0 - dr, a1, b0);
        path.cubicTo(a1 + dr, b0 + dr, a1 + dr, b1 - dr, a1, b1);
        path.cubicTo(a1 - dr, b1 + dr, a0 + dr, b1 + dr, a0, b1);
        path.cubicTo(a0 - dr, b1 - dr, a0 - dr, b0 + dr, a0, b0);
        path.closeSubpath();
    } else if (n == "sawtooth" || n == "roundtooth") {
        const double tooth = bs.get("tooth_size") ? *bs.get("tooth_size") * mutation : pad * 0.5;
        const double t2 = tooth / 2;
        const double ww = w + 2 * pad - tooth, hh = h + 2 * pad - tooth;
        // An even number of teeth, at least two, chosen nearest to the wanted size; the spacing is
        // then stretched to fit. For w = 101, pad 4 and tooth 2, ww is 107, nx is 52 and dsx is
        // 2.02.
        const int nx = std::max(2, int(std::lround((ww - tooth) / (tooth * 2))) * 2);
        const int ny = std::max(2, int(std::lround((hh - tooth) / (tooth * 2))) * 2);
        const double dsx = (ww - tooth) / nx, dsy = (hh - tooth) / ny;
        const double a0 = x0 - pad + t2, b0 = y0 - pad + t2, a1 = a0 + ww, b1 = b0 + hh;
        // One full wave: out, level, in, level, at half a tooth's spacing. As nx and ny are even,
        // each side holds whole waves and ends level, ready for the outward point at the next
        // corner.
        const double off[] = {-t2, 0, t2, 0};
        QList<QPointF> v;
        v << QPointF(a0, b0);
        for (int i = 0; i < 2 * nx; ++i)
            v << QPointF(a0 + t2 + dsx * 0.5 * i, b0 + off[i % 4]);
        v << QPointF(a1 - t2, b0 - t2) << QPointF(a1, b0);
        for (int i = 0; i < 2 * ny; ++i)
            v << QPointF(a1 - off[i % 4], b0 + t2 + dsy * 0.5 * i);
        v << QPointF(a1 + t2, b1 - t2) << QPointF(a1, b1);
        for (int i = 0; i < 2 * nx; ++i)
            v << QPointF(a1 - t2 - dsx * 0.5 * i, b1 - off[i % 4]);
        v << QPointF(a0 + t2, b1 + t2) << QPointF(a0, b1);
        for (int i = 0; i < 2 * ny; ++i)
            v << QPointF(a0 + off[i % 4], b1 - t2 - dsy * 0.5 * i);
        v << QPointF(a0 - t2, b0 + t2) << v.front();
        // The points alternate between peaks or dips at odd places and level points at even ones.
        // Sawtooth joins them all with straight lines, while roundtooth uses the odd ones as
        // control points. The number of points is odd, so the pairs come out even and end back at
        // the first.
        if (n == "sawtooth") {
            path.addPolygon(QPolygonF(v));
        } else {
            path.moveTo(v[0]);
            for (qsizetype i = 1; i + 1 < v.size(); i += 2)
                path.quadTo(v[i], v[i + 1]);
        }
        path.closeSubpath();
    } else { // square
        path.addRect(QRectF(x0, y0, w, h));
    }
    return kFlip.map(path);
}

// The text's extent in its own (unrotated) frame, origin at the anchor.
QRectF localRect(const Text &t, const QFontMetricsF &fm)
{
    // Both the box outline and the arrow's start are derived from this rectangle and then turned
    // and moved, so they stay together when the text is rotated.
    const QRectF box = fm.boundingRect(displayText(t.text));
    return box.translated(alignment(t, fm, box));
}

QFont drawnFont(const Text &t, double ppp)
{
    return textFont(t, ppp);
}

// The text's box in widget pixels (turned with the text); empty without one.
QPainterPath boxOutline(const ArtistPlottable &pl, const Text &t)
{
    if (!t.bbox)
        return {};
    const double ppp = pl.pixelsPerPoint();
    const QFontMetricsF fm(drawnFont(t, ppp));
    const QPointF at = anchor(pl, t);
    try {
        // As Text.set_bbox folds it into the style: two decimals.
        const QPainterPath local =
            boxPath(parseBoxStyle(t.bbox->boxstyle), std::round(t.bbox->pad * 100) / 100,
                    localRect(t, fm), t.fontsize * ppp);
        // The rotation applies first, about the anchor, and the move second. The angle is negated
        // because Qt turns clockwise for positive angles with y downwards, while text angles run
        // counterclockwise.
        return QTransform().translate(at.x(), at.y()).rotate(-t.rotation).map(local);
    } catch (const std::invalid_argument &) {
        return {}; // refused by the property table; a hand-made artist is drawn without
    }
}

// Adds no state of its own: everything is read from the Text, so one instance serves all texts.
class TextView : public ArtistViewOf<Text> {
protected:
    void paint(const ArtistPlottable &pl, QCPPainter *p, const Text &t) const override
    {
        const double ppp = pl.pixelsPerPoint();
        const QFont font = drawnFont(t, ppp);
        p->setFont(font);
        const QString s = displayText(t.text);
        const QPointF at = anchor(pl, t);
        const QFontMetricsF fm(font);
        // As Annotation.draw: the arrow, then the box, then the text.
        const QPainterPath outline = boxOutline(pl, t);
        if (t.xy && t.arrow) {
            // The arrow starts at the middle of the text and is clipped where it leaves the
            // outline. The middle has to be turned with the text to lie inside a rotated box;
            // without a box, the upright text rectangle serves for both.
            if (!outline.isEmpty()) {
                const QTransform frame = QTransform().translate(at.x(), at.y()).rotate(-t.rotation);
                drawArrow(pl, p, t, frame.map(localRect(t, fm).center()), outline);
            } else {
                const QRectF r = textRect(pl, t);
                QPainterPath rp;
                rp.addRect(r);
                drawArrow(pl, p, t, r.center(), rp);
            }
        }
        if (!outline.isEmpty()) {
            QPen pen(toQColor(t.bbox->edgecolor, t.get_alpha()), t.bbox->linewidth * ppp);
            pen.setJoinStyle(Qt::MiterJoin);
            // Qt draws a pen of width 0 as a hairline, so no edge has to be asked for explicitly.
            p->setPen(t.bbox->linewidth > 0 ? pen : QPen(Qt::NoPen));
            p->setBrush(toQColor(t.bbox->facecolor, t.get_alpha()));
            p->drawPath(outline);
        }
        const QRectF box = fm.boundingRect(s);
        // Keeps the move and the rotation from carrying over to whatever is painted next.
        p->save();
        p->translate(at);
        p->rotate(-t.rotation);
        p->setPen(toQColor(t.color, t.get_alpha()));
        // The offset is given in the turned frame, so the alignment follows the rotated text.
        p->drawText(alignment(t, fm, box), s);
        p->restore();
    }

    // A boxed text is picked and dragged anywhere on its box.
    std::optional<QRectF> box(const ArtistPlottable &pl, const Text &t) const override
    {
        const QPainterPath outline = boxOutline(pl, t);
        // The union also covers text that reaches beyond its outline.
        return outline.isEmpty() ? textRect(pl, t) : outline.boundingRect().united(textRect(pl, t));
    }
    std::optional<std::pair<double, double>> startOf(const Text &t) const override
    {
        // No start position means the text cannot be dragged.
        if (!t.draggable)
            return {};
        return std::pair{t.x, t.y};
    }
    void moveTo(Text &t, const DragFrame &f, std::pair<double, double> start,
                QPointF delta) const override
    {
        // The new place is computed from the start and the whole movement, not from the current
        // place, so repeated calls in one drag do not add up.
        if (t.coords == Coords::Data) {
            t.x = movedAlong(f.axes.xaxis, f.x, start.first, delta.x());
            t.y = movedAlong(f.axes.yaxis, f.y, start.second, delta.y());
        } else {
            // Positions outside data coordinates are fractions of a box: 40 px to the right in a
            // box 400 px wide adds 0.1 to x. Pixels run down and fractions up, hence the minus for
            // y.
            const QRect box = t.coords == Coords::Axes ? f.axesBox : f.figureBox;
            t.x = start.first + delta.x() / box.width();
            t.y = start.second - delta.y() / box.height();
        }
    }
};

} // namespace

QPainterPath connectionPath(const StyleSpec &cs, QPointF a, QPointF b)
{
    // No flipping here, since the points are y-up already.
    return connect(cs, a, b);
}

QPainterPath boxStylePath(const StyleSpec &bs, double pad, double x0, double y0, double width,
                          double height, double mutation)
{
    // boxPath() expects a Qt rectangle and returns a Qt path, so the input is flipped here and the
    // result flipped back. For y0 = 5 and height 20 the rectangle spans -25 to -5, from which
    // boxPath() gets 5 again.
    return kFlip.map(boxPath(bs, pad, QRectF(x0, -(y0 + height), width, height), mutation));
}

void registerTextViews(void (*add)(Artist::Kind, std::unique_ptr<ArtistKindView>))
{
    // Ownership of the view passes to `add`.
    add(Artist::Kind::Text, std::make_unique<TextView>());
}

} // namespace orvane::plot
