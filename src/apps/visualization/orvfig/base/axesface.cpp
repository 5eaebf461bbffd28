// Face settings of one axes: the part of the figure store that reads and applies "faceparm".
#include "apps/visualization/orvfig/base/figurestore.h"

#include "apps/visualization/orvfig/base/fontparm.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/color.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace orvane::visualization {

namespace {

// Reads the look of one axes into a flat dictionary and applies such a dictionary back, under the
// same keys. The reader takes its values from the live plot objects and turns to the axes' extras
// where those cannot tell how a value was given, as with the aspect word or the spelling of the
// legend colour. The writer works through title, face colour, aspect, spines, legend and grid in
// that order and records those extras for the next read. Aspect modes that move the limits also
// leave a snapshot in the axes' squared member, and a later call uses it to put the earlier limits
// back.
constexpr std::array<const char *, 4> spineNames{"bottom", "top", "left", "right"};

// Index of a spine in the plot layer's order (left, right, bottom, top).
size_t spineIndex(const std::string &name)
{
    // The order here differs from spineNames, so a position in that array is not an index into
    // ax.spines: "bottom" is first there but 2 here. Any name other than the three tested gives 3,
    // the top spine, so callers pass names from spineNames.
    if (name == "left")
        return 0;
    if (name == "right")
        return 1;
    if (name == "bottom")
        return 2;
    return 3;
}

std::string hex(const plot::Rgba &c)
{
    return plot::toHex(c, true);
}

// A colour as it was given when it is the one drawn, else as drawn.
Value colorAsGiven(const ValueDict &extras, const char *key, const plot::Rgba &drawn)
{
    // The drawn colour decides. With "red" in the extras and red on screen the word "red" comes
    // back; if the drawn colour has since changed, the stored word is stale and the hex form is
    // returned.
    if (const Value *v = extras.find(key)) {
        // A stored value that does not parse as a colour counts as not matching, so reading falls
        // through to the hex form instead of failing.
        try {
            if (plot::toRgba(*v) == drawn)
                return *v;
        } catch (const std::invalid_argument &) {
        }
    }
    return hex(drawn);
}

// Spine.set_position of a face dictionary's position: a pair, or "center" or "zero".
void applySpinePosition(plot::Spine &sp, const Value &loc, const std::string &key)
{
    // The shape check throws inside this try on purpose: its message and those of setSpinePosition
    // both leave with the dictionary key in front, which tells the user which of the four spines
    // was wrong.
    try {
        if (loc.isText()) {
            plot::setSpinePosition(sp, loc.text());
            return;
        }
        if (!loc.isSequence() || loc.items().size() != 2 || !loc.items()[0].isText())
            throw std::invalid_argument("must be a pair of a position type and an amount");
        plot::setSpinePosition(sp, loc.items()[0].text(), loc.items()[1].toDouble());
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument("faceparm: \"" + key + "\": " + e.what());
    }
}

// matplotlib's axis(mode) for the mode words the face dictionary can carry.
void applyAxisMode(plot::Axes &ax, const std::string &mode)
{
    if (mode == "auto") {
        ax.set_aspect("auto");
    } else if (mode == "equal" || mode == "scaled" || mode == "image") {
        // The three words do the same here; they stay apart only in the extras, where the word
        // that was given is recorded.
        ax.set_aspect("equal");
        if (auto *ax3 = dynamic_cast<plot::Axes3D *>(&ax))
            ax3->set_equal_limits();
    } else if (mode == "square") {
        ax.set_aspect("equal");
        // mplot3d's equal aspect moves the three limits before the square is taken.
        if (auto *ax3 = dynamic_cast<plot::Axes3D *>(&ax))
            ax3->set_equal_limits();
        const auto [x0, x1] = ax.get_xlim();
        const auto [y0, y1] = ax.get_ylim();
        // The longer span wins and both axes keep their starting end. With x from 0 to 10 and y
        // from 5 to 1 the span is 10, so x stays 0 to 10 and y becomes 5 to -5: an inverted axis
        // remains inverted.
        const double span = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        ax.set_xlim(x0, x0 + (x1 >= x0 ? span : -span));
        ax.set_ylim(y0, y0 + (y1 >= y0 ? span : -span));
    } else if (mode == "tight") {
        ax.autoscale_view(true);
    } else if (mode == "on") {
        ax.set_axis_on();
    } else if (mode == "off") {
        ax.set_axis_off();
    } else {
        // "customed" would end up here too, so setaxfaceparm handles it before calling this
        // function.
        throw std::invalid_argument("faceparm: \"aspecttype\": unrecognized string '" + mode +
                                    "' to axis; try 'on' or 'off'");
    }
}

// The modes whose limits stay moved until another mode puts the earlier ones back.
bool movesLimits(const std::string &mode, bool threeD)
{
    // This has to agree with the branches of applyAxisMode that change limits: "square" on any
    // axes, and the equal modes where set_equal_limits is called, which is on 3-D axes.
    return mode == "square" || (threeD && (mode == "equal" || mode == "scaled" || mode == "image"));
}

} // namespace

ValueDict Figurestore::get_axfaceparm(const std::string &axobname)
{
    const FigAxes &a = axs.at(axobname);
    const plot::Axes &ax = *a.ax;
    const ValueDict &x = a.extras;
    ValueDict d;
    d.set("title", ax.get_title());
    d.set("titleColor", hex(ax.titleCenter.color));
    d.set("fontname_tl", ax.titleCenter.font.family);
    d.set("fontstyle_tl", ax.titleCenter.font.style);
    d.set("fontweight_tl", fontWeightValue(ax.titleCenter.font.weight));
    d.set("fontsize_tl", ax.titleCenter.fontsize);
    d.set("axfc", hex(ax.get_facecolor()));
    // A numeric aspect reads as "square" unless it was given as a number ("customed"). A 3-D
    // axes keeps its aspect as a word, "equal" or the equal mode it was given.
    const Value *aspectGiven = x.find("aspecttype");
    const std::string given = aspectGiven && aspectGiven->isText() ? aspectGiven->text() : "";
    std::string aspect = "auto";
    // Without a numeric aspect the answer is "auto" whatever the extras say. On a 3-D axes with an
    // aspect, a recorded "scaled" comes back as "scaled", while a recorded "tight" reads as
    // "equal".
    if (ax.get_aspect()) {
        if (given == "customed")
            aspect = given;
        else if (dynamic_cast<const plot::Axes3D *>(&ax))
            aspect = movesLimits(given, true) ? given : "equal";
        else
            aspect = "square";
    }
    d.set("aspecttype", aspect);
    // The 1 keeps the key numeric when there is no aspect; the setter reads this key for
    // "customed" alone.
    d.set("aspectvalue", ax.get_aspect() ? Value(*ax.get_aspect()) : Value(1));
    for (const std::string s : spineNames) {
        // Keys are the spine name plus a suffix, such as "leftwidth" or "topVis"; the loop in
        // setaxfaceparm builds the same ones.
        const plot::Spine &sp = ax.spines[spineIndex(s)];
        d.set(s + "width", sp.linewidth);
        d.set(s + "color", hex(sp.color));
        d.set(s + "Vis", sp.visible);
        d.set(s + "loc", Value::tuple({sp.positionType, sp.positionAmount}));
    }
    const plot::Legend *lg = ax.get_legend();
    // A legend without handles is reported as not shown. Both branches fill the same nine keys, so
    // a caller can read them without testing which case applied.
    if (lg && !ax.legendHandles().empty()) {
        d.set("lengedShow", true);
        // A dragged legend's place is its lower-left corner in axes fractions, as the
        // plotting library keeps it after a drag.
        if (lg->dragOffset)
            d.set("lengedloc", Value::tuple({lg->dragOffset->first, lg->dragOffset->second}));
        else
            d.set("lengedloc", lg->loc);
        d.set("lgframeon", axAdditional.at("frameon"));
        d.set("fontname_lg", lg->font.family);
        d.set("fontstyle_lg", lg->font.style);
        d.set("fontweight_lg", fontWeightValue(lg->font.weight));
        d.set("fontsize_lg", lg->fontsize);
        d.set("lgcolor",
              lg->labelcolor ? colorAsGiven(x, "lgcolor", *lg->labelcolor) : Value("black"));
        d.set("lgncol", lg->ncols);
    } else {
        d.set("lengedShow", false);
        d.set("lengedloc", 0);
        d.set("lgframeon", axAdditional.at("frameon"));
        d.set("fontname_lg", "Times New Roman");
        d.set("fontstyle_lg", "normal");
        d.set("fontweight_lg", "normal");
        d.set("fontsize_lg", 10);
        d.set("lgcolor", "black");
        d.set("lgncol", 1);
    }
    // The grid is read from the x axis' major grid lines alone, one per major tick; without
    // any there is no line to read and the keys take their defaults.
    const plot::Axis &gx = ax.xaxis;
    if (ax.get_xticks().empty()) {
        d.set("gridshow", false);
        d.set("gridlw", 1);
        d.set("gridls", "--");
        d.set("gridlc", "grey");
        return d;
    }
    d.set("gridshow", gx.gridMajor);
    d.set("gridlw", gx.gridLinewidth);
    d.set("gridls", gx.gridLinestyle);
    plot::Rgba gc = gx.gridColor;
    // The axis keeps the grid's opacity apart from its colour, so the two are joined into one
    // colour here and split again by the setter.
    gc.a = gx.gridAlpha;
    d.set("gridlc", hex(gc));
    return d;
}

void Figurestore::setaxfaceparm(const std::string &axobname, const ValueDict &f)
{
    FigAxes &a = axs.at(axobname);
    plot::Axes &ax = *a.ax;
    auto number = [&](const char *k) { return f.at(k).toDouble(); };

    const std::string title = f.at("title").text();
    // Font, size and colour are all parsed before set_title, so a bad one among them leaves the
    // old title untouched.
    const plot::FontSpec titleFont =
        fontOf(f, "faceparm", "fontname_tl", "fontstyle_tl", "fontweight_tl");
    const double titleSize = number("fontsize_tl");
    const plot::Rgba titleColor = plot::toRgba(f.at("titleColor"));
    ax.set_title(title);
    ax.titleCenter.color = titleColor;
    ax.titleCenter.font = titleFont;
    ax.titleCenter.fontsize = titleSize;
    ax.set_facecolor(plot::toRgba(f.at("axfc")));
    const std::string aspecttype = f.at("aspecttype").text();
    auto *ax3 = dynamic_cast<plot::Axes3D *>(&ax);
    // True while the limits are exactly those the last limit-moving mode left. If they were
    // changed since, the snapshot no longer describes this view and must not be restored. It is
    // worked out before any mode is applied, because applying one alters what is compared.
    const bool moved = a.squared && ax.get_aspect() && ax.get_xlim() == a.squared->squareX &&
                       ax.get_ylim() == a.squared->squareY &&
                       (!ax3 || ax3->get_zlim() == a.squared->squareZ);
    // matplotlib's axis() autoscales before each of these modes, which undoes moved limits:
    // the limits and autoscaling from before them come back.
    const auto restore = [&] {
        // Limits go back before the autoscale flags, so the flags end at their recorded values
        // whatever setting a limit does to them.
        ax.set_xlim(a.squared->xlim.first, a.squared->xlim.second);
        ax.set_ylim(a.squared->ylim.first, a.squared->ylim.second);
        ax.set_autoscalex_on(a.squared->autoX);
        ax.set_autoscaley_on(a.squared->autoY);
        if (ax3 && a.squared->zlim)
            ax3->set_zlim(a.squared->zlim->first, a.squared->zlim->second);
    };
    if (aspecttype == "customed") {
        ax.set_aspect(number("aspectvalue"));
    } else if (movesLimits(aspecttype, ax3)) {
        // Applying the same mode again while its limits still stand does nothing. Otherwise the
        // moved limits would be recorded as the original ones and the real originals lost.
        if (!moved || a.squared->mode != aspecttype) {
            // Going from one limit-moving mode to another, say "square" to "equal" in 3-D, first
            // returns to the original limits, so the new snapshot starts from those.
            if (moved)
                restore();
            FigAxes::Squared was{ax.get_xlim(),        ax.get_ylim(),       {}, {},
                                 ax.xaxis.autoscaleOn, ax.yaxis.autoscaleOn};
            if (ax3)
                was.zlim = ax3->get_zlim();
            applyAxisMode(ax, aspecttype);
            // The limits the mode produced are kept beside the earlier ones; the next call
            // compares against them to compute moved.
            was.squareX = ax.get_xlim();
            was.squareY = ax.get_ylim();
            if (ax3)
                was.squareZ = ax3->get_zlim();
            was.mode = aspecttype;
            a.squared = was;
        }
    } else {
        applyAxisMode(ax, aspecttype);
        // "on" and "off" change only whether the axis is shown, so the moved limits and their
        // snapshot both stay for a later mode to undo.
        if (moved && aspecttype != "on" && aspecttype != "off") {
            restore();
            // applyAxisMode has already autoscaled for "tight", but restore() has just overwritten
            // that result, so it is done again on the restored state.
            if (aspecttype == "tight")
                ax.autoscale_view(true);
        }
        if (aspecttype != "on" && aspecttype != "off")
            a.squared.reset();
    }
    // Stored after the mode was accepted, so an unknown word, which throws above, is not recorded.
    a.extras.set("aspecttype", aspecttype);

    for (const std::string s : spineNames) {
        plot::Spine &sp = ax.spines[spineIndex(s)];
        sp.visible = f.at(s + "Vis").toBool();
        sp.linewidth = f.at(s + "width").toDouble();
        sp.color = plot::toRgba(f.at(s + "color"));
        applySpinePosition(sp, f.at(s + "loc"), s + "loc");
    }

    if (f.at("lengedShow").toBool()) {
        const Value &loc = f.at("lengedloc");
        // A pair is a dragged place, not a code, so the legend is made with code 0 and the offset
        // set below carries the position.
        plot::Legend &lg = ax.legend(loc.isSequence() ? 0 : int(loc.toInt()));
        if (loc.isSequence()) {
            if (loc.items().size() != 2)
                throw std::invalid_argument("faceparm: \"lengedloc\" must be a location code "
                                            "or a pair of axes fractions");
            lg.dragOffset = std::pair{loc.items()[0].toDouble(), loc.items()[1].toDouble()};
        } else {
            // Clears the offset of an earlier drag; the reader prefers an offset over the code and
            // would go on reporting the old place.
            lg.dragOffset.reset();
        }
        lg.font = fontOf(f, "faceparm", "fontname_lg", "fontstyle_lg", "fontweight_lg");
        lg.fontsize = number("fontsize_lg");
        lg.labelcolor = plot::toRgba(f.at("lgcolor"));
        // The value is kept as it was given, for colorAsGiven to return on the next read.
        a.extras.set("lgcolor", f.at("lgcolor"));
        lg.frameon = f.at("lgframeon").toBool();
        lg.ncols = int(f.at("lgncol").toInt());
        lg.draggable = true;
    } else {
        ax.remove_legend();
    }

    if (f.at("gridshow").toBool()) {
        // Colour, width and style are parsed before the grid is switched on, and are not read at
        // all when it is off.
        const plot::Rgba color = plot::toRgba(f.at("gridlc"));
        const double lw = number("gridlw");
        const std::string ls = f.at("gridls").text();
        ax.grid(true);
        for (plot::Axis *axis : {&ax.xaxis, &ax.yaxis}) {
            axis->gridLinewidth = lw;
            axis->gridLinestyle = ls;
            // A grid colour with opacity 0.3 is stored as an opaque colour plus a gridAlpha of
            // 0.3, the reverse of the joining in get_axfaceparm.
            axis->gridColor = {color.r, color.g, color.b, 1};
            axis->gridAlpha = color.a;
        }
    } else {
        ax.grid(false);
    }
}

} // namespace orvane::visualization
