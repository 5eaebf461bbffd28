#include "lib/plot/imagebands_p.h"

#include "lib/parallel/pool.h"

#include <QPaintEngine>

namespace orvane::plot {

std::optional<ImageBands> ImageBands::of(QPainter *p)
{
    if (parallel::threadCount() < 2 || parallel::inTask())
        return std::nullopt;
    return capture(p);
}

std::optional<ImageBands> ImageBands::capture(QPainter *p)
{
    QPaintEngine *engine = p->paintEngine();
    const QTransform device = p->deviceTransform();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image ||
        device.type() > QTransform::TxTranslate ||
        p->compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const bool clipped = p->hasClipping();
    if (clipped && p->clipRegion().rectCount() > 1)
        return std::nullopt;
    return ImageBands{static_cast<QImage *>(engine->paintDevice()), device,           clipped,
                      clipped ? p->clipBoundingRect() : QRectF(),   p->renderHints(), p->opacity()};
}

void ImageBands::begin(QPainter &q, QImage &view, const QRectF &box) const
{
    // The image's own pixels under another header: no copy, no detach.
    view = QImage(const_cast<uchar *>(image->constBits()), image->width(), image->height(),
                  image->bytesPerLine(), image->format());
    q.begin(&view);
    q.setRenderHints(hints);
    q.setTransform(device);
    q.setOpacity(opacity);
    if (clipped) {
        q.setClipRect(clip);
        q.setClipRect(box, Qt::IntersectClip);
    } else {
        q.setClipRect(box);
    }
}

} // namespace orvane::plot
