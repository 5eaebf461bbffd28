// bench_figurewindow: the time to open an editable figure window on a figure of 4 axes with
// 10 lines of 1e5 points each (40 lines): window, grid, line wrappers drawn and registered,
// settings read and the first frame painted. Ours only (no reference library opens this
// window). Two data sets: dense oscillations that fill every pixel column of the axes from
// bottom to top (the painting's worst case), and slow curves.

#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurecore.h"

#include "support/benchsupport.h"

#include <QApplication>
#include <QStandardPaths>

#include <cmath>
#include <memory>
#include <vector>

using namespace orvane;
using namespace orvane::visualization;

namespace {

double openWindow(const std::vector<std::shared_ptr<XYData>> &data)
{
    return bench::timeBest([&] {
        auto w = std::make_unique<Fig2DCore>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->buildgridspec(2, 2, true);
        for (size_t k = 0; k < data.size(); ++k) {
            const std::string axname = "ax" + std::to_string(k / 10);
            auto line = std::make_shared<OrvLine2d>("line0", data[k], w->getaxobject(axname));
            line->create();
            w->addartist(axname, line->name, line);
        }
        for (const auto &[name, a] : w->axs())
            w->setupio->get_axparm(name);
        w->getfigprops();
        w->resize(900, 700);
        w->show();
        w->canvas->redraw();
        (void)w->grab();
        w->closewithoutconfirm = true;
        w->close();
    });
}

std::vector<std::shared_ptr<XYData>> lines(double frequencyScale)
{
    const size_t n = 100000;
    std::vector<std::shared_ptr<XYData>> data;
    for (int k = 0; k < 40; ++k) {
        auto d = std::make_shared<XYData>();
        d->x.resize(n);
        d->y.resize(n);
        for (size_t i = 0; i < n; ++i) {
            d->x[i] = i * 1e-4;
            d->y[i] = std::sin(d->x[i] * (k + 1) * frequencyScale) + 0.1 * k;
        }
        data.push_back(std::move(d));
    }
    return data;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    bench::report("figure_window_open", openWindow(lines(1.0)), std::nullopt,
                  "4 axes, 40 dense lines of 1e5 points");
    bench::report("figure_window_open_smooth", openWindow(lines(0.02)), std::nullopt,
                  "4 axes, 40 slow lines of 1e5 points");
    return 0;
}
