#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvane::bench {

// A window job of bench_fitcluster: runs, prints its own report line(s).
struct WindowJob {
    std::string name;
    std::function<void()> run;
};

inline std::vector<WindowJob> &windowJobs()
{
    static std::vector<WindowJob> jobs;
    return jobs;
}

// Static registrar: `const JobRegistrar r{"name", [] { ... }};` in a job file.
struct JobRegistrar {
    JobRegistrar(std::string name, std::function<void()> run)
    {
        windowJobs().push_back({std::move(name), std::move(run)});
    }
};

} // namespace orvane::bench
