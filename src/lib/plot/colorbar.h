#pragma once

#include "lib/plot/norm.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::plot {

class Axes;
class Artist;
struct Axis;

// Figure.colorbar's keywords, with matplotlib's defaults. Orientation and location may be
// given alone (the other follows) or both when they agree.
struct ColorbarOptions {
    std::string orientation; // "vertical" or "horizontal"; empty: from the location
    std::string location;    // "right", "left", "top", "bottom"; empty: from the orientation
    double fraction = 0.15, shrink = 1.0, aspect = 20;
    std::optional<double> pad; // empty: 0.05, or 0.15 below the parent
    std::string extend;        // "neither", "min", "max", "both"; empty: the mappable's
    std::optional<std::vector<double>> ticks;
    std::string label;
    // A subplot's colour bar takes a cell of a grid nested in the subplot's cell (matplotlib's
    // default); false, or an axes added at fractions, shrinks the parent's box instead.
    bool useGridspec = true;
};

// A colour bar: its axes and what it shows. The bar is a mesh over the norm's boundaries in
// the long axis of `ax`, the extensions are triangles beyond it.
struct Colorbar {
    Axes *ax = nullptr;
    std::string orientation, location, extend;
    std::string cmap;
    int lut = 0;
    std::shared_ptr<Norm> norm;
    std::vector<double> boundaries; // inside the extensions
    double extendFrac = 0.05;
    double aspect = 20;
    // The placement it was made with (Figure.colorbar's pad and fraction).
    double pad = 0.05, fraction = 0.15;
    // Font description of the label and tick labels as the settings name them; kept with the
    // bar for its settings (the renderer draws one family).
    std::string labelFontname = "DejaVu Sans", labelFontstyle = "normal",
                labelFontweight = "normal";
    std::string tickFontname = "DejaVu Sans", tickFontstyle = "normal", tickFontweight = "normal";
    // Label position along the bar ("center", "bottom"/"top" or "left"/"right") and its gap.
    std::string labelLoc = "center";
    double labelPad = 4;

    // The long axis: y of a vertical bar, x of a horizontal one.
    Axis &longAxis();
    const Axis &longAxis() const;

    void set_label(const std::string &label);
    // Fixed ticks on the long axis.
    void set_ticks(const std::vector<double> &ticks);
    bool extendsLower() const { return extend == "min" || extend == "both"; }
    bool extendsUpper() const { return extend == "max" || extend == "both"; }
};

} // namespace orvane::plot
