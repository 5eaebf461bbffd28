#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <optional>
#include <string>

namespace orvane::visualization {

// The histogram figure ("1DHist"): one histogram per Y column, each on an axes of its own in
// a grid of the asked column count, or all overlaid on "ax0" when the grid has one cell
// (then in the tableau colours, half transparent; otherwise opaque tab:blue).
class Histchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Histchart(QWidget *parent = nullptr);
    // The grid for `nums` data sets, asking the column count (askColumnGrid).
    std::pair<int, int> setaxesgrid(int nums);
    void _plot(const PlotInput &data) override;
    // Draws and registers one vertical histogram; usable on its own (the all-points
    // histogram calls it on a window whose grid it built).
    void creatartist(const std::string &name, std::shared_ptr<HistData> plotdata, plot::Axes *ax,
                     const std::string &longname, const std::string &unit,
                     std::optional<std::string> initcolor = {});
};

// The i-th colour of matplotlib's tableau table ("#1f77b4" ...), cycling past the tenth.
std::string tableauColor(size_t i);

} // namespace orvane::visualization
