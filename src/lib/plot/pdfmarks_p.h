#pragma once

#include <QByteArray>
#include <QPainter>
#include <QPointF>

#include <string>
#include <vector>

namespace orvane::plot {

struct GouraudMesh;

// Long and translucent polylines of a PDF export written as one stroked path each. Qt's PDF
// engine strokes a pen that is not opaque (a translucent colour or painter opacity) into
// outlines, one filled polygon per dash of nine vertices, and formats every coordinate to
// nine digits: a translucent dashed line of 1e5 points took tens of seconds and a hundred
// megabytes. Here each line is kept as path operators with its dash array and an ExtGState
// for its alpha, a small filled square at a place no figure draws marks its place in the
// drawing order (inside the clip and state Qt set up for it), and splice() rewrites the
// finished file with each square replaced by its line. Gouraud meshes take the same way, their
// shadings written as objects of their own. One per export, on the thread that
// renders it; while it lives, the line views of PDF painters on this thread send lines here.
class PdfMarks {
public:
    // `shadings`: Gouraud meshes become the file's own shadings (not for a PDF that pdftops
    // makes an EPS of: its level 2 cuts each into thousands of flat triangles).
    explicit PdfMarks(bool shadings = true);
    ~PdfMarks();
    PdfMarks(const PdfMarks &) = delete;
    PdfMarks &operator=(const PdfMarks &) = delete;

    // The sink of this thread's PDF export, if one is running.
    static PdfMarks *active();

    // Records a polyline of `n` points stroked with p's pen and draws its placeholder. False
    // (nothing drawn) for fewer than 1024 points of an opaque pen, or where `p` does not paint
    // a PDF, its transform is more than a shift and an even scale, or its pen is not a solid or
    // custom-dashed one of one colour and some width.
    bool polyline(QPainter *p, const QPointF *pts, int n);

    // Past this many triangles a Gouraud mesh is laid in as an image: 36 bytes each in the
    // file before compression, some 150 while it is made.
    static constexpr size_t kMostGouraudTriangles = 1'000'000;

    // Records a Gouraud mesh as a free-form triangle mesh shading (type 4, as matplotlib writes
    // it), clipped to its box, and draws its placeholder. False (nothing drawn) where shadings
    // are not wanted, the mesh is translucent, `p` does not paint a PDF or its transform is
    // more than a shift and a scale.
    bool gouraud(QPainter *p, const GouraudMesh &mesh);

    bool empty() const { return m_lines.empty(); }

    // Qt's PDF output (one page) with each placeholder replaced by its line, the page's
    // ExtGState entries added and the cross-reference table written anew. Throws
    // std::runtime_error saying what of the file's layout it did not find.
    QByteArray splice(const QByteArray &pdf) const;

private:
    struct Line {
        std::string ops; // the path operators, between q and Q
        double alpha = 1;
        QByteArray shading; // a shading's stream object after "N 0 obj", if the ops paint one
    };
    std::vector<Line> m_lines;
    bool m_shadings;
};

} // namespace orvane::plot
