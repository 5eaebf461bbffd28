/*
 * Draws the selected sheet block as one colour mesh on a single axes. _plot checks the block,
 * creates the axes, lets creatartist build and register the mesh, and then sets labels and margins
 * before the axes record is taken.
 */
#include "apps/visualization/orvfig/ploter/pcolormeshchart.h"

#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

#include <stdexcept>

namespace orvane::visualization {

Pcolormeshchart::Pcolormeshchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Pcolormeshchart", false, "colormesh");
}

void Pcolormeshchart::_plot(const PlotInput &data)
{
    // Text is refused only once the set-up has taken the label row and column out.
    checkSheetBlock(data, "Pcolormeshchart");
    plot::Axes *ax = creatax();
    creatartist(data.block, ax);
    ax->set_xlabel("column");
    ax->set_ylabel("row index");
    ax->margins(0, 0);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

plot::Axes *Pcolormeshchart::creatax(int rows, int cols, bool build)
{
    // Qualified because this member hides the free function of the same name.
    return visualization::creatax(*this, rows, cols, build);
}

void Pcolormeshchart::creatartist(OrvArrayPtr plotdata, plot::Axes *ax)
{
    auto w = std::make_shared<OrvColormesh>("mesh1", std::move(plotdata), ax);
    // Drawing comes before registering: when the set-up is cancelled, create() throws and no mesh
    // is registered on the axes.
    w->create();
    addartist(ax, w->name, w);
}

} // namespace orvane::visualization
