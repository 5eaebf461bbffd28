/*
 * Times jobs with the steady clock, obtains matching times by running a Python script through a
 * shell, and prints both on one line. Script output is kept in function-level static maps for the
 * life of the process, so one run serves every job name asked for with the same arguments. The
 * bulk-data reader goes through the same cached run, then loads the file that run wrote. The
 * remaining helpers give load and memory figures and repeatable row orders.
 */
#include "support/benchsupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace orvane::bench {

double timeBest(const std::function<void()> &job, int repeats)
{
    // With zero or negative repeats the job never runs and this start value is returned.
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        job();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

double timeMedian(const std::function<void()> &job, int repeats)
{
    std::vector<double> times;
    // At least one run, so the median below never indexes an empty vector.
    for (int i = 0; i < std::max(1, repeats); ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        job();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    const size_t m = times.size() / 2;
    // Five runs give times[2]; four give the mean of times[1] and times[2].
    return times.size() % 2 ? times[m] : (times[m - 1] + times[m]) / 2;
}

std::optional<double> referenceSeconds(const std::string &script, const std::string &job,
                                       const std::string &args)
{
    // Scripts are run once per (script, args) and their lines cached.
    static std::map<std::string, std::map<std::string, double>> cache;
    const std::string key = script + "|" + args;
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::map<std::string, double> jobs;
        // args go to the shell unquoted so that they split into words; a caller quotes any part
        // containing spaces.
        const std::string cmd = "/usr/bin/python3 '" + script + "' " + args + " 2>/dev/null";
        if (FILE *pipe = popen(cmd.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, pipe)) {
                std::istringstream ss(line);
                std::string name;
                double secs;
                if (ss >> name >> secs)
                    jobs[name] = secs;
            }
            pclose(pipe);
        }
        // Stored even when no line was parsed, so a failing script is not started again for each
        // job.
        it = cache.emplace(key, std::move(jobs)).first;
    }
    auto j = it->second.find(job);
    if (j == it->second.end())
        return std::nullopt;
    return j->second;
}

const std::vector<double> &referenceDoubles(const std::string &script, int points, size_t count)
{
    static std::map<std::pair<std::string, int>, std::vector<double>> kept;
    // count is not part of the key: the first call for a script and points fixes the length.
    const auto key = std::pair(script, points);
    if (auto it = kept.find(key); it != kept.end())
        return it->second;
    std::vector<double> v(count);
    const std::string file = "/tmp/orvane_bench_data_" + std::to_string(::getpid()) + ".f64";
    bool read = false;
    if (referenceSeconds(script, "data", "data " + std::to_string(points) + " " + file)) {
        std::ifstream in(file, std::ios::binary);
        // A file shorter than count doubles fails here, and the result becomes empty.
        read = bool(in.read(reinterpret_cast<char *>(v.data()), std::streamsize(8 * v.size())));
    }
    std::remove(file.c_str());
    if (!read)
        v.clear();
    // Map nodes do not move on later inserts, so returned references stay valid.
    return kept.emplace(key, std::move(v)).first->second;
}

void report(const std::string &job, double ours, std::optional<double> reference,
            const std::string &extra)
{
    // A ratio above 1 means ours is faster: 0.5 s against 2 s prints 4.
    if (reference)
        std::printf("%s: ours %.4g s, reference %.4g s, ratio %.3g%s%s\n", job.c_str(), ours,
                    *reference, *reference / ours, extra.empty() ? "" : ", ", extra.c_str());
    else
        std::printf("%s: ours %.4g s, reference unavailable%s%s\n", job.c_str(), ours,
                    extra.empty() ? "" : ", ", extra.c_str());
    std::fflush(stdout);
}

double loadAverage()
{
    double l[1];
    return getloadavg(l, 1) == 1 ? l[0] : 0.0;
}

std::string loadNote(double before)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "load %.1f", (before + loadAverage()) / 2);
    return buf;
}

double peakRssMiB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in KiB.
    return ru.ru_maxrss / 1024.0;
}

std::vector<size_t> rowOrder(size_t n, const std::string &order)
{
    std::vector<size_t> rows(n);
    // For n = 5, zigzag gives 0, 4, 1, 3, 2.
    for (size_t i = 0; i < n; ++i)
        rows[i] = order == "reversed" ? n - 1 - i
                  : order == "zigzag" ? (i % 2 ? n - 1 - i / 2 : i / 2)
                                      : i;
    if (order == "random") {
        std::vector<uint64_t> key(n);
        for (size_t i = 0; i < n; ++i) {
            // Unsigned arithmetic wraps, and no seed enters, so each n has one fixed order; row 0
            // hashes to 0 and stays first.
            uint64_t z = uint64_t(i) * 0x9E3779B97F4A7C15ULL;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            key[i] = z ^ (z >> 31);
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [&](size_t a, size_t b) { return key[a] < key[b]; });
    }
    return rows;
}

} // namespace orvane::bench
