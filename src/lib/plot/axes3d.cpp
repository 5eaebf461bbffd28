#include "lib/plot/axes3d.h"

#include "lib/plot/check_p.h"
#include "lib/plot/finitescan.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <tuple>

namespace orvane::plot {

namespace {
constexpr double kPi = 3.141592653589793;

Vec3 sub(const Vec3 &a, const Vec3 &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 unit(const Vec3 &a)
{
    const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / n, a[1] / n, a[2] / n};
}
// np.roll(arr, vertical - 2): the vertical axis takes the place z has by default.
Vec3 rollToVertical(const Vec3 &a, int vertical)
{
    const int s = vertical - 2;
    Vec3 r{};
    for (int i = 0; i < 3; ++i)
        r[size_t(i)] = a[size_t(((i - s) % 3 + 3) % 3)];
    return r;
}
double deg2rad(double d)
{
    return d * (kPi / 180.0);
}

// X, Y and Z of a surface or wireframe: rows × cols each, row-major.
struct Grid {
    int rows, cols;
    const std::vector<double> &X, &Y, &Z;
    Grid(int r, int c, const std::vector<double> &x, const std::vector<double> &y,
         const std::vector<double> &z)
        : rows(r), cols(c), X(x), Y(y), Z(z)
    {
        for (const auto &[v, what] : {std::pair{&X, "X"}, {&Y, "Y"}, {&Z, "Z"}})
            if (rows < 0 || cols < 0 || size_t(rows) * size_t(cols) != v->size())
                throw std::invalid_argument(std::string("Argument ") + what + " must be " +
                                            std::to_string(rows) + "x" + std::to_string(cols) +
                                            " values; got " + std::to_string(v->size()));
    }
    Vec3 at(int r, int c) const
    {
        const size_t i = size_t(r) * size_t(cols) + size_t(c);
        return {X[i], Y[i], Z[i]};
    }
};

// The stride rcount/ccount 50 implies, unless one was given.
int strideFor(int given, int n, int count = 50)
{
    if (given < 0)
        throw std::invalid_argument("strides must not be negative");
    return given > 0 ? given : std::max(int(std::ceil(double(n) / count)), 1);
}

// Sample indices 0, s, 2s, ... with the last index added (plot_surface's row_inds).
std::vector<int> strideIndices(int n, int stride, bool closeSurface)
{
    std::vector<int> out;
    const int end = closeSurface ? n - 1 : n;
    for (int i = 0; i < end; i += stride)
        out.push_back(i);
    if (n > 0 && (out.empty() || out.back() != n - 1))
        out.push_back(n - 1);
    return out;
}
} // namespace

// ---- proj3d ----

Mat4 proj3d::worldTransformation(double xmin, double xmax, double ymin, double ymax, double zmin,
                                 double zmax, const Vec3 &pb)
{
    const double dx = (xmax - xmin) / pb[0], dy = (ymax - ymin) / pb[1], dz = (zmax - zmin) / pb[2];
    return {{{1 / dx, 0, 0, -xmin / dx},
             {0, 1 / dy, 0, -ymin / dy},
             {0, 0, 1 / dz, -zmin / dz},
             {0, 0, 0, 1}}};
}

Mat4 proj3d::viewTransformation(const Vec3 &eye, const Vec3 &centre, const Vec3 &up, double roll)
{
    const Vec3 n = unit(sub(eye, centre));
    Vec3 u = unit(cross(up, n));
    Vec3 v = cross(n, u);
    if (roll != 0) {
        // A positive roll of the camera is a negative rotation of the world about n.
        const double angle = -roll;
        const double s = std::sin(angle), c = std::cos(angle);
        const double t = 2 * std::pow(std::sin(angle / 2), 2);
        const auto [vx, vy, vz] = n;
        const double r[3][3] = {{t * vx * vx + c, t * vx * vy - vz * s, t * vx * vz + vy * s},
                                {t * vy * vx + vz * s, t * vy * vy + c, t * vy * vz - vx * s},
                                {t * vz * vx - vy * s, t * vz * vy + vx * s, t * vz * vz + c}};
        auto rot = [&](const Vec3 &a) {
            Vec3 o{};
            for (int i = 0; i < 3; ++i)
                o[size_t(i)] = r[i][0] * a[0] + r[i][1] * a[1] + r[i][2] * a[2];
            return o;
        };
        u = rot(u);
        v = rot(v);
    }
    Mat4 mr{{{u[0], u[1], u[2], 0}, {v[0], v[1], v[2], 0}, {n[0], n[1], n[2], 0}, {0, 0, 0, 1}}};
    Mat4 mt{{{1, 0, 0, -eye[0]}, {0, 1, 0, -eye[1]}, {0, 0, 1, -eye[2]}, {0, 0, 0, 1}}};
    return multiply(mr, mt);
}

Mat4 proj3d::perspTransformation(double zfront, double zback, double e)
{
    const double b = (zfront + zback) / (zfront - zback);
    const double c = -2 * (zfront * zback) / (zfront - zback);
    return {{{e, 0, 0, 0}, {0, e, 0, 0}, {0, 0, b, c}, {0, 0, -1, 0}}};
}

Mat4 proj3d::orthoTransformation(double zfront, double zback)
{
    // The w of a projected point is zback - zfront, not 1.
    const double a = -(zfront + zback), b = -(zfront - zback);
    return {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -2, 0}, {0, 0, a, b}}};
}

Mat4 proj3d::multiply(const Mat4 &a, const Mat4 &b)
{
    Mat4 m{};
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j) {
            double s = 0;
            for (size_t k = 0; k < 4; ++k)
                s += a[i][k] * b[k][j];
            m[i][j] = s;
        }
    return m;
}

Vec3 proj3d::transform(const Vec3 &p, const Mat4 &m)
{
    double o[4];
    for (size_t i = 0; i < 4; ++i)
        o[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
    return {o[0] / o[3], o[1] / o[3], o[2] / o[3]};
}

double normAngle(double a)
{
    // Python's % takes the sign of the divisor.
    a = std::fmod(a + 360, 360);
    if (a < 0)
        a += 360;
    return a > 180 ? a - 360 : a;
}

// ---- artists ----

std::unique_ptr<Artist> Scatter3D::clone() const
{
    return std::make_unique<Scatter3D>(*this);
}

std::unique_ptr<Artist> Poly3DCollection::clone() const
{
    return std::make_unique<Poly3DCollection>(*this);
}

Rgba Poly3DCollection::faceColor(size_t i) const
{
    if (!array.empty() && norm) {
        std::unique_ptr<Norm> n = norm->clone();
        const double t = (*n)(array[i]);
        const Colormap &cm = colormap(cmap, lut);
        return cm.ofNorm(t, n->givesIndices(), m_alpha);
    }
    Rgba c = facecolors.empty() ? facecolor : facecolors[i % facecolors.size()];
    if (m_alpha)
        c.a = *m_alpha;
    return c;
}

std::vector<size_t> Poly3DCollection::depthOrder(const Mat4 &m) const
{
    std::vector<Vec3> projected;
    std::vector<size_t> first{0};
    for (const auto &f : faces) {
        for (const Vec3 &p : f)
            projected.push_back(proj3d::transform(p, m));
        first.push_back(projected.size());
    }
    return depthOrder(projected, first);
}

std::vector<size_t> Poly3DCollection::depthOrder(const std::vector<Vec3> &projected,
                                                 const std::vector<size_t> &first)
{
    const size_t n = first.size() - 1;
    std::vector<double> depth(n);
    for (size_t i = 0; i < n; ++i) {
        double s = 0;
        for (size_t k = first[i]; k < first[i + 1]; ++k)
            s += projected[k][2];
        depth[i] = first[i + 1] == first[i] ? 0 : s / double(first[i + 1] - first[i]);
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // sorted(..., reverse=True) is stable: equal depths keep their order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return depth[a] > depth[b]; });
    return order;
}

// ---- Axes3D ----

Axes3D::Axes3D(Figure *figure, Bbox position, const std::string &projType,
               std::optional<double> focalLength)
    : Axes(figure, position)
{
    set_proj_type(projType, focalLength);
    set_box_aspect({});
    // Axes3D hides the 2-D axes and spines and draws its own.
    set_axis_off();
    for (Spine &s : spines)
        s.visible = false;
    zaxis = yaxis;
    zaxis.tickLabelSize = xaxis.tickLabelSize;
    // clear(): axes.zmargin for orthographic views, none in perspective.
    zaxis.margin = std::isinf(m_focal) ? 0.05 : 0.0;
    for (Axis *a : {&xaxis, &yaxis, &zaxis}) {
        a->gridMajor = true;
        a->gridColor = figure->rcParams().gridColor;
    }
    const RcParams &r = figure->rcParams();
    tickLinewidths = {{{r.xtickMajorWidth, r.xtickMinorWidth},
                       {r.ytickMajorWidth, r.ytickMinorWidth},
                       {r.xtickMajorWidth, r.xtickMinorWidth}}};
}

void Axes3D::view_init(std::optional<double> e, std::optional<double> a, std::optional<double> r,
                       const std::string &vertical)
{
    if (vertical == "x")
        m_vertical = 0;
    else if (vertical == "y")
        m_vertical = 1;
    else if (vertical == "z")
        m_vertical = 2;
    else
        throw std::invalid_argument(pythonTextRepr(vertical) +
                                    " is not a valid value for vertical_axis; supported values "
                                    "are 'x', 'y', 'z'");
    elev = e.value_or(m_initialElev);
    azim = a.value_or(m_initialAzim);
    roll = r.value_or(m_initialRoll);
}

void Axes3D::set_proj_type(const std::string &projType, std::optional<double> focal)
{
    if (projType == "persp") {
        if (focal && !(*focal > 0))
            throw std::invalid_argument("focal_length = " + pythonFloatRepr(*focal) +
                                        " must be greater than 0");
        m_focal = focal.value_or(1.0);
    } else if (projType == "ortho") {
        if (focal && !std::isinf(*focal))
            throw std::invalid_argument("focal_length = " + pythonFloatRepr(*focal) +
                                        " must be None for proj_type = ortho");
        m_focal = HUGE_VAL;
    } else {
        notInList(projType, "proj_type", {"persp", "ortho"});
    }
}

void Axes3D::set_box_aspect(std::optional<Vec3> aspect, double zoom)
{
    if (!(zoom > 0))
        throw std::invalid_argument("Argument zoom = " + pythonFloatRepr(zoom) + " must be > 0");
    Vec3 a = aspect.value_or(Vec3{4, 4, 3});
    const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    // The default scale matches the look of older releases.
    for (double &v : a)
        v *= 1.8294640721620434 * zoom / n;
    m_boxAspect = a;
}

void Axes3D::set_equal_limits(const std::string &axes)
{
    // mplot3d's set_aspect("equal"/"equalxy"/...): each named axis' limits about their middle,
    // spanning the longest span in the box's proportions.
    const std::array<std::pair<double, double>, 3> lims{get_xlim(), get_ylim(), get_zlim()};
    std::array<double, 3> mean{}, ptp{};
    for (size_t i = 0; i < 3; ++i) {
        mean[i] = (lims[i].first + lims[i].second) / 2;
        ptp[i] = std::abs(lims[i].second - lims[i].first);
    }
    double delta = 0;
    for (size_t i = 0; i < 3; ++i)
        if (axes.find("xyz"[i]) != std::string::npos)
            delta = std::max(delta, ptp[i]);
    double scale = 0;
    for (size_t i = 0; i < 3 && scale == 0; ++i)
        if (ptp[i] == delta)
            scale = m_boxAspect[i];
    if (!(delta > 0) || !(scale > 0))
        return;
    for (size_t i = 0; i < 3; ++i) {
        if (axes.find("xyz"[i]) == std::string::npos)
            continue;
        const double d = delta * m_boxAspect[i] / scale;
        if (i == 0)
            set_xlim(mean[i] - d / 2, mean[i] + d / 2);
        else if (i == 1)
            set_ylim(mean[i] - d / 2, mean[i] + d / 2);
        else
            set_zlim(mean[i] - d / 2, mean[i] + d / 2);
    }
}

Mat4 Axes3D::get_proj() const
{
    const Vec3 box = rollToVertical(m_boxAspect, m_vertical);
    const auto [x0, x1] = get_xlim();
    const auto [y0, y1] = get_ylim();
    const auto [z0, z1] = get_zlim();
    const Mat4 world = proj3d::worldTransformation(x0, x1, y0, y1, z0, z1, box);
    const Vec3 centre{0.5 * box[0], 0.5 * box[1], 0.5 * box[2]};
    const double e = deg2rad(normAngle(elev)), a = deg2rad(normAngle(azim)),
                 r = deg2rad(normAngle(roll));
    const Vec3 ps = rollToVertical(
        {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)}, m_vertical);
    Vec3 up{0, 0, 0};
    up[size_t(m_vertical)] = std::fabs(e) > 0.5 * kPi ? -1 : 1;
    Mat4 view, proj;
    if (std::isinf(m_focal)) {
        const Vec3 eye{centre[0] + dist * ps[0], centre[1] + dist * ps[1],
                       centre[2] + dist * ps[2]};
        view = proj3d::viewTransformation(eye, centre, up, r);
        proj = proj3d::orthoTransformation(-dist, dist);
    } else {
        // The eye moves back with the focal length so the zoom it causes is undone.
        const Vec3 eye{centre[0] + dist * ps[0] * m_focal, centre[1] + dist * ps[1] * m_focal,
                       centre[2] + dist * ps[2] * m_focal};
        view = proj3d::viewTransformation(eye, centre, up, r);
        proj = proj3d::perspTransformation(-dist, dist, m_focal);
    }
    return proj3d::multiply(proj, proj3d::multiply(view, world));
}

Bbox Axes3D::get_position(bool original) const
{
    if (original)
        return m_position;
    // apply_aspect: a square box in display units, anchored in the laid-out one.
    const auto [fw, fh] = m_figure->get_size_inches();
    return m_position.shrunkToAspect(1.0, m_position, fh / fw).anchored(m_anchor, m_position);
}

int Axes3D::tickSpace(bool) const
{
    const Bbox p = get_position();
    const double length = p.width() * m_figure->get_size_inches().first * 72;
    const double size = xaxis.tickLabelSize * 3;
    return size > 0 ? int(std::floor(length / size)) : 1 << 30;
}

void Axes3D::set_zlim(std::optional<double> bottom, std::optional<double> top)
{
    for (const auto &v : {bottom, top})
        if (v && !std::isfinite(*v))
            throw std::invalid_argument("Axis limits cannot be NaN or Inf");
    const auto cur = get_zlim();
    double b = bottom.value_or(cur.first), t = top.value_or(cur.second);
    if (b == t) {
        // Locator.nonsingular widens a collapsed range, as set_ylim does.
        std::tie(b, t) = zaxis.majorLocator->nonsingularRange(b, t);
    }
    m_zlim = std::pair{b, t};
    zaxis.inverted = t < b;
    zaxis.autoscaleOn = false;
}

void Axes3D::set_zscale(const ScaleSpec &scale)
{
    // Only linear scales project sensibly; matplotlib accepts the others all the same.
    validateScale(scale);
    zaxis.scale = scale;
    zaxis.resetTickers();
}

void Axes3D::set_zmargin(double m)
{
    if (!(m > -0.5))
        throw std::invalid_argument("margin must be greater than -0.5");
    zaxis.margin = m;
}

AxisInfo Axes3D::zInfo(bool minor) const
{
    AxisInfo info;
    const auto [z0, z1] = get_zlim();
    info.viewMin = z0;
    info.viewMax = z1;
    info.minpos = m_zminpos;
    info.tickSpace = tickSpace(true);
    info.scale = zaxis.scale.name;
    if (zaxis.scale.name == "symlog")
        info.linthresh = zaxis.scale.linthresh;
    if (minor) {
        std::unique_ptr<Locator> major = zaxis.majorLocator->clone();
        AxisInfo majorInfo = info;
        major->setAxis(majorInfo);
        info.majorLocs = (*major)();
    }
    return info;
}

std::vector<double> Axes3D::get_zticks(bool minor) const
{
    std::unique_ptr<Locator> loc = (minor ? zaxis.minorLocator : zaxis.majorLocator)->clone();
    loc->setAxis(zInfo(minor));
    return (*loc)();
}

std::vector<std::string> Axes3D::get_zticklabels(bool minor) const
{
    std::unique_ptr<Formatter> f = (minor ? zaxis.minorFormatter : zaxis.majorFormatter)->clone();
    f->setAxis(zInfo(minor));
    return f->formatTicks(get_zticks(minor));
}

std::string Axes3D::zOffsetText() const
{
    std::unique_ptr<Formatter> f = zaxis.majorFormatter->clone();
    f->setAxis(zInfo(false));
    f->setLocs(get_zticks(false));
    return f->getOffset();
}

std::array<double, 6> Axes3D::get_w_lims() const
{
    const auto [x0, x1] = get_xlim();
    const auto [y0, y1] = get_ylim();
    const auto [z0, z1] = get_zlim();
    return {x0, x1, y0, y1, z0, z1};
}

std::array<Vec3, 8> Axes3D::unitCube(const std::array<double, 6> &b)
{
    return {Vec3{b[0], b[2], b[4]}, Vec3{b[1], b[2], b[4]}, Vec3{b[1], b[3], b[4]},
            Vec3{b[0], b[3], b[4]}, Vec3{b[0], b[2], b[5]}, Vec3{b[1], b[2], b[5]},
            Vec3{b[1], b[3], b[5]}, Vec3{b[0], b[3], b[5]}};
}

void Axes3D::autoscaleXyz(const std::vector<double> &x, const std::vector<double> &y,
                          const std::vector<double> &z)
{
    update_datalim(x, y);
    autoscale_view();
    // One pass: the finite range and the smallest positive value (+inf never lowers it).
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    finiteScan(z, lo, hi, m_zminpos);
    m_z0 = std::min(m_z0, lo);
    m_z1 = std::max(m_z1, hi);
    if (!zaxis.autoscaleOn || !(m_z0 <= m_z1))
        return;
    auto [z0, z1] = zaxis.majorLocator->nonsingularRange(m_z0, m_z1);
    if (zaxis.margin > 0) {
        const double delta = (z1 - z0) * zaxis.margin;
        z0 -= delta;
        z1 += delta;
    }
    std::tie(z0, z1) = zaxis.majorLocator->viewLimits(z0, z1);
    if (zaxis.inverted)
        std::swap(z0, z1);
    m_zlim = std::pair{z0, z1};
}

Line3D *Axes3D::plot(std::vector<double> x, std::vector<double> y, std::vector<double> z,
                     const std::string &fmt)
{
    if (x.size() != y.size() || x.size() != z.size())
        throw std::invalid_argument("x, y and z must have the same length; got " +
                                    std::to_string(x.size()) + ", " + std::to_string(y.size()) +
                                    " and " + std::to_string(z.size()));
    // The 2-D call sets the look; the 3-D line takes its place.
    Line2D *flat = Axes::plot(x, y, fmt);
    auto line = std::make_unique<Line3D>();
    static_cast<Line2D &>(*line) = *flat;
    line->zdata = std::move(z);
    remove_artist(flat);
    auto *raw = static_cast<Line3D *>(add_artist(std::move(line)));
    autoscaleXyz(raw->xdata, raw->ydata, raw->zdata);
    return raw;
}

Scatter3D *Axes3D::scatter(std::vector<double> x, std::vector<double> y, std::vector<double> z,
                           std::vector<double> s, std::vector<double> c, const std::string &cmap,
                           std::shared_ptr<Norm> norm, bool depthshade)
{
    if (x.size() != y.size() || x.size() != z.size())
        throw std::invalid_argument("x, y and z must have the same length; got " +
                                    std::to_string(x.size()) + ", " + std::to_string(y.size()) +
                                    " and " + std::to_string(z.size()));
    // s defaults to 20 points² here, not the 2-D rc size.
    if (s.empty())
        s = {20.0};
    Scatter *flat = Axes::scatter(x, y, std::move(s), std::move(c), cmap, std::move(norm));
    auto sc = std::make_unique<Scatter3D>();
    static_cast<Scatter &>(*sc) = *flat;
    sc->z = std::move(z);
    sc->depthshade = depthshade;
    remove_artist(flat);
    auto *raw = static_cast<Scatter3D *>(add_artist(std::move(sc)));
    if (zaxis.margin < 0.05 && !raw->x.empty())
        zaxis.margin = 0.05;
    autoscaleXyz(raw->x, raw->y, raw->z);
    return raw;
}

Poly3DCollection *Axes3D::plot_surface(int rows, int cols, const std::vector<double> &X,
                                       const std::vector<double> &Y, const std::vector<double> &Z,
                                       const std::string &cmap, std::optional<Rgba> color,
                                       int rstride, int cstride, std::shared_ptr<Norm> norm)
{
    const Grid g(rows, cols, X, Y, Z);
    Poly3DCollection *raw = addSurface(
        rows, cols, [&](int r, int c) { return g.at(r, c); }, cmap, color, rstride, cstride,
        std::move(norm));
    autoscaleXyz(X, Y, Z);
    return raw;
}

Poly3DCollection *Axes3D::plot_surface(int rows, int cols, const std::vector<double> &xs,
                                       bool xByRow, const std::vector<double> &ys, bool yByRow,
                                       const std::vector<double> &Z, const std::string &cmap,
                                       std::optional<Rgba> color, int rstride, int cstride,
                                       std::shared_ptr<Norm> norm)
{
    if (rows < 0 || cols < 0 || size_t(rows) * size_t(cols) != Z.size())
        throw std::invalid_argument("Argument Z must be " + std::to_string(rows) + "x" +
                                    std::to_string(cols) + " values; got " +
                                    std::to_string(Z.size()));
    for (const auto &[v, byRow, what] : {std::tuple{&xs, xByRow, "x"}, {&ys, yByRow, "y"}})
        if (v->size() != size_t(byRow ? rows : cols))
            throw std::invalid_argument(std::string("Argument ") + what +
                                        " must hold one value per " + (byRow ? "row" : "column") +
                                        "; got " + std::to_string(v->size()));
    const size_t n = size_t(cols);
    Poly3DCollection *raw = addSurface(
        rows, cols,
        [&](int r, int c) {
            return Vec3{xs[size_t(xByRow ? r : c)], ys[size_t(yByRow ? r : c)],
                        Z[size_t(r) * n + size_t(c)]};
        },
        cmap, color, rstride, cstride, std::move(norm));
    // Each grid repeats its values: their range and smallest positive value are its own.
    autoscaleXyz(xs, ys, Z);
    return raw;
}

Poly3DCollection *Axes3D::addSurface(int rows, int cols, const std::function<Vec3(int, int)> &at,
                                     const std::string &cmap, std::optional<Rgba> color,
                                     int rstride, int cstride, std::shared_ptr<Norm> norm)
{
    const int rs = strideFor(rstride, rows), cs = strideFor(cstride, cols);
    auto pc = std::make_unique<Poly3DCollection>();
    const std::vector<int> ri = strideIndices(rows, rs, true), ci = strideIndices(cols, cs, true);
    for (size_t a = 0; a + 1 < ri.size(); ++a)
        for (size_t b = 0; b + 1 < ci.size(); ++b) {
            // The patch perimeter: top row forward, right column down, bottom row back, left
            // column up, each corner once (cbook._array_perimeter).
            const int r0 = ri[a], r1 = ri[a + 1], c0 = ci[b], c1 = ci[b + 1];
            std::vector<Vec3> face;
            face.reserve(size_t(2 * (c1 - c0) + 2 * (r1 - r0)));
            for (int c = c0; c < c1; ++c)
                face.push_back(at(r0, c));
            for (int r = r0; r < r1; ++r)
                face.push_back(at(r, c1));
            for (int c = c1; c > c0; --c)
                face.push_back(at(r1, c));
            for (int r = r1; r > r0; --r)
                face.push_back(at(r, c0));
            std::erase_if(face, [](const Vec3 &p) {
                return std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]);
            });
            if (!face.empty())
                pc->faces.push_back(std::move(face));
        }
    if (!cmap.empty()) {
        colormap(cmap); // unknown names fail here
        pc->cmap = cmap;
        for (const auto &f : pc->faces) {
            double s = 0;
            for (const Vec3 &p : f)
                s += p[2];
            pc->array.push_back(s / double(f.size()));
        }
        pc->norm = norm ? std::move(norm) : std::make_shared<Normalize>();
        (*pc->norm)(pc->array); // autoscale now, as the mappable does on draw
    } else {
        // Shaded by each face's normal against a light from azimuth 225°, altitude 19.4712°.
        const Rgba base = color ? *color : nextColor();
        pc->facecolor = base;
        const double az = deg2rad(90 - 225.0), alt = deg2rad(19.4712);
        const Vec3 light{std::cos(az) * std::cos(alt), std::sin(az) * std::cos(alt), std::sin(alt)};
        for (const auto &f : pc->faces) {
            const size_t n = f.size();
            const Vec3 nv = cross(sub(f[0], f[n / 3]), sub(f[n / 3], f[2 * n / 3]));
            const double len = std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]);
            double shade = (nv[0] * light[0] + nv[1] * light[1] + nv[2] * light[2]) / len;
            if (std::isnan(shade))
                shade = 0;
            // Normalize(-1, 1) then Normalize(0.3, 1).inverse.
            const double k = 0.3 + (shade + 1) / 2 * 0.7;
            pc->facecolors.push_back({base.r * k, base.g * k, base.b * k, base.a});
        }
    }
    return static_cast<Poly3DCollection *>(add_artist(std::move(pc)));
}

Line3DCollection *Axes3D::plot_wireframe(int rows, int cols, const std::vector<double> &X,
                                         const std::vector<double> &Y, const std::vector<double> &Z,
                                         std::optional<Rgba> color, int rstride, int cstride)
{
    const Grid g(rows, cols, X, Y, Z);
    const int rs = strideFor(rstride, rows), cs = strideFor(cstride, cols);
    auto lc = std::make_unique<Line3DCollection>();
    auto at = [&](int r, int c) { return g.at(r, c); };
    if (!Z.empty()) {
        for (int r : strideIndices(rows, rs, false)) {
            std::vector<Vec3> l;
            for (int c = 0; c < cols; ++c)
                l.push_back(at(r, c));
            lc->lines.push_back(std::move(l));
        }
        for (int c : strideIndices(cols, cs, false)) {
            std::vector<Vec3> l;
            for (int r = 0; r < rows; ++r)
                l.push_back(at(r, c));
            lc->lines.push_back(std::move(l));
        }
    }
    // A line collection takes lines.color ("C0"), not the next cycle colour.
    lc->color = color ? *color : m_figure->rcParams().cycle()[0];
    lc->linewidth = m_figure->rcParams().linesLinewidth;
    auto *raw = static_cast<Line3DCollection *>(add_artist(std::move(lc)));
    autoscaleXyz(X, Y, Z);
    return raw;
}

} // namespace orvane::plot
