#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/ploter/contourchart.h"
#include "apps/visualization/orvfig/ploter/contourfillchart.h"
#include "apps/visualization/orvfig/ploter/ellipsechart.h"
#include "apps/visualization/orvfig/ploter/heatmapchart.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "apps/visualization/orvfig/ploter/pcolormeshchart.h"
#include "apps/visualization/orvfig/ploter/plotters.h"
#include "apps/visualization/orvfig/ploter/scatterchart.h"
#include "apps/visualization/orvfig/ploter/scatterchartkde.h"

namespace orvane::visualization {

namespace {

template <class T> void provide(const char *figtype)
{
    provideFigureClass(figtype, [] { return static_cast<OrvPlotter *>(new T); });
}

} // namespace

// The scatter and field family's window classes, provided as they are built.
void provideFieldFigures()
{
    provide<Scattering>("2DScattering1ax");
    provide<Scatteringkde>("Scatteringkde");
    provide<Contourchart>("Contourchart");
    provide<Contourfillchart>("Contourfillchart");
    provide<Imshowchart>("Imshow");
    provide<Pcolormeshchart>("Pcolormeshchart");
    provide<Heatmapchart>("Heatmap");
    provide<Confidenceellipsechart>("ConfidenceEllipse");
}

} // namespace orvane::visualization
