#include "apps/visualization/orvfig/ploter/plotters.h"

namespace orvane::visualization {

// The distribution family's window classes, provided as they are built.
void provideDistFigures() {}

} // namespace orvane::visualization
