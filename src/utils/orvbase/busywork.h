#pragma once

#include "lib/parallel/threads.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class QWidget;

namespace orvane {

// Runs `work` on a worker thread while the calling (GUI) thread keeps serving its events, so
// that the windows go on painting; once the work has taken longer than `delayMs` the busy
// dialog shows `text` until it ends. Returns when the work has ended; an exception the work
// threw is rethrown here, on the calling thread. The caller applies the result afterwards in
// one step and keeps whatever would change the work's data disabled meanwhile: input events
// still arrive while this runs.
void runBusy(QWidget *parent, const QString &text, const std::function<void()> &work,
             int delayMs = 250);

// How far busy work has come: the worker sets a percentage, the busy dialog shows it.
class BusyProgress {
public:
    // 0..100 (clamped); callable from any thread.
    void set(int percent) { m_percent.store(percent < 0 ? 0 : percent > 100 ? 100 : percent); }
    // -1 until the work first says.
    int percent() const { return m_percent.load(); }

private:
    std::atomic<int> m_percent{-1};
};

// The same for work that counts: the dialog shows `text` with the percentage the work gives.
void runBusy(QWidget *parent, const QString &text, const std::function<void(BusyProgress &)> &work,
             int delayMs = 250);

// As runBusy, for work a draw waits for: until it ends the windows take no input (clicks, keys
// and window closes wait in the queue), so nothing closes or changes what is being drawn;
// they keep painting, and timers and other workers' results are served. Once the notice shows,
// it alone takes input (it is modal) and offers Cancel: the work's parallel loops then stop
// handing out tasks and this throws parallel::Stopped once the work has ended.
void runBusyHoldingInput(QWidget *parent, const QString &text, const std::function<void()> &work,
                         int delayMs = 250);

// True while a runBusy() of this thread has not returned, or a BusyScope lives.
bool busyRunning();

// Closes `window` once no wait of this thread is left: for a window closed while work it may
// hold is waited for (its close is refused meanwhile). GUI thread.
void closeWhenIdle(QWidget *window);

// Starts `thread`; false when the system could not make it (it then never ends): the caller
// reports threadStartFailed() as the work's failure.
using parallel::startThread;
QString threadStartFailed();

// Tests: while `fail` holds, no thread can be made, as on a system out of threads.
using parallel::setThreadStartsFail;

// Tests: `hook` runs on the worker of each busy work before the work (empty: none).
void setBusyWorkStartHook(std::function<void()> hook);

// Busy work as runBusy's while it lives, for a local event loop that waits for a worker of its
// own (busyRunning is true). GUI thread.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// Disables a window and every enabled action in it (their shortcuts included) while long work
// runs, so that nothing changes the work's data; gives back exactly what it took.
class BusyFreeze {
public:
    explicit BusyFreeze(QWidget *window);
    ~BusyFreeze();
    BusyFreeze(const BusyFreeze &) = delete;
    BusyFreeze &operator=(const BusyFreeze &) = delete;

private:
    QList<QPointer<QObject>> m_frozen;
};

} // namespace orvane
