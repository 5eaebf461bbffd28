// Long work of the main window off the GUI thread: the busy helper keeps the thread serving
// events and shows the busy dialog, and a project save runs on its worker with the window's
// actions disabled, refusing a second save or a close meanwhile.
#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "fileio/importwizard.h"
#include "fileio/textimport.h"
#include "lang/translations.h"
#include "lib/parallel/pool.h"
#include "orvanegui.h"
#include "utils/orvbase/busydialog.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/guithread.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

#include <atomic>
#include <chrono>
#include <thread>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::ScriptedAsker;

namespace {

// Returns the visible wait dialog, or null. It walks the application's widgets, so it belongs on
// the GUI thread; a worker has to reach it through onGuiThread. A dialog that exists but is hidden
// counts as not shown.
WaitDialog *shownBusyDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<WaitDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// A figure window whose figure cannot be written; it records the thread it was asked on.
class FailingFigure : public QObject, public OrvFigureWindow {
public:
    // Stays null until storedFigure is called, so a test can tell a figure that was never asked
    // from one asked on the wrong thread.
    QThread *askedOn = nullptr;
    void setItemname(const std::string &) override {}
    std::string figtype() const override { return "line"; }
    Writer storedFigure(const std::string &) override
    {
        // Recorded before the throw, since nothing after it would run.
        askedOn = QThread::currentThread();
        throw std::runtime_error("the canvas is gone");
    }
    std::string exportorvfig(const std::string &) override { return {}; }
    void saveImage(const std::string &, double, bool) override {}
};

// Fills three columns with multiples of 0.5 that repeat every 977 cells. Such values are exact in
// a double, so a table that was saved and read back can be compared with == and no tolerance.
frame::Frame bigTable(size_t rows)
{
    std::vector<double> v(rows * 3);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = double(i % 977) * 0.5;
    return frame::Frame::fromMatrix(v, rows, 3);
}

// Holds a worker until the GUI thread releases it; a minute bounds a test whose GUI side never
// sees what it waits for.
void waitFor(const std::atomic<bool> &release)
{
    // Running into the limit returns quietly, without an error. The caller's own checks then fail,
    // because what they wait for was never recorded.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!release && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waits on a worker until the GUI thread shows the busy notice.
void waitForNotice()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (bool shown = false; !shown && std::chrono::steady_clock::now() < end;) {
        // The flag is written on the GUI thread and read here only after onGuiThread has returned,
        // so it needs no atomic. Calling this function on the GUI thread would keep the notice
        // from ever showing.
        onGuiThread([&] { shown = shownBusyDialog() != nullptr; });
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Closes a window from inside the next busy work, before its notice shows (as in its first
// 250 ms) or after it; the work goes on until the notice has shown either way.
class CloseDuringWork {
public:
    CloseDuringWork(std::function<void()> close, bool afterNotice)
    {
        // The hook may run for later busy work too, and only the first run may close the window:
        // exchange gives false once and true from then on. The flag sits behind a shared pointer
        // because std::function needs a copyable callable and an atomic cannot be copied.
        auto once = std::make_shared<std::atomic<bool>>(false);
        setBusyWorkStartHook([=] {
            if (once->exchange(true))
                return;
            if (afterNotice)
                waitForNotice();
            onGuiThread(close);
            if (!afterNotice)
                waitForNotice();
        });
    }
    // Takes the hook out again, and with it the references the close callback holds. Declare the
    // object after the window it closes, so that it is destroyed first and no hook outlives the
    // window.
    ~CloseDuringWork() { setBusyWorkStartHook({}); }
    // A copy's destructor would remove the hook while the first object still counts on it.
    CloseDuringWork(const CloseDuringWork &) = delete;
    CloseDuringWork &operator=(const CloseDuringWork &) = delete;
};

// A sheet window of the main window holding one selected column of `rows` values.
ORVTableWidget *longSheet(Orvane &w, size_t rows)
{
    // The new table's window becomes the active one, which is how the sheet is found; the cast
    // gives null if something else is active, and the caller has to check for that.
    w.createNewTable();
    auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
    if (!sheet)
        return nullptr;
    std::vector<double> values(rows);
    // Spreads the values instead of leaving them in rising order: row 0 holds 0, row 1 holds 103 *
    // 0.25 = 25.75, and the pattern repeats every 977 rows.
    for (size_t i = 0; i < rows; ++i)
        values[i] = double((i * 7919) % 977) * 0.25;
    auto data = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value("Dwell"), frame::Column::float64(values)}}));
    // The data goes into the model and the view before the reset, and the column is selected last,
    // so that the selection applies to the new table.
    sheet->data->set(sheet->currentsheet(), data);
    sheet->data->setViewdf(data);
    sheet->resetview();
    sheet->htview->selectColumn(0);
    return sheet;
}

// Lists entries with ".tmp" anywhere in their name. Hidden ones are included, since a temporary
// file whose name starts with a dot would otherwise go unnoticed.
QStringList leftovers(const QDir &dir)
{
    return dir.entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).filter(".tmp");
}

} // namespace

// Each private slot is one test, with init before it and cleanup after it. Most follow one
// pattern: a timer on the GUI thread is started, then a call is made that returns only when its
// work has ended. Whatever the timer callback records while the work is running was therefore
// served inside the wait. The flags start with the values that would fail the test, so a callback
// that never ran cannot pass it.
class OrvaneBusyTest : public QObject {
    Q_OBJECT
    ScriptedAsker m_asker;
    // Shared by all slots, so files from one test are still there in the next. The failed-save
    // test first saves its own kept.orv and only then reads it as the old content.
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        setAsker(&m_asker);
        // Assigning in place keeps the pointer just given to setAsker valid, while it drops the
        // answers and recorded questions of the test before.
        m_asker = ScriptedAsker();
    }
    void cleanup() { setAsker(nullptr); }

    void workRunsOffTheThreadWhichKeepsServing()
    {
        // The work lasts until the GUI thread has served its timer a while and seen the dialog,
        // however slowly a loaded machine runs either thread.
        std::atomic<bool> release{false};
        // The counter, the text and runningSeen are touched on the GUI thread alone. Only release
        // is read by the worker while both threads run, hence the atomic.
        int ticks = 0;
        QString shownText;
        bool runningSeen = false;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            WaitDialog *d = shownBusyDialog();
            // Twenty ticks of 10 ms show that the event loop kept turning, and the dialog must be
            // up as well. Once release is set, later ticks leave the recorded values alone.
            if (ticks < 20 || !d || release)
                return;
            shownText = d->text();
            runningSeen = busyRunning();
            release = true;
        });
        tick.start(10);
        QThread *workedOn = nullptr;
        runBusy(nullptr, QStringLiteral("Sorting 1e6 rows ..."), [&] {
            workedOn = QThread::currentThread();
            waitFor(release);
        });
        // The worker wrote workedOn, but runBusy has returned by now, so reading it here does not
        // race.
        QVERIFY(workedOn && workedOn != QThread::currentThread());
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QCOMPARE(shownText, QStringLiteral("Sorting 1e6 rows ..."));
        QVERIFY(runningSeen);
        QVERIFY(!busyRunning());
        // Gives events still queued at the end of the work a chance to run before the dialog is
        // looked for.
        QCoreApplication::processEvents();
        QVERIFY(!shownBusyDialog());

        // Work that ends before its delay shows no dialog at all: watched while it runs, which
        // lasts until the GUI thread has served a few passes.
        bool quickShown = false;
        std::atomic<bool> served{false};
        int passes = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // One sighting is enough to fail: the flag stays set even if the dialog has gone by
            // the next pass.
            quickShown = quickShown || shownBusyDialog() != nullptr;
            if (++passes == 5)
                served = true;
        });
        // An interval of zero fires on every pass of the event loop, so a dialog could hardly come
        // and go between two looks.
        watch.start(0);
        // The last argument is the delay before the notice. Ten minutes is well beyond the single
        // minute waitFor can last, so a slow machine cannot bring the dialog up by itself.
        runBusy(
            nullptr, QStringLiteral("quick"), [&] { waitFor(served); }, 600000);
        watch.stop();
        QVERIFY(passes >= 5);
        QVERIFY(!quickShown);
    }

    void failuresAndGuiPartsCrossBack()
    {
        QString caught;
        try {
            // The exception is thrown on the worker and has to come out of runBusy on the calling
            // thread with its message whole.
            runBusy(nullptr, QStringLiteral("x"), [] { throw std::runtime_error("disk full"); });
        } catch (const std::exception &e) {
            caught = QString::fromUtf8(e.what());
        }
        QCOMPARE(caught, QStringLiteral("disk full"));

        QThread *ranOn = nullptr;
        // Emptied so that the first message cannot stand in for the second.
        caught.clear();
        runBusy(nullptr, QStringLiteral("x"), [&] {
            onGuiThread([&] { ranOn = QThread::currentThread(); });
            try {
                // Here the error crosses the other way: thrown on the GUI thread, it surfaces on
                // the worker at the onGuiThread call. The worker catches it there, so runBusy
                // itself ends normally.
                onGuiThread([] { throw std::runtime_error("no canvas"); });
            } catch (const std::exception &e) {
                caught = QString::fromUtf8(e.what());
            }
        });
        QCOMPARE(ranOn, qApp->thread());
        QCOMPARE(caught, QStringLiteral("no canvas"));
    }

    void saveRunsOnAWorkerAndRefusesWhatWouldInterfere()
    {
        const QString path = m_dir.filePath("big.orv");
        Orvane w(false);
        w.show();
        // The 4.5 million values are there to make the save outlast several 1 ms ticks. With a
        // small table it could end before the timer is served, and the duringSave check would
        // fail.
        w.model().addnewTablewithdata(bigTable(1500000), std::string("big"));
        m_asker.saveName = path;
        QAction *saveAs = w.findChild<QAction *>(QStringLiteral("actionSaveas"));
        QVERIFY(saveAs && saveAs->isEnabled());

        bool duringSave = false, secondSave = true, actionEnabled = true;
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            if (!w.isSaving() || duringSave)
                return;
            // Set before the second save is tried, because that call asks a question and could let
            // the timer in again; a nested tick then returns at once.
            duringSave = true;
            actionEnabled = saveAs->isEnabled();
            // Must give false and leave the running save alone. It also puts up one notice, which
            // is counted below.
            secondSave = w.saveproject();
        });
        tick.start(1);
        QVERIFY(w.saveproject());
        tick.stop();
        QVERIFY2(duringSave, "the save ended before the window served an event");
        QVERIFY(!secondSave);
        QVERIFY(!actionEnabled);
        QVERIFY(saveAs->isEnabled()); // given back
        QVERIFY(w.isVisible());
        QVERIFY(!w.isSaving());
        QVERIFY(!w.unsaved);
        QVERIFY2(m_asker.asked.filter(QStringLiteral("Save|The project is being saved")).size() ==
                     1,
                 qPrintable(m_asker.asked.join('\n')));

        // What was saved is what the project holds.
        ORVModel back("0.1.0");
        back.loadproject(path.toStdString(), {});
        // The folder is looked up in the loaded project instead of taken by name, so the check
        // rests on what the file holds.
        const std::string folder = back.project().keys().front();
        const TableItem &book = back.getTableItem(folder, "big");
        const TableItem &mine = w.model().getTableItem("Folder1", "big");
        QCOMPARE(book->datalist(), mine->datalist());
        const std::string sheet = mine->datalist().front();
        const frame::Frame &a = book->at(sheet)->data(), &b = mine->at(sheet)->data();
        QCOMPARE(a.columnCount(), b.columnCount());
        for (size_t c = 0; c < a.columnCount(); ++c)
            QVERIFY(a.columnPtr(c)->toDoubles() == b.columnPtr(c)->toDoubles());
    }

    // The main window closed while a save runs closes once the save and its report have
    // ended, asking then as any close does: about what changed during the save.
    void aCloseDuringASaveIsCarriedOutWhenItEnds()
    {
        // The two rounds differ only in whether the project changes while it is being saved.
        // Unchanged, the window goes without a question; with the extra table "late" it has to
        // ask.
        for (const bool changedDuring : {false, true}) {
            const QString path = m_dir.filePath(changedDuring ? "changed.orv" : "kept.orv");
            Orvane w(false);
            w.show();
            w.model().addnewTablewithdata(bigTable(1500000), std::string("big"));
            // init runs once per slot, not per round, so the questions of the first round are
            // dropped here.
            m_asker = ScriptedAsker();
            m_asker.saveName = path;
            // Answers are used in the order the boxes appear. With nothing changed the close asks
            // no question, and the Cancel is left over.
            m_asker.answers = {QMessageBox::Ok, QMessageBox::Cancel}; // report, then the close
            bool duringSave = false, closed = true;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                if (!w.isSaving() || duringSave)
                    return;
                duringSave = true;
                if (changedDuring)
                    w.model().addnewTablewithdata(bigTable(10), std::string("late"));
                // The false returned here puts the close off rather than refusing it: the window
                // remembers the request and acts on it after the save.
                closed = w.close();
            });
            tick.start(1);
            QVERIFY(w.saveproject());
            tick.stop();
            QVERIFY2(duringSave, "the save ended before the window served an event");
            QVERIFY(!closed);
            QVERIFY(QFile::exists(path));
            const auto asked = [&](const QString &lead) {
                return m_asker.asked.filter(lead).size();
            };
            if (changedDuring) {
                // The deferred close may come only after saveproject has returned, so the check
                // keeps serving events until the question appears or the time runs out.
                QTRY_COMPARE(asked("Close|The project has unsaved changes"), 1);
                QVERIFY(w.isVisible()); // Cancel keeps it
            } else {
                QTRY_VERIFY(!w.isVisible());
                QCOMPARE(asked("Close|"), 0);
            }
            // Unlike a second save, a close during the save must not bring up the notice that a
            // save is running.
            QCOMPARE(m_asker.asked.filter("being saved").size(), 0);
            // The report came before the close's question.
            QVERIFY2(m_asker.asked.front().startsWith("Notice|save project finished!"),
                     qPrintable(m_asker.asked.join('\n')));
        }
    }

    // The count is shown, and the notice is wide enough for its whole text, a long project
    // name and the count included.
    void workThatCountsShowsItsPercentage()
    {
        const QString text =
            QStringLiteral("Saving the project a-rather-long-project-name.orv ...");
        const QString expected = text + QStringLiteral("  42 %");
        std::atomic<bool> release{false};
        QString shown;
        int room = 0, needed = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            // The dialog may first appear without the count, so every tick measures again until
            // the full text is there. Release then freezes text and widths, which thus belong to
            // the same moment.
            if (WaitDialog *d = shownBusyDialog(); d && !release) {
                shown = d->text();
                auto *label = d->findChild<QLabel *>(QStringLiteral("label"));
                room = label->contentsRect().width();
                needed = label->fontMetrics().horizontalAdvance(shown);
                release = shown == expected;
            }
        });
        look.start(10);
        runBusy(nullptr, text, [&](BusyProgress &p) {
            // Set before the wait: the worker then stands still, and 42 remains the last count
            // reported until the GUI thread has seen it.
            p.set(42);
            waitFor(release);
        });
        QCOMPARE(shown, expected);
        QVERIFY2(room >= needed, qPrintable(QStringLiteral("%1 < %2").arg(room).arg(needed)));
    }

    // A project is read on a worker: the window serves its events with its actions disabled,
    // and takes the project over at the end, on its own thread.
    void openRunsOnAWorker()
    {
        const QString path = m_dir.filePath("open.orv");
        {
            // Saved from a window of its own, destroyed at the end of the block, so the window
            // under test can get the table only from the file.
            Orvane w(false);
            w.model().addnewTablewithdata(bigTable(1500000), std::string("big"));
            m_asker.saveName = path;
            QVERIFY(w.saveproject());
        }
        Orvane w(false);
        w.show();
        QAction *open = w.findChild<QAction *>(QStringLiteral("actionopenpj"));
        QVERIFY(open && open->isEnabled());
        bool duringOpen = false, actionEnabled = true;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Opening is recognised by busyRunning, and only the first tick that sees it records
            // the state of the action.
            if (!busyRunning() || duringOpen)
                return;
            duringOpen = true;
            actionEnabled = open->isEnabled();
        });
        tick.start(1);
        w.loadproject(path);
        tick.stop();
        QVERIFY2(duringOpen, "the project was read before the window served an event");
        QVERIFY(!actionEnabled);
        QVERIFY(open->isEnabled());
        // Taking the project over must not mark it as changed, or closing straight after opening
        // would ask about saving.
        QVERIFY(!w.unsaved);
        const TableItem &book = w.model().getTableItem("Folder1", "big");
        const std::string sheet = book->datalist().front();
        QCOMPARE(book->at(sheet)->data().rowCount(), size_t(1500000));
        QVERIFY(m_asker.asked.filter(QStringLiteral("Alert")).isEmpty());
    }

    void aFailedSaveKeepsTheOldFileAndSaysWhy()
    {
        const QString path = m_dir.filePath("kept.orv");
        Orvane w(false);
        m_asker.saveName = path;
        // A good save comes first, so that there is earlier content for the failing one to
        // preserve.
        QVERIFY(w.saveproject());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        FailingFigure figure;
        FigureItem record;
        record.formID = &figure;
        record.widgetID = &figure;
        record.figtype = "line";
        w.model().addFigureItem(std::move(record), std::string("broken"));
        // Drops the report of the first save; the count of one below then stands for the failure
        // box alone.
        m_asker.asked.clear();
        QVERIFY(!w.saveproject());
        // The save runs on a worker, yet a figure must be asked for its content on the GUI thread.
        QCOMPARE(figure.askedOn, qApp->thread());
        // The box says the save failed, not that it finished.
        QVERIFY2(m_asker.asked.size() == 1 &&
                     m_asker.asked[0].startsWith("Save failed|save project failed! '" + path +
                                                 "' keeps its previous content.") &&
                     m_asker.asked[0].contains("the canvas is gone"),
                 qPrintable(m_asker.asked.join('\n')));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        QCOMPARE(QDir(m_dir.path())
                     .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                     .filter(".tmp-"),
                 QStringList());
        // The failure path has to enable the actions again too, not just the successful one.
        QVERIFY(saveAsEnabled(w));

        // In Chinese the lead reads in Chinese; the file's name stays as it is.
        lang::Translator zh;
        QVERIFY(zh.load(":/lang/zh-CN.qm"));
        QCoreApplication::installTranslator(&zh);
        // QVERIFY leaves the function at once when it fails, so a guard takes the translator out
        // on every path. It is declared after zh and therefore runs before zh is destroyed.
        const auto english = qScopeGuard([&] { QCoreApplication::removeTranslator(&zh); });
        m_asker.asked.clear();
        QVERIFY(!w.saveproject());
        QVERIFY2(m_asker.asked.size() == 1 &&
                     m_asker.asked[0].startsWith(QString::fromUtf8("保存失败|项目保存失败！'") +
                                                 path + QString::fromUtf8("' 保留其原有内容。")),
                 qPrintable(m_asker.asked.join('\n')));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void importWizardReadsOnAWorker()
    {
        const QString path = m_dir.filePath("long.csv");
        {
            // The inner block closes the file, which writes out its buffer before the wizard opens
            // it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Row 8, for example, reads "8,2,e1": two number columns and a label that cycles
            // through seven names.
            QByteArray text = "time,current,label\n";
            for (int i = 0; i < 400000; ++i)
                text += QByteArray::number(i) + "," + QByteArray::number(i * 0.25) + ",e" +
                        QByteArray::number(i % 7) + "\n";
            f.write(text);
        }
        fileio::ImportWizard w(nullptr, path);
        bool duringRead = false, enabledDuring = true, again = true;
        QString againError;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!busyRunning() || duringRead)
                return;
            duringRead = true;
            enabledDuring = w.isEnabled();
            again = w.preview();
            // Read at once, since the outer preview is still running and may set the error anew
            // when it ends.
            againError = w.lastError();
        });
        tick.start(1);
        QVERIFY2(w.preview(), qPrintable(w.lastError()));
        tick.stop();
        QVERIFY2(duringRead, "the file was read before the wizard served an event");
        QVERIFY(!enabledDuring);
        QVERIFY(!again);
        QCOMPARE(againError, QStringLiteral("the file is still being read"));
        QVERIFY(w.isEnabled());

        // The same table as the reader gives on this thread.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        // Uses the wizard's own options, so a difference can come only from reading on the worker.
        // The reader gets a view of the bytes, for which all has to stay alive.
        const frame::Frame direct =
            fileio::readDelimitedText({all.constData(), size_t(all.size())}, w.options());
        QVERIFY(w.table());
        QCOMPARE(w.table()->rowCount(), direct.rowCount());
        QCOMPARE(w.table()->columnCount(), direct.columnCount());
        for (size_t c = 0; c < direct.columnCount(); ++c)
            QVERIFY(w.table()->columnAt(c).values() == direct.columnAt(c).values());
    }

    void sheetSortFindsTheOrderOnAWorker()
    {
        const size_t rows = 1000000;
        std::vector<double> v(rows), w2(rows);
        for (size_t i = 0; i < rows; ++i) {
            // 7919 shares no factor with 1000000, so each value from 0 to 999999 occurs exactly
            // once: row 1 holds 7919 and row 127 holds 5713. Without ties there is one right
            // order.
            v[i] = double((i * 7919) % rows);
            // Column b remembers each row's original place, which later shows whether whole rows
            // moved.
            w2[i] = double(i);
        }
        std::vector<std::pair<Value, frame::Column>> columns;
        columns.emplace_back(Value("a"), frame::Column::float64(v));
        columns.emplace_back(Value("b"), frame::Column::float64(w2));
        OrvTbModel book;
        book.addsheet(std::string("Sheet1"),
                      std::make_shared<OrvArray>(frame::Frame::fromColumns(std::move(columns))));
        ORVTableWidget window(&book);
        window.show();
        window.htview->selectColumn(0);

        bool during = false, enabledDuring = true, closed = true;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!busyRunning() || during)
                return;
            during = true;
            enabledDuring = window.isEnabled();
            closed = window.close();
        });
        tick.start(1);
        window.sortbycolumn(true);
        tick.stop();
        QVERIFY2(during, "the sort ended before the window served an event");
        QVERIFY(!enabledDuring);
        QVERIFY(!closed);
        // Looked at straight after the sort, with no event pass in between, because a close asked
        // for during busy work may be carried out afterwards.
        QVERIFY(window.isVisible() && window.isEnabled());

        const frame::Frame &df = book.at("Sheet1")->data();
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        QVERIFY(df.columnPtr(0)->toDoubles() == sorted);
        // The rows moved whole: b follows a.
        const std::vector<double> b = df.columnPtr(1)->toDoubles();
        // b[i] is the row the value came from, so v at that row must equal the sorted value. The
        // first, middle and last rows serve as samples.
        for (size_t i : {size_t(0), rows / 2, rows - 1})
            QCOMPARE(v[size_t(b[i])], sorted[i]);
        // A single undo has to bring back the old order of the whole column.
        window.undoStack->undo();
        QVERIFY(book.at("Sheet1")->data().columnPtr(0)->toDoubles() == v);
    }

    // Each window that waits for busy work, closed meanwhile: the work ends whole, nothing of
    // it is left behind, and the window closes once it has ended (the wait never holds a
    // window the close deleted).
    void aWindowClosedDuringItsWaitClosesOnceTheWorkEnds()
    {
        for (const bool afterNotice : {false, true}) {
            const QString when = afterNotice ? "after the notice" : "before the notice";
            QTemporaryDir dir;
            {
                const QString path = dir.filePath("closed.orv");
                {
                    Orvane source(false);
                    source.model().addnewTablewithdata(bigTable(1000), std::string("small"));
                    m_asker.saveName = path;
                    QVERIFY(source.saveproject());
                }
                Orvane w(false);
                w.show();
                const CloseDuringWork closing([&] { w.close(); }, afterNotice);
                w.loadproject(path);
                // The window goes only after loadproject has returned and events are served again,
                // hence the repeated check.
                QTRY_VERIFY2(!w.isVisible(), qPrintable("main window, " + when));
                // Although the window was closed, its model must have taken the project over
                // completely.
                QVERIFY(w.model().getTableItem("Folder1", "small"));
            }
            {
                Orvane w(false);
                // Stands in for the layout dialog, which would wait for a user: it accepts at once
                // with a single axis that fills the figure.
                visualization::CustomPlot::askLayout = [](QWidget *) {
                    visualization::CustomPlot::Answer a{
                        {{"ax0", {0, 1}, {0, 1}}}, {"default"}, {1, 1}, {16.0, 12.0}};
                    return std::pair<bool, std::optional<visualization::CustomPlot::Answer>>{true,
                                                                                             a};
                };
                w.allfigureentry("actioncustomplot");
                QCOMPARE(w.mdiMain->subWindowList().size(), 1);
                QMdiSubWindow *sub = w.mdiMain->subWindowList().front();
                // A QPointer turns null when the figure is deleted, so the test can see the
                // deletion without touching a dead object.
                QPointer<visualization::Fig2DCore> figure =
                    qobject_cast<visualization::Fig2DCore *>(sub->widget());
                QVERIFY(figure);
                const QString path = dir.filePath("closed.orvfig");
                m_asker.answers = {QMessageBox::Yes}; // "Delete the current figure!"
                const CloseDuringWork closing([&] { sub->close(); }, afterNotice);
                // The figure is asked to close while its own export is running. It has to live
                // until this call has finished with it and the file is complete.
                figure->exportorvfig(path.toStdString());
                QTRY_VERIFY2(!figure, qPrintable("figure window, " + when));
                QVERIFY(QFile::exists(path));
                QCOMPARE(leftovers(dir.path()), QStringList());
            }
            {
                OrvTbModel book;
                book.addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(bigTable(1000)));
                ORVTableWidget window(&book);
                window.show();
                const CloseDuringWork closing([&] { window.close(); }, afterNotice);
                window.datadestribe();
                QTRY_VERIFY2(!window.isVisible(), qPrintable("sheet window, " + when));
            }
            // A figure's statistics over a sheet's long column, its sheet or the main window
            // closed meanwhile: the figure is drawn whole and kept, then the closed window goes.
            for (const bool closeMain : {false, true}) {
                const QString which = closeMain ? "main window" : "sheet window";
                Orvane w(false);
                w.show();
                // One row more than the limit for working on the GUI thread sends the statistics
                // to a worker. A shorter column might never start busy work, and then nothing
                // would be closed.
                ORVTableWidget *sheet = longSheet(w, visualization::kStatisticsOnWorker + 1);
                QVERIFY(sheet);
                QPointer<QMdiSubWindow> sheetFrame =
                    qobject_cast<QMdiSubWindow *>(sheet->parentWidget());
                m_asker.answers = {QMessageBox::Discard}; // the main window's unsaved project
                // The callback closes either the main window or the sheet's frame; the casts to
                // void give both branches of the conditional one type.
                const CloseDuringWork closing(
                    [&] { closeMain ? (void)w.close() : (void)sheetFrame->close(); }, afterNotice);
                w.allfigureentry("actionViolinchart");
                // The figure must be in the project even though a window it depends on was told to
                // close during the computation.
                QVERIFY2(w.model().project().at("Folder1").Figure.size() == 1,
                         qPrintable("figure statistics, " + which + ", " + when + ": " +
                                    m_asker.asked.join('\n')));
                if (closeMain)
                    QTRY_VERIFY2(!w.isVisible(), qPrintable("figure statistics, " + when));
                else
                    QTRY_VERIFY2(!sheetFrame, qPrintable("figure statistics, " + when));
            }
            {
                const QString path = dir.filePath("short.csv");
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("time,current\n0,1\n1,2\n");
                f.close();
                fileio::ImportWizard wizard(nullptr, path);
                wizard.show();
                const CloseDuringWork closing([&] { wizard.close(); }, afterNotice);
                // A close during the read must not turn it into a failure: preview still returns
                // true, and the wizard disappears afterwards.
                QVERIFY2(wizard.preview(), qPrintable(wizard.lastError()));
                QTRY_VERIFY2(!wizard.isVisible(), qPrintable("import wizard, " + when));
            }
        }
    }

    // A Cancel served in the same pass of the loop as the timer that shows the notice (both
    // overdue after the GUI thread was held) stops the work: it used to be taken for the
    // notice's closing at the end, and the held window then waited for the whole work.
    void aCancelServedAsTheNoticeShowsStopsTheWork()
    {
        bool clicked = false;
        QTimer poll;
        poll.setSingleShot(true);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (WaitDialog *d = shownBusyDialog())
                if (auto *buttons = d->findChild<QDialogButtonBox *>()) {
                    // Clicks the real button, so the stop takes the same path as a user's Cancel.
                    buttons->button(QDialogButtonBox::Cancel)->click();
                    clicked = true;
                }
        });
        // Served inside the wait, so after its notice timer was started: the Cancel's timer
        // comes due after the notice's, however long the worker took to start.
        QTimer::singleShot(0, [&] {
            // The notice is due after 50 ms and this timer after 100 ms, while the sleep holds the
            // GUI thread for 400 ms. Both are overdue when it wakes, and the loop serves them
            // together, the notice first.
            poll.start(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        });
        bool stopped = false;
        try {
            runBusyHoldingInput(
                nullptr, QStringLiteral("Computing ..."),
                [] {
                    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                    // The loop itself never looks for a cancel. The stop has to surface as
                    // parallel::Stopped out of parallel::run; otherwise the work lasts the full
                    // minute and stopped remains false.
                    while (std::chrono::steady_clock::now() < end)
                        parallel::run(4, [](size_t) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        });
                },
                50);
        } catch (const parallel::Stopped &) {
            stopped = true;
        }
        // Checked first, so that a dialog that never appeared is told apart from a Cancel that had
        // no effect.
        QVERIFY(clicked);
        QVERIFY(stopped);
    }

    // A thread the system cannot make fails the work at once, instead of leaving the notice
    // up for ever.
    void aWorkerThatCannotStartFailsTheWork()
    {
        setThreadStartsFail(true);
        // The switch outlives this test, and a failed check returns early; without the guard, the
        // busy work of later tests would fail as well.
        const auto restore = qScopeGuard([] { setThreadStartsFail(false); });
        bool ran = false;
        QString caught;
        try {
            runBusy(nullptr, QStringLiteral("x"), [&] { ran = true; });
        } catch (const std::exception &e) {
            caught = QString::fromUtf8(e.what());
        }
        // The work must not fall back to running on the calling thread: the error is reported and
        // the callback is never entered.
        QVERIFY(!ran);
        QCOMPARE(caught, threadStartFailed());
        QVERIFY(!busyRunning());
    }

    void screenshot()
    {
        const QByteArray out = qgetenv("ORVANE_SCREENSHOT_DIR");
        if (out.isEmpty())
            QSKIP("set ORVANE_SCREENSHOT_DIR to write the pictures");
        // The picture is taken at 400 ms, after the notice's usual 250 ms delay and before the
        // work ends at 600 ms. Outside that span there would be no dialog to grab.
        QTimer::singleShot(400, [&] {
            if (WaitDialog *d = shownBusyDialog())
                d->grab().save(QString(out) + "/busydialog.png");
        });
        runBusy(nullptr, QStringLiteral("Saving the project big.orv ..."),
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(600)); });
        QVERIFY(QFile::exists(QString(out) + "/busydialog.png"));
    }

private:
    // Kept out of the private slots, since Qt Test would run a slot as a test of its own. A
    // missing action counts as disabled.
    static bool saveAsEnabled(Orvane &w)
    {
        QAction *a = w.findChild<QAction *>(QStringLiteral("actionSaveas"));
        return a && a->isEnabled();
    }
};

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<OrvaneBusyTest>(argc, argv);
}

#include "orvanegui_busy_test.moc"
