#pragma once

#include "apps/visualization/orvfig/artist/xyartist.h"
#include "lib/plot/color.h"

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace orvane::plot {
class Line2D;
class Polygon;
} // namespace orvane::plot

namespace orvane::visualization {

// The n-sigma covariance ellipse of x/y points: numpy.cov (normalised by n - 1), the Pearson
// coefficient, and the unit ellipse of width 2·sqrt(1 + rho) and height 2·sqrt(1 - rho)
// turned by 45 degrees, scaled by n standard deviations of x and of y and moved to the means.
struct ConfidenceShape {
    double cxx = 0, cxy = 0, cyy = 0, rho = 0, mx = 0, my = 0;
    double nstd = 3.0;
    // Empty when the ellipse exists; otherwise why there is none.
    std::string why;

    // Throws std::invalid_argument "x and y must be the same size" for arrays that differ.
    static ConfidenceShape of(const std::vector<double> &x, const std::vector<double> &y,
                              double nstd);
    bool exists() const { return why.empty(); }
    // The point of the ellipse at angle t (radians) of the unit ellipse before the turn.
    std::array<double, 2> at(double t) const;
};

// Points drawn as round markers with their confidence ellipse ("ellipse"). Settings: twelve
// flat keys, in this order: "linelabel", "markerstyle", "markersize", "markeredgewidth",
// "markeredgecolor", "markerfacecolor", "fillstyle" (the points), "linewidth", "linestyle",
// "fc", "ec" ("#rrggbbaa", the ellipse) and "nstd" (its size in standard deviations; a new
// value rebuilds it). A dictionary is checked whole before anything changes. Points without
// an ellipse (fewer than two, no spread, values that are not finite) are drawn alone, saying
// why.
class OrvEllipse : public XYArtist {
public:
    static constexpr const char *kArtisttype = "ellipse";

    // `plotparm` must be a dict or none (std::invalid_argument naming it otherwise).
    explicit OrvEllipse(std::string name = "ellipse1", std::shared_ptr<const XYData> data = {},
                        plot::Axes *ax = nullptr, NamePair longnames = {"X", "Y"},
                        NamePair units = {"", ""}, Value plotparm = {});

    std::string artisttype() const override { return kArtisttype; }
    bool fitenabled() const override { return false; }
    std::optional<Value> fitobjdata() const override { return std::nullopt; }

    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    std::vector<std::string> savedKeys() const override;
    void saveOwn(ValueDict &info) const override;
    std::vector<std::string> requiredKeys() const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> copy(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;

    Value parmgetter() override;
    // Checks the whole dictionary, then restyles (rebuilding the ellipse for a new "nstd");
    // throws std::invalid_argument naming the first bad key with nothing changed. No redraw.
    void setellipseparm(const Value &newparm);
    void parmsetter(const Value &newparm) override;
    // Applies also a dict equal to the kept one: it restyles and redraws with the same values.
    void applyset(const Value &parms, bool) override { parmsetter(parms); }

    double nstd() const { return m_nstd; }

    plot::Line2D *points() const { return m_points; }
    // (points, the ellipse's face, its outline); null before drawing.
    std::tuple<plot::Line2D *, plot::Polygon *, plot::Line2D *> artist() const
    {
        return {m_points, m_face, m_outline};
    }
    // The ellipse's face and outline (empty vertex lists when there is no ellipse).
    plot::Polygon *face() const { return m_face; }
    plot::Line2D *outline() const { return m_outline; }
    // Why the points have no ellipse; empty when they have one.
    const std::string &noEllipseReason() const { return m_why; }

    // The n_std confidence ellipse of the points, added to `ax` as a face and an outline
    // (the plot layer's patch has no edge of its own) with the view taking it in. Points
    // without an ellipse get empty ones and `why` says why. Throws std::invalid_argument
    // "x and y must be the same size".
    struct EllipsePatch {
        plot::Polygon *face = nullptr;
        plot::Line2D *outline = nullptr;
        std::string why;
    };
    static EllipsePatch confidence_ellipse(const std::vector<double> &x,
                                           const std::vector<double> &y, plot::Axes *ax,
                                           double n_std = 3.0,
                                           const plot::Rgba &facecolor = plot::Rgba{0, 0, 0, 0},
                                           const plot::Rgba &edgecolor = plot::Rgba{0, 0, 0, 1});

private:
    // The outline for the present nstd, into the drawn face and edge; `rescale`: the view
    // follows, as at a first draw (a rebuild leaves it as it is).
    void shapeEllipse(bool rescale);
    void reportNoEllipse() const;
    // Why there is no ellipse, empty when there is one.
    static std::string shape(plot::Polygon &face, plot::Line2D &outline, plot::Axes &ax,
                             const std::vector<double> &x, const std::vector<double> &y,
                             double nstd, bool rescale);

    double m_nstd = 3.0;
    plot::Line2D *m_points = nullptr;
    plot::Polygon *m_face = nullptr;
    plot::Line2D *m_outline = nullptr;
    std::string m_why;
};

} // namespace orvane::visualization
