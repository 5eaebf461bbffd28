#include "apps/visualization/orvfig/ploter/contourfillchart.h"

#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"

namespace orvane::visualization {

Contourfillchart::Contourfillchart(QWidget *parent) : Linechart(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Contourfillchart", false, "contourf");
}

void Contourfillchart::_plot(const PlotInput &data)
{
    auto z = blockField(data, "Contourfillchart");
    plot::Axes *ax = creatax();
    auto w = std::make_shared<OrvContourfill>("qscf1", std::move(z), ax);
    w->create();
    addartist(ax, w->name, w);
    ax->set_xlabel("X");
    ax->set_ylabel("Y");
    ax->margins(0, 0);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
