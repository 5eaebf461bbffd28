#include "lib/parallel/pool.h"

#include "lib/io/threadpriority.h"
#include "lib/parallel/threads.h"
#include "lib/parallel/vectorstate.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace orvane::parallel {

namespace {

thread_local bool t_inTask = false;
// Set for good by becomeBackgroundThread: this thread's loops go to the background pool.
thread_local bool t_background = false;
// The stop flag of the work this thread runs, if it can be stopped.
thread_local const std::atomic<bool> *t_stop = nullptr;
// TickScope's, on the thread that set it.
thread_local const std::function<void(size_t, size_t)> *t_tick = nullptr;

bool stopRaised(const std::atomic<bool> *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// A thread that has just run a task looks for the next one this long before it sleeps: the
// layers' loops come in quick series with short serial steps between (a k-means step, the
// parts of a marker pass), and waking a sleeping thread on a virtual machine costs more than
// most of their tasks. It never yields meanwhile: the kernel's fair scheduler counts a yield
// as a whole slice used, so a thread that yielded its way to sleep wakes behind every busy
// task of its processor and starts only at the next tick, up to 4 ms on; a draw's helpers then
// came when the caller had done most of the work alone.
constexpr auto kSpinFor = std::chrono::microseconds(400);

// A job is posted in one of a fixed set of slots; a worker joins it without a lock by
// raising the slot's helper count, which holds only while the slot is open in the same
// generation, so a worker that read a slot just as its job ended never joins the next one
// by mistake. The owner closes the slot, waits for the count to fall to zero and frees it
// under a new generation.
struct alignas(64) Slot {
    static constexpr uint64_t kHelpers = 0xffff;
    static constexpr uint64_t kOpen = uint64_t(1) << 16;
    static constexpr uint64_t kBusy = uint64_t(1) << 17;
    static constexpr uint64_t kGeneration = uint64_t(1) << 32;

    std::atomic<uint64_t> word{0};
    // Raised by the helper that leaves a closed job last; the owner sleeps on it.
    std::atomic<uint32_t> left{0};

    // Written by the owner before it opens the slot, read by helpers that joined it.
    std::atomic<const std::function<void(size_t)> *> task{nullptr};
    std::atomic<size_t> tasks{0};
    std::atomic<size_t> helperLimit{0};
    std::atomic<size_t> next{0};
    // The owner's stop flag, or null.
    std::atomic<const std::atomic<bool> *> stop{nullptr};
    std::mutex errorLock;
    std::exception_ptr error; // guarded by errorLock

    // Runs tasks until none is left; the first failure stops the handing out.
    void drain()
    {
        const auto *fn = task.load(std::memory_order_relaxed);
        const size_t count = tasks.load(std::memory_order_relaxed);
        const std::atomic<bool> *halt = stop.load(std::memory_order_relaxed);
        // Runs nested in these tasks see the same flag.
        const std::atomic<bool> *outer = t_stop;
        t_stop = halt;
        for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            // A task before may have painted with Qt.
            clearUpperVectorState();
            try {
                if (stopRaised(halt))
                    throw Stopped();
                (*fn)(i);
            } catch (...) {
                std::lock_guard<std::mutex> g(errorLock);
                if (!error)
                    error = std::current_exception();
                next.store(count, std::memory_order_relaxed);
            }
        }
        t_stop = outer;
    }
};

class Pool {
public:
    // A background pool's workers are background threads before they take any task.
    explicit Pool(bool background = false)
    {
        const size_t hw = std::max(1u, std::thread::hardware_concurrency());
        m_workers.reserve(hw - 1);
        try {
            for (size_t i = 1; i < hw; ++i)
                m_workers.emplace_back([this, background] {
                    if (background)
                        becomeBackgroundThread();
                    workerLoop();
                });
        } catch (const std::system_error &) {
            // The system has no more threads: the jobs run on those made (or the caller alone).
        }
    }

    // Static destruction: workers finish what they hold and are joined, so nothing runs
    // past main under the sanitizers.
    ~Pool()
    {
        m_stopping.store(true, std::memory_order_seq_cst);
        m_posted.fetch_add(1, std::memory_order_seq_cst);
        m_posted.notify_all();
        for (Thread &t : m_workers)
            t.join();
    }

    size_t workers() const { return m_workers.size(); }

    // False when every slot is taken (many jobs at once): the caller then runs alone.
    bool run(const std::function<void(size_t)> &task, size_t tasks, size_t helperLimit,
             std::exception_ptr &error)
    {
        Slot *slot = claim();
        if (!slot)
            return false;
        slot->task.store(&task, std::memory_order_relaxed);
        slot->tasks.store(tasks, std::memory_order_relaxed);
        slot->helperLimit.store(helperLimit, std::memory_order_relaxed);
        slot->next.store(0, std::memory_order_relaxed);
        slot->stop.store(t_stop, std::memory_order_relaxed);
        const uint64_t claimed = slot->word.load(std::memory_order_relaxed);
        slot->word.store(claimed | Slot::kOpen, std::memory_order_release);
        m_posted.fetch_add(1, std::memory_order_seq_cst);
        if (m_sleepers.load(std::memory_order_seq_cst) > 0)
            m_posted.notify_all();

        slot->drain();

        // Every task is taken; the ones helpers took end before they leave the slot.
        slot->word.fetch_and(~Slot::kOpen, std::memory_order_acq_rel);
        const auto since = std::chrono::steady_clock::now();
        for (int spins = 0;; ++spins) {
            const uint32_t left = slot->left.load(std::memory_order_acquire);
            if ((slot->word.load(std::memory_order_acquire) & Slot::kHelpers) == 0)
                break;
            // The clock is read every 64 turns; past kSpinFor the owner sleeps.
            if ((spins & 63) != 63 || std::chrono::steady_clock::now() - since < kSpinFor)
                relax();
            else
                slot->left.wait(left, std::memory_order_acquire);
        }
        {
            std::lock_guard<std::mutex> g(slot->errorLock);
            error = std::move(slot->error);
            slot->error = nullptr;
        }
        slot->word.store((claimed & ~(Slot::kGeneration - 1)) + Slot::kGeneration,
                         std::memory_order_release);
        return true;
    }

private:
    Slot *claim()
    {
        for (Slot &s : m_slots) {
            uint64_t w = s.word.load(std::memory_order_relaxed);
            if ((w & (Slot::kBusy | Slot::kOpen | Slot::kHelpers)) == 0 &&
                s.word.compare_exchange_strong(w, w | Slot::kBusy, std::memory_order_acquire,
                                               std::memory_order_relaxed))
                return &s;
        }
        return nullptr;
    }

    // Joins each open job with tasks left and room for a helper and runs its tasks; false when
    // there was none.
    bool helpOnce()
    {
        bool worked = false;
        for (Slot &s : m_slots) {
            uint64_t w = s.word.load(std::memory_order_acquire);
            while (w & Slot::kOpen) {
                if (s.word.compare_exchange_weak(w, w + 1, std::memory_order_acquire,
                                                 std::memory_order_acquire))
                    break;
            }
            if (!(w & Slot::kOpen))
                continue;
            // Joined: the job stays as posted until this helper leaves.
            const size_t helpers = (w & Slot::kHelpers) + 1;
            if (helpers <= s.helperLimit.load(std::memory_order_relaxed) &&
                s.next.load(std::memory_order_relaxed) < s.tasks.load(std::memory_order_relaxed)) {
                s.drain();
                worked = true;
            }
            const uint64_t after = s.word.fetch_sub(1, std::memory_order_acq_rel) - 1;
            if ((after & (Slot::kHelpers | Slot::kOpen)) == 0) {
                s.left.fetch_add(1, std::memory_order_release);
                s.left.notify_all();
            }
        }
        return worked;
    }

    void workerLoop()
    {
        t_inTask = true;
        for (;;) {
            // The count is read before the stop: a stop raised after this read also moved the
            // count, so the sleep below cannot miss it.
            const uint32_t posted = m_posted.load(std::memory_order_seq_cst);
            if (m_stopping.load(std::memory_order_seq_cst))
                return;
            if (helpOnce())
                continue;
            // Nothing open: look again for a short while, then sleep until a job is posted.
            const auto since = std::chrono::steady_clock::now();
            bool again = false;
            for (int spins = 0; !again; ++spins) {
                relax();
                if (m_posted.load(std::memory_order_relaxed) != posted)
                    again = true;
                else if ((spins & 63) == 63 && std::chrono::steady_clock::now() - since > kSpinFor)
                    break;
            }
            if (again)
                continue;
            m_sleepers.fetch_add(1, std::memory_order_seq_cst);
            m_posted.wait(posted, std::memory_order_seq_cst);
            m_sleepers.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    std::array<Slot, 32> m_slots;
    std::atomic<uint32_t> m_posted{0};
    std::atomic<uint32_t> m_sleepers{0};
    std::atomic<bool> m_stopping{false};
    std::vector<Thread> m_workers;
};

Pool &foregroundPool()
{
    static Pool p;
    return p;
}

// Made at the first background loop: most sessions never export.
Pool &backgroundPool()
{
    static Pool p(true);
    return p;
}

Pool &pool()
{
    return t_background ? backgroundPool() : foregroundPool();
}

// Marks this thread as running tasks, and restores the outer state (a nested call).
struct TaskFlag {
    bool outer = t_inTask;
    TaskFlag() { t_inTask = true; }
    ~TaskFlag() { t_inTask = outer; }
};

void runHere(size_t tasks, const std::function<void(size_t)> &task)
{
    TaskFlag flag;
    for (size_t i = 0; i < tasks; ++i) {
        if (stopRaised(t_stop))
            throw Stopped();
        clearUpperVectorState();
        task(i);
    }
}

} // namespace

StopScope::StopScope(const std::atomic<bool> *stop) : m_outer(t_stop)
{
    t_stop = stop;
}

StopScope::~StopScope()
{
    t_stop = m_outer;
}

const std::atomic<bool> *currentStop()
{
    return t_stop;
}

void tickHere(size_t ended, size_t tasks)
{
    if (t_tick && !t_inTask)
        (*t_tick)(ended, tasks);
}

TickScope::TickScope(const std::function<void(size_t, size_t)> *tick) : m_outer(t_tick)
{
    t_tick = tick;
}

TickScope::~TickScope()
{
    t_tick = m_outer;
}

bool inTask()
{
    return t_inTask;
}

size_t threadCount()
{
    return foregroundPool().workers() + 1;
}

void becomeBackgroundThread()
{
    // Threads inherit their maker's priority: the window's pool is made before this thread
    // is lowered, or its workers would be lowered with it.
    foregroundPool();
    io::lowerThreadPriority();
    t_background = true;
}

bool inBackgroundThread()
{
    return t_background;
}

void run(size_t tasks, const std::function<void(size_t)> &task, size_t maxThreads)
{
    if (tasks == 0)
        return;
    if (t_tick && !t_inTask) {
        // Counted as they end; only the tasks this thread runs report, on this thread.
        const std::function<void(size_t, size_t)> *tick = std::exchange(t_tick, nullptr);
        struct Restore {
            const std::function<void(size_t, size_t)> *tick;
            ~Restore() { t_tick = tick; }
        } restore{tick};
        std::atomic<size_t> ended{0};
        const std::thread::id owner = std::this_thread::get_id();
        run(
            tasks,
            [&](size_t i) {
                task(i);
                const size_t now = ended.fetch_add(1, std::memory_order_relaxed) + 1;
                if (std::this_thread::get_id() == owner)
                    (*tick)(now, tasks);
            },
            maxThreads);
        // The last tasks may have ended on helpers.
        (*tick)(tasks, tasks);
        return;
    }
    if (tasks == 1 || maxThreads == 1 || t_inTask || pool().workers() == 0) {
        runHere(tasks, task);
        return;
    }
    const size_t helperLimit = std::min(tasks - 1, maxThreads == 0 ? tasks : maxThreads - 1);
    std::exception_ptr error;
    bool posted = false;
    {
        TaskFlag flag;
        posted = pool().run(task, tasks, helperLimit, error);
    }
    if (!posted) {
        runHere(tasks, task);
        return;
    }
    if (error)
        std::rethrow_exception(error);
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
