#include "apps/visualization/orvfig/ploter/stemchart.h"

#include "apps/visualization/orvfig/artist/orvstem.h"

namespace orvane::visualization {

Stemchart::Stemchart(QWidget *parent) : Linechart(parent)
{
    setProtocol(":/blue/stemchart_blue.svg", "Stemchart1ax", true, "Stemchart");
}

void Stemchart::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    plot::Axes *ax = creatax();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        const std::string n = std::to_string(i);
        auto stem = std::make_shared<OrvStem>(
            "stem" + n, std::make_shared<XYData>(XYData{numbers(x), numbers(y)}), ax,
            pairNames(x, y), pairUnits(x, y), Value(), "C" + n + "-");
        stem->create();
        addartist(ax, stem->name, stem);
    }
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
