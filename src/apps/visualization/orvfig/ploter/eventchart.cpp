#include "apps/visualization/orvfig/ploter/eventchart.h"

#include "apps/visualization/countguard.h"

#include "apps/visualization/orvfig/artist/orvevplot.h"

namespace orvane::visualization {

Eventchart::Eventchart(QWidget *parent) : Linechart(parent)
{
    setProtocol(":/blue/eventchart_blue.svg", "Event", false, "Eventchart");
    tag.set("readyediter", false);
}

void Eventchart::_plot(const PlotInput &data)
{
    if (!data.block)
        throw std::invalid_argument("the event raster takes a block of sheet columns");
    checkCount("Eventchart", data.block->data().columnCount(), "columns selected", kMostGroups,
               "raster rows");
    plot::Axes *ax = creatax();
    auto plotdata = std::make_shared<EventData>();
    const frame::Frame &df = data.block->data();
    for (size_t c = 0; c < df.columnCount(); ++c)
        plotdata->columns.push_back(df.columnAt(c).toDoubles());
    auto ev = std::make_shared<OrvEvent>("ev1", plotdata, ax, data.block->names());
    ev->create();
    addartist(ax, ev->name, ev);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
