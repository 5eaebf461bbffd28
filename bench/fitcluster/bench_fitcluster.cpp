// bench_fitcluster [JOB...]: the curve-fitting and clustering windows end to end, against the
// Python libraries doing the same work in the same run. With names, only those jobs run;
// ORVANE_BENCH_REPEAT=N runs each N times (for a profiler).

#include "jobs.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    // The windows are measured offscreen, as the other window benches are: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::string> only(argv + 1, argv + argc);
    auto jobs = orvane::bench::windowJobs();
    // Repeated runs give a profiler enough samples of the windows' own work.
    const int repeats = std::max(1, qEnvironmentVariableIntValue("ORVANE_BENCH_REPEAT"));
    std::sort(jobs.begin(), jobs.end(),
              [](const auto &a, const auto &b) { return a.name < b.name; });
    for (const auto &job : jobs) {
        if (!only.empty() && std::find(only.begin(), only.end(), job.name) == only.end())
            continue;
        for (int i = 0; i < repeats; ++i)
            job.run();
        std::fflush(stdout);
    }
    return 0;
}
