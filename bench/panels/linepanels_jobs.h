#pragma once

namespace orvane::bench {

// The line family's panel jobs: the marker pictures, each panel of the family built, loaded
// and read, and Figure Options over 200 lines with one apply-to-all. Needs a QApplication.
void runLinePanelJobs();

} // namespace orvane::bench
