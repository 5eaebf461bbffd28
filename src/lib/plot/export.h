#pragma once

#include "lib/plot/figure.h"

#include <QImage>

#include <optional>
#include <string>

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
};

// Renders the figure to an image at the dpi (GUI thread: QCustomPlot is a widget).
QImage renderFigure(const Figure &figure, double dpi, bool transparent = false, bool tight = false);

// Writes png, jpg/jpeg, tif/tiff, bmp (raster), pdf and svg (vector) and eps (the PDF converted
// by poppler's pdftops). The file is written beside the target and renamed over it when
// complete; failure names the file and the cause and leaves an existing file untouched.
// GUI thread only. Worker threads build the Figure and queue the call to the GUI thread.
ExportResult saveFigure(const Figure &figure, const std::string &path,
                        const ExportOptions &options = {});

} // namespace orvane::plot
