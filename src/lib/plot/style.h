#pragma once

#include "lib/plot/color.h"
#include "lib/value/value.h"

#include <string>
#include <vector>

namespace orvane::plot {

// The rc parameters the layer reads, with matplotlib's defaults. A Figure copies the global
// set when it is made, so a style applied later does not change figures already built.
struct RcParams {
    double figureWidth = 6.4, figureHeight = 4.8, figureDpi = 100;
    Rgba figureFacecolor{1, 1, 1, 1}, figureEdgecolor{1, 1, 1, 1};
    Rgba axesFacecolor{1, 1, 1, 1}, axesEdgecolor{0, 0, 0, 1}, axesLabelcolor{0, 0, 0, 1};
    double axesLinewidth = 0.8;
    bool axesGrid = false;
    std::string gridAxis = "both", gridWhich = "major";
    double axesLabelsize = 10, axesTitlesize = 12;
    double xmargin = 0.05, ymargin = 0.05;
    bool spineLeft = true, spineRight = true, spineTop = true, spineBottom = true;
    std::vector<Rgba> colorCycle; // empty: tab10
    double linesLinewidth = 1.5, linesMarkersize = 6;
    Rgba gridColor{0xb0 / 255.0, 0xb0 / 255.0, 0xb0 / 255.0, 1};
    std::string gridLinestyle = "-";
    double gridLinewidth = 0.8, gridAlpha = 1.0;
    Rgba xtickColor{0, 0, 0, 1}, ytickColor{0, 0, 0, 1}, textColor{0, 0, 0, 1};
    std::string xtickDirection = "out", ytickDirection = "out";
    double xtickLabelsize = 10, ytickLabelsize = 10;
    double xtickMajorSize = 3.5, ytickMajorSize = 3.5, xtickMajorWidth = 0.8, ytickMajorWidth = 0.8;
    double xtickMinorWidth = 0.6, ytickMinorWidth = 0.6;
    bool xtickMinorVisible = false, ytickMinorVisible = false;
    double fontSize = 10;
    std::string imageCmap = "viridis";
    // figure.subplot.*, and the layout a new figure draws with (figure.autolayout wins over
    // figure.constrained_layout.use, as in matplotlib).
    double subplotLeft = 0.125, subplotRight = 0.9, subplotBottom = 0.11, subplotTop = 0.88;
    double subplotWspace = 0.2, subplotHspace = 0.2;
    bool figureAutolayout = false, constrainedLayout = false;

    // Sets the parameters a style's dictionary names (matplotlib key names and value forms);
    // keys the layer does not read are ignored. Throws std::invalid_argument naming the key
    // for a value it cannot take.
    void update(const ValueDict &rc);
    const std::vector<Rgba> &cycle() const;
};

// The styles matplotlib lists as available (plt.style.available), in its order.
const std::vector<std::string> &availableStyles();
// The rc parameters a style sheet sets, as matplotlib's style library holds them; "default"
// is empty (matplotlib's defaults). The pre-3.6 "seaborn" names map to their "seaborn-v0_8"
// sheets. Throws std::invalid_argument with matplotlib's message for an unknown style.
ValueDict styleRc(const std::string &name);

// The global parameters new figures copy (plt.rcParams); GUI thread.
const RcParams &rc();
// plt.style.use(name): "default" resets, any other style applies on top of the current set.
void useStyle(const std::string &name);

// matplotlib.rc_file(path, use_default_template=False): the settings file's "key : value"
// lines applied on top of the current set. Lines it cannot use (no colon, a value the key
// cannot take) are skipped, each with matplotlib's warning, returned in file order; a key given
// twice is warned of and its later line kept. Throws std::runtime_error naming the file when it
// cannot be read.
std::vector<std::string> rcFile(const std::string &path);

} // namespace orvane::plot
