/*
 * Resolves a theme name through one table to an icon set and a style sheet, and puts icons from a
 * set on actions. Theme looks its name up on every call, so a changed style takes effect at once.
 * setSetIcon records the picture name on the action, and restyleIcons reads it back.
 */
#include "ui/stylesheet/theme.h"

#include "ui/stylesheet/mplresource/pictures.h"

#include <QAction>
#include <QFile>

namespace orvane::gui {

namespace {
struct Entry {
    const char *name;
    const char *icons;
    const char *qss;
};
// "lightblue" is the settings' default theme.
constexpr Entry kThemes[] = {
    {"lightblue", "blue", ":/qss/lightblue.qss"},
    {"light", "blue", ":/qss/light.qss"},
    {"dark", "white", ":/qss/dark.qss"},
};

const Entry &entry(const QString &style)
{
    for (const Entry &e : kThemes)
        if (style == QLatin1String(e.name))
            return e;
    // The table's order matters: its first row is the fallback for unknown names.
    return kThemes[0];
}
} // namespace

QString Theme::icostyle() const
{
    return QString::fromLatin1(entry(style).icons);
}

QString Theme::qssfile() const
{
    return QString::fromLatin1(entry(style).qss);
}

QString Theme::readstyle() const
{
    QFile f(qssfile());
    // A sheet that cannot be opened gives an empty text, not an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

Theme &orvtheme()
{
    static Theme shared;
    return shared;
}

const QStringList &stylelist()
{
    static const QStringList names = [] {
        QStringList out;
        for (const Entry &e : kThemes)
            out << QString::fromLatin1(e.name);
        return out;
    }();
    return names;
}

ThemeNotifier &themenotifier()
{
    static ThemeNotifier shared;
    return shared;
}

namespace {
constexpr char kIconName[] = "orvaneSetIcon";
}

void setSetIcon(QAction *action, const QString &icostyle, const QString &ico)
{
    // Recorded even if this set lacks the picture, so a later switch to a set that has it brings
    // the image back.
    action->setProperty(kIconName, ico);
    // Shared by every window: each drawing is read and rendered once per process. A set
    // without this picture leaves the action without an image.
    const QString path = QStringLiteral(":/%1/%2_%1.svg").arg(icostyle, ico);
    action->setIcon(QFile::exists(path) ? pictureIcon(path) : QIcon());
}

void restyleIcons(QObject *root, const QString &icostyle)
{
    for (QAction *a : root->findChildren<QAction *>()) {
        // An action without the property yields an empty text and keeps its own icon.
        const QString ico = a->property(kIconName).toString();
        if (!ico.isEmpty())
            setSetIcon(a, icostyle, ico);
    }
}

} // namespace orvane::gui
