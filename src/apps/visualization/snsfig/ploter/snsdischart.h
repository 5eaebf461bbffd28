#pragma once

#include "apps/visualization/countguard.h"
#include "apps/visualization/snsfig/figbase/statfigurecore.h"
#include "lib/plot/color.h"

#include <string>
#include <vector>

namespace orvane::visualization {

// The display names of a sheet's columns as the statistical dialogs offer them and the
// relabelled sheet uses them: the long name, or the column letter where it is empty; a name
// met before gets " (letter)" so that every name is unique.
std::vector<std::string> statDisplayNames(const OrvArray &sheet);

// The column choices a statistical dialog offers: [display names..., "None"] beside
// [column letters..., none]; only "None" without a sheet.
ValueList statColumnChoices(const OrvArray *sheet);

// The statistical keywords name columns by their display names, so the sheet takes them as
// its column labels.
void useDisplayNames(OrvArray &sheet);

// seaborn's colours for `n` hue levels of a named palette: a listed (qualitative) map's
// colours in order, cycling; any other map sampled at n points inside 0..1. Throws
// std::invalid_argument naming an unknown palette.
std::vector<plot::Rgba> statPalette(const std::string &name, size_t n);

// The levels of a column in seaborn's order: numbers sorted, anything else in order of first
// appearance; missing values (none, NaN, empty text) are no level. `index` gets each row's
// level (-1: missing). More than `most` levels are refused before they are gathered, naming
// the keyword `role` and the column `name` ("hue: 10,000 distinct values in 'x'; at most 100
// groups").
struct StatLevels {
    std::vector<Value> levels;
    std::vector<int> index;
    bool numeric = false;
};
StatLevels statLevels(const OrvSeriers &column, const std::string &role, const std::string &name,
                      size_t most = kMostGroups, const std::string &what = "groups");

// The distribution figure ("SNS_DIS"): histograms, density curves or ECDF steps of one
// column of a sheet, coloured by a hue column and split into facets by row and col columns,
// with seaborn's statistics, layout (5 x 5 in facets, shared axes, despined) and legend.
// The keywords come from the distribution dialog (asked through the drawing asker) or from
// the figure file.
class Displot : public Fig2DCoreSNS {
    Q_OBJECT
public:
    explicit Displot(QWidget *parent = nullptr);

    // [display names + "None", column letters + none].
    ValueList datalistparm() const;
    void prepareparm();
    void _plot(const PlotInput &input) override;

    ValueDict displotsetting;
    // The axes of the drawn grid, row-major.
    std::vector<plot::Axes *> axs;
    // The axes beside the grid that holds the hue legend; null without a hue.
    plot::Axes *legendAxes = nullptr;

private:
    void draw();
    // x and y given: 2-D histograms or density contours per facet and hue level.
    void drawBivariate(const ValueDict &kw, const OrvSeriers &xcol, const OrvSeriers &ycol,
                       const StatLevels *hue, const StatLevels *rows, const StatLevels *cols,
                       const std::vector<int> &facet, const std::string &kind,
                       const std::string &palette, plot::Rgba single, bool fill);
};

} // namespace orvane::visualization
