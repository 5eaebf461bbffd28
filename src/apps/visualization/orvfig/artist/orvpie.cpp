/*
 * Draws a pie from labels and values and lets its colours and texts be read, restyled, saved and
 * loaded. Two dicts steer it: m_initparm holds the drawing options, which pieOptions() checks each
 * time plot() runs, while m_plotparm holds the look of the finished pie. plot() keeps pointers to
 * the wedges, labels and percentage texts, and the style methods and remove() work on those lists.
 * Settings carry one colour per wedge but a single style for all labels and another for all
 * percentages.
 */
#include "apps/visualization/orvfig/artist/orvpie.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/settingsrules.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/value/format.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvpie, "orvane.apps.visualization.orvfig.artist.orvpie")

namespace orvane::visualization {

namespace {

// A missing key and an explicit None both give the fallback; any other value has to pass as a
// number.
double optNumber(const ValueDict &p, const char *key, double fallback)
{
    if (!p.contains(key) || p.at(key).isNone())
        return fallback;
    return number(p.at(key), key);
}

// Unlike optNumber(), only a missing key gives the fallback here: an explicit None is not a bool
// and is refused.
bool optFlag(const ValueDict &p, const char *key, bool fallback)
{
    if (!p.contains(key))
        return fallback;
    if (!p.at(key).isBool())
        throw std::invalid_argument(std::string("pie options: \"") + key +
                                    "\" must be True or False");
    return p.at(key).toBool();
}

const SettingsWording kWording{.noPart = "pie settings: the group \"{k}\" is missing",
                               .noKey = "pie settings: \"{g}\" lacks \"{k}\"",
                               .notNumber = "",
                               .notSize = "",
                               .badColor = "pie settings: \"{p}\": {e}",
                               .badStyle = "",
                               .notText = "pie settings: \"{p}\" must be a text",
                               .keysFirst = true};

void checkWeight(const Value &w, const std::string &place)
{
    // The bool test is separate because Python counts True as an integer, and a weight of True
    // would otherwise pass.
    if (!w.isText() && !(w.isInt() && !w.isBool()))
        throw std::invalid_argument("pie settings: \"" + place +
                                    "\" must be a weight name or number");
}

void checkFontsize(const Value &v, const std::string &place)
{
    const double size = number(v, "fontsize");
    // NaN fails the first comparison and infinity the second test, so only finite sizes above zero
    // get through.
    if (!(size > 0) || !std::isfinite(size))
        throw std::invalid_argument("pie settings: \"" + place + "\" must be a positive number");
}

// The keys of the label and percentage texts; a weight may be a number, the text keeps its
// str().
const std::vector<RuleKey> kTextKeys{
    {"color", KeyCheck::Color, "color"},
    {"fontname", KeyCheck::Text, "family"},
    {"fontstyle", KeyCheck::Text, "fontstyle"},
    {.key = "fontweight",
     .property = "fontweight",
     .convert = [](const Value &v) { return Value(v.str()); },
     .own = checkWeight},
    {.key = "fontsize", .property = "fontsize", .own = checkFontsize}};

} // namespace

// The settings are checked before the members below take them over, so a refused dict throws out
// of the constructor. The options in initparm are only stored here; a mistake in them comes to
// light when plot() runs.
OrvPie::OrvPie(std::string name_, std::shared_ptr<const PieData> data, plot::Axes *ax,
               Value plotparm, Value initparm)
    : m_data(std::move(data)), m_initparm(std::move(initparm))
{
    checkedParm(plotparm);
    name = std::move(name_);
    m_ax = ax;
    m_plotparm = std::move(plotparm);
}

// Turns the options dict into the values the axes take, filling in defaults for missing keys. It
// depends on the wedge count only to check "explode".
plot::Axes::PieOptions OrvPie::pieOptions(const Value &initparm, size_t wedges)
{
    if (!initparm.isDict())
        throw std::invalid_argument("TypeError: the pie options must be a dict, not " +
                                    initparm.typeName());
    const ValueDict &p = initparm.dict();
    // An unknown key is an error, so a misspelt option is reported instead of silently leaving the
    // default in force.
    for (const auto &[k, v] : p)
        if (k != "explode" && k != "autopct" && k != "pctdistance" && k != "labeldistance" &&
            k != "startangle" && k != "radius" && k != "shadow" && k != "normalize")
            throw std::invalid_argument("pie options: unknown option \"" + k + "\"");
    plot::Axes::PieOptions o;
    if (p.contains("explode") && !p.at("explode").isNone()) {
        const Value &e = p.at("explode");
        if (!e.isSequence())
            throw std::invalid_argument("pie options: \"explode\" must be a list of offsets");
        // An empty list passes for any number of wedges and leaves the offsets unset; three
        // offsets for four wedges are refused.
        for (const Value &v : e.items())
            o.explode.push_back(number(v, "explode"));
        // The offsets were chosen for the first pie: a pie of another wedge count refuses them.
        if (!o.explode.empty() && o.explode.size() != wedges)
            throw std::invalid_argument("ValueError: 'explode' must be of length 'x'");
    }
    if (p.contains("autopct") && !p.at("autopct").isNone()) {
        if (!p.at("autopct").isText())
            throw std::invalid_argument("pie options: \"autopct\" must be a text");
        o.autopct = p.at("autopct").text();
        if (!o.autopct.empty())
            try {
                // A trial run with a sample value whose result is dropped: a faulty format is
                // refused here, before anything is drawn. An empty format skips the trial.
                percentFormat(o.autopct, Value(12.5));
            } catch (const std::exception &e) {
                throw std::invalid_argument(std::string("pie options: \"autopct\": ") + e.what());
            }
    }
    o.pctdistance = optNumber(p, "pctdistance", 0.6);
    // None and a missing key differ here: None leaves the distance without a value, a missing key
    // gives 1.1. optNumber() treats the two alike, so None has to be caught first.
    if (p.contains("labeldistance") && p.at("labeldistance").isNone())
        o.labeldistance.reset();
    else
        o.labeldistance = optNumber(p, "labeldistance", 1.1);
    o.startangle = optNumber(p, "startangle", 0);
    o.radius = optNumber(p, "radius", 1);
    if (!(o.radius > 0))
        throw std::invalid_argument("pie options: \"radius\" must be positive");
    o.shadow = optFlag(p, "shadow", false);
    o.normalize = optFlag(p, "normalize", true);
    return o;
}

void OrvPie::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the pie has no axes to draw on");
    if (!m_data)
        throw std::invalid_argument("TypeError: " + name + ": the pie has no data");
    if (m_data->x.size() != m_data->y.size())
        throw std::invalid_argument("ValueError: 'label' must be of length 'x' (" +
                                    std::to_string(m_data->x.size()) + " labels for " +
                                    std::to_string(m_data->y.size()) + " values)");
    // Worked out before the axes are asked to draw, so a refused option leaves no partial pie
    // behind.
    plot::Axes::PieOptions o = pieOptions(m_initparm, m_data->y.size());
    // The labels come from the data, not from the options, where "labels" would be refused as
    // unknown.
    o.labels = m_data->x;
    plot::Axes::PieResult r = m_ax->pie(m_data->y, o);
    m_wedges = r.patches;
    m_texts = r.texts;
    m_autotexts = r.autotexts;
    for (plot::Text *t : m_autotexts) {
        t->color = plot::Rgba{1, 1, 1, 1};
        t->touch();
    }
}

void OrvPie::create()
{
    plot();
    // Read back from the drawn pie, so it includes the wedge colours and the white percentages set
    // by plot().
    m_plotparm = parmgetter();
}

Value OrvPie::parmgetter()
{
    // The styles are read from the first text of each kind, so there must be at least one wedge
    // and one label.
    if (m_wedges.empty() || m_texts.empty())
        throw std::invalid_argument(name + ": the pie has no wedge to read");
    ValueList colors;
    for (const plot::Polygon *w : m_wedges)
        colors.push_back(hex8(w->facecolor));
    // Without percentages their settings stand for the white they would be drawn in.
    ValueDict autotexts =
        readKeys(m_autotexts.empty() ? *m_texts.front() : *m_autotexts.front(), kTextKeys);
    if (m_autotexts.empty())
        autotexts.set("color", "#ffffffff");
    return Value(ValueDict{{"wedges", ValueDict{{"color", Value(std::move(colors))}}},
                           {"texts", readKeys(*m_texts.front(), kTextKeys)},
                           {"autotexts", std::move(autotexts)}});
}

// Checks the dict without changing the pie. The number of colours is not compared with the number
// of wedges, because restyle() copes with either being larger.
void OrvPie::checkpieparm(const Value &newparm) const
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    const ValueDict &p = newparm.dict();
    // The nesting is tested step by step, as the calls to dict() and at() below rely on it.
    if (!p.contains("wedges") || !p.at("wedges").isDict() ||
        !p.at("wedges").dict().contains("color") || !p.at("wedges").dict().at("color").isSequence())
        throw std::invalid_argument("pie settings: \"wedges\" must hold a \"color\" list");
    checkKeys(p.at("wedges").dict(), {{"color", KeyCheck::ColorList}}, kWording, "wedges");
    for (const char *group : {"texts", "autotexts"})
        checkPart(p, {group, kTextKeys}, kWording);
}

const std::vector<std::string> &OrvPie::xdata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the pie has no data");
    return m_data->x;
}

const std::vector<double> &OrvPie::ydata() const
{
    if (!m_data)
        throw std::logic_error(name + ": the pie has no data");
    return m_data->y;
}

void OrvPie::restyle(const ValueDict &p)
{
    const ValueList &colors = p.at("wedges").dict().at("color").items();
    // Stops at the shorter of the two lists: with five wedges and three colours the last two
    // wedges keep theirs, and surplus colours are ignored.
    for (size_t i = 0; i < m_wedges.size() && i < colors.size(); ++i) {
        m_wedges[i]->facecolor = plot::toRgba(colors[i]);
        m_wedges[i]->touch();
    }
    for (plot::Text *t : m_texts)
        applyKeys(*t, p.at("texts").dict(), kTextKeys);
    for (plot::Text *t : m_autotexts)
        applyKeys(*t, p.at("autotexts").dict(), kTextKeys);
}

// A refused dict throws before anything is restyled. An accepted one changes the drawing but is
// not stored in m_plotparm.
void OrvPie::setpieparm(const Value &newparm)
{
    checkpieparm(newparm);
    restyle(newparm.dict());
}

void OrvPie::parmsetter(const Value &newparm)
{
    applyCheckedCopy(
        newparm, [this](const Value &p) { checkpieparm(p); },
        [this](const ValueDict &p) { restyle(p); }, lcOrvpie);
}

void OrvPie::saveData(StoredForm &hf, const StoredGroup &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": the pie has no data to save");
    // Labels and values go into two separate series that belong together by row, so both must keep
    // the order of the data.
    ValueList labels;
    for (const std::string &s : m_data->x)
        labels.push_back(s);
    hf.put(artistgroup.path() + "/xdata", frame::Series(frame::Column::fromValues(labels)));
    hf.put(artistgroup.path() + "/ydata", frame::Series(frame::Column::float64(m_data->y)));
}

std::vector<std::string> OrvPie::savedKeys() const
{
    return {"objtype", "name", "plotparm", "initparm", "axobname"};
}

void OrvPie::saveOwn(ValueDict &info) const
{
    info.set("initparm", m_initparm);
}

std::vector<std::string> OrvPie::requiredKeys() const
{
    return {"initparm", "plotparm"};
}

void OrvPie::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    // The options are part of the saved state because plot() needs them to draw the pie again. The
    // deep copy keeps the wrapper independent of the dict it was loaded from.
    m_initparm = info.at("initparm").deepCopy();
    auto d = std::make_shared<PieData>();
    const frame::Frame x = hf.get(artistgroup.path() + "/xdata");
    const frame::Frame y = hf.get(artistgroup.path() + "/ydata");
    if (x.columnCount() != 1 || y.columnCount() != 1)
        throw std::invalid_argument(artistgroup.path() + ": the pie's data are one column each");
    // Labels may come back as something other than text; those are converted, so a stored number 3
    // becomes the label "3".
    for (const Value &v : x.columnAt(0).values())
        d->x.push_back(v.isText() ? v.text() : v.str());
    d->y = y.columnAt(0).toDoubles();
    m_data = std::move(d);
}

void OrvPie::takeSettings(const Value &stored)
{
    restoreOverDefaults(stored);
}

// The data are shared, but the options are copied so that the two pies do not hold the same dict.
// Offsets in "explode" still fit, since the wedge count is the same. The new pie is undrawn and
// starts without settings.
std::shared_ptr<FigArtist> OrvPie::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    return std::make_shared<OrvPie>(newName.value_or(name), m_data, ax, Value(),
                                    m_initparm.deepCopy());
}

void OrvPie::remove()
{
    // An element the axes no longer have is reported, and the removal goes on with the rest, so
    // one missing piece does not leave the others standing.
    auto take = [this](const plot::Artist *a) {
        if (!m_ax->remove_artist(a))
            printMessage(name + ": an element of the pie was already gone");
    };
    for (auto *w : m_wedges)
        take(w);
    for (auto *t : m_texts)
        take(t);
    for (auto *t : m_autotexts)
        take(t);
    // With the lists emptied, parmgetter() throws instead of reading removed wedges, and a second
    // remove() finds nothing to take away.
    m_wedges.clear();
    m_texts.clear();
    m_autotexts.clear();
    drawIdle();
}

void registerPieKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvPie>("OrvPie"));
}

} // namespace orvane::visualization
