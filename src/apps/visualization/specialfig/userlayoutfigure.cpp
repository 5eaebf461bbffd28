/*
 * Turns a list of cell ranges into a figure with one axes per range, and connects that to the
 * dialog that collects the ranges. CustomPlot::_plot runs its asker, stops on a cancel, and passes
 * the answer through buildfig to buildUserLayout, which draws on the FigureHost it is given. The
 * grid is created before the axes, and the size and tight layout are applied before the figure's
 * settings are read.
 */
#include "apps/visualization/specialfig/userlayoutfigure.h"

#include "apps/tools/unitconverter.h"
#include "apps/visualization/specialfig/customwidget/gridlayoutbuilder.h"

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

void buildUserLayout(FigureHost &host, const std::vector<UserAxes> &axdict,
                     const std::vector<std::string> &axtype, std::pair<int, int> gridspec,
                     std::pair<double, double> figsize)
{
    if (axtype.size() != axdict.size())
        throw std::invalid_argument("one axes kind per axes is needed");
    Figurestore &store = host.figstore();
    plot::Figure *fig = store.fig;
    store.gs = fig->add_gridspec(gridspec.first, gridspec.second);
    for (size_t i = 0; i < axdict.size(); ++i) {
        const UserAxes &a = axdict[i];
        // Widens a single-cell range to a half-open one for span: (2, 2) gets stop 3, while (0, 2)
        // keeps stop 2.
        auto stop = [](CellRange r) { return r.first == r.second ? r.first + 1 : r.second; };
        const auto inside = [](CellRange r, int n) {
            return r.first >= 0 && r.first < n && r.second >= r.first && r.second <= n;
        };
        // With 3 rows, (2, 2) and (1, 3) pass but (3, 3) and (2, 1) are refused. The check runs
        // per axes, so those earlier in the list are already in the figure when a later one
        // throws.
        if (!inside(a.rows, gridspec.first) || !inside(a.cols, gridspec.second))
            throw std::invalid_argument("axes \"" + a.name + "\" lies outside the " +
                                        std::to_string(gridspec.first) + "x" +
                                        std::to_string(gridspec.second) + " grid");
        // A "3d" or "polar" cell is built in its kind, as it reopens from a file; others are plain.
        const bool kept = axtype[i] == "3d" || axtype[i] == "polar";
        plot::Axes *ax =
            fig->add_subplot(store.gs->span(a.rows.first, stop(a.rows), a.cols.first, stop(a.cols)),
                             kept ? axtype[i] : "");
        // The range is recorded as given, not widened: (1, 1) stays (1, 1) although span received
        // 1 and 2.
        const Value gsindexing(ValueDict{{"row", Value::tuple({a.rows.first, a.rows.second})},
                                         {"col", Value::tuple({a.cols.first, a.cols.second})}});
        const std::string name = host.addaxs(ax, a.name, axtype[i], gsindexing, std::nullopt);
        store.get_axparm(name);
    }
    // 15.24 cm is 6 in and so 600 px; lround keeps a product such as 599.9999 from being cut to
    // 599.
    const auto [w, h] = cmtoinch(figsize);
    fig->set_size_inches(w, h);
    host.resizeCanvas(int(std::lround(w * 100)), int(std::lround(h * 100)));
    // Laid out before the settings are read, so that the recorded margins are the drawn ones;
    // the automatic layout stays on, so that every draw fits what is set later (a title).
    fig->tight_layout();
    fig->set_layout_engine("tight");
    store.requestDraw();
    store.getfigureparm();
}

CustomPlot::LayoutAsker CustomPlot::askLayout =
    [](QWidget *) -> std::pair<bool, std::optional<CustomPlot::Answer>> {
    AxesWizard wizard;
    auto [flag, layout] = wizard.getValue();
    // Without a layout the answer is a refusal whatever the flag says, so layout is dereferenced
    // only when present.
    if (!layout)
        return {false, std::nullopt};
    return {flag, Answer{layout->axesinfo, layout->axtype, layout->gridspec, layout->figsize}};
};

CustomPlot::CustomPlot(QWidget *parent, LayoutAsker ask)
    : OrvPlotter(parent), m_askLayout(ask ? std::move(ask) : askLayout)
{
    setProtocol(":/blue/line_blue.svg", "customplot", false, "customplot");
}

void CustomPlot::_plot(const PlotInput &)
{
    auto [flag, answer] = m_askLayout(this);
    if (!flag || !answer)
        throw std::invalid_argument("Cancel plot");
    buildfig(answer->axdict, answer->axtype, answer->gridspec, answer->figsize);
}

void CustomPlot::buildfig(const std::vector<UserAxes> &axdict,
                          const std::vector<std::string> &axtype, std::pair<int, int> gridspec,
                          std::pair<double, double> figsize)
{
    WindowHost host(*this);
    buildUserLayout(host, axdict, axtype, gridspec, figsize);
}

} // namespace orvane::visualization
