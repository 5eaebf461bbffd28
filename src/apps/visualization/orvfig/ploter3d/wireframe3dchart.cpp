/*
 * Draws one sheet block as a 3-D wireframe, in the same order of steps as the surface figure:
 * check, axes, artist, labels and margins, then settings.
 */
#include "apps/visualization/orvfig/ploter3d/wireframe3dchart.h"

#include "apps/visualization/orvfig/artist3d/orvwireframe.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "lib/plot/axes3d.h"

namespace orvane::visualization {

// The wireframe shows under the surface's label.
Wireframe3dchart::Wireframe3dchart(QWidget *parent) : Plot3dBase(parent)
{
    setProtocol(":/blue/wireframe_blue.svg", "Wireframe3D", false, "Surface3D");
}

void Wireframe3dchart::_plot(const PlotInput &data)
{
    // Runs before creatax, so a block refused here leaves the window without axes.
    checkBlock(data, "Wireframe3D");
    plot::Axes *ax = creatax();
    auto w = Artistobj::createwireframe(data.block, ax);
    addartist(ax, w->name, w);
    // Setting the z label and z margin needs the 3-D type, which creatax's "3d" subplot provides.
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
