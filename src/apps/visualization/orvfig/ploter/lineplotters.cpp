/*
 * Registers the line family of figure classes in the catalog, one windowKind entry per class; a
 * new line figure needs its header included here and an entry in provideLineFigures.
 */
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/ploter/eventchart.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/lineerrorband.h"
#include "apps/visualization/orvfig/ploter/linehistcombo.h"
#include "apps/visualization/orvfig/ploter/lineoffsetstack.h"
#include "apps/visualization/orvfig/ploter/linesharedx.h"
#include "apps/visualization/orvfig/ploter/linetwinaxes.h"
#include "apps/visualization/orvfig/ploter/plotters.h"
#include "apps/visualization/orvfig/ploter/stackchart.h"
#include "apps/visualization/orvfig/ploter/stemchart.h"
#include "apps/visualization/orvfig/ploter/timefreqchart.h"

namespace orvane::visualization {

void provideLineFigures()
{
    // A short local name for the registering function; nothing is captured or stored.
    const auto add = registerFigureClass;
    add(windowKind<Linechart>("Linechart1ax", "Linechart", "linechart"));
    add(windowKind<Stemchart>("Stemchart1ax", "Stemchart", "stemchart"));
    add(windowKind<Stackchart>("Stackchart", "Stackchart", "stackchart"));
    // The three strings are separate keys: the figure name (the one this class also gives to
    // setProtocol), the class name and the stem of its header. Here all three differ, so none can
    // be derived from another.
    add(windowKind<LineYoffsetplot>("LineYoffset", "LineYoffsetplot", "lineoffsetstack"));
    add(windowKind<Eventchart>("Event", "Eventchart", "eventchart"));
    add(windowKind<Lineerrorband>("Lineerrorband1ax", "Lineerrorband", "lineerrorband"));
    add(windowKind<Linesharedx>("Linesharedx", "Linesharedx", "linesharedx"));
    add(windowKind<Linetwinxy>("Linetwinxy", "Linetwinxy", "linetwinaxes"));
    add(windowKind<Linehistcombo>("Linehistcombo", "Linehistcombo", "linehistcombo"));
    add(windowKind<Timefreqchart>("TimeFreq", "Timefreqchart", "timefreqchart"));
}

} // namespace orvane::visualization
