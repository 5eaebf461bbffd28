#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/ploter/plotters.h"
#include "apps/visualization/orvfig/ploter3d/line3dchart.h"
#include "apps/visualization/orvfig/ploter3d/scatter3dchart.h"
#include "apps/visualization/orvfig/ploter3d/surface3dchart.h"
#include "apps/visualization/orvfig/ploter3d/wireframe3dchart.h"

namespace orvane::visualization {

namespace {

template <class T> void provide(const char *figtype)
{
    provideFigureClass(figtype, [] { return static_cast<OrvPlotter *>(new T); });
}

} // namespace

void provide3dFigures()
{
    provide<Scattering3D>("3DScattering");
    provide<Line3D>("3DLine");
    provide<Surface3dchart>("Surface3D");
    provide<Wireframe3dchart>("Wireframe3D");
}

} // namespace orvane::visualization
