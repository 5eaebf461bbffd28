// bench_figures: per figure type, the time to open its window, draw its artists and paint the
// first off-screen frame at 100 dpi from an event table of 1e5 and 1e6 rows x 17 columns,
// against matplotlib's Agg (seaborn where the figure is seaborn's) drawing the same figure in
// the same run (figures_reference.py). Optional argument: one job name.

#include "figures_support.h"
#include "support/benchsupport.h"

#include <QApplication>
#include <QStandardPaths>

#include <string>

using namespace orvane;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const std::string only = argc > 1 ? argv[1] : "";
    std::vector<bench::FigureJob> jobs = bench::lineJobs();
    for (bench::FigureJob &j : bench::distJobs())
        jobs.push_back(std::move(j));
    for (size_t rows : {size_t(100000), size_t(1000000)}) {
        const bench::EventTable t = bench::eventTable(rows);
        for (const bench::FigureJob &job : jobs) {
            if (!only.empty() && job.name != only)
                continue;
            const double ours = bench::timeJob(job, t);
            const auto ref =
                bench::referenceSeconds(ORVANE_FIGURES_REFERENCE, job.name, std::to_string(rows));
            bench::report(job.name + "_" + std::to_string(rows), ours, ref);
        }
    }
    return 0;
}
