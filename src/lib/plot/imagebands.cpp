#include "lib/plot/imagebands_p.h"

#include "lib/parallel/pool.h"
#include "lib/parallel/vectorstate.h"

#include <QPaintEngine>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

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

void paintParts(std::size_t parts, const std::function<void(std::size_t)> &paint)
{
    const auto inTurn = [&] {
        for (std::size_t i = 0; i < parts; ++i) {
            parallel::clearUpperVectorState();
            paint(i);
        }
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    if (parts < 2 || !pool || pool->contains(QThread::currentThread())) {
        inTurn();
        return;
    }
    // Threads the pool has free now; a part waits for none taken by longer work.
    const int free = pool->maxThreadCount() - pool->activeThreadCount();
    if (free < 2) {
        inTurn();
        return;
    }
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::exception_ptr error;
    QSemaphore done;
    const auto drain = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < parts;) {
            parallel::clearUpperVectorState();
            try {
                paint(i);
            } catch (...) {
                const std::lock_guard<std::mutex> g(lock);
                if (!error)
                    error = std::current_exception();
                next.store(parts);
            }
        }
        done.release();
    };
    const int helpers = int(std::min<std::size_t>(parts, std::size_t(free)));
    int started = 0;
    try {
        for (; started < helpers; ++started)
            pool->start(drain);
    } catch (...) {
        // The parts go to those started; with none, to the caller.
        if (started == 0) {
            drain();
            started = 1;
        }
    }
    done.acquire(started);
    if (error)
        std::rethrow_exception(error);
}

} // namespace orvane::plot
