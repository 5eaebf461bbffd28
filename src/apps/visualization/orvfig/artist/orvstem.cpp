/*
 * Draws a stem plot as a marker line, a collection of stems and a base line, and moves settings
 * between those three artists and a nested dictionary. One rule table serves both directions:
 * parmgetter reads through it, and setstemparm checks and applies through it. plot() fills the
 * three artist pointers and remove() clears them; outside that span, reading or applying settings
 * and removing throw std::logic_error.
 */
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

using enum KeyCheck;

// A missing key throws std::out_of_range here, because absentOutOfRange is set; a bad value throws
// std::invalid_argument. Places are joined with a dot, so a "linewidth" of -1 inside
// "stemlineparm" is refused as "stemlineparm.linewidth must be a finite number >= 0, not -1".
const SettingsWording kWording{.noPart = "stem settings: KeyError: '{p}'",
                               .noKey = "stem settings: KeyError: '{p}'",
                               .notNumber = "{p} must be a number, not {t}",
                               .notSize = "{p} must be a finite number >= 0, not {r}",
                               .badColor = "stem settings: \"{p}\": {e}",
                               .badStyle = "{e}",
                               .notDict = "stem settings must be a dictionary, not {t}",
                               .notNested = "stem settings: \"{p}\" must be a dictionary",
                               .joint = ".",
                               .absentOutOfRange = true};

const std::vector<RuleKey> stemLineKeys{{"linewidth", Size, "linewidth"},
                                        {"linestyle", LineStyle, "linestyle", lineStyleValue},
                                        {"linecolor", ColorText, "color"}};

// Over the marker line, the stems and the base line.
const RulePart stemKeys{nullptr,
                        {{"label", None, "label"}},
                        {{"markerparm", markerKeys(ColorText)},
                         {"stemlineparm", stemLineKeys, {}, true, 1},
                         {"hlineparm", stemLineKeys, {}, true, 2}}};

} // namespace

OrvStem::OrvStem(std::string name_, std::shared_ptr<const XYData> data, plot::Axes *ax,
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
    // The copy shares the data block and repeats the line format, but gets an empty settings
    // value.
    return copyOverDefaults(std::make_shared<OrvStem>(newName.value_or(name), m_data, ax,
                                                      m_longnames, m_units, Value(), m_linefmt));
}

void OrvStem::remove()
{
    // One pointer stands for all three: plot() sets them together and they are cleared together
    // below.
    if (!m_marker)
        throw std::logic_error(name + ": the stem plot was never drawn");
    m_ax->remove_artist(m_marker);
    m_ax->remove_artist(m_stems);
    m_ax->remove_artist(m_base);
    // Cleared so that a later read, change or second removal is refused instead of reaching a
    // removed artist.
    m_marker = m_base = nullptr;
    m_stems = nullptr;
}

Value OrvStem::parmgetter()
{
    if (!m_marker)
        throw std::logic_error(name + ": the stem plot was never drawn");
    // The order of this list is part of the rule table: "stemlineparm" names target 1 and
    // "hlineparm" target 2, so the stems must come second and the base line third. setstemparm
    // must pass the same order.
    return readSettings(stemKeys, {m_marker, m_stems, m_base});
}

void OrvStem::setstemparm(const Value &newparm)
{
    if (!m_marker)
        throw std::logic_error(name + ": the stem plot was never drawn");
    // The check of the whole tree ends before the first property is set.
    applySettings(newparm, stemKeys, {m_marker, m_stems, m_base}, kWording);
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
