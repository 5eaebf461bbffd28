#include "apps/visualization/orvfig/ploter/ellipsechart.h"

#include "apps/visualization/orvfig/artist/orvellipse.h"

namespace orvane::visualization {

Confidenceellipsechart::Confidenceellipsechart(QWidget *parent) : Linechart(parent)
{
    setProtocol(":/blue/corrplot_blue.svg", "ConfidenceEllipse", false, "Correlation");
}

void Confidenceellipsechart::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    plot::Axes *ax = creatax();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        auto w = Artistobj::createllipse(
            std::make_shared<const XYData>(XYData{numbers(x), numbers(y)}), ax, pairNames(x, y),
            pairUnits(x, y), "ellipse" + std::to_string(i));
        addartist(ax, w->name, w);
    }
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
