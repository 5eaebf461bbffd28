#include "lib/parallel/threads.h"

#include "lib/parallel/handoff.h"
#include "lib/parallel/pool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace orvane::parallel {

namespace {

// Starts tests still allow; negative: no limit.
std::atomic<int> g_startsLeft{-1};

bool mayStart()
{
    for (int left = g_startsLeft.load(); left >= 0;) {
        if (left == 0)
            return false;
        if (g_startsLeft.compare_exchange_weak(left, left - 1))
            return true;
    }
    return true;
}

// Holds the jobs that fill a pool until every one of them is handed out.
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false; // guarded by lock

    void wait()
    {
        std::unique_lock<std::mutex> g(lock);
        opened.wait(g, [&] { return open; });
    }
    void release()
    {
        {
            const std::lock_guard<std::mutex> g(lock);
            open = true;
        }
        opened.notify_all();
    }
};

// Makes every thread `pool` may have, here, and keeps them: a thread Qt makes later would be
// made by whichever thread hands it a job, at that thread's priority.
void fill(QThreadPool *pool)
{
    pool->setExpiryTimeout(-1);
    const auto gate = std::make_shared<Gate>();
    // Each job holds its thread until all are handed out, so that each start makes a thread.
    for (int i = pool->activeThreadCount(); i < pool->maxThreadCount(); ++i)
        startPoolJob(pool, [gate] { gate->wait(); });
    gate->release();
}

// Deleted on its thread once `finished` has gone out to every receiver (Qt reads the thread's
// type as it posts it), when nothing of the thread's touches the thread object again: hands
// all of it to whoever waits for the thread or deletes it (tests/support/tsanqt.cpp marks
// those), which Qt orders by a lock the thread checker does not see.
class EndMark final : public QObject {
public:
    explicit EndMark(QThread *thread) : m_thread(thread)
    {
        // Asked for on the thread as `finished` is emitted there, so it goes in the deletions
        // the thread makes after that signal, before its end is announced.
        m_connection =
            connect(thread, &QThread::finished, this, &QObject::deleteLater, Qt::DirectConnection);
    }
    ~EndMark() override
    {
        // Letting go of the connection reads the thread's type too: before the mark.
        disconnect(m_connection);
        handOffSent(m_thread);
    }
    EndMark(const EndMark &) = delete;
    EndMark &operator=(const EndMark &) = delete;

private:
    QThread *m_thread;
    QMetaObject::Connection m_connection;
};

} // namespace

Thread::Thread(std::function<void()> body)
{
    if (!mayStart())
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no thread left");
    m_thread = std::thread(std::move(body));
}

Thread &Thread::operator=(Thread &&other) noexcept
{
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::move(other.m_thread);
    return *this;
}

Thread::~Thread()
{
    if (m_thread.joinable())
        m_thread.join();
}

void runOnThreads(std::size_t jobs, std::size_t threads,
                  const std::function<void(std::size_t)> &job)
{
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::exception_ptr error; // guarded by lock
    const auto drain = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < jobs;) {
            try {
                job(i);
            } catch (...) {
                const std::lock_guard<std::mutex> g(lock);
                if (!error)
                    error = std::current_exception();
                next.store(jobs);
            }
        }
    };
    {
        std::vector<Thread> helpers;
        try {
            for (std::size_t t = 1; t < std::min(threads, jobs); ++t)
                helpers.emplace_back(drain);
        } catch (const std::system_error &) {
            // Fewer helpers, then; the caller drains anyway.
        }
        drain();
    }
    if (error)
        std::rethrow_exception(error);
}

bool startDetached(std::function<void()> body)
{
    if (!mayStart())
        return false;
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

bool startThread(QThread *thread, QThread::Priority priority)
{
    if (!mayStart())
        return false;
    auto *mark = new EndMark(thread);
    mark->moveToThread(thread);
    thread->start(priority);
    // A thread the system could not make is neither running nor finished.
    if (thread->isRunning() || thread->isFinished())
        return true;
    delete mark;
    return false;
}

void startPoolJob(QThreadPool *pool, std::function<void()> job)
{
    if (!mayStart())
        return;
    pool->start(std::move(job));
}

QThreadPool *paintingPool()
{
    return QThreadPool::globalInstance();
}

namespace {

// Goes at exit as Qt's global pool does, its threads joined first.
Q_GLOBAL_STATIC(QThreadPool, g_backgroundPainting)

} // namespace

QThreadPool *backgroundPaintingPool()
{
    return g_backgroundPainting();
}

void makeWindowThreads()
{
    static std::once_flag once;
    std::call_once(once, [] {
        threadCount();
        fill(paintingPool());
        // Made here too, so that no thread is made for it later, when the system may have
        // none left (Qt would wait for such a thread for ever at exit); its threads lower
        // themselves when they first help.
        fill(backgroundPaintingPool());
    });
}

void limitThreadStarts(int left)
{
    g_startsLeft.store(left < 0 ? -1 : left);
}

void setThreadStartsFail(bool fail)
{
    limitThreadStarts(fail ? 0 : -1);
}

} // namespace orvane::parallel

static void makeWindowThreadsAtStart()
{
    orvane::parallel::makeWindowThreads();
}
Q_COREAPP_STARTUP_FUNCTION(makeWindowThreadsAtStart)
