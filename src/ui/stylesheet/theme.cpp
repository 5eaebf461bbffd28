#include "ui/stylesheet/theme.h"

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

} // namespace orvane::gui
