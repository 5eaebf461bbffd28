#include "utils/orvbase/busywork.h"

#include "utils/orvbase/busydialog.h"
#include "widget/basewidget/asker.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <exception>
#include <memory>

namespace orvane {

namespace {

int g_running = 0;

} // namespace

bool busyRunning()
{
    return g_running > 0;
}

void runBusy(QWidget *parent, const QString &text, const std::function<void()> &work, int delayMs)
{
    std::exception_ptr error;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QPointer<WaitDialog> dialog;
    QTimer show;
    show.setSingleShot(true);
    gui::connectGuarded(&show, &QTimer::timeout, &loop, QObject::tr("Busy"), [&] {
        // The dialog only tells: the work cannot be stopped half way, so it offers no answer.
        dialog = new WaitDialog(text, parent);
        dialog->setWindowTitle(QObject::tr("Working"));
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
            buttons->hide();
        dialog->show();
    });
    ++g_running;
    struct Leave {
        ~Leave() { --g_running; }
    } leave;
    worker->start();
    show.start(delayMs);
    // Events that arrived before the start still reach the loop; the loop ends only with the
    // thread, so a quick piece of work never leaves it running.
    if (!worker->isFinished())
        loop.exec(QEventLoop::AllEvents);
    worker->wait();
    show.stop();
    if (dialog)
        dialog->close();
    if (error)
        std::rethrow_exception(error);
}

} // namespace orvane
