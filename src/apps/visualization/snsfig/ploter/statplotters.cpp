#include "apps/visualization/snsfig/ploter/statplotters.h"

#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"

namespace orvane::visualization {

void provideStatFigures()
{
    provideFigureClass("SNS_DIS", [] { return static_cast<OrvPlotter *>(new Displot); });
}

} // namespace orvane::visualization
