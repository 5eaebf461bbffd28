/*
 * Draws each X/Y pair as a density-coloured scatter on its own axes. _plot pairs the columns, asks
 * for the grid through setaxesgrid, builds it and fills the axes in the order they were
 * registered. Colour and size columns are matched to pairs by index, and each axes record is taken
 * right after its scatter is added.
 */
#include "apps/visualization/orvfig/ploter/scatterchartkde.h"

#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"

#include <stdexcept>

namespace orvane::visualization {

Scatteringkde::Scatteringkde(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/scdensity_blue.svg", "Scatteringkde", false, "ScatterKDE");
}

std::pair<int, int> Scatteringkde::setaxesgrid(int nums)
{
    // A single pair leaves nothing to choose, so no question is asked; past this point nums is at
    // least 2, which keeps the Cancel value of 2 in range.
    if (nums <= 1)
        return {1, 1};
    // At least one column: 0 would leave every pair but the first undrawn.
    const int cols =
        drawAsker().integer(this, "Set columns", "Enter colum num:", 2, 1, nums).value_or(2);
    // The limits given to the dialog are tested again here, because the division below needs cols
    // to be at least 1.
    if (cols < 1 || cols > nums)
        throw std::invalid_argument("column count: " + std::to_string(cols) + " is not within 1.." +
                                    std::to_string(nums));
    // Rounds the row count up: 5 pairs in 2 columns give (5 + 1) / 2 = 3 rows.
    return {(nums + cols - 1) / cols, cols};
}

void Scatteringkde::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    // Stands in for an absent role: its size is 0, so the index tests in the loop fail and no pair
    // gets that column.
    const std::vector<OrvSeriers> noColumns;
    const std::vector<OrvSeriers> &colors = data.hasRole("color") ? data.role("color") : noColumns;
    const std::vector<OrvSeriers> &sizes = data.hasRole("size") ? data.role("size") : noColumns;
    const int n = int(pairs.size());
    const auto [rows, cols] = setaxesgrid(n);
    // The pair count goes along because the grid may be larger: 5 pairs in 3 x 2 cells leave one
    // over.
    buildgridspec(rows, cols, true, n);
    const std::vector<std::string> names = axs().keys();
    for (size_t i = 0; i < pairs.size() && i < names.size(); ++i) {
        const auto &[x, y] = pairs[i];
        plot::Axes *ax = axs().at(names[i]).ax;
        auto d = std::make_shared<KdeScatterData>();
        d->x = numbers(x);
        d->y = numbers(y);
        // Pairs beyond the last colour column go without one: with 2 colour columns, the third
        // pair has no colour values.
        if (i < colors.size())
            d->color = numbers(colors[i]);
        if (i < sizes.size())
            d->size = numbers(sizes[i]);
        // The same name can serve every pair, since each scatter has its own axes.
        creatScatterKDEartist("sckde0", std::move(d), ax, pairNames(x, y), pairUnits(x, y));
        setupio->get_axparm(names[i]);
    }
    getfigprops();
}

void Scatteringkde::creatScatterKDEartist(const std::string &name,
                                          std::shared_ptr<KdeScatterData> plotdata, plot::Axes *ax,
                                          NamePair longnames, NamePair units)
{
    auto sc = std::make_shared<OrvScatterKDE>(name, std::move(plotdata), ax, std::move(longnames),
                                              std::move(units));
    sc->create();
    addartist(ax, sc->name, sc);
}

} // namespace orvane::visualization
