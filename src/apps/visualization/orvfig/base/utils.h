#pragma once

#include "lib/value/value.h"

#include <string>
#include <vector>

namespace orvane::plot {
class Artist;
class LineCollection;
struct Colorbar;
} // namespace orvane::plot

namespace orvane::visualization {

// The colour-bar settings keys the colour-mapped wrappers keep, in the order the readers
// write them: placement ("barvis", "location", "pad", "fraction", "aspect"), the label and its
// font, the major ticks, the tick labels' font, then locator and formatter with their
// keyword dictionaries.
const std::vector<std::string> &colorbarKeys();
// The look keys setcolorbarparm applies (colorbarKeys() without the placement).
const std::vector<std::string> &colorbarLookKeys();

// The colour-bar keys read from a drawn bar; none of them is left out.
ValueDict getcolorbarparm(const plot::Colorbar &colorbar);
// The bar's keys, then "legend" (the mapped artist's label) and "clim" (its colour limits,
// a tuple low, high), for a mapped artist and its bar.
ValueDict getframedhistparm(const plot::Artist &mapped, const plot::Colorbar &colorbar);
// A contour set's reader: getframedhistparm() of the set and its bar, then "clineparm"
// {"linewidth", "linestyle"} of the first level line (the plot layer's line defaults when
// there is none) unless `lines` is null (filled bands keep no line settings), then
// "clabelparm": the settings the labels were made with, none without labels.
ValueDict getQuadContourSetparm(const plot::Artist &contourset, const plot::Colorbar &colorbar,
                                const std::vector<plot::LineCollection *> *lines,
                                const Value &labels);
// The filled contour set's reader: getQuadContourSetparm() without line settings.
ValueDict getQuadContourSetfillparm(const plot::Artist &contourset, const plot::Colorbar &colorbar,
                                    const Value &labels);

// Applies the look keys of `settings` to `colorbar`. Every key is read and checked before
// the bar changes: a missing key, a value of the wrong type, an unknown colour, locator or
// formatter throws (std::out_of_range or std::invalid_argument naming the key) and leaves the
// bar as it was.
void setcolorbarparm(plot::Colorbar &colorbar, const ValueDict &settings);

} // namespace orvane::visualization
