#pragma once

#include <qcustomplot.h>

#include <QElapsedTimer>
#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvane::plot {

class ArtistPlottable;

// The finished pixels of one axes' plottables, kept between replots so that a figure of many
// axes redraws only the axes that changed. A replot lays kept pixels over again when the axes'
// mapping and the pixels beneath the plottables (face, grid, spines, anything drawn earlier)
// are as they were where the plottables' calls can reach, and so is what the plottables send a
// painter (a digest of their calls, so fields written in place count too): all of them, or a
// leading run of them (the data under a fitted curve that changes), the rest drawn on top.
// Raster devices at one device pixel a pixel only (an image export's vectorised painter
// included); vector exports and scaled painters always draw. GUI thread only, like the view.
class AxesDrawCache {
public:
    // The plottables of the axes in drawing order.
    void setMembers(std::vector<const ArtistPlottable *> members);
    // Called before `pl` draws: true when its pixels are already on the device.
    bool skip(const ArtistPlottable &pl, QCPPainter *p);
    // Called after `pl` drew.
    void drawn(const ArtistPlottable &pl, QCPPainter *p);
    // Called instead when `pl` left part of its drawing for later: nothing of this pass stays,
    // and the drawing that completes it is timed before keeping it is thought worth a digest.
    void incomplete()
    {
        forget();
        m_drawNs = 0;
    }
    // How many times any cache laid plottables over from kept pixels (for tests and
    // benchmarks): the caches sharing a group (the runs of one axes) count once a drawing.
    static size_t replays();
    // How many members' calls any cache has digested (for tests and benchmarks).
    static size_t digestedMembers();
    void setGroup(std::shared_ptr<uint64_t> group) { m_group = std::move(group); }
    // Called by the view as a drawing of the figure begins.
    static void beginDrawing() { ++s_drawing; }

private:
    struct Key {
        QRect region, axisRect;
        double ranges[4] = {};
        int flags = 0;
        double ppp = 0;
        QSize device;
        QPointF shift;
        bool operator==(const Key &) const = default;
    };
    // The region after the members up to `last` drew.
    struct Kept {
        size_t last = 0;
        QImage pixels;
        explicit operator bool() const { return !pixels.isNull(); }
    };
    bool eligible(const ArtistPlottable &first, QCPPainter *p, QRect &region) const;
    Key keyFor(const QRect &region, QCPPainter *p) const;
    // The digest of the calls the members up to each one would send a painter in p's state,
    // and the part of `region` those calls can change, for the first `count` members.
    std::vector<size_t> digestsOf(QCPPainter *p, const QRect &region, std::vector<QRect> &reaches,
                                  size_t count) const;
    void forget();

    std::vector<const ArtistPlottable *> m_members;
    // This pass: members before m_drawFrom were laid over; m_next is the member expected next.
    bool m_active = false;
    bool m_keeping = false;
    size_t m_next = 0, m_drawFrom = 0;
    // Where this pass keeps a leading run (none: npos).
    size_t m_keepRunAt = size_t(-1);
    // What the last kept pass saw, and its pixels: after a leading run, and after all.
    Key m_key, m_seenKey;
    std::vector<size_t> m_digests;
    QImage m_before;
    // Where the members' calls reached at the last digest, in device pixels.
    QRect m_reach;
    Kept m_run, m_all;
    // A tail that changes at every drawing (a fitted curve redrawn after each fit) is not
    // digested: its digest only ever serves keeping all the members. m_churnAt is where the
    // last drawings differed, m_churns how many did so in a row, m_sinceProbe counts the
    // drawings since the tail was last digested to see whether it has settled.
    size_t m_churnAt = size_t(-1);
    int m_churns = 0, m_sinceProbe = 0;
    bool m_probing = false;
    // Whether this pass keeps the pixels after all members (their digests are complete).
    bool m_keepAll = false;
    // How long the members took to draw the last time they did; -1 before the first.
    qint64 m_drawNs = -1;
    QElapsedTimer m_timer;
    // The drawing the group last counted a replay in.
    std::shared_ptr<uint64_t> m_group;
    // Counted by views drawing on the GUI thread and by exports drawing on workers.
    static std::atomic<size_t> s_replays;
    static std::atomic<size_t> s_digested;
    static std::atomic<uint64_t> s_drawing;
};

} // namespace orvane::plot
