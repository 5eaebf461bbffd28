#pragma once

namespace orvane::visualization {

// Install the window classes of the built figure types into the catalog, one family each
// (the figure entry calls them once).
void provideLineFigures();
void provideDistFigures();
void provideFieldFigures();
void provide3dFigures();

} // namespace orvane::visualization
