/*
 * Draws one sheet block as a 3-D surface: the block is checked, the shared 3-D axes is made, and
 * the surface is created on it and registered before the axes is labelled and its settings are
 * read.
 */
#include "apps/visualization/orvfig/ploter3d/surface3dchart.h"

#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "lib/plot/axes3d.h"

namespace orvane::visualization {

Surface3dchart::Surface3dchart(QWidget *parent) : Plot3dBase(parent)
{
    setProtocol(":/blue/surface3d_blue.svg", "Surface3D", false, "Surface3D");
}

void Surface3dchart::_plot(const PlotInput &data)
{
    checkBlock(data, "Surface3D");
    plot::Axes *ax = creatax();
    auto s = Artistobj::createsurface(data.block, ax);
    addartist(ax, s->name, s);
    // The cast holds because creatax adds the subplot as "3d".
    auto *ax3 = static_cast<plot::Axes3D *>(ax);
    ax3->set_xlabel("X");
    ax3->set_ylabel("Y");
    ax3->set_zlabel("Z");
    ax3->margins(0, 0);
    ax3->set_zmargin(0);
    setupio->get_axparm(axobnameOf(ax), false, true, true, true, true);
    getfigprops();
}

} // namespace orvane::visualization
