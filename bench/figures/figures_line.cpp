/*
 * Lists the line-figure jobs, first in table order and then once more for each entry of
 * kRowOrders, under a suffixed name and with an input that reorders the rows first.
 */
#include "figures_support.h"

#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/lineerrorband.h"
#include "apps/visualization/orvfig/ploter/lineoffsetstack.h"
#include "apps/visualization/orvfig/ploter/stackchart.h"
#include "apps/visualization/orvfig/ploter/stemchart.h"

namespace orvane::bench {

namespace {

visualization::PlotInput xy(const EventTable &t, std::vector<int> ys)
{
    return visualization::PlotInput::fromRoles(
        {{"X", records(t, {0})}, {"Y", records(t, std::move(ys))}});
}

} // namespace

std::vector<FigureJob> lineJobs()
{
    using namespace orvane::visualization;
    std::vector<FigureJob> jobs = {
        {"Linechart1ax", [] { return static_cast<OrvPlotter *>(new Linechart); },
         [](const EventTable &t) {
             return xy(t, {1, 2, 3});
         }},
        {"Lineerrorband1ax", [] { return static_cast<OrvPlotter *>(new Lineerrorband); },
         [](const EventTable &t) {
             return visualization::PlotInput::fromRoles({{"X", records(t, {0})},
                                                         {"Y", records(t, {1, 2})},
                                                         {"yerr", records(t, {15, 16})}});
         }},
    };
    // The same lines with their rows in another order: a zig-zag in table order.
    for (size_t k = 0, n = jobs.size(); k < n; ++k)
        for (const char *order : kRowOrders) {
            // A copy, not a reference, because the push_back below may reallocate the vector. n is
            // fixed before the loop, so the added jobs are not reordered again: 2 jobs and 3
            // orders give 8.
            FigureJob j = jobs[k];
            j.name += std::string("_") + order;
            // Captured by value, since the closure outlives the loop variables and this vector.
            // timeJob builds the input before its clock starts, so the reordering is not timed.
            j.input = [input = jobs[k].input, order = std::string(order)](const EventTable &t) {
                return input(reordered(t, order));
            };
            jobs.push_back(std::move(j));
        }
    return jobs;
}

} // namespace orvane::bench
