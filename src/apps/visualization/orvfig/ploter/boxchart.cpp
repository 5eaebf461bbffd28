/*
 * Draws the columns of a selected block as one box artist on one axes. _plot() validates the
 * block, copies its frame, makes the axes and then has the artist built and registered.
 * requireBlock() is also used by the framed histogram.
 */
#include "apps/visualization/orvfig/ploter/boxchart.h"
#include "apps/visualization/orvfig/ploter/boxchart_p.h"

#include "apps/visualization/countguard.h"

#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"

#include <stdexcept>

namespace orvane::visualization {

// `what`: the artists made one per selected column (none: one artist for the block).
void requireBlock(const PlotInput &data, const char *figure, const char *what)
{
    // Callers dereference the block right after this check, so both the kind and the pointer are
    // tested.
    if (data.kind != PlotInput::Kind::Block || !data.block)
        throw std::invalid_argument(std::string(figure) + ": select the block of columns to draw");
    // A null `what` skips the limit, for figures whose artist count does not grow with the
    // columns.
    if (what)
        checkCount(figure, data.block->data().columnCount(), "columns selected", kMostGroups, what);
}

Boxchart::Boxchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/boxchart_blue.svg", "Box", false, "Box");
}

plot::Axes *Boxchart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Boxchart::_plot(const PlotInput &data)
{
    requireBlock(data, "Boxchart", "boxes");
    // The figure gets its own frame, independent of the caller's input.
    auto block = std::make_shared<const frame::Frame>(data.block->data());
    plot::Axes *ax = creatax();
    creatartist(std::move(block), ax, data.block->names());
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Boxchart::creatartist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax,
                           std::vector<std::string> longnames)
{
    // The qualifier is needed: a bare creatartist would find this member and hide the namespace
    // function.
    auto box = visualization::creatartist(std::move(plotdata), ax, std::move(longnames));
    addartist(ax, box->name, box);
}

} // namespace orvane::visualization
