// Pictures of the workbench's windows and dialogs in every theme, and in Chinese, for a person
// to look at. Each pass sets a theme and a language, grabs the main window and the item
// windows, then triggers every action of the menus and of the item windows once: a dialog
// or popup that opens is grabbed and cancelled, a window that opens is grabbed and closed.
//
//   ORVANE_SHOTS=<folder> xvfb-run -a -s "-screen 0 1920x1080x24" gui_windowshots
//
// The pictures go to <folder>/<theme>-<language>/; <folder>/untranslated.txt lists the texts
//   gui_windowshots --check --switching
//
// also switches the language there and back while each modal dialog or message box is open
// (every busy notice and drawing failure among them), and ends with a pass in English and
// another in Chinese again: a second trip through the catalogue over every dialog.
//
// <folder>/untranslated.txt lists the texts
// that the windows asked the translation for while Chinese was shown and that the built-in
// catalogue lacks (Qt's own contexts left out); <folder>/english.txt lists, per window, the
// visible texts still in plain ASCII while Chinese was shown, with a count per window.
//
//   gui_windowshots --check
//
// runs the same passes without saving pictures, and fails listing
// every window that still shows English in Chinese but for the names and units kept as they
// are: the windows opened in English stay open or are shown again, so a window that misses
// the switch is found too. Every busy notice is shown once whatever the machine's speed (its
// work waits until the notice was seen), and any notice shown meanwhile is read as it shows.
#include "apps/visualization/dialogdrawasker.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "fileio/importwizard.h"
#include "gui/showntexts.h"
#include "lang/translations.h"
#include "lib/frame/frame.h"
#include "lib/plot/figure.h"
#include "orvanegui.h"
#include "ui/stylesheet/theme.h"
#include "ui_fittingform.h"
#include "utils/orvbase/busydialog.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::shownTexts;

namespace {

// Notes every text the windows ask to have translated; translates nothing itself.
class Recorder : public QTranslator {
public:
    bool on = false;
    std::set<std::pair<QString, QString>> asked;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (on && context && source && *source)
            const_cast<Recorder *>(this)->asked.emplace(QString::fromUtf8(context),
                                                        QString::fromUtf8(source));
        return {};
    }
};

// What must not run unattended: quitting, the network, the console's kernel; and the
// language, which each pass sets itself.
const QSet<QString> denied{"actionExit",        "actioncheckupdate", "actionShowIPY",
                           "pbt_ipythonopen",   "actionChinese",     "actionEnglish",
                           "pbt_ipythonrestart"};

QString fileSafe(QString s)
{
    s.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
    return s.left(60);
}

// An item window by the class of the window inside its frame.
const char *windowClass(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w); sub && sub->widget())
        return sub->widget()->metaObject()->className();
    return w->metaObject()->className();
}

class Shooter : public QObject {
public:
    // Window to the English texts it still shows; filled while `scan` is on.
    bool scan = false;
    bool pictures = true;
    bool switching = false;
    std::map<QString, std::set<QString>> english;

    Shooter(Orvane &w, QString folder, QString table)
        : m_w(w), m_folder(std::move(folder)), m_table(std::move(table))
    {
        m_visitor.setInterval(30);
        connect(&m_visitor, &QTimer::timeout, this, [this] { visit(); });
        // Between passes too: closing the item windows asks.
        m_visitor.start();
    }

    void pass(const QString &name)
    {
        m_dir = m_folder + '/' + name;
        QDir().mkpath(m_dir);
        m_seen.clear();
        m_count = 0;
        m_action.clear();
        QCoreApplication::processEvents();
        save(&m_w, QStringLiteral("main"));
        for (QMdiSubWindow *sub : m_w.mdiMain->subWindowList()) {
            m_w.mdiMain->setActiveSubWindow(sub);
            QCoreApplication::processEvents();
            save(sub, QStringLiteral("item-") + sub->widget()->metaObject()->className());
        }
        QList<QPointer<QAction>> actions;
        for (ORVAction *a : m_w.actionContainer)
            if (a && !denied.contains(a->objectName()))
                actions << a;
        for (QMdiSubWindow *sub : m_w.mdiMain->subWindowList())
            for (QAction *a : sub->widget()->findChildren<QAction *>())
                if (!a->isSeparator() && !a->menu() && !denied.contains(a->objectName()))
                    actions << a;
        fire(actions, true);
        // The import wizard opens on a file the file dialog names: opened here directly, on
        // its preview page.
        m_action = QStringLiteral("importwizard");
        fileio::ImportWizard wizard(&m_w, m_table);
        wizard.preview();
        (void)wizard.getValue();
        std::fprintf(stderr, "%s: %d pictures\n", qPrintable(name), m_count);
    }

private:
    // Triggers each action once and grabs what it opens. A window that opens has its own
    // actions fired too (the toolbox's dialogs open from its tool bars), one level deep.
    void fire(const QList<QPointer<QAction>> &actions, bool deeper)
    {
        for (const QPointer<QAction> &a : actions) {
            if (!a || !a->isEnabled())
                continue;
            m_action = a->objectName().isEmpty() ? a->text() : a->objectName();
            const QSet<QWidget *> before = windows();
            const QList<QMdiSubWindow *> subsBefore = m_w.mdiMain->subWindowList();
            QElapsedTimer clock;
            clock.start();
            a->trigger();
            QCoreApplication::processEvents();
            // What the action left running ends first: the windows its end opens are counted
            // as its own, and the next action finds the window ready, however slow the machine.
            settle();
            if (clock.elapsed() > 2000)
                std::fprintf(stderr, "gui_windowshots: %s took %lld ms\n", qPrintable(m_action),
                             (long long)clock.elapsed());
            // Windows the action opened: grabbed, then closed again.
            for (QMdiSubWindow *sub : m_w.mdiMain->subWindowList())
                if (!subsBefore.contains(sub)) {
                    save(sub, QStringLiteral("window"));
                    sub->close();
                }
            for (QWidget *top : windows())
                if (!before.contains(top)) {
                    save(top, QStringLiteral("window"));
                    const QPointer<QWidget> opened(top);
                    if (deeper)
                        fire(ownActions(top), false);
                    if (opened)
                        opened->close();
                }
            QCoreApplication::processEvents();
        }
    }

    // Waits while a recording window computes or draws on a worker (its channel actions are
    // off meanwhile), or a busy wait runs; modal questions are answered by the visitor.
    void settle()
    {
        auto working = [this] {
            if (busyRunning())
                return true;
            for (Tracewindow *t : m_w.findChildren<Tracewindow *>()) {
                if (t->drawing())
                    return true;
                if (auto *v = qobject_cast<Traceviewer *>(t); v && v->busy())
                    return true;
            }
            return false;
        };
        if (!QTest::qWaitFor([&] { return !working(); }, 240000))
            std::fprintf(stderr, "gui_windowshots: %s still runs after 240 s\n",
                         qPrintable(m_action));
        QCoreApplication::processEvents();
    }

    static QList<QPointer<QAction>> ownActions(QWidget *window)
    {
        QList<QPointer<QAction>> out;
        for (QAction *a : window->findChildren<QAction *>())
            if (!a->isSeparator() && !a->menu() && !denied.contains(a->objectName()) &&
                !a->objectName().startsWith(QLatin1String("_q_"))) // Qt's own, inside line edits
                out << a;
        return out;
    }

    QSet<QWidget *> windows() const
    {
        QSet<QWidget *> out;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != &m_w && !qobject_cast<QMenu *>(top) &&
                !top->inherits("QTipLabel"))
                out << top;
        return out;
    }

    // One picture per kind of window and title in a pass.
    void save(QWidget *w, const QString &what)
    {
        const QString key = what + w->metaObject()->className() + w->windowTitle();
        if (m_seen.contains(key))
            return;
        m_seen << key;
        if (scan)
            for (const QString &t : shownTexts(w))
                english[QString::fromUtf8(windowClass(w))].insert(t);
        if (!pictures)
            return;
        const QString file =
            QStringLiteral("%1/%2-%3-%4-%5.png")
                .arg(m_dir)
                .arg(m_count++, 3, 10, QChar('0'))
                .arg(fileSafe(m_action.isEmpty() ? what : m_action),
                     fileSafe(w->metaObject()->className()), fileSafe(w->windowTitle()));
        w->grab().save(file);
    }

    void visit()
    {
        if (m_busy)
            return;
        m_busy = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_busy = false;
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    save(popup, QStringLiteral("popup"));
                    QTest::keyClick(popup, Qt::Key_Escape);
                } else if (QWidget *modal = QApplication::activeModalWidget()) {
                    if (switching) {
                        // The visitor waits meanwhile: the dialog is still this one's.
                        const QPointer<QWidget> open(modal);
                        const bool zh = m_w.lang == QLatin1String("zh-CN");
                        m_busy = true;
                        zh ? m_w._toEnglish() : m_w._toChinese();
                        QCoreApplication::processEvents();
                        zh ? m_w._toChinese() : m_w._toEnglish();
                        QCoreApplication::processEvents();
                        m_busy = false;
                        if (!open)
                            return;
                    }
                    save(modal, QStringLiteral("dialog"));
                    if (auto *d = qobject_cast<QDialog *>(modal))
                        d->reject();
                    else
                        modal->close();
                }
            },
            Qt::QueuedConnection);
    }

    Orvane &m_w;
    QString m_folder, m_table, m_dir, m_action;
    QSet<QString> m_seen;
    int m_count = 0;
    bool m_busy = false;
    QTimer m_visitor;
};

// Reads the texts of every busy notice as it shows, however briefly, and counts the notices,
// so that work may wait until its notice was seen.
class NoticeWatch : public QObject {
public:
    explicit NoticeWatch(std::map<QString, std::set<QString>> &english) : m_english(english) {}

    int count() const { return m_shown->load(); }
    // Any thread: blocks until more than `before` notices were shown (a minute at most).
    static void waitPast(const std::shared_ptr<std::atomic<int>> &shown, int before)
    {
        for (int i = 0; i < 60000 && shown->load() <= before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::shared_ptr<std::atomic<int>> shown() const { return m_shown; }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            if (auto *d = qobject_cast<WaitDialog *>(o)) {
                for (const QString &t : shownTexts(d))
                    m_english[QString::fromUtf8(d->metaObject()->className())].insert(t);
                ++*m_shown;
            }
        return false;
    }

private:
    std::map<QString, std::set<QString>> &m_english;
    std::shared_ptr<std::atomic<int>> m_shown = std::make_shared<std::atomic<int>>(0);
};

// Ticks that, on an export's worker, wait until the export's notice was seen: the notice
// shows however fast the machine draws.
class NoticeGate : public plot::AutoLocator {
public:
    NoticeGate(std::shared_ptr<std::atomic<int>> shown, int before)
        : m_shown(std::move(shown)), m_before(before)
    {
    }
    std::unique_ptr<plot::Locator> clone() const override
    {
        return std::make_unique<NoticeGate>(*this);
    }
    std::vector<double> tickValues(double vmin, double vmax) const override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            NoticeWatch::waitPast(m_shown, m_before);
            ++gated();
        }
        return AutoLocator::tickValues(vmin, vmax);
    }
    // Ticks asked for on a worker so far: none would leave the notice to the machine's speed.
    static std::atomic<int> &gated()
    {
        static std::atomic<int> n{0};
        return n;
    }

private:
    std::shared_ptr<std::atomic<int>> m_shown;
    int m_before;
};

// Shows each kind of busy notice once: the busy work's and the figure exports'. Returns the
// names of those that did not show.
QStringList showNotices(QWidget *window, NoticeWatch &watch, const QString &folder)
{
    QStringList missed;
    auto expect = [&](const QString &what, int before) {
        if (watch.count() <= before)
            missed << what;
    };
    int before = watch.count();
    runBusy(
        window, QStringLiteral("recording.abf"),
        [shown = watch.shown(), before] { NoticeWatch::waitPast(shown, before); }, 0);
    expect(QStringLiteral("busy work"), before);

    // A draw's large statistics: their notice holds the other windows and offers Cancel.
    visualization::installDialogDrawAsker();
    before = watch.count();
    visualization::runDrawStatistics(
        visualization::kStatisticsOnWorker,
        [shown = watch.shown(), before] { NoticeWatch::waitPast(shown, before); });
    expect(QStringLiteral("figure statistics"), before);

    auto figure = [&watch](int before) {
        auto fig = std::make_unique<plot::Figure>(3.0, 2.0, 50.0);
        plot::Axes *ax = fig->add_subplot(1, 1, 1);
        ax->plot(std::vector<double>{0, 1, 2}, std::vector<double>{1, 0, 1});
        ax->xaxis.majorLocator = std::make_unique<NoticeGate>(watch.shown(), before);
        ax->yaxis.majorLocator = std::make_unique<NoticeGate>(watch.shown(), before);
        return fig;
    };
    bool ended = false;
    before = watch.count();
    visualization::saveInBackground(
        window, *figure(before), (folder + "/notice.png").toStdString(), {},
        [&ended](const plot::ExportResult &) { ended = true; }, 0);
    (void)QTest::qWaitFor([&] { return ended; }, 120000);
    expect(QStringLiteral("figure save"), before);

    ended = false;
    before = watch.count();
    visualization::renderInBackground(
        window, *figure(before), 50,
        [&ended](const QImage &, const plot::ExportResult &) { ended = true; }, 0);
    (void)QTest::qWaitFor([&] { return ended; }, 120000);
    expect(QStringLiteral("figure copy"), before);
    if (NoticeGate::gated() == 0)
        std::fprintf(stderr, "gui_windowshots: the exports drew no ticks on their worker\n");
    return missed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool check = app.arguments().contains(QStringLiteral("--check"));
    QTemporaryDir scratch;
    const QString folder = check ? scratch.path() : qEnvironmentVariable("ORVANE_SHOTS");
    if (folder.isEmpty()) {
        std::fprintf(stderr, "gui_windowshots: set ORVANE_SHOTS to the folder for the pictures\n");
        return 2;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // The windows as the program shows them: within the screen, combo boxes as wide as their items.
    app.installEventFilter(new gui::ScreenFit(&app));
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &app, "quit");
    QTemporaryDir work;
    const QString data = QString::fromUtf8(ORVANE_TEST_DATA_DIR);
    const QString abf = work.filePath("recording.abf");
    QFile::copy(data + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf", abf);

    Recorder recorder;
    Orvane w(false);
    w.resize(1400, 900);
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    // A recording with its viewer, and a workbook with a sheet of numbers.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance({abf});
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    std::vector<double> a, b;
    std::vector<float> c;
    for (int i = 0; i < 30; ++i) {
        a.push_back(i * 0.1);
        b.push_back(i * i * 0.01);
        c.push_back(float(i) * 5e-10f);
    }
    // A float32 column of amperes shows the values it holds (5e-10), not their widened doubles.
    w.model().addnewTablewithdata(
        frame::Frame::fromColumns({{Value("A"), frame::Column::float64(a)},
                                   {Value("B"), frame::Column::float64(b)},
                                   {Value("C"), frame::Column::float32(c)}}));
    // The item windows take their captions when they open: opened again for each language.
    auto openItems = [&w] {
        w.mdiMain->closeAllSubWindows();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
        w.tableWidget_PE->selectRow(0);
        w.allentranceOfrawdatafig();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
        w.tableWidget_PE->selectRow(0);
        w.alldatatableEntrance();
        QCoreApplication::processEvents();
    };
    openItems();

    QFile csv(work.filePath("table.csv"));
    if (csv.open(QIODevice::WriteOnly))
        csv.write("time,current\n0,1.5\n0.1,2.25\n0.2,-3\n");
    csv.close();
    Shooter shooter(w, folder, csv.fileName());
    shooter.pictures = !check;
    shooter.switching = app.arguments().contains(QStringLiteral("--switching"));
    // Every theme in both modes: windows opened in one pass are shown again in the next.
    const QStringList &themes = stylelist();
    for (const QString &theme : themes) {
        w.theme->style = theme;
        w.update_theme_event();
        shooter.pass(theme + "-en");
        openItems(); // the actions may have closed or changed them
    }
    recorder.on = true;
    shooter.scan = true;
    w._toChinese();
    QCoreApplication::installTranslator(&recorder);
    NoticeWatch notices(shooter.english);
    app.installEventFilter(&notices);
    openItems();
    for (const QString &theme : themes) {
        w.theme->style = theme;
        w.update_theme_event();
        shooter.pass(theme + "-zh");
        openItems();
    }
    {
        // The fitting window needs a figure to open on; its form shows the captions.
        QDialog fitting;
        Ui::Fittingform().setupUi(&fitting);
        if (!check)
            fitting.grab().save(folder + "/fittingform-zh.png");
        for (const QString &t : shownTexts(&fitting))
            shooter.english["Fittingform"].insert(t);
    }
    if (shooter.switching) {
        // There and back once more, each way with every dialog opened again.
        // Nothing shown in English is read: the notices' watch rests too.
        recorder.on = false;
        shooter.scan = false;
        app.removeEventFilter(&notices);
        w._toEnglish();
        openItems();
        shooter.pass(themes.first() + "-en2");
        w._toChinese();
        openItems();
        app.installEventFilter(&notices);
        recorder.on = true;
        shooter.scan = true;
        shooter.pass(themes.first() + "-zh2");
        openItems();
    }
    const QStringList missed = showNotices(&w, notices, folder);
    for (const QString &what : missed)
        std::fprintf(stderr, "gui_windowshots: the notice of the %s did not show\n",
                     qPrintable(what));
    app.removeEventFilter(&notices);
    recorder.on = false;

    lang::Translator catalogue;
    if (!catalogue.load(QStringLiteral(":/lang/zh-CN.qm")))
        std::fprintf(stderr, "gui_windowshots: the Chinese catalogue is missing\n");
    // Qt's own texts are Qt's catalogue's concern; our forms may start with a Q too.
    QTranslator qt;
    (void)qt.load(QStringLiteral("qtbase_zh_CN"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    QFile out(folder + "/untranslated.txt");
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        for (const auto &[asked, source] : recorder.asked) {
            const QString context = asked.section(QStringLiteral("::"), -1);
            if (qt.translate(asked.toUtf8(), source.toUtf8()).isEmpty() &&
                catalogue.translate(context.toUtf8(), source.toUtf8()).isEmpty())
                out.write((context + '\t' + QString(source).replace('\n', "\\n") + '\n').toUtf8());
        }
    }
    QFile english(folder + "/english.txt");
    if (english.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        for (const auto &[window, texts] : shooter.english) {
            english.write(QStringLiteral("%1\t%2\n").arg(window).arg(texts.size()).toUtf8());
            for (const QString &t : texts)
                english.write(("\t" + t + '\n').toUtf8());
        }
    }
    w.unsaved = false;
    if (check) {
        int left = 0;
        for (const auto &[window, texts] : shooter.english)
            for (const QString &t : texts)
                // The About box's captions stay English: only its description is translated.
                if (!orvane::test::keptAsIs(t) && !(window.endsWith(QLatin1String("AboutWidget")) &&
                                                    t == QLatin1String("About"))) {
                    std::fprintf(stderr, "English in Chinese: %s: %s\n", qPrintable(window),
                                 qPrintable(t));
                    ++left;
                }
        std::fprintf(stderr, "gui_windowshots --check: %d English texts left\n", left);
        return left || !missed.isEmpty() ? 1 : 0;
    }
    return 0;
}
