/*
 * Draws density curves for a selected block through a single artist that takes the whole frame.
 * _plot checks the kind of input and the column count first, then makes the axes, draws, and reads
 * the settings back.
 */
#include "apps/visualization/orvfig/ploter/kdechart.h"

#include "apps/visualization/countguard.h"

#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

#include <stdexcept>

namespace orvane::visualization {

Kdechart::Kdechart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/histogram_blue.svg", "Kdechart", false, "kdechart");
}

plot::Axes *Kdechart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Kdechart::_plot(const PlotInput &data)
{
    if (data.kind != PlotInput::Kind::Block || !data.block)
        throw std::invalid_argument("Kdechart: select the block of columns to draw");
    // Counted before the frame is copied and the axes made, so too wide a selection costs neither.
    checkCount("Kdechart", data.block->data().columnCount(), "columns selected", kMostGroups,
               "density curves");
    // The artist gets a frame of its own, shared by pointer, and does not hold on to the caller's
    // block.
    auto block = std::make_shared<const frame::Frame>(data.block->data());
    plot::Axes *ax = creatax();
    creatartist(std::move(block), ax, data.block->names(), data.block->units());
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Kdechart::creatartist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax,
                           std::vector<std::string> longnames, std::vector<std::string> units)
{
    auto kde = std::make_shared<OrvKDEPolygons>("kde1", std::move(plotdata), ax,
                                                std::move(longnames), std::move(units));
    kde->create();
    addartist(ax, kde->name, kde);
}

} // namespace orvane::visualization
