#include "lib/plot/deferredfills_p.h"

#include "lib/parallel/pool.h"
#include "lib/parallel/threads.h"
#include "lib/plot/imagebands_p.h"
#include "lib/plot/lineviews_p.h"
#include "lib/plot/patchviews_p.h"

#include <QHash>
#include <QThread>

#include <cstring>

namespace orvane::plot {

struct DeferredFills::Job {
    size_t digest = 0;
    // The device pixels the fill can change, and what they held when the job began.
    QRect box;
    QImage beneath;
    // The painter's state over a copy of the whole device, which the worker fills as the
    // painter would have.
    ImageBands state{};
    QImage canvas;
    QBrush brush;
    // Set for a line: stroked with the pen, not filled; simplified first where asked.
    bool stroke = false;
    bool simplify = false;
    QPen pen;
    QPolygonF outline;
    // Set instead of the outline for a line cut by gaps: its runs, stroked in order.
    std::vector<QPolygonF> runs;
    bool strips = false;
    bool failed = false; // written by the worker, read once its thread has ended
    // Set on the GUI thread once the thread ended: the filled pixels in box.
    bool done = false;
    QImage pixels;
};

namespace {

// The points' hash. A band's outline of a million points is 32 MB, hashed at every drawing: its
// parts are hashed on the pool, split by its size alone, so the same points hash the same.
size_t pointsHash(const QPolygonF &points)
{
    constexpr size_t kSplitFrom = 1 << 16, kParts = 16;
    const size_t n = size_t(points.size());
    if (n < kSplitFrom)
        return qHashBits(points.constData(), n * sizeof(QPointF));
    size_t parts[kParts] = {};
    parallel::forParts(n, kParts, [&](size_t from, size_t to, size_t part) {
        parts[part] = qHashBits(points.constData() + from, (to - from) * sizeof(QPointF));
    });
    return qHashBits(parts, sizeof parts);
}

size_t digestOf(const QPolygonF &outline, const QBrush &brush, const ImageBands &s, const QPen *pen,
                bool simplify, const std::vector<QPolygonF> *runs, bool strips)
{
    size_t h = pointsHash(outline);
    h = qHashMulti(h, simplify);
    if (runs) {
        // Each run's length counts too: the same points cut elsewhere stroke other pixels.
        for (const QPolygonF &r : *runs)
            h = qHashBits(r.constData(), size_t(r.size()) * sizeof(QPointF),
                          qHashMulti(h, r.size()));
        h = qHashMulti(h, runs->size(), strips);
    }
    if (pen) {
        const QVector<qreal> dash = pen->dashPattern();
        const qreal w[] = {pen->widthF(), pen->dashOffset()};
        h = qHashBits(w, sizeof w, h);
        if (!dash.isEmpty())
            h = qHashBits(dash.constData(), size_t(dash.size()) * sizeof(qreal), h);
        h = qHashMulti(h, quint64(pen->color().rgba64()), int(pen->style()), int(pen->capStyle()),
                       int(pen->joinStyle()));
    }
    const QRgba64 c = brush.color().rgba64();
    const QTransform &t = s.device;
    const qreal m[] = {t.m11(),      t.m12(),        t.m13(),         t.m21(),  t.m22(),
                       t.m23(),      t.m31(),        t.m32(),         t.m33(),  s.clip.left(),
                       s.clip.top(), s.clip.width(), s.clip.height(), s.opacity};
    h = qHashBits(m, sizeof m, h);
    return qHashMulti(h, quint64(c), int(brush.color().spec()), s.clipped, int(s.hints),
                      s.image->width(), s.image->height(), int(s.image->format()));
}

// Whether the device still holds in `box` the pixels `beneath` kept of it.
bool holds(const QImage &device, const QRect &box, const QImage &beneath)
{
    if (beneath.size() != box.size() || beneath.format() != device.format() ||
        !device.rect().contains(box))
        return false;
    const size_t bpp = size_t(device.depth()) / 8;
    const size_t bytes = size_t(box.width()) * bpp;
    for (int y = 0; y < box.height(); ++y)
        if (std::memcmp(device.constScanLine(box.top() + y) + size_t(box.left()) * bpp,
                        beneath.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

} // namespace

DeferredFills::DeferredFills(QObject *parent) : QObject(parent) {}

DeferredFills::~DeferredFills()
{
    for (const auto &[thread, job] : m_running) {
        thread->wait();
        delete thread;
    }
}

void DeferredFills::beginPass()
{
    m_open = true;
    m_passLeftOut = false;
    for (auto &[owner, e] : m_entries)
        e.met = false;
}

void DeferredFills::endPass()
{
    m_open = false;
    std::erase_if(m_entries, [](const auto &kv) { return !kv.second.met; });
    // The workers start once the pass has drawn the rest: begun at once, a fill took the pool
    // and the plottables after it (the band's own line) drew on the GUI thread alone.
    std::vector<std::shared_ptr<Job>> waiting;
    waiting.swap(m_waiting);
    for (const std::shared_ptr<Job> &job : waiting)
        start(job);
}

bool DeferredFills::busy() const
{
    for (const auto &[owner, e] : m_entries)
        if (e.job && !e.job->done)
            return true;
    return false;
}

bool DeferredFills::busyIn(const QObject &view)
{
    const auto *fills = view.findChild<DeferredFills *>(QString(), Qt::FindDirectChildrenOnly);
    return fills && fills->busy();
}

bool DeferredFills::leaveForLaterPass(const Artist *owner)
{
    if (!m_open || !m_passLeftOut)
        return false;
    const auto it = m_entries.find(owner);
    if (it != m_entries.end() && it->second.job)
        return false;
    m_entries[owner].met = true;
    ++m_leftOut;
    return true;
}

bool DeferredFills::fill(const Artist *owner, QPainter *p, const QPolygonF &outline)
{
    if (p->pen().style() != Qt::NoPen || p->brush().style() != Qt::SolidPattern)
        return false;
    return take(owner, p, outline, false, false);
}

bool DeferredFills::stroke(const Artist *owner, QPainter *p, const QPolygonF &run, bool simplify)
{
    if (p->pen().style() == Qt::NoPen || p->pen().brush().style() != Qt::SolidPattern ||
        p->brush().style() != Qt::NoBrush)
        return false;
    return take(owner, p, run, true, simplify);
}

bool DeferredFills::strokeRuns(const Artist *owner, QPainter *p, std::vector<QPolygonF> runs,
                               bool strips)
{
    if (p->pen().style() == Qt::NoPen || p->pen().brush().style() != Qt::SolidPattern ||
        p->brush().style() != Qt::NoBrush)
        return false;
    return take(owner, p, QPolygonF(), true, false, &runs, strips);
}

bool DeferredFills::take(const Artist *owner, QPainter *p, const QPolygonF &outline, bool stroke,
                         bool simplify, std::vector<QPolygonF> *runs, bool strips)
{
    qsizetype vertices = outline.size();
    if (runs)
        for (const QPolygonF &r : *runs)
            vertices += r.size();
    if (!m_open || vertices < (stroke ? kFewestStrokeVertices : kFewestVertices) ||
        p->deviceTransform() != p->worldTransform())
        return false;
    const std::optional<ImageBands> state = ImageBands::capture(p);
    if (!state || state->image->devicePixelRatio() != 1.0 || state->image->depth() % 8 != 0)
        return false;
    // The fill stays inside the clip; without one it may reach the whole device.
    const QRect all = state->image->rect();
    const QRect box =
        state->clipped
            ? state->device.mapRect(state->clip).toAlignedRect().adjusted(-1, -1, 1, 1) & all
            : all;
    if (box.isEmpty())
        return true;
    Entry &e = m_entries[owner];
    e.met = true;
    if (m_passLeftOut && !e.job) {
        // Waits for a later pass either way: hashing its points costs the turn for nothing.
        ++m_leftOut;
        return true;
    }
    const QPen pen = p->pen();
    const size_t digest =
        digestOf(outline, p->brush(), *state, stroke ? &pen : nullptr, simplify, runs, strips);
    if (e.job && e.job->digest == digest && e.job->box == box &&
        holds(*state->image, box, e.job->beneath)) {
        if (e.job->done) {
            if (e.job->failed)
                return false;
            p->save();
            p->resetTransform();
            p->setClipping(false);
            p->setOpacity(1);
            p->setCompositionMode(QPainter::CompositionMode_Source);
            p->drawImage(box.topLeft(), e.job->pixels);
            p->restore();
            return true;
        }
        ++m_leftOut;
        m_passLeftOut = true;
        return true;
    }
    ++m_leftOut;
    if (m_passLeftOut) {
        // Starts in a later pass, over the pixels it will be drawn on.
        e.job.reset();
        return true;
    }
    m_passLeftOut = true;
    auto job = std::make_shared<Job>();
    job->digest = digest;
    job->box = box;
    job->beneath = state->image->copy(box);
    job->canvas = state->image->copy();
    job->state = *state;
    job->state.image = &job->canvas;
    job->brush = p->brush();
    job->stroke = stroke;
    job->simplify = simplify;
    job->pen = pen;
    job->outline = outline;
    if (runs)
        job->runs = std::move(*runs);
    job->strips = strips;
    e.job = job;
    m_waiting.push_back(job);
    return true;
}

void DeferredFills::start(const std::shared_ptr<Job> &job)
{
    QThread *thread = QThread::create([job] {
        // no barrier: a worker thread; what fails is kept and filled in place instead
        try {
            const ImageBands &s = job->state;
            QPainter q(&job->canvas);
            q.setRenderHints(s.hints);
            q.setTransform(s.device);
            q.setOpacity(s.opacity);
            if (s.clipped)
                q.setClipRect(s.clip);
            if (job->stroke && !job->runs.empty()) {
                // As the line view strokes each run in place.
                q.setPen(job->pen);
                q.setBrush(Qt::NoBrush);
                for (const QPolygonF &run : job->runs)
                    if (!(job->strips && strokeChunks(&q, job->pen, run)) &&
                        !strokeCoverage(&q, job->pen, run))
                        q.drawPolyline(run);
            } else if (job->stroke) {
                // As the line view strokes a long run in place.
                q.setPen(job->pen);
                q.setBrush(Qt::NoBrush);
                const QPolygonF line =
                    job->simplify ? mergedAlongDirections(job->outline) : job->outline;
                if (!strokeCoverage(&q, job->pen, line))
                    q.drawPolyline(line);
            } else {
                q.setPen(Qt::NoPen);
                q.setBrush(job->brush);
                // As the view's own fill of a long outline (fillOutline in the patch views).
                if (!fillBandChunks(&q, job->outline) && !fillCoverage(&q, job->outline))
                    fillPolygonAnySize(&q, job->outline);
            }
        } catch (...) {
            job->failed = true;
        }
        job->outline = QPolygonF();
        job->runs.clear();
    });
    m_running.emplace(thread, job);
    connect(thread, &QThread::finished, this, [this, thread] { finished(thread); });
    if (!parallel::startThread(thread)) {
        // No thread to be had: the next drawing fills in place.
        m_running.erase(thread);
        delete thread;
        job->failed = job->done = true;
        emit landed();
    }
}

void DeferredFills::finished(QThread *thread)
{
    const auto it = m_running.find(thread);
    if (it == m_running.end())
        return;
    const std::shared_ptr<Job> job = it->second;
    m_running.erase(it);
    thread->wait();
    delete thread;
    if (!job->failed)
        job->pixels = job->canvas.copy(job->box);
    // Pixels that could not be kept are filled in place.
    job->failed = job->failed || job->pixels.isNull();
    job->canvas = QImage();
    job->done = true;
    for (const auto &[owner, e] : m_entries)
        if (e.job == job) {
            emit landed();
            return;
        }
}

} // namespace orvane::plot
