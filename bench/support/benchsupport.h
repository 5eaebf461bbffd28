#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::bench {

// Wall time of one call of `job`, best of `repeats`, in seconds.
double timeBest(const std::function<void()> &job, int repeats = 3);

// Wall time of one call of `job`, the median of `repeats` calls, in seconds: on a shared
// machine the best of a few follows whoever else is running.
double timeMedian(const std::function<void()> &job, int repeats);

// Runs the reference script with Debian's interpreter; the script prints one line per job,
// "JOB seconds". Returns that job's seconds, or nothing when the script or the job is missing.
std::optional<double> referenceSeconds(const std::string &script, const std::string &job,
                                       const std::string &args = {});

// The `count` doubles the reference script writes for its job "data" (called with "data N
// FILE", N = `points`), read once per (script, points); empty when it cannot write them.
const std::vector<double> &referenceDoubles(const std::string &script, int points, size_t count);

// Prints the line every benchmark reports:
// "JOB: ours X s, reference Y s, ratio R" or "JOB: ours X s, reference unavailable".
void report(const std::string &job, double ours, std::optional<double> reference,
            const std::string &extra = {});

// The machine's one-minute load average (getloadavg, from /proc/loadavg), or 0 when unknown.
// A row measured while the pool had little to give says so beside its figures.
double loadAverage();

// "load X", the mean of `before` and the load now, for a report's extra text.
std::string loadNote(double before);

// Peak resident set size of this process so far, in MiB.
double peakRssMiB();

// The rows 0..n-1 in another order, as the references build it with numpy: "reversed";
// "zigzag" (first, last, second, ...); "random" (stably sorted by splitmix64 of the row
// number); any other order keeps them.
std::vector<size_t> rowOrder(size_t n, const std::string &order);

} // namespace orvane::bench
