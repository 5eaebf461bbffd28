/*
 * Draws the columns of a data block as one violin artist on a single axes. _plot checks the block,
 * wraps its data in a shared frame, and passes that with the column names to creatartist before
 * reading the axes' parameters.
 */
#include "apps/visualization/orvfig/ploter/violinchart.h"

#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/ploter/boxchart_p.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"

namespace orvane::visualization {

Violinchart::Violinchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/histogram_blue.svg", "Violin", false, "Violin");
}

plot::Axes *Violinchart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Violinchart::_plot(const PlotInput &data)
{
    // This check must come first, since data.block is dereferenced right after it.
    requireBlock(data, "Violinchart", "violins");
    auto block = std::make_shared<const frame::Frame>(data.block->data());
    plot::Axes *ax = creatax();
    // The names come from data.block, not from the local `block`, which is moved from in this
    // call.
    creatartist(std::move(block), ax, data.block->names());
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Violinchart::creatartist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax,
                              std::vector<std::string> longnames)
{
    auto violin = std::make_shared<OrvViolin>("violin0", std::move(plotdata), ax, Value(),
                                              std::move(longnames));
    violin->create();
    addartist(ax, violin->name, violin);
}

} // namespace orvane::visualization
