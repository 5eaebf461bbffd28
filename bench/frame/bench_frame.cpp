// Frame operations on an event table of rows x 17 float64 columns, against pandas on the same
// data: both sides generate it with the same counter-based hash (see eventTable and
// reference.py), so no data file is shared. Memory is the peak resident growth over the
// frame while a job runs.
//   bench_frame [rows] [job ...]     (default 10000000 rows, every job)
#include "lib/expr/frameexpr.h"
#include "lib/frame/frame.h"
#include "lib/frame/pivot.h"
#include "lib/frame/valuecounts.h"
#include "support/benchsupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orvane;
using namespace orvane::frame;

namespace {

uint64_t splitmix64(uint64_t x)
{
    uint64_t z = x + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

const char *const kNames[17] = {"signalLabel", "Pore", "Tag",      "Current", "Time", "Level",
                                "Std",         "Area", "Baseline", "Start",   "End",  "Height",
                                "Width",       "Skew", "Kurtosis", "Noise",   "Fit"};

// Column c, row i comes from splitmix64((c << 40) | i): signals of 8 events, 512 pores,
// 4 tags, a current with about 1% NaN, and uniform measurements.
Frame eventTable(size_t rows)
{
    std::vector<Column> cols;
    ValueList labels;
    for (uint64_t c = 0; c < 17; ++c) {
        std::vector<double> v(rows);
        for (size_t i = 0; i < rows; ++i) {
            const uint64_t z = splitmix64((c << 40) | i);
            const double u = double(z >> 11) * 0x1.0p-53;
            switch (c) {
            case 0:
                v[i] = double(i / 8);
                break;
            case 1:
                v[i] = std::floor(u * 512);
                break;
            case 2:
                v[i] = std::floor(u * 4);
                break;
            case 3:
                v[i] = (z & 127) == 0 ? NAN : u * 100;
                break;
            default:
                v[i] = u * double(c + 1);
            }
        }
        cols.push_back(Column::float64(std::move(v)));
        labels.push_back(Value(kNames[c]));
    }
    return Frame(std::move(cols), Index(labels));
}

PivotOptions pivotOptions(ValueList values, ValueList index, ValueList columns, std::string agg)
{
    PivotOptions o;
    o.values = std::move(values);
    o.index = std::move(index);
    o.columns = std::move(columns);
    o.aggfunc = {aggFunc(agg)};
    return o;
}

// Resident memory from /proc/self/status ("VmRSS", "VmHWM"), in MiB; 0 when unreadable.
double statusMiB(const std::string &key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

// Starts a new peak-RSS window (Linux: writing 5 to clear_refs resets VmHWM to VmRSS).
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One entry per job; each returns a number derived from its result so the work is kept.
using Job = std::function<double(const Frame &)>;

std::vector<std::pair<std::string, Job>> jobs()
{
    auto pivot = [](PivotOptions o) {
        return [o](const Frame &df) { return double(pivotTable(df, o).table.rowCount()); };
    };
    auto counts = [](const char *column) {
        return [column](const Frame &df) {
            return double(valueCounts(df.column(Value(column))).size());
        };
    };
    auto sort = [](ValueList by) {
        return [by](const Frame &df) { return double(df.sortValues(by).rowCount()); };
    };
    auto query = [](const char *expression) {
        return [expression](const Frame &df) {
            return double(expr::query(df, expression).rowCount());
        };
    };
    return {
        {"sort", sort({Value("Current")})},
        {"sort_two", sort({Value("Pore"), Value("Current")})},
        {"query", query("Current > 50 and Time < 2.5")},
        {"pivot_table", pivot(pivotOptions({Value("Current"), Value("Time")}, {Value("Pore")},
                                           {Value("Tag")}, "mean"))},
        {"pivot_table_std", pivot(pivotOptions({Value("Current"), Value("Time")}, {Value("Pore")},
                                               {Value("Tag")}, "std"))},
        {"pivot_table_signals",
         pivot(pivotOptions({Value("Current"), Value("Time")}, {Value("signalLabel")}, {}, "sum"))},
        {"value_counts", counts("Pore")},
        {"value_counts_signals", counts("signalLabel")},
        {"value_counts_floats", counts("Time")},
    };
}

} // namespace

int main(int argc, char **argv)
{
    const size_t rows = argc > 1 ? std::stoul(argv[1]) : 10'000'000;
    std::vector<std::string> wanted(argv + std::min(argc, 2), argv + argc);
    const Frame df = eventTable(rows);
    for (const auto &[name, job] : jobs()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end())
            continue;
        double keep = 0;
        const double base = statusMiB("VmRSS");
        resetPeak();
        const double ours = bench::timeBest([&] { keep = job(df); }, 3);
        const double peak = statusMiB("VmHWM") - base;
        // The reference runs only the jobs asked for; the names passed are our own job names.
        std::string args = std::to_string(rows);
        if (!wanted.empty())
            for (const auto &[other, unused] : jobs())
                if (std::find(wanted.begin(), wanted.end(), other) != wanted.end())
                    args += " " + other;
        const auto reference = bench::referenceSeconds(ORVANE_FRAME_REFERENCE, name, args);
        const auto referencePeak =
            bench::referenceSeconds(ORVANE_FRAME_REFERENCE, name + ".peak_mib", args);
        // Both peaks rounded alike, so equal peaks read equal.
        char memory[128];
        char theirs[32] = "?";
        if (referencePeak)
            std::snprintf(theirs, sizeof theirs, "%.0f", *referencePeak);
        std::snprintf(memory, sizeof memory, ", peak +%.0f MiB ours, +%s MiB reference", peak,
                      theirs);
        bench::report(name, ours, reference,
                      std::to_string(size_t(keep)) + " result rows, " + std::to_string(rows) +
                          "x17 input" + memory);
    }
    return 0;
}
