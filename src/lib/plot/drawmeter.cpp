#include "lib/plot/drawmeter_p.h"

#include "lib/parallel/pool.h"

#include <algorithm>
#include <atomic>

namespace orvane::plot {

namespace {

thread_local DrawMeter *t_meter = nullptr;

bool stopRaised()
{
    const std::atomic<bool> *stop = parallel::currentStop();
    return stop && stop->load(std::memory_order_relaxed);
}

} // namespace

struct DrawMeter::Scopes {
    parallel::TickScope tick;
};

DrawMeter::DrawMeter(size_t plottables, std::function<bool(double)> report)
    : m_total(std::max<size_t>(1, plottables)), m_report(std::move(report)), m_outer(t_meter)
{
    m_tick = [this](size_t ended, size_t tasks) {
        // A plottable's loops run one after another: each moves its part of the way on by a
        // share of what is left that grows with its count of tasks, so that a quick scan
        // before a long stroke leaves the stroke room to move the count.
        if (tasks != m_runTasks || ended < m_runEnded) {
            m_runFrom = m_within;
            m_runTasks = tasks;
        }
        m_runEnded = ended;
        const double share = double(tasks) / double(tasks + kRunWeight);
        tell(m_runFrom + (1 - m_runFrom) * share * (tasks ? double(ended) / double(tasks) : 0.0));
        // Thrown into the loop, which ends its tasks and rethrows it to the artist's draw.
        if (m_halted || stopRaised())
            throw parallel::Stopped();
    };
    m_scopes = new Scopes{parallel::TickScope(&m_tick)};
    t_meter = this;
}

DrawMeter::~DrawMeter()
{
    t_meter = m_outer;
    delete m_scopes;
}

bool DrawMeter::halted() const
{
    return m_halted || stopRaised();
}

void DrawMeter::tell(double within)
{
    if (m_halted)
        return;
    m_within = std::clamp(within, m_within, 1.0);
    const double f = std::min(1.0, (double(m_done) + m_within) / double(m_total));
    if (m_report && !m_report(f))
        m_halted = true;
}

bool DrawMeter::drawing()
{
    return !t_meter || !t_meter->halted();
}

void DrawMeter::drawn()
{
    DrawMeter *m = t_meter;
    if (!m || m->halted())
        return;
    ++m->m_done;
    m->m_within = m->m_runFrom = 0;
    m->m_runTasks = m->m_runEnded = 0;
    m->tell(0);
}

} // namespace orvane::plot
