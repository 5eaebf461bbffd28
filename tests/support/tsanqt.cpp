// Under ThreadSanitizer only: Qt's thread pool and semaphores, a thread's end, and Qt Core's
// copies of raw bytes, seen by the checker.
//
// Qt is not instrumented and both are built on futexes, so the order they give is invisible:
// the raster engine's pooled image conversions (a job's closure made on the painting thread and
// freed on a pooled one, rows of one image written by pooled threads one conversion after
// another) would be reported as races. Each function here stands in for Qt's export of the same
// name, which Qt Gui and our code reach through the dynamic linker, marks the order Qt really
// gives and calls Qt's own. Qt Core's calls inside itself are bound within it and pass by.
//
// Marked only what Qt guarantees: a job starts after its submission; an acquire of a semaphore
// follows every release before it (all of them are one atomic count); a thread waited for, seen
// finished or destroyed has ended (the mark its end makes is parallel::startThread's).
//
// tests/tsan.supp has the checker skip the memory calls Qt Core makes, so its copy of a buffer
// of ours is unseen there; the byte array's copying entries read the bytes here first, where it
// is seen (a worker still writing them is reported).

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

template <typename F> F qtOwn(const char *symbol)
{
    void *f = dlsym(RTLD_NEXT, symbol);
    if (!f) {
        std::fprintf(stderr, "tsanqt: Qt has no %s\n", symbol);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

extern "C" void __tsan_read_range(void *addr, unsigned long size);

void readBytes(const char *bytes, long long size)
{
    if (!bytes)
        return;
    if (size < 0)
        size = static_cast<long long>(std::strlen(bytes));
    __tsan_read_range(const_cast<char *>(bytes), static_cast<unsigned long>(size));
}

using Job = std::function<void()>;

// Not trivially copyable, so a function keeps it on the heap where it was made while Qt moves
// the function about: its address marks the hand-off, and nothing of it is read before the mark.
struct MarkedJob {
    std::shared_ptr<Job> job;
    void operator()()
    {
        __tsan_acquire(this);
        (*job)();
    }
};

} // namespace

// QThreadPool::start(std::function<void()>, int). The job travels by the address of the
// caller's copy, which the caller destroys.
extern "C" void _ZN11QThreadPool5startESt8functionIFvvEEi(void *pool, Job *job, int priority)
{
    static const auto own =
        qtOwn<void (*)(void *, Job *, int)>("_ZN11QThreadPool5startESt8functionIFvvEEi");
    if (!*job)
        return own(pool, job, priority);
    Job marked = MarkedJob{std::make_shared<Job>(std::move(*job))};
    __tsan_release(marked.target<MarkedJob>());
    own(pool, &marked, priority);
}

// QSemaphore::~QSemaphore(), both of its names. The checker's record of the releases goes with
// it: a semaphore made later at the same place (on a stack) starts with none.
extern "C" void _ZN10QSemaphoreD1Ev(void *semaphore)
{
    static const auto own = qtOwn<void (*)(void *)>("_ZN10QSemaphoreD1Ev");
    __tsan_mutex_destroy(semaphore, 0);
    own(semaphore);
}

extern "C" void _ZN10QSemaphoreD2Ev(void *semaphore)
{
    static const auto own = qtOwn<void (*)(void *)>("_ZN10QSemaphoreD2Ev");
    __tsan_mutex_destroy(semaphore, 0);
    own(semaphore);
}

// QSemaphore::release(int)
extern "C" void _ZN10QSemaphore7releaseEi(void *semaphore, int n)
{
    static const auto own = qtOwn<void (*)(void *, int)>("_ZN10QSemaphore7releaseEi");
    __tsan_release(semaphore);
    own(semaphore, n);
}

// QSemaphore::acquire(int)
extern "C" void _ZN10QSemaphore7acquireEi(void *semaphore, int n)
{
    static const auto own = qtOwn<void (*)(void *, int)>("_ZN10QSemaphore7acquireEi");
    own(semaphore, n);
    __tsan_acquire(semaphore);
}

// QSemaphore::tryAcquire(int)
extern "C" bool _ZN10QSemaphore10tryAcquireEi(void *semaphore, int n)
{
    static const auto own = qtOwn<bool (*)(void *, int)>("_ZN10QSemaphore10tryAcquireEi");
    const bool got = own(semaphore, n);
    if (got)
        __tsan_acquire(semaphore);
    return got;
}

// QSemaphore::tryAcquire(int, int)
extern "C" bool _ZN10QSemaphore10tryAcquireEii(void *semaphore, int n, int timeoutMs)
{
    static const auto own = qtOwn<bool (*)(void *, int, int)>("_ZN10QSemaphore10tryAcquireEii");
    const bool got = own(semaphore, n, timeoutMs);
    if (got)
        __tsan_acquire(semaphore);
    return got;
}

// QByteArray::QByteArray(const char *, qsizetype), both of its names.
extern "C" void _ZN10QByteArrayC1EPKcx(void *array, const char *bytes, long long size)
{
    static const auto own =
        qtOwn<void (*)(void *, const char *, long long)>("_ZN10QByteArrayC1EPKcx");
    readBytes(bytes, size);
    own(array, bytes, size);
}

extern "C" void _ZN10QByteArrayC2EPKcx(void *array, const char *bytes, long long size)
{
    static const auto own =
        qtOwn<void (*)(void *, const char *, long long)>("_ZN10QByteArrayC2EPKcx");
    readBytes(bytes, size);
    own(array, bytes, size);
}

// QByteArray::insert(qsizetype, QByteArrayView): append and prepend of raw bytes come here. The
// view travels as its two words, size first.
extern "C" void *_ZN10QByteArray6insertEx14QByteArrayView(void *array, long long at, long long size,
                                                          const char *bytes)
{
    static const auto own = qtOwn<void *(*)(void *, long long, long long, const char *)>(
        "_ZN10QByteArray6insertEx14QByteArrayView");
    readBytes(bytes, size);
    return own(array, at, size, bytes);
}

// QThread::wait(QDeadlineTimer). The timer travels as its two words.
struct DeadlineWords {
    unsigned long long first, second;
};

extern "C" bool _ZN7QThread4waitE14QDeadlineTimer(void *thread, DeadlineWords deadline)
{
    static const auto own =
        qtOwn<bool (*)(void *, DeadlineWords)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = own(thread, deadline);
    if (ended)
        __tsan_acquire(thread);
    return ended;
}

// QThread::isFinished() const
extern "C" bool _ZNK7QThread10isFinishedEv(const void *thread)
{
    static const auto own = qtOwn<bool (*)(const void *)>("_ZNK7QThread10isFinishedEv");
    const bool ended = own(thread);
    if (ended)
        __tsan_acquire(const_cast<void *>(thread));
    return ended;
}

// QThread::~QThread(), both of its names: it waits for a thread still on its way out, so what
// is freed after it (the object of a class of ours) follows the thread's last touch.
extern "C" void _ZN7QThreadD1Ev(void *thread)
{
    static const auto own = qtOwn<void (*)(void *)>("_ZN7QThreadD1Ev");
    own(thread);
    __tsan_acquire(thread);
}

extern "C" void _ZN7QThreadD2Ev(void *thread)
{
    static const auto own = qtOwn<void (*)(void *)>("_ZN7QThreadD2Ev");
    own(thread);
    __tsan_acquire(thread);
}
