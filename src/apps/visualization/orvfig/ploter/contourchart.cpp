/*
 * Draws a selected block as contour lines: blockField() turns the input into the field,
 * creatartist() draws and registers it, and the axes are labelled afterwards.
 */
#include "apps/visualization/orvfig/ploter/contourchart.h"

#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

Contourchart::Contourchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Contourchart", false, "contour");
}

void Contourchart::_plot(const PlotInput &data)
{
    // Fetched before creatax(), so an input that throws here leaves no axes behind.
    auto z = blockField(data, "Contourchart");
    plot::Axes *ax = creatax();
    creatartist(std::move(z), ax);
    // Set before get_axparm() is called, so it sees these labels and the zero margins.
    ax->set_xlabel("X");
    ax->set_ylabel("Y");
    ax->margins(0, 0);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

plot::Axes *Contourchart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Contourchart::creatartist(std::shared_ptr<const ZData> plotdata, plot::Axes *ax)
{
    auto w = std::make_shared<OrvContour>("qcs1", std::move(plotdata), ax);
    // Drawn before it is registered: if create() throws, no artist is added.
    w->create();
    addartist(ax, w->name, w);
}

} // namespace orvane::visualization
