#pragma once

// The binning of a 2-D histogram as a settings dict keeps it: "bins" [x bins, y bins],
// "range" [[x low, x high], [y low, y high]] and "density" (Axes::hist2d's keywords).

#include "lib/value/value.h"

#include <array>
#include <cstddef>
#include <optional>

namespace orvane::plot {

// Cells of a 2-D histogram's mesh, or of all the images of a bivariate one (32 bytes each):
// past this a figure is refused before anything is counted or drawn.
inline constexpr size_t kMostHist2dCells = 4000000;

struct Hist2dBins {
    int bx = 100, by = 100;
    // x low, x high, y low, y high; all 0 for the data's own range.
    std::array<double, 4> range{};
    bool density = true;

    // The range Axes::hist2d takes: none for the data's own.
    std::optional<std::array<double, 4>> givenRange() const;
};

// Reads the three keys of `kw`: bin counts 1..100000 with at most kMostHist2dCells cells,
// finite ranges with low before high, a True or False density. Throws std::invalid_argument naming
// the key and the refused entry.
Hist2dBins hist2dBins(const ValueDict &kw);

// "range" as the settings keep it: [[x low, x high], [y low, y high]].
Value hist2dRangeValue(const std::array<double, 4> &range);

} // namespace orvane::plot
