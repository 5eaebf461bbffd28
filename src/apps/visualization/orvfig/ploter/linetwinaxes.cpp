/*
 * Draws lines against two scales on a single grid cell. _plot builds the host axes, asks which
 * axis the twin shares, registers both axes and only then adds the lines, the first to the host
 * and the rest to the twin. The link between the two axes is stored in the twin's entry in
 * setupio, and the axes records are taken once all lines are in place.
 */
#include "apps/visualization/orvfig/ploter/linetwinaxes.h"

#include "apps/visualization/countguard.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/lineerrorband.h"
#include "apps/visualization/orvfig/ploter/lineerrorband_p.h"
#include "lib/plot/figure.h"

namespace orvane::visualization {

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
    // Any answer other than "x" gives a twin sharing y.
    plot::Axes *ax1 = twin == "x" ? ax0->twinx() : ax0->twiny();
    addaxs(ax0, "ax0", std::nullopt, cellIndex(0, 0));
    const std::string name1 = addaxs(ax1, "ax1", std::nullopt, cellIndex(0, 0));
    // Keeps the host's name and the shared axis with the twin's entry, under the name addaxs
    // returned.
    setupio->axs.at(name1).twinedax = std::make_pair(std::string("ax0"), twin);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        // With three Y columns, line0 goes to ax0 while line1 and line2 share ax1; with one column
        // the twin exists but holds no line.
        creatlineartist("line" + std::to_string(i), bandData(data, i, x, y), i == 0 ? ax0 : ax1,
                        pairNames(x, y), pairUnits(x, y));
    }
    setupio->get_axparm("ax0");
    // The twin's record keeps its own axis only: y for a twin sharing x, x for one sharing y.
    setupio->get_axparm(name1, false, false, twin != "x", twin == "x");
    getfigprops();
}

void Linetwinxy::creatlineartist(const std::string &name, std::shared_ptr<XYErrData> plotdata,
                                 plot::Axes *ax, NamePair longnames, NamePair units)
{
    // The namespace must be spelled out: inside the class the plain name finds this member, which
    // hides the free function.
    visualization::creatlineartist(*this, name, std::move(plotdata), ax, std::move(longnames),
                                   std::move(units));
}

} // namespace orvane::visualization
