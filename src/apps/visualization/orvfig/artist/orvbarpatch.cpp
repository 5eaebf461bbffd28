/*
 * Draws series of bars side by side or stacked, with optional error bars and value labels, and
 * keeps their look as a dict with one group per series, "rect0", "rect1" and so on. preparedata()
 * has to run first, as it checks the data and computes the sites where plot() draws; plot() fills
 * m_groups, from which parmgetter() reads the settings. An edit runs the other way: checkparm()
 * goes through the dict, then applyGroup() changes bars, labels and error bars. Saving and loading
 * agree on the stored keys, and twins share the data block instead of copying it.
 */
#include "apps/visualization/orvfig/artist/orvbarpatch.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/settingsrules.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/bargeometry.h"
#include "lib/plot/figure.h"
#include "lib/value/format.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvbar, "orvane.apps.visualization.orvfig.artist.orvbarpatch")

namespace orvane::visualization {

namespace {

Value textTuple(const std::vector<std::string> &v)
{
    ValueList l;
    for (const std::string &s : v)
        l.push_back(s);
    return Value::tuple(std::move(l));
}

// One column per series, labelled by its index. `rows` has to equal the length of the series, and
// tableSeries() takes the columns back by position.
frame::Frame seriesTable(const std::vector<std::vector<double>> &cols, size_t rows)
{
    std::vector<frame::Column> c;
    for (const auto &v : cols)
        c.push_back(frame::Column::float64(v));
    const size_t n = c.size();
    return frame::Frame(std::move(c), frame::Index::range(n), frame::Index::range(rows));
}

std::vector<std::vector<double>> tableSeries(const frame::Frame &f)
{
    std::vector<std::vector<double>> out;
    for (size_t j = 0; j < f.columnCount(); ++j)
        out.push_back(f.columnAt(j).toDoubles());
    return out;
}

// The refused line style is worded by the bare error text, so it keeps the library's words without
// the "bar settings" prefix that the others have.
const SettingsWording kWording{.noPart = "bar settings: {g} lacks the dict \"{k}\"",
                               .noKey = "bar settings: {g} lacks \"{k}\"",
                               .notNumber = "bar settings: {p} must be a number, not {t}",
                               .notSize = "bar settings: {p} must be a finite number of at least 0",
                               .badColor = "bar settings: {p}: {e}",
                               .badStyle = "{e}",
                               .notFlag = "bar settings: {p} must be True or False",
                               .notText = "bar settings: {p} must be a text or None"};

// The bar-label format: one numeric field or none, through the safe "%" interpreter.
void checkFormat(const Value &fmt, const std::string &where)
{
    if (!fmt.isText())
        throw std::invalid_argument("bar settings: " + where + " must be a text");
    // The format is tried out on a number first. A text without any field may refuse a number it
    // has no place for, so a second try passes an empty dict; only a format that fails both is
    // refused, with the second error's words.
    try {
        percentFormat(fmt.text(), Value(1.5));
    } catch (const std::invalid_argument &) {
        try {
            percentFormat(fmt.text(), Value(ValueDict{}));
        } catch (const std::exception &e) {
            throw std::invalid_argument("bar settings: " + where + ": " + e.what());
        }
    }
}

void checkFont(const ValueDict &font, const std::string &l)
{
    // Only the properties present are checked, so each may be left out: setbarlabelparm() looks
    // them up one by one and leaves the text's own value for a missing one. An unknown name is
    // refused, as it would otherwise be ignored without a word.
    for (const auto &[fk, fv] : font) {
        if (fk == "size")
            checkKeys(font, {{"size", KeyCheck::Size}}, kWording, l + " fontdict");
        else if (fk != "family" && fk != "style" && fk != "weight")
            throw std::invalid_argument("bar settings: " + l +
                                        " fontdict: unknown text "
                                        "property \"" +
                                        fk + "\"");
        else if (!fv.isText())
            throw std::invalid_argument("bar settings: " + l + " fontdict " + fk +
                                        " must be a text");
    }
}

using enum KeyCheck;

// The label name is the series' and is not checked.
const std::vector<RuleKey> kBarKeys{
    {"linewidth", Size},   {"linestyle", LineStyle}, {"fccolor", Color}, {"egcolor", Color},
    {"hatch", TextOrNone}, {"fill", Flag},           {"width", Size}};

// "fontdict" is checked between "exist" and these.
const std::vector<RuleKey> kLabelKeys{
    {.key = "label_type",
     .own =
         [](const Value &v, const std::string &place) {
             // Tested here because setbarlabelparm() hands the text straight to bar_label(), after
             // the old labels are already gone.
             if (!v.isText() || (v.text() != "edge" && v.text() != "center"))
                 throw std::invalid_argument("bar settings: " + place +
                                             " must be 'edge' or 'center'");
         }},
    {.key = "padding",
     .own = [](const Value &v, const std::string &place) { number(v, place.c_str()); }},
    {"color", Color},
    {.key = "fmt", .own = checkFormat}};

// The error lines and caps keep the line's settings keys; their keys are named at "errorparm".
const RulePart kErrorPart{"errorparm",
                          {},
                          {{"errorline",
                            {{"linewidth", Size, "linewidth", nullptr, "errorline linewidth"},
                             {.key = "linestyle",
                              .check = LineStyle,
                              .property = "linestyle",
                              .convert = lineStyleValue,
                              .read = [](const plot::Artist &) { return Value("-"); }},
                             {"linecolor", Color, "color", nullptr, "errorline linecolor"}},
                            {},
                            false},
                           {"errormarker",
                            {{"markerstyle", Marker, "marker", markerValue},
                             {"markersize", Size, "markersize"},
                             {"markeredgewidth", Size, "markeredgewidth"},
                             {.key = "markeredgecolor",
                              .check = Color,
                              .property = "markeredgecolor",
                              .read = markerEdgeHex8},
                             {.key = "markerfacecolor",
                              .check = Color,
                              .property = "markerfacecolor",
                              .read = markerFaceHex8},
                             {"fillstyle", FillStyle, "fillstyle", fillStyleValue}},
                            {},
                            false}}};

} // namespace

// The starting point of each group that parmgetter() builds: the empty "barparm" is replaced by
// what is drawn, and "errorparm" is added only for a series with error bars. The label settings
// stay as written here, which fits a fresh drawing, since plot() makes no labels.
ValueDict OrvBarpatch::initparm()
{
    return ValueDict{
        {"barparm", ValueDict{}},
        {"barlabelparm", ValueDict{{"exist", false},
                                   {"fontdict", ValueDict{{"family", "Times New Roman"},
                                                          {"style", "normal"},
                                                          {"weight", "normal"},
                                                          {"size", 10}}},
                                   {"label_type", "center"},
                                   {"padding", 0},
                                   {"color", "#000000ff"},
                                   {"fmt", "%g"}}}};
}

OrvBarpatch::OrvBarpatch(std::string name_, std::shared_ptr<const BarData> data, plot::Axes *ax,
                         bool stacked, std::string orientation, std::vector<std::string> ynames,
                         std::vector<std::string> xnames, Value plotparm)
    : m_data(std::move(data)), m_stacked(stacked), m_orientation(std::move(orientation)),
      m_ynames(std::move(ynames)), m_xnames(std::move(xnames))
{
    // Construction neither computes sites nor draws. create() does both, while loadOwn() and
    // twin() stop after preparedata().
    checkedParm(plotparm);
    name = std::move(name_);
    m_ax = ax;
    m_plotparm = std::move(plotparm);
}

void OrvBarpatch::preparedata()
{
    if (!m_data)
        throw std::logic_error(name + ": the bar set has no data");
    const BarData &d = *m_data;
    const size_t n = d.size(), groups = d.y.size();
    if (groups == 0)
        throw std::invalid_argument(name + ": the bar set has no series");
    // plot() walks sites, values and the stacking base by the same index, so a series shorter or
    // longer than x must not get past this point.
    for (size_t j = 0; j < groups; ++j)
        if (d.y[j].size() != n)
            throw std::invalid_argument("ValueError: series " + std::to_string(j) + " has " +
                                        std::to_string(d.y[j].size()) + " values for " +
                                        std::to_string(n) + " x values");
    // Category names have no positions of their own, so null is passed for them and the sites
    // follow from the counts and the stacking alone.
    plot::BarSites sites = plot::barSites(d.numeric ? &d.xnum : nullptr, n, groups, m_stacked);
    m_isseq = d.numeric;
    m_barnum = n;
    m_bargroup = groups;
    m_barwidth = sites.width;
    m_ticksites = std::move(sites.ticks);
    // One list of centres per series: m_barsite[i] belongs to d.y[i].
    m_barsite = std::move(sites.centres);
}

Value OrvBarpatch::xdata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the bar set has no data");
    ValueList x;
    x.reserve(m_data->size());
    if (m_data->numeric)
        for (double v : m_data->xnum)
            x.emplace_back(v);
    else
        for (const std::string &v : m_data->xcat)
            x.emplace_back(v);
    return Value(std::move(x));
}

const std::vector<std::vector<double>> &OrvBarpatch::ydata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the bar set has no data");
    return m_data->y;
}

const std::vector<std::vector<double>> *OrvBarpatch::yerrdata() const
{
    // Null stands for a bar set without error data, including one without any data.
    return m_data && m_data->yerr ? &*m_data->yerr : nullptr;
}

void OrvBarpatch::set_zorder(double num)
{
    // Covers the artists that exist now: bars, error lines, caps and labels all get the same
    // number. zorder() then reads it from the first bar it finds.
    for (BarGroup &g : m_groups) {
        for (plot::Rectangle *r : g.rects)
            r->set_zorder(num);
        if (g.errline)
            g.errline->set_zorder(num);
        for (plot::Line2D *c : g.caps)
            c->set_zorder(num);
        for (plot::Text *t : g.labels)
            t->set_zorder(num);
    }
}

std::optional<double> OrvBarpatch::zorder() const
{
    // The first bar answers for the whole set; before plot() has drawn a bar there is no answer.
    for (const BarGroup &g : m_groups)
        if (!g.rects.empty())
            return g.rects.front()->get_zorder();
    return std::nullopt;
}

const std::vector<double> *OrvBarpatch::getyerrdata(size_t index) const
{
    // The error table may have fewer series than the data. A series beyond its end gives null, and
    // plot() draws it without error bars.
    if (!m_data || !m_data->yerr || index >= m_data->yerr->size())
        return nullptr;
    return &(*m_data->yerr)[index];
}

void OrvBarpatch::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the bar set has no axes to draw on");
    // The data is used unchecked from here on, so preparedata() must have run and m_barsite must
    // match it.
    const BarData &d = *m_data;
    m_groups.clear();
    const bool vertical = m_orientation == "vertical";
    // With any other orientation text no bar is drawn and m_groups stays empty; only the margins
    // and the view are set.
    if (vertical || m_orientation == "horizontal") {
        if (m_ynames.size() < d.y.size())
            throw std::invalid_argument(name + ": " + std::to_string(m_ynames.size()) +
                                        " series names for " + std::to_string(d.y.size()) +
                                        " series");
        if (m_xnames.empty())
            throw std::invalid_argument(name + ": the category axis has no name");
        // The height reached so far at each x when stacking. With values 2 and then 3 at one x,
        // the first series starts from 0, the second from 2, and the base ends at 5.
        std::vector<double> base(d.size(), 0.0);
        for (size_t i = 0; i < d.y.size(); ++i) {
            BarGroup g;
            const std::vector<double> &pos = m_barsite[i];
            const std::vector<double> &vals = d.y[i];
            // The conditional makes a temporary, a copy of the base or an empty list, which the
            // reference keeps alive to the end of the loop body. Bars and error bars of this
            // series therefore start from the same heights, whatever is added to the base later.
            const std::vector<double> &from = m_stacked ? base : std::vector<double>{};
            // The colour names repeat after ten series, so series 12 is drawn in "C2".
            g.rects = plot::drawBarSeries(*m_ax, pos, vals, m_barwidth, from,
                                          plot::toRgba("C" + std::to_string(i % 10)), m_ynames[i],
                                          vertical);
            g.label = m_ynames[i];
            if (const std::vector<double> *err = getyerrdata(i)) {
                // The lengths in the error table are not looked at by preparedata(), so each
                // series that has errors is checked before its error bars are drawn.
                if (err->size() != vals.size())
                    throw std::invalid_argument("ValueError: series " + std::to_string(i) +
                                                " has " + std::to_string(err->size()) +
                                                " error values for " + std::to_string(vals.size()) +
                                                " bars");
                const plot::ErrorBarArtists a =
                    plot::drawErrorBars(*m_ax, plot::errorBars(pos, vals, from, *err), vertical);
                g.errline = a.lines;
                // Both cap lines are kept. geterrorbarparm() reads the first one for both, which
                // holds as long as seterrbarparm() styles them alike.
                g.caps = {a.lowCaps, a.highCaps};
            }
            if (m_stacked)
                for (size_t k = 0; k < base.size(); ++k)
                    base[k] += vals[k];
            m_groups.push_back(std::move(g));
        }
        plot::labelBarAxes(*m_ax, vertical, m_xnames.front(), m_ticksites,
                           d.numeric ? nullptr : &d.xcat);
    }
    m_ax->margins(0.05, 0.05);
    m_ax->autoscale_view();
}

void OrvBarpatch::create()
{
    // The order is fixed: plot() needs the sites, and parmgetter() needs the drawn groups. The
    // settings read back replace those given to the constructor.
    preparedata();
    plot();
    m_plotparm = parmgetter();
}

Value OrvBarpatch::parmgetter()
{
    ValueDict out;
    // The number in "rect0", "rect1" and so on is the index in m_groups; checkparm() and
    // parmsetter() turn it back into that index.
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const BarGroup &g = m_groups[i];
        // The look is read from a bar, so a series over no x values cannot give settings and is
        // refused.
        if (g.rects.empty())
            throw std::logic_error(name + ": series " + std::to_string(i) + " has no bar");
        ValueDict p = initparm();
        p.set("barparm", getpatchparm(g));
        if (g.errline)
            p.set("errorparm", geterrorbarparm(g));
        out.set("rect" + std::to_string(i), std::move(p));
    }
    return Value(std::move(out));
}

ValueDict OrvBarpatch::getpatchparm(const BarGroup &rects) const
{
    if (rects.rects.empty())
        throw std::logic_error(name + ": a series has no bar");
    // One bar can speak for the series, because setpatchparm() gives the same look to all of them.
    const plot::Rectangle &r = *rects.rects.front();
    const bool vertical = m_orientation == "vertical";
    // The line style and the fill flag come from the group, which keeps them as they were set. A
    // bar without an edge colour of its own reports its face colour, and "width" is the thickness
    // across the bar, so a horizontal bar gives its height.
    return ValueDict{{"label", rects.label},
                     {"linewidth", r.linewidth},
                     {"linestyle", rects.linestyle},
                     {"fccolor", hex8(r.facecolor)},
                     {"egcolor", hex8(r.edgecolor.value_or(r.facecolor))},
                     {"hatch", r.hatch.empty() ? Value() : Value(r.hatch)},
                     {"fill", rects.fill},
                     {"width", vertical ? r.width : r.height}};
}

ValueDict OrvBarpatch::geterrorbarparm(const BarGroup &errline)
{
    // One cap line is enough to read the marker settings, but there has to be one.
    if (!errline.errline || errline.caps.empty())
        throw std::logic_error("bar series: no error bars with caps to read");
    return ValueDict{{"errorline", getLineCollectionparm(*errline.errline)},
                     {"errormarker", geterrormarkerparm(*errline.caps.front())}};
}

ValueDict OrvBarpatch::getLineCollectionparm(const plot::LineCollection &linecollection)
{
    // Index 0 is "errorline" and index 1 "errormarker", here and in seterrbarparm(), so the parts
    // of kErrorPart must keep their order. The line style row reads "-" whatever the collection is
    // drawn with.
    return readKeys(linecollection, kErrorPart.parts[0].rows);
}

ValueDict OrvBarpatch::geterrormarkerparm(const plot::Line2D &errormarker)
{
    return readKeys(errormarker, kErrorPart.parts[1].rows);
}

void OrvBarpatch::checkparm(const Value &newparm) const
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    // A series may be left out of the dict: only the groups present are checked here and applied
    // later.
    for (const auto &[key, group] : newparm.dict()) {
        size_t index = 0;
        // The index is parsed only after the name has proved to be "rect" followed by digits, so
        // "rect" and "rectx" never reach std::stoul. With two series "rect1" passes, while "rect2"
        // is refused as out of range.
        if (key.rfind("rect", 0) != 0 || key.size() == 4 ||
            key.find_first_not_of("0123456789", 4) != std::string::npos ||
            (index = std::stoul(key.substr(4))) >= m_groups.size())
            throw std::invalid_argument("bar settings: \"" + key +
                                        "\" is no series of this bar "
                                        "set (rect0 .. rect" +
                                        std::to_string(m_groups.size() - 1) + ")");
        if (!group.isDict())
            throw std::invalid_argument("bar settings: \"" + key + "\" must be a dict");
        const ValueDict &g = group.dict();
        checkPart(g, {"barparm", kBarKeys}, kWording, key);
        const ValueDict &lab = partDict(g, "barlabelparm", kWording, key);
        const std::string l = key + " barlabelparm";
        // Checked in three steps, "exist", "fontdict" and then the rest, so that the first wrong
        // key in this order is the one named.
        checkKeys(lab, {{"exist", Flag}}, kWording, l);
        checkFont(partDict(lab, "fontdict", kWording, l), l);
        checkKeys(lab, kLabelKeys, kWording, l);
        // The error settings are required only where error bars are drawn. applyGroup() asks the
        // same question, so its lookup of "errorparm" finds the dict checked here.
        if (m_groups[index].errline)
            checkPart(g, kErrorPart, kWording, key);
    }
}

void OrvBarpatch::applyGroup(BarGroup &g, const ValueDict &p)
{
    // The bars come first because the labels are built from the rectangles, which setpatchparm()
    // may have resized.
    setpatchparm(g, p);
    setbarlabelparm(g, p);
    if (g.errline)
        seterrbarparm(g, p.at("errorparm").dict());
}

void OrvBarpatch::setpatchparm(BarGroup &obj, const ValueDict &newparm)
{
    BarGroup &g = obj;
    const ValueDict &bar = newparm.at("barparm").dict();
    const bool vertical = m_orientation == "vertical";
    g.fill = bar.at("fill").toBool();
    g.linestyle = bar.at("linestyle").str();
    // "label" is the series' name as drawn; it is shown in the settings but never applied.
    for (plot::Rectangle *r : g.rects) {
        r->linewidth = bar.at("linewidth").toDouble();
        // The rectangle gets the short code, so "solid" becomes "-", while g.linestyle keeps the
        // text as given for getpatchparm().
        r->linestyle = lineStyle(bar.at("linestyle"));
        r->facecolor = plot::toRgba(bar.at("fccolor"));
        // A bar without fill is drawn with a fully transparent face. The face is set anew from
        // "fccolor" each time, so turning "fill" on again brings back that colour's own opacity.
        if (!g.fill)
            r->facecolor.a = 0;
        r->edgecolor = plot::toRgba(bar.at("egcolor"));
        r->hatch = bar.at("hatch").isNone() ? std::string() : bar.at("hatch").text();
    }
    // The setting is the width of a vertical bar and the height of a horizontal one. The bars are
    // touched only after this, when look and size are both in place.
    plot::resizeBars(g.rects, bar.at("width").toDouble(), vertical);
    for (plot::Rectangle *r : g.rects)
        r->touch();
}

void OrvBarpatch::setbarlabelparm(BarGroup &obj, const ValueDict &parm)
{
    BarGroup &g = obj;
    // Labels are rebuilt on each change, not edited, so the old ones have to leave the axes first
    // or they would stay beside the new ones. With "exist" false this is all that happens.
    for (plot::Text *t : g.labels)
        m_ax->remove_artist(t);
    g.labels.clear();
    const ValueDict &lab = parm.at("barlabelparm").dict();
    if (lab.at("exist").toBool()) {
        g.labels = m_ax->bar_label(g.rects, {}, lab.at("fmt").text(), lab.at("label_type").text(),
                                   lab.at("padding").toDouble(), m_orientation);
        const ValueDict &font = lab.at("fontdict").dict();
        for (plot::Text *t : g.labels) {
            t->color = plot::toRgba(lab.at("color"));
            // Family, style and weight are known to be texts and the size a number from
            // checkFont(), so they are converted without another test.
            if (const Value *v = font.find("family"))
                t->family = v->text();
            if (const Value *v = font.find("style"))
                t->fontstyle = v->text();
            if (const Value *v = font.find("weight"))
                t->fontweight = v->text();
            if (const Value *v = font.find("size"))
                t->fontsize = v->toDouble();
            t->touch();
        }
    }
}

void OrvBarpatch::seterrbarparm(BarGroup &obj, const ValueDict &newparm)
{
    // `newparm` is the "errorparm" dict itself here, whereas the setters for bars and labels take
    // the series' whole group. A series without error bars is left alone.
    if (!obj.errline)
        return;
    applyKeys(*obj.errline, newparm.at("errorline").dict(), kErrorPart.parts[0].rows);
    for (plot::Line2D *c : obj.caps)
        applyKeys(*c, newparm.at("errormarker").dict(), kErrorPart.parts[1].rows);
}

void OrvBarpatch::parmsetter(const Value &newparm)
{
    // The check and the change are handed over as two functions. The second counts on the first:
    // it cuts the index out of the key and looks up nested dicts without testing them again.
    applyCheckedCopy(
        newparm, [this](const Value &p) { checkparm(p); },
        [this](const ValueDict &p) {
            for (const auto &[key, group] : p)
                applyGroup(m_groups.at(std::stoul(key.substr(4))), group.dict());
        },
        lcOrvbar);
    // The series' name is shown but never applied: what the settings keep is the name drawn,
    // so that they read back as the drawing shows them.
    if (!m_plotparm.isDict())
        return;
    // If an edit writes "B" as the label of a series drawn as "A", the kept settings say "A" again
    // afterwards. Series that the dict leaves out are passed over.
    for (size_t i = 0; i < m_groups.size(); ++i) {
        Value *group = m_plotparm.dict().find("rect" + std::to_string(i));
        if (!group || !group->isDict())
            continue;
        if (Value *bar = group->dict().find("barparm"); bar && bar->isDict())
            bar->dict().set("label", m_groups[i].label);
    }
}

void OrvBarpatch::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": the bar set has no data to save");
    // The functions below run when the form is written, so each holds a share of the data and not
    // a pointer to this wrapper, which may have changed or gone by then.
    const std::shared_ptr<const BarData> data = m_data;
    hf.putMadeSeries(artistgroup.path() + "/xdata", [data] {
        if (data->numeric)
            return frame::Series(frame::Column::float64(data->xnum));
        ValueList cats;
        for (const std::string &s : data->xcat)
            cats.push_back(s);
        return frame::Series(frame::Column::fromValues(cats));
    });
    hf.putMade(artistgroup.path() + "/ydata",
               [data] { return seriesTable(data->y, data->size()); });
    // Stored only when there are errors. The "datalabel" entry from saveOwn() tells loadOwn()
    // whether this table is to be read.
    if (data->yerr)
        hf.putMade(artistgroup.path() + "/yerrdata",
                   [data] { return seriesTable(*data->yerr, data->size()); });
}

void OrvBarpatch::saveOwn(ValueDict &info) const
{
    if (!m_data)
        throw std::logic_error(name + ": the bar set has no data to save");
    info.set("xnames", textTuple(m_xnames));
    info.set("ynames", textTuple(m_ynames));
    info.set("orientation", m_orientation);
    info.set("stacked", m_stacked);
    info.set("datalabel",
             m_data->yerr ? Value::tuple({"x", "y", "yerr"}) : Value::tuple({"x", "y"}));
}

std::vector<std::string> OrvBarpatch::requiredKeys() const
{
    // loadOwn() looks up the first five with at(), so a key it comes to need has to be added here
    // too; "plotparm" holds the settings.
    return {"xnames", "ynames", "orientation", "stacked", "datalabel", "plotparm"};
}

void OrvBarpatch::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    m_xnames = textItems(info.at("xnames"));
    m_ynames = textItems(info.at("ynames"));
    m_orientation = info.at("orientation").str();
    m_stacked = info.at("stacked").toBool();
    // The data is put together in a new block and becomes m_data only when it has been read in
    // full, since the old block may be shared with a twin.
    auto d = std::make_shared<BarData>();
    const frame::Frame x = hf.get(artistgroup.path() + "/xdata");
    if (x.columnCount() != 1)
        throw std::invalid_argument(artistgroup.path() + "/xdata: one column expected");
    const frame::Column &xc = x.columnAt(0);
    const std::string dtype = xc.dtypeName();
    // The type's name decides: "int64", "uint8", "float32" and "Int64" count as numbers, while a
    // name such as "object" makes the x values categories. The third test is there because the
    // search tells capitals apart.
    d->numeric = dtype.find("int") != std::string::npos ||
                 dtype.find("float") != std::string::npos || dtype.find("Int") != std::string::npos;
    if (d->numeric)
        d->xnum = xc.toDoubles();
    else
        for (const Value &v : xc.values())
            d->xcat.push_back(v.isText() ? v.text() : v.str());
    d->y = tableSeries(hf.get(artistgroup.path() + "/ydata"));
    for (const Value &l : info.at("datalabel").items())
        if (l.str() == "yerr")
            d->yerr = tableSeries(hf.get(artistgroup.path() + "/yerrdata"));
    m_data = std::move(d);
    // Checks the loaded series against x and computes the sites, so that plot() can follow.
    preparedata();
}

void OrvBarpatch::takeSettings(const Value &stored)
{
    restoreOverDefaults(stored);
}

std::shared_ptr<FigArtist> OrvBarpatch::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The twin shares the data block, which is const, and copies the names. No settings are passed
    // on and nothing is drawn, but its sites are ready for plot().
    auto w = std::make_shared<OrvBarpatch>(newName.value_or(name), m_data, ax, m_stacked,
                                           m_orientation, m_ynames, m_xnames);
    w->preparedata();
    return w;
}

void OrvBarpatch::remove()
{
    // The axes are used only when there are groups, which plot() makes only after checking that it
    // has axes.
    for (BarGroup &g : m_groups) {
        for (plot::Rectangle *r : g.rects)
            m_ax->remove_artist(r);
        if (g.errline)
            m_ax->remove_artist(g.errline);
        for (plot::Line2D *c : g.caps)
            m_ax->remove_artist(c);
        for (plot::Text *t : g.labels)
            m_ax->remove_artist(t);
    }
    // The groups hold plain pointers to the artists just taken off, so they are dropped at once; a
    // second call then finds nothing to remove.
    m_groups.clear();
    drawIdle();
}

void registerBarpatchKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvBarpatch>("OrvBarpatch"));
}

} // namespace orvane::visualization
