// bench_figdialogs: the small dialogs of the figure editor, timed from construction to their
// first frame painted offscreen. Ours only: no reference library opens these dialogs.

#include "apps/visualization/figureeditwidget/mpltool/textstyledialog.h"

#include "pickers_jobs.h"
#include "support/benchsupport.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A new item's editor (the default font and colours, the style lists filled), shown and
// painted once, then the same after switching to an annotation.
double textEditorFirstPaint(bool annotation)
{
    return bench::timeBest(
        [&] {
            ValueDict request{{"model", Value()}, {"eventsite", Value::list({0.4, 0.6})}};
            MpltextEditer dlg(request);
            dlg.show();
            if (annotation)
                dlg.findChild<QWidget *>("rbnote")->setProperty("checked", true);
            (void)dlg.grab();
            dlg.close();
        },
        10);
}

// The offscreen platform warns on every dialog shown; the report lines stay readable.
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
    bench::report("text_editor_first_paint", textEditorFirstPaint(false), std::nullopt,
                  "new item, text kind");
    bench::report("text_editor_first_paint_annotation", textEditorFirstPaint(true), std::nullopt,
                  "new item switched to an annotation");
    bench::runPickerJobs();
    return 0;
}
