#pragma once

#include <qcustomplot.h>

#include <QElapsedTimer>
#include <QImage>

#include <cstdint>
#include <vector>

namespace orvane::plot {

class ArtistPlottable;

// The finished pixels of one axes' plottables, kept between replots so that a figure of many
// axes redraws only the axes that changed. A replot lays the kept pixels over again when the
// plottables, the axes' mapping, what the plottables would draw (a digest of their painter
// calls, so fields written in place count too) and the pixels beneath them (face, grid,
// spines, anything drawn earlier) are all as they were; otherwise the plottables draw and their
// result is kept. Raster devices at one device pixel a pixel only; vector exports and
// scaled painters always draw. GUI thread only, like the view.
class AxesDrawCache {
public:
    // The plottables of the axes in drawing order (a changed list drops what is kept).
    void setMembers(std::vector<const ArtistPlottable *> members);
    // Called before `pl` draws: true when its pixels are already on the device.
    bool skip(const ArtistPlottable &pl, QCPPainter *p);
    // Called after `pl` drew.
    void drawn(const ArtistPlottable &pl, QCPPainter *p);
    // How many times any cache laid its pixels over again (for tests and benchmarks).
    static size_t replays();

private:
    struct Key {
        std::vector<uint64_t> revisions;
        QRect region, axisRect;
        double ranges[4] = {};
        int flags = 0;
        double ppp = 0;
        uint64_t axesRevision = 0;
        QSize device;
        QPointF shift;
        size_t digest = 0;
        bool operator==(const Key &) const = default;
    };
    // Drawing: drawn and timed but not kept (too cheap to be worth two copies).
    enum class State { Idle, Drawing, Recording, Replaying };
    bool eligible(const ArtistPlottable &first, QCPPainter *p, QRect &region) const;
    Key keyFor(const QRect &region, QCPPainter *p) const;
    // What the members would send a painter in p's state.
    size_t digestOf(QCPPainter *p) const;
    void reset();

    std::vector<const ArtistPlottable *> m_members;
    State m_state = State::Idle;
    size_t m_next = 0;
    bool m_valid = false;
    Key m_key;
    // How long the members took to draw the last time they did; -1 before the first.
    qint64 m_drawNs = -1;
    QElapsedTimer m_timer;
    QImage m_before, m_after;
    static size_t s_replays;
};

} // namespace orvane::plot
