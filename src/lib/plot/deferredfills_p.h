#pragma once

#include <QObject>
#include <QPainter>
#include <QPolygonF>

#include <map>
#include <memory>
#include <vector>

class QThread;

namespace orvane::plot {

class Artist;

// Long outlines (an error band of a million points) filled, and long lines stroked, on a worker
// while a view's own paint goes on without them, so that the GUI thread never waits for the
// rasterizer: the paint leaves the band out, and when the worker's pixels land the view draws again
// and lays them where the fill would have painted. They are laid only for the same outline, brush
// and painter state, over the same pixels the worker started from, so the picture is the one a fill
// in place gives. Open only while the view draws its own buffers for a paint or for the user's zoom
// or pan: exports and other direct replots fill in place.
// GUI thread only.
class DeferredFills : public QObject {
    Q_OBJECT
public:
    // Outlines from this many vertices go to the worker: in place they take tens of
    // milliseconds and more.
    static constexpr qsizetype kFewestVertices = 1 << 18;
    // Lines from this many: a run in any order costs about 1 ms in 30,000 points on a loaded pool.
    static constexpr qsizetype kFewestStrokeVertices = 1 << 15;

    explicit DeferredFills(QObject *parent = nullptr);
    // Waits for the fills still running: they hold copies only, but their threads are ours.
    ~DeferredFills() override;

    // A pass of the view's own paint, in which fills may be left to the worker. The workers
    // start at its end; what was not met in a pass is forgotten there.
    void beginPass();
    void endPass();
    // Fills `outline` for `owner` with p's brush, or lays the worker's pixels of that fill when
    // they are ready, or leaves it to the worker (started now when none runs for it). False
    // where the fill must be made in place: outside a pass, a short outline, a pen or patterned
    // brush, a painter the worker cannot repeat, or a worker that failed on this outline.
    bool fill(const Artist *owner, QPainter *p, const QPolygonF &outline);
    // The same for a long polyline stroked with p's pen (a solid colour) and no brush; with
    // `simplify`, the worker simplifies the run first (mergedAlongDirections), which costs the
    // GUI thread tens of milliseconds for a million points.
    bool stroke(const Artist *owner, QPainter *p, const QPolygonF &run, bool simplify = false);
    // The same for the runs of one line cut by gaps, stroked in order as the line view strokes
    // them in place (strip by strip where `strips`), once they hold this many vertices in all:
    // a line with a gap every thousand points costs as much as one long run.
    bool strokeRuns(const Artist *owner, QPainter *p, std::vector<QPolygonF> runs, bool strips);
    // Counts `owner` left out of this pass, and says so, where anything it would leave to the
    // worker waits for a later pass anyway: another fill of the pass was left out and none
    // of its own is running. The caller then draws nothing of it.
    bool leaveForLaterPass(const Artist *owner);
    // Whether a pass is open, in which fills and strokes may be left to the worker.
    bool open() const { return m_open; }
    // How many fills were left out so far: a drawing during which it grew is incomplete.
    size_t leftOut() const { return m_leftOut; }
    // How many fills are on a worker now.
    size_t running() const { return m_running.size(); }
    // Whether a fill the last pass left out is still on its worker.
    bool busy() const;
    // The same for a figure view: it draws again, complete, once the fill is ready.
    static bool busyIn(const QObject &view);

signals:
    // A fill the view left out is ready: the view should draw again.
    void landed();

private:
    struct Job;
    struct Entry {
        std::shared_ptr<Job> job;
        bool met = false;
    };
    bool take(const Artist *owner, QPainter *p, const QPolygonF &outline, bool stroke,
              bool simplify, std::vector<QPolygonF> *runs = nullptr, bool strips = false);
    void start(const std::shared_ptr<Job> &job);
    void finished(QThread *thread);

    bool m_open = false;
    // A fill of this pass was left out: the ones after it draw over other pixels than they will
    // at last, so they wait for the next pass rather than start a worker each.
    bool m_passLeftOut = false;
    size_t m_leftOut = 0;
    std::map<const Artist *, Entry> m_entries;
    std::map<QThread *, std::shared_ptr<Job>> m_running;
    // Fills of the pass under way, started at its end.
    std::vector<std::shared_ptr<Job>> m_waiting;
};

} // namespace orvane::plot
