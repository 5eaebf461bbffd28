/*
 * Draws one X/Y pair as a density scatter with a histogram strip above and another to the right.
 * _plot reads all columns, lays out a 2 x 2 grid with the main axes at the lower left, ties the
 * strips to its x and y, and then adds the three artists and takes the records. The records of the
 * strips leave out the axis they share, so loadfig has to rebuild that part after the base class
 * has restored the figure. The axes names given in _plot are the keys loadfig looks up.
 */
#include "apps/visualization/orvfig/ploter/scatterdensity.h"

#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

#include <stdexcept>

namespace orvane::visualization {

Scatterkdehistchart::Scatterkdehistchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/schist_blue.svg", "Scatterkdehist", false, "ScatterDist");
}

void Scatterkdehistchart::_plot(const PlotInput &data)
{
    const std::vector<OrvSeriers> &xs = data.role("X");
    const std::vector<OrvSeriers> &ys = data.role("Y");
    // Must come before the front() calls below, which need at least one column.
    if (xs.empty() || ys.empty())
        throw std::invalid_argument("one X and Y must be selected at least!");
    if (xs.size() > 1 || ys.size() > 1)
        throw std::invalid_argument("This scatter plot only support one group of data!");
    const OrvSeriers &x = xs.front(), &y = ys.front();
    // Columns are read before any axes exists: a refused column draws nothing.
    auto d = std::make_shared<KdeScatterData>();
    d->x = numbers(x);
    d->y = numbers(y);
    if (data.hasRole("color"))
        d->color = numbers(data.role("color").front());
    if (data.hasRole("size"))
        d->size = numbers(data.role("size").front());
    const NamePair names = pairNames(x, y), units = pairUnits(x, y);
    // Own copies for the histograms, because d is moved into the scatter before they are built.
    const std::vector<double> xv = d->x, yv = d->y;

    plot::GridSpec::Params grid;
    // The main axes gets 7 of 9 parts of the width and of the height, each strip 2 of 9 across its
    // short side; cell (0, 1) at the upper right stays empty.
    grid.widthRatios = {7, 2};
    grid.heightRatios = {2, 7};
    setupio->gs = setupio->fig->add_gridspec(2, 2, grid);
    // Created first, since both strips need it as the axes to follow.
    plot::Axes *main = setupio->fig->add_subplot(setupio->gs->cell(1, 0));
    plot::Axes *top = setupio->fig->add_subplot(setupio->gs->cell(0, 0));
    top->sharex(main);
    plot::Axes *right = setupio->fig->add_subplot(setupio->gs->cell(1, 1));
    right->sharey(main);
    // The shared edges carry their tick labels on the main axes only.
    hideSharedTickLabels(top->xaxis);
    hideSharedTickLabels(right->yaxis);
    const std::string mainName = addaxs(main, "ax0", std::nullopt, cellIndex(1, 0));
    const std::string topName = addaxs(top, "ax_twinx", std::nullopt, cellIndex(0, 0));
    const std::string rightName = addaxs(right, "ax_twiny", std::nullopt, cellIndex(1, 1));

    creatScatterKDEartist("sckde0", std::move(d), main, names, units);
    // Standing bars, so the values run along the x shared with the main axes. The default
    // orientation is horizontal, which is what histy needs for the shared y.
    creathistartist("histx", std::make_shared<HistData>(HistData{xv, {}}), top, names.first,
                    units.first, "vertical");
    creathistartist("histy", std::make_shared<HistData>(HistData{yv, {}}), right, names.second,
                    units.second);

    setupio->get_axparm(mainName);
    // The last two flags choose the x and y parts: the top strip keeps only its y, the right strip
    // only its x, because the other part belongs to the main axes.
    setupio->get_axparm(topName, false, true, false, true);
    setupio->get_axparm(rightName, false, true, true, false);
    getfigprops();
}

void Scatterkdehistchart::creatScatterKDEartist(const std::string &name,
                                                std::shared_ptr<KdeScatterData> plotdata,
                                                plot::Axes *ax, NamePair longnames, NamePair units)
{
    auto sc = std::make_shared<OrvScatterKDE>(name, std::move(plotdata), ax, std::move(longnames),
                                              std::move(units));
    // Drawn first and registered after, so a scatter whose create() throws is not added to the
    // figure.
    sc->create();
    addartist(ax, sc->name, sc);
}

void Scatterkdehistchart::creathistartist(const std::string &name,
                                          std::shared_ptr<HistData> plotdata, plot::Axes *ax,
                                          std::string longname, std::string unit,
                                          std::string orientation)
{
    // Passes an empty Value() for the argument before the orientation, so no settings of this
    // chart reach the histogram.
    auto h = std::make_shared<OrvHistPatch>(name, std::move(plotdata), ax, std::move(longname),
                                            std::move(unit), Value(), std::move(orientation));
    h->create();
    addartist(ax, h->name, h);
}

void Scatterkdehistchart::loadfig(h5::HDFStore &hf, const h5::Group &figgroup)
{
    // The base class goes first: the lookups below need the restored axes and their sharing links.
    OrvPlotter::loadfig(hf, figgroup);
    // The strips' shared axis parts are not in the file: their look is the one the
    // histograms gave them, the main axes' label along the values and "Density" across.
    if (const FigAxes *top = setupio->axs.find("ax_twinx"); top && top->ax->sharedX()) {
        // The sharing test above also guards the next line, which reads the label through
        // sharedX().
        hideSharedTickLabels(top->ax->xaxis);
        top->ax->set_xlabel(top->ax->sharedX()->xaxis.label);
    }
    if (const FigAxes *right = setupio->axs.find("ax_twiny"); right && right->ax->sharedY()) {
        hideSharedTickLabels(right->ax->yaxis);
        right->ax->set_ylabel("Density");
    }
}

} // namespace orvane::visualization
