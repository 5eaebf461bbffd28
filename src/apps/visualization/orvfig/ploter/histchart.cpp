/*
 * Draws one histogram per Y column, either on separate axes or overlaid on one. _plot settles the
 * grid first, builds it, pairs its axes with the columns and hands each column to creatartist,
 * which draws the artist and registers it with the window. The axis settings follow each artist,
 * and the figure's properties are collected last. axesOfColumns is also used by the weighted
 * histogram.
 */
#include "apps/visualization/orvfig/ploter/histchart.h"
#include "apps/visualization/orvfig/ploter/histchart_p.h"

#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"
#include "utils/qtext.h"

#include <cmath>

namespace orvane::visualization {

// The axes of a drawn grid paired with the columns by position; surplus columns go to the
// last axes (the one-cell grid overlays them all).
std::vector<plot::Axes *> axesOfColumns(const Fig2DCore &w, size_t columns)
{
    // The order of keys() decides the pairing, so column 0 goes to the first key's axes.
    std::vector<plot::Axes *> axes;
    for (const std::string &k : w.axs().keys())
        axes.push_back(w.axs().at(k).ax);
    std::vector<plot::Axes *> out;
    // With three axes and five columns, columns 3 and 4 get the axes of column 2.
    for (size_t i = 0; i < columns; ++i)
        out.push_back(i < axes.size() ? axes[i] : axes.back());
    return out;
}

std::string tableauColor(size_t i)
{
    static const char *const colors[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                         "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
    // Index 10 wraps to 0 and gives "#1f77b4" again.
    return colors[i % 10];
}

Histchart::Histchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/histogram_blue.svg", "1DHist", true, "Hist");
}

std::pair<int, int> Histchart::setaxesgrid(int nums)
{
    return askColumnGrid(this, nums);
}

void Histchart::_plot(const PlotInput &data)
{
    const std::vector<OrvSeriers> &ys = data.role("Y");
    const auto [rows, cols] = setaxesgrid(int(ys.size()));
    buildgridspec(rows, cols, true, int(ys.size()));
    // Decided by the grid and not by the column count, so a lone column on a one-cell grid takes
    // the overlay colour too.
    const bool overlaid = rows == 1 && cols == 1;
    const std::vector<plot::Axes *> axes = axesOfColumns(*this, ys.size());
    for (size_t i = 0; i < ys.size(); ++i) {
        // The last two hex digits are the opacity: column 1 of an overlay gets "#ff7f0e7d", about
        // 49 percent.
        const std::string color = overlaid ? tableauColor(i) + "7d" : std::string("#1f77b4ff");
        creatartist("hist" + std::to_string(i),
                    std::make_shared<HistData>(HistData{numbers(ys[i]), {}}), axes[i],
                    textOf(ys[i].longname()), textOf(ys[i].unit()), color);
        setupio->get_axparm(axobnameOf(axes[i]));
    }
    getfigprops();
}

void Histchart::creatartist(const std::string &name, std::shared_ptr<HistData> plotdata,
                            plot::Axes *ax, const std::string &longname, const std::string &unit,
                            std::optional<std::string> initcolor)
{
    auto hist = std::make_shared<OrvHistPatch>(name, std::move(plotdata), ax, longname, unit,
                                               Value(), "vertical", std::move(initcolor));
    hist->create();
    addartist(ax, hist->name, hist);
}

} // namespace orvane::visualization
