#pragma once

// Every thread the program makes and every job it hands to a Qt pool starts here, so that a
// start the system refuses is seen where it happens (and tests can make every start fail).
// scripts/owner-check keeps this the only way.

#include <QThread>

#include <cstddef>
#include <functional>
#include <thread>

class QThreadPool;

namespace orvane::parallel {

// A thread of our own in std::thread's place. Joined when it goes, so that a failure half way
// through making several (the earlier ones still running) never ends the program.
class Thread {
public:
    Thread() = default;
    // Throws std::system_error when the system makes no thread, as std::thread does.
    explicit Thread(std::function<void()> body);
    Thread(Thread &&other) noexcept = default;
    Thread &operator=(Thread &&other) noexcept;
    ~Thread();
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    bool joinable() const { return m_thread.joinable(); }
    void join() { m_thread.join(); }

private:
    std::thread m_thread;
};

// Calls job(i) once for every i in [0, jobs) on the caller and up to `threads` - 1 threads made
// for the call, and returns when all have ended, rethrowing the first failure (no job starts
// after it). For jobs that block, which must not hold the parallel loops' pool. Threads the
// system will not make are done without: the caller takes what is left.
void runOnThreads(std::size_t jobs, std::size_t threads,
                  const std::function<void(std::size_t)> &job);

// Runs `body` on a thread of its own that nobody waits for. False, and nothing run, when no
// thread could be made: the caller then does the work itself or reports it.
bool startDetached(std::function<void()> body);

// Starts `thread`; false when the system could not make it (it then never ends). The thread's
// end is marked for the thread checker once `finished` has gone out to every receiver.
bool startThread(QThread *thread, QThread::Priority priority = QThread::InheritPriority);

// Hands `job` to `pool`. Qt does not say when the pool could not make a thread: the job is then
// dropped unrun. So only a job whose work its caller finishes itself goes here (a helper).
void startPoolJob(QThreadPool *pool, std::function<void()> job);

// Qt's global pool, on whose threads the window paints (see plot::paintParts), and a pool of
// its own for background threads' painting.
QThreadPool *paintingPool();
QThreadPool *backgroundPaintingPool();

// Makes the threads the window paints and computes on: both painting pools, filled for good,
// and the parallel loops' pool. Threads take their maker's priority, so these are made by the GUI
// thread as the application starts (done then on its own), before any worker lowers itself.
void makeWindowThreads();

// Tests: from now on only `left` more threads can be made (negative: no limit), as on a system
// out of threads; a pool job past the limit is dropped as Qt drops it.
void limitThreadStarts(int left);
// Tests: while `fail` holds, no thread can be made.
void setThreadStartsFail(bool fail);

} // namespace orvane::parallel
