#include "utils/orvbase/busywork.h"

#include "lib/parallel/handoff.h"
#include "lib/parallel/pool.h"
#include "utils/orvbase/busydialog.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace orvane {

namespace {

int g_running = 0;
// Windows closed while work was waited for, closed again once no wait is left.
QList<QPointer<QWidget>> g_closeLater;
// Tests: run on each busy work's worker before the work.
std::function<void()> g_workStartHook;

} // namespace

bool busyRunning()
{
    return g_running > 0;
}

void closeWhenIdle(QWidget *window)
{
    if (window && !g_closeLater.contains(window))
        g_closeLater << window;
}

void setBusyWorkStartHook(std::function<void()> hook)
{
    g_workStartHook = std::move(hook);
}

BusyScope::BusyScope()
{
    ++g_running;
}

BusyScope::~BusyScope()
{
    if (--g_running > 0 || g_closeLater.isEmpty())
        return;
    // Queued: the callers of the waits that just ended may still use the windows.
    const QList<QPointer<QWidget>> windows = std::exchange(g_closeLater, {});
    for (const QPointer<QWidget> &w : windows) {
        if (!w)
            continue;
        // A window of the workspace closes with its frame.
        QWidget *closed = w.data();
        if (auto *frame = qobject_cast<QMdiSubWindow *>(closed->parentWidget()))
            closed = frame;
        QMetaObject::invokeMethod(closed, &QWidget::close, Qt::QueuedConnection);
    }
}

QString threadStartFailed()
{
    return QObject::tr("The work could not be started: the system has no thread left for it.");
}

BusyFreeze::BusyFreeze(QWidget *window)
{
    if (!window)
        return;
    for (QAction *a : window->findChildren<QAction *>())
        if (a->isEnabled()) {
            a->setEnabled(false);
            m_frozen << a;
        }
    if (window->isEnabled()) {
        window->setEnabled(false);
        m_frozen << window;
    }
}

BusyFreeze::~BusyFreeze()
{
    for (const QPointer<QObject> &o : m_frozen) {
        if (auto *a = qobject_cast<QAction *>(o.data()))
            a->setEnabled(true);
        else if (auto *w = qobject_cast<QWidget *>(o.data()))
            w->setEnabled(true);
    }
}

namespace {

// The notice grows to its longest text (the count may reach 100 %), within the screen: a
// project's name cut short tells nothing.
void widenToText(QDialog *dialog, const QString &longest)
{
    auto *label = dialog->findChild<QLabel *>(QStringLiteral("label"));
    if (!label || !dialog->layout())
        return;
    dialog->ensurePolished();
    const QMargins m = dialog->layout()->contentsMargins();
    const int frame = label->width() - label->contentsRect().width();
    int want = label->fontMetrics().horizontalAdvance(longest) + m.left() + m.right() + frame + 4;
    if (const QScreen *screen = dialog->screen())
        want = std::min(want, screen->availableGeometry().width() * 9 / 10);
    if (want <= dialog->width())
        return;
    dialog->setMaximumWidth(std::max(dialog->maximumWidth(), want));
    dialog->resize(want, dialog->height());
}

} // namespace

void runBusy(QWidget *parent, const QString &text, const std::function<void()> &work, int delayMs)
{
    runBusy(
        parent, text, [&](BusyProgress &) { work(); }, delayMs);
}

namespace {

// What the loop's exit codes say: the work ended, the notice that takes the input showed, or
// the user stopped the work (the notice is gone: input is held again until the work ends).
enum LoopExit { kEnded = 0, kNoticeShown = 1, kStopAsked = 2 };

// With `stop`, the work runs in a parallel::StopScope of it and the notice offers Cancel.
void runBusyWith(QWidget *parent, const QString &text,
                 const std::function<void(BusyProgress &)> &work, int delayMs,
                 QEventLoop::ProcessEventsFlags flags, std::atomic<bool> *stop = nullptr)
{
    std::exception_ptr error;
    BusyProgress progress;
    // The window may close and go while the wait serves its events.
    const QPointer<QWidget> owner(parent);
    const std::function<void()> startHook = g_workStartHook;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            const parallel::StopScope stoppable(stop);
            if (startHook)
                startHook();
            work(progress);
        } catch (...) {
            error = std::current_exception();
        }
        parallel::handOffSent(&error);
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QPointer<WaitDialog> dialog;
    auto shownText = [&] {
        const int p = progress.percent();
        return p < 0 ? text : QStringLiteral("%1  %2 %").arg(text).arg(p);
    };
    bool ended = false;
    QTimer show;
    show.setSingleShot(true);
    QTimer tick;
    const bool holding = flags.testFlag(QEventLoop::ExcludeUserInputEvents);
    gui::connectGuarded(&show, &QTimer::timeout, &loop, QObject::tr("Busy"), [&] {
        dialog = new WaitDialog(shownText(), owner.data());
        gui::setTitleCaption(dialog, "QObject", "Working");
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>()) {
            // Work that cannot be stopped half way gets a notice that only tells.
            if (!stop)
                buttons->hide();
            else if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                ok->hide();
        }
        if (stop) {
            gui::connectGuarded(dialog.data(), &WaitDialog::applysignal, &loop, QObject::tr("Busy"),
                                [&](bool apply) {
                                    // Closed at the end, the work is over already. (The
                                    // loop's own state cannot tell: a Cancel served in the
                                    // pass that showed the notice finds its exit pending.)
                                    if (apply || ended)
                                        return;
                                    stop->store(true);
                                    if (holding)
                                        loop.exit(kStopAsked);
                                });
            // Held input goes to the notice alone: the other windows wait behind it.
            if (holding)
                dialog->setWindowModality(Qt::ApplicationModal);
        }
        widenToText(dialog, QStringLiteral("%1  100 %").arg(text));
        dialog->show();
        dialog->raise();
        tick.start(100);
        if (stop && holding)
            loop.exit(kNoticeShown);
    });
    gui::connectGuarded(&tick, &QTimer::timeout, &loop, QObject::tr("Busy"), [&] {
        if (dialog)
            dialog->setText(shownText());
    });
    const BusyScope busy;
    if (!startThread(worker.get()))
        throw std::runtime_error(threadStartFailed().toStdString());
    show.start(delayMs);
    // Events that arrived before the start still reach the loop; the loop ends only with the
    // thread, so a quick chunk of work never leaves it running.
    for (QEventLoop::ProcessEventsFlags now = flags; !worker->isFinished();) {
        const int why = loop.exec(now);
        if (why == kEnded)
            break;
        now = why == kNoticeShown ? QEventLoop::AllEvents : flags;
    }
    worker->wait();
    parallel::handOffReceived(&error);
    ended = true;
    show.stop();
    tick.stop();
    if (dialog)
        dialog->close();
    if (error)
        std::rethrow_exception(error);
}

} // namespace

void runBusy(QWidget *parent, const QString &text, const std::function<void(BusyProgress &)> &work,
             int delayMs)
{
    runBusyWith(parent, text, work, delayMs, QEventLoop::AllEvents);
}

void runBusyHoldingInput(QWidget *parent, const QString &text, const std::function<void()> &work,
                         int delayMs)
{
    std::atomic<bool> stop{false};
    runBusyWith(
        parent, text, [&](BusyProgress &) { work(); }, delayMs, QEventLoop::ExcludeUserInputEvents,
        &stop);
}

} // namespace orvane
