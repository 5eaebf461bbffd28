#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "lib/plot/figure.h"
#include "lib/value/value.h"
#include "utils/orvbase/orvmodel.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace orvane::visualization {

// Insertion-ordered registry with text keys (the project tree's ordered item map).
template <typename T> using Registry = OrderedItems<T>;

// A registered axes with the members the figure window adds to it.
struct FigAxes {
    plot::Axes *ax = nullptr;
    std::string axtype = "default";
    // Grid cell record the plotter placed the axes in (shared by its twins).
    Value gsindexing;
    // (base axes name, "x" or "y") for a twin.
    std::optional<std::pair<std::string, std::string>> twinedax{};
    // Settings kept in the form they were given where the plot holds another (a legend
    // label colour by name, the tick side of a 3-D axis, the Scale Factor labels' prefix
    // and suffix).
    ValueDict extras{};
    // The limits and autoscaling a "square" aspect (or a 3-D equal one) replaced, and the
    // limits it set: another mode while those still stand gives the replaced ones back.
    struct Squared {
        std::pair<double, double> xlim, ylim, squareX, squareY;
        bool autoX = true, autoY = true;
        // A 3-D axes' z limits, which its square and equal modes move too.
        std::optional<std::pair<double, double>> zlim{};
        std::pair<double, double> squareZ{};
        // The mode that moved them.
        std::string mode{};
    };
    std::optional<Squared> squared{};
    // The name the axes is registered under (its key in `axs`), set by addaxs.
    std::string obname{};
};

// Artist name -> wrapper, for one axes; axes name -> that group, for the figure.
using ArtistGroup = Registry<std::shared_ptr<FigArtist>>;
using AxesArtists = Registry<ArtistGroup>;

// The settings model of one editable figure: registries of its axes and artist wrappers by
// unique names, and its settings as plain dictionaries read from the plot and applied back.
// GUI thread only. Redraws are requested through the host's `drawIdle`, never done at once.
class Figurestore {
public:
    // `resizeCanvas` resizes the owning window's canvas in pixels; either hook may be empty.
    explicit Figurestore(plot::Figure *fig, std::function<void()> drawIdle = {},
                         std::function<void(int, int)> resizeCanvas = {});
    // The same with the whole host of the window showing the figure: the store redraws
    // through it and hands it to every artist it registers.
    Figurestore(plot::Figure *fig, std::function<void(int, int)> resizeCanvas, ArtistHost host);

    plot::Figure *fig;
    // The window that owns the store, once it set itself here; empty when none did or when it
    // has closed while the settings clipboard still holds the store.
    QPointer<QWidget> parent;
    const ValueDict axAdditional{{"frameon", true}};
    // "figprops", "axesparm", "artristparm", "initdrawparm".
    ValueDict parm;
    // The artist registry under "Figure": axes name -> artist name -> wrapper.
    Registry<AxesArtists> figobj;
    Registry<FigAxes> axs;
    Registry<std::shared_ptr<FigArtist>> text;
    std::shared_ptr<plot::GridSpec> gs;

    AxesArtists &figureArtists() { return figobj.at("Figure"); }
    const AxesArtists &figureArtists() const { return figobj.at("Figure"); }

    // Registers `ax` under `obname` (or its next free name); returns the final name.
    std::string addaxs(plot::Axes *ax, std::string obname, std::optional<std::string> axtype = {},
                       Value gsindexing = {});
    // Twin along "x" (twinx) or any other letter (twiny); returns (true, twin name).
    std::pair<bool, std::string> add_twinax(const std::string &axobname,
                                            const std::string &twinaxis);
    // Stores `settings` as the axes' entry unchanged (nothing reaches the plot).
    void addaxparm(const std::string &axobname, const ValueDict &settings);
    // Requests a redraw through the host (never draws at once).
    void requestDraw() const;
    // Reads the axes' settings ("type", then the parts the flags ask for; with `autoMode`
    // the parts a twin or shared axis takes from its partner are left out), stores them as
    // its entry and returns them.
    ValueDict get_axparm(const std::string &axobname, bool autoMode = false, bool face = true,
                         bool xaxis = true, bool yaxis = true, bool zaxis = false);
    // Applies the parts of `newparm` that differ from the stored entry (all present parts
    // when there is none), requests a redraw and stores `newparm` as the entry.
    void axsetter(const ValueDict &newparm, const std::string &axobname);
    void setaxparm(const std::string &axobname, const ValueDict &axesparm, const Value &oldparm);
    // Refreshes "xlim"/"ylim" of a read entry from the live limits.
    void updateaxlim(const std::string &axobname);
    void updateallaxlim();
    // Reads the x and y limits of both axes and leaves them and the settings as they are;
    // kept for callers of the figure interface, nothing in the figure needs it.
    static void combainaxeslim(const plot::Axes &ax1, const plot::Axes &ax2);

    std::string addartist(const std::string &axobname, std::string objname,
                          std::shared_ptr<FigArtist> obj);
    void deleteartist(const std::string &axobname, const std::string &objname);
    // Throws std::invalid_argument when at most one axes is registered.
    void deleteaxes(const std::string &axobname);
    std::shared_ptr<FigArtist> getartist(const std::string &axobname, const std::string &name);
    // Wrappers of the same kind as `artist`, or none when there are none.
    std::optional<std::vector<std::shared_ptr<FigArtist>>>
    get_sameartist(const std::string &axobname, const FigArtist &artist);
    std::set<std::string> get_artisttype(const std::string &axobname);
    std::vector<std::string> ax_artistlist(const std::string &axobname);
    // The registered name of the axes whose x (y) axis this one shares: its base for a twin
    // along that letter, else its live sharing partner; none when it shares none.
    std::optional<std::string> xshare(const std::string &axobname) const;
    std::optional<std::string> yshare(const std::string &axobname) const;

    void clear();

    // The name of a registered axes; std::out_of_range for one the figure does not hold.
    std::string axobnameOf(const plot::Axes *ax) const;
    // What a plot artist held on the canvas is: a figure text, a note, or (by its gid) a
    // reference line or span.
    bool isFigureText(const plot::Artist *a) const;
    bool isNote(const plot::Artist *a) const;
    bool isRefLine(const plot::Artist *a) const;
    bool isRefSpan(const plot::Artist *a) const;
    // The wrapper behind a held plot artist (a figure text, note, line or span), or null.
    std::shared_ptr<FigArtist> wrapperOf(const plot::Artist *a, const plot::Axes *ax) const;

    // Applies a "Figure Options" dictionary ("figprops", "axesparm", "artristparm"): only the
    // parts that differ from the stored ones, each through its own setter, then one redraw
    // request. Every part is looked up first: one naming an axes or artist the figure no
    // longer has throws std::invalid_argument and changes nothing.
    void applyFigureOptions(const ValueDict &options);

    const std::shared_ptr<plot::GridSpec> &gridspecs() const { return gs; }
    size_t axcount() const { return axs.size(); }
    bool isgrid() const;
    // Throws std::logic_error without a grid.
    std::pair<int, int> axgs() const;

    // Face settings (title, face colour, aspect, spines, legend, grid) of a registered axes:
    // all 38 keys are read; applying reads the keys its path needs and throws
    // std::out_of_range naming a missing one, leaving the steps before it applied.
    ValueDict get_axfaceparm(const std::string &axobname);
    void setaxfaceparm(const std::string &axobname, const ValueDict &faceparm);

    // Axis settings of a registered axes, letter "x", "y" or "z". Reading needs at least one
    // major tick (std::out_of_range otherwise); applying stops at the first missing key or
    // refused value, leaving the steps before it applied.
    ValueDict get_xaxisparm(const std::string &axobname) { return getAxisParm(axobname, 'x'); }
    ValueDict get_yaxisparm(const std::string &axobname) { return getAxisParm(axobname, 'y'); }
    // The z axis of a 3-D axes (31 keys: no tick-label prefix and suffix, no tick list for
    // fixed ticks); std::invalid_argument for other axes.
    ValueDict get_zaxisparm(const std::string &axobname) { return getAxisParm(axobname, 'z'); }
    void setzaxisparm(const std::string &axobname, const ValueDict &p)
    {
        setAxisParm(axobname, 'z', p);
    }
    void setxaxisparm(const std::string &axobname, const ValueDict &p)
    {
        setAxisParm(axobname, 'x', p);
    }
    void setyaxisparm(const std::string &axobname, const ValueDict &p)
    {
        setAxisParm(axobname, 'y', p);
    }
    // Names the axis settings may give as locator and formatter, in the editor's order.
    static std::vector<std::string> orvlocator();
    static std::vector<std::string> orvformatter();

    // Canvas settings: reads the live figure into a new "figprops" dictionary (stored and
    // returned), its layout part, and applies such a dictionary back (merged into the stored
    // one once every step succeeded). "autolayout" reads false once margins were applied
    // without the automatic layout.
    ValueDict getfigureparm();
    ValueDict subplotsparm() const;
    // Applies the layout part alone: "autolayout" true runs the automatic layout, false sets
    // the six margins (std::invalid_argument naming a missing or refused one, nothing
    // changed); then a redraw is requested.
    void setSubplotsparm(const ValueDict &parm);
    // Every registered artist wrapper, axes name -> artist name -> wrapper.
    const AxesArtists &artrists() const { return figureArtists(); }
    // The settings of `artrist`, read from its drawing; std::invalid_argument when it is not of
    // the kind `artristtype`.
    Value getartristparm(const std::string &artristtype, FigArtist &artrist) const;
    // Throws std::invalid_argument naming the key of what setFigprops would refuse.
    void checkFigprops(const ValueDict &newFigprops) const;
    void setFigprops(const ValueDict &newFigprops);

    // Pastes another figure's settings: artists of the same kind paired by position, axes of
    // the same type, then the canvas; nothing when the axes counts differ. A source axes never
    // read is read (and not kept in the source). Whole or nothing: a refusal anywhere throws
    // and leaves this figure's settings and drawing as they were.
    void pasteallparm(Figurestore &source);
    // Pastes the canvas settings; with grids of different shapes only size, face colour and
    // margins (a warning is logged).
    void pastecanvasparm(const Figurestore &source);
    // Compares the grid shapes and changes nothing (nothing pastes axes alone).
    void pasteallaxesparm(const Figurestore &source) const { (void)source; }

private:
    ValueDict getAxisParm(const std::string &axobname, char letter);
    // The major ticks of one axis ('x', 'y' or 'z') of the axes.
    std::vector<double> majorTicks(const std::string &axobname, char letter);
    void setAxisParm(const std::string &axobname, char letter, const ValueDict &p);
    ValueDict &axesparm() { return parm.at("axesparm").dict(); }
    void setRatios(const ValueDict &props);

    // Shared with the registered wrappers, which hold it weakly.
    std::shared_ptr<const ArtistHost> m_host;
    std::function<void(int, int)> m_resizeCanvas;
    // Margins given by the canvas settings hold until the automatic layout is asked again.
    bool m_setMargins = false;
};

} // namespace orvane::visualization
