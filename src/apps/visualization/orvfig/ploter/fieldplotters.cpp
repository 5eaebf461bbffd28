/*
 * Registers the window classes of the scatter and field figures when provideFieldFigures() is
 * called. Each entry ties a figure type to the class that draws it, along with the class and
 * module names.
 */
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

// The scatter and field family's window classes, provided as they are built.
void provideFieldFigures()
{
    const auto add = registerFigureClass;
    // The type key comes first and need not resemble the class name: "2DScattering1ax" opens
    // Scattering.
    add(windowKind<Scattering>("2DScattering1ax", "Scattering", "scatterchart"));
    add(windowKind<Scatteringkde>("Scatteringkde", "Scatteringkde", "scatterchartkde"));
    add(windowKind<Contourchart>("Contourchart", "Contourchart", "contourchart"));
    add(windowKind<Contourfillchart>("Contourfillchart", "Contourfillchart", "contourfillchart"));
    add(windowKind<Imshowchart>("Imshow", "Imshowchart", "imshowchart"));
    add(windowKind<Pcolormeshchart>("Pcolormeshchart", "Pcolormeshchart", "pcolormeshchart"));
    add(windowKind<Heatmapchart>("Heatmap", "Heatmapchart", "heatmapchart"));
    // "ConfidenceEllipse" is the same string the class passes to setProtocol(); the two have to be
    // changed together to stay equal.
    add(windowKind<Confidenceellipsechart>("ConfidenceEllipse", "Confidenceellipsechart",
                                           "ellipsechart"));
}

} // namespace orvane::visualization
