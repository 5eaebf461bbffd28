#pragma once

#include "apps/visualization/snsfig/figbase/statfigurecore.h"

#include <string>
#include <vector>

namespace orvane::visualization {

// The pair figure ("SNS_PAIR"): the chosen numeric columns of a sheet against each other in
// a grid (seaborn's pairplot and PairGrid): one column's histogram or density on the
// diagonal, scatters, density contours, 2-D histograms or regression lines off it, coloured
// by a hue column with one legend; axes shared per column and row, inner tick labels hidden,
// despined; `corner` keeps the lower triangle. The keywords come from the pair-plot dialog
// (asked through the drawing asker) or from the figure file.
class Pairplot : public Fig2DCoreSNS {
    Q_OBJECT
public:
    explicit Pairplot(QWidget *parent = nullptr);

    // [display names + "None", column letters + none].
    ValueList datalistparm() const;
    void prepareparm();
    void _plot(const PlotInput &input) override;

    ValueDict pairplotsetting;
    // The grid's cells, row-major; null where `corner` removed one.
    std::vector<plot::Axes *> axs;
    // The twins on the diagonal that hold its plots (axis off), in diagonal order.
    std::vector<plot::Axes *> diagAxes;
    std::vector<std::string> xVars, yVars;
    plot::Axes *legendAxes = nullptr;

protected:
    // The dialog's answer, asked once; the sheet then takes the display names as labels.
    void askAndRelabel(const char *figtype);
    virtual void draw();
};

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
