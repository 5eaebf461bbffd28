#include "figures_support.h"

#include "apps/visualization/orvfig/ploter/boxchart.h"
#include "apps/visualization/orvfig/ploter/framedhist.h"
#include "apps/visualization/orvfig/ploter/histchart.h"
#include "apps/visualization/orvfig/ploter/kdechart.h"
#include "apps/visualization/orvfig/ploter/violinchart.h"
#include "utils/orvbase/orvarray.h"

namespace orvane::bench {

namespace {

// The block of the given columns, as the sheet hands it to the block figures.
visualization::PlotInput block(const EventTable &t, const std::vector<int> &columns)
{
    const size_t rows = t.rows(), cols = columns.size();
    std::vector<double> cells(rows * cols);
    for (size_t c = 0; c < cols; ++c)
        for (size_t r = 0; r < rows; ++r)
            cells[r * cols + c] = t.columns[size_t(columns[c])][r];
    return visualization::PlotInput::fromBlock(OrvArray::fromMatrix(cells, rows, cols));
}

} // namespace

// The distribution family's jobs, added as its figure types are built.
std::vector<FigureJob> distJobs()
{
    using namespace orvane::visualization;
    return {
        {"Kdechart", [] { return static_cast<OrvPlotter *>(new Kdechart); },
         [](const EventTable &t) {
             return block(t, {1, 2, 3, 4});
         }},
        {"1DHist", [] { return static_cast<OrvPlotter *>(new Histchart); },
         [](const EventTable &t) {
             return PlotInput::fromRoles({{"Y", records(t, {1})}});
         }},
        // The box options answered as Cancel: notched boxes with means.
        {"Box", [] { return static_cast<OrvPlotter *>(new Boxchart); },
         [](const EventTable &t) {
             return block(t, {1, 2, 3, 4});
         }},
        {"Violin", [] { return static_cast<OrvPlotter *>(new Violinchart); },
         [](const EventTable &t) {
             return block(t, {1, 2, 3, 4});
         }},
        {"Framedhist", [] { return static_cast<OrvPlotter *>(new Framedhist); },
         [](const EventTable &t) {
             return block(t, {1, 2, 3, 4, 5, 6, 7, 8});
         }},
    };
}

} // namespace orvane::bench
