#pragma once

namespace orvane::bench {

// The colour-mapped panels' jobs: the first panel with its colour-map pictures, each
// further one, 50 as the whole-figure dialog builds them, and one panel of each other
// colour-mapped and scatter kind.
void runCmapPanelJobs();

} // namespace orvane::bench
