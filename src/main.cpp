#include "config/defaultfiles.h"
#include "orvane/version.h"
#include "orvanegui.h"
#include "orvanelog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMovie>
#include <clocale>

// The launcher: the Qt application, the splash, the log file the Log tab shows, the main
// window, the event loop.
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

    orvane::gui::registerStyleResources();
    QMovie movie(QStringLiteral(":/splash/splash.gif"));
    orvane::gui::SplashPanel splash(&movie);
    splash.show();
    app.processEvents();

    orvane::gui::Orvane window;
    window.pid = std::make_unique<orvane::gui::ProcessHandle>();
    window.show();
    splash.finish(&window);
    movie.stop();
    return app.exec();
}
