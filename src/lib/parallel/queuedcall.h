#pragma once

#include "lib/parallel/handoff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace orvane::parallel {

// A call that runs on `receiver`'s thread through its event queue, while the receiver lives. It
// travels as an event to a desk of its own on that thread, which runs it on delivery; a call
// whose receiver went first is dropped, never run, and its `dropped` (if any) runs where it is
// deleted instead (for a waiter to stop waiting). Unlike a queued functor, which Qt builds after
// the caller's last word, everything the call carries is written before the hand-off is marked,
// so the thread checker sees it all. The work must catch what it can report; anything else is
// logged, never thrown.
class QueuedCall final : public QEvent {
public:
    QueuedCall(QObject *receiver, std::function<void()> work, std::function<void()> dropped = {})
        : QEvent(eventType()), m_receiver(receiver), m_work(std::move(work)),
          m_dropped(std::move(dropped))
    {
    }
    ~QueuedCall() override
    {
        handOffReceived(this);
        if (m_dropped)
            m_dropped();
    }
    QueuedCall(const QueuedCall &) = delete;
    QueuedCall &operator=(const QueuedCall &) = delete;

    // On the receiver's thread: runs the work if the receiver is still there.
    void deliver()
    {
        handOffReceived(this);
        if (!m_receiver)
            return;
        m_dropped = nullptr;
        try {
            m_work();
        } catch (const std::exception &e) {
            qWarning("a call handed to another thread failed: %s", e.what());
        } catch (...) {
            qWarning("a call handed to another thread failed");
        }
    }

    static QEvent::Type eventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

private:
    QPointer<QObject> m_receiver;
    std::function<void()> m_work;
    std::function<void()> m_dropped;
};

// Takes one call on the receiver's thread and goes with it.
class QueuedCallDesk final : public QObject {
public:
    bool event(QEvent *e) override
    {
        // Before the type is read: a call's event was written on the sending thread.
        handOffReceived(e);
        if (e->type() != QueuedCall::eventType())
            return QObject::event(e);
        static_cast<QueuedCall *>(e)->deliver();
        deleteLater();
        return true;
    }
};

// Posts `work` to run on `receiver`'s thread; returns at once.
inline void postQueued(QObject *receiver, std::function<void()> work,
                       std::function<void()> dropped = {})
{
    auto *call = new QueuedCall(receiver, std::move(work), std::move(dropped));
    auto *desk = new QueuedCallDesk;
    desk->moveToThread(receiver->thread());
    handOffSent(call);
    QCoreApplication::postEvent(desk, call);
}

// Runs `work` on `receiver`'s thread and waits for it to end; what it throws is thrown here.
// The caller must not be on that thread (it would wait on itself).
inline void runQueued(QObject *receiver, const std::function<void()> &work)
{
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    auto finish = [&](std::exception_ptr e) {
        std::lock_guard g(lock);
        error = std::move(e);
        done = true;
        cv.notify_one();
    };
    postQueued(
        receiver,
        [&] {
            // Handed back after the catch has ended: this thread is done with the exception
            // before the waiting one may free it.
            std::exception_ptr e;
            try {
                work();
            } catch (...) {
                e = std::current_exception();
            }
            finish(std::move(e));
        },
        [&] {
            finish(std::make_exception_ptr(
                std::runtime_error("the call's receiver went before it could run")));
        });
    std::unique_lock g(lock);
    cv.wait(g, [&] { return done; });
    if (error)
        std::rethrow_exception(error);
}

} // namespace orvane::parallel
