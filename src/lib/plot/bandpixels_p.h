#pragma once

// The pixels a filled band touches on a raster image: matplotlib fills a contour's bands
// unsmoothed through Agg's binary renderer, so every pixel a band's polygons reach at all
// takes its colour.

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QTransform>

namespace orvane::plot {

struct TouchedPixels {
    QRect at;     // device pixels: the path's device bounds made whole pixels
    QImage image; // ARGB32 premultiplied over `at`: `colour` where touched, clear elsewhere
};

// The pixels of `at` to which an antialiased fill of `path` (painter coordinates; `device` a
// shift) gives any coverage, as Qt's raster engine covers them in an image of `at` cleared
// first. An empty `at` (and no image) where the bounds hold no pixel. Throws where the image
// cannot be had.
TouchedPixels touchedPixels(const QPainterPath &path, const QTransform &device, QRgb colour);

} // namespace orvane::plot
