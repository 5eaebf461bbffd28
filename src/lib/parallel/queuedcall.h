#pragma once

#include "lib/parallel/handoff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>

namespace orvane::parallel {

// A call that runs on `receiver`'s thread through its event queue. It travels as an event that
// Qt deletes on that thread once delivered (no object handles its type), and the deletion runs
// the work. Unlike a queued functor, which Qt builds after the caller's last word, everything
// the call carries is written before the hand-off is marked, so the thread checker sees it all.
// The work must catch what it can report; anything else is logged, never thrown.
class QueuedCall final : public QEvent {
public:
    explicit QueuedCall(std::function<void()> work) : QEvent(eventType()), m_work(std::move(work))
    {
    }
    ~QueuedCall() override
    {
        handOffReceived(this);
        if (!m_work)
            return;
        try {
            m_work();
        } catch (const std::exception &e) {
            qWarning("a call handed to another thread failed: %s", e.what());
        } catch (...) {
            qWarning("a call handed to another thread failed");
        }
    }
    QueuedCall(const QueuedCall &) = delete;
    QueuedCall &operator=(const QueuedCall &) = delete;

    static QEvent::Type eventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

private:
    std::function<void()> m_work;
};

// Posts `work` to run on `receiver`'s thread; returns at once.
inline void postQueued(QObject *receiver, std::function<void()> work)
{
    auto *call = new QueuedCall(std::move(work));
    handOffSent(call);
    QCoreApplication::postEvent(receiver, call);
}

// Runs `work` on `receiver`'s thread and waits for it to end; what it throws is thrown here.
// The caller must not be on that thread (it would wait on itself).
inline void runQueued(QObject *receiver, const std::function<void()> &work)
{
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    postQueued(receiver, [&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard g(lock);
        done = true;
        cv.notify_one();
    });
    std::unique_lock g(lock);
    cv.wait(g, [&] { return done; });
    if (error)
        std::rethrow_exception(error);
}

} // namespace orvane::parallel
