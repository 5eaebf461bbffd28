#include "apps/visualization/orvfig/ploter/histchart.h"

#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"
#include "lib/value/format.h"

#include <cmath>

namespace orvane::visualization {

namespace {

std::string textOf(const Value &v)
{
    return v.isText() ? v.text() : v.isNone() ? std::string() : v.repr();
}

// The axes of a drawn grid paired with the columns by position; surplus columns go to the
// last axes (the one-cell grid overlays them all).
std::vector<plot::Axes *> axesOfColumns(const Fig2DCore &w, size_t columns)
{
    std::vector<plot::Axes *> axes;
    for (const std::string &k : w.axs().keys())
        axes.push_back(w.axs().at(k).ax);
    std::vector<plot::Axes *> out;
    for (size_t i = 0; i < columns; ++i)
        out.push_back(i < axes.size() ? axes[i] : axes.back());
    return out;
}

} // namespace

std::string tableauColor(size_t i)
{
    static const char *const colors[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                         "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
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
    const bool overlaid = rows == 1 && cols == 1;
    const std::vector<plot::Axes *> axes = axesOfColumns(*this, ys.size());
    for (size_t i = 0; i < ys.size(); ++i) {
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
        if (i < weights.size())
            hd->weight = numbers(weights[i]);
        creatartist("histmesh" + std::to_string(i), std::move(hd), axes[i],
                    textOf(ys[i].longname()), textOf(ys[i].unit()));
        setupio->get_axparm(axobnameOf(axes[i]));
    }
    getfigprops();
}

void Histchartweighted::creatartist(const std::string &name, std::shared_ptr<HistData> plotdata,
                                    plot::Axes *ax, const std::string &longname,
                                    const std::string &unit)
{
    auto hist = std::make_shared<OrvHistPatch>(name, std::move(plotdata), ax, longname, unit);
    hist->create();
    addartist(ax, hist->name, hist);
}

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

namespace {

// numpy.histogram2d counts (10 x 10 bins over the finite range of each column) as a block:
// one column per x bin, one row per y bin from the highest down, labelled by bin centres.
std::shared_ptr<frame::Frame> hist2dBlock(const std::vector<double> &x,
                                          const std::vector<double> &y)
{
    std::vector<double> fx, fy;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            fx.push_back(x[i]);
            fy.push_back(y[i]);
        }
    if (fx.empty())
        throw std::invalid_argument("Hist2d: the pair has no point with both values");
    plot::Figure scratch;
    const plot::Axes::Hist2dResult r = scratch.add_subplot()->hist2d(fx, fy);
    const size_t nx = r.xedges.size() - 1, ny = r.yedges.size() - 1;
    std::vector<frame::Column> cols;
    std::vector<std::string> xlabels, ylabels;
    for (size_t i = 0; i < nx; ++i) {
        std::vector<double> c;
        for (size_t j = ny; j-- > 0;)
            c.push_back(r.counts[i * ny + j]);
        cols.push_back(frame::Column::float64(std::move(c)));
        xlabels.push_back(percentFormat("%.3g", Value((r.xedges[i] + r.xedges[i + 1]) / 2)));
    }
    for (size_t j = ny; j-- > 0;)
        ylabels.push_back(percentFormat("%.3g", Value((r.yedges[j] + r.yedges[j + 1]) / 2)));
    return std::make_shared<frame::Frame>(std::move(cols), frame::Index::texts(xlabels),
                                          frame::Index::texts(ylabels));
}

} // namespace

void Hist2dchart::_plot(const PlotInput &data)
{
    const auto pairs = pairXY(data);
    const auto [rows, cols] = setaxesgrid(int(pairs.size()));
    buildgridspec(rows, cols, true);
    std::vector<plot::Axes *> axes;
    for (const std::string &k : axs().keys())
        axes.push_back(axs().at(k).ax);
    for (size_t i = 0; i < pairs.size() && i < axes.size(); ++i) {
        const auto &[x, y] = pairs[i];
        auto mesh = std::make_shared<OrvHeatmap>("histmesh" + std::to_string(i),
                                                 hist2dBlock(numbers(x), numbers(y)), axes[i]);
        mesh->create();
        axes[i]->set_xlabel(textOf(x.longname()));
        axes[i]->set_ylabel(textOf(y.longname()));
        addartist(axes[i], mesh->name, mesh);
        setupio->get_axparm(axobnameOf(axes[i]));
    }
    getfigprops();
}

} // namespace orvane::visualization
