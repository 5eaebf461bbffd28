#pragma once

#include "lib/plot/export.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace orvane::visualization {

// A figure export for a window, run on a worker from the figure as it is now
// (plot::startSaveFigure): the window keeps answering, the busy notice (a window of its own
// over `window`, with the percentage the export gives and a Cancel) shows once the export has
// taken longer than `delayMs`, and the window's export actions stay disabled until every export
// of the window has ended, failed, cancelled or not. The window's going stops its exports. A
// cancelled export writes nothing and leaves an existing file as it was; `done` then hears
// `cancelled`. `options.progress`, if any, is asked as well (false cancels). `done` runs on the
// GUI thread inside the failure barrier, and not at all once `window` is gone. GUI thread.
void saveInBackground(QWidget *window, const plot::Figure &figure, const std::string &path,
                      const plot::ExportOptions &options,
                      std::function<void(const plot::ExportResult &)> done, int delayMs = 250);
// The same for the figure as an image at `dpi` (copy as bitmap).
void renderInBackground(QWidget *window, const plot::Figure &figure, double dpi,
                        std::function<void(const QImage &, const plot::ExportResult &)> done,
                        int delayMs = 250);
// "Copy To Ai" and "Copy as Bitmap": the figure as SVG text, or as an image at `dpi`, put on
// the clipboard once its worker is done; a cancelled copy leaves the clipboard as it was, a
// failed one is shown. GUI thread.
void copySvgInBackground(QWidget *window, const plot::Figure &figure);
void copyImageInBackground(QWidget *window, const plot::Figure &figure, double dpi);

// saveInBackground for a caller that needs the outcome before it goes on (a model's call that
// returns what it wrote): the export runs on its worker from `snapshot` while a local event
// loop serves the windows, with the notice on top and its Cancel; closing `window`, or its
// going, cancels it. Null `window`: the notice stands alone. Counts as busy work
// (busyRunning) until it returns, so that the main window does not close under the caller.
// GUI thread.
plot::ExportResult saveAndWait(QWidget *window, std::shared_ptr<const plot::Figure> snapshot,
                               const std::string &path, const plot::ExportOptions &options,
                               int delayMs = 250);
// Stops every saveAndWait still waiting (the program's window closing); whether there was one.
// Each returns as cancelled once its export has stopped. GUI thread.
bool cancelWaitingExports();

// One file of a series: the figure as it was when the series was asked for.
struct SnapshotSave {
    std::shared_ptr<const plot::Figure> figure;
    std::string path;
    plot::ExportOptions options;
};
// Writes the files one after another on workers, the notice counting them (figure i of n and
// within it); the first starts after this returns. Cancel stops the one being written (nothing
// of it is left, its old file kept) and starts no other; the files written before stay.
// `done` gets one result per file (a file never started: cancelled). GUI thread.
void saveSeriesInBackground(QWidget *window, std::vector<SnapshotSave> files,
                            std::function<void(const std::vector<plot::ExportResult> &)> done,
                            int delayMs = 250);

// The actions of `window` an export holds: save, copy as bitmap, copy to Ai. Another of them
// meanwhile would start a second export of the same figure.
QList<QAction *> exportActions(QWidget *window);
// Whether an export of `window` runs, and stopping all of them (the window is closing): each
// ends as cancelled. GUI thread.
bool exportsRunning(QWidget *window);
void cancelExports(QWidget *window);

} // namespace orvane::visualization
