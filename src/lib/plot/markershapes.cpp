// Marker outlines as matplotlib's MarkerStyle gives them, from a table generated from it.

#include "lib/plot/markershapes_p.h"

#include "lib/plot/fontlookup_p.h"
#include "lib/plot/markercodes.h"
#include "lib/plot/mathtext.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainterPathStroker>

#include <algorithm>
#include <string_view>

namespace orvane::plot {

namespace {

struct MarkerVertex {
    int code;
    double x, y;
};

struct MarkerShapeData {
    const char *marker, *fillstyle;
    bool filled;
    int join, cap;
    int first, count, altFirst, altCount;
};

#include "lib/plot/markerpathdata.inc"

QPainterPath unitPath(int first, int count)
{
    QPainterPath out;
    const MarkerVertex *v = kMarkerVertices + first;
    // Flipped as it is read: the table is y up, pixels y down.
    auto at = [&](int i) { return QPointF(v[i].x, -v[i].y); };
    for (int i = 0; i < count;) {
        switch (v[i].code) {
        case 1:
            out.moveTo(at(i++));
            break;
        case 3:
            if (i + 1 >= count)
                return out;
            out.quadTo(at(i), at(i + 1));
            i += 2;
            break;
        case 4:
            if (i + 2 >= count)
                return out;
            out.cubicTo(at(i), at(i + 1), at(i + 2));
            i += 3;
            break;
        case 79:
            out.closeSubpath();
            ++i;
            break;
        default:
            out.lineTo(at(i++));
        }
    }
    return out;
}

struct UnitShape {
    QPainterPath path, alt;
    bool filled;
    int join, cap;
};

const QHash<QString, UnitShape> &unitShapes()
{
    static const QHash<QString, UnitShape> table = [] {
        QHash<QString, UnitShape> t;
        for (const MarkerShapeData &d : kMarkerShapes)
            t.insert(QString::fromLatin1(d.marker) + QLatin1Char('\n') +
                         QString::fromLatin1(d.fillstyle),
                     {unitPath(d.first, d.count), unitPath(d.altFirst, d.altCount), d.filled,
                      d.join, d.cap});
        return t;
    }();
    return table;
}

// A text marker's glyphs and rules, baseline at y 0, in pixels of a large font, as matplotlib
// builds its TextPath in the math font set (DejaVu Sans, letters oblique; plain runs upright).
// `box` is the box of that path's vertices: control points, and each glyph's origin, where
// every contour closes, and the text's own origin when a rule is drawn.
struct TextOutline {
    QPainterPath path;
    QRectF box;
};

TextOutline textMarkerOutline(const std::string &kept)
{
    QFont font(resolveFontFamily("DejaVu Sans"));
    font.setPointSizeF(100);
    TextOutline out;
    std::vector<QPointF> origins;
    auto glyphs = [&](QPointF at, const QFont &f, const QString &text) {
        const QFontMetricsF fm(f);
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString one = text.mid(i, n);
            QPainterPath g;
            g.addText(at, f, one);
            if (!g.isEmpty()) {
                origins.push_back(at);
                out.path.addPath(g);
            }
            at.rx() += fm.horizontalAdvance(one);
            i += n;
        }
    };
    double x = 0;
    for (const TextMarkerRun &run : textMarkerRuns(kept)) {
        if (!run.math) {
            const QString text = QString::fromStdString(run.text);
            glyphs(QPointF(x, 0), font, text);
            x += QFontMetricsF(font).horizontalAdvance(text);
            continue;
        }
        const MathText math(run.text, font);
        for (const MathText::Item &item : math.items()) {
            if (const auto *g = std::get_if<MathText::Glyphs>(&item)) {
                QFont f = font;
                f.setPointSizeF(g->pointSize);
                f.setItalic(g->italic);
                glyphs(QPointF(x + g->x, g->y), f, g->text);
            } else {
                const auto &r = std::get<MathText::Rule>(item);
                QPainterPath line;
                for (size_t i = 0; i < r.points.size(); ++i) {
                    const QPointF p = r.points[i] + QPointF(x, 0);
                    i ? line.lineTo(p) : line.moveTo(p);
                }
                QPainterPathStroker stroke;
                stroke.setWidth(r.width);
                stroke.setCapStyle(Qt::FlatCap);
                stroke.setJoinStyle(Qt::MiterJoin);
                out.path.addPath(stroke.createStroke(line));
                origins.emplace_back(0, 0);
            }
        }
        x += math.size().width();
    }
    if (out.path.isEmpty())
        return out;
    const QRectF ink = out.path.controlPointRect();
    double x0 = ink.left(), x1 = ink.right(), y0 = ink.top(), y1 = ink.bottom();
    for (const QPointF &p : origins) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    out.box = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    return out;
}

MarkerShape textMarkerShape(const std::string &kept, const std::string &fillstyle, double size)
{
    MarkerShape out;
    out.join = Qt::RoundJoin;
    out.cap = Qt::FlatCap;
    out.filled = fillstyle != "none";
    const TextOutline glyphs = textMarkerOutline(kept);
    // Centred on that box, its larger side one.
    const double side = std::max(glyphs.box.width(), glyphs.box.height());
    if (glyphs.path.isEmpty() || !(side > 0))
        return out;
    QTransform t;
    t.scale(size / side, size / side);
    t.translate(-glyphs.box.center().x(), -glyphs.box.center().y());
    out.path = t.map(glyphs.path);
    return out;
}

} // namespace

MarkerShape markerShape(const std::string &kept, const std::string &fillstyle, double size)
{
    if (isTextMarker(kept))
        return textMarkerShape(kept, fillstyle, size);
    const auto &table = unitShapes();
    auto it = table.constFind(QString::fromStdString(kept) + QLatin1Char('\n') +
                              QString::fromStdString(fillstyle));
    if (it == table.constEnd())
        it = table.constFind(QString::fromStdString(kept) + QStringLiteral("\nfull"));
    if (it == table.constEnd())
        return {QPainterPath(), QPainterPath(), false};
    const QTransform scale = QTransform::fromScale(size, size);
    MarkerShape out;
    out.path = scale.map(it->path);
    // matplotlib's circle is four cubic arcs; a true circle is the same to the pixel, and the
    // SVG writer keeps it exact where it would round the arcs' control points.
    if ((kept == "o" || kept == ".") && it->alt.isEmpty()) {
        const double r = (kept == "o" ? 0.5 : 0.25) * size;
        out.path = QPainterPath();
        out.path.addEllipse(QPointF(0, 0), r, r);
    }
    out.alt = scale.map(it->alt);
    out.filled = it->filled;
    out.join = it->join == 1 ? Qt::RoundJoin : it->join == 2 ? Qt::BevelJoin : Qt::MiterJoin;
    out.cap = it->cap == 1 ? Qt::RoundCap : it->cap == 2 ? Qt::SquareCap : Qt::FlatCap;
    return out;
}

} // namespace orvane::plot
