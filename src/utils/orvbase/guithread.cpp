#include "utils/orvbase/guithread.h"

#include "lib/parallel/handoff.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <exception>

namespace orvane {

void onGuiThread(const std::function<void()> &f)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    std::exception_ptr error;
    parallel::handOffSent(&error);
    QMetaObject::invokeMethod(
        app,
        [&] {
            parallel::handOffReceived(&error);
            try {
                f();
            } catch (...) {
                error = std::current_exception();
            }
            parallel::handOffSent(&error);
        },
        Qt::BlockingQueuedConnection);
    parallel::handOffReceived(&error);
    if (error)
        std::rethrow_exception(error);
}

} // namespace orvane
