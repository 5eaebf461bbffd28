/*
 * Calls f directly on the application's own thread, where queuing it and waiting would block, and
 * queues it from others.
 */
#include "utils/orvbase/guithread.h"

#include "lib/parallel/queuedcall.h"

#include <QCoreApplication>
#include <QThread>

namespace orvane {

void onGuiThread(const std::function<void()> &f)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    parallel::runQueued(app, f);
}

} // namespace orvane
