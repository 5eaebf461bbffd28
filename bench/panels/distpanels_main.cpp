// bench_distpanels: the distribution, bar, pie and ellipse settings panels (see
// distpanels_bench.cpp for the jobs).
#include "distpanels_bench.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    distpanelJobs();
    return 0;
}
