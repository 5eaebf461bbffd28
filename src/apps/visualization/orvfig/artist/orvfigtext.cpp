#include "apps/visualization/orvfig/artist/orvfigtext.h"

#include "apps/visualization/orvfig/artist/artistdata.h"
#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/artistkind.h"
#include "lib/plot/figure.h"

#include <stdexcept>

namespace orvane::visualization {

namespace {

const char *kOverlayTag = "orvane:figtext";

} // namespace

plot::Axes *figureTextAxes(plot::Figure *fig)
{
    for (const auto &ax : fig->get_axes())
        if (!ax->axison() && ax->get_title("left") == kOverlayTag)
            return ax.get();
    plot::Axes *ax = fig->add_axes(plot::Bbox{0, 0, 1, 1});
    ax->set_axis_off();
    ax->set_facecolor({0, 0, 0, 0});
    for (plot::Spine &s : ax->spines)
        s.visible = false;
    // The overlay is told apart by a title that is never shown (the axis is off).
    ax->titleLeft.text = kOverlayTag;
    ax->titleLeft.fontsize = 0;
    ax->set_xlim(0, 1);
    ax->set_ylim(0, 1);
    return ax;
}

void applyTextValue(plot::Text &t, const ValueDict &value)
{
    auto str = [](const Value &v) { return Value(labelText(v)); };
    plot::setArtistProperty(t, "text", str(value.at("text")));
    const Value &font = value.at("fontdict");
    if (!font.isDict())
        throw std::invalid_argument("fontdict must be a dict, not " + font.typeName());
    // Every entry is a text property by its own name or one of its other names; the
    // drawing refuses a name it has no property for, naming it.
    static const std::pair<const char *, const char *> aliases[] = {
        {"fontfamily", "family"},      {"fontname", "family"},     {"style", "fontstyle"},
        {"weight", "fontweight"},      {"size", "fontsize"},       {"c", "color"},
        {"horizontalalignment", "ha"}, {"verticalalignment", "va"}};
    for (const auto &[key, v] : font.dict()) {
        std::string property = key;
        for (const auto &[name, prop] : aliases)
            if (key == name)
                property = prop;
        if (property == "fontsize")
            plot::setArtistProperty(t, property, Value(pointSize(v, key.c_str())));
        else if (property == "color")
            plot::setArtistProperty(t, property, checkedColor(v));
        else if (property == "family" || property == "fontstyle" || property == "fontweight" ||
                 property == "ha" || property == "va")
            plot::setArtistProperty(t, property, str(v));
        else
            plot::setArtistProperty(t, property, v);
    }
    // The note's own colour wins over the font's, as keywords over a fontdict.
    plot::setArtistProperty(t, "color", checkedColor(value.at("color")));
    plot::setArtistProperty(t, "rotation", Value(number(value.at("rotation"), "rotation")));
    plot::setArtistProperty(t, "ha", str(value.at("ha")));
    plot::setArtistProperty(t, "va", str(value.at("va")));
    // The box is sized by the font, so it follows the font's keys.
    if (const Value *bbox = value.find("bbox"))
        plot::setArtistProperty(t, "bbox", *bbox);
}

OrvFigText::OrvFigText(std::string name_, plot::Figure *fig, Value plotparm)
{
    m_plotparm = checkedParm(plotparm);
    name = std::move(name_);
    m_fig = fig;
}

void OrvFigText::plot()
{
    if (!m_fig)
        throw std::logic_error(name + ": the text has no figure");
    if (!m_plotparm.isDict())
        throw std::logic_error(name + ": the text has no settings");
    const Value &value = m_plotparm.dict().at("value");
    if (!value.isDict())
        throw std::invalid_argument(name + ": \"value\" must be a dict");
    const auto [x, y] = numberPair(value.dict().at("xy"), "xy", "a pair of numbers");
    auto t = std::make_unique<plot::Text>();
    t->x = x;
    t->y = y;
    t->coords = plot::Coords::Axes; // the overlay spans the figure: axes fractions are figure's
    applyTextValue(*t, value.dict());
    t->set_picker(15.0);
    t->set_label(name);
    t->draggable = true;
    m_ax = figureTextAxes(m_fig);
    m_artist = static_cast<plot::Text *>(m_ax->add_artist(std::move(t)));
}

std::vector<std::string> OrvFigText::savedKeys() const
{
    return {"objtype", "name", "plotparm"};
}

void OrvFigText::loadOwn(h5::HDFStore &, const h5::Group &, const ValueDict &info)
{
    // The text goes on the figure given at construction, whatever axes load() is given.
    m_plotparm = checkedParm(info.at("plotparm"));
}

std::shared_ptr<FigArtist> OrvFigText::copy(std::optional<std::string>, plot::Axes *)
{
    return nullptr; // figure texts are not copied
}

void OrvFigText::remove()
{
    if (!m_artist)
        throw std::logic_error(name + ": the text was never drawn");
    m_ax->remove_artist(m_artist);
    m_artist = nullptr;
}

bool OrvFigText::updatepos(double x, double y)
{
    if (!m_artist)
        throw std::logic_error(name + ": the text was never drawn");
    m_artist->x = x;
    m_artist->y = y;
    m_plotparm.dict().at("value").dict().set("xy", Value::list({x, y}));
    return true;
}

bool OrvFigText::updatetext(const Value &newtext)
{
    if (!m_artist)
        throw std::logic_error(name + ": the text was never drawn");
    m_artist->text = newtext.isText() ? newtext.text() : newtext.str();
    m_plotparm.dict().at("value").dict().set("text", newtext);
    return true;
}

void registerFigTextKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvFigText>("OrvFigText"));
}

} // namespace orvane::visualization
