#pragma once

#include "lib/plot/artist.h"
#include "lib/plot/boxstats.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/fontspec.h"
#include "lib/plot/gridspec.h"
#include "lib/plot/scale.h"
#include "lib/plot/style.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

class Figure;

// One axis of an Axes: scale, tickers, label, limits and tick/grid settings.
struct Axis {
    ScaleSpec scale;
    std::unique_ptr<Locator> majorLocator, minorLocator;
    std::unique_ptr<Formatter> majorFormatter, minorFormatter;
    std::string label;
    double labelSize = 10;
    double tickLabelSize = 10; // xtick.labelsize "medium"
    double margin = 0.05;      // axes.xmargin / axes.ymargin
    bool autoscaleOn = true;
    bool inverted = false;
    bool gridMajor = false, gridMinor = false;
    Rgba gridColor{0xb0 / 255.0, 0xb0 / 255.0, 0xb0 / 255.0, 1};
    std::string gridLinestyle = "-";
    double gridLinewidth = 0.8, gridAlpha = 1.0;
    Rgba labelColor{0, 0, 0, 1};
    // tick_params
    std::string tickDirection = "out";
    double majorTickLength = 3.5, majorTickWidth = 0.8;
    double minorTickLength = 2, minorTickWidth = 0.6;
    Rgba tickColor{0, 0, 0, 1}, tickLabelColor{0, 0, 0, 1};
    double tickLabelRotation = 0;
    double tickPad = 3.5;
    // Categories, when the axis holds strings (StrCategoryLocator/Formatter).
    std::vector<std::string> categories;
    // Side of the ticks and label: "bottom"/"top" for x, "left"/"right" for y; empty: the
    // first.
    std::string ticksPosition;
    // Label and tick-label fonts; the label's distance beyond the tick labels (labelpad,
    // points), its place along the axis ("center", or "left"/"right" for x, "bottom"/"top"
    // for y) and its side ("bottom"/"top", "left"/"right"; empty: the ticks' side).
    FontSpec labelFont, tickFont;
    double labelpad = 4;
    std::string labelLoc = "center";
    std::string labelPosition;
    // Minor ticks drawn another way or colour than the major ones; empty: as the major ones.
    std::optional<std::string> minorTickDirection;
    std::optional<Rgba> minorTickColor;

    Axis();
    Axis(const Axis &other);
    Axis &operator=(const Axis &other);
    Axis(Axis &&) = default;
    Axis &operator=(Axis &&) = default;
    void resetTickers(bool minorVisible = false);
};

// Spine settings (left, right, bottom, top).
struct Spine {
    bool visible = true;
    Rgba color{0, 0, 0, 1};
    double linewidth = 0.8;
    // Spine.set_position: ("outward", points), ("axes", fraction) or ("data", value); the
    // spine's axis, ticks and labels move with it.
    std::string positionType = "outward";
    double positionAmount = 0;
};
// Spine.set_position of a pair or of "center" (("axes", 0.5)) or "zero" (("data", 0));
// throws std::invalid_argument with matplotlib's message for anything else.
void setSpinePosition(Spine &spine, const std::string &type, double amount = 0);

// Options of Axes::clabel beyond matplotlib's keywords.
struct ClabelExtra {
    std::vector<const LineCollection *> sets; // empty: every contour line set
    std::function<std::string(double)> format;
    std::vector<double> *levels = nullptr;
};

// The artists an axes owns; a copy holds clones of them (long arrays shared, not copied).
struct OwnedArtists : std::vector<std::unique_ptr<Artist>> {
    OwnedArtists() = default;
    OwnedArtists(const OwnedArtists &other);
    OwnedArtists &operator=(const OwnedArtists &other);
    OwnedArtists(OwnedArtists &&) = default;
    OwnedArtists &operator=(OwnedArtists &&) = default;
    ~OwnedArtists() = default;
};

// An Axes in matplotlib's terms. Created by its Figure, which owns it.
class Axes {
public:
    Axes(Figure *figure, Bbox position);
    virtual ~Axes() = default;
    Figure *get_figure() const { return m_figure; }
    // "rectilinear", "3d" for an Axes3D or "polar" for a PolarAxes.
    virtual const char *name() const { return "rectilinear"; }

    // Position in figure fractions: original (as laid out) or active (after the aspect).
    virtual Bbox get_position(bool original = false) const;
    void set_position(const Bbox &pos);
    const std::optional<SubplotSpec> &get_subplotspec() const { return m_subplotspec; }
    void set_subplotspec(std::optional<SubplotSpec> spec) { m_subplotspec = std::move(spec); }

    // Limits. Setting limits turns autoscaling of that axis off; a reversed pair inverts it.
    std::pair<double, double> get_xlim() const;
    std::pair<double, double> get_ylim() const;
    void set_xlim(std::optional<double> left, std::optional<double> right);
    void set_ylim(std::optional<double> bottom, std::optional<double> top);
    void set_xscale(const ScaleSpec &scale);
    void set_yscale(const ScaleSpec &scale);
    const std::string &get_xscale() const { return xaxis.scale.name; }
    const std::string &get_yscale() const { return yaxis.scale.name; }
    void set_autoscale_on(bool on);
    void set_autoscalex_on(bool on) { xaxis.autoscaleOn = on; }
    void set_autoscaley_on(bool on) { yaxis.autoscaleOn = on; }
    void margins(std::optional<double> x, std::optional<double> y);
    // autoscale_view: limits from the data limits, margins and sticky edges.
    void autoscale_view(bool tight = false);
    void relim();

    void set_title(std::string title, const std::string &loc = "center");
    std::string get_title(const std::string &loc = "center") const;
    void set_xlabel(std::string l) { xaxis.label = std::move(l); }
    void set_ylabel(std::string l) { yaxis.label = std::move(l); }
    const std::string &get_xlabel() const { return xaxis.label; }
    const std::string &get_ylabel() const { return yaxis.label; }
    void set_facecolor(Rgba c) { m_facecolor = c; }
    Rgba get_facecolor() const { return m_facecolor; }
    // "auto", "equal" or a number; adjustable "box" as matplotlib's default.
    void set_aspect(const std::string &aspect);
    void set_aspect(double aspect);
    std::optional<double> get_aspect() const { return m_aspect; } // empty: "auto"
    void set_anchor(std::string anchor) { m_anchor = std::move(anchor); }
    const std::string &get_anchor() const { return m_anchor; }
    // Height over width of the box in physical units, whatever the data (empty: free).
    void set_box_aspect(std::optional<double> aspect) { m_boxAspect = aspect; }
    std::optional<double> get_box_aspect() const { return m_boxAspect; }
    // The colour bar this axes draws, if it is one.
    const Colorbar *get_colorbar() const { return m_colorbar.get(); }
    void grid(bool visible, const std::string &which = "major", const std::string &axis = "both");
    void set_axis_off() { m_axisOn = false; }
    void set_axis_on() { m_axisOn = true; }
    bool axison() const { return m_axisOn; }
    // Off, neither the face nor any spine is drawn, whatever their own settings.
    void set_frame_on(bool on) { m_frameOn = on; }
    bool get_frame_on() const { return m_frameOn; }

    // Major tick locations and labels for the current view and size.
    std::vector<double> get_xticks(bool minor = false) const;
    std::vector<double> get_yticks(bool minor = false) const;
    std::vector<std::string> get_xticklabels(bool minor = false) const;
    std::vector<std::string> get_yticklabels(bool minor = false) const;
    std::string xOffsetText() const;
    std::string yOffsetText() const;
    // Where matplotlib stands an axis' offset text, in figure pixels: its right end at the
    // box's right edge (or its left end at the left edge), `gap` pixels beyond the box's
    // bottom (or top) edge to the text's near side: an x axis' top below the box, its bottom
    // above; a y axis' baseline, always above the box (or a colour bar's outline).
    struct OffsetTextPlace {
        bool right = true, above = false, baseline = false;
        double gap = 0;
        // The baseline's distance beyond the edge for a text of that height and descent.
        double baselineGap(double height, double descent) const
        {
            return baseline ? gap : above ? gap + descent : gap + height - descent;
        }
    };
    OffsetTextPlace offsetTextPlace(bool x) const;
    // Axis.get_tick_space for this axes' active size.
    virtual int tickSpace(bool x) const;
    // The box in figure pixels (origin lower left) the axes and its tick labels, axis labels
    // and titles cover, as tight layout measures it (the labels' and titles' lengths left
    // out). Text extents come from matplotlib's default font metrics.
    Bbox tightBboxForLayout() const;
    // Pixels from the x (or y) spine to the outer edge of its tick labels (the ticks' reach
    // when no label shows), measured as tight layout measures them.
    double tickLabelReach(bool x) const;
    // Pixels from the top of the box to where the titles' pad starts: the top x axis (tick
    // labels and label) of this axes or of a twin of its base, which matplotlib lifts the
    // titles over; 0 when none has one.
    double titleRise() const;
    // Where the axis label starts, in pixels beyond the spine before its pad: the largest
    // tick-label reach among the axes whose labels line up with this one's
    // (Figure::align_xlabels, align_ylabels), this axes' own otherwise.
    double labelReach(bool x) const;

    // Plotting calls; each returns the artist it made (owned by this axes).
    // plot(x, y, fmt): fmt as matplotlib's "[marker][line][color]" shorthand.
    // Holds x and y as given: a caller sharing its arrays has them drawn without a copy.
    Line2D *plot(SharedArray x, SharedArray y, const std::string &fmt = "");
    Scatter *scatter(std::vector<double> x, std::vector<double> y, std::vector<double> s = {},
                     std::vector<double> c = {}, const std::string &cmap = "viridis",
                     std::shared_ptr<Norm> norm = {});
    std::vector<Rectangle *> bar(const std::vector<double> &x, const std::vector<double> &height,
                                 double width = 0.8, const std::vector<double> &bottom = {},
                                 const std::string &align = "center",
                                 std::optional<Rgba> color = {});
    std::vector<Rectangle *> barh(const std::vector<double> &y, const std::vector<double> &width,
                                  double height = 0.8, const std::vector<double> &left = {},
                                  const std::string &align = "center",
                                  std::optional<Rgba> color = {});
    // color: matplotlib's color=, the face and a 1 pt edge (reset the edge for facecolor=);
    // none: the next colour of the cycle, no edge.
    Polygon *fill_between(const std::vector<double> &x, const std::vector<double> &y1,
                          const std::vector<double> &y2 = {}, std::optional<Rgba> color = {});
    // fill_between of an outline already built: points along y1, then as many back along y2
    // at the same x; color is its face alone.
    Polygon *fill_outline(std::vector<double> x, std::vector<double> y,
                          std::optional<Rgba> color = {});
    struct ErrorbarResult {
        Line2D *line;
        LineCollection *bars;
        std::vector<Line2D *> caps;
    };
    ErrorbarResult errorbar(std::vector<double> x, std::vector<double> y,
                            const std::vector<double> &yerr, const std::vector<double> &xerr = {},
                            const std::string &fmt = "", double capsize = 0);
    AxesImage *imshow(int rows, int cols, std::vector<double> values,
                      const std::string &cmap = "viridis", std::shared_ptr<Norm> norm = {},
                      const std::string &origin = "upper",
                      std::optional<std::array<double, 4>> extent = {},
                      const std::string &aspect = "equal");
    // `shading` as matplotlib's: "flat" (x and y the cells' edges), "nearest" (their centres),
    // "gouraud" (points whose colours are interpolated across the cells), "auto" (nearest
    // where there are as many x and y as cells, else flat). Gouraud shading refuses a mesh of
    // more than kMostGouraudTriangles triangles.
    QuadMesh *pcolormesh(std::vector<double> x, std::vector<double> y, std::vector<double> values,
                         const std::string &cmap = "viridis", std::shared_ptr<Norm> norm = {},
                         const std::string &shading = "flat");
    static constexpr size_t kMostGouraudTriangles = 20'000'000;
    Text *text(double x, double y, std::string s, Coords coords = Coords::Data);
    Text *annotate(std::string s, std::pair<double, double> xy,
                   std::optional<std::pair<double, double>> xytext = {}, bool arrow = false);
    AxLine *axhline(double y = 0, double xmin = 0, double xmax = 1, std::optional<Rgba> color = {});
    AxLine *axvline(double x = 0, double ymin = 0, double ymax = 1, std::optional<Rgba> color = {});
    AxSpan *axhspan(double ymin, double ymax, double xmin = 0, double xmax = 1,
                    std::optional<Rgba> color = {});
    AxSpan *axvspan(double xmin, double xmax, double ymin = 0, double ymax = 1,
                    std::optional<Rgba> color = {});
    // hist with numpy's bin rules; returns counts and edges and the bars it drew.
    struct HistResult {
        std::vector<double> counts, edges;
        std::vector<Rectangle *> patches;
        Polygon *step = nullptr;
    };
    HistResult hist(const std::vector<double> &x, const std::string &bins = "10",
                    std::optional<std::pair<double, double>> range = {}, bool density = false,
                    bool cumulative = false, const std::string &histtype = "bar",
                    std::optional<Rgba> color = {});

    // boxplot with matplotlib's statistics and default look (black box and whiskers, C1
    // median, hollow circle fliers); positions default to 1..n, ticks at the positions.
    std::vector<BoxStats> boxplot(const std::vector<std::vector<double>> &data,
                                  std::vector<double> positions = {}, double widths = 0.5,
                                  double whis = 1.5, bool showfliers = true,
                                  bool showmeans = false);
    // violinplot: KDE bodies (C0, alpha 0.3) with extrema bars; positions default to 1..n.
    std::vector<ViolinStats> violinplot(const std::vector<std::vector<double>> &data,
                                        std::vector<double> positions = {}, double widths = 0.5,
                                        const std::string &bwMethod = "scott",
                                        bool showextrema = true, bool showmedians = false);

    // contour: lines at matplotlib's levels for n (or the given ones), coloured through cmap
    // over the levels; returns the levels.
    std::vector<double> contour(const std::vector<double> &x, const std::vector<double> &y,
                                const std::vector<double> &z, int n = 7,
                                const std::string &cmap = "viridis",
                                std::vector<double> levels = {});
    // contourf: filled bands between the levels, each coloured through cmap at its middle with
    // the norm over the levels; extend ("neither", "min", "max", "both") fills beyond the end
    // levels in the map's under and over colours.
    FilledContour *contourf(const std::vector<double> &x, const std::vector<double> &y,
                            const std::vector<double> &z, int n = 7,
                            const std::string &cmap = "viridis", std::vector<double> levels = {},
                            const std::string &extend = "neither");

    // pie: wedges in matplotlib's float32 arithmetic, labels and autopct texts (autopct through
    // the safe "%" formatter); sets an equal aspect and, without a frame, hides it.
    struct PieOptions {
        std::vector<double> explode;
        std::vector<std::string> labels;
        std::vector<Rgba> colors;
        std::string autopct;
        double pctdistance = 0.6;
        std::optional<double> labeldistance = 1.1;
        double startangle = 0, radius = 1;
        bool counterclock = true, frame = false, normalize = true;
        // A darker copy under each wedge; labels turned along their wedge's middle.
        bool shadow = false, rotatelabels = false;
        std::pair<double, double> center{0, 0};
    };
    struct Wedge {
        double cx, cy, r, theta1, theta2; // degrees
    };
    struct PieResult {
        std::vector<Polygon *> patches;
        std::vector<Wedge> wedges;
        std::vector<Text *> texts, autotexts;
    };
    PieResult pie(const std::vector<double> &x, const PieOptions &options);

    // stem: markers at (x, y), stems from `bottom`, a baseline across; formats as plot's
    // (defaults "C0-", "C0o", "C3-"). orientation "horizontal" swaps the roles of x and y.
    struct StemResult {
        Line2D *markerline;
        LineCollection *stemlines;
        Line2D *baseline;
    };
    StemResult stem(const std::vector<double> &x, const std::vector<double> &y,
                    const std::string &linefmt = "", const std::string &markerfmt = "",
                    const std::string &basefmt = "", double bottom = 0,
                    const std::string &orientation = "vertical");
    // stackplot: areas stacked over baseline "zero", "sym", "wiggle" or "weighted_wiggle".
    std::vector<Polygon *> stackplot(const std::vector<double> &x,
                                     const std::vector<std::vector<double>> &ys,
                                     const std::vector<std::string> &labels = {},
                                     const std::vector<Rgba> &colors = {},
                                     const std::string &baseline = "zero");
    // eventplot: one row of ticks per position list, at lineoffsets (default 0, 1, 2...)
    // with linelengths (default 1); colours default to C0.
    std::vector<LineCollection *> eventplot(const std::vector<std::vector<double>> &positions,
                                            const std::string &orientation = "horizontal",
                                            std::vector<double> lineoffsets = {},
                                            std::vector<double> linelengths = {},
                                            const std::vector<Rgba> &colors = {});
    // hist2d: numpy.histogram2d counts drawn as a mesh; cells below cmin or above cmax are
    // left empty.
    struct Hist2dResult {
        std::vector<double> counts; // nx*ny, x-major as numpy's H
        std::vector<double> xedges, yedges;
        QuadMesh *mesh;
    };
    Hist2dResult hist2d(const std::vector<double> &x, const std::vector<double> &y, int binsX = 10,
                        int binsY = 10, std::optional<std::array<double, 4>> range = {},
                        bool density = false, std::optional<double> cmin = {},
                        std::optional<double> cmax = {}, const std::string &cmap = "viridis");
    // bar_label: a label per bar at its end ("edge", offset by padding points) or middle
    // ("center"), from `labels` or the value through fmt (safe "%" form, else "{}" form).
    std::vector<Text *> bar_label(const std::vector<Rectangle *> &bars,
                                  const std::vector<std::string> &labels = {},
                                  const std::string &fmt = "%g",
                                  const std::string &label_type = "edge", double padding = 0,
                                  const std::string &orientation = "vertical");
    // add_patch: a user patch (Rectangle, Polygon, Ellipse), its extent joining the data
    // limits (the view limits follow at the next autoscale_view, as in matplotlib).
    Artist *add_patch(std::unique_ptr<Artist> patch);
    // annotate with an arrow of the given style from the text to xy.
    Text *annotate(std::string s, std::pair<double, double> xy, std::pair<double, double> xytext,
                   const std::string &arrowstyle, std::optional<Rgba> arrowColor = {});

    // legend(): shows the labelled artists; loc by code 0-10.
    Legend &legend(int loc = 0);
    Legend *get_legend() { return m_legend ? &*m_legend : nullptr; }
    const Legend *get_legend() const { return m_legend ? &*m_legend : nullptr; }
    void remove_legend() { m_legend.reset(); }
    // Artists with a label not starting with "_", in drawing order.
    std::vector<const Artist *> legendHandles() const;
    // transData: a data point in figure pixels (origin lower left) at the active position,
    // through the axes' scales; and back.
    std::pair<double, double> dataToPixels(double x, double y) const;
    // dataToPixels() of every point of a line, the axes' frame read once.
    std::vector<std::pair<double, double>>
    dataToPixels(const std::vector<std::pair<double, double>> &points) const;
    std::pair<double, double> pixelsToData(double px, double py) const;
    // clabel: labels on the contour lines of this axes as matplotlib places them (the
    // straightest stretch of each long-enough line, clear of earlier labels), in the line's
    // colour, turned along the line; with inline, the line is cut under the label.
    // `extra` narrows the labelling to some line sets, gives the label texts, and collects
    // the level of every label made, in order.
    using ClabelExtra = plot::ClabelExtra;
    std::vector<Text *> clabel(std::optional<double> fontsize = {}, bool inlineLabels = true,
                               double inlineSpacing = 5, const ClabelExtra &extra = {});
    // The legend's box in pixels as matplotlib sizes it (border pad, handle length, label
    // spacing in font sizes; labels in the default font), {0, 0} without one.
    std::pair<double, double> legendSize() const;
    // The location code (1-10) the legend takes: its own, or for "best" (0) matplotlib's
    // choice of the one covering the fewest line vertices, scatter points and patches, then
    // crossed by the fewest lines, ties going to the lower code. Texts are not counted.
    int legendLoc() const;

    const std::vector<std::unique_ptr<Artist>> &artists() const { return m_artists; }
    // The stamp of the last change to the artist list (each artist keeps its own).
    uint64_t revision() const { return m_revision.value(); }
    void touch() { m_revision.bump(); }
    // Artists sorted by z-order (stable), as drawn.
    std::vector<const Artist *> drawOrder() const;
    Artist *add_artist(std::unique_ptr<Artist> a);
    bool remove_artist(const Artist *a);

    // Data limits (dataLim) and the smallest positive values (minpos).
    struct DataLim {
        double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
        double minposx = HUGE_VAL, minposy = HUGE_VAL;
        bool ignoreX = true, ignoreY = true;
    };
    const DataLim &dataLim() const { return m_dataLim; }
    void update_datalim(const std::vector<double> &x, const std::vector<double> &y,
                        bool updatex = true, bool updatey = true);

    // Next colour of the property cycle (C0, C1, ...): lines, histograms, violins, stacks.
    Rgba nextColor();
    // Next colour of the patches' own turn through the same cycle: scatters, bars, fills and
    // wedges, apart from the lines', as matplotlib keeps the two.
    Rgba nextPatchColor();
    Rgba firstColor() const;

    // Twins and sharing.
    Axes *twinx();
    Axes *twiny();
    void sharex(Axes *other);
    void sharey(Axes *other);
    Axes *sharedX() const { return m_sharedX; }
    Axes *sharedY() const { return m_sharedY; }
    bool isTwin() const { return m_twinOf != nullptr; }
    Axes *twinOf() const { return m_twinOf; }

    Axis xaxis, yaxis;
    std::array<Spine, 4> spines; // left, right, bottom, top
    struct Title {
        std::string text;
        double fontsize = 12;
        Rgba color{0, 0, 0, 1};
        FontSpec font;
    };
    Title titleLeft, titleCenter, titleRight;

protected:
    friend class Figure;
    // A copy for Figure::snapshot: the figure, twin and shared axes and the colour bar are
    // pointed at the copy's own by the figure.
    Axes(const Axes &) = default;
    virtual std::unique_ptr<Axes> copy() const;
    virtual void autoscaleAxis(bool x, bool tight);
    AxisInfo axisInfo(bool x, bool minor) const;
    std::vector<std::string> labels(bool x, bool minor) const;

    Figure *m_figure;
    Bbox m_position;
    std::optional<SubplotSpec> m_subplotspec;
    std::optional<std::pair<double, double>> m_xlim, m_ylim;
    Rgba m_facecolor{1, 1, 1, 1};
    std::optional<double> m_aspect, m_boxAspect;
    std::string m_anchor = "C";
    std::shared_ptr<Colorbar> m_colorbar;
    bool m_axisOn = true, m_frameOn = true;
    OwnedArtists m_artists;
    DataLim m_dataLim;
    std::optional<Legend> m_legend;
    size_t m_cycleIndex = 0;
    size_t m_patchCycleIndex = 0;
    Axes *m_sharedX = nullptr, *m_sharedY = nullptr, *m_twinOf = nullptr;
    Revision m_revision;
};

// A Figure in matplotlib's terms: size, dpi, colours, super titles, subplot parameters and the
// axes it owns. Plain data: built and changed on any thread, drawn by the view.
class Figure {
public:
    // Size and dpi default to the rc parameters (figure.figsize, figure.dpi), which the figure
    // copies as they are now.
    explicit Figure(std::optional<double> widthInches = {}, std::optional<double> heightInches = {},
                    std::optional<double> dpi = {});
    const RcParams &rcParams() const { return m_rc; }
    Figure(const Figure &) = delete;
    Figure &operator=(const Figure &) = delete;
    // A copy of the figure as it is now, for drawing elsewhere (an export on a worker): the
    // settings copied, a line's arrays shared (a later write to either copies first), its own
    // id. Changes to either figure leave the other as it was.
    std::unique_ptr<Figure> snapshot() const;

    std::pair<double, double> get_size_inches() const { return {m_width, m_height}; }
    // Throws for non-positive or non-finite sizes.
    void set_size_inches(double w, double h);
    double get_dpi() const { return m_dpi; }
    void set_dpi(double dpi);
    Rgba get_facecolor() const { return m_facecolor; }
    void set_facecolor(Rgba c) { m_facecolor = c; }
    Rgba get_edgecolor() const { return m_edgecolor; }
    void set_edgecolor(Rgba c) { m_edgecolor = c; }

    // A super title or label: text, font, size (points), colour, place in figure fractions
    // and alignment, as Figure.suptitle/supxlabel/supylabel keep them (figure.titlesize and
    // figure.labelsize "large": 12 points). The y label is turned a quarter turn.
    struct SuperText {
        std::string text;
        FontSpec font;
        double size = 12;
        Rgba color{0, 0, 0, 1};
        double x = 0.5, y = 0.98;
        std::string ha = "center", va = "top";
    };
    void suptitle(std::string t) { m_suptitle.text = std::move(t); }
    void supxlabel(std::string t) { m_supxlabel.text = std::move(t); }
    void supylabel(std::string t) { m_supylabel.text = std::move(t); }
    const std::string &get_suptitle() const { return m_suptitle.text; }
    const std::string &get_supxlabel() const { return m_supxlabel.text; }
    const std::string &get_supylabel() const { return m_supylabel.text; }
    SuperText &suptitleText() { return m_suptitle; }
    SuperText &supxlabelText() { return m_supxlabel; }
    SuperText &supylabelText() { return m_supylabel; }
    const SuperText &suptitleText() const { return m_suptitle; }
    const SuperText &supxlabelText() const { return m_supxlabel; }
    const SuperText &supylabelText() const { return m_supylabel; }

    const SubplotParams &subplotpars() const { return m_subplotpars; }
    void subplots_adjust(std::optional<double> left, std::optional<double> bottom,
                         std::optional<double> right, std::optional<double> top,
                         std::optional<double> wspace = {}, std::optional<double> hspace = {});

    std::shared_ptr<GridSpec> add_gridspec(int nrows, int ncols, GridSpec::Params params = {});
    // projection "rectilinear" (or empty), "3d" (an Axes3D) or "polar" (a PolarAxes; cast with
    // dynamic_cast).
    Axes *add_subplot(int nrows = 1, int ncols = 1, int index = 1,
                      const std::string &projection = {});
    Axes *add_subplot(const SubplotSpec &spec, const std::string &projection = {});
    Axes *add_axes(const Bbox &rect);
    // subplots(nrows, ncols): row-major axes; sharex/sharey "none", "all", "row", "col".
    std::vector<Axes *> subplots(int nrows, int ncols, const std::string &sharex = "none",
                                 const std::string &sharey = "none",
                                 GridSpec::Params gridspec = {});
    const std::vector<std::unique_ptr<Axes>> &get_axes() const { return m_axes; }
    // Unique to this figure for the life of the program (an address may be reused).
    uint64_t id() const { return m_id; }
    // The stamp of the last change to the axes list.
    uint64_t revision() const { return m_revision.value(); }
    void touch() { m_revision.bump(); }
    void delaxes(const Axes *ax);
    void clear();

    // align_xlabels: the x labels of the given subplots (every subplot when empty) that end
    // on the same grid row with their labels below (or start on it, labels above) line up
    // beyond the outermost tick labels of them all; align_ylabels does the same for y labels
    // by column. As in matplotlib the groups only grow, and axes without a grid cell, or a
    // twin on the axis it shares, take no part.
    void align_xlabels(const std::vector<const Axes *> &axs = {});
    void align_ylabels(const std::vector<const Axes *> &axs = {});
    // The axes whose x (or y) labels line up with those of `ax`, itself included.
    std::vector<const Axes *> alignedLabelGroup(const Axes *ax, bool x) const;

    // colorbar(mappable, ax): a colour bar for an image, mesh, mapped scatter or filled
    // contour, in an axes taken from beside `ax` as matplotlib places it. Throws
    // std::invalid_argument for an artist without a colour map or a bad keyword.
    Colorbar &colorbar(const Artist &mappable, Axes *ax, const ColorbarOptions &options = {});

    // tight_layout: subplot parameters that fit the subplots' decorations with `pad` (and
    // h_pad/w_pad between subplots) font sizes of space, as matplotlib's tight layout
    // chooses them. Axes added at fractions are left alone. Returns false, changing nothing,
    // when the decorations cannot fit or the subplots' grids do not divide each other.
    // As matplotlib's, the call lays the figure out once and leaves the layout engine to the
    // rc parameters (figure.autolayout, figure.constrained_layout.use). `rect` (left, bottom,
    // right, top, figure fractions) is the box the laid-out subplots and decorations fill.
    bool tight_layout(double pad = 1.08, std::optional<double> h_pad = {},
                      std::optional<double> w_pad = {},
                      std::optional<std::array<double, 4>> rect = {});

    // The layout every draw runs first (matplotlib's set_layout_engine): "tight",
    // "constrained" or "none"; empty takes figure.autolayout, then
    // figure.constrained_layout.use. "constrained" is laid out by the tight rules, the one
    // automatic layout this layer has. Throws std::invalid_argument for another name.
    void set_layout_engine(const std::string &layout = {});
    // "tight", "constrained" or "none".
    const std::string &get_layout_engine() const { return m_layoutEngine; }
    // What a draw does before drawing: the engine's layout, nothing for "none". Views of an
    // editable figure and figure windows call it before each draw and export. Unlike
    // matplotlib's, each pass starts from layout_reference(), not from the margins the last
    // pass left: an aspect box or a colour bar measured in other cells settles elsewhere, and
    // the margins would then depend on the edits before. A pass that cannot fit the
    // decorations leaves the reference margins.
    void execute_layout();
    // The margins the engine's layout starts from: the rc parameters' until subplots_adjust
    // or an explicit tight_layout sets others.
    const SubplotParams &layout_reference() const { return m_layoutFrom; }
    // For margins that hold for a while (set by hand, restored as drawn) and must not become
    // where a later automatic layout starts.
    void set_layout_reference(const SubplotParams &from) { m_layoutFrom = from; }
    // True while the subplot parameters are those the last automatic layout chose (a later
    // subplots_adjust ends it).
    bool laidOutAutomatically() const { return m_autoLaidOut; }

    // Pixel size at this dpi: the whole pixels, as the Agg canvas takes them.
    int widthPixels() const;
    int heightPixels() const;

    // Re-lays out subplot axes after a change of subplot parameters.
    void relayout();

private:
    Axes *adopt(std::unique_ptr<Axes> ax);
    RcParams m_rc;
    uint64_t m_id;
    double m_width, m_height, m_dpi;
    Rgba m_facecolor{1, 1, 1, 1}, m_edgecolor{1, 1, 1, 1};
    SuperText m_suptitle, m_supxlabel{{}, {}, 12, {0, 0, 0, 1}, 0.5, 0.01, "center", "bottom"},
        m_supylabel{{}, {}, 12, {0, 0, 0, 1}, 0.02, 0.5, "left", "center"};
    SubplotParams m_subplotpars, m_layoutFrom;
    std::string m_layoutEngine = "none";
    bool m_autoLaidOut = false;
    bool runTightLayout(double pad, std::optional<double> hPad, std::optional<double> wPad,
                        std::optional<std::array<double, 4>> rect, bool fromReference);
    void placeSubplots(const SubplotParams &params);
    std::vector<std::unique_ptr<Axes>> m_axes;
    Revision m_revision;
    // Label alignment groups, x then y: axes to group number.
    void alignLabels(const std::vector<const Axes *> &axs, bool x);
    std::map<const Axes *, int> m_labelGroups[2];
    int m_nextLabelGroup = 0;
};

// How far spine `spine` (0 left, 1 right, 2 bottom, 3 top) of `ax` sits outside its edge of
// the axes box, in pixels (negative inside); `length` is the box's extent across it and
// `ppt` the pixels of a point.
double spineShift(const Axes &ax, size_t spine, double length, double ppt);

// matplotlib's plot format shorthand: marker, line style and colour ("r--o", "C2.", "k").
struct PlotFormat {
    std::optional<std::string> marker, linestyle;
    std::optional<Rgba> color;
};
// Throws std::invalid_argument with matplotlib's message for unknown characters.
PlotFormat parsePlotFormat(const std::string &fmt);

} // namespace orvane::plot
