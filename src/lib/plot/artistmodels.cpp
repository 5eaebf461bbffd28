// The headless records of the built-in artist kinds: data limits as relim takes them, what the
// best legend place avoids, and the property tables.

#include "lib/plot/artistkind.h"
#include "lib/plot/figure.h"
#include "lib/plot/fillstyles.h"
#include "lib/plot/markercodes.h"
#include "lib/plot/textstyles.h"

#include <algorithm>
#include <cmath>

namespace orvane::plot {

const std::vector<const char *> &lineFillStyles()
{
    static const std::vector<const char *> styles{"full", "left", "right", "bottom", "top", "none"};
    return styles;
}

namespace {

// Line style codes, their long names and the spellings of no line, as set_linestyle takes them.
std::string lineStyle(const Value &v)
{
    static const std::pair<const char *, const char *> styles[] = {
        {"-", "-"},       {"--", "--"},     {"-.", "-."},      {":", ":"},
        {"None", "None"}, {" ", "None"},    {"", "None"},      {"none", "None"},
        {"solid", "-"},   {"dashed", "--"}, {"dashdot", "-."}, {"dotted", ":"}};
    const std::string s = propertyText(v, "linestyle");
    for (const auto &[name, code] : styles)
        if (s == name)
            return code;
    throw std::invalid_argument(v.repr() + " is not a valid value for ls; supported values "
                                           "are '-', '--', '-.', ':', 'None', ' ', '', 'solid', "
                                           "'dashed', 'dashdot', 'dotted'");
}

const std::vector<const char *> drawStyles{"default", "steps-mid", "steps-pre", "steps-post",
                                           "steps"};

// A marker colour as matplotlib's getter gives it: its own or the line's, "none" when clear,
// "#rrggbb" when opaque.
Value markerColor(const std::optional<Rgba> &own, const Rgba &line)
{
    const Rgba c = own.value_or(line);
    if (c.a == 0)
        return "none";
    return toHex(c, c.a < 1);
}

// None: follow the line's colour.
std::optional<Rgba> optionalColor(const Value &v, const std::string &key)
{
    if (v.isNone())
        return std::nullopt;
    return propertyColor(v, key);
}

// The segments' end points as two coordinate lists.
void segmentPoints(const LineCollection &c, std::vector<double> &xs, std::vector<double> &ys)
{
    for (const auto &s : c.segments) {
        xs.insert(xs.end(), {s.x0, s.x1});
        ys.insert(ys.end(), {s.y0, s.y1});
    }
}

Value numbers(const std::vector<double> &v)
{
    ValueList out;
    for (double x : v)
        out.emplace_back(x);
    return Value::list(std::move(out));
}

std::vector<double> numbersOf(const Value &v, const std::string &key)
{
    if (!v.isSequence())
        throw std::invalid_argument(key + " must be a list of numbers, not " + v.typeName());
    std::vector<double> out;
    for (const Value &x : v.items())
        out.push_back(propertyNumber(x, key));
    return out;
}

class LineModel : public ArtistModelOf<Line2D> {
public:
    std::string name() const override { return "Line2D"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<Line2D>()
                .color("color", &Line2D::color)
                .size("linewidth", &Line2D::linewidth)
                .add(
                    "linestyle", [](const Line2D &l) { return Value(l.linestyle); },
                    [](Line2D &l, const Value &v) { l.linestyle = lineStyle(v); })
                .choice("drawstyle", &Line2D::drawstyle, drawStyles)
                .add(
                    "marker", [](const Line2D &a) { return markerCodeOf(a.marker); },
                    [](Line2D &a, const Value &v) { a.marker = keptMarker(v); })
                .size("markersize", &Line2D::markersize)
                .size("markeredgewidth", &Line2D::markeredgewidth)
                .add(
                    "markeredgecolor",
                    [](const Line2D &l) { return markerColor(l.markeredgecolor, l.color); },
                    [](Line2D &l, const Value &v) {
                        l.markeredgecolor = optionalColor(v, "markeredgecolor");
                    })
                .add(
                    "markerfacecolor",
                    [](const Line2D &l) { return markerColor(l.markerfacecolor, l.color); },
                    [](Line2D &l, const Value &v) {
                        l.markerfacecolor = optionalColor(v, "markerfacecolor");
                    })
                .choice("fillstyle", &Line2D::fillstyle, lineFillStyles())
                .withShared();
        return t;
    }

protected:
    void limits(const Line2D &l, Axes &ax) const override
    {
        ax.update_datalim(l.xdata, l.ydata, l.xcoords == Coords::Data, l.ycoords == Coords::Data);
    }
    void obstacles(const Line2D &l, LegendObstacles &o) const override
    {
        if (l.xcoords != Coords::Data || l.ycoords != Coords::Data)
            return;
        auto &path = o.lines.emplace_back();
        for (size_t i = 0; i < l.xdata.size() && i < l.ydata.size(); ++i)
            path.emplace_back(o.px(l.xdata[i]), o.py(l.ydata[i]));
    }
};

class ScatterModel : public ArtistModelOf<Scatter> {
public:
    std::string name() const override { return "PathCollection"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<Scatter>()
                .add(
                    "marker", [](const Scatter &a) { return markerCodeOf(a.marker); },
                    [](Scatter &a, const Value &v) { a.marker = keptMarker(v); })
                .text("cmap", &Scatter::cmap)
                .add(
                    "sizes", [](const Scatter &s) { return numbers(s.sizes); },
                    [](Scatter &s, const Value &v) {
                        std::vector<double> n = numbersOf(v, "sizes");
                        if (n.empty())
                            throw std::invalid_argument("sizes must not be empty");
                        s.sizes = std::move(n);
                    })
                .add(
                    "linewidths", [](const Scatter &s) { return numbers(s.linewidths); },
                    [](Scatter &s, const Value &v) {
                        std::vector<double> n = numbersOf(v, "linewidths");
                        if (n.empty())
                            throw std::invalid_argument("linewidths must not be empty");
                        s.linewidths = std::move(n);
                    })
                .withShared();
        return t;
    }

protected:
    void limits(const Scatter &s, Axes &ax) const override { ax.update_datalim(s.x, s.y); }
    void obstacles(const Scatter &s, LegendObstacles &o) const override
    {
        for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i)
            o.offsets.emplace_back(o.px(s.x[i]), o.py(s.y[i]));
    }
    std::optional<ColorMapping> mapping(const Scatter &s) const override
    {
        if (s.array.empty())
            return {};
        return ColorMapping{s.cmap, s.lut, s.norm, s.array, {}, {}, {}, {}};
    }
};

class RectangleModel : public ArtistModelOf<Rectangle> {
public:
    std::string name() const override { return "Rectangle"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<Rectangle>()
                .number("x", &Rectangle::x)
                .number("y", &Rectangle::y)
                .number("width", &Rectangle::width)
                .number("height", &Rectangle::height)
                .number("angle", &Rectangle::angle)
                .color("facecolor", &Rectangle::facecolor)
                .optionalColor("edgecolor", &Rectangle::edgecolor)
                .size("linewidth", &Rectangle::linewidth)
                .add(
                    "linestyle", [](const Rectangle &r) { return Value(r.linestyle); },
                    [](Rectangle &r, const Value &v) { r.linestyle = lineStyle(v); })
                .text("hatch", &Rectangle::hatch)
                .withShared();
        return t;
    }

protected:
    void limits(const Rectangle &r, Axes &ax) const override
    {
        ax.update_datalim({r.x, r.x + r.width}, {r.y, r.y + r.height});
    }
    void obstacles(const Rectangle &r, LegendObstacles &o) const override
    {
        const double ax = o.px(r.x), bx = o.px(r.x + r.width);
        const double ay = o.py(r.y), by = o.py(r.y + r.height);
        o.patches.push_back(
            {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)});
    }
};

class PolygonModel : public ArtistModelOf<Polygon> {
public:
    std::string name() const override { return "Polygon"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t = PropertyTableOf<Polygon>()
                                           .color("facecolor", &Polygon::facecolor)
                                           .optionalColor("edgecolor", &Polygon::edgecolor)
                                           .size("linewidth", &Polygon::linewidth)
                                           .flag("fill", &Polygon::fill)
                                           .text("hatch", &Polygon::hatch)
                                           .withShared();
        return t;
    }

protected:
    void limits(const Polygon &p, Axes &ax) const override { ax.update_datalim(p.x, p.y); }
    void obstacles(const Polygon &g, LegendObstacles &o) const override
    {
        Bbox b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (size_t i = 0; i < g.x.size() && i < g.y.size(); ++i) {
            const double x = o.px(g.x[i]), y = o.py(g.y[i]);
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
        }
        if (b.x0 <= b.x1)
            o.patches.push_back(b);
    }
};

class LineCollectionModel : public ArtistModelOf<LineCollection> {
public:
    std::string name() const override { return "LineCollection"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<LineCollection>()
                .color("color", &LineCollection::color)
                .size("linewidth", &LineCollection::linewidth)
                .add(
                    "linestyle", [](const LineCollection &c) { return Value(c.linestyle); },
                    [](LineCollection &c, const Value &v) { c.linestyle = lineStyle(v); })
                .withShared();
        return t;
    }

protected:
    void limits(const LineCollection &c, Axes &ax) const override
    {
        std::vector<double> xs, ys;
        segmentPoints(c, xs, ys);
        ax.update_datalim(xs, ys);
    }
};

class ImageModel : public ArtistModelOf<AxesImage> {
public:
    std::string name() const override { return "AxesImage"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<AxesImage>()
                .text("cmap", &AxesImage::cmap)
                .choice("origin", &AxesImage::origin, {"upper", "lower"})
                .text("interpolation", &AxesImage::interpolation)
                .add(
                    "extent",
                    [](const AxesImage &im) {
                        return Value::tuple(
                            {im.extent[0], im.extent[1], im.extent[2], im.extent[3]});
                    },
                    [](AxesImage &im, const Value &v) {
                        const std::vector<double> e = numbersOf(v, "extent");
                        if (e.size() != 4)
                            throw std::invalid_argument("extent must have 4 numbers, not " +
                                                        std::to_string(e.size()));
                        std::copy(e.begin(), e.end(), im.extent);
                    })
                .withShared();
        return t;
    }

protected:
    void limits(const AxesImage &im, Axes &ax) const override
    {
        ax.update_datalim({im.extent[0], im.extent[1]}, {im.extent[2], im.extent[3]});
    }
    std::optional<ColorMapping> mapping(const AxesImage &im) const override
    {
        // The cells only scale a norm not yet scaled: a scaled one goes without a copy of them.
        const bool scaled = im.norm && im.norm->scaled();
        return ColorMapping{im.cmap, im.lut, im.norm, scaled ? std::vector<double>{} : im.values,
                            {},      {},     {},      {}};
    }
};

class MeshModel : public ArtistModelOf<QuadMesh> {
public:
    std::string name() const override { return "QuadMesh"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<QuadMesh>().text("cmap", &QuadMesh::cmap).withShared();
        return t;
    }

protected:
    void limits(const QuadMesh &m, Axes &ax) const override
    {
        ax.update_datalim(m.xedges, m.yedges);
    }
    std::optional<ColorMapping> mapping(const QuadMesh &m) const override
    {
        return ColorMapping{m.cmap, m.lut, m.norm, m.values, {}, {}, {}, {}};
    }
};

class TextModel : public ArtistModelOf<Text> {
public:
    std::string name() const override { return "Text"; }
    bool inLegend() const override { return false; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<Text>()
                .text("text", &Text::text)
                .number("x", &Text::x)
                .number("y", &Text::y)
                .color("color", &Text::color)
                .size("fontsize", &Text::fontsize)
                // Names the drawing does not know fall back to its defaults (upright,
                // left, baseline), as settings files have always been read.
                .text("fontweight", &Text::fontweight)
                .text("fontstyle", &Text::fontstyle)
                .text("family", &Text::family)
                .text("ha", &Text::ha)
                .text("va", &Text::va)
                .number("rotation", &Text::rotation)
                .add(
                    "arrowstyle", [](const Text &t) { return Value(t.arrowstyle); },
                    [](Text &t, const Value &v) {
                        const std::string s = propertyText(v, "arrowstyle");
                        parseArrowStyle(s);
                        t.arrowstyle = s;
                    })
                .color("arrowcolor", &Text::arrowColor)
                .optionalColor("arrowfacecolor", &Text::arrowFacecolor)
                .add(
                    "connectionstyle", [](const Text &t) { return Value(t.connectionstyle); },
                    [](Text &t, const Value &v) {
                        const std::string s = propertyText(v, "connectionstyle");
                        parseConnectionStyle(s);
                        t.connectionstyle = s;
                    })
                .add(
                    "bbox",
                    [](const Text &t) { return t.bbox ? Value(textBoxValue(*t.bbox)) : Value(); },
                    [](Text &t, const Value &v) {
                        if (v.isNone())
                            t.bbox.reset();
                        else if (v.isDict())
                            t.bbox = textBox(v.dict(), t.fontsize);
                        else
                            throw std::invalid_argument("bbox must be a dict or None, not " +
                                                        v.typeName());
                    })
                .flag("draggable", &Text::draggable)
                .withShared();
        return t;
    }
};

class AxLineModel : public ArtistModelOf<AxLine> {
public:
    std::string name() const override { return "Line2D"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<AxLine>()
                .number("value", &AxLine::value)
                .number("from", &AxLine::from)
                .number("to", &AxLine::to)
                .color("color", &AxLine::color)
                .size("linewidth", &AxLine::linewidth)
                .add(
                    "linestyle", [](const AxLine &l) { return Value(l.linestyle); },
                    [](AxLine &l, const Value &v) { l.linestyle = lineStyle(v); })
                .withShared();
        return t;
    }

protected:
    void limits(const AxLine &l, Axes &ax) const override
    {
        ax.update_datalim({l.value}, {l.value}, !l.horizontal, l.horizontal);
    }
    void obstacles(const AxLine &l, LegendObstacles &o) const override
    {
        const Bbox &box = o.box;
        auto &path = o.lines.emplace_back();
        if (l.horizontal) {
            path.emplace_back(box.x0 + l.from * box.width(), o.py(l.value));
            path.emplace_back(box.x0 + l.to * box.width(), o.py(l.value));
        } else {
            path.emplace_back(o.px(l.value), box.y0 + l.from * box.height());
            path.emplace_back(o.px(l.value), box.y0 + l.to * box.height());
        }
    }
};

class AxSpanModel : public ArtistModelOf<AxSpan> {
public:
    std::string name() const override { return "Polygon"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<AxSpan>()
                .number("v0", &AxSpan::v0)
                .number("v1", &AxSpan::v1)
                .number("from", &AxSpan::from)
                .number("to", &AxSpan::to)
                // Read with the artist's alpha, as
                // get_facecolor gives it.
                .add(
                    "facecolor",
                    [](const AxSpan &s) {
                        Rgba c = s.facecolor;
                        if (s.get_alpha())
                            c.a = *s.get_alpha();
                        return colorValue(c);
                    },
                    [](AxSpan &s, const Value &v) { s.facecolor = propertyColor(v, "facecolor"); })
                .withShared();
        return t;
    }

protected:
    void limits(const AxSpan &s, Axes &ax) const override
    {
        ax.update_datalim({s.v0, s.v1}, {s.v0, s.v1}, !s.horizontal, s.horizontal);
    }
};

class FilledContourModel : public ArtistModelOf<FilledContour> {
public:
    std::string name() const override { return "QuadContourSet"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t =
            PropertyTableOf<FilledContour>()
                .add(
                    "levels", [](const FilledContour &f) { return numbers(f.levels); },
                    [](FilledContour &f, const Value &v) {
                        std::vector<double> levels = numbersOf(v, "levels");
                        if (levels.size() != f.colors.size() + 1)
                            throw std::invalid_argument(
                                "levels must have one more entry than the bands (" +
                                std::to_string(f.colors.size() + 1) + "), not " +
                                std::to_string(levels.size()));
                        f.levels = std::move(levels);
                    })
                .withShared();
        return t;
    }

protected:
    void limits(const FilledContour &f, Axes &ax) const override { ax.update_datalim(f.x, f.y); }
    std::optional<ColorMapping> mapping(const FilledContour &f) const override
    {
        return ColorMapping{{}, 0, {}, {}, f.levels, f.colors, f.under, f.over};
    }
};

} // namespace

void registerBuiltinArtistModels(void (*add)(Artist::Kind, std::unique_ptr<ArtistKindModel>))
{
    add(Artist::Kind::Line, std::make_unique<LineModel>());
    add(Artist::Kind::Scatter, std::make_unique<ScatterModel>());
    add(Artist::Kind::Rectangle, std::make_unique<RectangleModel>());
    add(Artist::Kind::Polygon, std::make_unique<PolygonModel>());
    add(Artist::Kind::Image, std::make_unique<ImageModel>());
    add(Artist::Kind::Mesh, std::make_unique<MeshModel>());
    add(Artist::Kind::Text, std::make_unique<TextModel>());
    add(Artist::Kind::AxLine, std::make_unique<AxLineModel>());
    add(Artist::Kind::AxSpan, std::make_unique<AxSpanModel>());
    add(Artist::Kind::LineCollection, std::make_unique<LineCollectionModel>());
    add(Artist::Kind::FilledContour, std::make_unique<FilledContourModel>());
}

} // namespace orvane::plot
