/*
 * Draws a shaded band across the axes from a geometry dict and keeps that dict in step with drags.
 * plot() validates the dict and adds the band, while parmgetter() and parmsetter() read and change
 * its look through one key table. updatepos() moves the drawn band and the dict entries together,
 * so a twin, which copies the dict, starts at the current position.
 */
#include "apps/visualization/orvfig/artist/orvinfspan.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvinfspan, "orvane.apps.visualization.orvfig.artist.orvinfspan")

namespace orvane::visualization {

OrvInfSpan::OrvInfSpan(std::string name_, plot::Axes *ax, Value plotparm)
    : ReferenceArtist("span", "spanparm", std::move(name_), ax, plotparm)
{
}

std::string OrvInfSpan::spantype() const
{
    return labelText(m_geometry.dict().at("spantype"));
}

void OrvInfSpan::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the span has no axes to draw on");
    if (!m_geometry.isDict())
        throw std::logic_error(name + ": the span has no geometry");
    const ValueDict &g = m_geometry.dict();
    const std::string type = spantype();
    if (type != "vspan" && type != "hspan")
        throw std::invalid_argument("ValueError: " + name +
                                    ": \"spantype\" must be \"vspan\" "
                                    "or \"hspan\", not " +
                                    g.at("spantype").repr());
    // All four numbers are read before the band is added, so a refused entry leaves the axes
    // unchanged.
    const double xmin = number(g.at("xmin"), "xmin"), xmax = number(g.at("xmax"), "xmax");
    const double ymin = number(g.at("ymin"), "ymin"), ymax = number(g.at("ymax"), "ymax");
    const plot::Rgba face = plot::toRgba("C0");
    // The limits across the band come first and the fractions along it second, hence the swapped x
    // and y pairs in the two calls.
    m_artist = type == "vspan" ? m_ax->axvspan(xmin, xmax, ymin, ymax, face)
                               : m_ax->axhspan(ymin, ymax, xmin, xmax, face);
    m_artist->set_alpha(0.5);
    m_artist->set_clip_on(false);
    m_artist->set_picker(5.0);
    m_artist->set_gid(name);
}

namespace {

// Reading and applying share this table, so a key added here reaches both parmgetter() and
// parmsetter().
const std::vector<RuleKey> spanKeys{{"fc", KeyCheck::Color, "facecolor"},
                                    {"alpha", KeyCheck::None, "alpha"}};

} // namespace

Value OrvInfSpan::parmgetter()
{
    return readSettings(drawn(), spanKeys);
}

void OrvInfSpan::parmsetter(const Value &newparm)
{
    applyOrKeep(
        newparm, [this](const Value &p) { applySettings(drawn(), p, spanKeys, "span settings"); },
        lcOrvinfspan);
}

void OrvInfSpan::updatepos(const Value &newPos)
{
    if (!newPos.isSequence() || newPos.items().size() != 2)
        throw std::invalid_argument("ValueError: new_pos must hold exactly two values, not " +
                                    newPos.repr());
    plot::AxSpan &span = drawn();
    const double nx = number(newPos.items()[0], "new_pos");
    // Both entries must be numbers, although only the one for the band's direction is used below.
    const double ny = number(newPos.items()[1], "new_pos");
    ValueDict &g = m_geometry.dict();
    const std::string type = spantype();
    if (type == "vspan") {
        // Half the width comes from the dict and must be taken before the limits are overwritten.
        // With "xmin" 2, "xmax" 6 and the pointer at x = 10, half is 2 and the band becomes 8 to
        // 12.
        const double half = (number(g.at("xmax"), "xmax") - number(g.at("xmin"), "xmin")) / 2;
        span.v0 = nx - half;
        span.v1 = nx + half;
        g.set("xmin", nx - half);
        g.set("xmax", nx + half);
    } else if (type == "hspan") {
        const double half = (number(g.at("ymax"), "ymax") - number(g.at("ymin"), "ymin")) / 2;
        // For a horizontal band v0 and v1 are y limits; the width fractions "xmin" and "xmax" stay
        // as they are.
        span.v0 = ny - half;
        span.v1 = ny + half;
        g.set("ymin", ny - half);
        g.set("ymax", ny + half);
    } else {
        // Another type changes neither band nor dict, so no redraw is requested.
        return;
    }
    drawIdle();
}

void OrvInfSpan::loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info)
{
    ReferenceArtist::loadOwn(hf, artistgroup, info);
    (void)info.at("spanparm"); // refused before anything is drawn
}

std::shared_ptr<FigArtist> OrvInfSpan::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // Its own geometry: dragging the copy never moves the source's record.
    auto s = std::make_shared<OrvInfSpan>(newName.value_or(name), ax, m_geometry.deepCopy());
    return s;
}

void registerInfSpanKinds(ArtistKindAdder add)
{
    // Edited in the polygon panel.
    add(wrapperKind<OrvInfSpan>("OrvInfSpan", "polygon"));
}

} // namespace orvane::visualization
