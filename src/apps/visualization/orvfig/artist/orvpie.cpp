#include "apps/visualization/orvfig/artist/orvpie.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/value/format.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvpie, "orvane.apps.visualization.orvfig.artist.orvpie")

namespace orvane::visualization {

namespace {

double optNumber(const ValueDict &p, const char *key, double fallback)
{
    if (!p.contains(key) || p.at(key).isNone())
        return fallback;
    return number(p.at(key), key);
}

bool optFlag(const ValueDict &p, const char *key, bool fallback)
{
    if (!p.contains(key))
        return fallback;
    if (!p.at(key).isBool())
        throw std::invalid_argument(std::string("pie options: \"") + key +
                                    "\" must be True or False");
    return p.at(key).toBool();
}

ValueDict textParm(const plot::Text &t)
{
    return ValueDict{{"color", hex8(t.color)},
                     {"fontname", t.family},
                     {"fontstyle", t.fontstyle},
                     {"fontweight", t.fontweight},
                     {"fontsize", t.fontsize}};
}

void checkText(const ValueDict &p, const char *group)
{
    if (!p.contains(group) || !p.at(group).isDict())
        throw std::invalid_argument(std::string("pie settings: the group \"") + group +
                                    "\" is missing");
    const ValueDict &g = p.at(group).dict();
    for (const char *k : {"color", "fontname", "fontstyle", "fontweight", "fontsize"})
        if (!g.contains(k))
            throw std::invalid_argument(std::string("pie settings: \"") + group + "\" lacks \"" +
                                        k + "\"");
    try {
        plot::toRgba(g.at("color"));
    } catch (const std::exception &e) {
        throw std::invalid_argument(std::string("pie settings: \"") + group +
                                    " color\": " + e.what());
    }
    for (const char *k : {"fontname", "fontstyle"})
        if (!g.at(k).isText())
            throw std::invalid_argument(std::string("pie settings: \"") + group + " " + k +
                                        "\" must be a text");
    const Value &w = g.at("fontweight");
    if (!w.isText() && !(w.isInt() && !w.isBool()))
        throw std::invalid_argument(std::string("pie settings: \"") + group +
                                    " fontweight\" must be a weight name or number");
    const double size = number(g.at("fontsize"), "fontsize");
    if (!(size > 0) || !std::isfinite(size))
        throw std::invalid_argument(std::string("pie settings: \"") + group +
                                    " fontsize\" must be a positive number");
}

void applyText(std::vector<plot::Text *> &ts, const ValueDict &g)
{
    // A weight may be a number; the text keeps its str().
    static const std::vector<SettingsKey> keys{
        {"color", "color"},
        {"fontname", "family"},
        {"fontstyle", "fontstyle"},
        {"fontweight", "fontweight", [](const Value &v) { return Value(v.str()); }},
        {"fontsize", "fontsize"}};
    const Value parm(g);
    for (plot::Text *t : ts)
        applySettings(*t, parm, keys, "pie text settings");
}

} // namespace

OrvPie::OrvPie(std::string name_, std::shared_ptr<const PieData> data, plot::Axes *ax,
               Value plotparm, Value initparm)
    : m_data(std::move(data)), m_initparm(std::move(initparm))
{
    if (!plotparm.isNone() && !plotparm.isDict())
        throw std::invalid_argument("TypeError: plotparm must be a dict or None, not " +
                                    plotparm.typeName());
    name = std::move(name_);
    m_ax = ax;
    m_plotparm = std::move(plotparm);
}

plot::Axes::PieOptions OrvPie::pieOptions(const Value &initparm, size_t wedges)
{
    if (!initparm.isDict())
        throw std::invalid_argument("TypeError: the pie options must be a dict, not " +
                                    initparm.typeName());
    const ValueDict &p = initparm.dict();
    for (const auto &[k, v] : p)
        if (k != "explode" && k != "autopct" && k != "pctdistance" && k != "labeldistance" &&
            k != "startangle" && k != "radius" && k != "shadow" && k != "normalize")
            throw std::invalid_argument("pie options: unknown option \"" + k + "\"");
    plot::Axes::PieOptions o;
    if (p.contains("explode") && !p.at("explode").isNone()) {
        const Value &e = p.at("explode");
        if (!e.isSequence())
            throw std::invalid_argument("pie options: \"explode\" must be a list of offsets");
        for (const Value &v : e.items())
            o.explode.push_back(number(v, "explode"));
        // The offsets were chosen for the first pie; each pie takes as many as it has wedges.
        o.explode.resize(wedges, 0.0);
    }
    if (p.contains("autopct") && !p.at("autopct").isNone()) {
        if (!p.at("autopct").isText())
            throw std::invalid_argument("pie options: \"autopct\" must be a text");
        o.autopct = p.at("autopct").text();
        if (!o.autopct.empty())
            try {
                percentFormat(o.autopct, Value(12.5));
            } catch (const std::exception &e) {
                throw std::invalid_argument(std::string("pie options: \"autopct\": ") + e.what());
            }
    }
    o.pctdistance = optNumber(p, "pctdistance", 0.6);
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
    plot::Axes::PieOptions o = pieOptions(m_initparm, m_data->y.size());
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
    m_plotparm = parmgetter();
}

Value OrvPie::parmgetter()
{
    if (m_wedges.empty() || m_texts.empty())
        throw std::invalid_argument(name + ": the pie has no wedge to read");
    ValueList colors;
    for (const plot::Polygon *w : m_wedges)
        colors.push_back(hex8(w->facecolor));
    // Without percentages their settings stand for the white they would be drawn in.
    ValueDict autotexts =
        m_autotexts.empty() ? textParm(*m_texts.front()) : textParm(*m_autotexts.front());
    if (m_autotexts.empty())
        autotexts.set("color", "#ffffffff");
    return Value(ValueDict{{"wedges", ValueDict{{"color", Value(std::move(colors))}}},
                           {"texts", textParm(*m_texts.front())},
                           {"autotexts", std::move(autotexts)}});
}

void OrvPie::checkpieparm(const Value &newparm) const
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    const ValueDict &p = newparm.dict();
    if (!p.contains("wedges") || !p.at("wedges").isDict() ||
        !p.at("wedges").dict().contains("color") || !p.at("wedges").dict().at("color").isSequence())
        throw std::invalid_argument("pie settings: \"wedges\" must hold a \"color\" list");
    for (const Value &c : p.at("wedges").dict().at("color").items())
        try {
            plot::toRgba(c);
        } catch (const std::exception &e) {
            throw std::invalid_argument(std::string("pie settings: \"wedges color\": ") + e.what());
        }
    checkText(p, "texts");
    checkText(p, "autotexts");
}

void OrvPie::parmsetter(const Value &newparm)
{
    try {
        checkpieparm(newparm);
    } catch (const std::exception &e) {
        printMessage(e.what());
        qCCritical(lcOrvpie, "newparm has error, return old parm");
        return;
    }
    Value own = newparm.deepCopy();
    const ValueDict &p = own.dict();
    const ValueList &colors = p.at("wedges").dict().at("color").items();
    for (size_t i = 0; i < m_wedges.size() && i < colors.size(); ++i) {
        m_wedges[i]->facecolor = plot::toRgba(colors[i]);
        m_wedges[i]->touch();
    }
    applyText(m_texts, p.at("texts").dict());
    applyText(m_autotexts, p.at("autotexts").dict());
    m_plotparm = std::move(own);
    drawIdle();
}

void OrvPie::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    if (!m_data)
        throw std::logic_error(name + ": the pie has no data to save");
    ValueList labels;
    for (const std::string &s : m_data->x)
        labels.push_back(s);
    std::vector<frame::Column> x;
    x.push_back(frame::Column::fromValues(labels));
    std::vector<frame::Column> y;
    y.push_back(frame::Column::float64(m_data->y));
    const size_t n = m_data->y.size();
    hf.put(artistgroup.path() + "/xdata",
           frame::Frame(std::move(x), frame::Index::range(1), frame::Index::range(n)));
    hf.put(artistgroup.path() + "/ydata",
           frame::Frame(std::move(y), frame::Index::range(1), frame::Index::range(n)));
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
    m_initparm = info.at("initparm").deepCopy();
    auto d = std::make_shared<PieData>();
    const frame::Frame x = hf.get(artistgroup.path() + "/xdata");
    const frame::Frame y = hf.get(artistgroup.path() + "/ydata");
    if (x.columnCount() != 1 || y.columnCount() != 1)
        throw std::invalid_argument(artistgroup.path() + ": the pie's data are one column each");
    for (const Value &v : x.columnAt(0).values())
        d->x.push_back(v.isText() ? v.text() : v.str());
    d->y = y.columnAt(0).toDoubles();
    m_data = std::move(d);
}

void OrvPie::restore(const ValueDict &info)
{
    restoreOverDefaults(info.at("plotparm"));
}

std::shared_ptr<FigArtist> OrvPie::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    auto w = std::make_shared<OrvPie>(newName.value_or(name), m_data, ax, Value(),
                                      m_initparm.deepCopy());
    w->plot();
    w->m_plotparm = w->parmgetter();
    w->parmsetter(m_plotparm);
    return w;
}

void OrvPie::remove()
{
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
