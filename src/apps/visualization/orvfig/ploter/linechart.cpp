/*
 * Draws X/Y pairs as lines on one axes, and holds the helpers that other plotters borrow: pair
 * names and units, the one-cell index, the single-axes builder and the handling of shared axes. In
 * _plot the pairs are counted before the axes is made, each line is then created and registered,
 * and the axis settings are read once at the end.
 */
#include "apps/visualization/orvfig/ploter/linechart.h"

#include "apps/visualization/countguard.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"
#include "utils/qtext.h"

namespace orvane::visualization {

NamePair pairNames(const OrvSeriers &x, const OrvSeriers &y)
{
    return {textOf(x.longname()), textOf(y.longname())};
}

NamePair pairUnits(const OrvSeriers &x, const OrvSeriers &y)
{
    return {textOf(x.unit()), textOf(y.unit())};
}

void hideSharedTickLabels(plot::Axis &axis)
{
    // Major and minor ticks have separate formatters, so both are replaced; otherwise minor labels
    // could still show.
    axis.majorFormatter = std::make_unique<plot::NullFormatter>();
    axis.minorFormatter = std::make_unique<plot::NullFormatter>();
}

std::vector<std::string> sharedWithoutPart(Figurestore &store, char letter)
{
    const bool x = letter == 'x';
    const std::string part = x ? "xaxisparm" : "yaxisparm";
    std::vector<std::string> out;
    for (const auto &[name, a] : store.axs) {
        if (!(x ? a.ax->sharedX() : a.ax->sharedY()))
            continue;
        // A twin made for this letter has an axis of its own to label, so it is passed over.
        if (a.twinedax && a.twinedax->second == std::string(1, letter))
            continue;
        // A missing record, or one that is no dict, counts as having no part, and the axes is
        // listed.
        const Value *rec = store.parm.at("axesparm").dict().find(name);
        if (rec && rec->isDict() && rec->dict().contains(part))
            continue;
        out.push_back(name);
    }
    return out;
}

Value cellIndex(int row, int col)
{
    // cellIndex(1, 0) gives {"row": (1, 1), "col": (0, 0)}: first and last cell are the same.
    return Value(ValueDict{{"row", Value::tuple({row, row})}, {"col", Value::tuple({col, col})}});
}

Linechart::Linechart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/line_blue.svg", "Linechart1ax", true, "Linechart");
}

plot::Axes *creatax(Fig2DCore &w, int rows, int cols, bool build)
{
    w.buildgridspec(rows, cols, build);
    // The cell is taken from the window's grid, so buildgridspec has to run first.
    plot::Axes *ax = w.setupio->fig->add_subplot(w.setupio->gs->cell(0, 0));
    w.addaxs(ax, "ax0", std::nullopt, cellIndex(0, 0));
    return ax;
}

plot::Axes *Linechart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Linechart::_plot(const PlotInput &data)
{
    // The pairs are made from a copy of the X list: the caller's input stays as given.
    const auto pairs = pairXY(data);
    // Checked before creatax, so a refused count leaves no axes.
    checkYColumns("Linechart1ax", pairs.size());
    plot::Axes *ax = creatax();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[x, y] = pairs[i];
        creatartist("line" + std::to_string(i),
                    std::make_shared<XYData>(XYData{numbers(x), numbers(y)}), ax, pairNames(x, y),
                    pairUnits(x, y));
    }
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

void Linechart::creatartist(const std::string &name, std::shared_ptr<XYData> plotdata,
                            plot::Axes *ax, NamePair longnames, NamePair units)
{
    auto line = Artistobj::createline2d(std::move(plotdata), ax, std::move(longnames),
                                        std::move(units), name);
    addartist(ax, line->name, line);
}

} // namespace orvane::visualization
