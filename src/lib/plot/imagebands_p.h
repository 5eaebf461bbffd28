#pragma once

#include <QImage>
#include <QPainter>

class QCPPainter;

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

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
    // Narrows q's clip to `box` again, as begin() does: for a painter begun for another box.
    void clipTo(QPainter &q, const QRectF &box) const;
    // The painted area (the clip, or the whole image) cut into at most `most` bands of whole
    // device rows, each `fewestRows` high or more, top to bottom, as boxes for begin(); none
    // where fewer than two fit.
    std::vector<QRectF> rowBands(std::size_t most, int fewestRows) const;
};

// Paints a run of p's in bands of rows on Qt's pool (paintParts): prepare() once on the caller
// when the bands are known, then paint(q, band, index) once per band, with q a painter of p's
// state and modes clipped to that band. False, and nothing run, where p does not paint an
// image (ImageBands::of) or fewer than two bands of `fewestRows` fit.
bool paintRowBands(QCPPainter *p, int fewestRows,
                   const std::function<void(QCPPainter &, const QRectF &, std::size_t)> &paint,
                   const std::function<void()> &prepare = {});

// Calls paint(i) for every i in [0, parts) on the caller and threads of Qt's global pool and
// returns when all have ended, rethrowing the first failure. Qt's raster engine hands long runs
// of spans to that pool from any thread outside it; painting the parts on its own threads keeps
// those runs on the thread that paints them, where parts painted on other threads would all
// queue for the pool and wait on one another. The caller paints parts too: the helpers only
// make it quicker, so a helper Qt never started leaves nothing undone. Within one of the pool's
// threads the parts are painted in turn. On a background thread
// (parallel::becomeBackgroundThread) a pool of lowered threads of its own paints them instead.
// Meanwhile the caller tells its parallel::TickScope how many parts are painted, and no part starts
// once its parallel::StopScope's flag is raised (parallel::Stopped).
void paintParts(std::size_t parts, const std::function<void(std::size_t)> &paint);
// The same for parts that keep what they set up from part to part (a painter begun once):
// paint(i, slot) with slot below `slotCount` (at least one), each slot on one thread at a time, 0
// the caller's; on fewer threads than there are slots, some go unused.
void paintParts(std::size_t parts, std::size_t slotCount,
                const std::function<void(std::size_t, std::size_t)> &paint);
// The slots paintParts can use on this thread: the helpers its pool may give and the caller.
std::size_t paintSlots();

// A painter of `to` for each slot of paintParts, begun on the first part its slot paints (and
// `setUp` then) and clipped anew to each part's box after: a painter begun for every part grows
// its raster buffers again each time, and those reallocations contend for the allocator's locks
// across the threads. Made on the thread that calls paintParts; the painters end as it goes.
class PartPainters {
public:
    PartPainters(const ImageBands &to, std::function<void(QPainter &)> setUp);
    // Slot `slot`'s painter, clipped to `box`. Its state is as setUp left it, so a part that
    // changes more restores it.
    QPainter &at(std::size_t slot, const QRectF &box);
    // The slots to hand paintParts.
    std::size_t slotCount() const { return m_slots.size(); }

private:
    struct Slot {
        QImage view;
        QPainter q; // ends before its view goes
    };
    const ImageBands &m_to;
    std::function<void(QPainter &)> m_setUp;
    std::vector<Slot> m_slots;
};

} // namespace orvane::plot
