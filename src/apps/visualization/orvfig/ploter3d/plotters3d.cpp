/*
 * Adds the four 3-D figure windows to the figure catalog, one row per window class; the rows get
 * there only when provide3dFigures runs.
 */
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/ploter/plotters.h"
#include "apps/visualization/orvfig/ploter3d/line3dchart.h"
#include "apps/visualization/orvfig/ploter3d/scatter3dchart.h"
#include "apps/visualization/orvfig/ploter3d/surface3dchart.h"
#include "apps/visualization/orvfig/ploter3d/wireframe3dchart.h"

namespace orvane::visualization {

void provide3dFigures()
{
    const auto add = registerFigureClass;
    // The first string of each row equals the figtype that the class's constructor writes into its
    // tag, so change both together.
    add(windowKind<Scattering3D>("3DScattering", "Scattering3D", "scatter3dchart"));
    add(windowKind<Line3D>("3DLine", "Line3D", "line3dchart"));
    add(windowKind<Surface3dchart>("Surface3D", "Surface3dchart", "surface3dchart"));
    add(windowKind<Wireframe3dchart>("Wireframe3D", "Wireframe3dchart", "wireframe3dchart"));
}

} // namespace orvane::visualization
