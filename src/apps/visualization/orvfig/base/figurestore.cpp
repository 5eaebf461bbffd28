/*
 * Keeps a figure's settings beside the live plot objects and carries them both ways: getters read
 * the drawing into dictionaries, setters check dictionaries and apply them. The axes, their artist
 * groups and their settings sit in three registries under the same axes names, which grow and
 * shrink together. A none settings entry means that the axes has not been read yet. The margins
 * are either automatic or held by the user, and m_setMargins remembers which. Dictionaries hold
 * sizes in centimetres, the plot in inches. Pasting and the figure options gather and check their
 * input before they change anything, then apply it through the same setters as a single edit.
 */
#include "apps/visualization/orvfig/base/figurestore.h"

#include "apps/tools/unitconverter.h"
#include "apps/visualization/orvfig/base/fontparm.h"
#include "lib/plot/color.h"
#include "utils/func.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

Q_LOGGING_CATEGORY(lcFigurestore, "orvane.apps.visualization.orvfig.base.figurestore")

namespace orvane::visualization {

namespace {

// The automatic layout is the draw's: a tight pass from the figure's reference margins, so
// that the margins follow from the settings alone and not from the edits before them.
void layOutAutomatically(plot::Figure &fig)
{
    fig.set_layout_engine("tight");
    // Run at once instead of at the next draw, so that margins read right after this call are
    // already the final ones.
    fig.execute_layout();
}

// Margins the user sets hold: the draw's automatic layout would undo them. They are not where
// the automatic layout starts once it is switched on again.
void holdMargins(plot::Figure &fig, double left, double bottom, double right, double top,
                 double wspace, double hspace)
{
    // Read before the adjustment and put back after it; without this pair the user's margins would
    // become the start of a later tight pass.
    const plot::SubplotParams from = fig.layout_reference();
    fig.set_layout_engine("none");
    fig.subplots_adjust(left, bottom, right, top, wspace, hspace);
    fig.set_layout_reference(from);
}

// All four sections exist from the start, because the rest of the store fetches them with `at` and
// does not test for them.
ValueDict freshParm()
{
    return ValueDict{{"figprops", ValueDict{}},
                     {"axesparm", ValueDict{}},
                     {"artristparm", ValueDict{}},
                     {"initdrawparm", ValueDict{}}};
}

Value pair(double a, double b)
{
    return Value::tuple({a, b});
}

Value numbers(const std::vector<double> &v)
{
    ValueList out;
    for (double d : v)
        out.emplace_back(d);
    return Value::list(std::move(out));
}

// Lists and tuples are both taken. The key is passed along so that the message can name the
// setting that was refused.
std::vector<double> toNumbers(const Value &v, const char *key)
{
    if (!v.isSequence())
        throw std::invalid_argument(std::string("figprops: \"") + key +
                                    "\" must be a list of numbers, not " + v.typeName());
    std::vector<double> out;
    for (const Value &item : v.items())
        out.push_back(item.toDouble());
    return out;
}

// Numbers after the second are ignored: (16, 12, 3) gives 16 and 12.
std::pair<double, double> toPair(const Value &v, const char *key)
{
    const std::vector<double> n = toNumbers(v, key);
    if (n.size() < 2)
        throw std::invalid_argument(std::string("figprops: \"") + key + "\" needs two numbers");
    return {n[0], n[1]};
}

constexpr const char *superKeys[] = {"suptitle", "supxlabel", "supylabel"};

// Any key other than the first two selects the y label, so pass entries of superKeys. The
// reference lets setFigprops replace the whole text by assignment.
plot::Figure::SuperText &superText(plot::Figure &fig, const std::string &key)
{
    return key == "suptitle"    ? fig.suptitleText()
           : key == "supxlabel" ? fig.supxlabelText()
                                : fig.supylabelText();
}

// Writes the field names superTextOf reads back. The size goes into the font dictionary, although
// the plot holds it beside the font.
ValueDict readSuperText(const plot::Figure::SuperText &t)
{
    return ValueDict{{"label", t.text},
                     {"font", ValueDict{{"family", t.font.family},
                                        {"style", t.font.style},
                                        {"weight", fontWeightValue(t.font.weight)},
                                        {"size", t.size}}},
                     {"ha", t.ha},
                     {"va", t.va},
                     {"pos", pair(t.x, t.y)},
                     {"color", plot::toHex(t.color, true)}};
}

// Font sizes as matplotlib's font_manager scales the named ones from its default of 10 pt.
double fontPoints(const Value &size)
{
    // Booleans count as numbers and are excluded by name. NaN, infinity, zero and negative sizes
    // fall through to the throw at the end, as does an unknown size name; "large" gives 12 points
    // and "small" 8.33.
    if (size.isNumber() && !size.isBool()) {
        const double d = size.toDouble();
        if (std::isfinite(d) && d > 0)
            return d;
    } else if (size.isText()) {
        static const std::pair<const char *, double> scalings[] = {
            {"xx-small", 0.579}, {"x-small", 0.694}, {"small", 0.833},
            {"medium", 1.0},     {"large", 1.2},     {"x-large", 1.44},
            {"xx-large", 1.728}, {"larger", 1.2},    {"smaller", 0.833}};
        for (const auto &[name, scale] : scalings)
            if (size.text() == name)
                return 10.0 * scale;
    }
    throw std::invalid_argument("font \"size\" " + size.repr() +
                                " is not a size in points or a size name");
}

// The super text a text settings dictionary describes; throws naming the field it refuses.
plot::Figure::SuperText superTextOf(const ValueDict &d)
{
    // Starts from the plot's default text, so an omitted font field keeps its default. The label,
    // position, alignments, colour and font dictionary are required: `at` throws when one is
    // absent.
    plot::Figure::SuperText t;
    t.text = d.at("label").text();
    std::tie(t.x, t.y) = toPair(d.at("pos"), "pos");
    t.ha = d.at("ha").text();
    t.va = d.at("va").text();
    if (t.ha != "center" && t.ha != "left" && t.ha != "right")
        throw std::invalid_argument("\"ha\": '" + t.ha +
                                    "' is not one of 'center', 'right', 'left'");
    if (t.va != "center" && t.va != "top" && t.va != "bottom" && t.va != "baseline" &&
        t.va != "center_baseline")
        throw std::invalid_argument(
            "\"va\": '" + t.va +
            "' is not one of 'top', 'bottom', 'center', 'baseline', 'center_baseline'");
    t.color = plot::toRgba(d.at("color"));
    // The font dictionary may leave fields out: those take the figure's defaults.
    const ValueDict &font = d.at("font").dict();
    // The defaults go in first and the given fields replace them, because fontOf is handed one
    // dictionary with all three keys present.
    ValueDict full{{"family", t.font.family}, {"style", t.font.style}, {"weight", t.font.weight}};
    for (const char *k : {"family", "style", "weight"})
        if (const Value *v = font.find(k))
            full.set(k, *v);
    t.font = fontOf(full, "font", "family", "style", "weight");
    // Read apart from the other font fields, since it may be a size name as well as a number.
    if (const Value *size = font.find("size"))
        t.size = fontPoints(*size);
    return t;
}

} // namespace

// For callers that have just a redraw callback: the other two members of the artist host stay
// empty.
Figurestore::Figurestore(plot::Figure *figure, std::function<void()> drawIdle,
                         std::function<void(int, int)> resizeCanvas)
    : Figurestore(figure, std::move(resizeCanvas), ArtistHost{std::move(drawIdle), {}, {}})
{
}

Figurestore::Figurestore(plot::Figure *figure, std::function<void(int, int)> resizeCanvas,
                         ArtistHost host)
    : fig(figure), parm(freshParm()), m_host(std::make_shared<const ArtistHost>(std::move(host))),
      m_resizeCanvas(std::move(resizeCanvas))
{
    // Artist groups sit below the single key "Figure". Lookups fetch it with `at`, so clear() puts
    // it back as well.
    figobj.set("Figure", {});
}

// Without a callback the request is dropped, so a store can be used with no window behind it.
void Figurestore::requestDraw() const
{
    if (m_host->drawIdle)
        m_host->drawIdle();
}

std::string Figurestore::addaxs(plot::Axes *ax, std::string obname,
                                std::optional<std::string> axtype, Value gsindexing)
{
    // Repeats until the name is free, since the next name may be taken too. Callers must go on
    // with the returned name, not the one they passed.
    while (axs.contains(obname))
        obname = nextname(obname);
    FigAxes entry{ax, axtype.value_or("default"), std::move(gsindexing), {}};
    entry.obname = obname;
    axs.set(obname, std::move(entry));
    // None marks settings not read yet. Together with the empty artist group it lets lookups by
    // `at` succeed for any registered axes.
    axesparm().set(obname, Value());
    figureArtists().set(obname, {});
    return obname;
}

std::pair<bool, std::string> Figurestore::add_twinax(const std::string &axobname,
                                                     const std::string &twinaxis)
{
    // Copied, not referenced, because addaxs below inserts into the same registry and could move
    // the entry.
    const FigAxes base = axs.at(axobname);
    // Any direction other than "x" makes a y twin. For "ax0" and "x" the name asked for below is
    // "ax0_twinx".
    plot::Axes *twin = twinaxis == "x" ? base.ax->twinx() : base.ax->twiny();
    const std::string name =
        addaxs(twin, axobname + "_twin" + twinaxis, "default", base.gsindexing);
    axs.at(name).twinedax = std::make_pair(axobname, twinaxis);
    return {true, name};
}

void Figurestore::addaxparm(const std::string &axobname, const ValueDict &settings)
{
    // Looked up for its throw alone: without it, settings could be filed under an axes that does
    // not exist.
    axs.at(axobname);
    axesparm().set(axobname, settings);
}

// Takes the drawn limits into the stored settings and leaves every other setting as it was stored.
void Figurestore::updateaxlim(const std::string &axobname)
{
    const FigAxes &a = axs.at(axobname);
    Value &entry = axesparm().at(axobname);
    // Settings never read hold no limits to refresh; get_axparm takes the current ones when it
    // reads them.
    if (entry.isNone())
        return;
    ValueDict &d = entry.dict();
    bool changed = false;
    auto store = [&](Value &axis, const char *key, std::pair<double, double> lim) {
        // Stored as a list or a tuple, of integers or floats: the same limits either way.
        if (const Value *was = axis.dict().find(key);
            was && was->isSequence() && was->items().size() == 2 && was->items()[0].isNumber() &&
            was->items()[1].isNumber() && was->items()[0].toDouble() == lim.first &&
            was->items()[1].toDouble() == lim.second)
            return;
        axis.dict().set(key, pair(lim.first, lim.second));
        changed = true;
    };
    // A part may be missing, as the x part is for an x twin, and is then not created.
    if (Value *x = d.find("xaxisparm"))
        store(*x, "xlim", a.ax->get_xlim());
    if (Value *y = d.find("yaxisparm"))
        store(*y, "ylim", a.ax->get_ylim());
    // The view a pan or zoom left now enters what a save writes: the figure is changed.
    if (changed)
        requestDraw();
}

void Figurestore::updateallaxlim()
{
    for (const std::string &name : axs.keys())
        updateaxlim(name);
}

void Figurestore::combainaxeslim(const plot::Axes &ax1, const plot::Axes &ax2)
{
    [[maybe_unused]] const auto lims =
        std::array{ax1.get_xlim(), ax1.get_ylim(), ax2.get_xlim(), ax2.get_ylim()};
}

// On a clash the wrapper is renamed along with its key; otherwise its name stays as it came. The
// caller therefore passes the wrapper's own name as `objname`.
std::string Figurestore::addartist(const std::string &axobname, std::string objname,
                                   std::shared_ptr<FigArtist> obj)
{
    ArtistGroup &group = figureArtists().at(axobname);
    while (group.contains(objname)) {
        objname = nextname(objname);
        obj->setName(objname);
    }
    obj->setAxobname(axobname);
    // The host is shared by the artists of this store, and it is set before filing so that a filed
    // artist can reach its callbacks.
    obj->setHost(m_host);
    group.set(objname, std::move(obj));
    requestDraw();
    return objname;
}

void Figurestore::deleteartist(const std::string &axobname, const std::string &objname)
{
    ArtistGroup &group = figureArtists().at(axobname);
    // Taken off the drawing while still filed: if remove() throws, the entry stays and the store
    // still knows the artist.
    group.at(objname)->remove();
    group.erase(objname);
    requestDraw();
}

void Figurestore::deleteaxes(const std::string &axobname)
{
    // Checked before anything is touched, so the refusal leaves the figure whole.
    if (axs.size() <= 1)
        throw std::invalid_argument("Only one ax exists, you could delete this figure directly!");
    const FigAxes a = axs.at(axobname);
    // Wrappers take off what they drew beside the axes too (a colour bar is an axes of its
    // own), so nothing of theirs stays behind.
    for (const auto &[name, artist] : figureArtists().at(axobname)) {
        // One wrapper's failure is printed and passed over, so that the others are still removed
        // and the axes still goes.
        try {
            artist->remove();
        } catch (const std::exception &e) {
            printMessage(e.what());
        }
    }
    fig->delaxes(a.ax);
    axs.erase(axobname);
    // The plot lets go of the twins of a deleted base; they stay as axes of their own in its
    // cell, and the figure file must say so or it cannot be reopened.
    for (auto &[name, other] : axs)
        if (other.twinedax && other.twinedax->first == axobname)
            other.twinedax.reset();
    // Artists and settings leave with the axes, which keeps the three registries on the same set
    // of names.
    figureArtists().erase(axobname);
    axesparm().erase(axobname);
    requestDraw();
}

std::shared_ptr<FigArtist> Figurestore::getartist(const std::string &axobname,
                                                  const std::string &name)
{
    return figureArtists().at(axobname).at(name);
}

// The list includes `artist` itself when it is filed under this axes; no match gives nullopt, not
// an empty list.
std::optional<std::vector<std::shared_ptr<FigArtist>>>
Figurestore::get_sameartist(const std::string &axobname, const FigArtist &artist)
{
    std::vector<std::shared_ptr<FigArtist>> same;
    const std::string kind = artist.artisttype();
    for (const auto &[name, w] : figureArtists().at(axobname))
        if (w->artisttype() == kind)
            same.push_back(w);
    if (same.empty())
        return std::nullopt;
    return same;
}

// A set, so two artists of one kind give a single entry, and the kinds come out sorted.
std::set<std::string> Figurestore::get_artisttype(const std::string &axobname)
{
    std::set<std::string> kinds;
    for (const auto &[name, w] : figureArtists().at(axobname))
        kinds.insert(w->artisttype());
    return kinds;
}

std::vector<std::string> Figurestore::ax_artistlist(const std::string &axobname)
{
    return figureArtists().at(axobname).keys();
}

// Resets the bookkeeping alone: the plot figure keeps what is drawn on it, and no redraw is
// requested.
void Figurestore::clear()
{
    parm = freshParm();
    figobj = {};
    figobj.set("Figure", {});
    axs = {};
    text = {};
    gs.reset();
    m_setMargins = false;
}

// A 1 x 1 grid counts as no grid, so getfigureparm reads no ratios and no super texts for it; 2 x
// 1 is the smallest that passes.
bool Figurestore::isgrid() const
{
    return gs && gs->nrows() * gs->ncols() > 1;
}

// Throws instead of reporting 1 x 1, so pastecanvasparm needs a grid on both figures.
std::pair<int, int> Figurestore::axgs() const
{
    if (!gs)
        throw std::logic_error("Figurestore.axgs: the figure has no grid layout");
    return {gs->nrows(), gs->ncols()};
}

// "autolayout" comes from the store's own flag. The margins are the figure's current ones, also
// when the automatic layout chose them.
ValueDict Figurestore::subplotsparm() const
{
    const plot::SubplotParams &sp = fig->subplotpars();
    return ValueDict{{"autolayout", !m_setMargins}, {"top", sp.top},
                     {"bottom", sp.bottom},         {"left", sp.left},
                     {"right", sp.right},           {"hspace", sp.hspace},
                     {"wspace", sp.wspace}};
}

void Figurestore::setSubplotsparm(const ValueDict &parm)
{
    const auto need = [&](const char *key) -> const Value & {
        const Value *v = parm.find(key);
        if (!v)
            throw std::invalid_argument(std::string("subplotsparm: \"") + key + "\" is missing");
        return *v;
    };
    // With the automatic layout on, the margin keys are not looked at and may be absent.
    if (need("autolayout").toBool()) {
        m_setMargins = false;
        layOutAutomatically(*fig);
    } else {
        double m[6];
        // The order matches holdMargins' parameters, and the checks below count on it: m[0] and
        // m[2] are left and right, m[1] and m[3] bottom and top.
        const char *keys[6] = {"left", "bottom", "right", "top", "wspace", "hspace"};
        for (int i = 0; i < 6; ++i) {
            const Value &v = need(keys[i]);
            if (!v.isNumber())
                throw std::invalid_argument(std::string("subplotsparm: \"") + keys[i] +
                                            "\" must be a number, not " + v.repr());
            m[i] = v.toDouble();
        }
        // The negated comparison refuses equal margins and also NaN, for which a plain >= would be
        // false.
        if (!(m[0] < m[2]))
            throw std::invalid_argument("subplotsparm: \"left\" must be below \"right\"");
        if (!(m[1] < m[3]))
            throw std::invalid_argument("subplotsparm: \"bottom\" must be below \"top\"");
        // Set after the last check, so refused margins leave both the flag and the figure as they
        // were.
        m_setMargins = true;
        holdMargins(*fig, m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    requestDraw();
}

Value Figurestore::getartristparm(const std::string &artristtype, FigArtist &artrist) const
{
    // Checked first, so that a caller expecting one kind's dictionary is not handed another's.
    if (artrist.artisttype() != artristtype)
        throw std::invalid_argument("getartristparm: the artist \"" + artrist.name + "\" is a " +
                                    artrist.artisttype() + ", not a " + artristtype);
    return artrist.parmgetter();
}

ValueDict Figurestore::getfigureparm()
{
    ValueDict props;
    const auto [w, h] = inchtocm(fig->get_size_inches());
    props.set("figsize", pair(w, h));
    props.set("facecolor", plot::toHex(fig->get_facecolor(), true));
    if (isgrid()) {
        // Ratios are read as floats whether or not the grid was given any, so that a
        // dictionary applied and read again compares equal.
        auto ratios = [](const std::vector<double> &r, int n) {
            // A grid of three rows without ratios reads as 1.0, 1.0, 1.0.
            return r.empty() ? std::vector<double>(size_t(n), 1.0) : r;
        };
        props.set("height_ratios", numbers(ratios(gs->heightRatios(), gs->nrows())));
        props.set("width_ratios", numbers(ratios(gs->widthRatios(), gs->ncols())));
        for (const char *key : superKeys) {
            const plot::Figure::SuperText &t = superText(*fig, key);
            if (!t.text.empty())
                props.set(key, readSuperText(t));
        }
    }
    props.update(subplotsparm());
    // Replaces the stored entry outright, so keys the drawing cannot report, such as "alignedx",
    // drop out of it. Callers that only want to look must save the entry and put it back, as
    // pasteallparm does.
    parm.set("figprops", props);
    return props;
}

// Needs a grid and lists that checkFigprops has accepted; setFigprops sees to both.
void Figurestore::setRatios(const ValueDict &props)
{
    const std::vector<double> widths = toNumbers(props.at("width_ratios"), "width_ratios");
    const std::vector<double> heights = toNumbers(props.at("height_ratios"), "height_ratios");
    // Starts from the old grid's parameters, so whatever else they hold survives the change of
    // ratios.
    plot::GridSpec::Params params = gs->params();
    params.widthRatios = widths;
    params.heightRatios = heights;
    // A grid's ratios are fixed at creation in the plot layer: build the new grid and move
    // every axes placed on the old one to the same cells of the new one.
    std::shared_ptr<plot::GridSpec> grid = plot::GridSpec::create(gs->nrows(), gs->ncols(), params);
    for (const auto &ax : fig->get_axes()) {
        // Axes without a cell, or placed on some other grid, stay where they are.
        const auto &cell = ax->get_subplotspec();
        if (cell && cell->gridspec() == gs)
            ax->set_subplotspec(
                grid->span(cell->rowStart(), cell->rowStop(), cell->colStart(), cell->colStop()));
    }
    // Swapped after the loop, because the loop recognises its axes by comparing with the old grid.
    gs = grid;
    fig->relayout();
}

// Changes nothing and throws on the first bad entry. It checks against this figure's grid, so the
// same dictionary can pass for one figure and fail for another.
void Figurestore::checkFigprops(const ValueDict &p) const
{
    auto need = [&](const char *key) -> const Value & {
        const Value *v = p.find(key);
        if (!v)
            throw std::invalid_argument(std::string("figprops: missing key \"") + key + "\"");
        return *v;
    };
    const auto [w, h] = toPair(need("figsize"), "figsize");
    // Written as negations so that NaN fails along with infinity, zero and negative sizes.
    if (!(std::isfinite(w) && w > 0) || !(std::isfinite(h) && h > 0))
        throw std::invalid_argument("figprops: \"figsize\" must hold a width and a height above 0, "
                                    "not " +
                                    need("figsize").repr());
    try {
        plot::toRgba(need("facecolor"));
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument(std::string("figprops: \"facecolor\": ") + e.what());
    }
    if (isgrid()) {
        const std::pair<const char *, int> ratioKeys[] = {{"height_ratios", gs->nrows()},
                                                          {"width_ratios", gs->ncols()}};
        for (const auto &[key, count] : ratioKeys) {
            const std::vector<double> r = toNumbers(need(key), key);
            // An empty list passes and means no ratios given. Otherwise the count must fit: a grid
            // of 2 rows and 3 columns needs two heights and three widths.
            if (!r.empty() && int(r.size()) != count)
                throw std::invalid_argument(std::string("figprops: \"") + key + "\" holds " +
                                            std::to_string(r.size()) + " entries, the grid has " +
                                            std::to_string(count));
            for (double d : r)
                if (!(std::isfinite(d) && d > 0))
                    throw std::invalid_argument(std::string("figprops: \"") + key +
                                                "\" must hold ratios above 0, not " +
                                                need(key).repr());
        }
    }
    for (const char *key : superKeys) {
        const Value *v = p.find(key);
        if (!v || v->isNone())
            continue;
        try {
            // Built for its exceptions and thrown away; setFigprops builds it again when it
            // applies the text.
            superTextOf(v->dict());
        } catch (const std::exception &e) {
            throw std::invalid_argument(std::string("figprops: \"") + key + "\": " + e.what());
        }
    }
    if (!need("autolayout").toBool()) {
        auto num = [&](const char *key) {
            const Value &v = need(key);
            if (!v.isNumber())
                throw std::invalid_argument(std::string("figprops: \"") + key +
                                            "\" must be a number, not " + v.repr());
            return v.toDouble();
        };
        // The spacings have no order to compare, so they are just fetched, which throws when one
        // is missing or not a number.
        for (const char *key : {"hspace", "wspace"})
            num(key);
        if (!(num("left") < num("right")))
            throw std::invalid_argument("figprops: \"left\" must be below \"right\"");
        if (!(num("bottom") < num("top")))
            throw std::invalid_argument("figprops: \"bottom\" must be below \"top\"");
    }
}

void Figurestore::setFigprops(const ValueDict &newFigprops)
{
    // Everything the plot could refuse is checked first, so a refused canvas changes nothing.
    checkFigprops(newFigprops);
    // The canvas gets 100 pixels per inch: 25.4 x 12.7 cm is 10 x 5 inches and asks for 1000 x 500
    // pixels.
    const auto [wIn, hIn] = cmtoinch(toPair(newFigprops.at("figsize"), "figsize"));
    fig->set_size_inches(wIn, hIn);
    if (m_resizeCanvas)
        m_resizeCanvas(int(std::lround(wIn * 100)), int(std::lround(hIn * 100)));
    fig->set_facecolor(plot::toRgba(newFigprops.at("facecolor")));
    if (isgrid())
        setRatios(newFigprops);
    // An absent or none entry leaves the drawn text alone; it does not clear it.
    for (const char *key : superKeys) {
        const Value *v = newFigprops.find(key);
        if (v && !v->isNone())
            superText(*fig, key) = superTextOf(v->dict());
    }
    // Label alignment only ever joins labels, as the plot's does: false leaves them as they are.
    for (const char *k : {"alignedx", "alignedy"}) {
        const Value *v = newFigprops.find(k);
        if (v && v->toBool())
            k == std::string("alignedx") ? fig->align_xlabels() : fig->align_ylabels();
    }
    // The layout comes after size, ratios and texts, because the tight pass depends on all of
    // them.
    m_setMargins = !newFigprops.at("autolayout").toBool();
    if (!m_setMargins) {
        layOutAutomatically(*fig);
    } else {
        auto num = [&](const char *k) { return newFigprops.at(k).toDouble(); };
        holdMargins(*fig, num("left"), num("bottom"), num("right"), num("top"), num("wspace"),
                    num("hspace"));
    }
    requestDraw();
    // Merged, not replaced: stored keys the new dictionary lacks keep their values. It runs last,
    // so an exception on the way leaves the stored settings unchanged.
    parm.at("figprops").dict().update(newFigprops);
}

} // namespace orvane::visualization

namespace orvane::visualization {

// Automatic mode only switches parts off, so a part the caller declined stays out. The result is
// also stored for the axes, even when it is partial.
ValueDict Figurestore::get_axparm(const std::string &axobname, bool autoMode, bool face, bool xaxis,
                                  bool yaxis, bool zaxis)
{
    const FigAxes &a = axs.at(axobname);
    ValueDict d{{"type", a.axtype}};
    if (autoMode) {
        // A twin leaves to its base what they have in common: for "ax0_twinx" the face and x parts
        // are dropped and the y part is read. A shared axis is likewise left to its partner.
        const bool twinX = a.twinedax && a.twinedax->second == "x";
        const bool twinY = a.twinedax && a.twinedax->second == "y";
        if (twinX)
            face = xaxis = false;
        if (a.ax->sharedX())
            xaxis = false;
        if (twinY)
            face = yaxis = false;
        if (a.ax->sharedY())
            yaxis = false;
    }
    if (face)
        d.set("faceparm", get_axfaceparm(axobname));
    if (xaxis)
        d.set("xaxisparm", get_xaxisparm(axobname));
    if (yaxis)
        d.set("yaxisparm", get_yaxisparm(axobname));
    if (zaxis && a.axtype == "3d")
        d.set("zaxisparm", get_zaxisparm(axobname));
    axesparm().set(axobname, d);
    return d;
}

// With none as `oldparm` every part present is applied. Otherwise `oldparm` must hold each part
// that `newparm` does, since the comparison fetches it with `at`.
void Figurestore::setaxparm(const std::string &axobname, const ValueDict &newparm,
                            const Value &oldparm)
{
    for (const char *part : {"faceparm", "xaxisparm", "yaxisparm", "zaxisparm"}) {
        const Value *v = newparm.find(part);
        if (!v || v->isNone())
            continue;
        // After an edit only the parts that changed are applied again.
        if (!oldparm.isNone() && *v == oldparm.dict().at(part))
            continue;
        const ValueDict &d = v->dict();
        if (part == std::string("faceparm"))
            setaxfaceparm(axobname, d);
        else if (part == std::string("xaxisparm"))
            setxaxisparm(axobname, d);
        else if (part == std::string("yaxisparm"))
            setyaxisparm(axobname, d);
        else
            setzaxisparm(axobname, d);
    }
}

void Figurestore::axsetter(const ValueDict &newparm, const std::string &axobname)
{
    axs.at(axobname);
    // Kept by value for the comparison, because the entry is overwritten at the end.
    const Value old = axesparm().at(axobname);
    setaxparm(axobname, newparm, old);
    requestDraw();
    // Stored once the setters are through, so a throw keeps the old record. The entry is replaced
    // whole: parts missing from `newparm` are gone from it.
    axesparm().set(axobname, newparm);
}

} // namespace orvane::visualization

namespace orvane::visualization {

void Figurestore::pasteallparm(Figurestore &source)
{
    // Axes are paired by registration order, so figures with different numbers of axes have no
    // pairing and nothing is pasted.
    if (source.axcount() != axcount())
        return;
    // Settings never read (a twin added from the menu and never opened) are read from the
    // live figure as its dialog would, without keeping them: the copy stays as it was.
    auto readUnkept = [](Figurestore &s, const std::string &name, bool autoMode,
                         const ValueDict *like = nullptr) {
        // get_axparm stores what it reads, so the entry is saved here and put back both on return
        // and on a throw.
        const Value kept = s.axesparm().at(name);
        // Only the parts `like` holds: an axis without major ticks (a pie's) has no part.
        auto wants = [&](const char *part) { return !like || like->contains(part); };
        ValueDict read;
        try {
            read = s.get_axparm(name, autoMode, wants("faceparm"), wants("xaxisparm"),
                                wants("yaxisparm"), wants("zaxisparm"));
        } catch (...) {
            s.axesparm().set(name, kept);
            throw;
        }
        s.axesparm().set(name, kept);
        return read;
    };
    // Everything to paste is gathered and checked before anything changes.
    struct ArtistPaste {
        std::shared_ptr<FigArtist> to;
        Value parm, before;
    };
    struct AxesPaste {
        std::string name;
        ValueDict parm, drawn;
        Value stored;
    };
    std::vector<ArtistPaste> artists;
    std::vector<AxesPaste> axes;
    auto target = axs.begin();
    for (auto src = source.axs.begin(); src != source.axs.end(); ++src, ++target) {
        const ArtistGroup &from = source.figobj.at("Figure").at(src->first);
        ArtistGroup &to = figureArtists().at(target->first);
        // Artists are paired by position until the shorter group ends. A source of line, bar, line
        // onto a target of line, line pastes the first; the second pair differs in kind and the
        // third has no partner.
        auto t = to.begin();
        for (auto f = from.begin(); f != from.end() && t != to.end(); ++f, ++t)
            if (f->second->artisttype() == t->second->artisttype() &&
                f->second->plotparm().isDict())
                artists.push_back(
                    {t->second, f->second->plotparm(), Value(t->second->plotparm()).deepCopy()});
        // Axes of different types exchange no settings, though their artists are still paired
        // above.
        if (src->second.axtype == target->second.axtype) {
            const Value &entry = source.axesparm().at(src->first);
            // The target's stored entry may lack parts its own read left out (a twin or a
            // shared axis), which the edit's comparison cannot do without: every part pasted
            // is read from the target as drawn.
            ValueDict pasted = entry.isDict() ? Value(entry).deepCopy().dict()
                                              : readUnkept(source, src->first, true);
            // An axis of the target without major ticks (a pie's) has no tick style to take.
            for (const char *part : {"xaxisparm", "yaxisparm", "zaxisparm"})
                if (pasted.contains(part) &&
                    (part[0] == 'z' ? target->second.axtype != "3d"
                                    : majorTicks(target->first, part[0]).empty()))
                    pasted.erase(part);
            ValueDict drawn = readUnkept(*this, target->first, false, &pasted);
            axes.push_back({target->first, std::move(pasted), std::move(drawn),
                            Value(axesparm().at(target->first)).deepCopy()});
        }
    }
    ValueDict figprops = Value(source.parm.at("figprops")).deepCopy().dict();
    // Empty means the source's figure settings were never read. They are taken from its drawing,
    // and its stored entry is put back, since getfigureparm overwrites it.
    if (figprops.empty()) {
        const Value kept = Value(source.parm.at("figprops")).deepCopy();
        figprops = source.getfigureparm();
        source.parm.set("figprops", kept);
    }
    // Tested against this figure's grid while nothing has changed yet: a 2 x 1 source is refused
    // by a 1 x 2 target here, although both can have two axes.
    checkFigprops(figprops);
    const Value storedFigprops = Value(parm.at("figprops")).deepCopy();
    // Both versions are kept for a rollback: what is drawn, to be applied again, and what was
    // stored, which may be empty or differ from the drawing.
    const ValueDict drawnFigprops = getfigureparm();
    parm.set("figprops", storedFigprops);

    // A setter that refuses part way puts every target back as it was drawn: the paste is
    // whole or not at all.
    std::size_t artistsDone = 0, axesTouched = 0;
    bool figureDone = false;
    try {
        for (; artistsDone < artists.size(); ++artistsDone)
            artists[artistsDone].to->setPlotparm(artists[artistsDone].parm);
        for (const AxesPaste &a : axes) {
            ++axesTouched;
            // The drawn state becomes the old settings axsetter compares with, so only parts that
            // differ from the drawing are applied.
            axesparm().set(a.name, a.drawn);
            axsetter(a.parm, a.name);
        }
        // Set before the call, so that a failure inside setFigprops is rolled back as well.
        figureDone = true;
        setFigprops(figprops);
    } catch (...) {
        try {
            if (figureDone) {
                setFigprops(drawnFigprops);
                parm.set("figprops", storedFigprops);
            }
            // Walks back from the last one touched; the decrement inside the test lets the
            // unsigned index stop after 0.
            for (std::size_t i = axesTouched; i-- > 0;) {
                // None as the old settings forces every drawn part to be applied, as it is unknown
                // which ones the failed setter reached. The stored entry then returns, even if it
                // was none.
                setaxparm(axes[i].name, axes[i].drawn, Value());
                axesparm().set(axes[i].name, axes[i].stored);
            }
            for (std::size_t i = artistsDone; i-- > 0;)
                if (artists[i].before.isDict())
                    artists[i].to->setPlotparm(artists[i].before);
            requestDraw();
        } catch (const std::exception &e) {
            // Logged and not thrown on, so the exception that leaves is the one that refused the
            // paste.
            qCWarning(lcFigurestore, "a refused paste could not put the figure back: %s", e.what());
        }
        throw;
    }
}

void Figurestore::pastecanvasparm(const Figurestore &source)
{
    const ValueDict copy = source.parm.at("figprops").dict();
    // Grids of the same shape take the whole dictionary through setFigprops with its checks; the
    // other branch applies size, face colour and margins.
    const bool sameGrid = source.axgs() == axgs();
    if (sameGrid) {
        setFigprops(copy);
    } else {
        qCWarning(lcFigurestore, "this two fig have different gridspec, some parm will lost");
        const auto [wIn, hIn] = cmtoinch(toPair(copy.at("figsize"), "figsize"));
        fig->set_size_inches(wIn, hIn);
        if (m_resizeCanvas)
            m_resizeCanvas(int(std::lround(wIn * 100)), int(std::lround(hIn * 100)));
        fig->set_facecolor(plot::toRgba(copy.at("facecolor")));
        auto num = [&](const char *k) { return copy.at(k).toDouble(); };
        fig->subplots_adjust(num("left"), num("bottom"), num("right"), num("top"), num("wspace"),
                             num("hspace"));
    }
    requestDraw();
    // Keys this figure does not store yet are passed over, not added.
    ValueDict &stored = parm.at("figprops").dict();
    for (const auto &[k, v] : copy) {
        // Ratio lists of another grid shape would not fit this figure's grid.
        if (!sameGrid && (k == "height_ratios" || k == "width_ratios"))
            continue;
        if (stored.contains(k))
            stored.set(k, v);
    }
}

// ---- lookups and the figure options ----

namespace {

// No partner and a partner that is not registered here give the same answer: no name.
std::optional<std::string> partnerName(const Registry<FigAxes> &axs, const plot::Axes *partner)
{
    if (!partner)
        return std::nullopt;
    for (const auto &[name, a] : axs)
        if (a.ax == partner)
            return name;
    return std::nullopt;
}

} // namespace

// A twin's own record goes before the plot's link, so "ax0_twinx" answers "ax0" without a search.
std::optional<std::string> Figurestore::xshare(const std::string &axobname) const
{
    const FigAxes &a = axs.at(axobname);
    if (a.twinedax && a.twinedax->second == "x")
        return a.twinedax->first;
    return partnerName(axs, a.ax->sharedX());
}

std::optional<std::string> Figurestore::yshare(const std::string &axobname) const
{
    const FigAxes &a = axs.at(axobname);
    // Every direction but "x" counts as a y twin, matching the choice add_twinax makes.
    if (a.twinedax && a.twinedax->second != "x")
        return a.twinedax->first;
    return partnerName(axs, a.ax->sharedY());
}

std::string Figurestore::axobnameOf(const plot::Axes *ax) const
{
    for (const auto &[name, a] : axs)
        if (a.ax == ax)
            return name;
    throw std::out_of_range("the axes is not registered in this figure");
}

// A text with `xy` is a note, so it is excluded even if its label matches a figure text. The kind
// is tested first, which makes the cast valid; null gives false.
bool Figurestore::isFigureText(const plot::Artist *a) const
{
    return a && a->kind() == plot::Artist::Kind::Text && !static_cast<const plot::Text *>(a)->xy &&
           text.contains(a->get_label());
}

bool Figurestore::isNote(const plot::Artist *a) const
{
    return a && a->kind() == plot::Artist::Kind::Text && static_cast<const plot::Text *>(a)->xy;
}

// The gid is required because wrapperOf uses it as the artist's name. Without one, a line cannot
// be traced to its wrapper.
bool Figurestore::isRefLine(const plot::Artist *a) const
{
    return a && !a->get_gid().empty() &&
           (a->kind() == plot::Artist::Kind::AxLine || a->kind() == plot::Artist::Kind::Line);
}

// Spans follow the same rule as lines: a polygon without a gid is not a reference span.
bool Figurestore::isRefSpan(const plot::Artist *a) const
{
    return a && !a->get_gid().empty() &&
           (a->kind() == plot::Artist::Kind::AxSpan || a->kind() == plot::Artist::Kind::Polygon);
}

std::shared_ptr<FigArtist> Figurestore::wrapperOf(const plot::Artist *a, const plot::Axes *ax) const
{
    // Tested before the axes is looked up, because a figure text belongs to none and `ax` may be
    // null for it. `a` itself must not be null.
    if (isFigureText(a))
        return text.at(a->get_label());
    const std::string axname = axobnameOf(ax);
    // Notes are filed under their label, other artists under their gid. A name the group does not
    // hold gives a null pointer, not an exception.
    const std::string name = isNote(a) ? a->get_label() : a->get_gid();
    const ArtistGroup &group = figureArtists().at(axname);
    return group.contains(name) ? group.at(name) : nullptr;
}

void Figurestore::applyFigureOptions(const ValueDict &options)
{
    // Every part is looked up before anything changes, so settings that name an axes or an
    // artist the figure no longer has change nothing.
    const ValueDict &figprops = options.at("figprops").dict();
    // These lists point into `options`, which must stay unchanged until the function returns.
    // Entries equal to the stored ones are left out, so just the edited axes are applied.
    std::vector<std::pair<std::string, const ValueDict *>> axes;
    for (const auto &[axname, entry] : options.at("axesparm").dict()) {
        const Value *stored = parm.at("axesparm").dict().find(axname);
        if (!stored)
            throw std::invalid_argument("Figure Options: the figure has no axes \"" + axname +
                                        "\"");
        if (!(*stored == entry))
            axes.emplace_back(axname, &entry.dict());
    }
    std::vector<std::pair<std::shared_ptr<FigArtist>, const Value *>> artists;
    if (const Value *records = options.find("artristparm"))
        for (const auto &[key, rec] : records->dict()) {
            const std::string axname = rec.dict().at("axname").text();
            // The key is axes name, underscore, artist name: with "ax0", "ax0_line0" gives
            // "line0". The axes name comes from the record, as splitting at an underscore would go
            // wrong for "ax0_twinx_line0".
            const std::string name = key.substr(axname.size() + 1);
            // Deleted while the dialog was open.
            const ArtistGroup *group = figureArtists().find(axname);
            if (!group || !group->contains(name))
                throw std::invalid_argument("Figure Options: the axes \"" + axname +
                                            "\" has no artist \"" + name + "\"");
            auto w = getartist(axname, name);
            const Value &pp = rec.dict().at("parm");
            if (!(pp == w->plotparm()))
                artists.emplace_back(std::move(w), &pp);
        }
    const bool figure = !(Value(figprops) == parm.at("figprops"));
    // The figure goes first: setFigprops checks its whole dictionary before changing anything, so
    // a refused canvas leaves the axes and artists untouched as well.
    if (figure)
        setFigprops(figprops);
    for (const auto &[axname, entry] : axes)
        axsetter(*entry, axname);
    for (const auto &[w, pp] : artists)
        w->applyset(*pp, true);
    // OK with nothing changed changes nothing a save writes: no redraw, no mark.
    if (figure || !axes.empty() || !artists.empty())
        requestDraw();
}

} // namespace orvane::visualization
