/*
 * Draws a block's frame as one heat map. The block is checked first, then the axes is made, and
 * creatartist() draws the map and registers it under its name.
 */
#include "apps/visualization/orvfig/ploter/heatmapchart.h"

#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

Heatmapchart::Heatmapchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Heatmap", false, "colormesh");
}

void Heatmapchart::_plot(const PlotInput &data)
{
    // Refused here, naming the column, before any axes exists.
    checkBlock(data, "Heatmap");
    plot::Axes *ax = creatax();
    // A new frame is built from the block's, so the non-const pointer given to the artist does not
    // reach the caller's data.
    creatartist(std::make_shared<frame::Frame>(data.block->data()), ax);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

plot::Axes *Heatmapchart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Heatmapchart::creatartist(std::shared_ptr<frame::Frame> plotdata, plot::Axes *ax)
{
    auto w = std::make_shared<OrvHeatmap>("qm1", std::move(plotdata), ax);
    // An exception here leaves the axes made but no artist registered on it.
    w->create();
    addartist(ax, w->name, w);
}

} // namespace orvane::visualization
