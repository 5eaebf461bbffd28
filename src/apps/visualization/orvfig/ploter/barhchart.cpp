/*
 * Turns one X column and one or more Y columns into a bar figure with a single bar artist. _plot()
 * checks the selection, copies the columns into a shared BarData, makes the axes and passes both
 * to creatartist(), which draws and registers the artist. The checks run before creatax(), so a
 * refused selection leaves no axes behind. Whether the bars are stacked or horizontal is not
 * stored in the data: it is read from the figure type when the artist is built.
 */
#include "apps/visualization/orvfig/ploter/barhchart.h"
#include "apps/visualization/orvfig/ploter/barhchart_p.h"

#include "apps/visualization/countguard.h"

#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"
#include "utils/qtext.h"

#include <stdexcept>

namespace orvane::visualization {

// One bar per row and series, and a category tick per row: refused past the bar limit before
// anything is drawn.
void checkBars(const OrvSeriers &x, size_t bars, size_t series)
{
    checkCount("bars", bars,
               "bars, " + countText(x.shape()) + " rows of '" + textOf(x.longname()) + "' in " +
                   countText(series) + (series == 1 ? " series" : " series"),
               kMostBars, "bars");
}

void barX(BarData &d, const OrvSeriers &x)
{
    const std::string dtype = x.dtype();
    // The search is case-sensitive, hence the separate "Int". As a substring test it takes
    // "int64", "uint8", "Int64" and "float32" as numeric, while "object" falls through to
    // categories.
    d.numeric = dtype.find("int") != std::string::npos || dtype.find("Int") != std::string::npos ||
                dtype.find("float") != std::string::npos;
    if (d.numeric) {
        d.xnum = numbers(x);
        return;
    }
    // One category per row, repeats included, so the categories stay aligned with the rows of the
    // Y columns.
    for (const Value &v : x.values())
        d.xcat.push_back(v.isText() ? v.text() : v.str());
}

Barplot::Barplot(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/bar_blue.svg", "Barhchart1ax", false, "Barplot");
    // The bar figures keep no curve-fitting flag.
    tag.erase("fitenabled");
}

void Barplot::_plot(const PlotInput &data)
{
    const std::vector<OrvSeriers> &xs = data.role("X");
    const std::vector<OrvSeriers> &ys = data.role("Y");
    if (xs.empty() || ys.empty())
        throw std::invalid_argument("one X and Y must be selected at least!");
    if (xs.size() > 1)
        throw std::invalid_argument("one group bar plots can only have one X column!");
    // The product is the number of bars: 200 rows with 3 Y columns count as 600.
    checkBars(xs.front(), xs.front().shape() * ys.size(), ys.size());
    // The X name once per Y column, built apart from the caller's list.
    std::vector<std::string> xnames(ys.size(), textOf(xs.front().longname())), ynames;
    auto d = std::make_shared<BarData>();
    barX(*d, xs.front());
    // Names and values are appended together, so entry i of both lists belongs to the same series.
    for (const OrvSeriers &y : ys) {
        ynames.push_back(textOf(y.longname()));
        d->y.push_back(numbers(y));
    }
    // Without the role, yerr stays disengaged, which differs from an engaged but empty list.
    if (data.hasRole("yerr")) {
        d->yerr.emplace();
        for (const OrvSeriers &e : data.role("yerr"))
            d->yerr->push_back(numbers(e));
    }
    plot::Axes *ax = creatax();
    creatartist(d, ax, std::move(xnames), std::move(ynames));
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

plot::Axes *Barplot::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Barplot::creatartist(std::shared_ptr<const BarData> plotdata, plot::Axes *ax,
                          std::vector<std::string> xnames, std::vector<std::string> ynames)
{
    // A type of "Barhstackchart1ax" holds both words and gives stacked horizontal bars;
    // "Barstackchart1ax" has no "Barh" and stays vertical.
    const std::string t = figtype();
    // The artist takes the Y names before the X names, the reverse of this method's parameters;
    // both are string vectors, so a swap would still compile.
    auto bars = std::make_shared<OrvBarpatch>(
        "barpatch1", std::move(plotdata), ax, t.find("stack") != std::string::npos,
        t.find("Barh") != std::string::npos ? "horizontal" : "vertical", std::move(ynames),
        std::move(xnames));
    bars->create();
    addartist(ax, bars->name, bars);
}

} // namespace orvane::visualization
