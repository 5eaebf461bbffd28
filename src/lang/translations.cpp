#include "lang/translations.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside a namespace.
static void initTranslations()
{
    Q_INIT_RESOURCE(translations);
}
static void cleanupTranslations()
{
    Q_CLEANUP_RESOURCE(translations);
}

namespace orvane::lang {

void qInitResources()
{
    initTranslations();
}
void qCleanupResources()
{
    cleanupTranslations();
}

} // namespace orvane::lang
