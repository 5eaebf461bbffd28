#pragma once

#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace orvane::plot {

// Strokes a dense run strip by strip with the same pixels as one drawPolyline with `pen`;
// false (nothing drawn) where the run does not fold enough to gain or the strips cannot be
// cut at whole device pixels.
bool strokePieces(QPainter *p, const QPen &pen, const QPolygonF &run);

} // namespace orvane::plot
