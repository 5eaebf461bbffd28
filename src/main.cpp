#include "orvane/version.h"
#include "orvanelog.h"
#include "widget/workspacewidget.h"

#include "config/defaultfiles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <clocale>

// The launcher: the Qt application, the log file the Log tab shows, the main window, the
// event loop.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; numbers in files, formulas and
    // reports are always written and read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Orvane");
    QApplication::setApplicationVersion(orvane::get_versions());
    if (const auto settings = orvane::config::getdefaultspath("sysconfig"))
        orvane::installLogFile(
            QFileInfo(QString::fromStdString(*settings)).dir().filePath("orvane.log"));

    orvane::gui::Workspacewidget window;
    window.version = QString::fromLatin1(orvane::get_versions());
    window.update_theme_event();
    window.setWindowTitle(QStringLiteral("Orvane    untitled.orv*"));
    window.show();
    return app.exec();
}
