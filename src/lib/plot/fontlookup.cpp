/*
 * Turns a FontSpec into a QFont ready for drawing. figureFont asks resolveFontFamily for a family,
 * which tries the names of a generic list, or else the plain name, against a table of installed
 * families and ends at DejaVu Sans. That table is shared by all callers under a mutex and is kept
 * once filled, so fonts have to be registered before the first lookup to be found.
 */
#include "lib/plot/fontlookup_p.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvane::plot {

namespace {

// rcParams font.serif, font.sans-serif, font.monospace, font.cursive and font.fantasy of
// matplotlib 3.6, in order; the first installed entry wins.
const QStringList &genericList(const QString &generic)
{
    static const QHash<QString, QStringList> lists{
        {"serif",
         {"DejaVu Serif", "Bitstream Vera Serif", "Computer Modern Roman", "New Century Schoolbook",
          "Century Schoolbook L", "Utopia", "ITC Bookman", "Bookman", "Nimbus Roman No9 L",
          "Times New Roman", "Times", "Palatino", "Charter"}},
        {"sans-serif",
         {"DejaVu Sans", "Bitstream Vera Sans", "Computer Modern Sans Serif", "Lucida Grande",
          "Verdana", "Geneva", "Lucid", "Arial", "Helvetica", "Avant Garde"}},
        {"monospace",
         {"DejaVu Sans Mono", "Bitstream Vera Sans Mono", "Computer Modern Typewriter",
          "Andale Mono", "Nimbus Mono L", "Courier New", "Courier", "Fixed", "Terminal"}},
        {"cursive",
         {"Apple Chancery", "Textile", "Zapf Chancery", "Sand", "Script MT", "Felipa", "Comic Neue",
          "Comic Sans MS"}},
        {"fantasy", {"Chicago", "Charcoal", "Impact", "Western", "Humor Sans", "xkcd"}},
    };
    static const QStringList none;
    // The hash matches exactly, so callers pass the name trimmed and in lower case; "sans" is
    // taken as another spelling of "sans-serif".
    const auto it = lists.find(generic == "sans" ? QStringLiteral("sans-serif") : generic);
    return it == lists.end() ? none : *it;
}

// An installed family of that name in any case, or an empty text.
QString installed(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, QString> byLower;
    const QMutexLocker lock(&mutex);
    // Families that differ only in case share one key, and the one listed last wins.
    if (byLower.isEmpty())
        for (const QString &f : QFontDatabase::families())
            byLower.insert(f.toLower(), f);
    return byLower.value(name.trimmed().toLower());
}

} // namespace

QString resolveFontFamily(const std::string &family)
{
    const QString name = QString::fromStdString(family);
    const QStringList &generic = genericList(name.trimmed().toLower());
    for (const QString &f : generic)
        if (const QString found = installed(f); !found.isEmpty())
            return found;
    // A generic name with none of its fonts installed skips this step, so "serif" is not looked up
    // as a family of its own.
    if (generic.isEmpty())
        if (const QString found = installed(name); !found.isEmpty())
            return found;
    return QStringLiteral("DejaVu Sans");
}

QFont figureFont(const FontSpec &font, double pixelSize)
{
    QFont f(resolveFontFamily(font.family));
    // Qt accepts only pixel sizes above zero: 0.3 becomes 1, and 12.5 rounds to 13.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    int weight = 400;
    // A weight text that fontWeightNumber rejects leaves 400 in place, so drawing goes on.
    try {
        weight = fontWeightNumber(font.weight);
    } catch (const std::invalid_argument &) {
    }
    // fontWeightNumber lets 0 through, while Qt's weights start at 1.
    f.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    f.setStyle(font.style == "italic"    ? QFont::StyleItalic
               : font.style == "oblique" ? QFont::StyleOblique
                                         : QFont::StyleNormal);
    return f;
}

} // namespace orvane::plot
