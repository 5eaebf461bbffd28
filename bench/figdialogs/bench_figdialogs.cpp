// bench_figdialogs: the small dialogs of the figure editor, timed from construction to their
// first frame painted offscreen. Ours only: no reference library opens these dialogs.

#include "pickers_jobs.h"
#include "support/benchsupport.h"

#include <QApplication>
#include <QStandardPaths>

using namespace orvane;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    bench::runPickerJobs();
    return 0;
}
