#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;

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

// Tells the windows already open that the main window applied another icon set, so that
// their tool bars follow a theme chosen after they opened.
class ThemeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void iconsetChanged(const QString &icostyle);
};
ThemeNotifier &themenotifier();

// The icon ":/<set>/<ico>_<set>.svg" on `action`, which remembers `ico` so that
// restyleIcons can draw it from another set.
void setSetIcon(QAction *action, const QString &icostyle, const QString &ico);
// Draws every icon that setSetIcon put on an action of `root` from the set `icostyle`.
void restyleIcons(QObject *root, const QString &icostyle);

} // namespace orvane::gui
