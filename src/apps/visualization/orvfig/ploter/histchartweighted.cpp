/*
 * Draws one histogram per Y column, each weighted by the weights column at the same position. The
 * steps are those of the plain histogram figure: grid, axes by column, artist, axis settings,
 * figure properties. The pairing of axes with columns comes from the shared axesOfColumns, so the
 * grid has to be built before it is called.
 */
#include "apps/visualization/orvfig/ploter/histchartweighted.h"

#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/histchart_p.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "utils/qtext.h"

namespace orvane::visualization {

Histchartweighted::Histchartweighted(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/histogram_blue.svg", "1DHistweighted", true, "HistWeighted");
}

std::pair<int, int> Histchartweighted::setaxesgrid(int nums)
{
    return askColumnGrid(this, nums);
}

void Histchartweighted::_plot(const PlotInput &data)
{
    // Both roles are read before the prompt: a selection without weights stops here.
    const std::vector<OrvSeriers> &ys = data.role("Y");
    const std::vector<OrvSeriers> &weights = data.role("weights");
    const auto [rows, cols] = setaxesgrid(int(ys.size()));
    buildgridspec(rows, cols, true, int(ys.size()));
    const std::vector<plot::Axes *> axes = axesOfColumns(*this, ys.size());
    for (size_t i = 0; i < ys.size(); ++i) {
        auto hd = std::make_shared<HistData>(HistData{numbers(ys[i]), {}});
        // With three Y columns and two weights columns, columns 0 and 1 are weighted and column 2
        // keeps its weight empty.
        if (i < weights.size())
            hd->weight = numbers(weights[i]);
        // No colour is passed, so initcolor stays unset even when several histograms share one
        // axes.
        creatartist("histmesh" + std::to_string(i), std::move(hd), axes[i],
                    textOf(ys[i].longname()), textOf(ys[i].unit()));
        setupio->get_axparm(axobnameOf(axes[i]));
    }
    getfigprops();
}

void Histchartweighted::creatartist(const std::string &name, std::shared_ptr<HistData> plotdata,
                                    plot::Axes *ax, const std::string &longname,
                                    const std::string &unit, std::optional<std::string> initcolor)
{
    // No orientation here: the weighted histogram always stands vertically.
    auto hist = std::make_shared<OrvHistPatch>(name, std::move(plotdata), ax, longname, unit,
                                               Value(), "vertical", std::move(initcolor));
    // Drawn before it is registered, and registered under the name the wrapper holds.
    hist->create();
    addartist(ax, hist->name, hist);
}

} // namespace orvane::visualization
