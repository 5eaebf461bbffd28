#include "ui/stylesheet/mplresource/pictures.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside a namespace.
static void initPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace orvane::gui {

void registerPictureResources()
{
    static const bool done = (initPictureResources(), true);
    (void)done;
}

} // namespace orvane::gui
