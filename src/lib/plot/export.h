#pragma once

#include "lib/plot/figure.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace orvane::plot {

// savefig's options.
struct ExportOptions {
    std::optional<double> dpi{}; // raster dpi; empty: the figure's
    bool transparent = false;
    bool tight = false;   // bbox_inches="tight": cropped to what is drawn, 0.1 in padding
    std::string format{}; // empty: from the file extension
    // Asked on the drawing thread as the export goes, with how far it is (0..100); false stops
    // it: nothing is written, an existing file stays as it was, the result says cancelled.
    std::function<bool(int percent)> progress{};
    // Raised from any thread, it stops the export as progress does, within one band or chunk
    // of the drawing or the encoding.
    std::shared_ptr<const std::atomic<bool>> stop{};
};

// The endings a figure is saved as (any letter case), as a refusal of another one lists them.
const std::vector<std::string> &savedFormats();

struct ExportResult {
    bool success = false;
    std::string message;
    // The thread that drew and wrote the file (a worker's for the exports started below).
    std::thread::id writer{};
    bool cancelled = false; // stopped by the progress callback; the message says so
};

// Renders the figure to an image at the dpi. Any thread: off the GUI thread the view (a widget)
// is built there, the drawing done here. Throws std::runtime_error naming the size when the
// image would pass what one may hold.
QImage renderFigure(const Figure &figure, double dpi, bool transparent = false, bool tight = false);

// Writes png, jpg/jpeg, tif/tiff, bmp (raster), pdf and svg (vector) and eps (the PDF converted
// by poppler's pdftops). The file is written beside the target and renamed over it when
// complete; failure names the file and the cause and leaves an existing file untouched.
// Any thread, as renderFigure; the figure must not change until it returns. A thread the GUI
// thread waits for without serving its events must not call it.
ExportResult saveFigure(const Figure &figure, const std::string &path,
                        const ExportOptions &options = {});

// saveFigure of the figure as it is now, on a worker: GUI thread. Only the view's layout is made
// here, from a snapshot (Figure::snapshot), so the figure may change or go meanwhile. `done`
// runs on the GUI thread with the outcome, never before this returns, and not at all once
// `context` is gone.
void startSaveFigure(const Figure &figure, const std::string &path, const ExportOptions &options,
                     QObject *context, std::function<void(const ExportResult &)> done);
// The same from a snapshot taken earlier (several figures exported one after another, each as
// it was when asked). GUI thread; nothing else may change `snapshot`.
void startSaveFigure(std::shared_ptr<const Figure> snapshot, const std::string &path,
                     const ExportOptions &options, QObject *context,
                     std::function<void(const ExportResult &)> done);
// renderFigure the same way; the image is null and the message says why when it failed.
// `progress` and `stop` as ExportOptions'.
void startRenderFigure(const Figure &figure, double dpi, bool transparent, QObject *context,
                       std::function<void(const QImage &, const ExportResult &)> done,
                       std::function<bool(int percent)> progress = {},
                       std::shared_ptr<const std::atomic<bool>> stop = {});
// saveFigure of `figure` on an export worker for a caller off the GUI thread, which waits for
// the outcome: the view is made on the GUI thread, which goes on serving its events, and the
// drawing is done on a thread that ends with the export (a pool thread would keep Qt's font
// caches of that thread). Once `stop` is set the wait ends as cancelled and the export stops
// where it is, leaving nothing, so that a GUI thread waiting for the caller is not waited for
// in turn. The figure is the export's from the call on: nothing may change it. Not on the GUI
// thread.
ExportResult saveFigureFromWorker(std::shared_ptr<const Figure> figure, const std::string &path,
                                  ExportOptions options, const std::atomic<bool> *stop = nullptr);
// How many started exports have not finished yet (tests, shutdown).
int exportsRunning();
// Tests: asked on the drawing thread at each step of every figure export and image, wherever
// it runs, with the file (empty for an image) and how far it is, before the export's own
// progress; false stops it as a cancel does. Set and cleared only while no export runs.
void setExportStepHookForTesting(std::function<bool(const std::string &path, int percent)> hook);
// Tests: while set, the started exports find no thread to run on, as when the system has none
// to give. GUI thread.
void failExportThreadsForTesting(bool fail);

} // namespace orvane::plot
