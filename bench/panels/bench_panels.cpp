// bench_panels: the artists' settings panels, timed offscreen. Ours only.

#include "cmappanels_jobs.h"
#include "distpanels_bench.h"
#include "linepanels_jobs.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

namespace {

// The offscreen platform warns on every window shown; the report lines stay readable.
void quietOffscreen(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (!msg.contains(QLatin1String("propagateSizeHints")))
        fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(msg));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    orvane::bench::runLinePanelJobs();
    distpanelJobs();
    orvane::bench::runCmapPanelJobs();
    return 0;
}
