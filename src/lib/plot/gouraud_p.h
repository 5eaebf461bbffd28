#pragma once

// Gouraud-shaded triangles as Agg draws them (matplotlib's pcolormesh shading "gouraud"): each
// triangle dilated by half a pixel, its coverage the exact area of that outline on each pixel,
// its colour interpolated along the scanlines from the dilated corners in 8-bit steps.

#include <QImage>
#include <QPointF>
#include <QRect>

#include <array>
#include <cstdint>

namespace orvane::plot {

// A corner colour: red, green, blue, alpha in 0..1, not premultiplied.
using CornerColour = std::array<double, 4>;

// Blends the triangle with corners `pts` (device pixels, y down, pixel i over [i, i + 1))
// coloured `colours` onto `layer` (ARGB32 premultiplied), whose pixel (0, 0) is device pixel
// `origin`, inside `clip` (device pixels).
void drawGouraudTriangle(QImage &layer, QPoint origin, const QRect &clip,
                         const std::array<QPointF, 3> &pts,
                         const std::array<CornerColour, 3> &colours);

} // namespace orvane::plot
