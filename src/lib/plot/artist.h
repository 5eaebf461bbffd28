#pragma once

#include "lib/plot/color.h"
#include "lib/plot/colormap.h"
#include "lib/plot/fontspec.h"
#include "lib/plot/norm.h"
#include "lib/plot/sharedarray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::plot {

class Axes;

// Coordinates an artist's position is given in.
enum class Coords { Data, Axes, Figure };

// A change stamp drawn from one counter shared by every model object, so that a stamp never
// repeats: an object made at the address of a deleted one (or copied from another) never
// passes for it. Copies take a fresh stamp.
class Revision {
public:
    Revision() : m_value(next()) {}
    Revision(const Revision &) : m_value(next()) {}
    Revision &operator=(const Revision &)
    {
        m_value = next();
        return *this;
    }
    uint64_t value() const { return m_value; }
    void bump() { m_value = next(); }

private:
    static uint64_t next()
    {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }
    uint64_t m_value;
};

// What every drawn element shares (matplotlib's Artist properties).
class Artist {
public:
    enum class Kind {
        Line,
        Scatter,
        Rectangle,
        Polygon,
        Image,
        Mesh,
        Text,
        AxLine,
        AxSpan,
        LineCollection,
        FilledContour,
        // Kinds registered at run time (newArtistKind) count up from here.
        FirstRegistered = 64
    };
    virtual ~Artist() = default;
    virtual Kind kind() const = 0;
    virtual std::unique_ptr<Artist> clone() const = 0;

    // The stamp of the last change. The setters and the property table take a new one; code
    // that writes the public fields directly calls touch() after it.
    uint64_t revision() const { return m_revision.value(); }
    void touch() { m_revision.bump(); }

    const std::string &get_label() const { return m_label; }
    void set_label(std::string l)
    {
        m_label = std::move(l);
        touch();
    }
    bool get_visible() const { return m_visible; }
    void set_visible(bool v)
    {
        m_visible = v;
        touch();
    }
    std::optional<double> get_alpha() const { return m_alpha; }
    void set_alpha(std::optional<double> a)
    {
        m_alpha = a;
        touch();
    }
    double get_zorder() const { return m_zorder; }
    void set_zorder(double z)
    {
        m_zorder = z;
        touch();
    }
    // Pick radius in points; empty: not pickable.
    std::optional<double> get_picker() const { return m_picker; }
    void set_picker(std::optional<double> r)
    {
        m_picker = r;
        touch();
    }
    // Clipped to the axes box (texts and pie wedges are not, as in matplotlib).
    bool get_clip_on() const { return m_clipOn; }
    void set_clip_on(bool on)
    {
        m_clipOn = on;
        touch();
    }
    const std::string &get_gid() const { return m_gid; }
    void set_gid(std::string g)
    {
        m_gid = std::move(g);
        touch();
    }
    // Values that margins must not cross (sticky_edges).
    std::vector<double> stickyX, stickyY;

protected:
    explicit Artist(double zorder) : m_zorder(zorder) {}
    std::string m_label;
    bool m_visible = true;
    std::optional<double> m_alpha;
    double m_zorder;
    std::optional<double> m_picker;
    std::string m_gid;
    bool m_clipOn = true;
    Revision m_revision;
};

// Line2D.
class Line2D : public Artist {
public:
    Line2D() : Artist(2) {}
    Kind kind() const override { return Kind::Line; }
    std::unique_ptr<Artist> clone() const override { return std::make_unique<Line2D>(*this); }

    // Shared with the line's clones and, where it was drawn from them, its caller's arrays.
    SharedArray xdata, ydata;
    Rgba color;
    double linewidth = 1.5;
    std::string linestyle = "-";       // "-", "--", "-.", ":", "None"
    std::string drawstyle = "default"; // "default", "steps", "steps-pre", "steps-mid", "steps-post"
    std::string marker = "None";
    double markersize = 6;
    std::optional<Rgba> markerfacecolor, markeredgecolor; // empty: the line colour
    double markeredgewidth = 1.0;
    std::string fillstyle = "full";
    Coords xcoords = Coords::Data, ycoords = Coords::Data;
};

// PathCollection from scatter: sizes in points², colours direct or through a norm and map.
class Scatter : public Artist {
public:
    Scatter() : Artist(1) {}
    Kind kind() const override { return Kind::Scatter; }
    std::unique_ptr<Artist> clone() const override;

    std::vector<double> x, y;
    std::vector<double> sizes{36.0};
    std::vector<Rgba> facecolors;
    std::vector<Rgba> edgecolors; // none: each marker's edge in its face colour ("face")
    std::vector<double> array;    // mapped through cmap/norm when not empty
    std::string cmap = "viridis";
    int lut = 0; // entries of the map (0: its own)
    std::shared_ptr<Norm> norm;
    std::vector<double> linewidths{1.5};
    std::string marker = "o";
    // Face colour of point i (mapped or direct, cycled as matplotlib does).
    Rgba faceColor(size_t i) const;
    // faceColor of each of `points`, the colour map looked up once.
    std::vector<Rgba> faceColors(std::span<const size_t> points) const;
    // Point i's mapped value or size, given per point, is not finite: matplotlib masks such a
    // point with its coordinates, so it is neither drawn nor in the data limits.
    bool masked(size_t i) const;
};

// A rectangle patch (bars, histogram bars), in data coordinates.
class Rectangle : public Artist {
public:
    Rectangle() : Artist(1) {}
    Kind kind() const override { return Kind::Rectangle; }
    std::unique_ptr<Artist> clone() const override { return std::make_unique<Rectangle>(*this); }
    double x = 0, y = 0, width = 0, height = 0;
    double angle = 0; // degrees counter-clockwise about (x, y), in data space
    Rgba facecolor;
    std::optional<Rgba> edgecolor; // empty: no edge
    double linewidth = 0;
    std::string linestyle = "-"; // of the edge, as Line2D's; "None" draws no edge
    // matplotlib's hatch codes ("/", "\\", "|", "-", "+", "x", "o", "O", ".", "*"), each
    // repeat adding density, drawn in the edge colour (black without one).
    std::string hatch;
    // Above 1 (a bar's 100), polar axes draw the edges along theta as arcs and the others in
    // as many steps, as matplotlib's path interpolation does; 1 keeps them straight there.
    int interpolation_steps = 1;
};

// A filled polygon (fill_between, stacked areas, step-filled histograms).
class Polygon : public Artist {
public:
    Polygon() : Artist(1) {}
    Kind kind() const override { return Kind::Polygon; }
    std::unique_ptr<Artist> clone() const override { return std::make_unique<Polygon>(*this); }
    std::vector<double> x, y; // closed implicitly
    Rgba facecolor;
    std::optional<Rgba> edgecolor;
    double linewidth = 0;
    bool fill = true;
    std::string hatch; // as Rectangle's
    // False: filled unsmoothed in raster output, every pixel it touches whole, at the places
    // Agg puts the vertices (a colour bar's extensions).
    bool antialiased = true;
    // The one polygon of a collection (fill_between, a violin's body) rather than a patch:
    // Agg draws an edged one through its marker routine.
    bool collection = false;
};

// matplotlib's Ellipse patch: centre, full width and height, rotation in degrees. Drawn as
// the polygon of its outline (updateOutline after a change).
class Ellipse : public Polygon {
public:
    Ellipse(double cx, double cy, double width, double height, double angle = 0);
    std::unique_ptr<Artist> clone() const override { return std::make_unique<Ellipse>(*this); }
    void updateOutline();
    // The extent matplotlib's data limits take (see the definition).
    void extents(double &x0, double &x1, double &y0, double &y1) const;
    double cx, cy, width, height, angle;
};

// Line segments (error bars, event rasters, stems).
class LineCollection : public Artist {
public:
    LineCollection() : Artist(2) {}
    Kind kind() const override { return Kind::LineCollection; }
    std::unique_ptr<Artist> clone() const override
    {
        return std::make_unique<LineCollection>(*this);
    }
    struct Segment {
        double x0, y0, x1, y1;
    };
    std::vector<Segment> segments;
    Rgba color;
    double linewidth = 1.5;
    std::string linestyle = "-";
    // The level a contour's lines are drawn at.
    std::optional<double> level;
};

// AxesImage from imshow: rows × cols scalars through cmap/norm, or RGBA.
class AxesImage : public Artist {
public:
    AxesImage() : Artist(0) {}
    Kind kind() const override { return Kind::Image; }
    std::unique_ptr<Artist> clone() const override;
    int rows = 0, cols = 0;
    std::vector<double> values; // rows*cols, row-major; NaN is bad
    std::vector<Rgba> rgba;     // rows*cols when the image is colour
    std::string cmap = "viridis";
    int lut = 0; // entries of the map (0: its own)
    std::shared_ptr<Norm> norm;
    std::string origin = "upper";              // "upper" or "lower"
    std::string interpolation = "antialiased"; // "nearest", "bilinear", ...
    double extent[4] = {0, 0, 0, 0};           // left, right, bottom, top
    // The colour of a cell after normalisation.
    Rgba cellColor(int row, int col) const;
};

// QuadMesh from pcolormesh on rectilinear edges.
class QuadMesh : public Artist {
public:
    QuadMesh() : Artist(1) {}
    Kind kind() const override { return Kind::Mesh; }
    std::unique_ptr<Artist> clone() const override;
    // Cell edges (cols+1, rows+1) for "flat" shading; for "gouraud" the points (cols, rows)
    // whose values the colours are, interpolated across each cell.
    std::vector<double> xedges, yedges;
    std::vector<double> values; // rows*cols, row-major
    std::string shading = "flat";
    std::string cmap = "viridis";
    int lut = 0; // entries of the map (0: its own)
    std::shared_ptr<Norm> norm;
    // Vector output holds the cells as one image at the figure's dpi (a colour bar's solids).
    bool rasterized = false;
    Rgba cellColor(size_t row, size_t col) const;
};

// Text and annotations.
class Text : public Artist {
public:
    Text() : Artist(3) { m_clipOn = false; }
    Kind kind() const override { return Kind::Text; }
    std::unique_ptr<Artist> clone() const override { return std::make_unique<Text>(*this); }
    double x = 0, y = 0;
    Coords coords = Coords::Data;
    std::string text;
    Rgba color{0, 0, 0, 1};
    double fontsize = 10;
    std::string fontweight = "normal", fontstyle = "normal", family = "sans-serif";
    std::string ha = "left", va = "baseline";
    double rotation = 0;
    // Offset of the text from (x, y) in points (textcoords "offset points").
    double offsetX = 0, offsetY = 0;
    // bbox=dict(...): the patch behind the text. `pad` (in font sizes) holds where the style
    // text gives none, as Text.set_bbox folds it in.
    struct Box {
        std::string boxstyle = "square"; // a style of boxStyleNames() with its parameters
        double pad = 0.3;
        Rgba facecolor{0.12156862745098039, 0.4666666666666667, 0.7058823529411765, 1};
        Rgba edgecolor{0, 0, 0, 1};
        double linewidth = 1.0; // points
    };
    std::optional<Box> bbox;
    // annotate(): the annotated point and the arrow drawn from the text to it.
    std::optional<std::pair<double, double>> xy;
    bool arrow = false;
    // The arrow's line and edges; its heads and filled styles take arrowFacecolor when set.
    Rgba arrowColor{0, 0, 0, 1};
    std::optional<Rgba> arrowFacecolor;
    // A style of arrowStyleNames() ("->", "fancy,head_width=0.6"); heads scale with the
    // text's size.
    std::string arrowstyle = "-";
    // A style of connectionStyleNames() with its parameters, in display pixels and degrees.
    std::string connectionstyle = "arc3,rad=0.";
    double arrowLinewidth = 1.0;
    double shrinkA = 2, shrinkB = 2; // points kept clear at the text and at the point
    bool draggable = false;
};

// axhline/axvline: a line across the axes at a data value, between axes fractions; its
// markers, as Line2D's, stand at both ends.
class AxLine : public Artist {
public:
    AxLine() : Artist(2) {}
    Kind kind() const override { return Kind::AxLine; }
    std::unique_ptr<Artist> clone() const override { return std::make_unique<AxLine>(*this); }
    bool horizontal = true;
    double value = 0, from = 0, to = 1;
    Rgba color;
    double linewidth = 1.5;
    std::string linestyle = "-";
    std::string marker = "None";
    double markersize = 6;
    std::optional<Rgba> markerfacecolor, markeredgecolor; // empty: the line colour
    double markeredgewidth = 1.0;
    std::string fillstyle = "full";
};

// axhspan/axvspan.
class AxSpan : public Artist {
public:
    AxSpan() : Artist(1) {}
    Kind kind() const override { return Kind::AxSpan; }
    std::unique_ptr<Artist> clone() const override { return std::make_unique<AxSpan>(*this); }
    bool horizontal = true;
    double v0 = 0, v1 = 0, from = 0, to = 1;
    Rgba facecolor;
};

// contourf's bands: the field on its grid, the levels, and one colour per band between them;
// values below the first level take `under` and above the last `over`, empty when not extended.
class FilledContour : public Artist {
public:
    FilledContour() : Artist(1) {}
    Kind kind() const override { return Kind::FilledContour; }
    std::unique_ptr<Artist> clone() const override
    {
        return std::make_unique<FilledContour>(*this);
    }
    std::vector<double> x, y, z; // cols, rows, rows*cols
    std::vector<double> levels;
    std::vector<Rgba> colors; // levels.size() - 1
    std::optional<Rgba> under, over;
};

// Legend settings of an axes.
struct Legend {
    int loc = 0;                                           // 0 best, 1 upper right ... 10 center
    std::optional<std::pair<double, double>> bboxToAnchor; // axes fractions
    int ncols = 1;
    bool frameon = true;
    std::string title;
    double fontsize = 10;
    // The labels' font (prop) and colour (labelcolor; empty: the text colour).
    FontSpec font;
    std::optional<Rgba> labelcolor;
    bool draggable = false;
    // After a drag: the legend's lower-left corner in axes fractions.
    std::optional<std::pair<double, double>> dragOffset;
};

// Legend location codes and names ("best", "upper right", ...); throws for unknown ones.
int legendLocCode(const std::string &name);
const char *legendLocName(int code);

} // namespace orvane::plot
