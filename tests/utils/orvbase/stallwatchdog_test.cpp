// The stall watchdog: a blocked event loop is noticed with what was being delivered, a short
// one is not, and a hang is told while it lasts.
#include "utils/orvbase/stallwatchdog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <atomic>
#include <thread>
#include <time.h>

using namespace orvane;
using namespace std::chrono_literals;

namespace {

double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Blocks the GUI thread for `ms` when it receives a user event: asleep, or working.
class Sleeper : public QObject {
public:
    std::chrono::milliseconds ms{0};
    bool spin = false;
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (!spin) {
            std::this_thread::sleep_for(ms);
            return true;
        }
        // Until the thread itself has worked that long, however loaded the machine is.
        const double end = threadCpu() + std::chrono::duration<double>(ms).count();
        volatile double x = 1;
        while (threadCpu() < end)
            x = x * 1.0000001;
        return true;
    }
};

// Lets the heartbeat run for a while, then delivers one blocking event, then lets it run again.
void block(Sleeper &s, std::chrono::milliseconds ms)
{
    QTest::qWait(150);
    s.ms = ms;
    QCoreApplication::postEvent(&s, new QEvent(QEvent::User));
    QTest::qWait(300);
}

// The stalls of the blocking events: a loaded machine may add stalls of its own elsewhere.
std::vector<Stall> userStalls(const StallWatchdog &dog)
{
    std::vector<Stall> out;
    for (const Stall &s : dog.stalls())
        if (s.event == "User")
            out.push_back(s);
    return out;
}

} // namespace

class StallWatchdogTest : public QObject {
    Q_OBJECT
private slots:
    void blockedLoopIsNoticedWithItsCause();
    void workIsToldApartFromWaiting();
    void blocksUnderTheThresholdAreNot();
    void aHangIsToldWhileItLasts();
};

void StallWatchdogTest::blockedLoopIsNoticedWithItsCause()
{
    Sleeper sleeper;
    sleeper.setObjectName("slow one");
    StallWatchdog dog(250ms);
    int told = 0;
    dog.onStall = [&](const Stall &s) { told += s.event == "User"; };
    dog.start();
    dog.note("loading");
    block(sleeper, 700ms);
    // The stall is told at the next beat, which a loaded machine may run after block().
    QTRY_COMPARE_WITH_TIMEOUT(int(userStalls(dog).size()), 1, 30000);
    dog.stop();
    QCOMPARE(int(userStalls(dog).size()), 1);
    QCOMPARE(told, 1);
    const Stall s = userStalls(dog).front();
    QVERIFY2(s.seconds > 0.4 && s.seconds < 30, qPrintable(QString::number(s.seconds)));
    QCOMPARE(s.receiver, QString("QObject \"slow one\""));
    QCOMPARE(s.event, QString("User"));
    QCOMPARE(s.note, QString("loading"));
    QVERIFY(s.describe().contains("User to QObject \"slow one\" during loading"));
    if (StallWatchdog::stacksAvailable()) {
        // The stack is the GUI thread's own: it passes through the blocking handler.
        QVERIFY(!s.stack.isEmpty());
        QVERIFY2(s.stack.join('\n').contains("sleep"), qPrintable(s.stack.join('\n')));
    }
}

// A stall's processor time is the GUI thread's own work: a loaded machine lengthens a stall
// but not the work in it, so a budget on work does not fail by chance.
void StallWatchdogTest::workIsToldApartFromWaiting()
{
    for (bool spin : {false, true}) {
        Sleeper sleeper;
        sleeper.spin = spin;
        StallWatchdog dog(250ms);
        dog.start();
        block(sleeper, 700ms);
        QTRY_COMPARE_WITH_TIMEOUT(int(userStalls(dog).size()), 1, 30000);
        dog.stop();
        QCOMPARE(int(userStalls(dog).size()), 1);
        const Stall s = userStalls(dog).front();
        const QString what = s.describe();
        QVERIFY2(s.cpuSeconds <= s.seconds + 0.1, qPrintable(what));
        // The sleep is waiting, however much else the thread did in the stall (a machine short
        // of memory makes it work on its page faults).
        if (spin)
            QVERIFY2(s.cpuSeconds > 0.4, qPrintable(what));
        else
            QVERIFY2(s.seconds - s.cpuSeconds > 0.4, qPrintable(what));
    }
}

void StallWatchdogTest::blocksUnderTheThresholdAreNot()
{
    Sleeper sleeper;
    StallWatchdog dog(2000ms);
    dog.start();
    block(sleeper, 400ms);
    dog.stop();
    QVERIFY(userStalls(dog).empty());
    QVERIFY(!dog.running());
}

void StallWatchdogTest::aHangIsToldWhileItLasts()
{
    Sleeper sleeper;
    StallWatchdog dog(250ms);
    std::atomic<bool> toldDuring{false};
    std::atomic<bool> blocking{false};
    dog.setHangHandler(500ms, [&](const Stall &) {
        if (blocking)
            toldDuring = true;
    });
    dog.start();
    // A hang is told once: one that a loaded machine made just before the block, and that
    // went on into it, was told while nothing blocked; the block is then tried again.
    for (int attempt = 0; attempt < 5 && !toldDuring; ++attempt) {
        QTest::qWait(150);
        // Long past the hang time, for a watcher thread that a loaded machine wakes late.
        sleeper.ms = 3000ms;
        QCoreApplication::postEvent(&sleeper, new QEvent(QEvent::User));
        blocking = true;
        QCoreApplication::sendPostedEvents(&sleeper, QEvent::User);
        blocking = false;
        QTest::qWait(200);
    }
    dog.stop();
    QVERIFY(toldDuring);
}

QTEST_GUILESS_MAIN(StallWatchdogTest)
#include "stallwatchdog_test.moc"
