#pragma once

// The pixels a filled band touches on a raster image: matplotlib fills a contour's bands
// unsmoothed through Agg's binary renderer, so every pixel a band's polygons reach at all
// takes its colour.

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include <vector>

namespace orvane::plot {

struct TouchedPixels {
    QRect at;     // device pixels: the path's device bounds made whole pixels
    QImage image; // ARGB32 premultiplied over `at`: `colour` where touched, clear elsewhere
};

// The pixels of `at` to which an antialiased fill of `path` (painter coordinates; `device` a
// shift) gives any coverage, as Qt's raster engine covers them in an image of `at` cleared
// first; `at` empty (and no image) where the bounds hold no pixel. The image's groups of rows
// are filled independently (each group once, from any thread), then taken. Throws where the
// image cannot be had.
class BandPixels {
public:
    BandPixels(const QPainterPath &path, const QTransform &device, QRgb colour);
    int groups() const { return m_groups; }
    void fill(int group);
    TouchedPixels take() { return std::move(m_out); }

private:
    void fillRuns(int from, int to);

    TouchedPixels m_out;
    uchar *m_bits = nullptr;
    QRgb m_colour;
    int m_groups = 0, m_runs = 0;
    std::vector<QPoint> m_fixed;     // the outline in 1/64 pixels of the image
    std::vector<int> m_subpathStart; // each subpath's first point, then the end
    std::vector<int> m_from, m_kept; // the subpaths reaching each run of rows
};

// All groups filled on the caller.
TouchedPixels touchedPixels(const QPainterPath &path, const QTransform &device, QRgb colour);

// The subpaths of a band's cells (lines only) in groups whose bounds stay further apart than the
// clipper's tolerances, each group's subpaths in their order in `cells`, the groups in the order
// of their first: one group's union never depends on another's, so each is simplified alone and
// gives the rings the whole path's simplified() gives for it. One group (`cells` itself) where
// the path cannot be split so.
std::vector<QPainterPath> apartGroups(const QPainterPath &cells);

// The simplified outlines of a band's groups as one path in painter coordinates, each ring of
// at most 1024 points whose drawn sides are all level or upright but one snapped onto whole
// device pixels (`device` a shift), as Agg snaps such a path.
QPainterPath snappedOutline(const std::vector<QPainterPath> &outlines, const QTransform &device);

} // namespace orvane::plot
