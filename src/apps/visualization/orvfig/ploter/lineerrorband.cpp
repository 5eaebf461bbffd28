#include "apps/visualization/orvfig/ploter/lineerrorband.h"

#include "apps/visualization/countguard.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLineband, "orvane.apps.visualization.orvfig.ploter.lineerrorband")

namespace orvane::visualization {

std::shared_ptr<XYErrData> bandData(const PlotInput &data, size_t i, const OrvSeriers &x,
                                    const OrvSeriers &y)
{
    auto d = std::make_shared<XYErrData>(XYErrData{numbers(x), numbers(y), std::nullopt});
    if (!data.hasRole("yerr"))
        return d;
    const std::vector<OrvSeriers> &errs = data.role("yerr");
    const std::string line = "line " + std::to_string(i) + " (" + pairNames(x, y).second + ")";
    if (i >= errs.size()) {
        qCInfo(lcLineband, "%s has no error column: drawn without a band", line.c_str());
        return d;
    }
    std::vector<double> e = numbers(errs[i]);
    if (e.size() != d->y.size()) {
        qCWarning(lcLineband,
                  "%s: its error column holds %zu values for %zu points: drawn "
                  "without a band",
                  line.c_str(), e.size(), d->y.size());
        return d;
    }
    d->yerr = std::move(e);
    return d;
}

namespace {

std::shared_ptr<OrvLine2dfill> drawBand(Fig2DCore &w, const std::string &name,
                                        std::shared_ptr<XYErrData> plotdata, plot::Axes *ax,
                                        NamePair longnames, NamePair units)
{
    auto band = std::make_shared<OrvLine2dfill>(name, std::move(plotdata), ax, std::move(longnames),
                                                std::move(units));
    band->create();
    w.addartist(ax, band->name, band);
    return band;
}

} // namespace

Lineerrorband::Lineerrorband(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/lineerror_blue.svg", "Lineerrorband1ax", true, "Lineerrorband");
}

void Lineerrorband::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    checkYColumns("Lineerrorband1ax", pairs.size());
    buildgridspec(1, 1, false);
    plot::Axes *ax = setupio->fig->add_subplot(setupio->gs->cell(0, 0));
    addaxs(ax, "ax0", std::nullopt, cellIndex(0, 0));
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        creatartist("errfill" + std::to_string(i), bandData(data, i, x, y), ax, pairNames(x, y),
                    pairUnits(x, y));
    }
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Lineerrorband::creatartist(const std::string &name, std::shared_ptr<XYErrData> plotdata,
                                plot::Axes *ax, NamePair longnames, NamePair units)
{
    drawBand(*this, name, std::move(plotdata), ax, std::move(longnames), std::move(units));
}

Linesharedx::Linesharedx(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/lineerror_blue.svg", "Linesharedx", true, "Linesharedx");
}

void Linesharedx::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    checkYColumns("Linesharedx", pairs.size(), "axes");
    const int rows = int(pairs.size());
    setupio->gs = setupio->fig->add_gridspec(rows, 1);
    // The bottom axes first; the others follow its x and are registered upwards.
    std::vector<plot::Axes *> axes;
    plot::Axes *bottom = setupio->fig->add_subplot(setupio->gs->cell(rows - 1, 0));
    addaxs(bottom, "ax" + std::to_string(rows - 1), std::nullopt, cellIndex(rows - 1, 0));
    axes.push_back(bottom);
    for (int r = rows - 2; r >= 0; --r) {
        plot::Axes *ax = setupio->fig->add_subplot(setupio->gs->cell(r, 0));
        ax->sharex(bottom);
        addaxs(ax, "ax" + std::to_string(r), std::nullopt, cellIndex(r, 0));
        axes.push_back(ax);
    }
    setupio->fig->subplots_adjust({}, {}, {}, {}, {}, 0.0);
    for (size_t k = 0; k < pairs.size(); ++k) {
        const auto &[x, y] = pairs[k];
        plot::Axes *ax = axes[k];
        drawBand(*this, "errfill" + std::to_string(k), bandData(data, k, x, y), ax, pairNames(x, y),
                 pairUnits(x, y));
        ax->margins(0.0, 0.0);
        if (k == 0) {
            setupio->get_axparm(axobnameOf(ax));
        } else {
            ax->xaxis.majorFormatter = std::make_unique<plot::NullFormatter>();
            ax->xaxis.minorFormatter = std::make_unique<plot::NullFormatter>();
            setupio->get_axparm(axobnameOf(ax), false, true, false, true);
        }
    }
    getfigprops();
}

Linetwinxy::Linetwinxy(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/lineerror_blue.svg", "Linetwinxy", true, "LineTwin");
}

void Linetwinxy::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    checkYColumns("Linetwinxy", pairs.size());
    setupio->gs = setupio->fig->add_gridspec(1, 1);
    plot::Axes *ax0 = setupio->fig->add_subplot(setupio->gs->cell(0, 0));
    const std::string twin = askTwinAxis(this);
    plot::Axes *ax1 = twin == "x" ? ax0->twinx() : ax0->twiny();
    addaxs(ax0, "ax0", std::nullopt, cellIndex(0, 0));
    const std::string name1 = addaxs(ax1, "ax1", std::nullopt, cellIndex(0, 0));
    setupio->axs.at(name1).twinedax = std::make_pair(std::string("ax0"), twin);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        drawBand(*this, "line" + std::to_string(i), bandData(data, i, x, y), i == 0 ? ax0 : ax1,
                 pairNames(x, y), pairUnits(x, y));
    }
    setupio->get_axparm("ax0");
    // The twin's record keeps its own axis only: y for a twin sharing x, x for one sharing y.
    setupio->get_axparm(name1, false, false, twin != "x", twin == "x");
    getfigprops();
}

Linehistcombo::Linehistcombo(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/lineerror_blue.svg", "Linehistcombo", true, "Linehistcombo");
}

void Linehistcombo::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    checkYColumns("Linehistcombo", pairs.size(), "axes");
    const int rows = int(pairs.size());
    plot::GridSpec::Params grid;
    grid.widthRatios = {5, 2};
    setupio->gs = setupio->fig->add_gridspec(rows, 2, grid);
    for (size_t k = 0; k < pairs.size(); ++k) {
        const auto &[x, y] = pairs[k];
        const int r = rows - 1 - int(k);
        plot::Axes *line = setupio->fig->add_subplot(setupio->gs->cell(r, 0));
        plot::Axes *hist = setupio->fig->add_subplot(setupio->gs->cell(r, 1));
        hist->sharey(line);
        const std::string lineName =
            addaxs(line, "ax" + std::to_string(r) + "0", std::nullopt, cellIndex(r, 0));
        const std::string histName =
            addaxs(hist, "ax" + std::to_string(r) + "1", std::nullopt, cellIndex(r, 1));
        drawBand(*this, "line" + std::to_string(k), bandData(data, k, x, y), line, pairNames(x, y),
                 pairUnits(x, y));
        auto h = std::make_shared<OrvHistPatch>(
            "histmesh" + std::to_string(k), std::make_shared<HistData>(HistData{numbers(y), {}}),
            hist, pairNames(x, y).second, pairUnits(x, y).second, Value(), "horizontal");
        h->create();
        addartist(hist, h->name, h);
        // The values are read on the line's axis; the histogram's y labels would repeat them.
        hist->yaxis.majorFormatter = std::make_unique<plot::NullFormatter>();
        hist->yaxis.minorFormatter = std::make_unique<plot::NullFormatter>();
        setupio->get_axparm(lineName);
        setupio->get_axparm(histName, false, true, true, false);
    }
    getfigprops();
}

} // namespace orvane::visualization
