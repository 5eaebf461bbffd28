#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvane::plot {

class Axes;
class Line2D;
class LineCollection;
class Rectangle;
struct Rgba;

// Where the bars of a set of series stand along the category axis.
struct BarSites {
    double width = 1;
    std::vector<double> ticks;                // one per x value
    std::vector<std::vector<double>> centres; // one list per series, one centre per x value
};

// Categorical x (no `xnum`) stands at 0, 1, ... count-1; numeric x at its values, spaced by
// the smallest gap between distinct finite positions so that no two bars overlap whatever
// the order (one position, or none finite, spaces by 0.8 as categories do). Stacked series
// share each tick and take the whole spacing; side by side they split it, a categorical width
// rounded to two decimals unless that would make it 0.
BarSites barSites(const std::vector<double> *xnum, std::size_t count, std::size_t series,
                  bool stacked);

// The error bar of each bar: at its centre, from end - err to end + err, where end is the
// bar's base (empty: 0) plus its value.
struct ErrorBars {
    std::vector<double> at, lo, hi;
};
ErrorBars errorBars(const std::vector<double> &centres, const std::vector<double> &values,
                    const std::vector<double> &base, const std::vector<double> &err);

// One series' bars drawn on `ax` about their centres, upright (`vertical`) or lying, from
// `base` (empty: 0), filled with `color` and without edge line; only the first bar names
// the series in the legend.
std::vector<Rectangle *> drawBarSeries(Axes &ax, const std::vector<double> &centres,
                                       const std::vector<double> &values, double width,
                                       const std::vector<double> &base, const Rgba &color,
                                       const std::string &label, bool vertical);

// Gives bars a new width across the value axis (`vertical`: their x extent), each about its
// own centre.
void resizeBars(const std::vector<Rectangle *> &bars, double width, bool vertical);

// The axes of a bar set: the category axis named `name`, with the texts `labels` at `ticks`
// (no labels: numeric positions, ticked automatically), the value axis named "Value". Lying
// bars run from the top down, the first category first.
void labelBarAxes(Axes &ax, bool vertical, const std::string &name,
                  const std::vector<double> &ticks, const std::vector<std::string> *labels);

// Error bars drawn on `ax` as one black line collection and a cap line at each end (markers
// "_" upright, "|" lying), kept out of the legend; the data limits take both ends.
struct ErrorBarArtists {
    LineCollection *lines = nullptr;
    Line2D *lowCaps = nullptr, *highCaps = nullptr;
};
ErrorBarArtists drawErrorBars(Axes &ax, const ErrorBars &e, bool vertical);

} // namespace orvane::plot
