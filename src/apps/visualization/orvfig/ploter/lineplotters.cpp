#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/plotters.h"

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
}

} // namespace orvane::visualization
