#include "figures_support.h"

namespace orvane::bench {

// The distribution family's jobs, added as its figure types are built.
std::vector<FigureJob> distJobs()
{
    return {};
}

} // namespace orvane::bench
