#include "apps/visualization/snsfig/ploter/statplotters.h"

#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "apps/visualization/snsfig/ploter/snspairchart.h"
#include "apps/visualization/snsfig/ploter/snsregchart.h"
#include "apps/visualization/snsfig/ploter/snsviolinchart.h"

namespace orvane::visualization {

void provideStatFigures()
{
    provideFigureClass("SNS_DIS", [] { return static_cast<OrvPlotter *>(new Displot); });
    provideFigureClass("SNS_PAIR", [] { return static_cast<OrvPlotter *>(new Pairplot); });
    provideFigureClass("SNS_Violin", [] { return static_cast<OrvPlotter *>(new Snsviolinchart); });
    provideFigureClass("SNS_regplot", [] { return static_cast<OrvPlotter *>(new Snsregchart); });
}

} // namespace orvane::visualization
