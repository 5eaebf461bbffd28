#include "apps/visualization/orvfig/artist/orvstem.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/color.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvstem, "orvane.apps.visualization.orvfig.artist.orvstem")

namespace orvane::visualization {

namespace {

const ValueDict &part(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range("stem settings: KeyError: '" + std::string(key) + "'");
    if (!v->isDict())
        throw std::invalid_argument("stem settings: \"" + std::string(key) +
                                    "\" must be a dictionary");
    return v->dict();
}

const Value &entry(const ValueDict &d, const char *partName, const char *key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range("stem settings: KeyError: '" + std::string(partName) + "." + key +
                                "'");
    return *v;
}

plot::Rgba colorOf(const Value &v, const std::string &what)
{
    try {
        const Value c = checkedColor(v);
        return plot::toRgba(c.text());
    } catch (const std::exception &e) {
        throw std::invalid_argument("stem settings: \"" + what + "\": " + e.what());
    }
}

struct LineLook {
    double width;
    std::string style;
    plot::Rgba color;
};

LineLook lineLook(const ValueDict &d, const char *partName)
{
    const ValueDict &p = part(d, partName);
    const std::string n(partName);
    return {pointSize(entry(p, partName, "linewidth"), (n + ".linewidth").c_str()),
            lineStyle(entry(p, partName, "linestyle")),
            colorOf(entry(p, partName, "linecolor"), n + ".linecolor")};
}

} // namespace

OrvStem::OrvStem(std::string name_, std::shared_ptr<XYData> data, plot::Axes *ax,
                 NamePair longnames, NamePair units, Value plotparm, std::string linefmt)
{
    Value parm = checkedParm(plotparm);
    m_ax = ax;
    m_data = std::move(data);
    m_plotparm = std::move(parm);
    name = std::move(name_);
    m_longnames = std::move(longnames);
    m_units = std::move(units);
    m_linefmt = std::move(linefmt);
}

void OrvStem::create()
{
    plot();
    m_ax->set_xlabel(xlabel());
    m_ax->set_ylabel(ylabel());
    m_plotparm = parmgetter();
}

void OrvStem::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the stem plot has no axes to draw on");
    if (!m_data)
        throw std::logic_error(name + ": the stem plot has no data");
    if (m_data->x.size() != m_data->y.size())
        throw std::invalid_argument("ValueError: x and y must have the same length, not " +
                                    std::to_string(m_data->x.size()) + " and " +
                                    std::to_string(m_data->y.size()));
    const plot::Axes::StemResult r = m_ax->stem(m_data->x, m_data->y, m_linefmt);
    m_marker = r.markerline;
    m_stems = r.stemlines;
    m_base = r.baseline;
    m_label = legendLabel(m_longnames.second, name);
    // The container's label is the marker line's, which the legend shows.
    m_marker->set_label(m_label);
}

void OrvStem::saveData(h5::HDFStore &hf, const h5::Group &artistgroup)
{
    writeXYTable(hf, artistgroup, "xydata", *m_data);
}

void OrvStem::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &)
{
    m_data = readXYTable(hf, artistgroup, "xydata");
}

void OrvStem::restore(const ValueDict &info)
{
    // Bad stored settings keep the drawn defaults (parmsetter logs why), not the artist.
    restoreOverDefaults(info.at("plotparm"));
}

std::shared_ptr<FigArtist> OrvStem::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    auto s = std::make_shared<OrvStem>(newName.value_or(name), m_data, ax, m_longnames, m_units,
                                       Value(), m_linefmt);
    s->plot();
    s->m_plotparm = s->parmgetter();
    // The copy gets its own settings dictionary: editing it leaves this one as it is.
    if (m_plotparm.isDict())
        s->parmsetter(m_plotparm.deepCopy());
    return s;
}

void OrvStem::remove()
{
    if (!m_marker)
        throw std::logic_error(name + ": the stem plot was never drawn");
    m_ax->remove_artist(m_marker);
    m_ax->remove_artist(m_stems);
    m_ax->remove_artist(m_base);
    m_marker = m_base = nullptr;
    m_stems = nullptr;
}

Value OrvStem::parmgetter()
{
    if (!m_marker)
        throw std::logic_error(name + ": the stem plot was never drawn");
    const plot::Line2D &m = *m_marker;
    ValueDict markers;
    markers.set("markerstyle", m.marker);
    markers.set("markersize", m.markersize);
    markers.set("markeredgewidth", m.markeredgewidth);
    markers.set("markeredgecolor", hex8(m.markeredgecolor.value_or(m.color)));
    markers.set("markerfacecolor", hex8(m.markerfacecolor.value_or(m.color)));
    markers.set("fillstyle", m.fillstyle);
    ValueDict stems;
    stems.set("linewidth", m_stems->linewidth);
    // The stems' own style, not a fixed "-": OK in the dialog must not make dashed stems solid.
    stems.set("linestyle", m_stems->linestyle);
    stems.set("linecolor", hex8(m_stems->color));
    ValueDict base;
    base.set("linewidth", m_base->linewidth);
    base.set("linestyle", m_base->linestyle);
    base.set("linecolor", hex8(m_base->color));
    return Value(ValueDict{
        {"label", m_label}, {"markerparm", markers}, {"stemlineparm", stems}, {"hlineparm", base}});
}

void OrvStem::setstemparm(const Value &newparm)
{
    if (!m_marker)
        throw std::logic_error(name + ": the stem plot was never drawn");
    if (!newparm.isDict())
        throw std::invalid_argument("stem settings must be a dictionary, not " +
                                    newparm.typeName());
    const ValueDict &d = newparm.dict();
    const Value *label = d.find("label");
    if (!label)
        throw std::out_of_range("stem settings: KeyError: 'label'");
    const ValueDict &mk = part(d, "markerparm");
    const char *M = "markerparm";
    const std::string marker = markerCode(entry(mk, M, "markerstyle"));
    const double msize = pointSize(entry(mk, M, "markersize"), "markerparm.markersize");
    const double mew = pointSize(entry(mk, M, "markeredgewidth"), "markerparm.markeredgewidth");
    const plot::Rgba mec = colorOf(entry(mk, M, "markeredgecolor"), "markerparm.markeredgecolor");
    const plot::Rgba mfc = colorOf(entry(mk, M, "markerfacecolor"), "markerparm.markerfacecolor");
    const std::string fill = fillStyle(entry(mk, M, "fillstyle"));
    const LineLook stems = lineLook(d, "stemlineparm");
    const LineLook base = lineLook(d, "hlineparm");

    m_label = labelText(*label);
    m_marker->set_label(m_label);
    m_marker->marker = marker;
    m_marker->markersize = msize;
    m_marker->markeredgewidth = mew;
    m_marker->markeredgecolor = mec;
    m_marker->markerfacecolor = mfc;
    m_marker->fillstyle = fill;
    m_stems->linewidth = stems.width;
    m_stems->linestyle = stems.style;
    m_stems->color = stems.color;
    m_base->linewidth = base.width;
    m_base->linestyle = base.style;
    m_base->color = base.color;
}

void OrvStem::parmsetter(const Value &newparm)
{
    applyWithFallback(
        newparm, [this](const Value &p) { setstemparm(p); }, lcOrvstem);
}

std::optional<Value> OrvStem::fitobjdata() const
{
    if (!m_data)
        return Value();
    return Value::list(
        {fitEntry(m_longnames.first, m_data->x), fitEntry(m_longnames.second, m_data->y)});
}

void registerStemKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvStem>("OrvStem"));
}

} // namespace orvane::visualization
