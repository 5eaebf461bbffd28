#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/ploter/barhchart.h"
#include "apps/visualization/orvfig/ploter/boxchart.h"
#include "apps/visualization/orvfig/ploter/hist2dchart.h"
#include "apps/visualization/orvfig/ploter/histchart.h"
#include "apps/visualization/orvfig/ploter/kdechart.h"
#include "apps/visualization/orvfig/ploter/piechart.h"
#include "apps/visualization/orvfig/ploter/plotters.h"
#include "apps/visualization/orvfig/ploter/scatterdensity.h"
#include "apps/visualization/orvfig/ploter/scattermargins.h"

namespace orvane::visualization {

namespace {

template <class T> void provide(const char *figtype)
{
    provideFigureClass(figtype, [] { return static_cast<OrvPlotter *>(new T); });
}

} // namespace

// The distribution family's window classes, provided as they are built.
void provideDistFigures()
{
    provide<Histchart>("1DHist");
    provide<Histchartweighted>("1DHistweighted");
    provide<Hist2dchart>("Hist2d");
    provide<Kdechart>("Kdechart");
    provide<Violinchart>("Violin");
    provide<Boxchart>("Box");
    provide<Framedhist>("Framedhist");
    for (const char *t : {"BarPlot1ax", "Barhchart1ax", "Barstackchart1ax", "Barhstackchart1ax"})
        provide<Barplot>(t);
    provide<Histfitlinechart>("Histfitline1ax");
    provide<Piechart>("Pie");
    provide<Scattermargins>("Scattermargins");
    provide<Scatterkdehistchart>("Scatterkdehist");
}

} // namespace orvane::visualization
