#include "apps/visualization/orvfig/ploter3d/line3dchart.h"

#include "apps/visualization/orvfig/artist3d/orvline3d.h"

namespace orvane::visualization {

// The line figure has no label or icon of its own: it shows as a 3-D scatter.
Line3D::Line3D(QWidget *parent) : Plot3dBase(parent)
{
    setProtocol(":/blue/scatter3d_blue.svg", "3DLine", false, "Scatter3D");
}

void Line3D::_plot(const PlotInput &data)
{
    const auto ts = triples(data);
    plot::Axes *ax = creatax();
    for (size_t i = 0; i < ts.size(); ++i) {
        auto line = Artistobj::createline3d(ts[i].data, ax, ts[i].longnames, ts[i].units,
                                            "line3d" + std::to_string(i));
        addartist(ax, line->name, line);
    }
    setupio->get_axparm(axobnameOf(ax), false, true, true, true, true);
    getfigprops();
    // Constrained layout stays the plotting library's default; no tight layout.
}

} // namespace orvane::visualization
