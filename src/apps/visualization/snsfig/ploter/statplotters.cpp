/*
 * Registers four figure classes with the figure catalog, each pairing a figure name with the
 * widget class that draws it.
 */
#include "apps/visualization/snsfig/ploter/statplotters.h"

#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "apps/visualization/snsfig/ploter/snspairchart.h"
#include "apps/visualization/snsfig/ploter/snsregchart.h"
#include "apps/visualization/snsfig/ploter/snsviolinchart.h"

namespace orvane::visualization {

void provideStatFigures()
{
    registerFigureClass(windowKind<Displot>("SNS_DIS", "Displot", "snsdischart"));
    registerFigureClass(windowKind<Pairplot>("SNS_PAIR", "Pairplot", "snspairchart"));
    // The name is the one Snsviolinchart passes to setProtocol in its constructor, so the two have
    // to be changed together.
    registerFigureClass(
        windowKind<Snsviolinchart>("SNS_Violin", "Snsviolinchart", "snsviolinchart"));
    registerFigureClass(windowKind<Snsregchart>("SNS_regplot", "Snsregchart", "snsregchart"));
}

} // namespace orvane::visualization
