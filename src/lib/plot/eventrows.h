#pragma once

namespace orvane::plot {

class LineCollection;

// Moves a row of event ticks to span `length` centred on `offset` across the row's direction
// (y for "horizontal" rows, x for vertical ones), each tick running from the upper end to the
// lower one as eventplot draws them.
void placeEventRow(LineCollection &row, double offset, double length, bool horizontal);

} // namespace orvane::plot
