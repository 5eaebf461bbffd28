// bench_figeditor: the figure editor's settings panels. Ours only (no reference library has
// these panels).
// - axesedit_open: build the axes editor on a 3-D axes settings dictionary, write it and show
//   it (all five pages, about 600 widgets), warm;
// - axesedit_read: read the whole dictionary back;
// - axesedit_major_locator: one major-locator choice with the handlers it sets off;
// - canvasedit_open: build the canvas editor on a 2 x 2 grid's canvas settings with a
//   super-title, write it and show it, warm.

#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/canvasstyler.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "lib/plot/axes3d.h"

#include "support/benchsupport.h"

#include "ui_axisstyler.h"

#include <QApplication>
#include <QComboBox>
#include <QStandardPaths>

#include <memory>

using namespace orvane;
using namespace orvane::visualization;
using orvane::visualization::axesstyler::AxesEdit;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);

    plot::Figure figure;
    Figurestore store(&figure);
    auto *ax = dynamic_cast<plot::Axes3D *>(figure.add_subplot(1, 1, 1, "3d"));
    store.addaxs(ax, "ax0", "3d");
    ax->plot({1, 2, 3}, {4, 5, 6}, {0.5, 2.5, 1.0});
    const ValueDict settings = store.get_axparm("ax0", false, true, true, true, true);

    auto open = [&] {
        auto e = std::make_unique<AxesEdit>(settings, "ax0");
        e->writesetting();
        e->show();
        QCoreApplication::processEvents();
        return e;
    };
    open(); // warm: fonts, styles and the form's first layout
    const double opened = bench::timeBest([&] { open(); }, 10);
    bench::report("axesedit_open", opened, std::nullopt, "3-D axes, written and shown");

    auto panel = open();
    const int reads = 200;
    const double read = bench::timeBest([&] {
        for (int i = 0; i < reads; ++i)
            (void)panel->readsetting();
    });
    bench::report("axesedit_read", read / reads, std::nullopt, "readsetting of a 3-D axes");

    const int changes = 200;
    const double change = bench::timeBest([&] {
        for (int i = 0; i < changes; ++i)
            panel->ui->xmajorlocator->setCurrentText(i % 2 ? "MaxNLocator" : "LogLocator");
    });
    bench::report("axesedit_major_locator", change / changes, std::nullopt,
                  "one major-locator choice with its handlers");

    plot::Figure gridFigure;
    Figurestore gridStore(&gridFigure);
    gridStore.gs = gridFigure.add_gridspec(2, 2);
    for (int k = 0; k < 4; ++k)
        gridStore.addaxs(gridFigure.add_subplot(gridStore.gs->flat(k)), "ax0");
    gridFigure.suptitle("Events");
    const ValueDict canvas = gridStore.getfigureparm();
    auto openCanvas = [&] {
        auto e = std::make_unique<CanvasParmEditer>(canvas, true);
        e->writesetting();
        e->show();
        QCoreApplication::processEvents();
        return e;
    };
    openCanvas();
    const double canvasOpened = bench::timeBest([&] { openCanvas(); }, 10);
    bench::report("canvasedit_open", canvasOpened, std::nullopt,
                  "canvas editor of a 2 x 2 grid, written and shown");
    return 0;
}
