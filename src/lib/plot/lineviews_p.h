#pragma once

#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace orvane::plot {

// Strokes a dense run strip by strip with the same pixels as one drawPolyline with `pen`;
// false (nothing drawn) where the run does not fold enough to gain, the strips cannot be cut
// at whole device pixels or the device is not painted by Qt's rasterizer.
bool strokePieces(QPainter *p, const QPen &pen, const QPolygonF &run);

// Consecutive points in one pixel column (the floor of x) collapsed to their first, lowest and
// highest in the order they came, and last: the rule of a simplified line, for points already
// on the screen (a long step line once its steps are drawn out).
QPolygonF collapsedColumns(const QPolygonF &run);

} // namespace orvane::plot
