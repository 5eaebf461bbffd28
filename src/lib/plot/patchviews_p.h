#pragma once

#include <QPainter>
#include <QPolygonF>

namespace orvane::plot {

// The most vertices Qt's raster engine fills as one polygon: past it, it prints "Polygon too
// complex for filling." and fills nothing.
inline constexpr qsizetype kMostFillVertices = 0xffff;

// Fills a long band (fill_between's outline: points along one edge, then as many back along the
// other at the same x, x never going back) piece by piece with the painter's brush and no pen,
// with the same pixels as one fill of the whole outline; false (nothing drawn) where the outline
// is short, no such band, or its pieces cannot be cut at whole device pixels on a raster image.
bool fillBandPieces(QPainter *p, const QPolygonF &outline);

} // namespace orvane::plot
