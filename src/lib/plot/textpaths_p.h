#pragma once

#include "lib/plot/textstyles.h"

#include <QPainterPath>

namespace orvane::plot {

// The outlines the text view draws, in matplotlib's y-up display pixels, for comparison with
// its ConnectionStyle.connect() and BoxStyle.__call__().
QPainterPath connectionPath(const StyleSpec &cs, QPointF a, QPointF b);
// `pad` holds where the style gives none; `mutation` is the font size in pixels.
QPainterPath boxStylePath(const StyleSpec &bs, double pad, double x0, double y0, double width,
                          double height, double mutation);

} // namespace orvane::plot
