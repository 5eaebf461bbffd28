#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

// The interactive plots' own tick rule (pyqtgraph's AxisItem on a linear axis): levels of
// spacing 1, 2, 10, 20 or 100 times a power of ten flanking dif / max(2, ln(size)), major
// level first, a third level only while it leaves at least min(size / 20, 30) pixels a tick.
struct TickLevel {
    double spacing = 0;
    std::vector<double> values;
};

// (spacing, offset) pairs of AxisItem.tickSpacing for the range and the axis length in pixels;
// none for an empty range. `maxTickLevel` is the axis style's (2 by default).
std::vector<std::pair<double, double>> classicTickSpacing(double minVal, double maxVal, double size,
                                                          int maxTickLevel = 2);

// AxisItem.tickValues: positions of each level, a position already taken by a coarser level
// (within spacing / 100) left out. `scale` is the axis's scale factor.
std::vector<TickLevel> classicTickValues(double minVal, double maxVal, double size,
                                         double scale = 1, int maxTickLevel = 2);

// AxisItem.tickStrings of a linear axis: decimals from the spacing, "%g" below 0.001 or from
// 10000 on; classicTickString formats one value already multiplied by the scale.
std::vector<std::string> classicTickStrings(const std::vector<double> &values, double scale,
                                            double spacing);
std::string classicTickString(double shown, double scale, double spacing);

} // namespace orvane::plot
