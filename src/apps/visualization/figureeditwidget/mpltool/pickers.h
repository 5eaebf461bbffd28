#pragma once

namespace orvane::visualization {

// Puts the figure editor's own choosers behind the colour and font fields (colorbutton.h):
// the colour selector for one colour, the listed-colour builder for a list and the font
// chooser for a font. A chooser left with Cancel, or with OK and nothing changed, leaves its
// field holding exactly what it was given. GUI thread; idempotent.
void installFigurePickers();

} // namespace orvane::visualization
