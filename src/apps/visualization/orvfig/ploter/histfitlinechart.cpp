/*
 * Puts a bar series and a line on one shared axes. _plot takes the bars from the first X and Y
 * columns and the line from the second, validates the input, then draws and registers the bars
 * before the line. Both artists belong to the same axes, so its settings are read once, after the
 * two are in place.
 */
#include "apps/visualization/orvfig/ploter/histfitlinechart.h"

#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/ploter/barhchart.h"
#include "apps/visualization/orvfig/ploter/barhchart_p.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"
#include "utils/qtext.h"

#include <stdexcept>

namespace orvane::visualization {

Histfitlinechart::Histfitlinechart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/bar_blue.svg", "Histfitline1ax", true, "Histfit");
}

plot::Axes *Histfitlinechart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Histfitlinechart::_plot(const PlotInput &data)
{
    const std::vector<OrvSeriers> &xs = data.role("X");
    // Entries 0 and 1 are used; a third X or Y column is ignored without a message.
    const std::vector<OrvSeriers> &ys = data.role("Y");
    // Both entries are checked before any axes exists.
    if (xs.size() < 2 || ys.size() < 2)
        throw std::invalid_argument("the fitted histogram needs two X and two Y columns (the "
                                    "histogram, then the line), not " +
                                    std::to_string(xs.size()) + " and " +
                                    std::to_string(ys.size()));
    // Run before creatax, so that refused bar columns leave no empty axes behind.
    checkBars(xs[0], xs[0].shape(), 1);
    auto d = std::make_shared<BarData>();
    barX(*d, xs[0]);
    // One entry in y means one bar series, which matches the single Y name given to the wrapper
    // below.
    d->y.push_back(numbers(ys[0]));
    plot::Axes *ax = creatax();
    auto bars = std::make_shared<OrvBarpatch>("barpatch1", d, ax, false, "vertical",
                                              std::vector<std::string>{textOf(ys[0].longname())},
                                              std::vector<std::string>{textOf(xs[0].longname())});
    bars->create();
    addartist(ax, bars->name, bars);
    // The line has its own X column, so its points need not match the bars in number or position.
    auto line =
        Artistobj::createline2d(std::make_shared<XYData>(XYData{numbers(xs[1]), numbers(ys[1])}),
                                ax, pairNames(xs[1], ys[1]), pairUnits(xs[1], ys[1]), "line1");
    addartist(ax, line->name, line);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
