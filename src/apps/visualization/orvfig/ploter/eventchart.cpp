/*
 * Draws a block's columns as an event raster. _plot() checks the block and its column count, makes
 * the axes, converts each column to doubles and hands the lists with the column names to one
 * artist, which is drawn and then registered.
 */
#include "apps/visualization/orvfig/ploter/eventchart.h"

#include "apps/visualization/countguard.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

Eventchart::Eventchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/eventchart_blue.svg", "Event", false, "Eventchart");
    tag.set("readyediter", false);
}

plot::Axes *Eventchart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Eventchart::_plot(const PlotInput &data)
{
    if (!data.block)
        throw std::invalid_argument("the event raster takes a block of sheet columns");
    // Each column becomes one raster row, so the group limit applies to the column count, and it
    // is checked before any axes exists.
    checkCount("Eventchart", data.block->data().columnCount(), "columns selected", kMostGroups,
               "raster rows");
    plot::Axes *ax = creatax();
    auto plotdata = std::make_shared<EventData>();
    const frame::Frame &df = data.block->data();
    // Columns are added in frame order, matching the order of the names passed below.
    for (size_t c = 0; c < df.columnCount(); ++c)
        plotdata->columns.push_back(df.columnAt(c).toDoubles());
    creatartist(std::move(plotdata), ax, data.block->names());
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Eventchart::creatartist(std::shared_ptr<EventData> plotdata, plot::Axes *ax,
                             std::vector<std::string> longnames)
{
    auto ev = std::make_shared<OrvEvent>("ev1", std::move(plotdata), ax, std::move(longnames));
    ev->create();
    addartist(ax, ev->name, ev);
}

} // namespace orvane::visualization
