#pragma once

#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/plotterprotocol.h"

#include <functional>
#include <optional>

#include <string>
#include <utility>
#include <vector>

namespace orvane::visualization {

// A cell range of the axes builder: (start, stop), stop excluded; start == stop is the one
// row or column start.
using CellRange = std::pair<int, int>;
struct UserAxes {
    std::string name;
    CellRange rows, cols;
};

// The user-designed grid figure drawn through `host`: a `gridspec` (rows, columns) grid, one
// axes per entry on its cells with its kind ("default", "3d", "polar"), each registered and its
// settings recorded, the figure sized to `figsize` centimetres (canvas at 100 px per inch) and its
// settings read. Throws std::invalid_argument naming the axes for a range outside the grid.
void buildUserLayout(FigureHost &host, const std::vector<UserAxes> &axdict,
                     const std::vector<std::string> &axtype, std::pair<int, int> gridspec,
                     std::pair<double, double> figsize);

// The user-designed grid figure window (type "customplot"): _plot asks the axes builder for
// the layout and builds it; a cancelled or unbuildable layout throws "Cancel plot".
class CustomPlot : public OrvPlotter {
    Q_OBJECT
public:
    struct Answer {
        std::vector<UserAxes> axdict;
        std::vector<std::string> axtype;
        std::pair<int, int> gridspec;
        std::pair<double, double> figsize;
    };
    // Asks the user for a layout over the window: (accepted, layout).
    using LayoutAsker = std::function<std::pair<bool, std::optional<Answer>>(QWidget *)>;

    // The window asks its layout through `ask`; without one, through askLayout as it is now.
    explicit CustomPlot(QWidget *parent = nullptr, LayoutAsker ask = {});
    void _plot(const PlotInput &data = {}) override;
    void buildfig(const std::vector<UserAxes> &axdict, const std::vector<std::string> &axtype,
                  std::pair<int, int> gridspec, std::pair<double, double> figsize);

    // The layout question of windows built without their own (the figure catalog builds them
    // without arguments): the axes builder unless replaced. A window keeps the one it was
    // built with, so replacing it changes no open window.
    static LayoutAsker askLayout;

private:
    LayoutAsker m_askLayout;
};

} // namespace orvane::visualization
