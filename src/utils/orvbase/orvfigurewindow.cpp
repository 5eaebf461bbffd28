#include "lib/h5/h5object.h"
#include "utils/orvbase/orvmodel.h"

namespace orvane {

// Kept apart from the project model: the figure windows implement this interface, and the
// model only calls it.
void OrvFigureWindow::getsavefigIO(h5::HDFStore &hf, h5::Group &figgroup)
{
    storedFigure(figgroup.path())(hf, figgroup);
}

} // namespace orvane
