/*
 * Draws a regression figure on one axes: for each X/Y pair the points or binned estimates, a
 * fitted line and, where the fit returns one, its confidence band. _plot runs loaddata first,
 * which sorts the input into xdata and ydata and then builds the axes through prepareax. It next
 * reads the keywords in drawparm, filling in defaults when none are set, and refuses bad or
 * conflicting ones before anything is drawn. The plotted columns and the keywords are stored again
 * at the end, seed included, so that a reopened figure can be drawn from them.
 */
#include "apps/visualization/snsfig/ploter/snsregchart.h"

#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "apps/visualization/snsfig/ploter/snspairchart.h"
#include "lib/plot/color.h"
#include "lib/plot/figure.h"
#include "lib/stats/bootstrap.h"
#include "lib/stats/lowess.h"
#include "utils/qtext.h"

#include <QRandomGenerator>

#include <cmath>

namespace orvane::visualization {

namespace {

// Bounds are inclusive. A bool is refused explicitly, so that true cannot pass as 1.
int64_t wholeKeyword(const ValueDict &kw, const char *key, int64_t lo, int64_t hi)
{
    const Value &v = kw.at(key);
    if (!v.isInt() || v.isBool() || v.toInt() < lo || v.toInt() > hi)
        throw std::invalid_argument(std::string("regplot: \"") + key +
                                    "\" must be a whole number from " + std::to_string(lo) +
                                    " to " + std::to_string(hi));
    return v.toInt();
}

} // namespace

Snsregchart::Snsregchart(QWidget *parent) : Fig2DCoreSNS(parent)
{
    setProtocol(":/blue/line_blue.svg", "SNS_regplot", false, "Regplot");
}

void Snsregchart::prepareax()
{
    fig = createfig();
    gs = fig->add_gridspec(1, 1);
    ax = fig->add_subplot(gs->cell(0, 0));
}

// Leaves xdata at least as long as ydata and neither empty; _plot indexes both by position and
// relies on this.
void Snsregchart::loaddata(const PlotInput &input)
{
    // A new figure gets its roles; a stored one its sheet, whose "Label" row names the role
    // of each column.
    std::vector<OrvSeriers> xs, ys;
    if (input.kind == PlotInput::Kind::Sheet && input.block) {
        for (const std::string &c : input.block->columns()) {
            const OrvSeriers s = *(*input.block)[c];
            const std::string role = textOf(s.xylabel());
            // A column whose role is neither X nor Y is skipped.
            if (role == "X")
                xs.push_back(s);
            else if (role == "Y")
                ys.push_back(s);
        }
    } else {
        xs = input.role("X");
        ys = input.role("Y");
    }
    // Must come before the padding below, since back() on an empty vector is undefined.
    if (xs.empty() || ys.empty())
        throw std::invalid_argument("one X and Y must be selected at least!");
    // The last X serves the Y columns left over: X0, X1 with Y0, Y1, Y2 gives the pairs X0-Y0,
    // X1-Y1, X1-Y2.
    while (xs.size() < ys.size())
        xs.push_back(xs.back());
    datalabel = {"X", "Y"};
    xdata = std::move(xs);
    ydata = std::move(ys);
    // Comes last, so input without an X or a Y throws before a figure is created.
    prepareax();
}

void Snsregchart::_plot(const PlotInput &input)
{
    loaddata(input);
    // Pairs by position; X columns past the last Y are not drawn.
    std::vector<std::pair<OrvSeriers, OrvSeriers>> pairs;
    for (size_t i = 0; i < ydata.size(); ++i)
        pairs.emplace_back(xdata[i], ydata[i]);
    // Keywords already present are kept whole, not merged with these defaults. They must therefore
    // hold order, ci, n_boot and seed, which are read with at(); the others are looked up with
    // find() and may be absent. The random seed is drawn once here and then stays with the figure.
    if (!drawparm)
        drawparm = ValueDict{{"order", 1},
                             {"ci", 95},
                             {"n_boot", 1000},
                             {"seed", int64_t(QRandomGenerator::global()->bounded(1 << 30))}};
    const ValueDict &kw = *drawparm;
    const int order = int(wholeKeyword(kw, "order", 1, 20));
    const Value *lowessValue = kw.find("lowess");
    if (lowessValue && !lowessValue->isBool())
        throw std::invalid_argument("regplot: \"lowess\" is a " + lowessValue->typeName() +
                                    ", not a bool");
    const bool smooth = lowessValue && lowessValue->toBool();
    // Binned or estimated points: x_bins (a count) and x_estimator ("mean", "median").
    int xBins = 0;
    if (const Value *v = kw.find("x_bins"); v && !v->isNone())
        xBins = int(wholeKeyword(kw, "x_bins", 1, 10000));
    std::string estimator;
    if (const Value *v = kw.find("x_estimator"); v && !v->isNone()) {
        if (!v->isText())
            throw std::invalid_argument("regplot: \"x_estimator\" is a " + v->typeName() +
                                        ", not a str");
        estimator = v->text();
    }
    // Bins need a statistic, so x_bins alone means the mean. An estimator without bins leaves
    // xBins at 0.
    if (xBins > 0 && estimator.empty())
        estimator = "mean";
    const Value *logisticValue = kw.find("logistic");
    if (logisticValue && !logisticValue->isBool())
        throw std::invalid_argument("regplot: \"logistic\" is a " + logisticValue->typeName() +
                                    ", not a bool");
    const bool logistic = logisticValue && logisticValue->toBool();
    if (logistic && (smooth || order > 1))
        throw std::invalid_argument("regplot: \"logistic\", \"lowess\" and an order above 1 "
                                    "exclude each other");
    // A missing key and none both read as false; any other value that is not a bool throws.
    const auto flag = [&](const char *key) {
        const Value *v = kw.find(key);
        if (v && !v->isNone() && !v->isBool())
            throw std::invalid_argument(std::string("regplot: \"") + key + "\" is a " +
                                        v->typeName() + ", not a bool");
        return v && !v->isNone() && v->toBool();
    };
    // These join the count of chosen models below: robust with order 2 counts 2 and is refused,
    // while order 1 counts nothing.
    const bool robust = flag("robust"), logx = flag("logx");
    // seaborn lets only one model choose the line.
    if (int(robust) + int(logx) + int(logistic) + int(smooth) + int(order > 1) > 1)
        throw std::invalid_argument("regplot: \"order\" above 1, \"logistic\", \"lowess\", "
                                    "\"robust\" and \"logx\" exclude each other");
    const Value &ciValue = kw.at("ci");
    // None ends up the same as 0, and the work estimates below then leave out the bootstrap.
    double ci = 0;
    if (!ciValue.isNone()) {
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        if (!(ciValue.isInt() || ciValue.isFloat()) || ciValue.isBool() ||
            !(ciValue.toDouble() >= 0 && ciValue.toDouble() <= 100))
            throw std::invalid_argument("regplot: \"ci\" must be none or a number from 0 to 100");
        ci = ciValue.toDouble();
    }
    const int nBoot = int(wholeKeyword(kw, "n_boot", 1, 100000));
    const uint64_t seed = uint64_t(wholeKeyword(kw, "seed", 0, int64_t(1) << 62));

    // The figure file keeps the plotted columns, each with its role.
    std::vector<std::pair<Value, frame::Column>> cols;
    // Four header rows, each of which must get one entry per column, in the order of cols.
    HeaderRows header(4);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto &[xc, yc] = pairs[i];
        const std::vector<double> x = numbers(xc), y = numbers(yc);
        // A band resamples the values once per bootstrap; lowess weighs a window per value.
        const size_t work = x.size() * (smooth ? 100 : ci > 0 ? size_t(nBoot) : 1);
        stats::RegressionBand band;
        // The size is only an estimate: 200 points with 1000 resamples count as 200000, with
        // lowess as 20000. The lambda fills band by reference, and band is read right after the
        // call.
        runDrawStatistics(work, [&] {
            if (smooth) {
                // seaborn's lowess line: statsmodels' defaults, no band.
                const stats::LowessResult l = stats::lowess(y, x);
                // Only grid and yhat are set; lower stays empty, so no band is filled below.
                band.grid = l.x;
                band.yhat = l.fitted;
            } else if (logistic) {
                band = stats::regplotLogistic(x, y, ci, nBoot, seed);
            } else if (robust) {
                band = stats::regplotRobust(x, y, ci, nBoot, seed);
            } else if (logx) {
                band = stats::regplotLogx(x, y, ci, nBoot, seed);
            } else {
                band = stats::regplotLine(x, y, order, ci, nBoot, seed);
            }
        });
        // Colours repeat after ten pairs: pair 10 gets C0 again, like pair 0.
        const plot::Rgba color = plot::toRgba("C" + std::to_string(i % 10));
        if (estimator.empty()) {
            plot::Scatter *s = ax->scatter(x, y);
            s->facecolors = {plot::Rgba{color.r, color.g, color.b, 0.8}};
            s->edgecolors = {plot::Rgba{color.r, color.g, color.b, 0.8}};
            s->set_label("_nolegend_");
        } else {
            // One point per bin or value, with the bootstrap band of its estimate.
            stats::BinnedEstimates e;
            // Only the points change here; the line above was fitted to the full x and y, not to
            // the estimates.
            runDrawStatistics(x.size() * (ci > 0 ? size_t(nBoot) : 1), [&] {
                e = stats::regplotEstimates(x, y, xBins, estimator, ci, nBoot, seed);
            });
            // A vertical bar from the lower to the upper bound at each estimate; none are drawn
            // when lower is empty.
            for (size_t k = 0; k < e.lower.size(); ++k) {
                plot::Line2D *bar = ax->plot({e.x[k], e.x[k]}, {e.lower[k], e.upper[k]});
                bar->color = color;
                bar->linewidth = 1.5 * 1.75;
                bar->set_label("_nolegend_");
            }
            plot::Scatter *s = ax->scatter(e.x, e.y, std::vector<double>(e.x.size(), 50.0));
            s->facecolors = {color};
            s->edgecolors = {color};
            s->set_label("_nolegend_");
        }
        plot::Line2D *line = ax->plot(band.grid, band.yhat);
        line->color = color;
        line->linewidth = 1.5 * 1.5;
        // The line alone carries a real label, so a legend shows one entry per pair.
        line->set_label(textOf(yc.longname()));
        if (!band.lower.empty()) {
            plot::Polygon *p = ax->fill_between(band.grid, band.lower, band.upper);
            p->facecolor = plot::Rgba{color.r, color.g, color.b, 0.15};
            p->edgecolor.reset();
            p->set_label("_nolegend_");
        }
        // Set again for each pair, so the last pair's labels remain.
        ax->set_xlabel(xc.label());
        ax->set_ylabel(yc.label());
        for (const auto &[role, c] : {std::pair{"X", &xc}, std::pair{"Y", &yc}}) {
            // The index keeps names unique: X0, Y0, X1, Y1. An X shared by several pairs is stored
            // once for each, so the stored sheet pairs up by position again.
            const std::string key = std::string(role) + std::to_string(i);
            cols.emplace_back(Value(key), frame::Column::float64(numbers(*c)));
            header[0].push_back(c->longname());
            // The role that loaddata sorts a stored sheet's columns by.
            header[1].push_back(Value(role));
            header[2].push_back(c->unit());
            header[3].push_back(Value("float64"));
        }
    }
    data = std::make_shared<OrvArray>(frame::Frame::fromColumns(std::move(cols)),
                                      HeaderSource(std::move(header)));
    // Limits are settled before tight_layout, because the tick labels it makes room for depend on
    // them.
    ax->relim();
    ax->autoscale_view();
    fig->tight_layout();
    buildui(fig);
    // Event tables make scatters of 1e5 points: copied as SVG, those go in as images.
    wireRasterisedCopy(*this);
    canvas->draw_idle();
    addparm("figprops", Value(statstore()->getfigprops()));
    // A deep copy, so later changes to drawparm do not reach the stored keywords.
    addparm("initdrawparm", Value(*drawparm).deepCopy());
}

} // namespace orvane::visualization
