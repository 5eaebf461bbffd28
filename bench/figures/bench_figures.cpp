// bench_figures: per figure type, the time to open its window, draw its artists and paint the
// first off-screen frame at 100 dpi from an event table of 1e5 and 1e6 rows x 17 columns,
// against matplotlib's Agg (seaborn where the figure is seaborn's) drawing the same figure in
// the same run (figures_reference.py). Optional argument: job names, comma-separated. Each row
// ends with the machine's load while it ran.

#include "figures_support.h"
#include "support/benchsupport.h"

#include <QApplication>
#include <QStandardPaths>

#include <set>
#include <sstream>
#include <string>

using namespace orvane;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    std::set<std::string> only;
    if (argc > 1) {
        std::stringstream names(argv[1]);
        for (std::string name; std::getline(names, name, ',');)
            only.insert(name);
    }
    const auto skipped = [&](const std::string &name) {
        return !only.empty() && !only.count(name);
    };
    std::vector<bench::FigureJob> jobs = bench::lineJobs();
    for (bench::FigureJob &j : bench::distJobs())
        jobs.push_back(std::move(j));
    for (bench::FigureJob &j : bench::fieldJobs())
        jobs.push_back(std::move(j));
    for (bench::FigureJob &j : bench::mapDensityJobs())
        jobs.push_back(std::move(j));
    for (size_t rows : {size_t(100000), size_t(1000000)}) {
        const bench::EventTable t = bench::eventTable(rows);
        for (const bench::FigureJob &job : jobs) {
            if (skipped(job.name))
                continue;
            const double load = bench::loadAverage();
            const double ours = bench::timeJob(job, t);
            // The scatter family's references run alone: the density one takes seconds.
            // and so do the lines in another row order (Agg takes long over them).
            const bool alone = job.name == "2DScattering1ax" || job.name == "Scatteringkde" ||
                               job.name == "Scatterkdehist" ||
                               job.name.find('_') != std::string::npos;
            // One job asked for: its reference alone, not the whole table's.
            const auto ref = bench::referenceSeconds(
                ORVANE_FIGURES_REFERENCE, job.name,
                std::to_string(rows) + (alone || !only.empty() ? " " + job.name : std::string()));
            std::string line = job.name + "_" + std::to_string(rows);
            if ((job.name == "Scatteringkde" || job.name == "Scatterkdehist") &&
                rows > bench::kReferenceKdeRows)
                line += " (reference at " + std::to_string(bench::kReferenceKdeRows) + " rows)";
            bench::report(line, ours, ref, bench::loadNote(load));
        }
    }
    // The fields draw a block of their own, the same for every table size.
    const bench::EventTable none;
    std::vector<bench::FigureJob> blockJobs = bench::fieldBlockJobs();
    for (bench::FigureJob &j : bench::surfaceBlockJobs())
        blockJobs.push_back(std::move(j));
    for (const bench::FigureJob &job : blockJobs) {
        if (skipped(job.name))
            continue;
        const double load = bench::loadAverage();
        const double ours = bench::timeJob(job, none);
        const auto ref =
            bench::referenceSeconds(ORVANE_FIGURES_REFERENCE, job.name, "0 " + job.name);
        bench::report(job.name + "_" + std::to_string(bench::kFieldSide) + "x" +
                          std::to_string(bench::kFieldSide),
                      ours, ref, bench::loadNote(load));
    }
    return 0;
}
