/*
 * Detects stalls of the GUI thread through two sides that meet in Shared. On the GUI thread beat()
 * stamps the time and raises a counter every 50 ms, while eventFilter() records what is being
 * delivered. The watch() thread polls the stamp and, when it is too old, puts its notes in
 * `pending`; the next beat() measures the whole delay, uses those notes if they carry its counter
 * value, then logs and stores the stall. A mutex guards the notes both threads touch. start() must
 * set the first stamp before the watcher runs, and stop() joins it.
 */
#include "utils/orvbase/stallwatchdog.h"

#include "config/settingsstore.h"
#include "lib/io/signals.h"
#include "lib/memory/processusage.h"
#include "lib/parallel/threads.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <mutex>
#include <optional>
#include <thread>

Q_LOGGING_CATEGORY(lcStallWatchdog, "orvane.utils.orvbase.stallwatchdog")

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds beatInterval(50);

// The GUI thread writes its own stack here when the watcher sends it the signal.
constexpr int maxFrames = 48;
// File-wide because a signal handler receives no pointer of ours; the one buffer serves the whole
// process.
void *g_frames[maxFrames];
// -1 means that no answer has come yet. The handler stores the count after the frames are written,
// so a reader that sees 0 or more also sees the frames.
std::atomic<int> g_frameCount{-1};

void onStackSignal(int)
{
    g_frameCount.store(::backtrace(g_frames, maxFrames));
}

// The sanitizers' own unwinders and interceptors do not belong in a signal handler.
constexpr bool stacksPossible()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

QString demangled(const char *line)
{
    // "lib.so(_ZN3Foo3barEv+0x12) [0x...]": the symbol between '(' and '+'.
    const QByteArray text(line);
    const qsizetype open = text.indexOf('('), plus = text.indexOf('+', open);
    // Covers a missing '(' or '+' and also an empty symbol, as in "lib.so(+0x12)": there `plus`
    // equals open + 1, and the whole line is kept.
    if (open < 0 || plus <= open + 1)
        return QString::fromUtf8(text);
    const QByteArray mangled = text.mid(open + 1, plus - open - 1);
    int status = 0;
    // The result is allocated with malloc, hence the free below, which accepts null too. A plain C
    // name such as "main" does not demangle and is returned as it stands.
    char *name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    QString out = status == 0 && name ? QString::fromUtf8(name) : QString::fromUtf8(mangled);
    std::free(name);
    return out;
}

// The watchdog's barrier: it has no window to show a failure in, so the failure is logged
// and the watched program goes on.
template <class F> void guardedLogged(const char *what, F &&body) noexcept
{
    try {
        body();
    } catch (const std::exception &e) {
        qCCritical(lcStallWatchdog, "%s failed: %s", what, e.what());
    } catch (...) {
        qCCritical(lcStallWatchdog, "%s failed", what);
    }
}

QString eventName(int type)
{
    // Types registered by a program have no key in the enum: 12 gives "Paint", 1005 gives "event
    // 1005".
    const char *key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return key ? QString::fromLatin1(key) : QStringLiteral("event %1").arg(type);
}

} // namespace

QString Stall::describe() const
{
    // The two names go in through one arg() call, which replaces %3 and %4 together, so a "%4"
    // inside an event or object name is not taken for a placeholder.
    QString out = QStringLiteral("%1 s late (%2 s working) in %3 to %4")
                      .arg(seconds, 0, 'f', 3)
                      .arg(cpuSeconds, 0, 'f', 3)
                      .arg(event.isEmpty() ? QStringLiteral("?") : event,
                           receiver.isEmpty() ? QStringLiteral("?") : receiver);
    if (!note.isEmpty())
        out += QStringLiteral(" during ") + note;
    return out;
}

struct StallWatchdog::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<Clock::rep> lastBeat{0};
    std::atomic<quint64> beats{0};
    double lastCpu = 0; // the GUI thread's processor time at the last beat (GUI thread only)
    // What the GUI thread is delivering, kept by the event filter.
    QString receiver;
    // 0 (QEvent::None) stands for no event seen yet; the stall then has an empty event, shown as
    // "?".
    int eventType = 0;
    QString note;
    // The watcher's notes of the stall under way, taken at the beat it is late after.
    std::optional<Stall> pending;
    // The value of `beats` when `pending` was noted. Notes whose number differs from the current
    // counter belong to an earlier stall.
    quint64 pendingBeat = 0;
    parallel::Thread watcher;
    io::ThreadHandle gui{};
    bool takeStacks = false;
    std::chrono::milliseconds threshold{250};
    std::chrono::milliseconds hangAfter{0};
    std::function<void(const Stall &)> onHang;
    // The beat whose hang was already reported. It starts at all ones so that beat 0 does not
    // count as reported.
    quint64 hungBeat = ~quint64(0);

    void watch();
    QStringList guiStack(std::unique_lock<std::mutex> &lock);
};

QStringList StallWatchdog::Shared::guiStack(std::unique_lock<std::mutex> &lock)
{
    // Must be reset before the request, or the count of an earlier stack would pass for the
    // answer. The caller holds the lock and gets it back held, but the guarded fields may have
    // changed in between.
    g_frameCount.store(-1);
    if (!io::requestStack(gui))
        return {};
    // The GUI thread answers at once unless it sits in a call that blocks the signal.
    lock.unlock();
    // Waits about 100 ms at most (50 times 2 ms), then goes on without a stack.
    for (int i = 0; i < 50 && g_frameCount.load() < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    lock.lock();
    const int n = g_frameCount.load();
    if (n <= 0)
        return {};
    QStringList out;
    if (char **symbols = ::backtrace_symbols(g_frames, n)) {
        for (int i = 0; i < n; ++i)
            out << demangled(symbols[i]);
        std::free(symbols);
    }
    return out;
}

void StallWatchdog::Shared::watch()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        // A timed wait used as a poll; waking early does no harm, since all conditions are tested
        // again.
        wake.wait_for(lock, std::chrono::milliseconds(20));
        if (stopping)
            break;
        const quint64 beat = beats.load();
        // The beat is due 50 ms after the last one, so with a threshold of 250 ms a stall is noted
        // once the stamp is more than 300 ms old.
        const auto late =
            Clock::now() - Clock::time_point(Clock::duration(lastBeat.load())) - beatInterval;
        // This stall is already noted, so only a hang remains to be checked. The handler therefore
        // cannot run before the threshold has passed, and hungBeat limits it to one call per
        // stall.
        if (pending && pendingBeat == beat) {
            if (onHang && hangAfter.count() > 0 && late > hangAfter && hungBeat != beat) {
                hungBeat = beat;
                // A copy, because beat() may reset `pending` once the lock is released. Its
                // cpuSeconds is still 0: only beat() works that out.
                Stall s = *pending;
                s.seconds = std::chrono::duration<double>(late).count();
                lock.unlock();
                onHang(s);
                lock.lock();
            }
            continue;
        }
        if (late <= threshold)
            continue;
        // The notes are copied before guiStack() releases the lock, after which the event filter
        // could overwrite them.
        Stall s;
        s.receiver = receiver;
        s.event = eventType ? eventName(eventType) : QString();
        s.note = note;
        if (takeStacks)
            s.stack = guiStack(lock);
        pending = std::move(s);
        // The number read at the top of the loop, not a fresh one: if the GUI thread recovered
        // while the stack was taken, beat() finds a mismatch and ignores these notes.
        pendingBeat = beat;
    }
}

StallWatchdog::StallWatchdog(std::chrono::milliseconds threshold, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()), m_threshold(threshold)
{
    m_heartbeat = new QTimer(this);
    m_heartbeat->setObjectName(QStringLiteral("stall watchdog heartbeat"));
    m_heartbeat->setInterval(beatInterval);
    m_heartbeat->setTimerType(Qt::PreciseTimer);
    connect(m_heartbeat, &QTimer::timeout, this,
            [this] { guardedLogged("Stall watchdog heartbeat", [&] { beat(); }); });
}

StallWatchdog::~StallWatchdog()
{
    stop();
}

bool StallWatchdog::stacksAvailable()
{
    return stacksPossible();
}

bool StallWatchdog::running() const
{
    return m_shared->watcher.joinable();
}

void StallWatchdog::start()
{
    if (running())
        return;
    Shared &s = *m_shared;
    s.stopping = false;
    s.threshold = m_threshold;
    s.gui = io::currentThread();
    s.takeStacks = m_takeStacks && stacksPossible();
    if (s.takeStacks) {
        // The first backtrace loads the unwinder; a signal handler must not be the first.
        void *warm[2];
        ::backtrace(warm, 2);
        io::onStackRequest(onStackSignal);
    }
    // Without this first stamp the watcher would measure from the clock's epoch and see a huge
    // stall at once.
    s.lastBeat.store(Clock::now().time_since_epoch().count());
    s.lastCpu = memory::threadCpuSeconds();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    m_heartbeat->start();
    s.watcher = parallel::Thread(
        [shared = m_shared] { guardedLogged("Stall watchdog", [&] { shared->watch(); }); });
}

void StallWatchdog::stop()
{
    if (!running())
        return;
    m_heartbeat->stop();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    {
        // Set under the mutex so that the watcher cannot miss the wake-up between testing the flag
        // and starting to wait.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    m_shared->watcher.join();
}

void StallWatchdog::setHangHandler(std::chrono::milliseconds after,
                                   std::function<void(const Stall &)> handler)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->hangAfter = after;
    m_shared->onHang = std::move(handler);
}

void StallWatchdog::note(const QString &what)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->note = what;
}

bool StallWatchdog::eventFilter(QObject *watched, QEvent *event)
{
    // Runs before each delivery and clears nothing afterwards, so a stall is put down to the event
    // whose delivery began last, nested ones included. The name is built before locking to keep
    // the lock short.
    guardedLogged("Stall watchdog filter", [&] {
        QString name = QString::fromLatin1(watched->metaObject()->className());
        if (const QString object = watched->objectName(); !object.isEmpty())
            name += QStringLiteral(" \"%1\"").arg(object);
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->receiver = std::move(name);
        m_shared->eventType = int(event->type());
    });
    // False lets the event go on to its receiver.
    return false;
}

void StallWatchdog::beat()
{
    Shared &s = *m_shared;
    const auto now = Clock::now();
    const auto late = now - Clock::time_point(Clock::duration(s.lastBeat.load())) - beatInterval;
    const double cpu = memory::threadCpuSeconds();
    std::optional<Stall> stall;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (late > m_threshold) {
            // The watcher's notes count only if made after the beat that is now ending. Otherwise
            // receiver and event stay empty.
            if (s.pending && s.pendingBeat == s.beats.load())
                stall = std::move(*s.pending);
            else
                stall = Stall{}; // too short for the watcher to see it
            stall->seconds = std::chrono::duration<double>(late).count();
            stall->cpuSeconds = cpu - s.lastCpu;
            if (stall->note.isEmpty())
                stall->note = s.note;
        }
        // The notes, stamp and counter change under one lock, so the watcher does not pair a new
        // stamp with an old number.
        s.pending.reset();
        s.lastBeat.store(now.time_since_epoch().count());
        s.lastCpu = cpu;
        s.beats.fetch_add(1);
    }
    if (!stall)
        return;
    // Reported after the lock is released, so onStall may call note() or setHangHandler(), which
    // take the same mutex.
    qCWarning(lcStallWatchdog, "GUI thread stalled: %s", qPrintable(stall->describe()));
    m_stalls.push_back(*stall);
    if (onStall)
        onStall(m_stalls.back());
}

bool StallWatchdog::enabledInSettings()
{
    const config::ConfigSection *general = config::baseconfig()["General"];
    const Value *v = general ? general->get("stallwatchdog") : nullptr;
    if (!v)
        return false;
    if (v->isBool())
        return v->toBool();
    // The spelling must match exactly: "on" enables it, "ON" or "1" as text does not.
    return v->isText() && (v->text() == "true" || v->text() == "True" || v->text() == "on");
}

} // namespace orvane
