#pragma once

// Agg's pixel grid: where Agg puts the vertices of a path of only horizontal and vertical
// segments, and of a marker, in raster output. Coordinates here are continuous device
// pixels (pixel i covers [i, i + 1)), y down.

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
    return !p->modes().testFlag(QCPPainter::pmVectorized);
}

// Continuous device pixels to the painter's coordinates: an antialiased raster QCPPainter
// stands half a pixel right and down.
inline double painterCoord(const QCPPainter *p, double v)
{
    return onPixelGrid(p) && p->antialiasing() ? v - 0.5 : v;
}

} // namespace orvane::plot
