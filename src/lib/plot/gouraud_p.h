#pragma once

// Gouraud-shaded triangles as Agg draws them (matplotlib's pcolormesh shading "gouraud"): each
// triangle dilated by half a pixel, its coverage the exact area of that outline on each pixel,
// its colour interpolated along the scanlines from the dilated corners in 8-bit steps.

#include <QImage>
#include <QPointF>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

namespace orvane::plot {

// A corner colour: red, green, blue, alpha in 0..1, not premultiplied.
using CornerColour = std::array<double, 4>;

// Blends the triangle with corners `pts` (device pixels, y down, pixel i over [i, i + 1))
// coloured `colours` onto `layer` (ARGB32 premultiplied), whose pixel (0, 0) is device pixel
// `origin`, inside `clip` (device pixels).
void drawGouraudTriangle(QImage &layer, QPoint origin, const QRect &clip,
                         const std::array<QPointF, 3> &pts,
                         const std::array<CornerColour, 3> &colours);

// The triangles Agg draws a mesh of cols x rows points as: each cell four about its centre,
// whose colour is the mean of its corners', cell by cell. `xs`, `ys` are the points' places,
// `xm`, `ym` the cells' centres; fn(corners, colours) is called for each triangle in order.
template <class Fn>
void forEachGouraudTriangle(const std::vector<double> &xs, const std::vector<double> &ys,
                            const std::vector<double> &xm, const std::vector<double> &ym,
                            const std::vector<CornerColour> &colours, Fn &&fn)
{
    const size_t cols = xs.size(), rows = ys.size();
    for (size_t i = 0; i + 1 < rows; ++i)
        for (size_t j = 0; j + 1 < cols; ++j) {
            const size_t a = i * cols + j, b = a + 1, c = a + cols + 1, d = a + cols;
            const QPointF ring[4] = {
                {xs[j], ys[i]}, {xs[j + 1], ys[i]}, {xs[j + 1], ys[i + 1]}, {xs[j], ys[i + 1]}};
            const size_t at[4] = {a, b, c, d};
            const QPointF centre(xm[j], ym[i]);
            CornerColour mid;
            for (size_t k = 0; k < 4; ++k)
                mid[k] = (colours[a][k] + colours[b][k] + colours[c][k] + colours[d][k]) / 4.0;
            for (size_t k = 0; k < 4; ++k)
                fn(std::array<QPointF, 3>{ring[k], ring[(k + 1) % 4], centre},
                   std::array<CornerColour, 3>{colours[at[k]], colours[at[(k + 1) % 4]], mid});
        }
}

// A Gouraud mesh for a vector file: three corners a triangle in the painter's coordinates,
// each with its colour in bytes, as the raster drawing rounds them; one alpha for all.
struct GouraudMesh {
    std::vector<QPointF> points;
    std::vector<std::array<uint8_t, 3>> colours;
    double alpha = 1;
    QRectF clip; // the axes' box
};

// The triangles of the mesh (as forEachGouraudTriangle takes it) that reach into `clip`, or
// false, having made nothing, where their corners' alphas differ (the file's shadings carry
// one alpha) or more than `most` would be kept.
bool vectorGouraudMesh(const std::vector<double> &xs, const std::vector<double> &ys,
                       const std::vector<double> &xm, const std::vector<double> &ym,
                       const std::vector<CornerColour> &colours, const QRectF &clip, size_t most,
                       GouraudMesh &out);

} // namespace orvane::plot
