/*
 * Overwrites both ends of each tick across the row in place, keeping its position along it.
 */
#include "lib/plot/eventrows.h"

#include "lib/plot/artist.h"

namespace orvane::plot {

void placeEventRow(LineCollection &row, double offset, double length, bool horizontal)
{
    // With offset 1 and length 0.5, a is 1.25 and b 0.75; a negative length would swap them.
    const double a = offset + length / 2, b = offset - length / 2;
    for (LineCollection::Segment &s : row.segments) {
        if (horizontal)
            s.y0 = a, s.y1 = b;
        else
            s.x0 = a, s.x1 = b;
    }
}

} // namespace orvane::plot
