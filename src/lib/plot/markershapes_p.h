#pragma once

#include <QPainterPath>

#include <string>

namespace orvane::plot {

// A marker's outline in pixels about its point (y down): `path` filled with the face colour,
// `alt` (the other half of a half-filled marker, else empty) with the alternate face colour,
// both stroked with the edge pen of the marker's join and cap styles. `filled` false for the
// markers matplotlib does not fill on a scatter ("+", "x", ticks, carets, "1".."4").
struct MarkerShape {
    QPainterPath path, alt;
    bool filled = true;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    Qt::PenCapStyle cap = Qt::FlatCap;
};

// The shape of a kept marker (markercodes.h) in a fill style, `size` pixels across as
// matplotlib scales it; a text marker ("$...$") its glyphs' outline, whatever the fill style.
// No marker or an unknown code: empty paths.
MarkerShape markerShape(const std::string &kept, const std::string &fillstyle, double size);

} // namespace orvane::plot
