#include "apps/visualization/orvfig/ploter/heatmapchart.h"

#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"

namespace orvane::visualization {

Heatmapchart::Heatmapchart(QWidget *parent) : Linechart(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Heatmap", false, "colormesh");
}

void Heatmapchart::_plot(const PlotInput &data)
{
    // Refused here, naming the column, before any axes exists.
    checkBlock(data, "Heatmap");
    plot::Axes *ax = creatax();
    auto w =
        std::make_shared<OrvHeatmap>("qm1", std::make_shared<frame::Frame>(data.block->data()), ax);
    w->create();
    addartist(ax, w->name, w);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
