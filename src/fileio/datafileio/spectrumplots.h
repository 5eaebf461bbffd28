#pragma once

namespace orvane::fileio {

// Installs the SPE frame plots' writer (setFramePlotWriter): each frame drawn as a line on the
// plot layer's default axes (6.4 x 4.8 inches, ticks, tick labels and margins) and saved at
// 300 dpi. Figures render on the GUI thread; a caller on another thread waits for its file.
// Needs the application object. Installing twice is harmless.
void installFramePlotWriter();

} // namespace orvane::fileio
