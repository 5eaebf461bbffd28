#pragma once

#include <QByteArray>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>

#include <functional>
#include <string>
#include <vector>

namespace orvane::plot {

struct GouraudMesh;

// Markers of an SVG export written as one shared path and a <use> per point, and long
// polylines written with shortest numbers. Qt's generator writes what it gets marker by marker
// (a stamp image becomes an embedded PNG each) and formats every coordinate through a text
// stream, so these are kept here, a placeholder text marks their place in the drawing order,
// and spliceInto() puts them in. One per export, on the GUI thread; while it lives, drawMarkers
// sends the markers of SVG painters on this thread here.
class SvgMarks {
public:
    SvgMarks();
    ~SvgMarks();
    SvgMarks(const SvgMarks &) = delete;
    SvgMarks &operator=(const SvgMarks &) = delete;

    // The sink of this thread's SVG export, if one is running.
    static SvgMarks *active();

    // Records markers of `path` (around 0, 0) at `pts` in the painter's coordinates, faces
    // taken by index modulo their count, and draws their placeholder. False (nothing drawn)
    // for fewer than 64 markers, or where `p` does not paint an SVG or its opacity is not
    // whole.
    // `strokeFaces` strokes each marker in its own face colour (a scatter's "face" edges).
    bool draw(QPainter *p, const QPainterPath &path, const std::vector<QPointF> &pts, bool filled,
              const std::vector<QColor> &faces, const QPen &pen, bool strokeFaces = false);

    // Records a polyline of `n` points stroked with p's pen (drawPolyline), cut at p's clip,
    // and draws its placeholder. False (nothing drawn) for fewer than 1024 points wholly
    // inside the clip, or where `p` does not paint an SVG, its opacity is not whole or its pen
    // is not a solid or custom-dashed one of one colour and some width.
    bool polyline(QPainter *p, const QPointF *pts, int n);

    // Past this many triangles (a file of some 28 MB: 1.1 kB each) a Gouraud mesh is laid in
    // as an image.
    static constexpr size_t kMostGouraudTriangles = 25'000;

    // Records a Gouraud mesh as matplotlib writes one, per triangle a linear gradient from
    // each corner's colour to nothing at the opposite edge, and draws its placeholder. The
    // gradients are summed by a filter that reads them as images (matplotlib's reads the
    // background, which browsers and librsvg do not give), so each point has exactly the
    // corners' colours weighted by its barycentric coordinates; readers without filters show
    // each triangle in its corners' mean colour. False (nothing drawn) where `p` does not
    // paint an SVG or its opacity is not whole.
    bool gouraud(QPainter *p, const GouraudMesh &mesh);

    // The generator's output with each placeholder replaced by its markers or polyline, handed
    // to `write` piece by piece (a long polyline's text is not copied into one buffer first).
    // Throws, having written nothing, when a placeholder is missing.
    void spliceInto(const QByteArray &svg,
                    const std::function<void(const char *, qsizetype)> &write) const;

private:
    // Draws the placeholder of the markup made of `pieces`.
    void place(QPainter *p, std::vector<std::string> pieces);

    std::string m_prefix;
    std::vector<std::vector<std::string>> m_groups; // each placeholder's markup, in order
};

} // namespace orvane::plot
