/*
 * Draws a selected block as filled contour bands on one axes. The field is extracted first, then
 * drawn and registered by creatartist(), and last the axes get their labels and margins.
 */
#include "apps/visualization/orvfig/ploter/contourfillchart.h"

#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

Contourfillchart::Contourfillchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Contourfillchart", false, "contourf");
}

void Contourfillchart::_plot(const PlotInput &data)
{
    // The field is moved on to the artist below, so `z` must not be used after creatartist().
    auto z = blockField(data, "Contourfillchart");
    plot::Axes *ax = creatax();
    creatartist(std::move(z), ax);
    // These follow the drawing and precede get_axparm(), which therefore meets the axes in their
    // final state for this method.
    ax->set_xlabel("X");
    ax->set_ylabel("Y");
    ax->margins(0, 0);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

plot::Axes *Contourfillchart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Contourfillchart::creatartist(std::shared_ptr<const ZData> plotdata, plot::Axes *ax)
{
    auto w = std::make_shared<OrvContourfill>("qscf1", std::move(plotdata), ax);
    w->create();
    addartist(ax, w->name, w);
}

} // namespace orvane::visualization
