/*
 * Draws a reference line from a geometry dict and keeps that dict in step with drags. plot() makes
 * an AxLine for vertical and horizontal lines and a Line2D for sloped ones. The look lives in
 * m_style, which the style methods edit and then copy onto the artist, whichever type it is.
 * placeSlope() computes the points of a sloped line for both plot() and updatepos().
 */
#include "apps/visualization/orvfig/artist/orvinfline.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/plot/referencelines.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvinfline, "orvane.apps.visualization.orvfig.artist.orvinfline")

namespace orvane::visualization {

OrvInfLine::OrvInfLine(std::string name_, plot::Axes *ax, Value plotparm)
    : ReferenceArtist("line", "lineparm", std::move(name_), ax, plotparm)
{
}

std::string OrvInfLine::linetype() const
{
    return labelText(m_geometry.dict().at("linetype"));
}

void OrvInfLine::placeSlope()
{
    const ValueDict &g = m_geometry.dict();
    // The cast holds only for "slopeline", the one type for which plot() makes a Line2D; both
    // callers test the type first.
    auto &l = static_cast<plot::Line2D &>(*m_artist);
    const auto p1 = numberPair(g.at("xy1"), "xy1");
    plot::ReachingLine r = labelText(g.at("by")) == "slope"
                               ? plot::lineBySlope(p1, number(g.at("slope"), "slope"))
                               : plot::lineThrough(p1, numberPair(g.at("xy2"), "xy2"));
    l.xdata = std::move(r.x);
    l.ydata = std::move(r.y);
}

void OrvInfLine::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the line has no axes to draw on");
    if (!m_geometry.isDict())
        throw std::logic_error(name + ": the line has no geometry");
    const ValueDict &g = m_geometry.dict();
    const std::string type = linetype();
    std::unique_ptr<plot::Artist> made;
    if (type == "VLine" || type == "HLine") {
        auto l = std::make_unique<plot::AxLine>();
        l->horizontal = type == "HLine";
        l->value = number(g.at("pos"), "pos");
        l->from = number(g.at("min"), "min");
        l->to = number(g.at("max"), "max");
        made = std::move(l);
    } else if (type == "slopeline") {
        const std::string by = labelText(g.at("by"));
        // Tested before anything is added, so another "by" leaves the axes and m_artist as they
        // were.
        if (by != "slope" && by != "coord")
            return;
        auto l = std::make_unique<plot::Line2D>();
        // With "axes" the points are fractions of the axes box: (0.5, 0.5) is its centre whatever
        // the data limits.
        if (labelText(g.at("tansform")) == "axes")
            l->xcoords = l->ycoords = plot::Coords::Axes;
        made = std::move(l);
    } else {
        return;
    }
    // A sloped line reaches far past the axes, so it stays clipped to the axes box.
    made->set_clip_on(type == "slopeline");
    made->set_picker(5.0);
    made->set_gid(name); // the window finds a picked line's wrapper by it
    // Ownership passes to the axes here. placeSlope() works through m_artist, so it has to follow
    // this assignment.
    m_artist = m_ax->add_artist(std::move(made));
    if (type == "slopeline")
        placeSlope();
    // Each drawing starts again from a default look in red, dropping earlier style edits.
    m_style = plot::Line2D();
    m_style.color = plot::toRgba("red");
    m_style.set_label(name);
    plot::restyleInPlace(*m_artist, m_style);
}

Value OrvInfLine::parmgetter()
{
    drawn();
    return getline2dparm(m_style);
}

void OrvInfLine::setline2dparm(const Value &parm)
{
    drawn();
    try {
        applyLineStyle(m_style, parm);
    } catch (...) {
        // What was applied before the failing key shows, as on a real line.
        plot::restyleInPlace(*m_artist, m_style);
        throw;
    }
    plot::restyleInPlace(*m_artist, m_style);
    // Reached only when the whole dict was applied; after a failure the previous settings stay
    // recorded.
    m_plotparm = parm;
}

void OrvInfLine::parmsetter(const Value &newparm)
{
    applyWithFallback(
        newparm, [this](const Value &p) { setline2dparm(p); }, lcOrvinfline);
}

void OrvInfLine::updatepos(const Value &newPos)
{
    drawn();
    const std::string type = linetype();
    ValueDict &g = m_geometry.dict();
    if (type == "slopeline") {
        // Called for its check alone, before the dict changes; the result is not used.
        numberPair(newPos, "new_pos");
        // Only "xy1" moves. By "slope" the line shifts parallel to itself; by "coord" the other
        // point stays, so the angle changes: with "xy2" at (2, 2), moving "xy1" from (0, 0) to (0,
        // 2) takes the slope from 1 to 0.
        g.set("xy1", newPos);
        placeSlope();
    } else if (type == "VLine" || type == "HLine") {
        if (!newPos.isSequence() || newPos.items().empty())
            throw std::invalid_argument("new_pos must be a sequence, not " + newPos.repr());
        // Only the first entry counts, so [3, 3] places the line at 3. The drawn value and the
        // dict are then set together.
        const double v = number(newPos.items()[0], "new_pos");
        static_cast<plot::AxLine &>(*m_artist).value = v;
        g.set("pos", v);
    }
}

std::shared_ptr<FigArtist> OrvInfLine::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // The copy gets its own geometry, so dragging one line never moves the other's record.
    return std::make_shared<OrvInfLine>(newName.value_or(name), ax, m_geometry.deepCopy());
}

void registerInfLineKinds(ArtistKindAdder add)
{
    // Edited in the Line2d panel.
    add(wrapperKind<OrvInfLine>("OrvInfLine", "Line2d"));
}

} // namespace orvane::visualization
