/*
 * Draws an annotation, a text with an arrow, from the "value" dict of its settings. The annotation
 * sits on the figure's text overlay, not on the note's own axes, so the overlay is remembered for
 * removal. Moves and edits after drawing change both the drawn text and the stored settings, which
 * keeps a later save or twin in step with the canvas.
 */
#include "apps/visualization/orvfig/artist/orvtextnote.h"

#include "apps/visualization/orvfig/artist/artistdata.h"
#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/arrowprops.h"
#include "lib/plot/figure.h"

#include <stdexcept>

namespace orvane::visualization {

OrvTextNote::OrvTextNote(std::string name_, plot::Axes *ax, Value plotparm)
    : FigArtist(std::move(name_), ax, plotparm)
{
}

void OrvTextNote::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the note has no axes");
    if (!m_plotparm.isDict())
        throw std::logic_error(name + ": the note has no settings");
    const Value &value = m_plotparm.dict().at("value");
    if (!value.isDict())
        throw std::invalid_argument(name + ": \"value\" must be a dict");
    const ValueDict &v = value.dict();
    const auto [tx, ty] = numberPair(v.at("xy"), "xy");
    const auto [px, py] = numberPair(v.at("xytext"), "xytext");
    auto t = std::make_unique<plot::Text>();
    t->x = tx;
    t->y = ty;
    applyTextValue(*t, v);
    // The two keys cross over here: "xy" places the text and "xytext" is the arrow's point. With
    // "xy" (0.2, 0.3) and "xytext" (0.5, 0.6) the text stands at (0.2, 0.3) and the arrow points
    // at (0.5, 0.6).
    t->xy = std::pair{px, py};
    t->arrow = true;
    plot::applyArrowprops(*t, v.at("arrowprops"));
    t->set_picker(15.0);
    t->set_label(name);
    t->draggable = true;
    m_host = figureTextAxes(m_ax->get_figure());
    m_artist = static_cast<plot::Text *>(m_host->add_artist(std::move(t)));
}

void OrvTextNote::setName(std::string newName)
{
    name = std::move(newName);
    if (m_artist)
        m_artist->set_label(name);
}

bool OrvTextNote::updatepos(const Value &pos)
{
    if (!m_artist)
        throw std::logic_error(name + ": the note was never drawn");
    // Parsed before anything is written, so a refused position leaves the drawing and the settings
    // alone.
    const auto [x, y] = numberPair(pos, "pos");
    m_artist->x = x;
    m_artist->y = y;
    m_plotparm.dict().at("value").dict().set("xy", pos);
    return true;
}

bool OrvTextNote::updatetext(const Value &newtext)
{
    if (!m_artist)
        throw std::logic_error(name + ": the note was never drawn");
    // A value that is not text is drawn in its string form, while the settings below keep it as
    // given.
    m_artist->text = newtext.isText() ? newtext.text() : newtext.str();
    m_plotparm.dict().at("value").dict().set("text", newtext);
    return true;
}

void OrvTextNote::loadOwn(h5::HDFStore &, const h5::Group &, const ValueDict &info)
{
    m_plotparm = checkedParm(info.at("plotparm"));
}

// Nothing is left to apply: loadOwn has already put the stored settings in m_plotparm, and plot()
// draws from there.
void OrvTextNote::restore(const ValueDict &) {}

std::shared_ptr<FigArtist> OrvTextNote::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    // Its own settings: a drag or an edit of one note writes into them in place.
    auto n = std::make_shared<OrvTextNote>(newName.value_or(name), ax, m_plotparm.deepCopy());
    return n;
}

void OrvTextNote::remove()
{
    if (!m_artist)
        throw std::logic_error(name + ": the note was never drawn");
    // Taken off the overlay that plot() added it to; m_ax never held it.
    m_host->remove_artist(m_artist);
    m_artist = nullptr;
}

void registerTextNoteKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvTextNote>("OrvTextNote"));
}

} // namespace orvane::visualization
