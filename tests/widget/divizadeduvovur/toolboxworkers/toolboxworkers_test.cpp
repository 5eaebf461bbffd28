// The batch worker: which signals a batch takes, its progress and files equal to a
// one-thread run, one `finished` whatever fails, failures listed, the snapshot the window
// cannot disturb, and how extraction results become signals.
#include "widget/divizadeduvovur/toolboxworkers.h"

#include "../signaltestutil.h"

#include "lib/io/npy.h"
#include "lib/parallel/threads.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "support/testsupport.h"
#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"
#include "widget/guitestsupport.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace orvane;
using namespace orvane::toolboxworkers;

namespace {

// A ramp trace with four signals: 0 plain, 1 analysed, 2 analysed with a marked event, 3 plain.
std::unique_ptr<SignalModel> fourSignals()
{
    // The model has 4000 samples at 10 kHz, so sample 10 lies at 1 ms. Tests count on these sizes
    // for their progress values and start indices.
    auto m = test::rampModel(4000, 10000);
    // A wavy trace, so that no window is constant.
    auto raw = std::make_shared<std::vector<double>>(4000);
    // The sine swings by 10 either way and i % 7 adds a sawtooth of 0 to 6, so neighbouring
    // samples differ even where the sine is flat at its peaks.
    for (size_t i = 0; i < raw->size(); ++i)
        (*raw)[i] = std::sin(double(i) * 0.05) * 10 + double(i % 7);
    m->setRawdata(raw);
    // A margin of 50 samples on each side of a signal: signal1, 900 to 1500, is read together with
    // 850 to 1550. The tests that overwrite signal1 fill exactly that wider range.
    m->baseindex = 50;
    // The bounds are sample indices into the trace and the last number is the signal's own.
    // Without an event table the signal counts as not analysed, so input 2 and input 3 pass it by.
    m->store("signal0", SignalArray(test::record(100, 600, 0)));
    m->store("signal1", SignalArray(test::record(900, 1500, 1, test::eventTable(1, 2))));
    m->store("signal2",
             SignalArray(test::record(1900, 2600, 2, test::eventTable(2, 2, 12, 0.5, 1, 1))));
    m->store("signal3", SignalArray(test::record(3000, 3800, 3)));
    return m;
}

// The record of a spectrum batch that writes data files only. Input picks the signals: 1 takes
// all, 2 those with an event table, 3 those with a marked event; 0 and unknown numbers take none.
ValueDict psdParm(int input, const std::string &folder, const std::string &suffix = ".csv")
{
    // The analysis settings travel in a record of their own, nested under the key that the run
    // method reads, here psdprops.
    ValueDict props;
    props.set("window", Value("hann"));
    props.set("nfft", Value(256));
    props.set("detrend", Value("constant"));
    props.set("scaling", Value("density"));
    ValueDict p;
    p.set("input", Value(input));
    p.set("tofigure", Value(false));
    p.set("tofile", Value(true));
    p.set("folder", Value(folder));
    p.set("suffix", Value(suffix));
    p.set("psdprops", Value(props));
    return p;
}

// Builds the record for the other analyses on top of psdParm: the spectrum settings go out,
// figures are switched on, and the given settings go in under the analysis's own key. The key must
// match the run method the test then calls.
ValueDict analysisParm(const char *key, ValueDict props, int input, const std::string &folder,
                       const std::string &suffix = ".mat")
{
    ValueDict p = psdParm(input, folder, suffix);
    p.erase("psdprops");
    p.set("tofigure", Value(true));
    p.set(key, Value(props));
    return p;
}

// Names only, sorted, without subfolders. Since '.' sorts before '_', a signal's data file comes
// ahead of its figures: signal0.mat, signal0_stft.svg, signal0_stft.tif. A missing folder gives an
// empty list.
QStringList filesIn(const std::string &folder)
{
    return QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name);
}

// A file that cannot be opened reads as empty, so tests compare the lists of names first and the
// bytes afterwards; two missing files would otherwise count as equal.
QByteArray contents(const std::string &folder, const QString &name)
{
    QFile f(QString::fromStdString(folder) + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What one run reported: the progress values in the order sent, how often it said finished, and
// the failure list. A run that sends no failure list leaves failed empty.
struct Outcome {
    QList<int> progress;
    int finished = 0;
    QStringList failed;
};

// Runs `run` on the worker and waits for its one `finished`.
Outcome runAndWait(RunBatch &w, void (RunBatch::*run)(), bool onThread = false)
{
    Outcome o;
    // These connections come before the run, since the direct call further down can emit every
    // signal before it returns.
    QObject::connect(&w, &RunBatch::_trigger, [&](int v) { o.progress << v; });
    QObject::connect(&w, &RunBatch::finished, [&](bool) { ++o.finished; });
    QObject::connect(&w, &RunBatch::failed, [&](const QStringList &l) { o.failed = l; });
    if (onThread) {
        QThread thread;
        // The worker moves before the thread starts. The started signal then calls the run method
        // on the worker's new thread, so the run does not occupy the calling thread, which goes on
        // serving events.
        w.moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, &w, run);
        thread.start();
        (void)QTest::qWaitFor([&] { return o.finished > 0; }, 120000);
        // quit only asks the event loop to end; wait holds this function until the thread has
        // ended. The thread object is a local, and Qt aborts the program when a QThread is
        // destroyed while still running.
        thread.quit();
        thread.wait();
    } else {
        (w.*run)();
        (void)QTest::qWaitFor([&] { return o.finished > 0; }, 120000);
    }
    QTest::qWait(20); // nothing may follow `finished`
    // This helper returns a value, so the macros that leave a test with a bare return do not fit
    // here. qFail records the failure and the caller still receives the outcome. A count of 0
    // means the wait ran out, 2 or more a repeated end.
    if (o.finished != 1)
        QTest::qFail("the run did not end with exactly one finished", __FILE__, __LINE__);
    return o;
}

// Records the figure paths instead of drawing them.
struct FakeSaver {
    // The list is shared, so the saver handed to a worker and the test that reads the names
    // afterwards see the same one, even when the function object is copied.
    std::shared_ptr<QStringList> paths = std::make_shared<QStringList>();
    FigureSaver saver()
    {
        // The lambda captures a copy of the pointer instead of this, so it does not depend on how
        // long the FakeSaver lives.
        auto p = paths;
        // Only the part after the last slash is kept. Two runs that write to different folders can
        // then be compared name by name.
        return [p](const plot::Figure &, const std::string &path) {
            *p << QString::fromStdString(path).section('/', -1);
        };
    }
};

// Runs the pool batch on its thread and waits for its end: the progress values it sent.
QList<int> runPool(WorkerSTFT &w)
{
    QList<int> progress;
    // Connected before start, because the first value, 0 for a batch over all signals, may be sent
    // as soon as the thread runs.
    QObject::connect(&w, &WorkerSTFT::_trigger, [&](int v) { progress << v; });
    w.start();
    (void)QTest::qWaitFor([&] { return w.isFinished(); }, 120000);
    // Sent before the thread ended.
    QCoreApplication::sendPostedEvents();
    return progress;
}

// Settings for a short-time transform. The shortest signal, signal0, has 500 samples, so a
// 64-sample segment fits into each of the four.
ValueDict stftProps()
{
    ValueDict props;
    props.set("window", Value("hann"));
    props.set("nperseg", Value(64));
    props.set("detrend", Value(false));
    return props;
}

// The arrays a data file holds, by name, as numpy and scipy read them.
QString arraysIn(const std::string &file)
{
    // The path is put in single quotes because folder names built from data tags, such as "all,
    // mat", can hold spaces. The names are sorted before printing, so the expected text does not
    // depend on the order in the file.
    const std::string cmd = test::python() +
                            " -c \"import sys, numpy, scipy.io; f = sys.argv[1]; print(' '.join("
                            "sorted(numpy.load(f).files if f.endswith('.npz') else "
                            "[v[0] for v in scipy.io.whosmat(f)])))\" '" +
                            file + "'";
    // When the command fails, its output comes back behind "failed: ". The comparison in the test
    // then shows why, instead of an empty list.
    std::string out;
    return test::runCommand(cmd, &out) == 0 ? QString::fromStdString(out).trimmed()
                                            : QString::fromStdString("failed: " + out);
}

} // namespace

// Qt Test calls the private slots one by one and feeds a test from the slot of the same name
// ending in _data, once per row. Each test builds its own models and scratch folders. Switches
// that are global to the program, such as failing thread starts and the export hook, must be put
// back by the test that sets them.
class ToolboxWorkersTest : public QObject {
    Q_OBJECT
private slots:
    void selection_data();
    void selection();
    void allCoresMatchOneThread();
    void stopBeforeStart();
    void noModel();
    void timeFrequencyFiles_data();
    void timeFrequencyFiles();
    void constantSignalRecurrence();
    void failuresListedOnce();
    void snapshotIgnoresLaterEdits();
    void splitRows();
    void splitByLabel_data();
    void splitByLabel();
    void cuttingWithoutParameter();
    void applySkipsDeletedSignals();
    void multistepOverAllSignals();
    void extractionKeepsTheFitColumns_data();
    void extractionKeepsTheFitColumns();
    void float32TraceRunsAsItsArray();
    void filesAgainstReference();
    void spectrumFigure_data();
    void spectrumFigure();
    void spectrumFigureFileAt300Dpi();
    void figuresToLookAt();
    void poolBatch_data();
    void poolBatch();
    void poolFailureStaysWithItsSignal();
    void poolEndsWithNoThreadLeft();
    void poolSavesItsFiguresOnTheGuiThread();
    void batchOnTheGuiThreadDrawsOnExportWorkers();
};

void ToolboxWorkersTest::poolBatch_data()
{
    // The arrays column names what the first data file must hold; an empty text means there is no
    // file to open.
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("arrays");
    // Four signals give the steps 0, 25, 50 and 75, that is index / 4 in percent. Each signal
    // leaves one data file and two figures, twelve files in all.
    QTest::newRow("all, mat") << 1 << ".mat" << QList<int>{0, 25, 50, 75}
                              << QStringList{"signal0.mat", "signal0_stft.svg", "signal0_stft.tif",
                                             "signal1.mat", "signal1_stft.svg", "signal1_stft.tif",
                                             "signal2.mat", "signal2_stft.svg", "signal2_stft.tif",
                                             "signal3.mat", "signal3_stft.svg", "signal3_stft.tif"}
                              << "amp f t";
    // Progress counts the model's signals but is sent for the chosen ones only.
    QTest::newRow("marked, npy") << 3 << ".npy" << QList<int>{50}
                                 << QStringList{"signal2.npy.npz", "signal2_stft.svg",
                                                "signal2_stft.tif"}
                                 << "amp f rawdata t";
    // Nothing is chosen here, so the pool batch sends no progress at all. RunBatch differs: in the
    // selection test it still reports 0 to 75 when no signal matches.
    QTest::newRow("current never reaches the pool")
        << 0 << ".mat" << QList<int>{} << QStringList{} << "";
}

// Items per chosen signal on a pool of at most ten, progress as each is queued, every file
// written by the time the thread ends; the MATLAB file leaves the samples out.
void ToolboxWorkersTest::poolBatch()
{
    QFETCH(int, input);
    QFETCH(QString, suffix);
    QFETCH(QList<int>, progress);
    QFETCH(QStringList, files);
    QFETCH(QString, arrays);
    const std::string dir = test::scratchDir(std::string("tbw_pool_") + QTest::currentDataTag());
    auto model = fourSignals();
    WorkerSTFT w(model.get(),
                 analysisParm("stftparm", stftProps(), input, dir, suffix.toStdString()));
    // Creates an empty file under each figure's name. The folder then shows which figures were
    // asked for without the cost of drawing them, and a path that cannot be opened turns up in the
    // failure list.
    w.task->setFigureSaver([](const plot::Figure &, const std::string &path) {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + path);
    });
    // The run has to come first: the file list and the failures are complete only once the thread
    // has ended.
    QCOMPARE(runPool(w), progress);
    QCOMPARE(filesIn(dir), files);
    QVERIFY(w.task->failures().isEmpty());
    // The first name in the sorted list is the data file, so its arrays can be read by name. The
    // .npy file also holds rawdata, which the .mat file lacks.
    if (!arrays.isEmpty())
        QCOMPARE(arraysIn(dir + "/" + files.first().toStdString()), arrays);
}

// One figure that cannot be saved spoils only its own signal. The failed .svg also costs signal1
// its .mat, while its .tif stands and signal2 gets all three files.
void ToolboxWorkersTest::poolFailureStaysWithItsSignal()
{
    const std::string dir = test::scratchDir("tbw_pool_failure");
    auto model = fourSignals();
    WorkerSTFT w(model.get(), analysisParm("stftparm", stftProps(), 2, dir, ".mat"));
    w.task->setFigureSaver([](const plot::Figure &, const std::string &path) {
        if (QString::fromStdString(path).endsWith("signal1_stft.svg"))
            throw std::runtime_error("the disk is full");
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + path);
    });
    // Input 2 picks the signals at positions 1 and 2 of four, hence 25 and 50. The failure does
    // not change the progress, as a value stands for an item queued and not for one that
    // succeeded.
    QCOMPARE(runPool(w), (QList<int>{25, 50}));
    QCOMPARE(filesIn(dir), (QStringList{"signal1_stft.tif", "signal2.mat", "signal2_stft.svg",
                                        "signal2_stft.tif"}));
    // An entry is the signal's key, a colon and the text of the exception. Nothing is added for
    // signal2.
    QCOMPARE(w.task->failures(), QStringList{"signal1: the disk is full"});
}

// With no thread to be had for its items, the batch's own thread runs them all.
void ToolboxWorkersTest::poolEndsWithNoThreadLeft()
{
    const std::string dir = test::scratchDir("tbw_pool_nothread");
    auto model = fourSignals();
    WorkerSTFT w(model.get(), analysisParm("stftparm", stftProps(), 2, dir, ".mat"));
    w.task->setFigureSaver([](const plot::Figure &, const std::string &path) {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + path);
    });
    parallel::setThreadStartsFail(true);
    // The switch reaches beyond this test, and a failing comparison leaves the function early. The
    // guard puts it back on every way out, so later tests get their threads again.
    const auto restore = qScopeGuard([] { parallel::setThreadStartsFail(false); });
    // Progress and files are the same as with a working pool; only the thread that does the work
    // differs.
    QCOMPARE(runPool(w), (QList<int>{25, 50}));
    QVERIFY(w.isFinished());
    QCOMPARE(filesIn(dir), (QStringList{"signal1.mat", "signal1_stft.svg", "signal1_stft.tif",
                                        "signal2.mat", "signal2_stft.svg", "signal2_stft.tif"}));
    QVERIFY(w.task->failures().isEmpty());
}

// No saver is set here, so the figures go through the real writer. runPool waits by serving events
// on this thread, which lets the pool hand its figures over; a wait that blocked this thread would
// hold up the very work it waits for.
void ToolboxWorkersTest::poolSavesItsFiguresOnTheGuiThread()
{
    const std::string dir = test::scratchDir("tbw_pool_gui");
    auto model = fourSignals();
    WorkerSTFT w(model.get(), analysisParm("stftparm", stftProps(), 3, dir, ".csv"));
    QCOMPARE(runPool(w), QList<int>{50});
    QVERIFY2(w.task->failures().isEmpty(), qPrintable(w.task->failures().join("; ")));
    // The .csv type has no data file for this analysis, so only the figures appear and this does
    // not count as a failure.
    QCOMPARE(filesIn(dir), (QStringList{"signal2_stft.svg", "signal2_stft.tif"}));
    QVERIFY(QFileInfo(QString::fromStdString(dir + "/signal2_stft.tif")).size() > 0);
    // The task refuses to wait for the pool where the pool waits for it.
    Task task(model.get(), analysisParm("stftparm", stftProps(), 3, dir, ".csv"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, task.start());
}

// A batch run on the GUI thread itself hands its figures to the export workers: drawn off the
// GUI thread, written by the time it says finished, and equal to the files of the same batch
// on a thread of its own.
void ToolboxWorkersTest::batchOnTheGuiThreadDrawsOnExportWorkers()
{
    auto model = fourSignals();
    ValueDict props;
    props.set("pixel", Value("16"));
    const std::string onGui = test::scratchDir("tbw_guifigures");
    const std::string onThread = test::scratchDir("tbw_threadfigures");
    // The hook is called on the export threads, possibly several at once, so the list of thread
    // ids needs a lock.
    std::mutex lock;
    std::vector<std::thread::id> drawn;
    plot::setExportStepHookForTesting([&](const std::string &, int) {
        std::lock_guard g(lock);
        drawn.push_back(std::this_thread::get_id());
        return true;
    });
    RunBatch here(model.get(), analysisParm("plotparm", props, 3, onGui));
    QStringList atFinish;
    // The folder is listed inside the handler, at the moment finished is sent. Listing it after
    // runAndWait would also accept files that arrived during the extra wait.
    connect(&here, &RunBatch::finished, this, [&] { atFinish = filesIn(onGui); });
    const Outcome a = runAndWait(here, &RunBatch::runRecurrencePlot);
    RunBatch there(model.get(), analysisParm("plotparm", props, 3, onThread));
    const Outcome b = runAndWait(there, &RunBatch::runRecurrencePlot, true);
    // The hook refers to the lock and the list of this function, so it is taken out only after the
    // running exports have come to an end.
    QTRY_COMPARE_WITH_TIMEOUT(plot::exportsRunning(), 0, 120000);
    plot::setExportStepHookForTesting({});
    QVERIFY2(a.failed.isEmpty() && b.failed.isEmpty(),
             qPrintable((a.failed + b.failed).join("; ")));
    QCOMPARE(atFinish, (QStringList{"signal2.mat", "signal2_replot.svg", "signal2_replot.tif"}));
    // Compares names before contents, so the loop below walks a list that both folders share.
    QCOMPARE(filesIn(onThread), atFinish);
    // The figures alike (the MAT file carries the second it was made in).
    for (const QString &f : atFinish)
        if (!f.endsWith(".mat"))
            QCOMPARE(contents(onGui, f), contents(onThread, f));
    // The loop would pass on an empty list, so at least one drawing step must have been seen. The
    // ids come from both runs, and neither may have drawn on this thread.
    QVERIFY(!drawn.empty());
    for (std::thread::id t : drawn)
        QVERIFY(t != std::this_thread::get_id());
}

// The four signals are built to tell the choices apart: two have event tables and one of these has
// a marked event, so inputs 1, 2 and 3 give four, two and one file.
void ToolboxWorkersTest::selection_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("all") << 1
                         << QStringList{"signal0.csv", "signal1.csv", "signal2.csv", "signal3.csv"};
    QTest::newRow("completed") << 2 << QStringList{"signal1.csv", "signal2.csv"};
    QTest::newRow("marked") << 3 << QStringList{"signal2.csv"};
    QTest::newRow("current never reaches the worker") << 0 << QStringList{};
    // A number outside the known choices selects nothing and is not an error; the run still ends
    // in the normal way.
    QTest::newRow("unknown") << 7 << QStringList{};
}

void ToolboxWorkersTest::selection()
{
    QFETCH(int, input);
    QFETCH(QStringList, files);
    const std::string dir = test::scratchDir(std::string("tbw_sel_") + QTest::currentDataTag());
    auto model = fourSignals();
    RunBatch w(model.get(), psdParm(input, dir));
    const Outcome o = runAndWait(w, &RunBatch::runpsd);
    QCOMPARE(filesIn(dir), files);
    // Progress counts every signal, chosen or not, and never reaches 100.
    QCOMPARE(o.progress, (QList<int>{0, 25, 50, 75}));
    // An empty selection is no failure, so the list stays empty in each row.
    QVERIFY(o.failed.isEmpty());
    // The header is compared byte for byte. The second caption holds commas and therefore stands
    // in quotes, as CSV needs.
    if (!files.isEmpty())
        QCOMPARE(contents(dir, files.first()).split('\n').first(),
                 QByteArray("Frequenct(Hz),\"PSD(['Hz', '$pA^2/Hz$'])\""));
}

// The same batch runs once on a single thread and once with the default number of threads on a
// thread of its own. Results may be computed in any order, but progress, file names and file
// contents must not show it.
void ToolboxWorkersTest::allCoresMatchOneThread()
{
    const std::string one = test::scratchDir("tbw_one"), all = test::scratchDir("tbw_all");
    auto model = fourSignals();
    ValueDict props;
    props.set("pixel", Value("64"));
    // The type is .npy because a .mat file carries its creation time, which would make the two
    // runs differ in their bytes.
    RunBatch serial(model.get(), analysisParm("plotparm", props, 1, one, ".npy"));
    serial.setMaxThreads(1);
    FakeSaver s1;
    serial.setFigureSaver(s1.saver());
    RunBatch parallel(model.get(), analysisParm("plotparm", props, 1, all, ".npy"));
    FakeSaver s2;
    parallel.setFigureSaver(s2.saver());
    const Outcome a = runAndWait(serial, &RunBatch::runRecurrencePlot);
    const Outcome b = runAndWait(parallel, &RunBatch::runRecurrencePlot, true);
    QCOMPARE(b.progress, a.progress);
    QCOMPARE(a.progress, (QList<int>{0, 25, 50, 75}));
    QCOMPARE(filesIn(all), filesIn(one));
    QCOMPARE(filesIn(one).size(), 4);
    for (const QString &f : filesIn(one))
        QCOMPARE(contents(all, f), contents(one, f));
    QStringList p1 = *s1.paths, p2 = *s2.paths;
    // With several threads the figures can reach the saver in a different order, so both lists are
    // sorted before they are compared.
    p1.sort();
    p2.sort();
    QCOMPARE(p2, p1);
    // Four signals with two figures each, .svg and .tif.
    QCOMPARE(p1.size(), 8);
    QVERIFY(p1.contains("signal0_replot.tif") && p1.contains("signal0_replot.svg"));
}

void ToolboxWorkersTest::stopBeforeStart()
{
    const std::string dir = test::scratchDir("tbw_stop");
    auto model = fourSignals();
    RunBatch w(model.get(), psdParm(1, dir));
    // The flag is set before the run begins, so not even the first progress value, 0, is sent.
    // runAndWait still demands exactly one finished: a stopped run has to report its end.
    w.stopsignal = true;
    const Outcome o = runAndWait(w, &RunBatch::runpsd);
    QVERIFY(o.progress.isEmpty());
    QVERIFY(filesIn(dir).isEmpty());
}

// Without a model a run neither crashes nor stays silent. The transform lists one failure, the
// extraction sends one outcome with a false flag, and both still finish.
void ToolboxWorkersTest::noModel()
{
    RunBatch w(nullptr, psdParm(1, "/nonexistent"));
    const Outcome o = runAndWait(w, &RunBatch::runstft);
    QCOMPARE(o.failed.size(), 1);
    QVERIFY(o.failed.first().contains("no signal model"));
    RunBatch x(nullptr, {});
    QList<QPair<bool, QString>> outcomes;
    connect(&x, &RunBatch::nanoporetriger, [&](bool ok, const QString &t) {
        outcomes.append({ok, t});
    });
    // The frame's result signal carries (flag, dictionary); no run emits it.
    QCOMPARE(QMetaMethod::fromSignal(&RunBatch::resultsignal).parameterTypes(),
             (QList<QByteArray>{"bool", "orvane::ValueDict"}));
    // Counted during the extraction below, whose outcome must arrive through nanoporetriger alone.
    int results = 0;
    connect(&x, &RunBatch::resultsignal, [&](bool, const ValueDict &) { ++results; });
    runAndWait(x, &RunBatch::runnanoporeanalysis);
    QCOMPARE(outcomes.size(), 1);
    QVERIFY(!outcomes.first().first);
    QCOMPARE(results, 0);
}

// Data files and figures are expected separately, because the figures go to a recording saver and
// never reach the folder.
void ToolboxWorkersTest::timeFrequencyFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("figures");
    QTest::newRow("stft mat") << "stft"
                              << ".mat" << QStringList{"signal1.mat", "signal2.mat"}
                              << QStringList{"signal1_stft.svg", "signal1_stft.tif",
                                             "signal2_stft.svg", "signal2_stft.tif"};
    // For the .npy type the data file is an archive of several arrays, and its name ends in
    // .npy.npz.
    QTest::newRow("stft npy") << "stft"
                              << ".npy" << QStringList{"signal1.npy.npz", "signal2.npy.npz"}
                              << QStringList{"signal1_stft.svg", "signal1_stft.tif",
                                             "signal2_stft.svg", "signal2_stft.tif"};
    QTest::newRow("superlets") << "superlets"
                               << ".mat" << QStringList{"signal1.mat", "signal2.mat"}
                               << QStringList{"signal1_superlets.svg", "signal1_superlets.tif",
                                              "signal2_superlets.svg", "signal2_superlets.tif"};
    // The type .csv leads to no data file and no failure, and the figures are still made.
    QTest::newRow("no data file type") << "stft"
                                       << ".csv" << QStringList{}
                                       << QStringList{"signal1_stft.svg", "signal1_stft.tif",
                                                      "signal2_stft.svg", "signal2_stft.tif"};
}

void ToolboxWorkersTest::timeFrequencyFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, suffix);
    QFETCH(QStringList, files);
    QFETCH(QStringList, figures);
    const std::string dir = test::scratchDir("tbw_tf_" + kind.toStdString() + suffix.toStdString());
    auto model = fourSignals();
    ValueDict props;
    if (kind == "stft") {
        props.set("window", Value("hann"));
        props.set("nperseg", Value(64));
        props.set("detrend", Value(false));
    } else {
        props.set("ds", Value(10));
        props.set("endfs", Value(1000));
        props.set("basenorm", Value(true));
        props.set("adaptive", Value(true));
        props.set("order_max", Value(5));
        props.set("order_min", Value(1));
        props.set("c_1", Value(3));
    }
    // The settings key and the run method are chosen by the same test on kind. The two have to
    // agree, or the run would not find its settings.
    RunBatch w(model.get(), analysisParm(kind == "stft" ? "stftparm" : "superletsparm", props, 2,
                                         dir, suffix.toStdString()));
    FakeSaver saver;
    w.setFigureSaver(saver.saver());
    const Outcome o = runAndWait(w, kind == "stft" ? &RunBatch::runstft : &RunBatch::runsuperlets);
    QVERIFY2(o.failed.isEmpty(), qPrintable(o.failed.join("; ")));
    QCOMPARE(filesIn(dir), files);
    // The order in which figures arrive is not part of what is tested, so the names are sorted
    // before the comparison.
    QStringList got = *saver.paths;
    got.sort();
    QCOMPARE(got, figures);
}

void ToolboxWorkersTest::constantSignalRecurrence()
{
    const std::string dir = test::scratchDir("tbw_flat");
    auto model = fourSignals();
    // Works on a copy of the trace and hands it back with setRawdata, so the samples the model
    // already holds are not changed in place.
    auto raw = std::make_shared<std::vector<double>>(*model->rawdata());
    // signal1 runs from 900 to 1500; with 50 samples on either side the range is 850 to 1550.
    // Filling all of it leaves no variation in the window, whether or not the margins are counted.
    std::fill(raw->begin() + 850, raw->begin() + 1550, 3.0); // signal1 and its margins
    model->setRawdata(raw);
    ValueDict props;
    props.set("pixel", Value("0"));
    RunBatch w(model.get(), analysisParm("plotparm", props, 1, dir));
    // The saved figures' images are drawn pixel for pixel, as the current signal's is.
    auto smoothing = std::make_shared<QStringList>();
    // The saver looks into each figure instead of writing it and notes the interpolation of the
    // images it finds. Artists of other kinds fail the cast and are passed over.
    w.setFigureSaver([smoothing](const plot::Figure &fig, const std::string &) {
        for (const auto &ax : fig.get_axes())
            for (const auto &a : ax->artists())
                if (const auto *image = dynamic_cast<const plot::AxesImage *>(a.get()))
                    *smoothing << QString::fromStdString(image->interpolation);
    });
    const Outcome o = runAndWait(w, &RunBatch::runRecurrencePlot);
    // Six entries mean three signals with two figures each and one image per figure, so signal1
    // failed before any figure of its own was saved.
    QCOMPARE(*smoothing, QStringList(6, QStringLiteral("nearest"))); // .tif and .svg of three
    QCOMPARE(o.failed.size(), 1);
    QVERIFY(o.failed.first().startsWith("signal1: "));
    QVERIFY(o.failed.first().contains("constant"));
    QCOMPARE(filesIn(dir), (QStringList{"signal0.mat", "signal2.mat", "signal3.mat"}));
    // The failed signal keeps its place in the progress: 25 is sent although signal1 yields
    // nothing.
    QCOMPARE(o.progress, (QList<int>{0, 25, 50, 75}));
}

void ToolboxWorkersTest::failuresListedOnce()
{
    // A folder that does not exist: every chosen signal fails, each listed once, in order.
    auto model = fourSignals();
    RunBatch w(model.get(), psdParm(1, "/nonexistent/folder"));
    const Outcome o = runAndWait(w, &RunBatch::runpsd, true);
    QCOMPARE(o.failed.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY(o.failed[i].startsWith(QStringLiteral("signal%1: ").arg(i)));
    // The worker keeps the same list it sent, so a caller may ask for it after the run as well.
    QCOMPARE(w.failures(), o.failed);
    // A figure the writer cannot save is listed as well.
    const std::string dir = test::scratchDir("tbw_badfig");
    ValueDict props;
    props.set("pixel", Value("16"));
    RunBatch f(model.get(), analysisParm("plotparm", props, 3, dir));
    // This saver throws for any figure it is given, yet signal2 must appear only once in the list.
    f.setFigureSaver([](const plot::Figure &, const std::string &path) {
        throw std::runtime_error("cannot write " + path);
    });
    const Outcome g = runAndWait(f, &RunBatch::runRecurrencePlot);
    QCOMPARE(g.failed.size(), 1);
    QVERIFY(g.failed.first().startsWith("signal2: cannot write"));
}

void ToolboxWorkersTest::snapshotIgnoresLaterEdits()
{
    const std::string dir = test::scratchDir("tbw_snap");
    auto model = fourSignals();
    // The worker is built before the edits below and works from what it took then. Building it
    // later would select signal1 and miss signal2.
    RunBatch w(model.get(), psdParm(3, dir));
    // The window marks signal1 and deletes signal2 after the batch was set up.
    model->at("signal1").signal()->mutableColumnAt(model->at("signal1").signal()->columnPosition(
        Value("marker"))) = frame::Column::boolean({1, 1});
    // At this point the live model has signal1 marked and signal2 gone, the opposite of what the
    // batch must write.
    model->remove("signal2");
    const Outcome o = runAndWait(w, &RunBatch::runpsd, true);
    QCOMPARE(filesIn(dir), QStringList{"signal2.csv"});
    // Four progress values, although the model now holds three signals: the count comes from the
    // snapshot too.
    QCOMPARE(o.progress.size(), 4);
}

void ToolboxWorkersTest::splitRows()
{
    // Rows 0, 1 and 3 left by the engine; times in ms at 10 kHz.
    auto t = test::eventTable(0, 3, 0.3, 0.5);
    // At 10 kHz one millisecond is 10 samples. A start index is the time in ms / 1000 * 10000 with
    // the fraction cut off, not rounded.
    t->mutableColumnAt(t->columnPosition(Value("InitialTime"))) =
        frame::Column::float64({0.3, 1.23456, 5});
    t->mutableColumnAt(t->columnPosition(Value("Time"))) = frame::Column::float64({0.5, 0.5, 0.5});
    // The gap in the row labels matters: keys are made from the label and not from the position,
    // so the third row becomes signal3 and not signal2.
    t->setIndex(frame::Index(std::vector<int64_t>{0, 1, 3}));
    const auto out = splitResult(*t, "singleStepOriginal", 10000);
    QCOMPARE(out.size(), size_t(3));
    QCOMPARE(out[0].first, std::string("signal0"));
    QCOMPARE(out[0].second.startindex, int64_t(2)); // 0.3 / 1000 * 10000 lies below 3
    // 1.23456 ms is 12.3456 samples, cut to 12. The event lasts 0.5 ms, so it ends at 1.73456 ms,
    // which is cut to 17.
    QCOMPARE(out[1].second.startindex, int64_t(12));
    QCOMPARE(out[1].second.stopindex, int64_t(17));
    QCOMPARE(out[2].first, std::string("signal3"));
    QCOMPARE(out[2].second.name, int64_t(3));
    // Each event gets a table of its own with a single row, whose label starts again at 0 whatever
    // it was in the full table.
    QCOMPARE(out[2].second.signal->rowCount(), size_t(1));
    QCOMPARE(out[2].second.signal->index().at(0).toInt(), int64_t(0));
    // A model name that is not known gives an empty result instead of an exception.
    QVERIFY(splitResult(*t, "somethingelse", 10000).empty());
}

void ToolboxWorkersTest::splitByLabel_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("multistepsorv") << "multistepsorv";
    QTest::newRow("multistepsadept") << "multistepsadept";
}

// For the multistep models the rows of one label form one signal. The labels are mixed on purpose:
// rows 1 and 3 belong to label 2, rows 0, 2 and 4 to label 5.
void ToolboxWorkersTest::splitByLabel()
{
    QFETCH(QString, model);
    auto t = test::eventTable(0, 5, 1, 0.5);
    t->mutableColumnAt(t->columnPosition(Value("signalLabel"))) =
        frame::Column::float64({5, 2, 5, 2, 5});
    t->mutableColumnAt(t->columnPosition(Value("InitialTime"))) =
        frame::Column::float64({10, 1, 11, 2, 12});
    const auto out = splitResult(*t, model.toStdString(), 10000);
    // The signals come out in the order of their labels and not of first appearance, so label 2
    // precedes label 5. The labels are floating-point numbers, but the key is signal2 without a
    // fraction.
    QCOMPARE(out.size(), size_t(2));
    QCOMPARE(out[0].first, std::string("signal2"));
    QCOMPARE(out[0].second.signal->rowCount(), size_t(2));
    QCOMPARE(out[0].second.startindex, int64_t(10)); // its first row, 1 ms
    QCOMPARE(out[1].first, std::string("signal5"));
    QCOMPARE(out[1].second.signal->rowCount(), size_t(3));
    // The three rows are numbered anew from 0 to 2; in the full table they were 0, 2 and 4.
    QCOMPARE(out[1].second.signal->index().at(2).toInt(), int64_t(2));
    // The first row of label 5 begins at 10 ms, which is sample 100.
    QCOMPARE(out[1].second.startindex, int64_t(100));
}

// A cut that lacks a parameter has to tell the same reason in three places: the outcome signal,
// the standard output and the log. The model must stay as it was.
void ToolboxWorkersTest::cuttingWithoutParameter()
{
    auto model = fourSignals();
    ValueDict prepare;
    prepare.set("waveletChecked", Value(false));
    ValueDict p;
    p.set("prepareParm", Value(prepare));
    p.set("stepThrehold", Value(1.0));
    p.set("baseLine", Value(0.0));
    p.set("fluctuation", Value(1.0)); // no "is_up"
    RunBatch w(model.get(), p);
    QList<QPair<bool, QString>> outcomes;
    connect(&w, &RunBatch::nanoporetriger, [&](bool ok, const QString &t) {
        outcomes.append({ok, t});
    });
    // The failure is printed and logged as an error.
    QTemporaryFile out;
    QVERIFY(out.open());
    // Text still waiting in the buffer belongs to the real output and has to leave before the
    // descriptor is changed.
    std::fflush(stdout);
    // Output is diverted at the level of the descriptor, so whatever is printed to standard output
    // lands in the file. The copy kept here is the only way back.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(out.handle(), STDOUT_FILENO);
    QStringList logged;
    {
        // The capture lives in a block of its own, so it covers just this run; the lines are
        // copied out before it ends.
        test::LogCapture log;
        runAndWait(w, &RunBatch::runcutsignal, true);
        logged = log.lines;
    }
    // The reverse of the first flush: what the run printed must reach the file before the
    // descriptor points to the real output again.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // Writing through the shared descriptor moved the file position to the end, so reading has to
    // start over from the beginning.
    out.seek(0);
    QCOMPARE(outcomes.size(), 1);
    QVERIFY(!outcomes.first().first);
    QVERIFY(!outcomes.first().second.isEmpty());
    const QString why = outcomes.first().second;
    QVERIFY2(QString::fromUtf8(out.readAll()).contains(why), qPrintable(why));
    QVERIFY2(logged.contains("critical|" + why), qPrintable(logged.join('\n')));
    QCOMPARE(model->size(), size_t(4)); // untouched
    QCOMPARE(model->fitmode(), std::string("manual"));
}

void ToolboxWorkersTest::applySkipsDeletedSignals()
{
    auto model = fourSignals();
    // A change carries tables by key together with the new fit mode and header, and is applied in
    // one call. signal9 stands for a signal deleted while the run was working: its table is
    // dropped and no new signal appears.
    ModelChange c;
    c.tables.push_back({"signal0", test::eventTable(0, 1)});
    c.tables.push_back({"signal9", test::eventTable(9, 1)});
    c.fitmode = std::string("IDMS");
    c.htinfo = idmsHeader("pA");
    applyModelChange(*model, c);
    QVERIFY(model->at("signal0").signal());
    QVERIFY(!model->contains("signal9"));
    QCOMPARE(model->fitmode(), std::string("IDMS"));
    // The header for this mode has ten columns and four rows, and the change replaces the model's
    // header with it.
    QCOMPARE(model->htinfo->columnCount(), size_t(10));
    QCOMPARE(model->htinfo->rowCount(), size_t(4));
    // The share is formed first and then cut to an integer: 29 / 100 * 100 comes to just under 29
    // in floating point and gives 28, where integer arithmetic would give 29. Likewise 2 of 3
    // gives 66.
    QCOMPARE(progressOf(29, 100), 28);
    QCOMPARE(progressOf(2, 3), 66);
}

void ToolboxWorkersTest::multistepOverAllSignals()
{
    auto model = fourSignals();
    // Signal 1 gets clear steps; the others stay wavy.
    auto raw = std::make_shared<std::vector<double>>(*model->rawdata());
    // The levels are 100 up to sample 999, 60 up to 1199, 30 up to 1399 and 100 again up to 1549,
    // so signal1 and its margins hold three clear jumps.
    for (int64_t i = 850; i < 1550; ++i)
        (*raw)[size_t(i)] = i < 1000 ? 100 : i < 1200 ? 60 : i < 1400 ? 30 : 100;
    model->setRawdata(raw);
    ValueDict prepare;
    // All filters are off, so the fit sees the samples as they stand; the filter settings below
    // are still given as part of the record.
    for (const char *k : {"waveletChecked", "filterChecked", "savgolfilterchecked"})
        prepare.set(k, Value(false));
    prepare.set("filterNum", Value(0));
    prepare.set("window_length", Value(21));
    prepare.set("polyorder", Value(3));
    ValueDict p;
    p.set("prepareParm", Value(prepare));
    p.set("fluctuation", Value(5.0));
    RunBatch w(model.get(), p);
    int outcomes = 0;
    connect(&w, &RunBatch::nanoporetriger, [&] { ++outcomes; });
    const Outcome o = runAndWait(w, &RunBatch::runidms, true);
    // This run reports through progress and failures and sends no nanoporetriger outcome when it
    // succeeds.
    QCOMPARE(outcomes, 0);
    // Unlike the file batches, this run also sends 100 at its end.
    QCOMPARE(o.progress, (QList<int>{0, 25, 50, 75, 100}));
    QCOMPARE(model->fitmode(), std::string("IDMS"));
    QCOMPARE(model->htinfo->columnCount(), size_t(10));
    QVERIFY(!model->resulttable);
    // Compares pointers: the fit must be an array of its own, because writing it into the raw
    // array would destroy the trace.
    QVERIFY(model->fitdata() != model->rawdata());
    // Each failed signal is listed and keeps the raw samples in its window of the fit.
    for (const QString &f : o.failed) {
        // The key is the part of the entry before the first colon.
        const std::string key = f.section(':', 0, 0).toStdString();
        // signal0 and signal3 had no table before the run, so after a failure they must still have
        // none. signal1 and signal2 came with one and may keep it.
        QVERIFY2(!model->at(key).signal() || key == "signal1" || key == "signal2", qPrintable(f));
        // The range excludes its end, as the loop below reads it.
        const auto [first, end] =
            model->window(model->at(key).startindex(), model->at(key).stopindex());
        for (int64_t i = first; i < end; ++i)
            QCOMPARE((*model->fitdata())[size_t(i)], (*raw)[size_t(i)]);
    }
    QVERIFY(model->at("signal1").signal());
    QCOMPARE(model->at("signal1").signal()->columnCount(), size_t(10));
}

void ToolboxWorkersTest::extractionKeepsTheFitColumns_data()
{
    QTest::addColumn<QString>("model");
    // The number of fit columns each mode needs: some modes keep a second column beside the fitted
    // current.
    QTest::addColumn<int>("columns");
    QTest::newRow("one column") << "singleStepOriginal" << 1;
    QTest::newRow("Adept2") << "singleStepAdept2" << 2;
    QTest::newRow("Kmeans") << "multistepKmeans" << 2;
    QTest::newRow("multistepsadept keeps one") << "multistepsadept" << 1;
}

// An extraction over the whole trace leaves the model with the columns its fit mode reads.
void ToolboxWorkersTest::extractionKeepsTheFitColumns()
{
    QFETCH(QString, model);
    QFETCH(int, columns);
    auto m = test::rampModel(3000, 100000);
    auto raw = std::make_shared<std::vector<double>>(3000);
    // An open level of 100 with one event of two stages, 60 for samples 1000 to 1299 and 30 for
    // 1300 to 1599. At 100 kHz each stage lasts 3 ms. The added 0 or 0.5 keeps the levels from
    // being perfectly flat.
    for (size_t i = 0; i < raw->size(); ++i)
        (*raw)[i] = (i >= 1000 && i < 1300   ? 60.0
                     : i >= 1300 && i < 1600 ? 30.0
                                             : 100.0) +
                    double(i % 2) * 0.5;
    m->setRawdata(raw);
    m->resetfitdata();
    ValueDict prepare;
    for (const char *k : {"waveletChecked", "filterChecked", "savgolfilterchecked"})
        prepare.set(k, Value(false));
    prepare.set("filterNum", Value("1k Hz"));
    prepare.set("window_length", Value(11));
    prepare.set("polyorder", Value(3));
    // One record serves all four models. The threshold of 80 lies between the open level of 100
    // and the first stage of 60, so both stages count as part of the event.
    const ValueDict p = {{"model", model.toStdString()},
                         {"initialTime", 0.0},
                         {"stepThrehold", 80.0},
                         {"baseLine", 100.0},
                         {"fluctuation", 10.0},
                         {"fluctuation2", 15.0},
                         {"end_th", 2.0},
                         {"base_num", 500},
                         {"end_num", 50},
                         {"is_up", false},
                         {"clusterNum", 2},
                         {"kernelSize", 11},
                         {"sigma", 3},
                         {"prepareParm", prepare},
                         {"timethrehold", 0.5},
                         {"dataspan", ValueList{}}};
    RunBatch w(m.get(), p);
    QList<QPair<bool, QString>> outcomes;
    connect(&w, &RunBatch::nanoporetriger, [&](bool ok, const QString &t) {
        outcomes.append({ok, t});
    });
    runAndWait(w, &RunBatch::runnanoporeanalysis, true);
    QCOMPARE(outcomes.size(), 1);
    QVERIFY2(outcomes.first().first, qPrintable(outcomes.first().second));
    QCOMPARE(m->fitmode(), model.toStdString());
    QVERIFY(m->size() > 0);
    // Read after the run has changed the model; a wrong count would leave a mode without the
    // column it reads.
    QCOMPARE(int(m->fitcolumns()), columns);
    if (columns == 2)
        QCOMPARE(m->fitdata2()->size(), size_t(3000));
    if (model == "multistepKmeans") {
        QCOMPARE((*m->fitdata2())[0], -1.0); // outside every stage
        QVERIFY((*m->fitdata2())[1100] >= 0);
    }
}

// A run over a float32 trace viewed where it lies converts only what it reads: its files and
// its fit equal those of the same samples as a float64 array.
void ToolboxWorkersTest::float32TraceRunsAsItsArray()
{
    auto arrays = fourSignals();
    // The samples are narrowed to float once and then widened back for the array model. Both
    // models so hold exactly the same values, and a difference in the results can only come from
    // the way they are read.
    auto narrow =
        std::make_shared<std::vector<float>>(arrays->rawdata()->begin(), arrays->rawdata()->end());
    arrays->setRawdata(std::make_shared<std::vector<double>>(narrow->begin(), narrow->end()));
    auto view = fourSignals();
    // The first entry holds the shared array along with the plain pointer into it, so the samples
    // stay alive as long as the view does.
    view->setSamples({narrow, narrow->data(), narrow->size(), SampleType::Float32});
    // Shows that setting the samples has not already made a float64 array, which would turn the
    // test into a comparison of two equal cases.
    QVERIFY(!view->rawArray());
    ValueDict props;
    props.set("pixel", Value("32"));
    ValueDict prepare;
    for (const char *k : {"waveletChecked", "filterChecked", "savgolfilterchecked"})
        prepare.set(k, Value(false));
    prepare.set("filterNum", Value(0));
    prepare.set("window_length", Value(21));
    prepare.set("polyorder", Value(3));
    ValueDict idms;
    idms.set("prepareParm", Value(prepare));
    idms.set("fluctuation", Value(5.0));
    // One analysis to run on both models: a name for the folders, a function that builds the
    // record for a folder, and the method to call.
    struct Run {
        const char *name;
        std::function<ValueDict(const std::string &)> parm;
        void (RunBatch::*run)();
    };
    // The idms run stands last because it changes the models it works on; the checks after the
    // loop read what it left. The record builders refer to locals of this test, which outlive the
    // loop.
    const std::vector<Run> runs = {
        {"psd", [](const std::string &d) { return psdParm(1, d); }, &RunBatch::runpsd},
        {"recurrence",
         [&](const std::string &d) { return analysisParm("plotparm", props, 1, d, ".npy"); },
         &RunBatch::runRecurrencePlot},
        {"idms", [&](const std::string &) { return idms; }, &RunBatch::runidms},
    };
    for (const Run &r : runs) {
        const std::string a = test::scratchDir(std::string("tbw_f32_a_") + r.name);
        const std::string b = test::scratchDir(std::string("tbw_f32_b_") + r.name);
        RunBatch wa(arrays.get(), r.parm(a)), wb(view.get(), r.parm(b));
        FakeSaver sa, sb;
        wa.setFigureSaver(sa.saver());
        wb.setFigureSaver(sb.saver());
        const Outcome oa = runAndWait(wa, r.run, true), ob = runAndWait(wb, r.run, true);
        // The failures must match as well, text and order included, so a signal that fails on one
        // model has to fail in the same way on the other.
        QCOMPARE(ob.failed, oa.failed);
        QCOMPARE(filesIn(b), filesIn(a));
        // Makes sure that the loop over the files has something to compare. The idms run is
        // exempt, since its result lies in the model.
        QVERIFY(r.run == &RunBatch::runidms || filesIn(a).size() >= 4);
        for (const QString &f : filesIn(a))
            QCOMPARE(contents(b, f), contents(a, f));
    }
    QCOMPARE(view->fitmode(), std::string("IDMS"));
    // Compares the values one by one and without tolerance.
    QVERIFY(*view->fitdata() == *arrays->fitdata());
}

void ToolboxWorkersTest::filesAgainstReference()
{
    const std::string dir = test::scratchDir("tbw_ref");
    auto model = fourSignals();
    // The workers do not create a missing folder, they list every signal as failed, so the folders
    // are made here first.
    for (const char *sub : {"psd", "stft", "rc"})
        QDir().mkpath(QString::fromStdString(dir + "/" + sub));
    RunBatch psd(model.get(), psdParm(1, dir + "/psd", ".npy"));
    runAndWait(psd, &RunBatch::runpsd, true);
    ValueDict sp;
    sp.set("window", Value("hann"));
    sp.set("nperseg", Value(64));
    sp.set("detrend", Value(false));
    RunBatch stft(model.get(), analysisParm("stftparm", sp, 1, dir + "/stft", ".mat"));
    FakeSaver s1;
    stft.setFigureSaver(s1.saver());
    runAndWait(stft, &RunBatch::runstft, true);
    ValueDict rp;
    rp.set("pixel", Value("96"));
    RunBatch rc(model.get(), analysisParm("plotparm", rp, 1, dir + "/rc", ".npy"));
    FakeSaver s2;
    rc.setFigureSaver(s2.saver());
    runAndWait(rc, &RunBatch::runRecurrencePlot, true);

    const std::vector<double> &trace = *model->rawdata();
    // The script gets the same samples the workers read and can compute its own results from them.
    io::writeNpy(dir + "/trace.npy", detail::npyOf(trace, {trace.size()}));
    std::string cmd = test::python() + " '" + ORVANE_BATCH_CHECK_SCRIPT + "' '" + dir + "' '" +
                      dir + "/trace.npy' 10000 " + std::to_string(model->baseindex);
    // Each signal is passed as key:start:stop, for example signal0:100:600, after the sampling
    // rate and the margin.
    for (const auto &[key, sig] : model->items())
        cmd += " " + key + ":" + std::to_string(sig.startindex()) + ":" +
               std::to_string(sig.stopindex());
    std::string out;
    QVERIFY2(test::runCommand(cmd, &out) == 0, out.c_str());
    const auto got = nlohmann::json::parse(out);
    // Four signals times three analyses. The count catches a check that was left out, which the
    // loop over the results alone would not notice.
    QCOMPARE(int(got.size()), 12);
    for (const auto &[name, ok] : got.items())
        QVERIFY2(ok.get<bool>(), name.c_str());
}

// With ORVANE_SCREENSHOT_DIR set, the batch figures through the plot layer, to look at.
void ToolboxWorkersTest::spectrumFigure_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("pA") << "pA";
    QTest::newRow("nA") << "nA";
}

// The spectrum figure of a signal: its samples over their times in the trace above, labelled
// in the trace's unit, and the spectrum with the captions the files have always carried.
void ToolboxWorkersTest::spectrumFigure()
{
    QFETCH(QString, unit);
    // Steps of 0.00001 s mean 100 kHz, so the frequencies below end at 50000 Hz, half the rate.
    // Four samples give three of them.
    const std::vector<double> time{0.5, 0.50001, 0.50002, 0.50003};
    const std::vector<double> samples{100, 101, 99, 100};
    const std::vector<double> f{0, 25000, 50000}, pxx{1e-3, 2e-4, 1e-4};
    PsdFigure in{f, pxx, time, samples, unit.toStdString(), ""};
    const auto fig = psdFigure(in);
    const auto &axes = fig->get_axes();
    QCOMPARE(axes.size(), size_t(2));
    const plot::Axes &top = *axes[0], &low = *axes[1];
    QCOMPARE(top.get_xlabel(), std::string("time (s)"));
    QCOMPARE(top.get_ylabel(), "Current (" + unit.toStdString() + ")");
    QCOMPARE(top.get_title(), std::string("Origin Data"));
    QCOMPARE(low.get_xlabel(), std::string("Frequenct(Hz)"));
    QCOMPARE(low.get_ylabel(), "PSD(" + unit.toStdString() + ")");
    QCOMPARE(low.get_xscale(), std::string("log"));
    // The first thing drawn in the upper axes has to be the line of samples; for any other kind of
    // artist the cast gives null and the test fails at the next line.
    const auto *dots = dynamic_cast<const plot::Line2D *>(top.artists().front().get());
    QVERIFY(dots);
    QCOMPARE(dots->xdata, time); // the signal's place in the trace, not from 0
    QCOMPARE(dots->ydata, samples);
    const QString shots = QString::fromLocal8Bit(qgetenv("ORVANE_SCREENSHOT_DIR"));
    if (!shots.isEmpty())
        plot::saveFigure(*fig, (shots + "/spectrum_" + unit + ".png").toStdString(), {});
}

// The batch writes each signal's spectrum figure at 300 dpi: the figure's 6.4 x 4.8 inches.
void ToolboxWorkersTest::spectrumFigureFileAt300Dpi()
{
    const std::string dir = test::scratchDir("tbw_psdfig");
    auto model = fourSignals();
    ValueDict p = psdParm(3, dir);
    // With data files off, the folder holds nothing but the figure, and the spectrum comes as a
    // .tif alone, without an .svg.
    p.set("tofile", Value(false));
    p.set("tofigure", Value(true));
    RunBatch w(model.get(), p);
    const Outcome o = runAndWait(w, &RunBatch::runpsd, true);
    QVERIFY2(o.failed.isEmpty(), qPrintable(o.failed.join("; ")));
    QCOMPARE(filesIn(dir), QStringList{"signal2_psd.tif"});
    const QImage tif(QString::fromStdString(dir + "/signal2_psd.tif"));
    // 6.4 inches * 300 = 1920 and 4.8 inches * 300 = 1440.
    QCOMPARE(tif.size(), QSize(1920, 1440));
    // Images state their resolution per metre: 300 / 0.0254 is 11811.02, rounded to 11811.
    QCOMPARE(tif.dotsPerMeterX(), int(std::lround(300 / 0.0254)));
}

void ToolboxWorkersTest::figuresToLookAt()
{
    const QString out = QString::fromLocal8Bit(qgetenv("ORVANE_SCREENSHOT_DIR"));
    // Without a folder to write to there is nothing to look at, so the test counts as skipped and
    // not as passed.
    if (out.isEmpty())
        QSKIP("no ORVANE_SCREENSHOT_DIR");
    auto model = fourSignals();
    ValueDict rp;
    rp.set("pixel", Value("0"));
    // The real writer puts the figures straight into the chosen folder, where they remain after
    // the run. Input 3 limits them to signal2.
    RunBatch rc(model.get(), analysisParm("plotparm", rp, 3, out.toStdString()));
    const Outcome a = runAndWait(rc, &RunBatch::runRecurrencePlot, true);
    ValueDict sl;
    sl.set("ds", Value(5));
    sl.set("endfs", Value(2000));
    sl.set("basenorm", Value(true));
    sl.set("adaptive", Value(true));
    sl.set("order_max", Value(10));
    sl.set("order_min", Value(1));
    sl.set("c_1", Value(3));
    RunBatch su(model.get(), analysisParm("superletsparm", sl, 3, out.toStdString()));
    const Outcome b = runAndWait(su, &RunBatch::runsuperlets, true);
    QVERIFY2(a.failed.isEmpty() && b.failed.isEmpty(),
             qPrintable((a.failed + b.failed).join("; ")));
    QVERIFY(QFile::exists(out + "/signal2_replot.tif") &&
            QFile::exists(out + "/signal2_superlets.svg"));
}

// Supplies main, which creates the application object and runs the slots. The generated code is
// included below because the class is declared in a source file and not in a header.
QTEST_MAIN(ToolboxWorkersTest)
#include "toolboxworkers_test.moc"
