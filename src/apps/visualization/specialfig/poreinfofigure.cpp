/*
 * Draws a row of three plots from an event table: current and time as a scatter, then a histogram
 * of each. The drawing goes through a FigureHost, so it does not depend on the window class;
 * NanoporePlot::_plot checks the input, keeps the table and passes a host wrapped around itself.
 * The axes come first, then each artist followed by the settings of its axes, and the figure's
 * settings last.
 */
#include "apps/visualization/specialfig/poreinfofigure.h"

#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotinput.h"

namespace orvane::visualization {

void drawNanoporeStats(FigureHost &host, const frame::Frame &data)
{
    Figurestore &store = host.figstore();
    plot::Figure *fig = store.fig;
    store.gs = fig->add_gridspec(1, 3);
    std::vector<std::string> names;
    // The names addaxs returns are kept because the later lookups in the store go through them.
    for (int c = 0; c < 3; ++c)
        names.push_back(host.addaxs(
            fig->add_subplot(store.gs->cell(0, c)), "ax" + std::to_string(c), {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({c, c})}}),
            std::nullopt));
    fig->set_size_inches(7.8, 2.8);
    host.resizeCanvas(780, 300);
    host.resizeWindow(1024, 400);

    auto axesOf = [&](int k) { return store.axs.at(names[size_t(k)]).ax; };
    const std::vector<double> current = tableColumn(data, "Current");
    const std::vector<double> time = tableColumn(data, "Time");
    auto sc = Artistobj::createscatter(std::make_shared<XYData>(XYData{current, time}), axesOf(0),
                                       {"Current", "Time"}, {"pA", "ms"});
    host.addartist(axesOf(0), sc->name, sc);
    store.get_axparm(names[0]);
    // hists[0] goes to axes 1 and hists[1] to axes 2, hence the k - 1 below; axes 0 holds the
    // scatter.
    const std::pair<const std::vector<double> *, NamePair> hists[] = {{&current, {"Current", "pA"}},
                                                                      {&time, {"Time", "ms"}}};
    for (int k = 1; k <= 2; ++k) {
        const auto &[values, label] = hists[k - 1];
        auto h = Artistobj::createhistpatch(std::make_shared<HistData>(HistData{*values, {}}),
                                            axesOf(k), label.first, label.second, "vertical");
        host.addartist(axesOf(k), h->name, h);
        store.get_axparm(names[size_t(k)]);
    }
    store.getfigureparm();
}

NanoporePlot::NanoporePlot(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/line_blue.svg", "nanoporeplot", false, "nanoporeinfo");
}

void NanoporePlot::_plot(const PlotInput &input)
{
    // Checked before the table is stored, so a refused input leaves data unchanged.
    if (input.kind != PlotInput::Kind::Table)
        throw std::invalid_argument("the event statistics figure takes the event table");
    data = input.table;
    WindowHost host(*this);
    drawNanoporeStats(host, data);
}

} // namespace orvane::visualization
