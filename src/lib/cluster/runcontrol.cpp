#include "lib/cluster/runcontrol.h"

#include <algorithm>

namespace orvane::cluster::detail {

namespace {
thread_local const RunControl *t_control = nullptr;
}

const RunControl *currentControl()
{
    return t_control;
}

ControlScope::ControlScope(const RunControl *control) : m_previous(t_control)
{
    t_control = control;
}

ControlScope::~ControlScope()
{
    t_control = m_previous;
}

void reportProgress(double done, double total)
{
    const RunControl *c = t_control;
    if (!c || !c->progress || !(total > 0))
        return;
    c->progress(std::clamp(int(100.0 * done / total), 0, 100));
}

} // namespace orvane::cluster::detail
