#pragma once

namespace orvane::bench {

// The colour-mapped panels' jobs: the first panel with its colour-map pictures, each
// further one, and 50 as the whole-figure dialog builds them.
void runCmapPanelJobs();

} // namespace orvane::bench
