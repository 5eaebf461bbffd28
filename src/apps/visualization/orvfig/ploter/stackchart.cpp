/*
 * Draws one X column and several Y columns as a single stacked artist on one axes. _plot checks
 * the column counts, gathers all columns into one StackData, and only then makes the axes, adds
 * the artist and sets the labels.
 */
#include "apps/visualization/orvfig/ploter/stackchart.h"

#include "apps/visualization/countguard.h"
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"

namespace orvane::visualization {

Stackchart::Stackchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/stackchart_blue.svg", "Stackchart", true, "Stackchart");
}

plot::Axes *Stackchart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Stackchart::_plot(const PlotInput &data)
{
    const std::vector<OrvSeriers> &xs = data.role("X");
    const std::vector<OrvSeriers> &ys = data.role("Y");
    if (xs.empty() || ys.size() < 2)
        throw std::invalid_argument("one X and more than two Y column must be selected at least!");
    if (xs.size() > 1)
        throw std::invalid_argument("Only one X column is supported for this plot!");
    // The count is checked before any column is converted or any axes made.
    checkYColumns("Stackchart", ys.size(), "stacked bands");
    auto plotdata = std::make_shared<StackData>();
    plotdata->x = numbers(xs[0]);
    std::vector<std::string> ynames;
    for (const OrvSeriers &y : ys) {
        plotdata->y.push_back(numbers(y));
        // Names and values are pushed together, so ynames[k] belongs to plotdata->y[k]. X serves
        // only to form the pair.
        ynames.push_back(pairNames(xs[0], y).second);
    }
    plot::Axes *ax = creatax();
    creatartist(plotdata, ax, ynames);
    ax->set_xlabel(xs[0].label());
    // The whole stack is labelled by its first Y column, before the axes' parameters are read.
    ax->set_ylabel(ys[0].label());
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Stackchart::creatartist(std::shared_ptr<StackData> plotdata, plot::Axes *ax,
                             std::vector<std::string> ynames)
{
    auto stack = std::make_shared<OrvStackPg>("stack0", std::move(plotdata), ax, std::move(ynames));
    stack->create();
    addartist(ax, stack->name, stack);
}

} // namespace orvane::visualization
