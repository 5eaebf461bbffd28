#include "lib/plot/imagebands_p.h"

#include "lib/parallel/pool.h"
#include "lib/parallel/threads.h"
#include "lib/parallel/vectorstate.h"

#include <QPaintEngine>
#include <QThread>
#include <QThreadPool>
#include <qcustomplot.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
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
    clipTo(q, box);
}

void ImageBands::clipTo(QPainter &q, const QRectF &box) const
{
    if (clipped) {
        q.setClipRect(clip);
        q.setClipRect(box, Qt::IntersectClip);
    } else {
        q.setClipRect(box);
    }
}

PartPainters::PartPainters(const ImageBands &to, std::function<void(QPainter &)> setUp)
    : m_to(to), m_setUp(std::move(setUp)), m_slots(paintSlots())
{
}

QPainter &PartPainters::at(std::size_t slot, const QRectF &box)
{
    Slot &s = m_slots.at(slot);
    if (s.q.isActive()) {
        m_to.clipTo(s.q, box);
    } else {
        m_to.begin(s.q, s.view, box);
        if (m_setUp)
            m_setUp(s.q);
    }
    return s.q;
}

std::vector<QRectF> ImageBands::rowBands(std::size_t most, int fewestRows) const
{
    const double dx = device.dx(), dy = device.dy();
    const QRectF area = clipped ? clip : QRectF(QPointF(-dx, -dy), QSizeF(image->size()));
    const int top = int(std::floor(area.top() + dy));
    const int rows = int(std::ceil(area.bottom() + dy)) - top;
    const std::size_t bands =
        std::min(most, std::size_t(std::max(0, rows / std::max(1, fewestRows))));
    std::vector<QRectF> out;
    if (bands < 2)
        return out;
    for (std::size_t b = 0; b < bands; ++b) {
        const double y0 = std::floor(top + double(rows) * double(b) / double(bands));
        const double y1 = std::floor(top + double(rows) * double(b + 1) / double(bands));
        out.emplace_back(area.left(), y0 - dy, area.width(), y1 - y0);
    }
    return out;
}

bool paintRowBands(QCPPainter *p, int fewestRows,
                   const std::function<void(QCPPainter &, const QRectF &, std::size_t)> &paint,
                   const std::function<void()> &prepare)
{
    const std::optional<ImageBands> to = ImageBands::of(p);
    if (!to)
        return false;
    const std::vector<QRectF> bands = to->rowBands(2 * parallel::threadCount(), fewestRows);
    if (bands.empty())
        return false;
    if (prepare)
        prepare();
    paintParts(bands.size(), [&](std::size_t b) {
        QImage pixels;
        QCPPainter q;
        to->begin(q, pixels, bands[b]);
        q.setModes(p->modes());
        paint(q, bands[b], b);
    });
    return true;
}

namespace {

// A draw's parts and what its helpers share. Helpers reach it through a queue under a lock,
// not through what Qt's pool hands over: the thread checker sees our lock, not Qt's futexes.
struct PaintJob {
    std::size_t parts = 0;
    const std::function<void(std::size_t, std::size_t)> *paint = nullptr;
    const std::atomic<bool> *stop = nullptr; // the caller's
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> painted{0};
    std::mutex lock;
    std::condition_variable ended;
    int left = 0;             // helpers that may still paint; guarded by lock
    std::exception_ptr error; // guarded by lock
    bool closed = false;      // its entries taken back; guarded by the Waiting's lock

    // Paints the next part on `slot`, calling `after` once it is painted; false when none was
    // left. The first failure stops the handing out.
    template <typename After> bool paintNext(std::size_t slot, const After &after)
    {
        const std::size_t i = next.fetch_add(1);
        if (i >= parts)
            return false;
        parallel::clearUpperVectorState();
        try {
            if (stop && stop->load(std::memory_order_relaxed))
                throw parallel::Stopped();
            (*paint)(i, slot);
            after(painted.fetch_add(1, std::memory_order_relaxed) + 1);
        } catch (...) {
            const std::lock_guard<std::mutex> g(lock);
            if (!error)
                error = std::current_exception();
            next.store(parts);
        }
        return true;
    }

    bool partsLeft() const { return next.load() < parts; }

    void helperDone(int helpers = 1)
    {
        const std::lock_guard<std::mutex> g(lock);
        if ((left -= helpers) == 0)
            ended.notify_one();
    }
};

// A helper's place in the queue: its draw and the slot it paints on, which goes with it from
// part to part whichever pool thread runs it.
struct Entry {
    PaintJob *job;
    std::size_t slot;
};

// The jobs waiting for the helpers of one pool, one entry per helper asked for.
struct Waiting {
    std::mutex lock;
    std::deque<Entry> jobs; // guarded by lock
};

// Qt's global pool for the program's own drawing, and a pool of its own for background
// threads (parallel::becomeBackgroundThread), whose helpers are lowered alike: each pool's
// helpers serve only its own queue, so a lowered thread never paints for the window.
struct Helpers {
    QThreadPool *pool;
    Waiting *waiting;
    bool background;
};

Helpers helpersHere()
{
    static Waiting foreground;
    if (!parallel::inBackgroundThread())
        return {parallel::paintingPool(), &foreground, false};
    static Waiting background;
    return {parallel::backgroundPaintingPool(), &background, true};
}

// What each helper started on a pool runs: the job of the entry it takes.
void helpOne(const Helpers &helpers)
{
    // Lowered once, the first time this pool thread helps.
    if (helpers.background && !parallel::inBackgroundThread())
        parallel::becomeBackgroundThread();
    Entry entry{};
    {
        const std::lock_guard<std::mutex> g(helpers.waiting->lock);
        if (helpers.waiting->jobs.empty())
            return;
        entry = helpers.waiting->jobs.front();
        helpers.waiting->jobs.pop_front();
    }
    PaintJob *job = entry.job;
    // One part, then back to the pool: the raster engine's own runs of the caller's part wait
    // in the pool's queue, and would wait for every part behind a helper that painted on.
    if (job->paintNext(entry.slot, [](std::size_t) {}) && job->partsLeft()) {
        bool again = false;
        {
            const std::lock_guard<std::mutex> g(helpers.waiting->lock);
            if (!job->closed) {
                helpers.waiting->jobs.push_back(entry);
                again = true;
            }
        }
        if (again) {
            parallel::startPoolJob(helpers.pool, [helpers] { helpOne(helpers); });
            return;
        }
    }
    job->helperDone();
}

} // namespace

std::size_t paintSlots()
{
    QThreadPool *pool = helpersHere().pool;
    return pool ? std::size_t(std::max(0, pool->maxThreadCount())) + 1 : 1;
}

void paintParts(std::size_t parts, const std::function<void(std::size_t)> &paint)
{
    paintParts(parts, paintSlots(), [&](std::size_t i, std::size_t) { paint(i); });
}

void paintParts(std::size_t parts, std::size_t slotCount,
                const std::function<void(std::size_t, std::size_t)> &paint)
{
    const auto inTurn = [&] {
        const std::atomic<bool> *stop = parallel::currentStop();
        for (std::size_t i = 0; i < parts; ++i) {
            if (stop && stop->load(std::memory_order_relaxed))
                throw parallel::Stopped();
            parallel::clearUpperVectorState();
            paint(i, 0);
            parallel::tickHere(i + 1, parts);
        }
    };
    const Helpers here = helpersHere();
    QThreadPool *pool = here.pool;
    if (parts < 2 || slotCount < 2 || !pool || pool->contains(QThread::currentThread())) {
        inTurn();
        return;
    }
    // Threads the pool has free now; a part waits for none taken by longer work.
    const int free = pool->maxThreadCount() - pool->activeThreadCount();
    if (free < 1) {
        inTurn();
        return;
    }
    PaintJob job;
    job.parts = parts;
    job.paint = &paint;
    job.stop = parallel::currentStop();
    // Slot 0 is the caller's; each helper has one of its own.
    const int helpers = int(std::min<std::size_t>({parts - 1, std::size_t(free), slotCount - 1}));
    job.left = helpers;
    {
        const std::lock_guard<std::mutex> g(here.waiting->lock);
        for (int k = 0; k < helpers; ++k)
            here.waiting->jobs.push_back({&job, std::size_t(k) + 1});
    }
    // A helper may take another draw's entry, whose own helper then serves ours.
    for (int k = 0; k < helpers; ++k)
        parallel::startPoolJob(pool, [here] { helpOne(here); });
    // The caller paints as well, so the draw ends though Qt started no helper (it does not
    // say when it could not make a thread). The caller's progress is told on its own thread;
    // a tick that says stop ends the handing out.
    std::exception_ptr stopped;
    while (job.paintNext(0, [&](std::size_t painted) {
        if (stopped)
            return;
        try {
            parallel::tickHere(painted, parts);
        } catch (...) {
            stopped = std::current_exception();
            job.next.store(parts);
        }
    })) {
    }
    // Entries no helper has taken are taken back: no helper to come paints anything now.
    std::size_t untaken = 0;
    {
        const std::lock_guard<std::mutex> g(here.waiting->lock);
        job.closed = true;
        untaken = std::erase_if(here.waiting->jobs, [&](const Entry &e) { return e.job == &job; });
    }
    if (untaken > 0)
        job.helperDone(int(untaken));
    // The helpers still painting their last part are waited for before the caller goes on.
    std::unique_lock<std::mutex> g(job.lock);
    while (!job.ended.wait_for(g, std::chrono::milliseconds(40), [&] { return job.left == 0; }))
        if (!stopped) {
            g.unlock();
            try {
                parallel::tickHere(job.painted.load(std::memory_order_relaxed), parts);
            } catch (...) {
                stopped = std::current_exception();
                job.next.store(parts);
            }
            g.lock();
        }
    if (stopped)
        std::rethrow_exception(stopped);
    if (job.error)
        std::rethrow_exception(job.error);
}

} // namespace orvane::plot
