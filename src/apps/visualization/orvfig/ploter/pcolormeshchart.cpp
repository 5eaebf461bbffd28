#include "apps/visualization/orvfig/ploter/pcolormeshchart.h"

#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"

#include <stdexcept>

namespace orvane::visualization {

Pcolormeshchart::Pcolormeshchart(QWidget *parent) : Linechart(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Pcolormeshchart", false, "colormesh");
}

void Pcolormeshchart::_plot(const PlotInput &data)
{
    // Text is refused only once the set-up has taken the label row and column out.
    checkSheetBlock(data, "Pcolormeshchart");
    plot::Axes *ax = creatax();
    auto w = std::make_shared<OrvColormesh>("mesh1", data.block, ax);
    w->create();
    addartist(ax, w->name, w);
    ax->set_xlabel("column");
    ax->set_ylabel("row index");
    ax->margins(0, 0);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
