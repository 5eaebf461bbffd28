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
// of the window has ended, failed, cancelled or not. A cancelled export writes nothing and
// leaves an existing file as it was; `done` then hears `cancelled`. `options.progress`, if
// any, is asked as well (false cancels). `done` runs on the GUI thread inside the failure
// barrier, and not at all once `window` is gone. GUI thread.
void saveInBackground(QWidget *window, const plot::Figure &figure, const std::string &path,
                      const plot::ExportOptions &options,
                      std::function<void(const plot::ExportResult &)> done, int delayMs = 250);
// The same for the figure as an image at `dpi` (copy as bitmap).
void renderInBackground(QWidget *window, const plot::Figure &figure, double dpi,
                        std::function<void(const QImage &, const plot::ExportResult &)> done,
                        int delayMs = 250);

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
