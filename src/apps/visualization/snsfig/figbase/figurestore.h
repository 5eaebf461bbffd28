#pragma once

#include "lib/value/value.h"

#include <functional>

namespace orvane::plot {
class Figure;
}

namespace orvane::visualization::sns {

// The settings of a statistical figure. The figure is redrawn from its sheet and drawing
// keywords, so only figure-level settings are kept: size (cm), face colour, super title and
// labels, and the subplot spacing. `parm` is what the figure file stores whole.
class Figurestore {
public:
    // `redraw` asks the canvas for a new frame after settings were applied.
    explicit Figurestore(plot::Figure *fig, std::function<void()> redraw = {});

    ValueDict parm;

    // {"figsize": (w, h) in cm, "facecolor": "#rrggbbaa", "suptitle", "supxlabel",
    // "supylabel": texts, "left", "bottom", "right", "top", "wspace", "hspace": floats}.
    ValueDict getfigprops() const;
    // Applies what the dictionary holds (all keys optional) and merges it into
    // parm["figprops"]. Everything is checked before anything changes: a wrong key or value
    // throws std::invalid_argument naming it and leaves the figure as it was.
    void setFigprops(const ValueDict &props);

    plot::Figure *figure() const { return m_fig; }

private:
    plot::Figure *m_fig;
    std::function<void()> m_redraw;
};

} // namespace orvane::visualization::sns
