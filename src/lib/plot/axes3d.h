#pragma once

#include "lib/plot/figure.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::plot {

using Vec3 = std::array<double, 3>;
using Mat4 = std::array<std::array<double, 4>, 4>;

// mplot3d's proj3d: the matrices get_proj() combines and the projection of points.
namespace proj3d {
Mat4 worldTransformation(double xmin, double xmax, double ymin, double ymax, double zmin,
                         double zmax, const Vec3 &pbAspect);
Mat4 viewTransformation(const Vec3 &eye, const Vec3 &centre, const Vec3 &up, double roll);
Mat4 perspTransformation(double zfront, double zback, double focalLength);
Mat4 orthoTransformation(double zfront, double zback);
Mat4 multiply(const Mat4 &a, const Mat4 &b);
// proj_transform: x/w, y/w, z/w of M·(x, y, z, 1). Larger z is farther from the eye.
Vec3 transform(const Vec3 &p, const Mat4 &m);
} // namespace proj3d

// Angle in degrees brought to (-180, 180] (art3d._norm_angle).
double normAngle(double a);

// Line3D from Axes3D.plot: the 2-D line's look with z values beside x and y.
class Line3D : public Line2D {
public:
    std::unique_ptr<Artist> clone() const override { return std::make_unique<Line3D>(*this); }
    std::vector<double> zdata;
};

// Path3DCollection from Axes3D.scatter; depthshade fades far points (art3d._zalpha).
class Scatter3D : public Scatter {
public:
    std::unique_ptr<Artist> clone() const override;
    std::vector<double> z;
    bool depthshade = true;
};

// Poly3DCollection from plot_surface: one polygon per face, coloured directly or through the
// map over `array` (the faces' mean z); faces are drawn farthest first by their mean depth.
class Poly3DCollection : public Polygon {
public:
    std::unique_ptr<Artist> clone() const override;
    std::vector<std::vector<Vec3>> faces;
    std::vector<Rgba> facecolors; // one per face, or empty: mapped from array
    std::vector<double> array;
    std::string cmap = "viridis";
    int lut = 0; // entries of the map (0: its own)
    std::shared_ptr<Norm> norm;
    Rgba faceColor(size_t i) const;
    // Face indices farthest first under `m` (Poly3DCollection.do_3d_projection).
    std::vector<size_t> depthOrder(const Mat4 &m) const;
    // The same from the faces' projected vertices: face i's are projected[first[i]] up to
    // projected[first[i + 1]].
    static std::vector<size_t> depthOrder(const std::vector<Vec3> &projected,
                                          const std::vector<size_t> &first);
};

// Line3DCollection from plot_wireframe: polylines in data coordinates.
class Line3DCollection : public LineCollection {
public:
    std::unique_ptr<Artist> clone() const override
    {
        return std::make_unique<Line3DCollection>(*this);
    }
    std::vector<std::vector<Vec3>> lines;
};

// Axes3D as mplot3d's: view angles, box aspect, perspective or orthographic projection and a
// z axis; artists are projected by get_proj() into the axes' fixed 2-D view
// (x and y from -0.095 to 0.09).
class Axes3D : public Axes {
public:
    // proj_type "persp" (focal length 1 by default) or "ortho".
    Axes3D(Figure *figure, Bbox position, const std::string &projType = "persp",
           std::optional<double> focalLength = {});
    const char *name() const override { return "3d"; }

    // view_init: empty angles take the initial ones; vertical axis "x", "y" or "z".
    void view_init(std::optional<double> elev = {}, std::optional<double> azim = {},
                   std::optional<double> roll = {}, const std::string &verticalAxis = "z");
    double elev = 30, azim = -60, roll = 0;
    int verticalAxis() const { return m_vertical; }
    void set_proj_type(const std::string &projType, std::optional<double> focalLength = {});
    std::string get_proj_type() const { return std::isinf(m_focal) ? "ortho" : "persp"; }
    double focalLength() const { return m_focal; }
    // Empty: 4:4:3. Scaled as matplotlib does (norm 1.8294640721620434 · zoom).
    void set_box_aspect(std::optional<Vec3> aspect, double zoom = 1);
    const Vec3 &get_box_aspect() const { return m_boxAspect; }
    // What set_aspect("equal") does to the limits of the axes named in `axes` ("xyz", "xy",
    // "xz" or "yz").
    void set_equal_limits(const std::string &axes = "xyz");
    static constexpr double dist = 10; // camera distance
    // The projection matrix from the current view and limits.
    Mat4 get_proj() const;
    // Projects a data point into the axes' 2-D view coordinates (and depth).
    Vec3 project(const Vec3 &p) const { return proj3d::transform(p, get_proj()); }
    // The 2-D view the projected points are placed in (set_top_view).
    static constexpr double viewLow = -0.95 / dist, viewHigh = 0.9 / dist;

    Bbox get_position(bool original = false) const override;
    // Each of the three axes is a horizontal axis in matplotlib (the width sets its ticks).
    int tickSpace(bool x) const override;

    Axis zaxis;
    std::pair<double, double> get_zlim() const { return m_zlim.value_or(std::pair{0.0, 1.0}); }
    void set_zlim(std::optional<double> bottom, std::optional<double> top);
    // mplot3d's aliases of the limit calls.
    std::pair<double, double> get_xlim3d() const { return get_xlim(); }
    std::pair<double, double> get_ylim3d() const { return get_ylim(); }
    std::pair<double, double> get_zlim3d() const { return get_zlim(); }
    void set_xlim3d(std::optional<double> l, std::optional<double> r) { set_xlim(l, r); }
    void set_ylim3d(std::optional<double> b, std::optional<double> t) { set_ylim(b, t); }
    void set_zlim3d(std::optional<double> b, std::optional<double> t) { set_zlim(b, t); }
    void set_zscale(const ScaleSpec &scale);
    const std::string &get_zscale() const { return zaxis.scale.name; }
    void set_zlabel(std::string l) { zaxis.label = std::move(l); }
    const std::string &get_zlabel() const { return zaxis.label; }
    void set_autoscalez_on(bool on) { zaxis.autoscaleOn = on; }
    std::vector<double> get_zticks(bool minor = false) const;
    std::vector<std::string> get_zticklabels(bool minor = false) const;
    std::string zOffsetText() const;
    void set_zmargin(double m);
    double get_zmargin() const { return zaxis.margin; }
    // Panes, axis lines, ticks and grid (axes3d.grid) are drawn while this is on.
    bool axis3don = true;
    bool drawGrid = true;
    bool computed_zorder = true;
    // set_ticks_position of the x, y and z axes ("top", "bottom", "both", "default", "none"),
    // apart from the 2-D axes' sides. mplot3d puts the ticks where the view does whatever the
    // side; "top" shows each tick's second label, set above its point where the first hangs.
    std::array<std::string, 3> ticksPositions{"default", "default", "default"};
    // Widths of the x, y and z axes' major and minor tick lines. mplot3d takes them from rc
    // (xtick.*.width for x and z, ytick.*.width for y) when the axes is made and draws them
    // whatever the tick parameters say.
    std::array<std::array<double, 2>, 3> tickLinewidths{};
    // Pane colours of the x, y and z axes (set_pane_color).
    std::array<Rgba, 3> paneColors{Rgba{0.95, 0.95, 0.95, 0.5}, Rgba{0.90, 0.90, 0.90, 0.5},
                                   Rgba{0.925, 0.925, 0.925, 0.5}};

    // Plot calls (each autoscales x, y and z as auto_scale_xyz does).
    Line3D *plot(std::vector<double> x, std::vector<double> y, std::vector<double> z,
                 const std::string &fmt = "");
    Scatter3D *scatter(std::vector<double> x, std::vector<double> y, std::vector<double> z,
                       std::vector<double> s = {}, std::vector<double> c = {},
                       const std::string &cmap = "viridis", std::shared_ptr<Norm> norm = {},
                       bool depthshade = true);
    // X, Y, Z: rows × cols, row-major. With a colour map the faces are mapped by their mean z;
    // without one they take `color` (the next cycle colour by default) shaded by their normals.
    // Strides default from rcount/ccount 50; NaN vertices are dropped from their face.
    Poly3DCollection *plot_surface(int rows, int cols, const std::vector<double> &X,
                                   const std::vector<double> &Y, const std::vector<double> &Z,
                                   const std::string &cmap = "", std::optional<Rgba> color = {},
                                   int rstride = 0, int cstride = 0,
                                   std::shared_ptr<Norm> norm = {});
    // The same surface over a grid whose x and y each follow one index: x at (r, c) is xs[r]
    // when xByRow, else xs[c], and y likewise. Faces, colours and limits are those of the
    // full grids, which are never laid out.
    Poly3DCollection *plot_surface(int rows, int cols, const std::vector<double> &xs, bool xByRow,
                                   const std::vector<double> &ys, bool yByRow,
                                   const std::vector<double> &Z, const std::string &cmap = "",
                                   std::optional<Rgba> color = {}, int rstride = 0, int cstride = 0,
                                   std::shared_ptr<Norm> norm = {});
    Line3DCollection *plot_wireframe(int rows, int cols, const std::vector<double> &X,
                                     const std::vector<double> &Y, const std::vector<double> &Z,
                                     std::optional<Rgba> color = {}, int rstride = 0,
                                     int cstride = 0);

    // The eight corners of the box at these bounds (unit_cube).
    static std::array<Vec3, 8> unitCube(const std::array<double, 6> &bounds);
    // Data bounds x0, x1, y0, y1, z0, z1 (get_w_lims).
    std::array<double, 6> get_w_lims() const;

protected:
    std::unique_ptr<Axes> copy() const override { return std::unique_ptr<Axes>(new Axes3D(*this)); }

private:
    // plot_surface's faces and colours from the vertex at each grid point, added to the axes.
    Poly3DCollection *addSurface(int rows, int cols, const std::function<Vec3(int, int)> &at,
                                 const std::string &cmap, std::optional<Rgba> color, int rstride,
                                 int cstride, std::shared_ptr<Norm> norm);
    void autoscaleXyz(const std::vector<double> &x, const std::vector<double> &y,
                      const std::vector<double> &z);
    AxisInfo zInfo(bool minor) const;
    std::optional<std::pair<double, double>> m_zlim;
    double m_z0 = HUGE_VAL, m_z1 = -HUGE_VAL, m_zminpos = HUGE_VAL;
    double m_initialElev = 30, m_initialAzim = -60, m_initialRoll = 0;
    int m_vertical = 2;
    double m_focal = 1;
    Vec3 m_boxAspect{};
};

} // namespace orvane::plot
