#pragma once

#include "lib/plot/figure.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <thread>

class QObject;

namespace orvane::plot {

// savefig's options.
struct ExportOptions {
    std::optional<double> dpi{}; // raster dpi; empty: the figure's
    bool transparent = false;
    bool tight = false; // bbox_inches="tight": cropped to what is drawn, 0.1 in padding
    std::string format{}; // empty: from the file extension
};

struct ExportResult {
    bool success = false;
    std::string message;
    // The thread that drew and wrote the file (a worker's for the exports started below).
    std::thread::id writer{};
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
// renderFigure the same way; the image is null and the message says why when it failed.
void startRenderFigure(const Figure &figure, double dpi, bool transparent, QObject *context,
                       std::function<void(const QImage &, const ExportResult &)> done);
// How many started exports have not finished yet (tests, shutdown).
int exportsRunning();

} // namespace orvane::plot
