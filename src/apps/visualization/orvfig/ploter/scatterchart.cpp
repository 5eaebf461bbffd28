/*
 * Draws all X/Y pairs as marker scatters on one shared axes. _plot reads the optional colour and
 * size columns once, before the axes is created, and hands them to every pair. Each pair goes
 * through creatScatterartist, which builds the artist and registers it. The axes record follows
 * the loop, so it is taken with all pairs in place.
 */
#include "apps/visualization/orvfig/ploter/scatterchart.h"

#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

Scattering::Scattering(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/scatter_blue.svg", "2DScattering1ax", false, "Scatter");
}

plot::Axes *Scattering::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Scattering::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    // Every pair carries the first column of each of these roles.
    std::optional<std::vector<double>> color, size;
    // The role may be absent or present without columns; both leave the optional unset, which is
    // different from an empty list of values.
    if (data.hasRole("color") && !data.role("color").empty())
        color = numbers(data.role("color").front());
    if (data.hasRole("size") && !data.role("size").empty())
        size = numbers(data.role("size").front());
    plot::Axes *ax = creatax();
    for (const auto &[x, y] : pairs) {
        // The colour and size lists are not moved in, as x and y are, because the next pair needs
        // them again.
        creatScatterartist("sc0",
                           std::make_shared<XYData>(XYData{numbers(x), numbers(y), color, size}),
                           ax, pairNames(x, y), pairUnits(x, y));
    }
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Scattering::creatScatterartist(const std::string &name, std::shared_ptr<XYData> plotdata,
                                    plot::Axes *ax, NamePair longnames, NamePair units)
{
    auto sc = Artistobj::createscatter(std::move(plotdata), ax, std::move(longnames),
                                       std::move(units), name);
    // Registered under the name the artist itself carries, not under the parameter.
    addartist(ax, sc->name, sc);
}

} // namespace orvane::visualization
