/*
 * Draws every X/Y pair as an ellipse artist on one shared axes. _plot() works straight from its
 * input through pairXY(), while loaddata() only stores a checked copy in the public members;
 * neither calls the other. All pairs are formed before the axes is made, but their values are
 * converted one pair at a time inside the loop.
 */
#include "apps/visualization/orvfig/ploter/ellipsechart.h"

#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

#include <stdexcept>

namespace orvane::visualization {

Confidenceellipsechart::Confidenceellipsechart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/corrplot_blue.svg", "ConfidenceEllipse", false, "Correlation");
}

plot::Axes *Confidenceellipsechart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Confidenceellipsechart::loaddata(const PlotInput &input)
{
    // Checked before anything is kept: a refused input leaves the last one in place.
    std::vector<OrvSeriers> xs = input.role("X");
    std::vector<OrvSeriers> ys = input.role("Y");
    if (xs.empty() || ys.empty())
        throw std::invalid_argument("one X and Y must be selected at least!");
    // With one X and three Y columns the list becomes the same X three times. An X list longer
    // than the Y list is not shortened. The check above guarantees that back() has an element.
    while (xs.size() < ys.size())
        xs.push_back(xs.back());
    data = input;
    // The kept input's X list is the padded one, as `xdata`.
    for (auto &[role, columns] : data.roles)
        if (role == "X")
            columns = xs;
    // Moved only now, because the loop above still copies from `xs`.
    xdata = std::move(xs);
    ydata = std::move(ys);
}

void Confidenceellipsechart::_plot(const PlotInput &input)
{
    const auto pairs = pairXY(input);
    plot::Axes *ax = creatax();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        // The index makes each name unique on the shared axes: "ellipse0", "ellipse1" and so on.
        creatartist("ellipse" + std::to_string(i),
                    std::make_shared<const XYData>(XYData{numbers(x), numbers(y)}), ax,
                    pairNames(x, y), pairUnits(x, y));
    }
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Confidenceellipsechart::creatartist(const std::string &name,
                                         std::shared_ptr<const XYData> plotdata, plot::Axes *ax,
                                         NamePair longnames, NamePair units)
{
    auto w = Artistobj::createllipse(std::move(plotdata), ax, std::move(longnames),
                                     std::move(units), name);
    addartist(ax, w->name, w);
}

} // namespace orvane::visualization
