#pragma once

// Agg's pixel grid: where Agg puts the vertices of a path of only horizontal and vertical
// segments, and of a marker, in raster output. Coordinates here are continuous device
// pixels (pixel i covers [i, i + 1)), y down.

#include <QPaintEngine>
#include <qcustomplot.h>

#include <cmath>

namespace orvane::plot {

// A stroke an odd number of pixels wide (rounded) is centred on pixel centres, an even one on
// pixel edges, so that it covers whole pixels.
inline double snapOffset(double widthPixels)
{
    return int(std::floor(widthPixels + 0.5)) % 2 ? 0.5 : 0.0;
}

// A vertex of a snapped path: rounded to the nearest pixel edge, then the stroke's offset.
inline double snapped(double v, double widthPixels)
{
    return std::floor(v + 0.5) + snapOffset(widthPixels);
}

// A marker's anchor: Agg rounds a marker's position to a pixel edge before it lays the
// (snapped) marker path there.
inline double markerAnchor(double v)
{
    return std::floor(v + 0.5);
}

// Whether the painter draws pixels (snapping applies) rather than a vector file.
inline bool onPixelGrid(const QCPPainter *p)
{
    const QPaintEngine *engine = p->paintEngine();
    return !p->modes().testFlag(QCPPainter::pmVectorized) && engine &&
           engine->type() == QPaintEngine::Raster;
}

// Whether the painter stands half a pixel right and down of continuous device pixels, as an
// antialiased QCPPainter does (unless told it paints a vector file, which the exports do not).
inline bool painterHalfShifted(const QCPPainter *p)
{
    return !p->modes().testFlag(QCPPainter::pmVectorized) && p->antialiasing();
}

// A continuous device coordinate in the painter's coordinates, the painter's shift known.
inline double painterCoord(bool halfShifted, double v)
{
    return halfShifted ? v - 0.5 : v;
}

// Continuous device pixels to the painter's coordinates.
inline double painterCoord(const QCPPainter *p, double v)
{
    return painterCoord(painterHalfShifted(p), v);
}

// A data point as the plot's axes map it, in Agg's device pixels: QCustomPlot's value axis maps
// from a bottom edge one pixel high.
inline QPointF aggDevice(QPointF mapped)
{
    return {mapped.x(), mapped.y() + 1};
}

// Whether the painter's marks are placed as Agg places them (an aliased painter keeps
// QCustomPlot's places).
inline bool aggPlaced(const QCPPainter *p)
{
    return p->modes().testFlag(QCPPainter::pmVectorized) || p->antialiasing();
}

// A device point in the painter's coordinates, snapped in raster output for a stroke `width`
// pixels wide when `snap`.
inline QPointF aggPainterPoint(const QCPPainter *p, QPointF device, double width, bool snap)
{
    if (snap && onPixelGrid(p))
        device = QPointF(snapped(device.x(), width), snapped(device.y(), width));
    return {painterCoord(p, device.x()), painterCoord(p, device.y())};
}

// Whether a segment runs along x or y, as Agg's snapping asks of every segment of a path.
inline bool axisAligned(QPointF a, QPointF b)
{
    return std::fabs(a.x() - b.x()) < 1e-4 || std::fabs(a.y() - b.y()) < 1e-4;
}

} // namespace orvane::plot
