/*
 * Draws one pie per X/Y pair on a grid of axes. _plot first does all that can refuse or cancel the
 * figure over its data or options (wedge counts, the options dialog, the options check), then asks
 * for the grid and builds it. The pies are matched to the axes by position, and one set of options
 * serves them all.
 */
#include "apps/visualization/orvfig/ploter/piechart.h"

#include "apps/visualization/countguard.h"

#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/plot/figure.h"

#include <stdexcept>

namespace orvane::visualization {

Piechart::Piechart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/Piechart_blue.svg", "Pie", true, "Piechart");
}

std::pair<int, int> Piechart::setaxesgrid(int nums)
{
    return askColumnGrid(this, nums);
}

void Piechart::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    for (const auto &[x, y] : pairs)
        checkCount("Pie", y.shape(), "wedges, one per row of '" + labelText(y.longname()) + "'",
                   kMostWedges, "wedges");
    // The question is put once, with the row count of the first Y column, even when later columns
    // differ in length.
    const std::optional<ValueDict> answer =
        drawAsker().pieParams(this, int(numbers(pairs.front().second).size()));
    if (!answer)
        throw std::invalid_argument("Cancel plot");
    // Checked once, before any axes: every pie takes the same options.
    const Value initparm(*answer);
    // Called for its check alone; the result is not kept.
    OrvPie::pieOptions(initparm, numbers(pairs.front().second).size());
    const auto [rows, cols] = setaxesgrid(int(pairs.size()));
    buildgridspec(rows, cols, true);
    std::vector<plot::Axes *> axes;
    for (const std::string &k : axs().keys())
        axes.push_back(axs().at(k).ax);
    // Bounded by both lists, since the grid can have more cells than there are pies.
    for (size_t i = 0; i < pairs.size() && i < axes.size(); ++i) {
        const auto &[x, y] = pairs[i];
        auto d = std::make_shared<PieData>();
        // Wedge labels must be text: text values are taken as they are, others in their str()
        // form.
        for (const Value &v : x.values())
            d->x.push_back(v.isText() ? v.text() : v.str());
        d->y = numbers(y);
        creatartist("pie" + std::to_string(i), d, axes[i], initparm);
        // The last two flags stand for the x and y parts; a pie's record keeps neither.
        setupio->get_axparm(axobnameOf(axes[i]), false, true, false, false);
    }
    getfigprops();
}

void Piechart::creatartist(const std::string &name, std::shared_ptr<const PieData> plotdata,
                           plot::Axes *ax, const Value &initparm)
{
    auto pie = std::make_shared<OrvPie>(name, std::move(plotdata), ax, Value(), initparm);
    pie->create();
    addartist(ax, pie->name, pie);
}

} // namespace orvane::visualization
