#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/ploter/eventchart.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/lineerrorband.h"
#include "apps/visualization/orvfig/ploter/lineoffsetstack.h"
#include "apps/visualization/orvfig/ploter/plotters.h"
#include "apps/visualization/orvfig/ploter/stackchart.h"
#include "apps/visualization/orvfig/ploter/stemchart.h"
#include "apps/visualization/orvfig/ploter/timefreqchart.h"

namespace orvane::visualization {

namespace {

template <class T> void provide(const char *figtype)
{
    provideFigureClass(figtype, [] { return static_cast<OrvPlotter *>(new T); });
}

} // namespace

void provideLineFigures()
{
    provide<Linechart>("Linechart1ax");
    provide<Stemchart>("Stemchart1ax");
    provide<Stackchart>("Stackchart");
    provide<LineYoffsetplot>("LineYoffset");
    provide<Eventchart>("Event");
    provide<Lineerrorband>("Lineerrorband1ax");
    provide<Linesharedx>("Linesharedx");
    provide<Linetwinxy>("Linetwinxy");
    provide<Linehistcombo>("Linehistcombo");
    provide<Timefreqchart>("TimeFreq");
}

} // namespace orvane::visualization
