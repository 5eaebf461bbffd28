#include "config/defaultfiles.h"
#include "lib/io/replacefile.h"
#include "lib/io/signals.h"
#include "orvane/version.h"
#include "orvanegui.h"
#include "orvanelog.h"
#include "utils/orvbase/stallwatchdog.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMovie>
#include <QSocketNotifier>
#include <QTimer>

#include <clocale>

Q_LOGGING_CATEGORY(lcMain, "orvane.main")

namespace {

// A termination request (SIGTERM, SIGINT) closes the main window as its close button does,
// so the window settings are written and unsaved work is asked about.
void closeOnSignals(QWidget *window)
{
    const int requests = orvane::io::terminationRequests();
    if (requests < 0)
        return;
    auto *notifier = new QSocketNotifier(requests, QSocketNotifier::Read, window);
    orvane::gui::connectGuarded(notifier, &QSocketNotifier::activated, window,
                                QT_TRANSLATE_NOOP("Barrier", "Close on a termination request"),
                                [window, requests] {
                                    orvane::io::takeTerminationRequest(requests);
                                    window->close();
                                });
}

} // namespace

// The launcher: the Qt application, the splash, the log file the Log tab shows, the main
// window, the files named on the command line, the event loop.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; numbers in files, formulas and
    // reports are always written and read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Orvane");
    QApplication::setApplicationVersion(orvane::get_versions());
    if (const auto settings = orvane::config::getdefaultspath("sysconfig")) {
        const QDir folder = QFileInfo(QString::fromStdString(*settings)).dir();
        orvane::installLogFile(folder.filePath("orvane.log"));
        // Saves note their temporaries here; what a run ended mid-save left goes now.
        orvane::io::setSaveJournal(folder.filePath("saves").toStdString());
        if (const int n = orvane::io::removeAbandonedTemporaries())
            qCInfo(lcMain, "Removed %d temporary file(s) of saves that did not finish", n);
    }
    // A save past the file-size limit fails with its cause and cleans up after itself,
    // instead of ending the program.
    orvane::io::ignoreFileSizeLimit();

    orvane::gui::registerStyleResources();
    // Every window within its screen and every combo box as wide as its items, at any scale.
    app.installEventFilter(new orvane::gui::ScreenFit(&app));
    QMovie movie(QStringLiteral(":/splash/splash.gif"));
    orvane::gui::SplashPanel splash(&movie);
    splash.show();
    app.processEvents();

    orvane::gui::Orvane window;
    window.pid = std::make_unique<orvane::gui::ProcessHandle>();
    closeOnSignals(&window);
    window.show();
    splash.finish(&window);
    movie.stop();
    qCInfo(lcMain, "Main window shown");

    // A developer's aid, off unless General/stallwatchdog is true: stalls of the event loop
    // go to the log with what was being delivered.
    orvane::StallWatchdog watchdog;
    if (orvane::StallWatchdog::enabledInSettings())
        watchdog.start();

    // Files given on the command line open as if chosen in "Import Data"; a project opens
    // without the question, since nothing is open yet.
    QStringList files = QApplication::arguments().mid(1);
    QTimer::singleShot(0, &window, [&window, files] {
        orvane::gui::guarded(&window, QT_TRANSLATE_NOOP("Barrier", "Open files"), [&] {
            QStringList rest;
            for (const QString &f : files) {
                if (orvane::gui::routeFor(f) == orvane::gui::Route::Project)
                    window.loadproject(QFileInfo(f).absoluteFilePath());
                else
                    rest << QFileInfo(f).absoluteFilePath();
            }
            if (!rest.isEmpty())
                window.dragloadfilewntrance(rest);
        });
    });
    return app.exec();
}
