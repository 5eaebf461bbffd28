#include "lib/parallel/pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::parallel {

namespace {

thread_local bool t_inTask = false;

struct Job {
    const std::function<void(size_t)> *task = nullptr;
    size_t tasks = 0;
    size_t helperLimit = 0;
    std::atomic<size_t> next{0};
    // Guarded by the pool's lock.
    size_t helpers = 0;
    std::exception_ptr error;
};

// Runs tasks of job until none is left; the first failure stops the handing out.
void drain(Job &job, std::mutex &lock)
{
    for (size_t i; (i = job.next.fetch_add(1, std::memory_order_relaxed)) < job.tasks;) {
        try {
            (*job.task)(i);
        } catch (...) {
            std::lock_guard<std::mutex> g(lock);
            if (!job.error)
                job.error = std::current_exception();
            job.next.store(job.tasks, std::memory_order_relaxed);
        }
    }
}

class Pool {
public:
    Pool()
    {
        const size_t hw = std::max(1u, std::thread::hardware_concurrency());
        m_workers.reserve(hw - 1);
        for (size_t i = 1; i < hw; ++i)
            m_workers.emplace_back([this] { workerLoop(); });
    }

    // Static destruction: workers finish what they hold and are joined, so nothing runs
    // past main under the sanitizers.
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &t : m_workers)
            t.join();
    }

    size_t workers() const { return m_workers.size(); }

    void run(Job &job)
    {
        size_t wanted = std::min(job.tasks - 1, job.helperLimit);
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_jobs.push_back(&job);
            wanted = std::min(wanted, m_workers.size());
        }
        for (size_t i = 0; i < wanted; ++i)
            m_wake.notify_one();
        drain(job, m_lock);
        std::unique_lock<std::mutex> lk(m_lock);
        detach(&job);
        // Every task is taken; the ones workers took end before they let go of the job.
        m_idle.wait(lk, [&] { return job.helpers == 0; });
    }

private:
    void detach(Job *job)
    {
        auto it = std::find(m_jobs.begin(), m_jobs.end(), job);
        if (it != m_jobs.end())
            m_jobs.erase(it);
    }

    // The oldest job that still has tasks and room for a helper.
    Job *pick()
    {
        for (Job *job : m_jobs)
            if (job->helpers < job->helperLimit &&
                job->next.load(std::memory_order_relaxed) < job->tasks)
                return job;
        return nullptr;
    }

    void workerLoop()
    {
        t_inTask = true;
        std::unique_lock<std::mutex> lk(m_lock);
        while (true) {
            Job *job = nullptr;
            m_wake.wait(lk, [&] { return m_stopping || (job = pick()) != nullptr; });
            if (m_stopping)
                return;
            ++job->helpers;
            lk.unlock();
            drain(*job, m_lock);
            lk.lock();
            detach(job); // nothing left to hand out
            if (--job->helpers == 0)
                m_idle.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<Job *> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

Pool &pool()
{
    static Pool p;
    return p;
}

// Marks this thread as running tasks, and restores the outer state (a nested call).
struct TaskFlag {
    bool outer = t_inTask;
    TaskFlag() { t_inTask = true; }
    ~TaskFlag() { t_inTask = outer; }
};

} // namespace

bool inTask()
{
    return t_inTask;
}

size_t threadCount()
{
    return pool().workers() + 1;
}

void run(size_t tasks, const std::function<void(size_t)> &task, size_t maxThreads)
{
    if (tasks == 0)
        return;
    if (tasks == 1 || maxThreads == 1 || t_inTask || pool().workers() == 0) {
        TaskFlag flag;
        for (size_t i = 0; i < tasks; ++i)
            task(i);
        return;
    }
    Job job;
    job.task = &task;
    job.tasks = tasks;
    job.helperLimit = maxThreads == 0 ? tasks : maxThreads - 1;
    {
        TaskFlag flag;
        pool().run(job);
    }
    if (job.error)
        std::rethrow_exception(job.error);
}

void forChunks(size_t n, size_t minChunk, const std::function<void(size_t, size_t)> &body)
{
    minChunk = std::max<size_t>(1, minChunk);
    const size_t threads = std::min({threadCount(), n / minChunk, size_t(16)});
    if (n < 2 * minChunk || threads <= 1 || t_inTask) {
        body(0, n);
        return;
    }
    const size_t batches = std::min(n / minChunk, threads * 8);
    const size_t chunk = (n + batches - 1) / batches;
    run((n + chunk - 1) / chunk, [&](size_t b) { body(b * chunk, std::min(n, (b + 1) * chunk)); },
        threads);
}

void forThreadRanges(size_t n, size_t minPerThread, const std::function<void(size_t, size_t)> &body)
{
    if (n == 0)
        return;
    const size_t byWork = std::max<size_t>(1, n / std::max<size_t>(1, minPerThread));
    const size_t parts = std::min(threadCount(), byWork);
    if (parts <= 1 || t_inTask) {
        body(0, n);
        return;
    }
    run(parts, [&](size_t t) { body(n * t / parts, n * (t + 1) / parts); });
}

void forParts(size_t n, size_t parts, const std::function<void(size_t, size_t, size_t)> &body)
{
    parts = std::max<size_t>(1, std::min(parts, std::max<size_t>(1, n)));
    if (parts == 1) {
        body(0, n, 0);
        return;
    }
    run(
        parts, [&](size_t c) { body(n * c / parts, n * (c + 1) / parts, c); }, parts);
}

} // namespace orvane::parallel
