// A figure window's exports on workers: the notice's Cancel and the window's close stop an
// export (nothing of it written, the old file kept), an export that finds no thread says so
// and gives the window's actions back, two exports at once hold the actions until the last
// ends, and a series of files is written after the call returns, one after another. Every
// route that once drew on the GUI thread, in a table: drawn on a worker, its file the
// undisturbed one whatever changes meanwhile, and its Cancel and its window's close keep the
// old file.
#include "apps/curveFitting/fittingwidget.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "fileio/datafileio/spectrumfile.h"
#include "fileio/datafileio/spectrumplots.h"
#include "lib/plot/export.h"
#include "support/testsupport.h"
#include "utils/orvbase/busydialog.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/divizadeduvovur/stft/stft.h"
#include "widget/divizadeduvovur/toolboxwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace orvane;
using namespace orvane::visualization;

namespace {

struct RecordingAsker : gui::Asker {
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        texts << title + ": " + text;
        return QMessageBox::Ok;
    }
};

std::unique_ptr<Fig2DCore> lineWindow()
{
    auto w = std::make_unique<Fig2DCore>(nullptr, Fig2DCore::Dialogs{});
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->closewithoutconfirm = true;
    w->setWindowTitle("Line1");
    w->buildgridspec(1, 1, true);
    std::vector<double> x(50), y(50);
    for (int i = 0; i < 50; ++i) {
        x[i] = i * 0.1;
        y[i] = std::sin(x[i]);
    }
    auto line = std::make_shared<OrvLine2d>("line0", std::make_shared<XYData>(XYData{x, y}),
                                            w->getaxobject("ax0"), NamePair{"Time", "Current"},
                                            NamePair{"s", "pA"});
    line->create();
    w->addartist("ax0", line->name, line);
    w->setupio->get_axparm("ax0");
    w->getfigprops();
    w->fig->execute_layout();
    return w;
}

QStringList enabledActions(QWidget *w)
{
    QStringList on;
    for (QAction *a : exportActions(w))
        if (a->isEnabled())
            on << a->objectName();
    on.sort();
    return on;
}

void writeOld(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("the file as it was");
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An export held at its first step until released: the test acts meanwhile, whatever the
// machine's speed.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::function<bool(int)> progress()
    {
        return [f = opened](int) {
            f.wait();
            return true;
        };
    }
};

// The curve-fitting window's base with its preview figure drawn.
class FitWindow : public curveFitting::Fittingwidget {
public:
    FitWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        ax->plot(std::vector<double>{0, 1, 2, 3}, std::vector<double>{1, 3, 2, 4});
        ax->set_title("fit");
    }
    void copyresulttoclipboard() override {}
};

// Every export's steps as the plot layer takes them, with the thread of each; while `hold` is
// set an export waits at its first step until let go, so that the test acts meanwhile
// whatever the machine's speed.
struct Steps {
    std::mutex lock;
    std::vector<std::thread::id> threads;
    std::atomic<bool> held{false};
    bool hold = false;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();

    void install()
    {
        plot::setExportStepHookForTesting([this](const std::string &, int percent) {
            {
                std::lock_guard g(lock);
                threads.push_back(std::this_thread::get_id());
            }
            if (hold && percent == 0) {
                held = true;
                opened.wait();
            }
            return true;
        });
    }
    void letGo() { open.set_value(); }
};

// A route from a user's or a caller's act to a figure's file or clipboard copy.
struct Route {
    std::function<void()> run;            // to its end, the loop served meanwhile
    std::function<QByteArray()> output;   // the file's bytes or the clipboard's
    std::function<void()> plantOld;       // the file or clipboard as it was
    std::function<QByteArray()> expected; // the undisturbed export; null: the route's own
    std::function<void()> disturb;        // a change of what it draws, made while it runs
    QWidget *window = nullptr;            // closing it cancels; null: none
    QString folder;                       // holds only the old file after a cancel
    QStringList kept;
    std::shared_ptr<void> owner;
};

QByteArray imageBytes(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char *>(argb.constBits()), argb.sizeInBytes()) +
           QByteArray::number(argb.width());
}

QByteArray savedBytes(const plot::Figure &figure, const plot::ExportOptions &opt,
                      const QString &suffix)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("expected." + suffix);
    const plot::ExportResult r = plot::saveFigure(figure, path.toStdString(), opt);
    if (!r.success)
        return QByteArray("failed: ") + r.message.c_str();
    return contents(path);
}

// Waits for the window's copy to end (its actions given back).
void waitForCopy(QWidget *w)
{
    (void)QTest::qWaitFor([w] { return !exportsRunning(w); }, 120000);
}

NdArray f64(const std::vector<double> &v)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(v.size())};
    a.bytes.resize(v.size() * sizeof(double));
    std::memcpy(a.bytes.data(), v.data(), a.bytes.size());
    return a;
}

Route makeRoute(const QString &name, const QString &folder)
{
    Route r;
    r.folder = folder;
    const QString old = QStringLiteral("the file as it was");
    const auto fileRoute = [&r, old](const QString &path) {
        r.output = [path] { return contents(path); };
        r.plantOld = [path] { writeOld(path); };
        r.kept = QStringList{QFileInfo(path).fileName()};
    };
    if (name == "figure window image") {
        // The model's Export Figure of a window: Fig2DCore::saveImage.
        auto w = lineWindow();
        Fig2DCore *win = w.get();
        const QString path = QDir(folder).filePath("Line1.png");
        fileRoute(path);
        plot::ExportOptions opt;
        opt.dpi = 100;
        r.run = [win, path] {
            try {
                win->saveImage(path.toStdString(), 100, false);
            } catch (const ExportCancelled &) {
            }
        };
        r.expected = [win, opt] { return savedBytes(*win->fig, opt, "png"); };
        r.disturb = [win] { win->fig->get_axes()[0]->set_title("changed meanwhile"); };
        r.window = win;
        r.owner = std::shared_ptr<Fig2DCore>(std::move(w));
    } else if (name == "toolbox marker chart") {
        auto w = std::make_shared<toolboxwindow::DivizadeDuvoVur>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        std::vector<double> samples(4000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::sin(double(i) * 0.05) - 100;
        ValueDict trace;
        trace.set("rawdata", Value(f64(samples)));
        trace.set("fs", Value(10000.0));
        trace.set("unit", Value("pA"));
        trace.set("signal", Value(ValueList{Value(ValueList{Value(500), Value(1500)})}));
        w->initdata(trace);
        w->workfolder = folder;
        fileRoute(QDir(folder).filePath("mkNum.tif"));
        r.run = [w = w.get()] { (void)w->statistics(); };
        r.window = w.get();
        r.owner = w;
    } else if (name == "curve fitting Copy To Ai" || name == "curve fitting Copy as Bitmap") {
        const bool svg = name.endsWith("Ai");
        auto w = std::make_shared<FitWindow>();
        w->show();
        // Laid out first: the preview figure takes the canvas's size.
        (void)QTest::qWaitForWindowExposed(w.get());
        QCoreApplication::processEvents();
        FitWindow *fw = w.get();
        r.run = [fw, svg] {
            if (svg)
                fw->copytoAi();
            else
                fw->copyasbitmap();
            waitForCopy(fw);
        };
        r.output = [svg] {
            QClipboard *c = QGuiApplication::clipboard();
            return svg ? c->text().toUtf8() : imageBytes(c->image());
        };
        r.plantOld = [svg, old] {
            QClipboard *c = QGuiApplication::clipboard();
            if (svg) {
                c->setText(old);
            } else {
                QImage one(1, 1, QImage::Format_ARGB32);
                one.fill(Qt::red);
                c->setImage(one);
            }
        };
        r.expected = [fw, svg] {
            fw->figure->execute_layout();
            return svg ? [&] {
                plot::ExportOptions opt;
                opt.format = "svg";
                return savedBytes(*fw->figure, opt, "svg");
            }()
                       : [&] {
                             // Drawn as the plot layer draws a copy, on a thread of its own:
                             // large text is drawn a shade differently on the GUI thread.
                             std::optional<QImage> image;
                             plot::startRenderFigure(
                                 *fw->figure, 600, false, fw,
                                 [&](const QImage &i, const plot::ExportResult &) { image = i; });
                             (void)QTest::qWaitFor([&] { return image.has_value(); }, 120000);
                             return image ? imageBytes(*image) : QByteArray();
                         }();
        };
        r.disturb = [fw] { fw->ax->set_title("changed meanwhile"); };
        r.window = fw;
        r.owner = w;
    } else if (name == "spectrum frame plots") {
        // The SPE frames written by the GUI thread's call; the notice stands alone.
        fileio::installFramePlotWriter();
        const std::string spe = test::dataPath("fileio/spe/lf.spe");
        fileRoute(QDir(folder).filePath("Frame_1.png"));
        r.run = [spe, folder] {
            try {
                fileio::singleSpectra_plot(spe, folder.toStdString());
            } catch (const std::exception &) {
                // a cancelled frame ends the plots
            }
        };
        r.kept = QStringList{"Frame_1.png"};
    } else if (name == "stand-alone STFT figure") {
        stftscript::WorkItem item;
        item.fs = 10000;
        item.name = "7";
        item.folder = folder.toStdString();
        for (int i = 0; i < 4096; ++i)
            item.samples.push_back(100 * std::sin(i * 0.01) + 10 * std::sin(i * 0.7));
        fileRoute(QDir(folder).filePath("signal7_stft.tif"));
        r.run = [item] {
            try {
                stftscript::runstft(item);
            } catch (const std::exception &e) {
                qWarning("stft: %s", e.what());
            }
        };
    }
    return r;
}

// Finds the notice of a running export, wherever it stands.
WaitDialog *shownNotice()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<WaitDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

class BackgroundExportTest : public QObject {
    Q_OBJECT
private slots:
    void init() { gui::setAsker(&asker); }
    void cleanup()
    {
        plot::failExportThreadsForTesting(false);
        gui::setAsker(nullptr);
        asker = RecordingAsker();
    }

    // Cancel in the notice: the export ends as cancelled, nothing is written, the old file
    // stays, and the actions come back.
    void theNoticeCancels()
    {
        auto w = lineWindow();
        w->show();
        const QStringList all = enabledActions(w.get());
        QCOMPARE(all.size(), 3);
        QTemporaryDir dir;
        const QString target = dir.filePath("kept.png");
        writeOld(target);
        Gate gate;
        plot::ExportOptions opt;
        opt.progress = gate.progress();
        std::optional<plot::ExportResult> result;
        saveInBackground(
            w.get(), *w->fig, target.toStdString(), opt,
            [&](const plot::ExportResult &r) { result = r; }, 0);
        QVERIFY(exportsRunning(w.get()));
        QCOMPARE(enabledActions(w.get()), QStringList());
        QPointer<WaitDialog> notice;
        QTRY_VERIFY((notice = w->findChild<WaitDialog *>()) && notice->isVisible());
        QVERIFY(notice->isWindow());
        auto *buttons = notice->findChild<QDialogButtonBox *>();
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Cancel)->isVisible());
        QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isVisible());
        // With ORVANE_SHOTS set: the notice, for a look at its text and button.
        if (const QString out = qEnvironmentVariable("ORVANE_SHOTS"); !out.isEmpty())
            QVERIFY(notice->grab().save(out + "/exportnotice.png"));
        buttons->button(QDialogButtonBox::Cancel)->click();
        gate.open.set_value();
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 120000);
        QVERIFY(result->cancelled);
        QCOMPARE(contents(target), QByteArray("the file as it was"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.png"});
        QCOMPARE(enabledActions(w.get()), all);
        QVERIFY(!exportsRunning(w.get()));
        QVERIFY(asker.texts.isEmpty());
    }

    // Closing the window while its export runs stops the export: nothing written.
    void closingTheWindowCancels()
    {
        auto w = lineWindow();
        w->show();
        QTemporaryDir dir;
        const QString target = dir.filePath("closed.svg");
        writeOld(target);
        Gate gate;
        plot::ExportOptions opt;
        opt.progress = gate.progress();
        bool heard = false;
        saveInBackground(
            w.get(), *w->fig, target.toStdString(), opt,
            [&](const plot::ExportResult &) { heard = true; }, 0);
        QVERIFY(w->close());
        w.reset();
        gate.open.set_value();
        QTRY_COMPARE_WITH_TIMEOUT(plot::exportsRunning(), 0, 120000);
        QVERIFY(!heard);
        QCOMPARE(contents(target), QByteArray("the file as it was"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"closed.svg"});
    }

    // No thread to be had: the save says why, naming the file, and the window's Save and
    // Copy come back; the same for the image of the clipboard.
    void noThreadReportsAndGivesTheActionsBack()
    {
        auto w = lineWindow();
        const QStringList all = enabledActions(w.get());
        QTemporaryDir dir;
        const QString target = dir.filePath("never.png");
        plot::failExportThreadsForTesting(true);
        std::optional<bool> written;
        QVERIFY(w->toolbar->saveFigureAs(
            ValueDict{{"fname", target.toStdString()}, {"dpi", 100}, {"transparent", false}},
            [&](bool ok) { written = ok; }));
        w->copyasbitmap();
        plot::failExportThreadsForTesting(false);
        QCOMPARE(enabledActions(w.get()), QStringList());
        QTRY_VERIFY(written.has_value() && asker.texts.size() == 2);
        QVERIFY(!*written);
        QVERIFY2(asker.texts[0].contains(target) && asker.texts[0].contains("no thread"),
                 qPrintable(asker.texts.join('\n')));
        QVERIFY2(asker.texts[1].contains("no thread"), qPrintable(asker.texts[1]));
        QCOMPARE(enabledActions(w.get()), all);
        QVERIFY(!QFile::exists(target));
    }

    // A second export started while one runs: the first to end leaves the actions held, the
    // last gives them back.
    void theLastExportGivesTheActionsBack()
    {
        auto w = lineWindow();
        const QStringList all = enabledActions(w.get());
        QTemporaryDir dir;
        QList<QStringList> seen;
        for (const char *name : {"one.png", "two.svg"})
            saveInBackground(w.get(), *w->fig, dir.filePath(name).toStdString(), {},
                             [&](const plot::ExportResult &r) {
                                 QVERIFY2(r.success, r.message.c_str());
                                 seen << enabledActions(w.get());
                             });
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 120000);
        QCOMPARE(seen[0], QStringList());
        QCOMPARE(seen[1], all);
    }

    // A series: nothing is written before the call returns; then every file, in order, each
    // the figure as it was when asked.
    void aSeriesIsWrittenAfterTheCallReturns()
    {
        auto a = lineWindow(), b = lineWindow();
        b->fig->get_axes()[0]->set_title("second");
        QTemporaryDir dir;
        std::vector<SnapshotSave> files;
        for (const auto &[w, name] : {std::pair{a.get(), "a.png"}, std::pair{b.get(), "b.png"}})
            files.push_back({w->fig->snapshot(), dir.filePath(name).toStdString(), {}});
        const QImage before = plot::renderFigure(*b->fig, b->fig->get_dpi());
        std::optional<std::vector<plot::ExportResult>> results;
        saveSeriesInBackground(a.get(), std::move(files),
                               [&](const std::vector<plot::ExportResult> &r) { results = r; });
        b->fig->get_axes()[0]->set_title("changed meanwhile");
        QVERIFY(!QFile::exists(dir.filePath("a.png")));
        QVERIFY(!QFile::exists(dir.filePath("b.png")));
        QTRY_VERIFY_WITH_TIMEOUT(results.has_value(), 120000);
        QCOMPARE(results->size(), size_t(2));
        for (const plot::ExportResult &r : *results)
            QVERIFY2(r.success, r.message.c_str());
        QVERIFY(!QImage(dir.filePath("a.png")).isNull());
        QCOMPARE(QImage(dir.filePath("b.png")).convertToFormat(QImage::Format_ARGB32),
                 before.convertToFormat(QImage::Format_ARGB32));
    }

    // The notice counts: held at its last step, with the whole image already in its temporary
    // file, the export's notice says how far it has come; Cancel then removes the temporary
    // and keeps the old file. The same export waited for (saveAndWait), stopped as the
    // program's window closing stops it.
    void theNoticeCountsAndCancelRemovesTheTemporary_data()
    {
        QTest::addColumn<bool>("waited");
        QTest::newRow("in the background") << false;
        QTest::newRow("waited for, the program's window closing") << true;
    }
    void theNoticeCountsAndCancelRemovesTheTemporary()
    {
        QFETCH(bool, waited);
        auto w = lineWindow();
        w->show();
        QTemporaryDir dir;
        const QString target = dir.filePath("counted.png");
        writeOld(target);
        std::promise<void> open;
        const std::shared_future<void> opened = open.get_future().share();
        std::atomic<bool> held{false};
        plot::setExportStepHookForTesting([&](const std::string &, int percent) {
            if (percent == 100) {
                held = true;
                opened.wait();
            }
            return true;
        });
        QStringList seen;
        const auto whileHeld = [&] {
            // Let go whatever happens here, so that a failure does not hang the export.
            const auto letGo = qScopeGuard([&] { open.set_value(); });
            QPointer<WaitDialog> notice;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    notice = w->findChild<WaitDialog *>();
                    return held && notice && notice->isVisible() &&
                           notice->text() == "Saving the figure counted.png ...  99 %";
                },
                120000));
            QVERIFY(notice->isWindow());
            seen << notice->text();
            // Only the temporary beside the old file meanwhile.
            seen << QString::number(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size());
            if (waited) {
                QVERIFY(cancelWaitingExports());
            } else {
                auto *buttons = notice->findChild<QDialogButtonBox *>();
                buttons->button(QDialogButtonBox::Cancel)->click();
            }
        };
        std::optional<plot::ExportResult> result;
        if (waited) {
            QTimer::singleShot(0, this, whileHeld);
            result = saveAndWait(w.get(), w->fig->snapshot(), target.toStdString(), {}, 0);
            QVERIFY(!cancelWaitingExports());
        } else {
            saveInBackground(
                w.get(), *w->fig, target.toStdString(), {},
                [&](const plot::ExportResult &r) { result = r; }, 0);
            whileHeld();
        }
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 120000);
        QTRY_COMPARE_WITH_TIMEOUT(plot::exportsRunning(), 0, 120000);
        plot::setExportStepHookForTesting({});
        QCOMPARE(seen, (QStringList{"Saving the figure counted.png ...  99 %", "2"}));
        QVERIFY(result->cancelled);
        QCOMPARE(contents(target), QByteArray("the file as it was"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"counted.png"});
        QVERIFY(!exportsRunning(w.get()));
        QVERIFY(asker.texts.isEmpty());
    }

    // Each route that drew on the GUI thread: undisturbed it writes the figure as it is, drawn
    // off the GUI thread; changed while it runs, the same file; cancelled in its notice, or
    // its window closed, the old file stays and nothing else is left.
    void movedRoutes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("act");
        for (const char *route :
             {"figure window image", "toolbox marker chart", "curve fitting Copy To Ai",
              "curve fitting Copy as Bitmap", "spectrum frame plots", "stand-alone STFT figure"})
            for (const char *act : {"disturbed", "cancelled", "window closed"})
                // The frame plots and the stand-alone program have no window of their own.
                if (std::strcmp(act, "window closed") ||
                    !QString(route).contains(QRegularExpression("frame|stand-alone")))
                    QTest::addRow("%s, %s", route, act) << route << act;
    }
    void movedRoutes()
    {
        QFETCH(QString, route);
        QFETCH(QString, act);
        QTemporaryDir dir;
        Route r = makeRoute(route, dir.path());
        QVERIFY(r.run);
        const std::thread::id gui = std::this_thread::get_id();
        // The figure as it stands now, drawn here before any hook listens.
        QCoreApplication::processEvents();
        const QByteArray expected = r.expected ? r.expected() : QByteArray();
        {
            // Undisturbed: the figure as it is, drawn off the GUI thread.
            Steps steps;
            steps.install();
            r.run();
            QTRY_COMPARE_WITH_TIMEOUT(plot::exportsRunning(), 0, 120000);
            plot::setExportStepHookForTesting({});
            QVERIFY(!steps.threads.empty());
            for (std::thread::id t : steps.threads)
                QVERIFY(t != gui);
        }
        const QByteArray undisturbed = r.output();
        QVERIFY(!undisturbed.isEmpty());
        if (r.expected)
            QCOMPARE(undisturbed, expected);

        for (const QString &f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QDir(dir.path()).remove(f));
        Steps steps;
        steps.hold = true;
        steps.install();
        r.plantOld();
        const QByteArray before = r.output();
        // Acts once the export waits at its first step (and, to cancel, once its notice shows).
        QTimer act_;
        bool acted = false;
        connect(&act_, &QTimer::timeout, this, [&] {
            if (acted || !steps.held)
                return;
            if (act == "disturbed") {
                if (r.disturb)
                    r.disturb();
            } else if (act == "cancelled") {
                WaitDialog *notice = shownNotice();
                if (!notice)
                    return;
                auto *buttons = notice->findChild<QDialogButtonBox *>();
                buttons->button(QDialogButtonBox::Cancel)->click();
            } else {
                r.window->close();
            }
            acted = true;
            steps.letGo();
        });
        act_.start(10);
        r.run();
        act_.stop();
        QTRY_COMPARE_WITH_TIMEOUT(plot::exportsRunning(), 0, 120000);
        plot::setExportStepHookForTesting({});
        QVERIFY(acted);
        if (act == "disturbed") {
            QCOMPARE(r.output(), undisturbed);
        } else {
            QCOMPARE(r.output(), before);
            if (!r.kept.isEmpty())
                QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), r.kept);
        }
        QVERIFY2(asker.texts.isEmpty(), qPrintable(asker.texts.join('\n')));
    }

private:
    RecordingAsker asker;
};

QTEST_MAIN(BackgroundExportTest)
#include "backgroundexport_test.moc"
