/*
 * Draws an XYZArtist's data as a 3-D line and reads and sets its look with the helpers of the 2-D
 * line. Settings pass from parmsetter() through setline3dparm() to the drawn line, so plot() has
 * to come before they are read or set.
 */
#include "apps/visualization/orvfig/artist3d/orvline3d.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/plot/axes3d.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvline3d, "orvane.apps.visualization.orvfig.artist3d.orvline3d")

namespace orvane::visualization {

OrvLine3d::OrvLine3d(std::string name_, std::shared_ptr<XYZData> data, plot::Axes *ax,
                     NameTriple longnames, NameTriple units, Value plotparm)
    : XYZArtist(std::move(name_), std::move(data), ax, std::move(longnames), std::move(units),
                std::move(plotparm))
{
}

void OrvLine3d::plot()
{
    drawLine();
}

std::shared_ptr<FigArtist> OrvLine3d::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // A pasted line starts as "line0" until the figure registers it under a unique name.
    auto line =
        std::make_shared<OrvLine3d>(newName.value_or("line0"), m_data, ax, m_longnames, m_units);
    return line;
}

Value OrvLine3d::parmgetter()
{
    if (!m_artist)
        throw std::logic_error(name + ": the 3-D line was never drawn");
    return getline2dparm(*m_artist);
}

void OrvLine3d::setline3dparm(const Value &newparm)
{
    if (!m_artist)
        throw std::logic_error(name + ": the 3-D line was never drawn");
    applyLineStyle(*m_artist, newparm);
}

void OrvLine3d::parmsetter(const Value &newparm)
{
    // setline3dparm() goes in as a callback, so the fallback handling can choose the settings it
    // applies.
    applyWithFallback(
        newparm, [this](const Value &p) { setline3dparm(p); }, lcOrvline3d);
}

void registerLine3dKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvLine3d>("OrvLine3d"));
}

} // namespace orvane::visualization
