#include "apps/visualization/orvfig/ploter/scatterchart.h"

#include "apps/visualization/orvfig/artist/orvscatter.h"

namespace orvane::visualization {

Scattering::Scattering(QWidget *parent) : Linechart(parent)
{
    setProtocol(":/blue/scatter_blue.svg", "2DScattering1ax", false, "Scatter");
}

void Scattering::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    plot::Axes *ax = creatax();
    for (const auto &[x, y] : pairs) {
        auto sc = Artistobj::createscatter(std::make_shared<XYData>(XYData{numbers(x), numbers(y)}),
                                           ax, pairNames(x, y), pairUnits(x, y), "sc0");
        addartist(ax, sc->name, sc);
    }
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
