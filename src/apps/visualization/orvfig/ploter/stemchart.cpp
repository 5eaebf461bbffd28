/*
 * Draws every X/Y pair as its own stem artist on one common axes. _plot makes the axes, hands each
 * pair to creatartist, and reads the axes' parameters once after the loop, when all the stems are
 * there.
 */
#include "apps/visualization/orvfig/ploter/stemchart.h"

#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

Stemchart::Stemchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/stemchart_blue.svg", "Stemchart1ax", true, "Stemchart");
}

plot::Axes *Stemchart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Stemchart::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    plot::Axes *ax = creatax();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        // The index serves both the name and the line format and is not wrapped here: pair 11
        // becomes "stem11" with "C11-".
        const std::string n = std::to_string(i);
        creatartist("stem" + n, std::make_shared<XYData>(XYData{numbers(x), numbers(y)}), ax,
                    pairNames(x, y), pairUnits(x, y), "C" + n + "-");
    }
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Stemchart::creatartist(const std::string &name, std::shared_ptr<const XYData> plotdata,
                            plot::Axes *ax, NamePair longnames, NamePair units,
                            const std::string &linefmt)
{
    auto stem = std::make_shared<OrvStem>(name, std::move(plotdata), ax, std::move(longnames),
                                          std::move(units), Value(), linefmt);
    // The stems are created before the artist is registered under its own name.
    stem->create();
    addartist(ax, stem->name, stem);
}

} // namespace orvane::visualization
