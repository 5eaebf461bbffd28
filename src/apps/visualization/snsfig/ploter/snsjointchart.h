#pragma once

#include "apps/visualization/snsfig/ploter/snspairchart.h"

#include <string>

namespace orvane::visualization {

// The joint figure ("SNS_JOINT", reached by no catalog row): seaborn's jointplot of one x
// and one y column (the first of "x_vars", else of "vars"; the first of "y_vars", else the
// second of "vars") with marginal distributions: kind scatter, kde, hist, hex, reg or resid;
// of the pair keywords it takes only hue, palette, kind and height.
class JointPlot : public Pairplot {
    Q_OBJECT
public:
    explicit JointPlot(QWidget *parent = nullptr);
    void _plot(const PlotInput &input) override;

    plot::Axes *axJoint = nullptr, *axMargX = nullptr, *axMargY = nullptr;
    std::string xName, yName;

protected:
    void draw() override;
};

} // namespace orvane::visualization
