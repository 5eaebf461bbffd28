#include "fileio/datafileio/spectrumplots.h"

#include "fileio/datafileio/spectrumfile.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace orvane::fileio {

namespace {

void saveFrame(std::span<const double> x, std::span<const double> y, const std::string &path)
{
    plot::Figure fig;
    fig.add_subplot()->plot(std::vector<double>(x.begin(), x.end()),
                            std::vector<double>(y.begin(), y.end()));
    plot::ExportOptions o;
    o.dpi = 300;
    o.format = "png";
    const plot::ExportResult r = plot::saveFigure(fig, path, o);
    if (!r.success)
        throw std::runtime_error(r.message);
}

} // namespace

void installFramePlotWriter()
{
    setFramePlotWriter(
        [](std::span<const double> x, std::span<const double> y, const std::string &path) {
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                throw std::runtime_error(path + ": the frame plot needs the application");
            if (QThread::currentThread() == app->thread()) {
                saveFrame(x, y, path);
                return;
            }
            // The caller's spans stay valid while it waits here for the GUI thread.
            std::string error;
            std::mutex lock;
            std::condition_variable cv;
            bool done = false;
            QMetaObject::invokeMethod(
                app,
                [&] {
                    try {
                        saveFrame(x, y, path);
                    } catch (const std::exception &e) {
                        error = e.what();
                    }
                    std::lock_guard g(lock);
                    done = true;
                    cv.notify_one();
                },
                Qt::QueuedConnection);
            std::unique_lock g(lock);
            cv.wait(g, [&] { return done; });
            if (!error.empty())
                throw std::runtime_error(error);
        });
}

} // namespace orvane::fileio
