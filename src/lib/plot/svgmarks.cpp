#include "lib/plot/svgmarks_p.h"

#include "lib/parallel/pool.h"
#include "lib/plot/gouraud_p.h"
#include "lib/plot/numbertext_p.h"

#include <QPaintEngine>
#include <QRandomGenerator>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace orvane::plot {

namespace {

thread_local SvgMarks *t_active = nullptr;

// A coordinate to a ten-thousandth of a point, shortest form: finer than antialiasing
// resolves (a thousandth moved the edges of one-pixel dots by a few levels) and half the
// bytes of full precision.
void putNumber(std::string &out, double v)
{
    putFixed(out, v, 4);
}

// " x,y", a polyline's point, at `to` (room for kPointRoom), its end; null where a coordinate
// is too large for fixedDigits.
constexpr size_t kPointRoom = 2 + 2 * kMostFixedChars;

char *pointDigits(char *to, QPointF q)
{
    *to = ' ';
    char *end = fixedDigits<4>(to + 1, q.x());
    if (!end)
        return nullptr;
    *end = ',';
    return fixedDigits<4>(end + 1, q.y());
}

void putColour(std::string &out, const char *attr, const char *opacityAttr, const QColor &c)
{
    static const char hex[] = "0123456789abcdef";
    out += ' ';
    out += attr;
    out += "=\"#";
    for (int v : {c.red(), c.green(), c.blue()}) {
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    out += '"';
    if (c.alpha() != 255) {
        out += ' ';
        out += opacityAttr;
        out += "=\"";
        putNumber(out, c.alphaF());
        out += '"';
    }
}

void putFill(std::string &out, const QColor &c)
{
    if (c.alpha() == 0)
        out += " fill=\"none\"";
    else
        putColour(out, "fill", "fill-opacity", c);
}

// The path's outline; a subpath that ends where it began is closed, as Qt's stroker takes it.
void putPath(std::string &out, const QPainterPath &path)
{
    const int n = path.elementCount();
    int start = 0;
    auto close = [&](int end) {
        if (end - start > 1 && path.elementAt(start).x == path.elementAt(end - 1).x &&
            path.elementAt(start).y == path.elementAt(end - 1).y)
            out += 'Z';
    };
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            close(i);
            start = i;
            out += 'M';
            break;
        case QPainterPath::LineToElement:
            out += 'L';
            break;
        case QPainterPath::CurveToElement:
            out += 'C';
            break;
        case QPainterPath::CurveToDataElement:
            out += ' ';
            break;
        }
        putNumber(out, e.x);
        out += ' ';
        putNumber(out, e.y);
    }
    close(n);
}

const char *capName(Qt::PenCapStyle c)
{
    return c == Qt::FlatCap ? "butt" : c == Qt::RoundCap ? "round" : "square";
}

const char *joinName(Qt::PenJoinStyle j)
{
    return j == Qt::RoundJoin ? "round" : j == Qt::BevelJoin ? "bevel" : "miter";
}

// The pen's width, caps, joins and miter limit as attributes, each ending with its quote.
void putStrokeShape(std::string &g, const QPen &pen)
{
    g += " stroke-width=\"";
    putNumber(g, pen.widthF());
    g += "\" stroke-linecap=\"";
    g += capName(pen.capStyle());
    g += "\" stroke-linejoin=\"";
    g += joinName(pen.joinStyle());
    g += "\" stroke-miterlimit=\"";
    putNumber(g, pen.miterLimit());
    g += '"';
}

} // namespace

SvgMarks::SvgMarks()
{
    // A placeholder no figure text holds by chance.
    char buf[17];
    const auto res = std::to_chars(buf, buf + 16, QRandomGenerator::global()->generate64(), 16);
    m_prefix = "orvanemarks" + std::string(buf, res.ptr) + "n";
    if (!t_active)
        t_active = this;
}

SvgMarks::~SvgMarks()
{
    if (t_active == this)
        t_active = nullptr;
}

SvgMarks *SvgMarks::active()
{
    return t_active;
}

bool SvgMarks::draw(QPainter *p, const QPainterPath &path, const std::vector<QPointF> &pts,
                    bool filled, const std::vector<QColor> &faces, const QPen &pen,
                    bool strokeFaces)
{
    // A few markers are as well written by the generator, each in its own element.
    constexpr size_t kFrom = 64;
    const QPaintEngine *engine = p->paintEngine();
    if (pts.size() < kFrom || !engine || engine->type() != QPaintEngine::SVG || p->opacity() < 1)
        return false;
    const std::string id = "mk" + std::to_string(m_groups.size());
    const bool stroked = pen.style() != Qt::NoPen;
    // Qt's generator writes no clip, so markers wholly outside the clip are left out here
    // (they would show past the axes); those that cross its edge are kept whole.
    const double grow = stroked ? pen.widthF() : 0.0;
    const QRectF reach = path.boundingRect().adjusted(-grow, -grow, grow, grow);
    const bool clipped = p->hasClipping();
    const QRectF clip = clipped ? p->clipBoundingRect() : QRectF();
    const bool perPoint = filled && faces.size() > 1;

    std::string g;
    g.reserve(pts.size() * 40 + 512);
    g += "<defs><path id=\"";
    g += id;
    g += "\" d=\"";
    putPath(g, path);
    g += "\"/></defs>\n<g";
    if (!filled || faces.empty())
        g += " fill=\"none\"";
    else if (!perPoint)
        putFill(g, faces[0]);
    g += path.fillRule() == Qt::WindingFill ? " fill-rule=\"nonzero\"" : " fill-rule=\"evenodd\"";
    if (stroked) {
        putColour(g, "stroke", "stroke-opacity", pen.color());
        putStrokeShape(g, pen);
    } else {
        g += " stroke=\"none\"";
    }
    g += ">\n";
    // Each face once: a scatter's colours repeat per point.
    std::vector<std::string> fills;
    if (perPoint) {
        fills.resize(faces.size());
        for (size_t k = 0; k < faces.size(); ++k) {
            putFill(fills[k], faces[k]);
            if (strokeFaces && stroked)
                putColour(fills[k], "stroke", "stroke-opacity", faces[k]);
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const QPointF pt = pts[i];
        if (!std::isfinite(pt.x()) || !std::isfinite(pt.y()))
            continue;
        if (clipped && !clip.intersects(reach.translated(pt)))
            continue;
        g += "<use xlink:href=\"#";
        g += id;
        g += "\" x=\"";
        putNumber(g, pt.x());
        g += "\" y=\"";
        putNumber(g, pt.y());
        g += '"';
        if (perPoint)
            g += fills[i % fills.size()];
        g += "/>\n";
        ++kept;
    }
    g += "</g>";
    if (kept > 0)
        place(p, {std::move(g)});
    return true;
}

namespace {

// The part of segment a-b inside `r` as fractions [t0, t1] of it; false where none is.
bool cutSegment(QPointF a, QPointF b, const QRectF &r, double &t0, double &t1)
{
    t0 = 0;
    t1 = 1;
    const double d[2] = {b.x() - a.x(), b.y() - a.y()};
    const double lo[2] = {r.left() - a.x(), r.top() - a.y()};
    const double hi[2] = {r.right() - a.x(), r.bottom() - a.y()};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (lo[k] > 0 || hi[k] < 0)
                return false;
            continue;
        }
        double e0 = lo[k] / d[k], e1 = hi[k] / d[k];
        if (e0 > e1)
            std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1)
            return false;
    }
    return true;
}

struct Stretch {
    size_t from, to; // its points: run[from..to)
    double offset;   // length along the run before its first point
};

} // namespace

bool SvgMarks::polyline(QPainter *p, const QPointF *pts, int n)
{
    constexpr int kFrom = 1024;
    const QPaintEngine *engine = p->paintEngine();
    const QPen pen = p->pen();
    if (n < 2 || !engine || engine->type() != QPaintEngine::SVG || p->opacity() < 1 ||
        pen.isCosmetic() || pen.widthF() <= 0 || pen.brush().style() != Qt::SolidPattern ||
        (pen.style() != Qt::SolidLine && pen.style() != Qt::CustomDashLine))
        return false;
    // Qt's generator writes no clip, and its renderer (like other plain viewers) reads none:
    // the run is cut at the clip's box, and the clip path is written for the viewers that
    // read it, so a zoomed line shows nothing past the axes. Caps and joins still reach a
    // little over where the cut leaves them.
    const bool clipped = p->hasClipping();
    const QRectF box = clipped ? p->clipBoundingRect() : QRectF();
    const double reach = 0.75 * pen.widthF() + 1;
    bool within = true;
    if (clipped) {
        const QRectF inner = box.adjusted(reach, reach, -reach, -reach);
        const double l = inner.left(), r = inner.right(), t = inner.top(), b = inner.bottom();
        within = l < r && t < b;
        for (int i = 0; i < n && within; ++i)
            within = pts[i].x() >= l && pts[i].x() <= r && pts[i].y() >= t && pts[i].y() <= b;
    }
    // A short run wholly inside is as well written by the generator.
    if (n < kFrom && within)
        return false;
    // The points written: the run itself when it lies wholly inside, else its cut stretches.
    std::vector<QPointF> kept;
    std::vector<Stretch> stretches;
    const QPointF *run = pts;
    if (within) {
        stretches.push_back({0, size_t(n), 0.0});
    } else {
        kept.reserve(size_t(n));
        double along = 0;
        bool open = false;
        for (int i = 0; i + 1 < n; ++i) {
            const QPointF a = pts[i], b = pts[i + 1];
            const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
            double t0, t1;
            if (std::isfinite(len) && cutSegment(a, b, box, t0, t1)) {
                const QPointF c = a + t0 * (b - a), d = a + t1 * (b - a);
                if (!open || t0 > 0) {
                    if (open)
                        stretches.back().to = kept.size();
                    stretches.push_back({kept.size(), 0, along + t0 * len});
                    kept.push_back(c);
                }
                kept.push_back(d);
                open = t1 == 1;
                if (!open)
                    stretches.back().to = kept.size();
            } else if (open) {
                stretches.back().to = kept.size();
                open = false;
            }
            if (std::isfinite(len))
                along += len;
        }
        if (open)
            stretches.back().to = kept.size();
        run = kept.data();
    }
    std::string g;
    g.reserve(stretches.size() * 64 + 512);
    std::string clipId;
    if (clipped) {
        clipId = "cl" + std::to_string(m_groups.size());
        g += "<defs><clipPath id=\"";
        g += clipId;
        g += "\"><rect x=\"";
        putNumber(g, box.x());
        g += "\" y=\"";
        putNumber(g, box.y());
        g += "\" width=\"";
        putNumber(g, box.width());
        g += "\" height=\"";
        putNumber(g, box.height());
        g += "\"/></clipPath></defs>\n";
    }
    g += "<g fill=\"none\"";
    if (clipped) {
        g += " clip-path=\"url(#";
        g += clipId;
        g += ")\"";
    }
    putColour(g, "stroke", "stroke-opacity", pen.color());
    // As the generator writes a dashed pen: the pattern and offset in pen widths, scaled.
    const bool dashed = pen.style() == Qt::CustomDashLine;
    if (dashed) {
        g += " stroke-dasharray=\"";
        const QList<qreal> dashes = pen.dashPattern();
        for (qsizetype k = 0; k < dashes.size(); ++k) {
            if (k)
                g += ',';
            putNumber(g, dashes[k] * pen.widthF());
        }
        g += '"';
    }
    putStrokeShape(g, pen);
    g += ">\n";
    // The points in chunks of a stretch, formatted on the pool, each point's text starting at a
    // space; the chunks are written as they are, with the markup between them.
    constexpr size_t kChunk = 1 << 12;
    struct Chunk {
        size_t from, to;
    };
    std::vector<Chunk> chunks;
    for (const Stretch &pc : stretches)
        if (pc.to - pc.from >= 2)
            for (size_t a = pc.from; a < pc.to; a += kChunk)
                chunks.push_back({a, std::min(pc.to, a + kChunk)});
    std::vector<std::string> text(chunks.size());
    parallel::run(text.size(), [&](size_t k) {
        // Written in place, room for the longest point the integer route writes.
        std::string &o = text[k];
        o.resize((chunks[k].to - chunks[k].from) * kPointRoom);
        char *at = o.data();
        for (size_t i = chunks[k].from; i < chunks[k].to; ++i) {
            if (char *end = pointDigits(at, run[i])) {
                at = end;
                continue;
            }
            o.resize(size_t(at - o.data()));
            o += ' ';
            putNumber(o, run[i].x());
            o += ',';
            putNumber(o, run[i].y());
            const size_t used = o.size();
            o.resize(used + (chunks[k].to - i - 1) * kPointRoom);
            at = o.data() + used;
        }
        o.resize(size_t(at - o.data()));
    });
    std::vector<std::string> pieces;
    pieces.reserve(text.size() + 2 * stretches.size() + 2);
    size_t next = 0;
    for (const Stretch &pc : stretches) {
        if (pc.to - pc.from < 2)
            continue;
        g += "<polyline";
        if (dashed) {
            g += " stroke-dashoffset=\"";
            putNumber(g, pen.dashOffset() * pen.widthF() + pc.offset);
            g += '"';
        }
        g += " points=\"";
        pieces.push_back(std::exchange(g, std::string()));
        for (; next < chunks.size() && chunks[next].to <= pc.to; ++next)
            pieces.push_back(std::move(text[next]));
        g += "\"/>\n";
    }
    g += "</g>";
    pieces.push_back(std::move(g));
    place(p, std::move(pieces));
    return true;
}

namespace {

void putHex(std::string &out, const std::array<uint8_t, 3> &c)
{
    static const char hex[] = "0123456789abcdef";
    out += '#';
    for (uint8_t v : c) {
        out += hex[v >> 4];
        out += hex[v & 15];
    }
}

void putTriangle(std::string &out, const QPointF *t)
{
    for (int k = 0; k < 3; ++k) {
        out += k ? 'L' : 'M';
        putNumber(out, t[k].x());
        out += ' ';
        putNumber(out, t[k].y());
    }
    out += 'Z';
}

} // namespace

bool SvgMarks::gouraud(QPainter *p, const GouraudMesh &mesh)
{
    const QPaintEngine *engine = p->paintEngine();
    if (!engine || engine->type() != QPaintEngine::SVG || p->opacity() < 1)
        return false;
    const size_t n = mesh.points.size() / 3;
    const std::string id = "gm" + std::to_string(m_groups.size());
    // The filter's region: from the origin (Chromium draws an image of an element from the
    // region's corner, librsvg from the origin) to the mesh's far edges within the clip, a
    // point beyond.
    double x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const QPointF &q : mesh.points) {
        x1 = std::max(x1, q.x());
        y1 = std::max(y1, q.y());
    }
    const QRectF region(QPointF(0, 0), QPointF(std::min(x1, mesh.clip.right()) + 1,
                                               std::min(y1, mesh.clip.bottom()) + 1));
    if (n == 0 || region.isEmpty() || !(mesh.alpha > 0))
        return true;
    // Per triangle: corner k's gradient runs from its colour at the corner to nothing at the
    // foot of the perpendicular on the opposite edge, as its barycentric coordinate does.
    // Formatted in chunks on the pool: the gradients, the three corners' triangles, the
    // outline and the flat triangles, each in order.
    constexpr size_t kChunk = 1 << 11;
    const size_t chunks = (n + kChunk - 1) / kChunk;
    std::vector<std::array<std::string, 6>> text(chunks);
    parallel::run(chunks, [&](size_t c) {
        std::array<std::string, 6> &o = text[c];
        for (size_t t = c * kChunk; t < std::min(n, (c + 1) * kChunk); ++t) {
            const QPointF *v = mesh.points.data() + 3 * t;
            const double area = (v[1].x() - v[0].x()) * (v[2].y() - v[0].y()) -
                                (v[2].x() - v[0].x()) * (v[1].y() - v[0].y());
            if (!(std::fabs(area) > 1e-9))
                continue; // covers nothing
            const std::string name = id + "t" + std::to_string(t);
            for (int k = 0; k < 3; ++k) {
                const QPointF a = v[k], b = v[(k + 1) % 3], e = v[(k + 2) % 3];
                const QPointF d = e - b;
                const double u = QPointF::dotProduct(a - b, d) / QPointF::dotProduct(d, d);
                const QPointF foot = b + u * d;
                const std::array<uint8_t, 3> &col = mesh.colours[3 * t + size_t(k)];
                std::string &g = o[0];
                g += "<linearGradient id=\"";
                g += name;
                g += char('a' + k);
                g += "\" gradientUnits=\"userSpaceOnUse\" x1=\"";
                putNumber(g, a.x());
                g += "\" y1=\"";
                putNumber(g, a.y());
                g += "\" x2=\"";
                putNumber(g, foot.x());
                g += "\" y2=\"";
                putNumber(g, foot.y());
                g += "\"><stop offset=\"0\" stop-color=\"";
                putHex(g, col);
                g += "\"/><stop offset=\"1\" stop-color=\"";
                putHex(g, col);
                g += "\" stop-opacity=\"0\"/></linearGradient>\n";
                std::string &f = o[size_t(1 + k)];
                f += "<path d=\"";
                putTriangle(f, v);
                f += "\" fill=\"url(#";
                f += name;
                f += char('a' + k);
                f += ")\"/>\n";
            }
            putTriangle(o[4], v);
            // What a reader without filters shows: the triangle in its corners' mean colour.
            std::array<uint8_t, 3> mean{};
            for (size_t k = 0; k < 3; ++k)
                mean[k] = uint8_t((mesh.colours[3 * t][k] + mesh.colours[3 * t + 1][k] +
                                   mesh.colours[3 * t + 2][k] + 1) /
                                  3);
            o[5] += "<path d=\"";
            putTriangle(o[5], v);
            o[5] += "\" fill=\"";
            putHex(o[5], mean);
            o[5] += "\"/>\n";
        }
    });
    std::vector<std::string> markup;
    markup.reserve(chunks * 6 + 16);
    const auto parts = [&](size_t part) {
        for (auto &t : text)
            markup.push_back(std::move(t[part]));
    };
    std::string g = "<defs>\n<clipPath id=\"" + id + "k\"><rect x=\"";
    putNumber(g, mesh.clip.x());
    g += "\" y=\"";
    putNumber(g, mesh.clip.y());
    g += "\" width=\"";
    putNumber(g, mesh.clip.width());
    g += "\" height=\"";
    putNumber(g, mesh.clip.height());
    g += "\"/></clipPath>\n";
    markup.push_back(std::exchange(g, std::string()));
    parts(0);
    for (size_t k = 0; k < 3; ++k) {
        markup.push_back("<g id=\"" + id + char('a' + k) + "\" stroke=\"none\">\n");
        parts(1 + k);
        markup.push_back("</g>\n");
    }
    markup.push_back("<path id=\"" + id + "u\" fill=\"#000000\" stroke=\"none\" d=\"");
    parts(4);
    // The corners' layers summed, then made whole where the triangles' antialiased edges meet
    // (the sum's colour over its coverage), and cut to the mesh's outline. What the filter is
    // applied to is not drawn.
    g = "\"/>\n<filter id=\"" + id +
        "f\" filterUnits=\"userSpaceOnUse\" color-interpolation-filters=\"sRGB\" x=\"";
    putNumber(g, region.x());
    g += "\" y=\"";
    putNumber(g, region.y());
    g += "\" width=\"";
    putNumber(g, region.width());
    g += "\" height=\"";
    putNumber(g, region.height());
    g += "\">\n";
    for (char k : {'a', 'b', 'c', 'u'}) {
        g += "<feImage xlink:href=\"#";
        g += id;
        g += k;
        g += "\" result=\"";
        g += k;
        g += "\"/>\n";
    }
    g += "<feComposite in=\"a\" in2=\"b\" operator=\"arithmetic\" k2=\"1\" k3=\"1\" "
         "result=\"ab\"/>\n<feComposite in=\"ab\" in2=\"c\" operator=\"arithmetic\" k2=\"1\" "
         "k3=\"1\"/>\n<feColorMatrix type=\"matrix\" values=\"1 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 "
         "0 1\"/>\n<feComposite in2=\"u\" operator=\"in\"/>\n</filter>\n</defs>\n<g "
         "clip-path=\"url(#" +
         id + "k)\"";
    if (mesh.alpha < 1) {
        g += " opacity=\"";
        putNumber(g, mesh.alpha);
        g += '"';
    }
    g += "><g stroke=\"none\" filter=\"url(#" + id + "f)\">\n";
    markup.push_back(std::exchange(g, std::string()));
    parts(5);
    markup.push_back("</g></g>");
    place(p, std::move(markup));
    return true;
}

void SvgMarks::place(QPainter *p, std::vector<std::string> pieces)
{
    const std::string token = m_prefix + std::to_string(m_groups.size());
    m_groups.push_back(std::move(pieces));
    p->save();
    p->setPen(Qt::black);
    p->drawText(QPointF(0, 0), QString::fromStdString(token));
    p->restore();
}

void SvgMarks::spliceInto(const QByteArray &svg,
                          const std::function<void(const char *, qsizetype)> &write) const
{
    // Every placeholder is found before anything is written.
    std::vector<std::pair<qsizetype, qsizetype>> places; // [open, end) of each placeholder
    qsizetype from = 0;
    for (size_t k = 0; k < m_groups.size(); ++k) {
        const QByteArray tail =
            QByteArray::fromStdString(">" + m_prefix + std::to_string(k)) + "</text>";
        const qsizetype at = svg.indexOf(tail, from);
        const qsizetype open = at < 0 ? -1 : svg.lastIndexOf("<text", at);
        if (open < from)
            throw std::runtime_error("the SVG generator did not keep the place of markers " +
                                     std::to_string(k + 1) + " of " +
                                     std::to_string(m_groups.size()));
        places.emplace_back(open, at + tail.size());
        from = at + tail.size();
    }
    from = 0;
    for (size_t k = 0; k < m_groups.size(); ++k) {
        write(svg.constData() + from, places[k].first - from);
        for (const std::string &piece : m_groups[k])
            write(piece.data(), qsizetype(piece.size()));
        from = places[k].second;
    }
    write(svg.constData() + from, svg.size() - from);
}

} // namespace orvane::plot
