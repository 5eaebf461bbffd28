/*
 * Registers and releases the translation resource through global-scope wrappers, and gives lookups
 * that fail under a qualified context a second try.
 */
#include "lang/translations.h"

#include <QtCore/qglobal.h>

#include <cstring>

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

QString Translator::translate(const char *context, const char *sourceText,
                              const char *disambiguation, int n) const
{
    QString out = QTranslator::translate(context, sourceText, disambiguation, n);
    // Only a null result means nothing was found; "a::b::C" is then retried from its last colon as
    // "C", a colon-free context not at all.
    if (out.isNull() && context)
        if (const char *colon = std::strrchr(context, ':'))
            out = QTranslator::translate(colon + 1, sourceText, disambiguation, n);
    return out;
}

} // namespace orvane::lang
