/*
 * Computes a one-dimensional histogram, optionally weighted, and draws it as bars or as a step
 * outline. prepared() turns a settings dictionary into a Drawing of edges, counts and look without
 * changing the wrapper, and draw() puts that on the axes and records what was drawn. plot() runs
 * the two in turn, while parmsetter() uses the split to reject bad settings before the old bars go
 * and to restore them if drawing fails. The axes own the bars; m_bars holds plain pointers that
 * remove() must clear.
 */
#include "apps/visualization/orvfig/artist/orvhistpatch.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/plot/histogram.h"
#include "lib/plot/histogrambars.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

namespace {

// The keys prepared() accepts; any other is refused. "range" has to be among them because draw()
// adds it to the stored settings, which are later prepared again.
const char *const kKeywords[] = {"bins",      "density", "histtype",    "facecolor",  "edgecolor",
                                 "linewidth", "rwidth",  "orientation", "hatch",      "label",
                                 "range",     "color",   "alpha",       "cumulative", "stacked"};

// Turns "bins" into edges: a rule name or a count is worked out from the data and the range, while
// a list is taken as the edges themselves and the range has no effect on it.
std::vector<double> binEdges(const std::vector<double> &y, const Value &bins, bool weighted,
                             std::optional<std::pair<double, double>> range)
{
    if (bins.isText()) {
        // Just rule names are refused with weights; a plain count such as 100 goes through for
        // weighted data as well.
        if (weighted)
            throw std::invalid_argument("ValueError: Automated estimation of the number of bins "
                                        "is not supported for weighted data");
        return plot::histogramBinEdges(y, bins.text(), range);
    }
    // A bool is kept out, so true ends in the TypeError below and is not read as one bin.
    if (bins.isInt() && !bins.isBool()) {
        if (bins.toInt() < 1)
            throw std::invalid_argument("ValueError: `bins` must be positive, when an integer");
        return plot::histogramBinEdges(y, std::to_string(bins.toInt()), range);
    }
    if (bins.isSequence() || bins.isArray()) {
        std::vector<double> e;
        if (bins.isSequence())
            for (const Value &v : bins.items())
                e.push_back(number(v, "bins"));
        // One bin needs two edges. Equal neighbours pass the sorting test, so {0, 1, 1, 2} is
        // accepted and {0, 2, 1} is not.
        if (e.size() < 2 || !std::is_sorted(e.begin(), e.end()))
            throw std::invalid_argument("ValueError: `bins` must increase monotonically, when an "
                                        "array");
        return e;
    }
    throw std::invalid_argument("TypeError: bins must be an int, a rule name or a list of edges, "
                                "not " +
                                bins.typeName());
}

} // namespace

OrvHistPatch::OrvHistPatch(std::string name_, std::shared_ptr<HistData> data, plot::Axes *ax,
                           std::string longname, std::string unit, Value plotparm,
                           std::string orientation, std::optional<std::string> initcolor)
{
    // Settings are checked before any other member is filled. They may be none, in which case
    // plot() puts the defaults in.
    m_plotparm = checkedParm(plotparm);
    name = std::move(name_);
    m_data = std::move(data);
    m_ax = ax;
    m_longname = std::move(longname);
    m_unit = std::move(unit);
    m_orientation = std::move(orientation);
    m_initcolor = initcolor.value_or("#1f77b4ff");
}

const std::vector<double> &OrvHistPatch::ydata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the histogram has no data");
    return m_data->y;
}

namespace {

// The weights as the histogram counts them.
std::vector<double> absolute(std::vector<double> w)
{
    for (double &d : w)
        d = std::fabs(d);
    return w;
}

} // namespace

// Gives a fresh copy with the signs dropped, so a weight of -2 counts as 2. No data and no weights
// both give nullopt, and callers cannot tell the two apart.
std::optional<std::vector<double>> OrvHistPatch::weightdata() const
{
    if (!m_data || !m_data->weight)
        return std::nullopt;
    return absolute(*m_data->weight);
}

std::string OrvHistPatch::ylabel() const
{
    return axisLabel(m_longname, m_unit);
}

void OrvHistPatch::create()
{
    plot();
    m_ax->set_xlabel(ylabel());
    m_ax->set_ylabel("Density");
}

// What one drawing of the settings gives, worked out before anything is drawn: settings the
// histogram call refuses fail here.
struct OrvHistPatch::Drawing {
    // There is one more edge than there are counts: bar i stands between edges i and i + 1.
    std::vector<double> edges, counts;
    // "step" is true for both outline types, "filled" just for "stepfilled".
    bool step = false, filled = false, horizontal = false;
    double rwidth = 1;
    plot::HistogramLook look;
};

// Weighted data starts with 100 bins because binEdges() refuses a rule name such as "sqrt" when
// there are weights. "range" is left out on purpose of this dictionary: draw() adds it from the
// edges it used.
Value OrvHistPatch::defaultParm() const
{
    const bool weighted = bool(weightdata());
    return Value(ValueDict{{"bins", weighted ? Value(100) : Value("sqrt")},
                           {"density", true},
                           {"histtype", "barstacked"},
                           {"facecolor", m_initcolor},
                           {"edgecolor", m_initcolor},
                           {"linewidth", 0.2},
                           {"rwidth", 1},
                           {"orientation", m_orientation},
                           {"hatch", Value()},
                           {"label", name}});
}

// Works on `parm` alone and not on m_plotparm, so parmsetter() can try new settings while the old
// ones are still drawn. `parm` must be a dictionary; a none has to be replaced by defaultParm()
// first.
OrvHistPatch::Drawing OrvHistPatch::prepared(const Value &parm) const
{
    if (!m_ax)
        throw std::logic_error(name + ": the histogram has no axes to draw on");
    const std::vector<double> &y = ydata();
    const std::optional<std::vector<double>> w = weightdata();
    // Weights pair with values by index, so the lengths must agree before anything is counted.
    if (w && w->size() != y.size())
        throw std::invalid_argument("ValueError: weights should have the same shape as x");
    const ValueDict &p = parm.dict();
    // Unknown keys are refused by name, so a misspelt setting fails here and is not silently
    // ignored.
    for (const auto &[key, v] : p)
        if (std::find(std::begin(kKeywords), std::end(kKeywords), key) == std::end(kKeywords))
            throw std::invalid_argument("AttributeError: Rectangle.set() got an unexpected "
                                        "keyword argument '" +
                                        key + "'");
    // Gives null for an absent key; a key that is present may still hold none, which is why many
    // of the reads below test for both.
    auto get = [&p](const char *k) { return p.find(k); };
    std::optional<std::pair<double, double>> range;
    if (const Value *r = get("range"); r && !r->isNone()) {
        if (!r->isSequence() || r->items().size() != 2)
            throw std::invalid_argument("ValueError: range must be a pair, not " + r->repr());
        range = std::pair{number(r->items()[0], "range"), number(r->items()[1], "range")};
    }
    Drawing d;
    const Value *bins = get("bins");
    // Without "bins" there are 10. This differs from defaultParm(), which applies when there are
    // no settings at all.
    d.edges = binEdges(y, bins ? *bins : Value(10), bool(w), range);
    const bool density = get("density") && get("density")->toBool();
    d.counts = w ? plot::weightedHistogramCounts(y, *w, d.edges, density)
                 : plot::histogramCounts(y, d.edges, density);
    // The running sum replaces the counts, so m_heights and fitobjdata() later see the summed
    // values. The edges and the density flag go along because densities add up to a share only
    // when multiplied by their bin widths.
    if (get("cumulative") && get("cumulative")->toBool())
        plot::accumulateHistogram(d.counts, d.edges, density);
    const std::string histtype = get("histtype") ? labelText(*get("histtype")) : "bar";
    if (histtype != "bar" && histtype != "barstacked" && histtype != "step" &&
        histtype != "stepfilled")
        throw std::invalid_argument("ValueError: '" + histtype +
                                    "' is not a valid value for histtype; supported values are "
                                    "'bar', 'barstacked', 'step', 'stepfilled'");
    const std::string orientation =
        get("orientation") ? labelText(*get("orientation")) : "vertical";
    if (orientation != "vertical" && orientation != "horizontal")
        throw std::invalid_argument("ValueError: '" + orientation +
                                    "' is not a valid value for orientation; supported values "
                                    "are 'horizontal', 'vertical'");
    d.horizontal = orientation == "horizontal";
    // Out-of-range widths are pulled in, not refused: 1.5 becomes 1 and -0.2 becomes 0.
    if (const Value *r = get("rwidth"); r && !r->isNone())
        d.rwidth = std::clamp(number(*r, "rwidth"), 0.0, 1.0);
    // "color" wins over "facecolor" unless it is none; with neither key the first colour of the
    // cycle, "C0", is used.
    d.look.face = plot::toRgba(get("color") && !get("color")->isNone() ? *get("color")
                               : get("facecolor")                      ? *get("facecolor")
                                                                       : Value("C0"));
    // From here on an absent or none setting leaves the default of HistogramLook standing.
    if (const Value *e = get("edgecolor"); e && !e->isNone())
        d.look.edge = plot::toRgba(*e);
    if (const Value *l = get("linewidth"); l && !l->isNone())
        d.look.linewidth = pointSize(*l, "linewidth");
    if (const Value *h = get("hatch"); h && !h->isNone())
        d.look.hatch = labelText(*h);
    if (const Value *a = get("alpha"); a && !a->isNone())
        d.look.alpha = number(*a, "alpha");
    d.look.label = get("label") ? labelText(*get("label")) : "";
    d.step = histtype == "step" || histtype == "stepfilled";
    d.filled = histtype == "stepfilled";
    return d;
}

// m_plotparm must already be the dictionary that `d` was prepared from, because the range is
// written into it below. Old bars have to be removed beforehand, since m_bars is overwritten.
void OrvHistPatch::draw(const Drawing &d)
{
    m_stepDrawn = d.step;
    m_bars = plot::drawHistogram(*m_ax, d.edges, d.counts, d.step, d.filled, d.rwidth, d.horizontal,
                                 d.look);
    m_edges = d.edges;
    m_heights = d.counts;
    ValueDict &p = m_plotparm.dict();
    // A range that was given, even as none, is kept. Otherwise the outer edges are stored: edges
    // {0, 2, 4, 6} give (0, 6).
    if (!p.contains("range"))
        p.set("range", Value::tuple({d.edges.front(), d.edges.back()}));
}

// Adds bars without removing earlier ones; redrawing with other settings is the work of
// parmsetter().
void OrvHistPatch::plot()
{
    if (m_plotparm.isNone())
        m_plotparm = defaultParm();
    draw(prepared(m_plotparm));
    drawIdle();
}

void OrvHistPatch::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    const std::string path = artistgroup.path();
    ydata(); // refuses a histogram without data
    // The makers hold this pointer by value, so the data outlives the wrapper if they do.
    const std::shared_ptr<const HistData> data = m_data;
    hf.putMadeSeries(path + "/ydata",
                     [data] { return frame::Series(frame::Column::float64(data->y)); });
    if (data->weight)
        hf.putMadeSeries(path + "/weightdata", [data] {
            // Weights are written without their signs, the same values weightdata() reports, so
            // counts after loading match those before.
            return frame::Series(frame::Column::float64(absolute(*data->weight)));
        });
}

std::vector<std::string> OrvHistPatch::savedKeys() const
{
    return {"objtype", "name", "plotparm", "initcolor"};
}

void OrvHistPatch::saveOwn(ValueDict &info) const
{
    info.set("initcolor", m_initcolor);
}

namespace {

// Reads a stored series back as doubles. More or fewer than one column is an error, and so are
// object, category and date columns, which have no plain numeric reading here.
std::vector<double> oneColumn(h5::HDFStore &hf, const std::string &key)
{
    const frame::Frame f = hf.get(key);
    if (f.columnCount() != 1)
        throw std::runtime_error(key + ": expected one column, found " +
                                 std::to_string(f.columnCount()));
    const frame::Column &c = f.columnAt(0);
    if (c.dtype() == frame::DType::Object || c.dtype() == frame::DType::Category ||
        c.dtype() == frame::DType::DateTime64)
        throw std::runtime_error(key + ": the column is " + c.dtypeName() + ", not numeric");
    return c.toDoubles();
}

} // namespace

void OrvHistPatch::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    // The block is filled aside and becomes m_data once both columns are read, so a bad column
    // leaves the earlier data in place.
    auto data = std::make_shared<HistData>();
    data->y = oneColumn(hf, artistgroup.path() + "/ydata");
    // The weights are optional in the file: saveData() writes this child only for weighted data.
    if (artistgroup.hasChild("weightdata"))
        data->weight = oneColumn(hf, artistgroup.path() + "/weightdata");
    m_data = data;
    const Value &color = info.at("initcolor");
    if (!color.isText())
        throw std::runtime_error(artistgroup.path() + ": \"initcolor\" is not a str");
    m_initcolor = color.text();
    m_plotparm = checkedParm(info.at("plotparm"));
}

// Nothing is left to do here, as loadOwn() sets the data, the colour and the settings itself.
void OrvHistPatch::restore(const ValueDict &) {}

std::shared_ptr<FigArtist> OrvHistPatch::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The data block is shared, not copied, so a change to its values would reach both histograms.
    // The settings go along with any range draw() has stored, which gives the twin the same span.
    auto h = std::make_shared<OrvHistPatch>(newName.value_or(name), m_data, ax, m_longname, m_unit,
                                            m_plotparm, m_orientation, m_initcolor);
    return h;
}

void OrvHistPatch::remove()
{
    // Removal from the axes destroys the bars, so the pointers are dropped right after; a second
    // call then finds nothing to do. Data and settings stay, and the axes limits are left to the
    // caller.
    for (plot::Artist *a : m_bars)
        m_ax->remove_artist(a);
    m_bars.clear();
}

namespace {

// The bars made anew for a changed setting join the end of the axes' list; they go back to
// where the old ones stood, so the histogram keeps its place in the drawing order.
void keepPlace(plot::Axes &ax, size_t at, size_t count)
{
    // The axes is the wrapper's own: its list is handed out read-only, not held const.
    auto &list = const_cast<std::vector<std::unique_ptr<plot::Artist>> &>(ax.artists());
    // The place may lie past the end, and the new bars must fit behind it. Testing `at` first
    // keeps the subtraction from wrapping below zero.
    if (at >= list.size() || count > list.size() - at)
        return;
    // Relies on the new bars being the last `count` entries. With {A, B, n1, n2, n3}, at 1 and
    // count 3, the result is {A, n1, n2, n3, B}.
    std::rotate(list.begin() + std::ptrdiff_t(at), list.end() - std::ptrdiff_t(count), list.end());
    ax.touch();
}

} // namespace

// The new settings replace the old ones as a whole and are not merged; none means the defaults.
// Equal settings return at once, without a redraw.
void OrvHistPatch::parmsetter(const Value &newparm)
{
    if (newparm == m_plotparm)
        return;
    // Settings the histogram call refuses are refused before a bar goes: the figure and the
    // stored settings stay as they were.
    const Value parm = newparm.isNone() ? defaultParm() : newparm;
    const Drawing next = prepared(parm);
    const auto &list = m_ax->artists();
    // The position is that of the first old bar and must be taken before remove(). Without old
    // bars it is the end of the list, where the new ones land anyway, so keepPlace() moves
    // nothing.
    const size_t at =
        m_bars.empty()
            ? list.size()
            : size_t(std::find_if(list.begin(), list.end(),
                                  [&](const auto &a) { return a.get() == m_bars.front(); }) -
                     list.begin());
    const Value was = m_plotparm;
    remove();
    // The old bars' reach goes with them: the old settings set back give the old limits.
    m_ax->relim();
    // This has to come before draw(), which adds "range" to m_plotparm: set later, the addition
    // would go to the old settings and be lost.
    m_plotparm = parm;
    try {
        draw(next);
    } catch (...) {
        // Takes down new bars if they had already been stored; if drawHistogram() itself threw,
        // m_bars is still empty and this does nothing.
        remove();
        m_ax->relim();
        m_plotparm = was;
        // The old look is computed again from the saved settings and moved back to its place
        // before the error is passed on to the caller.
        draw(prepared(was));
        keepPlace(*m_ax, at, m_bars.size());
        drawIdle();
        throw;
    }
    keepPlace(*m_ax, at, m_bars.size());
    drawIdle();
}

std::optional<Value> OrvHistPatch::fitobjdata() const
{
    // The cast below holds for bars only, so step outlines are turned away first, as is a
    // histogram that is not drawn.
    if (m_stepDrawn || m_bars.empty())
        throw std::logic_error(name + ": a step histogram has no bars to fit");
    std::vector<double> centres;
    for (const plot::Artist *a : m_bars) {
        const auto &r = static_cast<const plot::Rectangle &>(*a);
        // A bar starting at 2 with width 1 gives the centre 2.5.
        centres.push_back(r.x + r.width / 2);
    }
    auto entry = [](const char *n, const std::vector<double> &d) {
        return Value(
            ValueDict{{"name", n}, {"data", float64Array(d)}, {"unit", ""}, {"dtype", "float64"}});
    };
    // The second entry carries the heights as drawn: plain counts when the "density" setting is
    // off, running sums when "cumulative" is on.
    return Value::list({entry("bins", centres), entry("density", m_heights)});
}

void registerHistPatchKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvHistPatch>("OrvHistPatch"));
}

} // namespace orvane::visualization
