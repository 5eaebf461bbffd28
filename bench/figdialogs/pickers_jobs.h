#pragma once

namespace orvane::bench {

// The jobs of the colour and font pickers: the listed-colour redraw per slider step on a
// 256-colour map, the font chooser opened with every installed family, and the colour-map
// pictures made once per process. Needs a QApplication.
void runPickerJobs();

} // namespace orvane::bench
