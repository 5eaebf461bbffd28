// Frames, ticks and grid lines where Agg draws them: snapped onto its pixel grid from the axes'
// unrounded box, bar edges, event segments, reference lines and spans, default scatters' edges,
// fills (at their exact places but for those of horizontal and vertical edges alone; a band
// given a colour edged in it), lines of such segments snapped, a line's markers and a
// scatter's (rounded to pixels or at their exact points, as matplotlib's two routes put them),
// error bars with their caps, step histograms, polar bars and the two turns of the colour
// cycle, against matplotlib's pictures of the same figures without text; y tick labels on
// matplotlib's rows; and a PDF page as large as the figure to the fraction of a point.

#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/figureview.h"

#include "fixture_p.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <QXmlStreamReader>
#include <QtTest>

#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>

using namespace orvane::plot;

namespace {

Axes *frame(Figure &fig)
{
    Axes *ax = fig.add_subplot();
    ax->set_xlim(-0.1, 1);
    ax->set_ylim(0, 1);
    return ax;
}

using Marked = std::tuple<std::string, std::vector<double>, std::vector<double>>;

// The marker kinds and places of the markers and scatters cases.
const std::vector<Marked> &marked()
{
    static const std::vector<Marked> places{{"s", {0.37, 1.21, 2.66}, {0.55, 1.37, 2.18}},
                                            {"+", {0.83, 1.66, 3.07}, {2.41, 0.93, 1.62}},
                                            {"o", {0.52, 2.12, 3.43}, {1.83, 2.62, 0.41}}};
    return places;
}

// Default scatters: edged in their face colours at 1 pt.
Axes *edged(Figure &fig)
{
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
    ax->scatter(std::get<1>(marked()[0]), std::get<2>(marked()[0]))->facecolors = {toRgba("0.3")};
    ax->scatter(std::get<1>(marked()[2]), std::get<2>(marked()[2]), {}, {0.1, 0.5, 0.9}, "gray");
    ax->set_xlim(0, 4);
    ax->set_ylim(0, 3);
    return ax;
}

// A subplot's image (axis off) and its colour bar, extended so; the bar's axes.
std::function<Axes *(Figure &)> bar(const std::string &extend, const std::string &orientation)
{
    return [extend, orientation](Figure &fig) {
        Axes *ax = fig.add_subplot();
        std::vector<double> v;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 8; ++c)
                v.push_back(std::sin(0.7 * r + 0.3 * c * c) + 0.1 * r);
        AxesImage *im = ax->imshow(6, 8, v, "viridis", std::make_shared<Normalize>(-0.5, 1.0),
                                   "upper", std::nullopt, "auto");
        ax->set_axis_off();
        ax->set_xlim(100, 101);
        ColorbarOptions o;
        o.extend = extend;
        o.orientation = orientation;
        return fig.colorbar(*im, ax, o).ax;
    };
}

// Error bars both ways with caps, under a line with markers.
Axes *errorbars(Figure &fig)
{
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
    ax->errorbar({0.5, 1.3, 2.2, 3.1}, {0.8, 2.1, 1.4, 2.4}, {0.3, 0.5, 0.25, 0.4},
                 {0.2, 0.35, 0.3, 0.15}, "ko-", 4);
    ax->set_xlim(0, 4);
    ax->set_ylim(0, 3);
    return ax;
}

// A step histogram's outline.
Axes *steps(Figure &fig)
{
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
    std::vector<double> data;
    for (int k = 0; k < 60; ++k)
        data.push_back(0.2 + 3.5 * std::pow(std::fmod(0.37 * k * k + 0.11 * k, 1.0), 1.5));
    ax->hist(data, "7", {}, false, false, "step", toRgba("k"));
    ax->set_xlim(0, 4);
    ax->set_ylim(0, 25);
    return ax;
}

// Reference lines over part of the axes.
Axes *spanlines(Figure &fig)
{
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
    ax->axvline(1.37, 0.2, 0.9, toRgba("k"))->linewidth = 1.0;
    ax->axvline(2.61, 0.35, 0.65, toRgba("k"))->linewidth = 2.0;
    ax->axhline(1.21, 0.15, 0.55, toRgba("k"))->linewidth = 1.5;
    ax->axvspan(3.1, 3.53, 0.25, 0.75, toRgba("0.5"));
    ax->axhspan(2.2, 2.63, 0.6, 0.95, toRgba("0.7"));
    ax->set_xlim(0, 4);
    ax->set_ylim(0, 3);
    return ax;
}

// Step lines and straight lines along x or y, which Agg snaps, and a bent line it does not.
Axes *stepped(Figure &fig)
{
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.1234, 0.1567, 0.7, 0.65));
    const std::vector<double> x{0.3, 0.9, 1.45, 2.2, 2.9, 3.6};
    const char *styles[] = {"steps-pre", "steps-mid", "steps-post"};
    for (int k = 0; k < 3; ++k) {
        std::vector<double> y;
        for (int i = 0; i < 6; ++i)
            y.push_back(0.4 + 0.8 * k + 0.15 * ((7 * i) % 3));
        Line2D *l = ax->plot(x, y);
        l->drawstyle = styles[k];
        l->color = toRgba("k");
        l->linewidth = std::array{1.0, 1.5, 1.0}[size_t(k)];
    }
    const auto line = [&](std::vector<double> lx, std::vector<double> ly, const char *grey,
                          double width) {
        Line2D *l = ax->plot(std::move(lx), std::move(ly));
        l->color = toRgba(grey);
        l->linewidth = width;
    };
    line({0.2, 3.8}, {2.73, 2.73}, "0.3", 2.0);
    line({3.83, 3.83}, {0.2, 2.5}, "0.3", 1.0);
    line({0.2, 1.1, 1.9}, {2.45, 2.45, 2.6}, "0.5", 1.0);
    ax->set_xlim(0, 4);
    ax->set_ylim(0, 3);
    return ax;
}

// Bars on polar axes, their outer ends arcs.
// A flat mesh whose x edges fall on whole pixels.
Axes *meshedges(Figure &fig)
{
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.15625, 0.15, 0.775, 0.7));
    ax->pcolormesh({0, 1, 2, 3, 4}, {0, 1, 2}, {0.9, 0.1, 0.5, 0.2, 0.3, 0.7, 0.1, 0.6}, "gray");
    ax->set_xlim(0, 4);
    ax->set_ylim(0, 2);
    ax->set_axis_off();
    return ax;
}

// A coarse field's bands, straight within each cell.
Axes *contours(Figure &fig)
{
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
    const std::vector<double> x{0.3, 1.4, 2.5, 3.7}, y{0.2, 0.9, 1.5, 2.2, 2.8};
    std::vector<double> z;
    for (double yv : y)
        for (double xv : x)
            z.push_back(0.6 * xv + 0.5 * yv + 0.9 * std::sin(1.7 * xv * yv));
    ax->contourf(x, y, z, 7, "viridis", {0.3, 1.0, 1.7, 2.4, 3.1, 3.8, 4.5});
    ax->set_xlim(0, 4);
    ax->set_ylim(0, 3);
    return ax;
}

Axes *polarbars(Figure &fig)
{
    Axes *ax = fig.add_subplot(1, 1, 1, "polar");
    ax->bar({0.4, 1.9, 3.6, 5.2}, {5, 3.5, 4.2, 2.8}, 0.8, {}, "center", toRgba("k"));
    ax->set_ylim(0, 5.5);
    ax->set_axis_off();
    return ax;
}

// The figures of tools/oracles/plot_pixelgrid.py.
const std::map<std::string, std::function<Axes *(Figure &)>> &cases()
{
    static const std::map<std::string, std::function<Axes *(Figure &)>> made{
        {"frame", frame},
        {"grid",
         [](Figure &fig) {
             Axes *ax = frame(fig);
             ax->grid(true);
             return ax;
         }},
        {"inticks",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1234, 0.1567, 0.7, 0.65));
             ax->set_xlim(0, 3);
             ax->set_ylim(-1, 2);
             for (Spine &s : ax->spines)
                 s.linewidth = 2.0;
             for (Axis *a : {&ax->xaxis, &ax->yaxis}) {
                 a->tickDirection = "in";
                 a->majorTickLength = 6;
                 a->majorTickWidth = 1.5;
             }
             return ax;
         }},
        {"bars",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             for (Rectangle *r : ax->bar({0.3, 1.37, 2.61}, {1.23, 2.71, 1.9}, 0.55, {}, "center",
                                         toRgba("0.6"))) {
                 r->edgecolor = toRgba("k");
                 r->linewidth = 1.0;
             }
             ax->bar({3.5}, {2.2}, 0.43, {}, "center", toRgba("0.3"));
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"events",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             ax->eventplot({{0.37, 1.21, 2.66}}, "horizontal", {1.5}, {1.3}, {toRgba("k")});
             ax->eventplot({{0.77, 2.33}}, "vertical", {3.1}, {1.1}, {toRgba("k")});
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"markers",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             for (const auto &[marker, x, y] : marked()) {
                 Line2D *l = ax->plot(x, y);
                 l->marker = marker;
                 l->linestyle = "None";
                 l->color = toRgba("k");
             }
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"scatters",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             const std::vector<Rgba> shades{toRgba("k"), toRgba("0.4"), toRgba("0.7")};
             const std::pair<const char *, std::vector<Rgba>> looks[] = {
                 {"o", {toRgba("k")}}, {"o", shades}, {"s", shades}};
             for (size_t k = 0; k < 3; ++k) {
                 const auto &[ignored, x, y] = marked()[k];
                 Scatter *sc = ax->scatter(x, y, {30.0});
                 sc->marker = looks[k].first;
                 sc->facecolors = looks[k].second;
                 sc->edgecolors = {Rgba{0, 0, 0, 0}};
             }
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"edged", edged},
        {"edged-300", edged},
        {"frame-73", frame},
        {"bar-both", bar("both", "vertical")},
        {"bar-min", bar("min", "horizontal")},
        {"bar-max", bar("max", "vertical")},
        {"fills",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1234, 0.1567, 0.7, 0.65));
             std::vector<double> x, y1, y2, data;
             for (int i = 0; i < 12; ++i) {
                 x.push_back(0.15 + i * (1.85 - 0.15) / 11);
                 y1.push_back(0.9 + 0.5 * std::sin(1.7 * x.back()));
                 y2.push_back(0.3 + 0.1 * x.back());
             }
             ax->fill_between(x, y1, y2, toRgba("0.4"))->edgecolor.reset();
             for (int k = 0; k < 40; ++k)
                 data.push_back(1.1 + 0.9 * std::sin(0.77 * k) * std::fabs(std::cos(0.31 * k)));
             ax->violinplot({data}, {3.1}, 0.5, "scott", false);
             ax->fill_outline({2.13, 2.71, 2.37}, {2.21, 2.46, 2.93}, toRgba("0.2"));
             auto r = std::make_unique<Rectangle>();
             r->x = 2.23;
             r->y = 0.37;
             r->width = 0.61;
             r->height = 0.83;
             r->facecolor = toRgba("0.6");
             ax->add_patch(std::move(r));
             ax->fill_outline({0.33, 1.47, 1.47, 0.91, 0.91, 0.33},
                              {2.13, 2.13, 2.41, 2.41, 2.77, 2.77}, toRgba("0.5"));
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"bands",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1234, 0.1567, 0.7, 0.65));
             std::vector<double> x, x2, y1, y2, y3, y4, y5;
             for (int i = 0; i < 12; ++i) {
                 const double v = 0.15 + i * (1.85 - 0.15) / 11;
                 x.push_back(v);
                 x2.push_back(v + 2);
                 y1.push_back(0.9 + 0.5 * std::sin(1.7 * v));
                 y2.push_back(0.3 + 0.1 * v);
                 y3.push_back(2.1 + 0.4 * std::cos(2.3 * v));
                 y4.push_back(1.6 + 0.2 * v);
                 y5.push_back(2.5 + 0.3 * std::sin(2.9 * v));
             }
             ax->fill_between(x, y1, y2, toRgba("0.4"));
             ax->fill_between(x2, y3, y4, toRgba("0.6"))->edgecolor.reset();
             ax->fill_between(x, y5, {2.2});
             ax->fill_between({2.2, 3.1}, {0.4, 0.4}, {1.3, 1.3}, toRgba("k"));
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"violins",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             std::vector<double> first, other;
             for (int k = 0; k < 40; ++k) {
                 first.push_back(1.1 + 0.9 * std::sin(0.77 * k) * std::fabs(std::cos(0.31 * k)));
                 other.push_back(1.5 + 0.6 * std::cos(0.53 * k));
             }
             ax->violinplot({first, other}, {0.9, 2.3});
             ax->set_xlim(0.3, 2.9);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"meshes",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1234, 0.1567, 0.7, 0.65));
             const std::vector<double> x{0.37, 0.81, 1.04, 1.23, 1.66},
                 y{0.21, 0.58, 1.07, 1.31, 1.96, 2.44, 2.83};
             std::vector<double> v, ex, ey, ev;
             for (int r = 0; r + 1 < int(y.size()); ++r)
                 for (int c = 0; c + 1 < int(x.size()); ++c)
                     v.push_back((3 * r + 2 * c) % 5);
             ax->pcolormesh(x, y, v, "gray");
             for (int i = 0; i < 9; ++i)
                 ex.push_back(2.13 + 0.22 * i);
             for (int j = 0; j < 7; ++j)
                 ey.push_back(0.43 + 0.38 * j);
             for (int r = 0; r < 6; ++r)
                 for (int c = 0; c < 8; ++c)
                     ev.push_back((r + 3 * c) % 4);
             ax->pcolormesh(ex, ey, ev, "gray");
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"reflines",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             ax->axhline(1.37, 0, 1, toRgba("k"))->linewidth = 1.0;
             ax->axvline(2.61, 0, 1, toRgba("k"))->linewidth = 1.0;
             ax->axhline(0.55, 0.2, 0.7, toRgba("k"))->linewidth = 2.0;
             ax->axvline(1.21, 0, 1, toRgba("0.4"))->linewidth = 1.5;
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"errorbars", errorbars},
        {"errorbars-300", errorbars},
        {"steps", steps},
        {"steps-300", steps},
        {"spanlines", spanlines},
        {"spanlines-300", spanlines},
        {"stepped", stepped},
        {"stepped-300", stepped},
        {"polarbars", polarbars},
        {"polarbars-300", polarbars},
        {"contours", contours},
        {"contours-300", contours},
        {"meshedges", meshedges},
        {"meshedges-300", meshedges},
        {"cycle",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             for (int k = 0; k < 6; ++k)
                 ax->plot(std::vector<double>{0.1, 3.9},
                          std::vector<double>{2.3 + 0.12 * k, 2.37 + 0.12 * k})
                     ->linewidth = 3;
             ax->scatter({1.0, 1.4, 1.8}, {1.0, 1.1, 1.0}, {120.0});
             ax->bar({0.6}, {0.6}, 0.5, {0.2});
             ax->fill_between({0.3, 1.9}, {1.4, 1.5}, {1.9, 2.0});
             ax->hist({2.3, 2.6, 3.1, 3.7}, "3", std::pair{2.2, 3.8});
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
    };
    return made;
}

// The mean and largest difference of two grey pictures, in levels.
std::pair<double, int> difference(const QImage &ours, const QImage &want)
{
    qint64 sum = 0;
    int most = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const int d = std::abs(qGray(ours.pixel(x, y)) - qGray(want.pixel(x, y)));
            sum += d;
            most = std::max(most, d);
        }
    return {double(sum) / (double(want.width()) * want.height()), most};
}

// The pixels of two grey pictures more than `by` levels apart.
qint64 farPixels(const QImage &ours, const QImage &want, int by)
{
    qint64 far = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            far += std::abs(qGray(ours.pixel(x, y)) - qGray(want.pixel(x, y))) > by;
    return far;
}

// A case's resolution: the fixture's, or its own.
double caseDpi(const nlohmann::json &fx, const nlohmann::json &c)
{
    return c.value("dpi", fx["dpi"].get<double>());
}

// A case's figure, tick labels left out.
std::unique_ptr<Figure> caseFigure(const nlohmann::json &fx, const nlohmann::json &c)
{
    auto fig = std::make_unique<Figure>(fx["inches"][0].get<double>(),
                                        fx["inches"][1].get<double>(), caseDpi(fx, c));
    Axes *ax = cases().at(c["name"].get<std::string>())(*fig);
    ax->xaxis.majorFormatter = std::make_unique<NullFormatter>();
    ax->yaxis.majorFormatter = std::make_unique<NullFormatter>();
    return fig;
}

// The axes' patches and spines of a vector file, told by their colours, in points from the
// figure's top left: each as [x0, y0, x1, y1].
struct VectorBoxes {
    std::vector<std::array<double, 4>> patches, spines;
};

bool sameColour(const QColor &a, const QColor &b)
{
    return a.isValid() && b.isValid() && std::abs(a.redF() - b.redF()) < 2e-3 &&
           std::abs(a.greenF() - b.greenF()) < 2e-3 && std::abs(a.blueF() - b.blueF()) < 2e-3;
}

// Qt's SVG: groups carry the fill, stroke and a shift; rects and polylines inside.
VectorBoxes svgBoxes(const QByteArray &svg, const QColor &face, const QColor &spine)
{
    VectorBoxes out;
    struct Group {
        QColor fill, stroke;
        QPointF shift;
    };
    std::vector<Group> groups{{}};
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"g")
            groups.pop_back();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"g") {
            Group g = groups.back();
            if (a.hasAttribute("fill"))
                g.fill = QColor(a.value("fill").toString());
            if (a.hasAttribute("stroke"))
                g.stroke = QColor(a.value("stroke").toString());
            const QRegularExpressionMatch m =
                QRegularExpression(R"(matrix\(1,0,0,1,([-0-9.e]+),([-0-9.e]+)\))")
                    .match(a.value("transform").toString());
            if (m.hasMatch())
                g.shift = QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
            groups.push_back(g);
        } else if (xml.name() == u"rect" && sameColour(groups.back().fill, face)) {
            const double x = a.value("x").toDouble() + groups.back().shift.x();
            const double y = a.value("y").toDouble() + groups.back().shift.y();
            out.patches.push_back(
                {x, y, x + a.value("width").toDouble(), y + a.value("height").toDouble()});
        } else if (xml.name() == u"polyline" && sameColour(groups.back().stroke, spine)) {
            const QStringList pts =
                a.value("points").toString().split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
            if (pts.size() == 4) {
                const QPointF d = groups.back().shift;
                out.spines.push_back({pts[0].toDouble() + d.x(), pts[1].toDouble() + d.y(),
                                      pts[2].toDouble() + d.x(), pts[3].toDouble() + d.y()});
            }
        }
    }
    return out;
}

QByteArray inflated(const QByteArray &data)
{
    QByteArray out(qsizetype(data.size()) * 20 + 4096, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                   reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size())) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

// Qt's PDF: the page's content stream read as far as its paths go (q, Q, cm, re, m, l, the
// fill and stroke colours and the painting operators), with the page's height to turn its
// y up into y down.
VectorBoxes pdfBoxes(const QByteArray &pdf, const QColor &face, const QColor &spine)
{
    VectorBoxes out;
    const QRegularExpressionMatch box =
        QRegularExpression(R"(/MediaBox \[([-0-9. ]+)\])").match(QString::fromLatin1(pdf));
    const QStringList media = box.captured(1).split(' ', Qt::SkipEmptyParts);
    if (media.size() != 4)
        return out;
    const double height = media[3].toDouble();
    const QRegularExpressionMatch contents =
        QRegularExpression(R"(/Contents (\d+) 0 R)").match(QString::fromLatin1(pdf));
    const QByteArray head = "\n" + contents.captured(1).toLatin1() + " 0 obj";
    const qsizetype obj = pdf.indexOf(head);
    // Past "stream" and its end of line, up to the line feed Qt writes before "endstream": the
    // compressed bytes themselves may end in what looks like white space (a carriage return).
    qsizetype from = pdf.indexOf("stream", obj) + 6;
    from += pdf.mid(from, 2) == "\r\n" ? 2 : 1;
    qsizetype to = pdf.indexOf("endstream", from);
    if (!contents.hasMatch() || obj < 0 || to < 0)
        return out;
    to -= pdf.at(to - 1) == '\n' ? 1 : 0;
    const QByteArray text = inflated(pdf.mid(from, to - from));
    QTransform ctm;
    std::vector<QTransform> saved;
    QColor fill, stroke;
    std::vector<double> nums;
    std::vector<QPointF> path;
    const auto colour = [&] {
        return nums.size() >= 3 ? QColor::fromRgbF(float(nums[nums.size() - 3]),
                                                   float(nums[nums.size() - 2]), float(nums.back()))
                                : QColor();
    };
    for (const QByteArray &tok : text.simplified().split(' ')) {
        bool number = false;
        const double v = tok.toDouble(&number);
        if (number) {
            nums.push_back(v);
            continue;
        }
        const auto at = [&](size_t i) { return ctm.map(QPointF(nums[i], nums[i + 1])); };
        if (tok == "q") {
            saved.push_back(ctm);
        } else if (tok == "Q" && !saved.empty()) {
            ctm = saved.back();
            saved.pop_back();
        } else if (tok == "cm" && nums.size() >= 6) {
            const size_t k = nums.size() - 6;
            ctm = QTransform(nums[k], nums[k + 1], nums[k + 2], nums[k + 3], nums[k + 4],
                             nums[k + 5]) *
                  ctm;
        } else if (tok == "scn" || tok == "rg") {
            fill = colour();
        } else if (tok == "SCN" || tok == "RG") {
            stroke = colour();
        } else if ((tok == "m" || tok == "l") && nums.size() >= 2) {
            path.push_back(at(nums.size() - 2));
        } else if (tok == "re" && nums.size() >= 4) {
            const size_t k = nums.size() - 4;
            const QPointF a = ctm.map(QPointF(nums[k], nums[k + 1]));
            const QPointF b = ctm.map(QPointF(nums[k] + nums[k + 2], nums[k + 1] + nums[k + 3]));
            path = {a, b};
        } else if (tok == "f" || tok == "f*" || tok == "S" || tok == "n") {
            if (tok.startsWith('f') && path.size() == 2 && sameColour(fill, face))
                out.patches.push_back({std::min(path[0].x(), path[1].x()),
                                       height - std::max(path[0].y(), path[1].y()),
                                       std::max(path[0].x(), path[1].x()),
                                       height - std::min(path[0].y(), path[1].y())});
            if (tok == "S" && path.size() == 2 && sameColour(stroke, spine))
                out.spines.push_back(
                    {path[0].x(), height - path[0].y(), path[1].x(), height - path[1].y()});
            path.clear();
        }
        nums.clear();
    }
    return out;
}

// The largest distance between two lists of boxes or segments, each taken in either
// direction; infinite when they differ in number.
double boxesApart(std::vector<std::array<double, 4>> got, std::vector<std::array<double, 4>> want)
{
    if (got.size() != want.size())
        return INFINITY;
    const auto canonical = [](std::array<double, 4> &b) {
        if (std::tie(b[2], b[3]) < std::tie(b[0], b[1]))
            b = {b[2], b[3], b[0], b[1]};
    };
    const auto near = [](const std::array<double, 4> &a, const std::array<double, 4> &b) {
        double d = 0;
        for (size_t i = 0; i < 4; ++i)
            d = std::max(d, std::abs(a[i] - b[i]));
        return d;
    };
    for (auto *list : {&got, &want})
        for (std::array<double, 4> &b : *list)
            canonical(b);
    double worst = 0;
    for (const std::array<double, 4> &w : want) {
        double best = INFINITY;
        for (const std::array<double, 4> &g : got)
            best = std::min(best, near(g, w));
        worst = std::max(worst, best);
    }
    return worst;
}

} // namespace

class PixelGridTest : public QObject {
    Q_OBJECT
private slots:
    void framesAndTicksLieOnAggsPixels();
    void pdfMarksLieWhereMatplotlibsDo();
    void pdfPageIsTheFiguresSizeInPoints();
    void svgMarkersStandAtTheirExactPoints();
    void vectorAxesBoxIsTheExactBox();
    void bandEdgesStandAtTheirExactPlaces();
    void yTickLabelsStandOnMatplotlibsRows();
    void yTickLabelsStandOnMatplotlibsPointsInFiles();
};

// Each picture within a fraction of a level of matplotlib's on average and nowhere a line's
// width apart: a spine, tick or edge a pixel off differs by the full ink of a line, where the
// two rasterisers' rims of a circle differ by up to 30 levels. A circle's stroke flattened as
// Qt flattens it by default lies a tenth of a pixel in: its rim 35 levels light at 100 dpi,
// 68 at 300.
void PixelGridTest::framesAndTicksLieOnAggsPixels()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        const std::unique_ptr<Figure> fig = caseFigure(fx, c);
        const QImage ours = renderFigure(*fig, caseDpi(fx, c));
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/pixelgrid/" + name + ".png")));
        QCOMPARE(ours.size(), want.size());
        // The window's canvas is as large as the picture (frame-73's 234.56 pixels are 234)
        // and shows it: the figure stands on its bottom edge there too (a pixmap blends crossing
        // strokes a level apart).
        QCOMPARE(QSize(fig->widthPixels(), fig->heightPixels()), want.size());
        std::shared_ptr<const Figure> shown(caseFigure(fx, c));
        FigureView view;
        view.resize(shown->widthPixels(), shown->heightPixels());
        view.setFigure(shown);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.replot();
        const QImage screen = view.grab().toImage().convertToFormat(ours.format());
        qint64 moved = screen.size() == ours.size() ? 0 : -1;
        for (int y = 0; moved >= 0 && y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                for (int shift : {0, 8, 16})
                    if (std::abs(int((screen.pixel(x, y) >> shift) & 0xff) -
                                 int((ours.pixel(x, y) >> shift) & 0xff)) > 2) {
                        ++moved;
                        break;
                    }
        if (moved && std::getenv("ORVANE_SHOTS"))
            screen.save(QString("%1/pixelgrid-%2-screen.png")
                            .arg(std::getenv("ORVANE_SHOTS"), name.c_str()));
        if (moved)
            failed += " " + name + "(screen " + std::to_string(moved) + " px)";
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/pixelgrid-%2.png").arg(shots, name.c_str()));
        const auto [mean, most] = difference(ours, want);
        const qint64 off = farPixels(ours, want, 32);
        qInfo("%s: %.3f mean, %d most, %lld pixels off by more than 32", name.c_str(), mean, most,
              off);
        // A colour bar's triangle tips differ by a few pixels of the two rasterisers' coverage.
        // A band's outline joined from its cells may start elsewhere than matplotlib's, whose
        // closing side Agg does not look at when it decides to snap: a corner cut off by a
        // chord may be snapped in one and not the other, a row of its pixels apart. A polar
        // bar's arc is flattened and its rim covered a little differently by the two.
        const bool fewOff = name.rfind("contours", 0) == 0 || name.rfind("polar", 0) == 0;
        if (mean > 0.15 || (name.rfind("bar-", 0) == 0 ? off > 12
                            : fewOff                   ? off > 12 * caseDpi(fx, c) / 100
                                                       : most > 32))
            failed += " " + name;
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

// The same figures' PDFs, both drawn by poppler at 100 dpi (which itself snaps thin strokes to
// whole pixels, so a line a tenth of a point off may move a whole row). The frame, ticks,
// grid, reference lines, markers, bars and fills stand where matplotlib's do; the bars' edged
// fills differ by a little more than the lines.
void PixelGridTest::pdfMarksLieWhereMatplotlibsDo()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    QTemporaryDir dir;
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        if (!c.value("pdf", true))
            continue;
        const double dpi = caseDpi(fx, c);
        const QString pdf = dir.filePath(QString::fromStdString(name) + ".pdf");
        const ExportResult done = saveFigure(*caseFigure(fx, c), pdf.toStdString());
        QVERIFY2(done.success, done.message.c_str());
        QProcess proc;
        proc.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", pdf,
                                dir.filePath("page")});
        QVERIFY2(proc.waitForFinished(60000) && proc.exitCode() == 0,
                 proc.readAllStandardError().constData());
        const QImage ours(dir.filePath("page.png"));
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/pixelgrid/" + name + "-pdf.png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS")) {
            ours.save(QString("%1/pixelgrid-%2-pdf.png").arg(shots, name.c_str()));
            saveFigure(*caseFigure(fx, c),
                       QString("%1/pixelgrid-%2.svg").arg(shots, name.c_str()).toStdString());
        }
        const auto [mean, most] = difference(ours, want);
        const qint64 far = farPixels(ours, want, 64);
        qInfo("%s pdf: %.3f mean, %d most, %lld pixels off by more than 64", name.c_str(), mean,
              most, far);
        const bool dataMapped = name == "bars";
        // A bar of 256 colours is an image in both files; matplotlib's reaches a pixel further
        // right, under the outline.
        const bool rasterBar = name.rfind("bar-", 0) == 0;
        if (dataMapped ? mean > 0.1 : rasterBar ? mean > 0.25 || far > 48 : mean > 0.05 || far > 8)
            failed += " " + name;
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

void PixelGridTest::pdfPageIsTheFiguresSizeInPoints()
{
    const nlohmann::json &pdf = orvane::test::plotFixture("pixelgrid.json")["pdf"];
    Figure fig(pdf["inches"][0].get<double>(), pdf["inches"][1].get<double>(), 100);
    frame(fig);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    const ExportResult done = saveFigure(fig, path.toStdString());
    QVERIFY2(done.success, done.message.c_str());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch m = QRegularExpression(R"(/MediaBox \[([-0-9. ]+)\])")
                                          .match(QString::fromLatin1(file.readAll()));
    QVERIFY(m.hasMatch());
    const QStringList box = m.captured(1).split(' ', Qt::SkipEmptyParts);
    QCOMPARE(box.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(box[i].toDouble() - pdf["mediabox"][size_t(i)].get<double>()) < 1e-3,
                 qPrintable(m.captured(1)));
}

// matplotlib writes each marker of an SVG at its exact point; a place rounded to whole points
// stands up to a point off, and one scaled over the box from the axis rect's top instead of
// from the edge below it by a two-hundredth of a point.
void PixelGridTest::svgMarkersStandAtTheirExactPoints()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    const nlohmann::json &svg = fx["svg"];
    Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(),
               fx["dpi"].get<double>());
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
    const std::vector<double> x = svg["x"].get<std::vector<double>>();
    std::vector<double> y = svg["y"].get<std::vector<double>>();
    Line2D *l = ax->plot(x, y, "o");
    l->color = toRgba("k");
    for (double &v : y)
        v = 3 - v;
    ax->scatter(x, y, {20.0})->facecolors = {toRgba("0.5")};
    ax->set_xlim(0, 4);
    ax->set_ylim(0, 3);
    QTemporaryDir dir;
    const QString path = dir.filePath("marks.svg");
    const ExportResult done = saveFigure(fig, path.toStdString());
    QVERIFY2(done.success, done.message.c_str());
    if (const char *shots = std::getenv("ORVANE_SHOTS"))
        QFile::copy(path, QString("%1/pixelgrid-marks.svg").arg(shots));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each <use> where it lands: its x, y moved by its group's shift.
    std::map<QString, std::vector<QPointF>> uses;
    QPointF shift;
    QRegularExpressionMatchIterator it =
        QRegularExpression(
            R"re(transform="matrix\(1,0,0,1,([-0-9.e]+),([-0-9.e]+)\)"|<use xlink:href="#([^"]+)" x="([-0-9.e]+)" y="([-0-9.e]+)")re")
            .globalMatch(QString::fromUtf8(file.readAll()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(3) == 0)
            shift = QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
        else
            uses[m.captured(3)].push_back(
                QPointF(m.captured(4).toDouble(), m.captured(5).toDouble()) + shift);
    }
    QCOMPARE(uses.size(), size_t(2));
    double worst = 0;
    // The scatter (a collection) is drawn first.
    for (const auto &[want, id] : {std::pair{"scatter", "mk0"}, std::pair{"line", "mk1"}}) {
        const std::vector<QPointF> &got = uses[id];
        QCOMPARE(got.size(), svg[want].size());
        for (size_t i = 0; i < got.size(); ++i)
            worst = std::max({worst, std::abs(got[i].x() - svg[want][i][0].get<double>()),
                              std::abs(got[i].y() - svg[want][i][1].get<double>())});
    }
    QVERIFY2(worst < 1e-3, qPrintable(QString("a marker %1 pt off").arg(worst)));
}

// matplotlib snaps the axes patch and spines only in Agg: its SVG and PDF hold the exact box,
// where a patch on the axis rect's whole points stands up to half a point off.
void PixelGridTest::vectorAxesBoxIsTheExactBox()
{
    const nlohmann::json &fx = orvane::test::plotFixture("vectorbox.json");
    const QColor face(QString::fromStdString(fx["face"].get<std::string>()));
    const QColor spine(QString::fromStdString(fx["spine"].get<std::string>()));
    QTemporaryDir dir;
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        Figure fig(c["inches"][0].get<double>(), c["inches"][1].get<double>(), 100);
        for (const nlohmann::json &pos : c["positions"]) {
            const std::vector<double> b = pos.get<std::vector<double>>();
            Axes *ax = fig.add_axes(Bbox::fromBounds(b[0], b[1], b[2], b[3]));
            ax->set_facecolor(toRgba(fx["face"].get<std::string>()));
            for (Spine &s : ax->spines) {
                s.color = toRgba(fx["spine"].get<std::string>());
                s.linewidth = c["spinewidth"].get<double>();
            }
        }
        const auto want = [&](const char *key) {
            std::vector<std::array<double, 4>> v;
            for (const nlohmann::json &b : c[key])
                v.push_back(b.get<std::array<double, 4>>());
            return v;
        };
        for (const char *format : {"svg", "pdf"}) {
            const QString path = dir.filePath(QString("%1.%2").arg(name.c_str(), format));
            const ExportResult done = saveFigure(fig, path.toStdString());
            QVERIFY2(done.success, done.message.c_str());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const VectorBoxes got = std::string(format) == "svg" ? svgBoxes(bytes, face, spine)
                                                                 : pdfBoxes(bytes, face, spine);
            const double patch = boxesApart(got.patches, want("patches"));
            const double spines = boxesApart(got.spines, want("spines"));
            qInfo("%s %s: patch %.4f pt, spines %.4f pt off", name.c_str(), format, patch, spines);
            if (!(patch < 0.01 && spines < 0.01))
                failed += " " + name + "." + format;
        }
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

// Two filled-contour bands of a field that grows along x (then y) meet on a straight edge: the
// bands are rectangles, which Agg snaps onto whole pixels, so the first pixel of the second band
// is the one whose centre lies past the edge's place where matplotlib's transData puts it in the
// fills axes' fractional box. Over the rect rounded to pixels, the edge stood half a pixel off.
void PixelGridTest::bandEdgesStandAtTheirExactPlaces()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    const std::vector<double> data = fx["bandEdge"]["data"].get<std::vector<double>>();
    const std::vector<double> device = fx["bandEdge"]["device"].get<std::vector<double>>();
    for (const bool alongX : {true, false}) {
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(),
                   fx["dpi"].get<double>());
        Axes *ax = fig.add_axes(Bbox::fromBounds(0.1234, 0.1567, 0.7, 0.65));
        const std::vector<double> x{0, 4}, y{0, 3};
        const std::vector<double> z =
            alongX ? std::vector<double>{0, 4, 0, 4} : std::vector<double>{0, 0, 3, 3};
        const double top = alongX ? 4 : 3, edge = alongX ? data[0] : data[1];
        ax->contourf(x, y, z, 7, "gray", {0, edge, top});
        ax->set_xlim(0, 4);
        ax->set_ylim(0, 3);
        ax->set_axis_off();
        const QImage ours = renderFigure(fig, fx["dpi"].get<double>());
        // Along the middle of the bands: the first pixel whose colour differs from the first
        // band's (y goes down the picture, the field up).
        const int mid = alongX ? ours.height() / 2 : ours.width() / 2;
        const auto at = [&](int k) {
            return alongX ? ours.pixel(k, mid) : ours.pixel(mid, ours.height() - 1 - k);
        };
        const double place = alongX ? device[0] : ours.height() - device[1];
        const int start = int(place) - 20;
        int first = -1;
        for (int k = start + 1; k < start + 40 && first < 0; ++k)
            if (at(k) != at(start))
                first = k;
        const int want = int(std::floor(place + 0.5));
        qInfo("%s: the second band from pixel %d, its edge at %.3f", alongX ? "x" : "y", first,
              place);
        QCOMPARE(first, want);
    }
}

// matplotlib sets y tick labels on their ticks by va "center_baseline": the baseline half the
// ascent below the tick. Centred on the tick as a box, the labels stood two rows high at 100
// dpi (six at 300). Each label's ink rows, left of the spine, as matplotlib's: the bottom
// within a row, the top within two.
void PixelGridTest::yTickLabelsStandOnMatplotlibsRows()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    std::string failed;
    for (const nlohmann::json &c : fx["yLabels"]) {
        const double dpi = c["dpi"].get<double>();
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(), dpi);
        frame(fig);
        const QImage ours = renderFigure(fig, dpi);
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/pixelgrid-ylabels-%2.png").arg(shots).arg(dpi));

        const int right = c["right"].get<int>();
        const std::vector<double> ticks = c["ticks"].get<std::vector<double>>();
        const double half = ticks.size() > 1 ? std::abs(ticks[1] - ticks[0]) / 2 : 20;
        for (size_t k = 0; k < ticks.size(); ++k) {
            int top = -1, bottom = -1;
            for (int r = std::max(0, int(ticks[k] - half));
                 r < std::min(ours.height(), int(ticks[k] + half)); ++r)
                for (int x = 0; x < right; ++x)
                    if (qGray(ours.pixel(x, r)) < 128) {
                        if (top < 0)
                            top = r;
                        bottom = r;
                        break;
                    }
            const nlohmann::json &want = c["rows"][k];
            qInfo("%g dpi, label %zu: rows %d..%d, matplotlib's %d..%d", dpi, k, top, bottom,
                  want[0].get<int>(), want[1].get<int>());
            // Qt's glyphs, placed at fractional rows, may reach a smoothed row above Agg's
            // hinted ones laid on whole rows.
            if (std::abs(top - want[0].get<int>()) > 2 || std::abs(bottom - want[1].get<int>()) > 1)
                failed += " " + std::to_string(int(dpi)) + "/" + std::to_string(k);
        }
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

// The same labels in a PDF and an SVG, each page drawn at 720 dpi by poppler and librsvg: ink
// rows in points from the page's top, as matplotlib's files give them. Placed from the rect of
// whole points QCustomPlot maps onto and measured by the font hinted at 72 dpi, they stood half
// a point high.
void PixelGridTest::yTickLabelsStandOnMatplotlibsPointsInFiles()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    const nlohmann::json &want = fx["yLabelsVector"];
    const double right = want["right"].get<double>();
    const double pageHeight = fx["inches"][1].get<double>() * 72;
    QTemporaryDir dir;
    std::string failed;
    for (const char *ext : {"pdf", "svg"}) {
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(),
                   fx["dpi"].get<double>());
        frame(fig);
        const QString file = dir.filePath(QString("labels.") + ext);
        const ExportResult done = saveFigure(fig, file.toStdString());
        QVERIFY2(done.success, done.message.c_str());
        const QString page = dir.filePath("page");
        QProcess proc;
        if (std::string(ext) == "pdf")
            proc.start("pdftoppm", {"-r", "720", "-gray", "-png", "-singlefile", file, page});
        else // librsvg takes a point as 4/3 of its pixels
            proc.start("rsvg-convert", {"-z", "7.5", "-b", "white", "-o", page + ".png", file});
        QVERIFY2(proc.waitForFinished(-1) && proc.exitCode() == 0,
                 proc.readAllStandardError().constData());
        const QImage img = QImage(page + ".png").convertToFormat(QImage::Format_RGB32);
        QVERIFY(!img.isNull());
        const double scale = img.height() / pageHeight;
        std::vector<std::pair<int, int>> runs;
        for (int r = 0; r < img.height(); ++r) {
            bool dark = false;
            for (int x = 0; x < int(right * scale) && !dark; ++x)
                dark = qGray(img.pixel(x, r)) < 128;
            if (!dark)
                continue;
            if (!runs.empty() && r - runs.back().second <= 2)
                runs.back().second = r;
            else
                runs.emplace_back(r, r);
        }
        const nlohmann::json &rows = want[ext];
        if (runs.size() != rows.size()) {
            failed += std::string(" ") + ext + ": " + std::to_string(runs.size()) + " labels";
            continue;
        }
        for (size_t k = 0; k < runs.size(); ++k) {
            const double top = runs[k].first / scale, bottom = (runs[k].second + 1) / scale;
            qInfo("%s label %zu: %.3f..%.3f pt, matplotlib's %.3f..%.3f", ext, k, top, bottom,
                  rows[k][0].get<double>(), rows[k][1].get<double>());
            if (std::abs(top - rows[k][0].get<double>()) > 0.15 ||
                std::abs(bottom - rows[k][1].get<double>()) > 0.15)
                failed += std::string(" ") + ext + "/" + std::to_string(k);
        }
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

QTEST_MAIN(PixelGridTest)
#include "pixelgrid_test.moc"
