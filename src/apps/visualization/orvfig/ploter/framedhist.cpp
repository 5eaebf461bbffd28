#include "apps/visualization/orvfig/ploter/framedhist.h"

#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/ploter/boxchart_p.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"

namespace orvane::visualization {

Framedhist::Framedhist(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Framedhist", false, "Framedhist");
}

void Framedhist::_plot(const PlotInput &data)
{
    requireBlock(data, "Framedhist");
    auto block = std::make_shared<const frame::Frame>(data.block->data());
    buildgridspec(1, 1, false);
    plot::Axes *ax = setupio->fig->add_subplot(setupio->gs->cell(0, 0));
    addaxs(ax, "ax0", std::nullopt, cellIndex(0, 0));
    auto hist = std::make_shared<OrvFrmeHist>("qm1", block, ax);
    hist->create();
    addartist(ax, hist->name, hist);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
