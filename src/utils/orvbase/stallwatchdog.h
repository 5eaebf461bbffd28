#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcStallWatchdog)

class QTimer;

namespace orvane {

// One time the GUI thread's event loop came back late.
struct Stall {
    double seconds = 0;    // how much later than due the heartbeat ran
    double cpuSeconds = 0; // of that, the GUI thread's own processor time: what the program
                           // spent working, not waiting for a core on a loaded machine
    QString receiver;   // class and object name of the object an event was being delivered to
    QString event;      // that event's type
    QString note;       // what the program said it was doing (see StallWatchdog::note)
    QStringList stack;  // frames of the GUI thread during the stall, when taken
    QString describe() const;
};

// Notices when the GUI thread stops serving its event loop: a heartbeat timer on the GUI
// thread and a watcher thread that, once the heartbeat is more than `threshold` late, notes
// the receiver and event being delivered (an event filter on the application keeps them) and
// a stack of the GUI thread. Each stall is logged and kept once the loop runs again.
// Made, started and read on the GUI thread.
class StallWatchdog : public QObject {
    Q_OBJECT
public:
    explicit StallWatchdog(std::chrono::milliseconds threshold = std::chrono::milliseconds(250),
                           QObject *parent = nullptr);
    ~StallWatchdog() override;

    void start();
    void stop();
    bool running() const;
    // Whether stalls carry a stack of the GUI thread (taken by a signal sent to it); never in
    // sanitized builds (see stacksAvailable).
    void setTakeStacks(bool take) { m_takeStacks = take; }
    static bool stacksAvailable();
    // A short label of the work under way, carried by the stalls that happen during it.
    void note(const QString &what);

    // Every stall past the threshold, in order.
    const std::vector<Stall> &stalls() const { return m_stalls; }
    // Called on the GUI thread for each stall as it ends.
    std::function<void(const Stall &)> onStall;
    // Called on the watcher thread once a stall lasts `after` (the loop may never come back).
    void setHangHandler(std::chrono::milliseconds after,
                        std::function<void(const Stall &)> handler);

    // The setting General/stallwatchdog ("true" turns the watchdog on; off by default).
    static bool enabledInSettings();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beat();
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::chrono::milliseconds m_threshold;
    QTimer *m_heartbeat = nullptr;
    bool m_takeStacks = true;
    std::vector<Stall> m_stalls;
};

} // namespace orvane
