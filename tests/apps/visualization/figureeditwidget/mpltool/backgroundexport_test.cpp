// A figure window's exports on workers: the notice's Cancel and the window's close stop an
// export (nothing of it written, the old file kept), an export that finds no thread says so
// and gives the window's actions back, two exports at once hold the actions until the last
// ends, and a series of files is written after the call returns, one after another.
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "lib/plot/export.h"
#include "utils/orvbase/busydialog.h"
#include "widget/basewidget/asker.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <memory>
#include <optional>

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

private:
    RecordingAsker asker;
};

QTEST_MAIN(BackgroundExportTest)
#include "backgroundexport_test.moc"
