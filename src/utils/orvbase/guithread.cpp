#include "utils/orvbase/guithread.h"

#include "lib/parallel/queuedcall.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace orvane {

void onGuiThread(const std::function<void()> &f)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    parallel::postQueued(app, [&] {
        try {
            f();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard g(lock);
        done = true;
        cv.notify_one();
    });
    std::unique_lock g(lock);
    cv.wait(g, [&] { return done; });
    if (error)
        std::rethrow_exception(error);
}

} // namespace orvane
