#pragma once

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace orvane::plot {

// The most vertices Qt's raster engine fills as one polygon: past it, it prints "Polygon too
// complex for filling." and fills nothing.
inline constexpr qsizetype kMostFillVertices = 0xffff;

// Fills `poly` with the painter's brush and pen by the nonzero rule, as matplotlib fills: where
// the outline overlaps itself the fill stays. As a polygon on a raster device; as a path past
// the engine's limit, which paths have none, and on vector devices, since Qt's SVG writer drops
// a polygon's fill rule.
inline void fillPolygonAnySize(QPainter *p, const QPolygonF &poly)
{
    const bool raster = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster;
    if (poly.size() > kMostFillVertices || !raster) {
        QPainterPath path;
        path.addPolygon(poly);
        path.closeSubpath();
        path.setFillRule(Qt::WindingFill);
        p->drawPath(path);
    } else {
        p->drawPolygon(poly, Qt::WindingFill);
    }
}

// Fills a long band (fill_between's outline: points along one edge, then as many back along the
// other at the same x, x never going back) chunk by chunk with the painter's brush and no pen,
// with the same pixels as one fill of the whole outline; false (nothing drawn) where the outline
// is short, no such band, or its chunks cannot be cut at whole device pixels on a raster image.
bool fillBandChunks(QPainter *p, const QPolygonF &outline);

// Fills a long outline in any order (a band whose x goes back and forth) with the painter's
// solid brush and no pen as one fill would, through a coverage mask gathered on the pool; false
// (nothing drawn) for a short outline, a pen or another brush, or a device that is not an image
// painted by Qt's rasterizer with at most a shift.
bool fillCoverage(QPainter *p, const QPolygonF &outline, Qt::FillRule rule = Qt::WindingFill);

// Whether drawing in strips cut at whole device pixels gives the pixels of one drawing: a
// raster image, shifted at most. Not every vector writer keeps the clips (Qt's SVG generator
// drops them: the strips overlap, and a translucent shape shows stripes).
inline bool stripsMatchOneDrawing(QPainter *p)
{
    return p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster &&
           p->deviceTransform().type() <= QTransform::TxTranslate;
}

} // namespace orvane::plot
