/*
 * Registers the window classes of the distribution figures, each under the figure type that
 * selects it. Nothing is registered until provideDistFigures() is called. Each entry pairs a type
 * key with a window class, its class name and a module name; a class may serve several keys.
 */
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/ploter/barhchart.h"
#include "apps/visualization/orvfig/ploter/boxchart.h"
#include "apps/visualization/orvfig/ploter/framedhist.h"
#include "apps/visualization/orvfig/ploter/hist2dchart.h"
#include "apps/visualization/orvfig/ploter/histchart.h"
#include "apps/visualization/orvfig/ploter/histchartweighted.h"
#include "apps/visualization/orvfig/ploter/histfitlinechart.h"
#include "apps/visualization/orvfig/ploter/kdechart.h"
#include "apps/visualization/orvfig/ploter/piechart.h"
#include "apps/visualization/orvfig/ploter/plotters.h"
#include "apps/visualization/orvfig/ploter/scatterdensity.h"
#include "apps/visualization/orvfig/ploter/scattermargins.h"
#include "apps/visualization/orvfig/ploter/violinchart.h"

namespace orvane::visualization {

// The distribution family's window classes, provided as they are built.
void provideDistFigures()
{
    const auto add = registerFigureClass;
    // The first string is the figure type, and the other two name the class and its module in
    // lower case. The type often differs from the class name, as here, so the strings are not
    // interchangeable.
    add(windowKind<Histchart>("1DHist", "Histchart", "histchart"));
    add(windowKind<Histchartweighted>("1DHistweighted", "Histchartweighted", "histchartweighted"));
    add(windowKind<Hist2dchart>("Hist2d", "Hist2dchart", "hist2dchart"));
    add(windowKind<Kdechart>("Kdechart", "Kdechart", "kdechart"));
    add(windowKind<Violinchart>("Violin", "Violinchart", "violinchart"));
    add(windowKind<Boxchart>("Box", "Boxchart", "boxchart"));
    add(windowKind<Framedhist>("Framedhist", "Framedhist", "framedhist"));
    // Four types share Barplot, which tells them apart by the words in its figure type:
    // "BarPlot1ax" has neither "stack" nor "Barh" and gives plain vertical bars, "Barhchart1ax"
    // gives horizontal ones. Respelling a key can therefore change the drawing.
    add(windowKind<Barplot>("BarPlot1ax", "Barplot", "barhchart"));
    add(windowKind<Barplot>("Barhchart1ax", "Barplot", "barhchart"));
    add(windowKind<Barplot>("Barstackchart1ax", "Barplot", "barhchart"));
    add(windowKind<Barplot>("Barhstackchart1ax", "Barplot", "barhchart"));
    add(windowKind<Histfitlinechart>("Histfitline1ax", "Histfitlinechart", "histfitlinechart"));
    add(windowKind<Piechart>("Pie", "Piechart", "piechart"));
    add(windowKind<Scattermargins>("Scattermargins", "Scattermargins", "scattermargins"));
    add(windowKind<Scatterkdehistchart>("Scatterkdehist", "Scatterkdehistchart", "scatterdensity"));
}

} // namespace orvane::visualization
