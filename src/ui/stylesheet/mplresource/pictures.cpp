/*
 * Registers the compiled-in pictures and serves icons from a cache keyed by path, registering
 * before the first lookup.
 */
#include "ui/stylesheet/mplresource/pictures.h"

#include <QHash>
#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside a namespace.
static void initPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace orvane::gui {

void registerPictureResources()
{
    // The static's initialiser runs once, so later calls do nothing.
    static const bool done = (initPictureResources(), true);
    (void)done;
}

QIcon pictureIcon(const QString &path)
{
    registerPictureResources();
    static QHash<QString, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(path));
    return *it;
}

} // namespace orvane::gui
