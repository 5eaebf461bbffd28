#pragma once

#include <cstddef>
#include <functional>

namespace orvane::visualization {

// Statistics over fewer values than this take a few tens of milliseconds at most and run
// where the draw asks for them.
inline constexpr size_t kStatisticsOnWorker = 100000;

// Runs a draw's statistics: `work`, over about `values` values. From kStatisticsOnWorker
// values on they go to the installed runner (the workbench's runs them on a worker with a
// notice while the windows keep painting); otherwise, or with no runner, here. `work` reads
// and writes only what it captured, and the caller touches none of it until this returns.
// What `work` throws is thrown here.
void runDrawStatistics(size_t values, const std::function<void()> &work);

using StatisticsRunner = std::function<void(const std::function<void()> &work)>;
// Installs the runner of large statistics; an empty one runs them where they are asked for.
void provideStatisticsRunner(StatisticsRunner runner);

} // namespace orvane::visualization
