/*
 * Draws each X/Y pair as a row of two axes: the line with its optional band, and beside it a
 * horizontal histogram of the same Y values. _plot makes its own grid, links the two y axes, draws
 * both artists, hides the repeated tick labels and then reads the settings of each axes. loadfig
 * restores what the stored settings leave out for the linked axes.
 */
#include "apps/visualization/orvfig/ploter/linehistcombo.h"

#include "apps/visualization/countguard.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/lineerrorband.h"
#include "apps/visualization/orvfig/ploter/lineerrorband_p.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

namespace orvane::visualization {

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
    // The line's column gets 5/7 of the width shared by the two, about 71 percent.
    grid.widthRatios = {5, 2};
    // Stored in setupio before the loop, which takes each subplot's cell from it.
    setupio->gs = setupio->fig->add_gridspec(rows, 2, grid);
    for (size_t k = 0; k < pairs.size(); ++k) {
        const auto &[x, y] = pairs[k];
        // Pairs fill the grid from its last row up. With three pairs, pair 0 gets row 2 and the
        // axes "ax20" and "ax21", while its artists are still numbered by the pair: "line0" and
        // "histmesh0".
        const int r = rows - 1 - int(k);
        plot::Axes *line = setupio->fig->add_subplot(setupio->gs->cell(r, 0));
        plot::Axes *hist = setupio->fig->add_subplot(setupio->gs->cell(r, 1));
        // Linked before anything is drawn, so both plots use one y range and a bar stands level
        // with the values it counts.
        hist->sharey(line);
        const std::string lineName =
            addaxs(line, "ax" + std::to_string(r) + "0", std::nullopt, cellIndex(r, 0));
        const std::string histName =
            addaxs(hist, "ax" + std::to_string(r) + "1", std::nullopt, cellIndex(r, 1));
        creatlineartist("line" + std::to_string(k), bandData(data, k, x, y), line, pairNames(x, y),
                        pairUnits(x, y));
        creathistartist("histmesh" + std::to_string(k),
                        std::make_shared<HistData>(HistData{numbers(y), {}}), hist,
                        pairNames(x, y).second, pairUnits(x, y).second);
        // The values are read on the line's axis; the histogram's y labels would repeat them.
        hideSharedTickLabels(hist->yaxis);
        setupio->get_axparm(lineName);
        setupio->get_axparm(histName, false, true, true, false);
    }
    getfigprops();
}

void Linehistcombo::creatlineartist(const std::string &name, std::shared_ptr<XYErrData> plotdata,
                                    plot::Axes *ax, NamePair longnames, NamePair units)
{
    visualization::creatlineartist(*this, name, std::move(plotdata), ax, std::move(longnames),
                                   std::move(units));
}

void Linehistcombo::creathistartist(const std::string &name, std::shared_ptr<HistData> plotdata,
                                    plot::Axes *ax, std::string longname, std::string unit)
{
    // Horizontal, so that the bins run along y, the axis shared with the line.
    auto h = std::make_shared<OrvHistPatch>(name, std::move(plotdata), ax, std::move(longname),
                                            std::move(unit), Value(), "horizontal");
    h->create();
    addartist(ax, h->name, h);
}

void Linehistcombo::loadfig(h5::HDFStore &hf, const h5::Group &figgroup)
{
    // The base class comes first: the loop below looks through the axes it has put back in
    // setupio.
    OrvPlotter::loadfig(hf, figgroup);
    // Each histogram follows its line's y without tick labels, under the label its drawing
    // gave it.
    for (const std::string &name : sharedWithoutPart(*setupio, 'y')) {
        // The names come from setupio->axs itself, so at() finds each of them.
        plot::Axes *ax = setupio->axs.at(name).ax;
        hideSharedTickLabels(ax->yaxis);
        ax->set_ylabel("Density");
    }
}

} // namespace orvane::visualization
