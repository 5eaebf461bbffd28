#pragma once
// Stopping and watching a clustering run from another thread. The caller hands a RunControl
// to runClustering; the estimators poll it between their iterations (and between chunks of
// their parallel passes) and report how far they are.

#include <functional>
#include <stdexcept>

namespace orvane::cluster {

struct RunControl {
    // Polled from the running thread and from the helper threads of parallel passes, so it
    // must be safe to call from any thread (an atomic flag read is).
    std::function<bool()> cancelled;
    // 0..100, called from the running thread only.
    std::function<void(int)> progress;
};

// What a stopped run throws inside the layer; runClustering turns it into an outcome.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("clustering stopped") {}
};

namespace detail {

// The control of the run on this thread (null outside runClustering or without one).
const RunControl *currentControl();

// Installs `control` for the current thread while it lives.
class ControlScope {
public:
    explicit ControlScope(const RunControl *control);
    ~ControlScope();
    ControlScope(const ControlScope &) = delete;
    ControlScope &operator=(const ControlScope &) = delete;

private:
    const RunControl *m_previous;
};

inline bool stopRequested(const RunControl *control)
{
    return control && control->cancelled && control->cancelled();
}

// Throws Cancelled when the current run was asked to stop.
inline void checkpoint()
{
    if (stopRequested(currentControl()))
        throw Cancelled();
}

// Reports `done` of `total` steps as a percentage of the current run.
void reportProgress(double done, double total);

} // namespace detail
} // namespace orvane::cluster
