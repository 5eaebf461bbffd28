#pragma once

namespace orvane::fileio {

// Installs the SPE frame plots' writer (setFramePlotWriter): each frame drawn as a line on the
// plot layer's default axes (6.4 x 4.8 inches, ticks, tick labels and margins) and saved at
// 300 dpi. Figures are drawn on the plot layer's export workers and the caller waits for its
// file: off the GUI thread as plot::saveFigureFromWorker, on it as visualization::saveAndWait.
// Needs the application object. Installing twice is harmless.
void installFramePlotWriter();

} // namespace orvane::fileio
