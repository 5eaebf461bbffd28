/*
 * Lays out a 2 x 2 grid with the scatter in the lower left cell, a histogram strip above it and
 * another to its right, and the upper right cell left empty. _plot makes and registers the three
 * axes first, then adds one scatter and two histograms per pair, and reads the axes' parameters
 * once the artists are in place. loadfig lets the base class restore the figure and then puts back
 * the look of the shared edges.
 */
#include "apps/visualization/orvfig/ploter/scattermargins.h"

#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

namespace orvane::visualization {

Scattermargins::Scattermargins(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/schist_blue.svg", "Scattermargins", false, "ScatterDist");
}

void Scattermargins::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    plot::GridSpec::Params grid;
    // The ratios go by column and by row, so cell (1, 0) gets 7 of 9 parts both ways and each
    // strip is 2 of 9 parts deep.
    grid.widthRatios = {7, 2};
    grid.heightRatios = {2, 7};
    setupio->gs = setupio->fig->add_gridspec(2, 2, grid);
    plot::Axes *main = setupio->fig->add_subplot(setupio->gs->cell(1, 0));
    plot::Axes *top = setupio->fig->add_subplot(setupio->gs->cell(0, 0));
    // The main axes is made before the strips because both share with it: a histogram bar then
    // stays in line with the points it counts when the limits change.
    top->sharex(main);
    plot::Axes *right = setupio->fig->add_subplot(setupio->gs->cell(1, 1));
    right->sharey(main);
    // The shared edges carry their tick labels on the main axes only.
    hideSharedTickLabels(top->xaxis);
    hideSharedTickLabels(right->yaxis);
    const std::string mainName = addaxs(main, "ax0", std::nullopt, cellIndex(1, 0));
    const std::string topName = addaxs(top, "ax_twinx", std::nullopt, cellIndex(0, 0));
    const std::string rightName = addaxs(right, "ax_twiny", std::nullopt, cellIndex(1, 1));
    // Pair i takes colour i of the style in use, as the scatter does.
    const std::vector<plot::Rgba> &cycle = setupio->fig->rcParams().cycle();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        const NamePair names = pairNames(x, y), units = pairUnits(x, y);
        // The index wraps, so with a cycle of 10 colours pair 12 takes colour 2. Both histograms
        // of the pair get this same colour.
        const std::string color = plot::toHex(cycle[i % cycle.size()]);
        creatScatterartist("sc0", std::make_shared<XYData>(XYData{numbers(x), numbers(y)}), main,
                           names, units);
        creathistartist("histx", std::make_shared<HistData>(HistData{numbers(x), {}}), top,
                        names.first, units.first, "vertical", color);
        creathistartist("histy", std::make_shared<HistData>(HistData{numbers(y), {}}), right,
                        names.second, units.second, "horizontal", color);
    }
    setupio->get_axparm(mainName);
    // The last two flags mirror each other: false, true for the top strip, which shares x, and
    // true, false for the right one, which shares y.
    setupio->get_axparm(topName, false, true, false, true);
    setupio->get_axparm(rightName, false, true, true, false);
    getfigprops();
}

void Scattermargins::creatScatterartist(const std::string &name, std::shared_ptr<XYData> plotdata,
                                        plot::Axes *ax, NamePair longnames, NamePair units)
{
    auto sc = Artistobj::createscatter(std::move(plotdata), ax, std::move(longnames),
                                       std::move(units), name);
    addartist(ax, sc->name, sc);
}

void Scattermargins::creathistartist(const std::string &name, std::shared_ptr<HistData> plotdata,
                                     plot::Axes *ax, std::string longname, std::string unit,
                                     std::string orientation, std::string initcolor)
{
    auto h = std::make_shared<OrvHistPatch>(name, std::move(plotdata), ax, std::move(longname),
                                            std::move(unit), Value(), std::move(orientation),
                                            std::move(initcolor));
    // The histogram is created before it is registered under its own name.
    h->create();
    addartist(ax, h->name, h);
}

void Scattermargins::loadfig(h5::HDFStore &hf, const h5::Group &figgroup)
{
    // The base class has to run first, since the loops below look up the axes it restores in
    // setupio.
    OrvPlotter::loadfig(hf, figgroup);
    // The histograms follow the scatter's axes without tick labels on the shared edges. The
    // top one was labelled with the last pair's X as the scatter's axes was (the file keeps
    // no names for the histogram), the right one with "Density".
    for (const std::string &name : sharedWithoutPart(*setupio, 'x')) {
        plot::Axes *ax = setupio->axs.at(name).ax;
        hideSharedTickLabels(ax->xaxis);
        // The text is read from the axes that this one shares x with, so that axes must already
        // carry its label.
        ax->set_xlabel(ax->sharedX()->get_xlabel());
    }
    for (const std::string &name : sharedWithoutPart(*setupio, 'y')) {
        plot::Axes *ax = setupio->axs.at(name).ax;
        hideSharedTickLabels(ax->yaxis);
        ax->set_ylabel("Density");
    }
}

} // namespace orvane::visualization
