// Marker outlines as matplotlib's MarkerStyle gives them, from a table generated from it.

#include "lib/plot/markershapes_p.h"

#include <QHash>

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

} // namespace

MarkerShape markerShape(const std::string &kept, const std::string &fillstyle, double size)
{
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
