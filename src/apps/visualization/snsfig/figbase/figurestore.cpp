/*
 * Reads and applies the figure-level settings of a statistical figure. getfigprops takes them from
 * the live figure, while setFigprops checks a dictionary, changes the figure, merges the
 * dictionary into parm and asks for a redraw. Sizes are centimetres in the dictionaries and inches
 * in the figure.
 */
#include "apps/visualization/snsfig/figbase/figurestore.h"

#include "apps/tools/unitconverter.h"
#include "lib/plot/color.h"
#include "lib/plot/figure.h"

#include <cmath>
#include <stdexcept>

namespace orvane::visualization::sns {

namespace {

// Index i here pairs with index i of the spacing array in getfigprops, so both must keep the same
// order and length.
const char *const kSpacing[] = {"left", "bottom", "right", "top", "wspace", "hspace"};
const char *const kTexts[] = {"suptitle", "supxlabel", "supylabel"};

// Text is refused even if it spells a number; the key serves only the error message.
double finiteNumber(const Value &v, const std::string &key)
{
    if (!v.isInt() && !v.isFloat())
        throw std::invalid_argument("figprops: \"" + key + "\" is a " + v.typeName() +
                                    ", not a number");
    const double d = v.toDouble();
    if (!std::isfinite(d))
        throw std::invalid_argument("figprops: \"" + key + "\" is not finite");
    return d;
}

} // namespace

// The figure is not owned and must outlive this object; a null one is refused here, so the methods
// use it unchecked.
Figurestore::Figurestore(plot::Figure *fig, std::function<void()> redraw)
    : m_fig(fig), m_redraw(std::move(redraw))
{
    if (!m_fig)
        throw std::invalid_argument("Figurestore: no figure");
}

// The result holds exactly the keys that setFigprops accepts.
ValueDict Figurestore::getfigprops() const
{
    ValueDict props;
    const auto [w, h] = inchtocm(m_fig->get_size_inches());
    props.set("figsize", Value::tuple({w, h}));
    props.set("facecolor", plot::toHex(m_fig->get_facecolor(), true));
    props.set("suptitle", m_fig->get_suptitle());
    props.set("supxlabel", m_fig->get_supxlabel());
    props.set("supylabel", m_fig->get_supylabel());
    const plot::SubplotParams &sp = m_fig->subplotpars();
    const double spacing[] = {sp.left, sp.bottom, sp.right, sp.top, sp.wspace, sp.hspace};
    for (size_t i = 0; i < 6; ++i)
        props.set(kSpacing[i], spacing[i]);
    return props;
}

void Figurestore::setFigprops(const ValueDict &props)
{
    // Checked whole first: a refused dictionary changes nothing.
    std::optional<std::pair<double, double>> size;
    // The colour is parsed during the check, so one that cannot be read throws before the figure
    // is touched.
    std::optional<plot::Rgba> face;
    for (const auto &[key, v] : props) {
        if (key == "figsize") {
            if (!v.isSequence() || v.items().size() != 2)
                throw std::invalid_argument("figprops: \"figsize\" is no (width, height) pair");
            const double w = finiteNumber(v.items()[0], key), h = finiteNumber(v.items()[1], key);
            if (w <= 0 || h <= 0)
                throw std::invalid_argument("figprops: \"figsize\" must be positive");
            size = std::pair{w, h};
        } else if (key == "facecolor") {
            try {
                face = plot::toRgba(v);
            } catch (const std::exception &e) {
                throw std::invalid_argument(std::string("figprops: \"facecolor\": ") + e.what());
            }
        } else if (std::find(std::begin(kTexts), std::end(kTexts), key) != std::end(kTexts)) {
            if (!v.isText())
                throw std::invalid_argument("figprops: \"" + key + "\" is a " + v.typeName() +
                                            ", not a str");
        } else if (std::find(std::begin(kSpacing), std::end(kSpacing), key) != std::end(kSpacing)) {
            finiteNumber(v, key);
        } else {
            throw std::invalid_argument("figprops: unknown setting \"" + key + "\"");
        }
    }
    const plot::SubplotParams &sp = m_fig->subplotpars();
    // Falls back to the figure's present value for a key that is not given. The limits are thus
    // compared as they would end up: left = 0.9 alone is refused when the current right is 0.88.
    auto num = [&](const char *k, double current) {
        const Value *v = props.find(k);
        return v ? v->toDouble() : current;
    };
    const double left = num("left", sp.left), right = num("right", sp.right);
    const double bottom = num("bottom", sp.bottom), top = num("top", sp.top);
    if (left >= right || bottom >= top)
        throw std::invalid_argument("figprops: left must be below right and bottom below top");

    if (size) {
        // A figsize of (25.4, 12.7) cm becomes 10 by 5 inches.
        const auto [wIn, hIn] = cmtoinch(*size);
        m_fig->set_size_inches(wIn, hIn);
    }
    if (face)
        m_fig->set_facecolor(*face);
    if (const Value *v = props.find("suptitle"))
        m_fig->suptitle(v->text());
    if (const Value *v = props.find("supxlabel"))
        m_fig->supxlabel(v->text());
    if (const Value *v = props.find("supylabel"))
        m_fig->supylabel(v->text());
    // All six values go in together, so spacings missing from the dictionary are passed with their
    // current values.
    m_fig->subplots_adjust(left, bottom, right, top, num("wspace", sp.wspace),
                           num("hspace", sp.hspace));
    // parm is public and may lack this entry or hold something else under it; a value that is no
    // dictionary is replaced by an empty one.
    if (!parm.contains("figprops") || !parm.at("figprops").isDict())
        parm.set("figprops", ValueDict{});
    // Keys from earlier calls stay unless given again. The deep copy keeps later changes to the
    // caller's values out of parm.
    for (const auto &[key, v] : props)
        parm.at("figprops").dict().set(key, v.deepCopy());
    // Comes last, so the callback finds both the figure and parm up to date; without a callback
    // nothing is redrawn here.
    if (m_redraw)
        m_redraw();
}

} // namespace orvane::visualization::sns
