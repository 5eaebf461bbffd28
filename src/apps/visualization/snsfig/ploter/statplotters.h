#pragma once

namespace orvane::visualization {

// Installs the statistical figure types built so far in the figure-type catalog.
void provideStatFigures();

} // namespace orvane::visualization
