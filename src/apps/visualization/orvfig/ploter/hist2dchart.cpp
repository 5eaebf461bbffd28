#include "apps/visualization/orvfig/ploter/hist2dchart.h"

#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

namespace {

// A point missing either value has no bin; an empty cell must not spoil the range.
std::shared_ptr<const XYData> finitePairs(const std::vector<double> &x,
                                          const std::vector<double> &y, const std::string &yname)
{
    auto d = std::make_shared<XYData>();
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            d->x.push_back(x[i]);
            d->y.push_back(y[i]);
        }
    if (d->x.empty())
        throw std::invalid_argument("Hist2d: the pair of \"" + yname +
                                    "\" has no point with both values");
    return d;
}

} // namespace

Hist2dchart::Hist2dchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Hist2d", false, "Hist2d");
}

std::pair<int, int> Hist2dchart::setaxesgrid(int nums)
{
    if (nums > 1 && nums < 4)
        return {(nums + 1) / 2, 2};
    return askColumnGrid(this, nums);
}

void Hist2dchart::creatartist(const std::string &name, std::shared_ptr<const XYData> plotdata,
                              plot::Axes *ax, NamePair longnames)
{
    auto mesh =
        std::make_shared<OrvHist2d>(name, std::move(plotdata), ax, Value(), std::move(longnames));
    mesh->create();
    addartist(ax, mesh->name, mesh);
}

void Hist2dchart::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    // Columns are read before the grid is asked for or built.
    std::vector<std::shared_ptr<const XYData>> columns;
    for (const auto &[x, y] : pairs)
        columns.push_back(finitePairs(numbers(x), numbers(y), pairNames(x, y).second));
    const auto [rows, cols] = setaxesgrid(int(pairs.size()));
    buildgridspec(rows, cols, true);
    std::vector<plot::Axes *> axes;
    for (const std::string &k : axs().keys())
        axes.push_back(axs().at(k).ax);
    for (size_t i = 0; i < pairs.size() && i < axes.size(); ++i) {
        const auto &[x, y] = pairs[i];
        creatartist("histmesh" + std::to_string(i), columns[i], axes[i], pairNames(x, y));
        setupio->get_axparm(axobnameOf(axes[i]));
    }
    getfigprops();
}

} // namespace orvane::visualization
