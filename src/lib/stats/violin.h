#pragma once

// The statistics behind a categorical violin figure, as seaborn 0.12's violinplot computes
// them with bw "scott" (or another rule or factor), cut 2, gridsize 100 and scale "area":
// per group the KDE over [min - cut·bw, max + cut·bw], every density divided by the largest
// peak of all groups, the inner box's quartiles and whisker ends, and the palette's colours
// desaturated with the outline grey taken from them.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::stats {

struct ViolinOptions {
    std::string bw = "scott";
    std::optional<double> bwFactor; // replaces the rule when set
    double cut = 2;
    int gridsize = 100;
    double width = 0.8; // the full width of the widest violin, in category units
};

struct ViolinBox {
    double q25, q50, q75;  // numpy's linear percentiles
    double whislo, whishi; // furthest data within 1.5 IQR of the box
};

enum class ViolinShape {
    Empty,  // no finite value: nothing is drawn
    Single, // one distinct value: a line across at it, half-width × density
    Kde,
};

struct ViolinGroup {
    ViolinShape shape = ViolinShape::Empty;
    size_t count = 0;             // finite values used
    std::vector<double> support;  // gridsize values (one for Single, none for Empty)
    std::vector<double> density;  // after the area scaling (1 for Single)
    double bandwidth = 0;         // kernel standard deviation (factor × std)
    std::optional<ViolinBox> box; // absent for Empty
};

// Non-finite values in each group are dropped first. Throws std::invalid_argument naming
// the option for a bad rule, a negative cut or a gridsize under 2.
std::vector<ViolinGroup> seabornViolins(const std::vector<std::vector<double>> &groups,
                                        const ViolinOptions &options = {});

// seaborn's inner box over the finite values of x (at least one).
ViolinBox violinBox(std::span<const double> x);

// One violin drawn at category position `centre`, densities spread `halfWidth` each side (so
// a density of 1 spans 2 × halfWidth), in (category, value) coordinates. A Kde group gives
// its closed body (down the left side, up the right), the whisker line, the quartile box line
// and the median point; a Single group only the line across at its value; Empty nothing.
struct ViolinGlyph {
    std::vector<double> bodyCat, bodyVal;
    std::vector<double> lineCat, lineVal; // whiskers, or the Single line
    std::vector<double> boxVal;           // q25 to q75 at the centre
    double median = 0;
};
ViolinGlyph violinGlyph(const ViolinGroup &group, double centre, double halfWidth);

using Rgb = std::array<double, 3>;
// seaborn.utils.desaturate: the HLS saturation times prop.
Rgb desaturate(const Rgb &rgb, double prop);
// The violins' outline grey: 0.6 × the lowest HLS lightness among the fill colours, rounded
// to the 8-bit value matplotlib's rgb2hex writes.
Rgb violinGray(const std::vector<Rgb> &fills);

} // namespace orvane::stats
