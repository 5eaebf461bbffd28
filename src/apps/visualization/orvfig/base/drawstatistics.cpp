/*
 * Keeps one shared runner and hands it statistics of 100000 values or more; smaller work, or work
 * without a runner, is called directly.
 */
#include "apps/visualization/orvfig/base/drawstatistics.h"

#include <utility>

namespace orvane::visualization {

namespace {

StatisticsRunner &runner()
{
    static StatisticsRunner r;
    return r;
}

} // namespace

void runDrawStatistics(size_t values, const std::function<void()> &work)
{
    if (values >= kStatisticsOnWorker && runner())
        runner()(work);
    else
        work();
}

void provideStatisticsRunner(StatisticsRunner r)
{
    runner() = std::move(r);
}

} // namespace orvane::visualization
