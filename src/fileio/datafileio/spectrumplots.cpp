#include "fileio/datafileio/spectrumplots.h"

#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "fileio/datafileio/spectrumfile.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace orvane::fileio {

void installFramePlotWriter()
{
    setFramePlotWriter(
        [](std::span<const double> x, std::span<const double> y, const std::string &path) {
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                throw std::runtime_error(path + ": the frame plot needs the application");
            auto fig = std::make_shared<plot::Figure>();
            fig->add_subplot()->plot(std::vector<double>(x.begin(), x.end()),
                                     std::vector<double>(y.begin(), y.end()));
            plot::ExportOptions o;
            o.dpi = 300;
            o.format = "png";
            // Drawn on an export worker: off the GUI thread the caller waits for it, on the GUI
            // thread the windows are served meanwhile, with the notice.
            const plot::ExportResult r =
                QThread::currentThread() == app->thread()
                    ? visualization::saveAndWait(nullptr, std::move(fig), path, o)
                    : plot::saveFigureFromWorker(std::move(fig), path, o);
            if (!r.success)
                throw std::runtime_error(r.message);
        });
}

} // namespace orvane::fileio
