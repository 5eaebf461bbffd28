#pragma once

#include <cstddef>
#include <functional>

namespace orvane::plot {

// How far the drawing of a view on this thread has come, while the meter lives: each artist
// plottable drawn counts one of `plottables`, and within one, the tasks its parallel loops have
// ended (a loop of many tasks, a long stroke's parts, taking most of what is left). `report` hears
// the fraction (0..1, never falling) on this thread; once it answers false, or the thread's
// parallel::StopScope flag is raised, the plottables left are skipped and the loops stop handing
// out tasks, so that a cancelled export stops within a task's time.
class DrawMeter {
public:
    DrawMeter(size_t plottables, std::function<bool(double)> report);
    ~DrawMeter();
    DrawMeter(const DrawMeter &) = delete;
    DrawMeter &operator=(const DrawMeter &) = delete;

    // Whether the drawing was stopped (report said so, or the stop flag was raised).
    bool halted() const;

    // ArtistPlottable::draw's, on the drawing thread: whether to draw at all, and that one was
    // drawn. Without a meter: true, and nothing.
    static bool drawing();
    static void drawn();

private:
    void tell(double within);

    // Tasks at which a loop takes half of what is left of its plottable.
    static constexpr double kRunWeight = 32;

    size_t m_total;
    size_t m_done = 0;
    double m_within = 0;
    // The loop under way in the plottable: where it began, its tasks, and those ended.
    double m_runFrom = 0;
    size_t m_runTasks = 0;
    size_t m_runEnded = 0;
    bool m_halted = false;
    std::function<bool(double)> m_report;
    std::function<void(size_t, size_t)> m_tick;
    DrawMeter *m_outer;
    struct Scopes;
    Scopes *m_scopes;
};

} // namespace orvane::plot
