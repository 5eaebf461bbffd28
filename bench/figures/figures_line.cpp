#include "figures_support.h"

#include "apps/visualization/orvfig/ploter/linechart.h"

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
    return {
        {"Linechart1ax", [] { return static_cast<OrvPlotter *>(new Linechart); },
         [](const EventTable &t) {
             return xy(t, {1, 2, 3});
         }},
    };
}

} // namespace orvane::bench
