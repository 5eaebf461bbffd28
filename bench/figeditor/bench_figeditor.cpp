// bench_figeditor: the figure editor's settings panels. Ours only (no reference library has
// these panels).
// - axesedit_open: build the axes editor on a 3-D axes settings dictionary, write it and show
//   it (all five pages, about 600 widgets), warm;
// - axesedit_read: read the whole dictionary back;
// - axesedit_major_locator: one major-locator choice with the handlers it sets off;
// - figoptions_open: "Figure Options" of a 4 x 10 grid with one line per axes, up to shown;
// - figoptions_axes_page: first view of one axes page there;
// - figoptions_ok: OK with the canvas and one axes edited, applied up to the redraw request;
// - axeshost_open, artisthost_open, canvashost_open: the settings host of one axes of that
//   grid, of the line on it, and of its canvas, up to shown;
// - canvasedit_open: build the canvas editor on a 2 x 2 grid's canvas settings with a
//   super-title, write it and show it, warm.

#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/canvasstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/figpropeditor.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "lib/plot/axes3d.h"

#include "support/benchsupport.h"

#include "ui_axisstyler.h"
#include "ui_figprops.h"
#include "ui_parmtableform.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

using namespace orvane;
using namespace orvane::visualization;
using orvane::visualization::axesstyler::AxesEdit;

namespace {

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The best of `n` runs of a job that times its own part.
double bestOf(const std::function<double()> &job, int n)
{
    double best = job();
    for (int i = 1; i < n; ++i)
        best = std::min(best, job());
    return best;
}

} // namespace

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

    // A 4 x 10 grid, one line on each of its 40 axes, settings read.
    auto w = std::make_unique<Fig2DCore>(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->buildgridspec(4, 10, true);
    auto data = std::make_shared<XYData>(XYData{{0, 1, 2, 3}, {1, 3, 2, 4}});
    for (const auto &[name, a] : w->axs()) {
        auto line = std::make_shared<OrvLine2d>("line0", data, w->getaxobject(name));
        line->create();
        w->addartist(name, line->name, line);
    }
    for (const auto &[name, a] : w->axs())
        w->setupio->get_axparm(name);
    w->getfigprops();
    auto openOptions = [&] {
        delete w->parmsetdialog.data();
        w->openParmSetDialog();
        QCoreApplication::processEvents();
    };
    openOptions();
    bench::report("figoptions_open", bench::timeBest(openOptions, 5), std::nullopt,
                  "40 axes with a line each, up to shown");
    const double page = bestOf(
        [&] {
            openOptions();
            const double t0 = seconds();
            w->parmsetdialog->showNode("ax7");
            QCoreApplication::processEvents();
            return seconds() - t0;
        },
        5);
    bench::report("figoptions_axes_page", page, std::nullopt, "first view of one axes page");
    int round = 0;
    const double ok = bestOf(
        [&] {
            openOptions();
            FigpropsEditer &d = *w->parmsetdialog;
            d.showNode("Figure");
            auto *canvas = qobject_cast<CanvasParmEditer *>(d.page("Figure"));
            canvas->ui->figwidth->setValue(round++ % 2 ? 30.0 : 31.0);
            d.showNode("ax7");
            d.page("ax7")->findChild<QLineEdit *>("axtitleEdit")->setText(QString::number(round));
            const double t0 = seconds();
            d.ui->bt_ok->click();
            return seconds() - t0;
        },
        5);
    bench::report("figoptions_ok", ok, std::nullopt, "canvas and one axes edited, applied");
    const ValueDict &ax7 = w->parm().at("axesparm").dict().at("ax7").dict();
    const double host = bench::timeBest(
        [&] {
            auto *h = new AxesParmSetter(ax7, "ax7", w.get());
            h->writesetting();
            h->show();
            QCoreApplication::processEvents();
            delete h;
        },
        5);
    bench::report("axeshost_open", host, std::nullopt, "one axes of the grid, up to shown");
    auto line7 = w->setupio->getartist("ax7", "line0");
    const ValueDict line7parm = line7->plotparm().dict();
    const double artistHost = bench::timeBest(
        [&] {
            auto *h = new ArtistParmSetter(line7parm, line7->artisttype(), w.get());
            h->writesetting();
            h->show();
            QCoreApplication::processEvents();
            delete h;
        },
        5);
    bench::report("artisthost_open", artistHost, std::nullopt,
                  "the line of one axes of the grid, up to shown");
    const ValueDict &figprops = w->parm().at("figprops").dict();
    const double canvasHost = bench::timeBest(
        [&] {
            auto *h = new CanvasParmSetter(figprops, true, w.get());
            h->writesetting();
            h->show();
            QCoreApplication::processEvents();
            delete h;
        },
        5);
    bench::report("canvashost_open", canvasHost, std::nullopt,
                  "the canvas of the grid, up to shown");

    plot::Figure gridFigure;
    Figurestore gridStore(&gridFigure);
    gridStore.gs = gridFigure.add_gridspec(2, 2);
    for (int k = 0; k < 4; ++k)
        gridStore.addaxs(gridFigure.add_subplot(gridStore.gs->flat(k)), "ax" + std::to_string(k));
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
