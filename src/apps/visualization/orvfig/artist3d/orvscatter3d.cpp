/*
 * Draws an XYZArtist's data as a 3-D line with its line style off, leaving the markers. The
 * settings rules are a subset of the 2-D line's, used both to read the look and to set it, so the
 * two directions agree on keys and order.
 */
#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/plot/axes3d.h"

#include <QLoggingCategory>

#include <cstring>
#include <stdexcept>
#include <vector>

Q_LOGGING_CATEGORY(lcOrvscatter3d, "orvane.apps.visualization.orvfig.artist3d.orvscatter3d")

namespace orvane::visualization {

OrvScatter3d::OrvScatter3d(std::string name_, std::shared_ptr<XYZData> data, plot::Axes *ax,
                           NameTriple longnames, NameTriple units, Value plotparm)
    : XYZArtist(std::move(name_), std::move(data), ax, std::move(longnames), std::move(units),
                std::move(plotparm))
{
}

void OrvScatter3d::plot()
{
    plot::Line3D &l = drawLine();
    // drawLine() gives a line, which becomes a scatter here; touch() follows the direct writes to
    // its fields.
    l.linestyle = "None";
    l.marker = ".";
    l.touch();
}

std::shared_ptr<FigArtist> OrvScatter3d::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    auto sc =
        std::make_shared<OrvScatter3d>(newName.value_or("line0"), m_data, ax, m_longnames, m_units);
    return sc;
}

namespace {

std::vector<RuleKey> scatter3dKeys()
{
    std::vector<RuleKey> keys;
    // The outer loop runs over the kept names, so the result has their order and not that of
    // lineStyleKeys(). A name with no rule there would be left out silently. The keys are C
    // strings, hence strcmp: == would compare pointers.
    for (const char *kept : {"linelabel", "markerstyle", "markersize", "markeredgewidth",
                             "markeredgecolor", "markerfacecolor", "fillstyle"})
        for (const RuleKey &k : lineStyleKeys())
            if (std::strcmp(k.key, kept) == 0)
                keys.push_back(k);
    return keys;
}

} // namespace

Value OrvScatter3d::parmgetter()
{
    if (!m_artist)
        throw std::logic_error(name + ": the 3-D scatter was never drawn");
    // Built once, at the first call, and reused by every scatter.
    static const std::vector<RuleKey> keys = scatter3dKeys();
    return readSettings(*m_artist, keys);
}

void OrvScatter3d::setsc3dparm(const Value &newparm)
{
    if (!m_artist)
        throw std::logic_error(name + ": the 3-D scatter was never drawn");
    static const std::vector<RuleKey> keys = scatter3dKeys();
    // "linestyle" is not among the seven keys, so the rules below would not reset it. A value that
    // is no dict leaves the line untouched here, while a dict with a refused key has already
    // turned the line off.
    if (newparm.isDict()) {
        // Markers only, whatever the line had.
        m_artist->linestyle = "None";
        m_artist->touch();
    }
    applySettings(*m_artist, newparm, keys, "3-D scatter settings");
}

void OrvScatter3d::parmsetter(const Value &newparm)
{
    applyWithFallback(
        newparm, [this](const Value &p) { setsc3dparm(p); }, lcOrvscatter3d);
}

void registerScatter3dKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvScatter3d>("OrvScatter3d"));
}

} // namespace orvane::visualization
