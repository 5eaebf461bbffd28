#pragma once

#include "lib/plot/figure.h"
#include "lib/plot/projection3d.h"

#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

// PolarAxes as matplotlib's default one: x is theta (radians, zero at East, counter-clockwise,
// the full circle), y is r from the origin at rmin. The box is square, centred in its cell, and
// the circle inscribed in it. Grid lines show by default (polaraxes.grid).
class PolarAxes : public Axes {
public:
    PolarAxes(Figure *figure, Bbox position);
    const char *name() const override { return "polar"; }
    Bbox get_position(bool original = false) const override;

    // The outer circle (matplotlib's "polar" spine; the box's four spines are not drawn).
    Spine polarSpine;
    // Angle of the ray the r tick labels sit along, degrees (set_rlabel_position).
    double rlabelPosition = 22.5;

    // A data point in the plane the axes is drawn in: x = ρ cos θ, y = ρ sin θ with ρ the
    // distance from the origin (r - rmin, signed as the r limits run); NaN for ρ < 0.
    std::pair<double, double> toPlane(double theta, double r) const;
    // The circle's radius in plane units (the plane runs from -radius to radius both ways).
    double planeRadius() const;
    // The theta ticks (radians) and their labels ("0°" ... "315°").
    std::vector<double> thetaTicks() const;
    std::vector<std::string> thetaTickLabels() const;
    // The r ticks drawn: the r axis' major ticks strictly beyond the origin, within the limits,
    // with their labels.
    std::vector<std::pair<double, std::string>> rTicks() const;
    // Points from the circle to the centre of the theta labels (ThetaTick's padding).
    double thetaLabelPad() const;
    // Points the theta labels reach above the top of the box (below its bottom) at this dpi,
    // 0 if none does: the titles go above them, as matplotlib's title placement moves them,
    // and the x label below them.
    double thetaLabelsAbove(double dpi) const { return thetaLabelsBeyond(dpi, true); }
    double thetaLabelsBelow(double dpi) const { return thetaLabelsBeyond(dpi, false); }

protected:
    std::unique_ptr<Axes> copy() const override
    {
        return std::unique_ptr<Axes>(new PolarAxes(*this));
    }
    double thetaLabelsBeyond(double dpi, bool above) const;
    // r autoscales as on 2-D axes, then keeps the origin at 0 or below (RadialLocator).
    void autoscaleAxis(bool x, bool tight) override;
};

// A polar axes flattened for drawing, in the same form as a 3-D one: 2-D artists in the
// plane (x and y from -planeRadius() to planeRadius()): the face, the grid, the outer
// circle, the tick labels and the axis labels (x below the theta labels, y left of the box, as
// matplotlib places them when there are no such spines), then the axes' artists by z-order with
// their points taken through toPlane(). Artists that are not made of points (images, meshes,
// reference lines and spans) are not drawn. Without `face` the circle is left unfilled (a
// transparent save).
Projected3D projectPolar(const PolarAxes &ax, bool face = true);

} // namespace orvane::plot
