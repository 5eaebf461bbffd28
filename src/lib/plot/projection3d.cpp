#include "lib/plot/projection3d.h"

#include "lib/plot/artistkind.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <stdexcept>

namespace orvane::plot {

namespace {

class PolyCollectionModel : public ArtistModelOf<PolyCollection> {
public:
    std::string name() const override { return "PolyCollection"; }
    const PropertyTable &properties() const override
    {
        static const PropertyTable t = PropertyTableOf<PolyCollection>()
                                           .size("linewidth", &PolyCollection::linewidth)
                                           .withShared();
        return t;
    }

protected:
    void limits(const PolyCollection &c, Axes &ax) const override { ax.update_datalim(c.x, c.y); }
};

} // namespace

Artist::Kind PolyCollection::kindId()
{
    static const Kind kind = [] {
        const Kind k = newArtistKind();
        registerArtistKindModel(k, std::make_unique<PolyCollectionModel>());
        return k;
    }();
    return kind;
}

namespace {
// The faces of the unit cube each pair of parallel panes uses (yz, xz, xy).
constexpr int kPlanes[6][4] = {{0, 3, 7, 4}, {1, 2, 6, 5}, {0, 1, 5, 4},
                               {3, 2, 6, 7}, {0, 1, 2, 3}, {4, 5, 6, 7}};
constexpr int kJuggled[3][3] = {{1, 0, 2}, {0, 1, 2}, {0, 2, 1}};
constexpr int kTickdirBase[3] = {1, 0, 0};

// Characters of a UTF-8 text.
size_t displayLength(const std::string &s)
{
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

size_t wrap(int i)
{
    return size_t((i % 3 + 3) % 3);
}

Vec3 moveFromCenter(Vec3 c, const Vec3 &centers, const Vec3 &deltas, const std::array<bool, 3> &m)
{
    for (size_t i = 0; i < 3; ++i)
        if (m[i])
            c[i] += std::copysign(1.0, c[i] - centers[i]) * deltas[i];
    return c;
}

struct Builder {
    const Axes3D &ax;
    Mat4 m;
    Projected3D out;
    // Each surface's vertices projected once, face after face: sorting the collections and
    // drawing the faces both need them.
    std::map<const Poly3DCollection *, std::vector<Vec3>> faceVertices;

    template <typename T> T *add(std::unique_ptr<T> a, const Artist *source = nullptr)
    {
        T *raw = a.get();
        out.artists.push_back(std::move(a));
        out.source.push_back(source);
        return raw;
    }
    Vec3 proj(const Vec3 &p) const { return proj3d::transform(p, m); }
    const std::vector<Vec3> &projected(const Poly3DCollection &pc)
    {
        std::vector<Vec3> &v = faceVertices[&pc];
        if (v.empty())
            for (const auto &f : pc.faces)
                for (const Vec3 &p : f)
                    v.push_back(proj(p));
        return v;
    }
    void text(const Vec3 &at, const std::string &s, double size, Rgba colour, double rotation,
              const std::string &ha = "center", const std::string &va = "center",
              const FontSpec &font = {})
    {
        if (s.empty())
            return;
        const Vec3 p = proj(at);
        auto t = std::make_unique<Text>();
        t->x = p[0];
        t->y = p[1];
        t->text = s;
        t->fontsize = size;
        t->color = colour;
        t->ha = ha;
        t->va = va;
        t->rotation = rotation;
        t->family = font.family;
        t->fontstyle = font.style;
        t->fontweight = font.weight;
        add(std::move(t));
    }
};

// xtick.minor.pad: mplot3d places a minor tick's label by its own pad.
constexpr double kMinorPad = 3.4;

struct Tick3D {
    double loc;
    std::string label;
    bool major;
};

// The ticks Axis3D.draw draws on axis `index` (_update_ticks): the major ones, then the minor
// ones that do not fall on a major one (get_minorticklocs), each inside the view interval
// [lo, hi].
std::vector<Tick3D> drawnTicks(const Axes3D &ax, size_t index, double lo, double hi)
{
    const Axis &axis = index == 0 ? ax.xaxis : index == 1 ? ax.yaxis : ax.zaxis;
    auto locsOf = [&](bool minor) {
        return index == 0   ? ax.get_xticks(minor)
               : index == 1 ? ax.get_yticks(minor)
                            : ax.get_zticks(minor);
    };
    auto labelsOf = [&](bool minor) {
        return index == 0   ? ax.get_xticklabels(minor)
               : index == 1 ? ax.get_yticklabels(minor)
                            : ax.get_zticklabels(minor);
    };
    const std::vector<double> major = locsOf(false);
    const std::vector<std::string> majorLabels = labelsOf(false);
    std::vector<double> minor;
    std::vector<std::string> minorLabels;
    try {
        minor = locsOf(true);
        if (!minor.empty())
            minorLabels = labelsOf(true);
    } catch (const std::exception &) {
        // A minor locator with nothing to tick here draws no minor ticks, as in 2-D.
        minor.clear();
    }
    const double tol = 1e-10 * std::max(std::fabs(hi - lo), 1e-300);
    auto inView = [&](double v) { return v >= lo - tol && v <= hi + tol; };
    std::vector<Tick3D> out;
    for (size_t k = 0; k < major.size(); ++k)
        if (inView(major[k]))
            out.push_back(
                {major[k], k < majorLabels.size() ? majorLabels[k] : std::string(), true});
    // Overlap is judged in the scale's coordinates, within 1e-5 of the view's span there.
    const ScaleTransform tr = scaleTransform(axis.scale);
    const double tlo = tr.transform(lo), thi = tr.transform(hi);
    const double overlap = std::fabs(thi - tlo) * 1e-5;
    std::vector<double> majorT(major.size());
    std::transform(major.begin(), major.end(), majorT.begin(),
                   [&](double m) { return tr.transform(m); });
    for (size_t k = 0; k < minor.size(); ++k) {
        const double t = tr.transform(minor[k]);
        const bool onMajor = std::any_of(majorT.begin(), majorT.end(),
                                         [&](double m) { return std::fabs(t - m) <= overlap; });
        if (!onMajor && inView(minor[k]))
            out.push_back(
                {minor[k], k < minorLabels.size() ? minorLabels[k] : std::string(), false});
    }
    return out;
}

double normTextAngle(double a)
{
    a = std::fmod(a + 180, 180);
    if (a < 0)
        a += 180;
    return a > 90 ? a - 180 : a;
}

void drawAxes(Builder &b)
{
    const Axes3D &ax = b.ax;
    const RcParams &rc = ax.get_figure()->rcParams();
    const auto w = ax.get_w_lims();
    Vec3 mins{std::min(w[0], w[1]), std::min(w[2], w[3]), std::min(w[4], w[5])};
    Vec3 maxs{std::max(w[0], w[1]), std::max(w[2], w[3]), std::max(w[4], w[5])};
    Vec3 centers{}, deltas{};
    for (size_t i = 0; i < 3; ++i) {
        centers[i] = 0.5 * (maxs[i] + mins[i]);
        deltas[i] = (maxs[i] - mins[i]) / 12;
        // A small gap between the data and the box.
        mins[i] -= 0.25 * deltas[i];
        maxs[i] += 0.25 * deltas[i];
    }
    const auto cube = Axes3D::unitCube({mins[0], maxs[0], mins[1], maxs[1], mins[2], maxs[2]});
    std::array<Vec3, 8> tc;
    for (size_t i = 0; i < 8; ++i)
        tc[i] = b.proj(cube[i]);
    // Which of each pair of parallel planes lies farther away.
    std::array<bool, 3> highs{};
    std::array<double, 3> z0{}, z1{};
    for (size_t i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) {
            z0[i] += tc[size_t(kPlanes[2 * i][k])][2] / 4;
            z1[i] += tc[size_t(kPlanes[2 * i + 1][k])][2] / 4;
        }
        highs[i] = z0[i] < z1[i];
    }
    // Edge-on views keep panes that would otherwise flip.
    std::array<bool, 3> equals{};
    int nEqual = 0;
    for (size_t i = 0; i < 3; ++i) {
        equals[i] = std::fabs(z0[i] - z1[i]) <= 2.220446049250313e-16;
        nEqual += equals[i];
    }
    if (nEqual == 2) {
        const size_t vertical = !equals[0] ? 0 : !equals[1] ? 1 : 2;
        if (vertical == 2)
            highs = {true, true, highs[2]};
        else if (vertical == 1)
            highs = {true, highs[1], false};
        else
            highs = {highs[0], false, false};
    }
    for (size_t i = 0; i < 3; ++i) {
        const int *plane = kPlanes[2 * i + (highs[i] ? 1 : 0)];
        auto pane = std::make_unique<Polygon>();
        for (int k = 0; k < 4; ++k) {
            pane->x.push_back(tc[size_t(plane[k])][0]);
            pane->y.push_back(tc[size_t(plane[k])][1]);
        }
        pane->facecolor = ax.paneColors[i];
        pane->edgecolor = ax.paneColors[i];
        pane->linewidth = 1;
        b.add(std::move(pane));
    }

    Vec3 minmax{}, maxmin{};
    for (size_t i = 0; i < 3; ++i) {
        minmax[i] = highs[i] ? maxs[i] : mins[i];
        maxmin[i] = highs[i] ? mins[i] : maxs[i];
    }
    const Bbox pos = ax.get_position();
    const auto [fw, fh] = ax.get_figure()->get_size_inches();
    // A rough points-to-data estimate, as mplot3d makes it from the axes' size.
    const double deltasPerPoint = 48 / (72 * (pos.width() * fw + pos.height() * fh));
    const Axis *axes[3] = {&ax.xaxis, &ax.yaxis, &ax.zaxis};
    for (size_t index = 0; index < 3; ++index) {
        const Axis &axis = *axes[index];
        const int *juggled = kJuggled[index];
        // The bold edge the axis is drawn along.
        const std::array<Vec3, 2> mb{minmax, maxmin}, mbRev{maxmin, minmax};
        const std::array<Vec3, 2> *table[3][3] = {
            {&mb, &mbRev, &mbRev}, {&mbRev, &mbRev, &mb}, {&mb, &mb, &mb}};
        const auto &mm = *table[ax.verticalAxis()][index];
        Vec3 edge0 = mm[0];
        edge0[size_t(juggled[0])] = mm[1][size_t(juggled[0])];
        Vec3 edge1 = edge0;
        edge1[size_t(juggled[1])] = mm[1][size_t(juggled[1])];
        const Vec3 p0 = b.proj(edge0), p1 = b.proj(edge1);
        auto line = std::make_unique<Line2D>();
        line->xdata = {p0[0], p1[0]};
        line->ydata = {p0[1], p1[1]};
        line->color = rc.axesEdgecolor;
        line->linewidth = rc.axesLinewidth;
        b.add(std::move(line));

        std::array<bool, 3> axmask{true, true, true};
        axmask[index] = false;
        // The box is square, so view coordinates keep the screen's angles.
        const double angle =
            normTextAngle(std::atan2(p1[1] - p0[1], p1[0] - p0[0]) * 180 / 3.141592653589793);
        const double labelpad = axis.labelpad, defaultOffset = 21.0;
        Vec3 labelDeltas{};
        for (size_t i = 0; i < 3; ++i)
            labelDeltas[i] = (labelpad + defaultOffset) * deltasPerPoint * deltas[i];
        Vec3 mid{};
        for (size_t i = 0; i < 3; ++i)
            mid[i] = 0.5 * (edge0[i] + edge1[i]);
        // Labels of more than four characters are not turned with the axis.
        const double labelAngle = displayLength(axis.label) > 4 ? angle : 0;
        b.text(moveFromCenter(mid, centers, labelDeltas, axmask), axis.label, axis.labelSize,
               axis.labelColor, labelAngle, "center", "center", axis.labelFont);

        std::string offset;
        if (index == 0)
            offset = ax.xOffsetText();
        else if (index == 1)
            offset = ax.yOffsetText();
        else
            offset = ax.zOffsetText();
        const std::vector<Tick3D> ticks = drawnTicks(ax, index, mins[index] + 0.25 * deltas[index],
                                                     maxs[index] - 0.25 * deltas[index]);

        const Vec3 outer = juggled[2] == 2 ? edge0 : edge1;
        b.text(moveFromCenter(outer, centers, labelDeltas, axmask), offset, axis.tickLabelSize,
               axis.tickLabelColor, angle);

        // The grid runs through every drawn tick, minor ones too.
        if (ax.drawGrid && axis.gridMajor && !ticks.empty()) {
            auto grid = std::make_unique<LineCollection>();
            for (const Tick3D &t : ticks) {
                Vec3 g = minmax;
                g[index] = t.loc;
                Vec3 a = g, c = g;
                a[wrap(int(index) - 2)] = maxmin[wrap(int(index) - 2)];
                c[wrap(int(index) - 1)] = maxmin[wrap(int(index) - 1)];
                const Vec3 pa = b.proj(a), pg = b.proj(g), pc = b.proj(c);
                grid->segments.push_back({pa[0], pa[1], pg[0], pg[1]});
                grid->segments.push_back({pg[0], pg[1], pc[0], pc[1]});
            }
            grid->color = axis.gridColor;
            grid->color.a *= axis.gridAlpha;
            grid->linewidth = axis.gridLinewidth;
            b.add(std::move(grid));
        }

        const int j = ax.verticalAxis() - 2;
        const size_t tickdir = wrap(kTickdirBase[wrap(int(index) - j)] + j);
        const double tickdelta = highs[tickdir] ? deltas[tickdir] : -deltas[tickdir];
        const double outTick = edge0[tickdir] + 0.1 * tickdelta;
        const double inTick = edge0[tickdir] - 0.2 * tickdelta;
        // Tick labels hang from their point, as x tick labels do: mplot3d's ticks are those
        // of an x axis, moved, and turned by their rotation. Their tick lines are segments in
        // data space, minor ones as long as major ones: tick length, direction and width,
        // marker properties there, draw nothing (the widths are the axes' own). On "top" the
        // x axis' second labels show instead, at the same points, sitting on them.
        const char *va = ax.ticksPositions[index] == "top" ? "bottom" : "top";
        for (const bool major : {true, false}) {
            auto lines = std::make_unique<LineCollection>();
            lines->color = major ? axis.tickColor : axis.minorTickColor.value_or(axis.tickColor);
            lines->linewidth = ax.tickLinewidths[index][major ? 0 : 1];
            // The label pad is the tick's own: its length and direction do not move it.
            const double pad = major ? axis.tickPad : kMinorPad;
            std::vector<std::pair<Vec3, std::string>> tickLabels;
            for (const Tick3D &t : ticks) {
                if (t.major != major)
                    continue;
                Vec3 p = edge0;
                p[index] = t.loc;
                p[tickdir] = outTick;
                const Vec3 a = b.proj(p);
                p[tickdir] = inTick;
                const Vec3 c = b.proj(p);
                lines->segments.push_back({a[0], a[1], c[0], c[1]});
                Vec3 d{};
                for (size_t i = 0; i < 3; ++i)
                    d[i] = (pad + 8) * deltasPerPoint * deltas[i];
                p[tickdir] = edge0[tickdir];
                tickLabels.emplace_back(moveFromCenter(p, centers, d, axmask), t.label);
            }
            if (!lines->segments.empty())
                b.add(std::move(lines));
            for (const auto &[at, s] : tickLabels)
                b.text(at, s, axis.tickLabelSize, axis.tickLabelColor, axis.tickLabelRotation,
                       "center", va, axis.tickFont);
        }
    }
}

// The depth a collection is sorted by (its nearest point, as do_3d_projection returns).
double nearest(Builder &b, const Artist &a)
{
    double z = HUGE_VAL;
    auto take = [&](const Vec3 &p) { z = std::min(z, b.proj(p)[2]); };
    if (const auto *pc = dynamic_cast<const Poly3DCollection *>(&a)) {
        for (const Vec3 &q : b.projected(*pc))
            z = std::min(z, q[2]);
    } else if (const auto *sc = dynamic_cast<const Scatter3D *>(&a)) {
        for (size_t i = 0; i < sc->x.size(); ++i)
            take({sc->x[i], sc->y[i], sc->z[i]});
    } else if (const auto *lc = dynamic_cast<const Line3DCollection *>(&a)) {
        for (const auto &l : lc->lines)
            for (const Vec3 &p : l)
                take(p);
    }
    return std::isfinite(z) ? z : NAN;
}

void flatten(Builder &b, const Artist &a)
{
    const auto alpha = a.get_alpha();
    if (const auto *pc = dynamic_cast<const Poly3DCollection *>(&a)) {
        if (pc->faces.empty())
            return;
        // The faces, farthest first, go to one flat collection: one plottable draws them all.
        auto flat = std::make_unique<PolyCollection>();
        const std::vector<Vec3> &q = b.projected(*pc);
        std::vector<size_t> first(pc->faces.size() + 1, 0);
        for (size_t i = 0; i < pc->faces.size(); ++i)
            first[i + 1] = first[i] + pc->faces[i].size();
        flat->x.reserve(q.size());
        flat->y.reserve(q.size());
        flat->starts.reserve(pc->faces.size() + 1);
        flat->facecolors.reserve(pc->faces.size());
        for (size_t i : Poly3DCollection::depthOrder(q, first)) {
            for (size_t k = first[i]; k < first[i + 1]; ++k) {
                flat->x.push_back(q[k][0]);
                flat->y.push_back(q[k][1]);
            }
            flat->starts.push_back(flat->x.size());
            flat->facecolors.push_back(pc->faceColor(i));
        }
        // A hairline of each face's colour closes the seams antialiasing leaves between
        // neighbouring faces.
        flat->linewidth = 0.25;
        flat->set_alpha(alpha);
        flat->set_label(a.get_label());
        b.add(std::move(flat), &a);
    } else if (const auto *sc = dynamic_cast<const Scatter3D *>(&a)) {
        const size_t n = sc->x.size();
        std::vector<Vec3> p(n);
        for (size_t i = 0; i < n; ++i)
            p[i] = b.proj({sc->x[i], sc->y[i], sc->z[i]});
        // Farthest first; ties keep the later point first, as the reversed lexsort does.
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t x, size_t y) { return p[x][2] < p[y][2]; });
        std::reverse(order.begin(), order.end());
        double zmin = HUGE_VAL, zmax = -HUGE_VAL;
        for (const Vec3 &q : p) {
            zmin = std::min(zmin, q[2]);
            zmax = std::max(zmax, q[2]);
        }
        auto flat = std::make_unique<Scatter>();
        static_cast<Artist &>(*flat) = static_cast<const Artist &>(*sc);
        flat->marker = sc->marker;
        flat->linewidths = sc->linewidths;
        for (size_t i : order) {
            flat->x.push_back(p[i][0]);
            flat->y.push_back(p[i][1]);
            flat->sizes.push_back(sc->sizes[i % sc->sizes.size()]);
            Rgba c = sc->faceColor(i);
            if (sc->depthshade) {
                // Far points fade to 30 % of their alpha (art3d._zalpha).
                const double t = zmax > zmin ? (p[i][2] - zmin) / (zmax - zmin) : 0;
                c.a *= 1 - t * 0.7;
            }
            flat->facecolors.push_back(c);
            if (!sc->edgecolors.empty())
                flat->edgecolors.push_back(sc->edgecolors[i % sc->edgecolors.size()]);
        }
        flat->sizes.erase(flat->sizes.begin()); // the default it was made with
        flat->set_alpha({});
        b.add(std::move(flat), &a);
    } else if (const auto *lc = dynamic_cast<const Line3DCollection *>(&a)) {
        auto flat = std::make_unique<LineCollection>();
        static_cast<Artist &>(*flat) = static_cast<const Artist &>(*lc);
        flat->color = lc->color;
        flat->linewidth = lc->linewidth;
        for (const auto &l : lc->lines)
            for (size_t i = 0; i + 1 < l.size(); ++i) {
                const Vec3 p = b.proj(l[i]), q = b.proj(l[i + 1]);
                flat->segments.push_back({p[0], p[1], q[0], q[1]});
            }
        b.add(std::move(flat), &a);
    } else if (const auto *l3 = dynamic_cast<const Line3D *>(&a)) {
        auto flat = std::make_unique<Line2D>(static_cast<const Line2D &>(*l3));
        std::vector<double> &fx = flat->xdata.edit(), &fy = flat->ydata.edit();
        for (size_t i = 0; i < l3->zdata.size(); ++i) {
            const Vec3 p = b.proj({l3->xdata[i], l3->ydata[i], l3->zdata[i]});
            fx[i] = p[0];
            fy[i] = p[1];
        }
        b.add(std::move(flat), &a);
    } else {
        // 2-D artists (texts in axes or figure coordinates) are drawn as they are.
        b.add(a.clone(), &a);
    }
}
} // namespace

Projected3D projectAxes3D(const Axes3D &ax)
{
    Builder b{ax, ax.get_proj(), {}, {}};
    if (ax.axis3don)
        drawAxes(b);
    // Each artist with the z-order it is drawn at. With computed_zorder, collections (and
    // patches) take 2.5, 3.5, ... farthest first, one above the axes' 1.5 as mplot3d gives
    // them; lines and texts keep their own, so a line (2) lies under every collection.
    std::vector<std::pair<double, const Artist *>> order;
    std::vector<std::pair<double, const Artist *>> collections;
    for (const Artist *a : ax.drawOrder()) {
        if (!a->get_visible())
            continue;
        const bool collection = dynamic_cast<const Poly3DCollection *>(a) ||
                                dynamic_cast<const Scatter3D *>(a) ||
                                dynamic_cast<const Line3DCollection *>(a);
        if (collection && ax.computed_zorder)
            collections.emplace_back(nearest(b, *a), a);
        else
            order.emplace_back(a->get_zorder(), a);
    }
    std::stable_sort(collections.begin(), collections.end(),
                     [](const auto &x, const auto &y) { return x.first > y.first; });
    for (size_t k = 0; k < collections.size(); ++k)
        order.emplace_back(2.5 + double(k), collections[k].second);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    for (const auto &[z, a] : order)
        flatten(b, *a);
    return std::move(b.out);
}

} // namespace orvane::plot
