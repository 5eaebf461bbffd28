#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

struct XYData;

// The line chart ("Linechart1ax"): every Y column a line over its paired X column, all on
// the one axes "ax0" of a 1 x 1 grid; lines "line0", "line1", ... in pair order.
class Linechart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Linechart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    void creatartist(const std::string &name, std::shared_ptr<XYData> plotdata, plot::Axes *ax,
                     NamePair longnames, NamePair units);

protected:
    // The single axes "ax0" in cell (0, 0) of a new rows x cols grid.
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

// The long names and units of an X/Y pair of column records, as the line wrappers take them.
NamePair pairNames(const OrvSeriers &x, const OrvSeriers &y);
NamePair pairUnits(const OrvSeriers &x, const OrvSeriers &y);
// The one-cell grid-spec index {"row": (r, r), "col": (c, c)}.
Value cellIndex(int row, int col);
// The single-axes builder the plotters share: a new rows x cols grid on window `w` and the one
// axes "ax0" in its cell (0, 0), registered with the window.
plot::Axes *creatax(Fig2DCore &w, int rows = 1, int cols = 1, bool build = false);
// Hides the tick labels of a strip's axis that follows the main axes (their labels say it).
// The figure file keeps no part for such an axis, so a reopened window hides them again.
void hideSharedTickLabels(plot::Axis &axis);
// The axes of a reopened window that follow another axes' x (`letter` 'x') or y axis and
// whose settings record keeps no part for that axis (a twin's own axis aside): the file holds
// neither their hidden tick labels nor that axis' label, so their plotter gives both back.
std::vector<std::string> sharedWithoutPart(Figurestore &store, char letter);

} // namespace orvane::visualization
