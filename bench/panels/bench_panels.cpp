// bench_panels: the artists' settings panels, timed offscreen. Ours only.

#include "linepanels_jobs.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    orvane::bench::runLinePanelJobs();
    return 0;
}
