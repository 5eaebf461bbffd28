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

// The marker colours as "#rrggbbaa", the line's where the marker follows it.
Value markerColor(const plot::Artist &a, std::optional<plot::Rgba> plot::Line2D::*own)
{
    const auto &l = static_cast<const plot::Line2D &>(a);
    return hex8((l.*own).value_or(l.color));
}

const std::vector<SettingsKey> stemLineKeys{{"linewidth", "linewidth", nullptr, sizeAt},
                                            lineStyleKeys({"linestyle"}).front(),
                                            {"linecolor", "color", nullptr, colorAt}};

// Over the marker line, the stems and the base line.
const SettingsPart stemKeys{
    nullptr,
    0,
    {{"label", "label"}},
    {{"markerparm",
      0,
      {lineStyleKeys({"markerstyle"}).front(),
       {"markersize", "markersize", nullptr, sizeAt},
       {"markeredgewidth", "markeredgewidth", nullptr, sizeAt},
       {"markeredgecolor", "markeredgecolor", nullptr, colorAt,
        [](const plot::Artist &a) { return markerColor(a, &plot::Line2D::markeredgecolor); }},
       {"markerfacecolor", "markerfacecolor", nullptr, colorAt,
        [](const plot::Artist &a) { return markerColor(a, &plot::Line2D::markerfacecolor); }},
       lineStyleKeys({"fillstyle"}).front()},
      {}},
     {"stemlineparm", 1, stemLineKeys, {}},
     {"hlineparm", 2, stemLineKeys, {}}}};

} // namespace

OrvStem::OrvStem(std::string name_, std::shared_ptr<XYData> data, plot::Axes *ax,
                 NamePair longnames, NamePair units, Value plotparm, std::string linefmt)
    : XYArtist(std::move(name_), std::move(data), ax, std::move(longnames), std::move(units),
               plotparm),
      m_linefmt(std::move(linefmt))
{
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
    // The container's label is the marker line's, which the legend shows.
    m_marker->set_label(legendLabel(m_longnames.second, name));
}

void OrvStem::restore(const ValueDict &info)
{
    // Bad stored settings keep the drawn defaults (parmsetter logs why), not the artist.
    restoreOverDefaults(info.at("plotparm"));
}

std::shared_ptr<FigArtist> OrvStem::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    return copyOverDefaults(std::make_shared<OrvStem>(newName.value_or(name), m_data, ax,
                                                      m_longnames, m_units, Value(), m_linefmt));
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
    return readSettings(stemKeys, {m_marker, m_stems, m_base});
}

void OrvStem::setstemparm(const Value &newparm)
{
    if (!m_marker)
        throw std::logic_error(name + ": the stem plot was never drawn");
    applySettings(stemKeys, newparm, {m_marker, m_stems, m_base}, "stem settings");
}

void OrvStem::parmsetter(const Value &newparm)
{
    applyWithFallback(
        newparm, [this](const Value &p) { setstemparm(p); }, lcOrvstem);
}

void registerStemKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvStem>("OrvStem"));
}

} // namespace orvane::visualization
