#pragma once

#include "lib/plot/fontspec.h"

#include <QFont>
#include <QString>

namespace orvane::plot {

// The installed family a figure font's family names, found as matplotlib's findfont finds
// it: a generic family through its default list, a name as any case of an installed family,
// and DejaVu Sans for a name that no installed font carries (matplotlib warns and falls
// back; Qt would substitute a look-alike). GUI thread or any thread once fonts are loaded.
QString resolveFontFamily(const std::string &family);
// The font to draw a text of `font` at `pixelSize` pixels: resolved family, numeric weight,
// italic or oblique. A weight or style the font refuses draws as normal.
QFont figureFont(const FontSpec &font, double pixelSize);

} // namespace orvane::plot
