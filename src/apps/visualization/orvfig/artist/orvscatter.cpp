/*
 * Draws a line's data as markers alone by letting the line wrapper do the drawing and then
 * changing the look of the line it made. The drawn line, reached through artist(), is shared by
 * all the settings code here, so plot() has to come before parmgetter() or setscatterparm(). A new
 * dict goes from parmsetter() through setscatterparm() to the line, and a redraw follows only if
 * nothing threw.
 */
#include "apps/visualization/orvfig/artist/orvscatter.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <stdexcept>
#include <string>
#include <vector>

Q_LOGGING_CATEGORY(lcOrvscatter, "orvane.apps.visualization.orvfig.artist.orvscatter")

namespace orvane::visualization {

OrvScatter::OrvScatter(std::string name, std::shared_ptr<const XYData> data, plot::Axes *ax,
                       NamePair longnames, NamePair units, Value plotparm)
    : OrvLine2d(std::move(name), std::move(data), ax, std::move(longnames), std::move(units),
                std::move(plotparm))
{
}

void OrvScatter::plot()
{
    OrvLine2d::plot();
    artist()->linestyle = "None";
    artist()->marker = "o";
}

// The twin gets the same data pointer, not new points, and no settings dict is handed on.
std::shared_ptr<FigArtist> OrvScatter::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    auto sc =
        std::make_shared<OrvScatter>(newName.value_or(name), data(), ax, NamePair{xname(), yname()},
                                     NamePair{xunits(), yunits()});
    return sc;
}

namespace {

// The line settings a scatter keeps: its markers, without the line.
std::vector<RuleKey> scatterKeys()
{
    // The order of the result is that of lineStyleKeys(); the inner list of names only selects. A
    // name that lineStyleKeys() lacks is left out without an error.
    std::vector<RuleKey> keys;
    for (const RuleKey &k : lineStyleKeys())
        for (const char *kept : {"linelabel", "markerstyle", "markersize", "markeredgewidth",
                                 "markeredgecolor", "markerfacecolor", "fillstyle"})
            if (std::string(k.key) == kept)
                keys.push_back(k);
    return keys;
}

} // namespace

Value OrvScatter::parmgetter()
{
    if (!artist())
        throw std::logic_error(name + ": the scatter was never drawn");
    static const std::vector<RuleKey> keys = scatterKeys();
    return readSettings(*artist(), keys);
}

void OrvScatter::setscatterparm(const Value &newparm)
{
    if (!artist())
        throw std::logic_error(name + ": the scatter was never drawn");
    static const std::vector<RuleKey> keys = scatterKeys();
    plot::Line2D &l = *artist();
    // A value that is not a dict leaves the line style as it is and goes straight to
    // applySettings().
    if (newparm.isDict()) {
        // Markers only, whatever the line had.
        l.linestyle = "None";
        l.touch();
    }
    applySettings(l, newparm, keys, "scatter settings");
    m_plotparm = newparm;
}

// An exception skips drawIdle(), so keys applied before the failing one are on the line but this
// call asks for no redraw.
void OrvScatter::parmsetter(const Value &newparm)
{
    try {
        setscatterparm(newparm);
        drawIdle();
    } catch (const std::exception &e) {
        printMessage(e.what());
        qCCritical(lcOrvscatter, "newparm has error, return old parm");
    }
}

void registerScatterKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvScatter>("OrvScatter"));
}

} // namespace orvane::visualization
