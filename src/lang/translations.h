#pragma once

#include <QTranslator>

namespace orvane::lang {

// The built-in Simplified Chinese translation, ":/lang/zh-CN.qm" with its source
// ":/lang/zh-CN.ts". The collection is registered when the program starts; these register
// it again or take it away.
void qInitResources();
void qCleanupResources();

// A translator whose contexts name the calling class alone: the windows' classes live in
// namespaces, so their tr() asks for "orvane::gui::Tracewindow" where the catalogue lists
// "Tracewindow". A context the catalogue lacks is looked up again without its namespaces.
class Translator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
};

} // namespace orvane::lang
