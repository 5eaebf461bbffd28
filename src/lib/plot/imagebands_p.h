#pragma once

#include <QImage>
#include <QPainter>

#include <optional>

namespace orvane::plot {

// What a draw needs to be split into parts painted on several threads at once: the image a
// painter paints through Qt's rasterizer and the state its parts take over. A part is a
// painter of its own on the same pixels, with the same transform and clip narrowed to the
// part's box; Qt rasterizes the same outline whatever the clip, so a pixel inside the box gets
// what the one painter would give it.
struct ImageBands {
    QImage *image;
    QTransform device; // a shift at most
    bool clipped;
    QRectF clip; // logical coordinates: one rectangle
    QPainter::RenderHints hints;
    double opacity;

    // The bands of `p`; none where it does not paint an image through the rasterizer, shifts
    // more than it moves, composes other than source-over, clips to more than one rectangle,
    // or when there is one thread or this is a pool task already.
    static std::optional<ImageBands> of(QPainter *p);
    // The same state whatever the threads: for a draw repeated elsewhere, on a worker.
    static std::optional<ImageBands> capture(QPainter *p);

    // Begins `q` on `view`, a header over the image's pixels, as a part clipped to `box`
    // (logical coordinates, on whole device pixels).
    void begin(QPainter &q, QImage &view, const QRectF &box) const;
};

} // namespace orvane::plot
