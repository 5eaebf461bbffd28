/*
 * Draws a whole block as one framed histogram artist. The input is checked, its frame copied and
 * the axes made, in that order, before the artist is drawn and registered.
 */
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

plot::Axes *Framedhist::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Framedhist::_plot(const PlotInput &data)
{
    // No artist word is passed, so the group limit is not applied: all columns go into one artist.
    requireBlock(data, "Framedhist");
    auto block = std::make_shared<const frame::Frame>(data.block->data());
    plot::Axes *ax = creatax();
    creatartist(std::move(block), ax);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Framedhist::creatartist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax)
{
    auto hist = std::make_shared<OrvFrmeHist>("qm1", std::move(plotdata), ax);
    // create() comes before addartist(), so a failed drawing is never registered.
    hist->create();
    addartist(ax, hist->name, hist);
}

} // namespace orvane::visualization
