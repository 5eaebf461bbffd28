#pragma once

#include "lib/plot/export.h"

#include <QList>

#include <functional>
#include <string>

class QAction;
class QWidget;

namespace orvane::visualization {

// A figure export for a window, run on a worker from the figure as it is now
// (plot::startSaveFigure): the window keeps answering, the busy notice shows once the export has
// taken longer than `delayMs`, and the window's export actions stay disabled until it ends,
// failed or not. `done` runs on the GUI thread inside the failure barrier, and not at all once
// `window` is gone. GUI thread.
void saveInBackground(QWidget *window, const plot::Figure &figure, const std::string &path,
                      const plot::ExportOptions &options,
                      std::function<void(const plot::ExportResult &)> done, int delayMs = 250);
// The same for the figure as an image at `dpi` (copy as bitmap).
void renderInBackground(QWidget *window, const plot::Figure &figure, double dpi,
                        std::function<void(const QImage &, const plot::ExportResult &)> done,
                        int delayMs = 250);
// The actions of `window` an export holds: save, copy as bitmap, copy to Ai. Another of them
// meanwhile would start a second export of the same figure.
QList<QAction *> exportActions(QWidget *window);

} // namespace orvane::visualization
