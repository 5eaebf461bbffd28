// Every icon the windows name exists in the style resources and draws, in the icon set of each
// theme: the icon base names of the action and menu tables (main window, recording viewer,
// spectrum viewer, nanopore toolbox) and every resource path written out in the sources, the
// forms and the style sheets.
#include "ui/stylesheet/theme.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/divizadeduvovur/toolboxpanels.h"
#include "widget/orvdatawidget/tracewindow.h"
#include "widget/orvspewidget/spectrawindow.h"
#include "widget/workspacewidget.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace orvane::gui;

namespace {

// "<table>: <base>" for every icon base name of the tables.
QStringList tableIcons()
{
    QStringList out;
    auto add = [&](const char *table, const char *icon) {
        if (icon && *icon)
            out << QStringLiteral("%1: %2").arg(QLatin1String(table), QLatin1String(icon));
    };
    for (const auto *menus :
         {&WorkspaceTables::menuBarmenu(), &WorkspaceTables::menuBarsubmenus(),
          &WorkspaceTables::menufiggroupmenu(), &WorkspaceTables::menuanalysismenu()})
        for (const MenuRow &r : *menus)
            add("main window menus", r.icon);
    for (const auto *actions : {&WorkspaceTables::actions(), &WorkspaceTables::hiddenactions()})
        for (const ActionRow &r : *actions)
            add("main window actions", r.icon);
    for (const auto &r : Tracewindow::actionTable())
        add("recording viewer", r.icon);
    for (const auto &r : Spectrawindow::actionTable())
        add("spectrum viewer", r.icon);
    for (const auto &r : orvane::toolboxpanels::DivizadeDuvoVurUi::actionTable())
        add("nanopore toolbox", r.ico);
    return out;
}

// Every ":/blue/..." or ":/white/..." path written in the sources, forms and style sheets,
// with the file that names it.
QMap<QString, QString> writtenPaths()
{
    QMap<QString, QString> out;
    static const QRegularExpression path(
        QStringLiteral(R"(:/(blue|white)/[A-Za-z0-9][A-Za-z0-9_.+-]*)"));
    for (const char *top : {"src", "resources/qss"}) {
        QDirIterator it(QStringLiteral(ORVANE_SOURCE_DIR "/") + QLatin1String(top),
                        {"*.cpp", "*.h", "*.ui", "*.qss"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (const QRegularExpressionMatch &m : path.globalMatch(text))
                out.insert(m.captured(0), f.fileName().mid(int(strlen(ORVANE_SOURCE_DIR)) + 1));
        }
    }
    return out;
}

bool draws(const QString &resource)
{
    return QFile::exists(resource) && !QIcon(resource).pixmap(QSize(16, 16)).isNull();
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerStyleResources(); }

    void tableIconsInEveryTheme()
    {
        const QStringList icons = tableIcons();
        QVERIFY(icons.size() > 100);
        QStringList missing;
        for (const QString &theme : stylelist()) {
            Theme t;
            t.style = theme;
            const QString set = t.icostyle();
            for (const QString &entry : icons) {
                const QString base = entry.section(QStringLiteral(": "), 1);
                const QString resource = QStringLiteral(":/%1/%2_%1.svg").arg(set, base);
                if (!draws(resource))
                    missing << theme + " " + entry + " (" + resource + ")";
            }
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }

    void writtenPathsExistInBothSets()
    {
        const QMap<QString, QString> paths = writtenPaths();
        QVERIFY(paths.size() > 10);
        QStringList missing;
        for (auto it = paths.begin(); it != paths.end(); ++it) {
            QStringList wanted{it.key()};
            // A themed name ("x_blue.svg") is wanted in the other set too.
            static const QRegularExpression themed(
                QStringLiteral(R"(^:/(blue|white)/(.+)_(blue|white)\.svg$)"));
            if (const auto m = themed.match(it.key());
                m.hasMatch() && m.captured(1) == m.captured(3))
                for (const char *set : {"blue", "white"})
                    wanted
                        << QStringLiteral(":/%1/%2_%1.svg").arg(QLatin1String(set), m.captured(2));
            for (const QString &w : wanted)
                if (!QFile::exists(w) || (w.endsWith(".svg") && !draws(w)))
                    missing << w + " (named in " + it.value() + ")";
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }
};

QTEST_MAIN(IconsTest)
#include "icons_test.moc"
