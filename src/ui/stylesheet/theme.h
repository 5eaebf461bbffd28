#pragma once

#include <QString>
#include <QStringList>

namespace orvane::gui {

// The interface themes: each a style sheet and an icon set. Writing `style` selects a theme;
// a name that is not a theme keeps the first theme's look.
class Theme {
public:
    QString style = QStringLiteral("lightblue");
    QString icostyle() const;  // icon set: resource folder and file-name suffix
    QString qssfile() const;   // resource path of the style sheet
    QString readstyle() const; // the style sheet's text
};

// The one shared theme object.
Theme &orvtheme();

// The theme names, in the order the Appearance menu lists them.
const QStringList &stylelist();

} // namespace orvane::gui
