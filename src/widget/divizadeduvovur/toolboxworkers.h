#pragma once

// The toolbox's batch worker. A run works on a snapshot of the signal model taken on the GUI
// thread when the worker is made (the trace shared read-only, the signal list and event
// tables copied), so the window may redraw while it runs. Runs that change the model
// (extraction, cutting, the multi-step analysis) compute the change off the GUI thread and
// apply it there, before they report their outcome. Per-signal batches run a task per signal
// on the shared pool, at most one per core in flight, with the files and progress values of
// a one-thread run. Every run ends with exactly one `finished`, delivered on the GUI thread
// after every file it wrote exists.

#include "widget/divizadeduvovur/poresignalmodel.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QRunnable>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcToolboxWorkers)

namespace orvane::plot {
class Figure;
}

namespace orvane::toolboxworkers {

struct SnapshotSignal {
    std::string key;
    int64_t startindex = 0;
    int64_t stopindex = 0;
    int64_t name = 0;
    EventTable signal; // a copy the window cannot change meanwhile
};

// What a run reads of the model.
struct BatchSnapshot {
    std::optional<double> fs;
    std::string unit;
    int64_t baseindex = 0;
    // The model's samples, shared and never written: per-signal runs convert their window
    // only; a run over the whole trace asks for array(), made once when the model has none.
    TraceSamples samples;
    bool hasSamples = false;
    TimeAxis time;
    std::vector<SnapshotSignal> entries;

    static std::shared_ptr<const BatchSnapshot> of(const SignalModel &model);
    size_t datasize() const { return samples.size(); }
    const std::vector<double> &array() const;
    // Samples [first, end) as doubles.
    std::vector<double> values(int64_t first, int64_t end) const;
    // [first, end) of the samples around [s, e): `baseindex` each side, cut at the trace.
    std::array<int64_t, 2> window(int64_t s, int64_t e) const;

private:
    mutable std::once_flag m_arrayOnce;
    mutable Samples m_array;
};

// Whether "input" (1 all, 2 analysed, 3 with a marked event) picks the signal.
bool chosen(const SnapshotSignal &sig, int64_t input);

// A change of the model computed by a run, applied on the GUI thread.
struct ModelChange {
    bool replaceSignals = false; // the signals below replace every signal
    std::vector<std::pair<std::string, SignalRecord>> records;
    bool setResult = false;
    EventTable resulttable;
    Samples fitdata;                      // new fit trace, or none to keep it
    Samples fitdata2;                     // its column 1 for the two-column fits, or none
    std::optional<std::string> fitmode;   // new fit mode
    bool baseHeader = false;              // htinfo becomes the model's base header
    std::shared_ptr<frame::Frame> htinfo; // else, when set, the new header
    std::vector<std::pair<std::string, EventTable>> tables; // per-signal event tables
};
// Signals named in `tables` that the window deleted meanwhile are skipped.
void applyModelChange(SignalModel &model, const ModelChange &change);

// Splits an extraction's event table into signals: one per row for the single-step and
// k-means models, one per "signalLabel" for the multi-step models; start and stop from
// "InitialTime" and "Time" (ms) truncated toward zero. Other models give none.
std::vector<std::pair<std::string, SignalRecord>> splitResult(const frame::Frame &table,
                                                              const std::string &model, double fs);

// The ten-column header of the multi-step analysis.
std::shared_ptr<frame::Frame> idmsHeader(const std::string &unit);

// progress value of signal `index` of `size`: index / size * 100, truncated.
int progressOf(size_t index, size_t size);

// The short-time Fourier figure: the samples against i / fs above, the map 10 ln |Zxx|
// (f rows by t columns) below on 0 to 5000 Hz with its colour bar on top.
std::shared_ptr<plot::Figure> stftFigure(std::span<const double> data, double fs,
                                         const std::vector<double> &t, const std::vector<double> &f,
                                         const std::vector<double> &amp);

// The spectrum figure of one signal: its samples above, the spectrum on log axes below.
std::shared_ptr<plot::Figure> psdFigure(const PsdFigure &figure);
// Gives the signal model's spectrum figures to the plot layer's export workers.
void installPsdFigureWriter();

// Saves a figure (on the GUI thread); the default draws it on the plot layer's export workers.
using FigureSaver = std::function<void(const plot::Figure &, const std::string &path)>;

class RunBatch : public QObject {
    Q_OBJECT
public:
    // Takes the snapshot of `signalmodel` (may be null: every run then reports that there is
    // no model). Construct on the GUI thread; `parm` is copied.
    explicit RunBatch(SignalModel *signalmodel = nullptr, ValueDict parm = {},
                      QObject *parent = nullptr);
    ~RunBatch() override;

    SignalModel *signalmodel = nullptr;
    ValueDict parm;
    // Set by the window to stop a per-signal batch before its next signal.
    std::atomic<bool> stopsignal{false};

    // Per-signal failures of the last run, "key: what", in signal order.
    QStringList failures() const;
    // Threads a batch may use (0: every core); 1 gives the one-thread run.
    void setMaxThreads(size_t n) { m_maxThreads = n; }
    // Replaces how figures are saved (tests, benchmarks without figures).
    void setFigureSaver(FigureSaver saver) { m_saver = std::move(saver); }

public slots:
    void updateprogress(int progress);
    void runnanoporeanalysis();
    void runcutsignal();
    void runidms();
    void runstft();
    void runsuperlets();
    void runRecurrencePlot();
    void runpsd();

signals:
    // Declared for the frame's users; no run emits it.
    void resultsignal(bool ok, const orvane::ValueDict &result);
    void _trigger(int progress);
    void finished(bool done);
    void nanoporetriger(bool ok, const QString &text);
    // Listed failures of a batch, before `finished`; not emitted when all went well.
    void failed(const QStringList &failures);

private:
    enum class Kind { Stft, Superlets, Recurrence, Psd };
    void perSignal(Kind kind);
    void processSignal(Kind kind, const SnapshotSignal &sig);
    // A failure of `body` changes nothing, is printed, logged (at error level when
    // `failureIsError`, else as a warning) and reported through the outcome when `outcome`.
    void changeRun(const std::function<std::pair<bool, QString>(ModelChange &)> &body, bool outcome,
                   bool failureIsError = false);
    // Runs `fn` on the GUI thread after everything posted before it.
    void post(std::function<void()> fn);
    void saveFigure(std::shared_ptr<plot::Figure> figure, const std::string &key,
                    const std::string &ending);
    void addFailure(const std::string &key, const std::string &what);
    // Reports the failures and `finished` on the GUI thread, once the figures handed to the
    // export workers there are written.
    void endRun();
    void finishRun();

    std::shared_ptr<const BatchSnapshot> m_snapshot;
    std::unique_ptr<QObject> m_gui; // lives on the constructing thread
    size_t m_maxThreads = 0;
    FigureSaver m_saver;
    // Whether the run is on the GUI thread (tests), and its figures still being written there
    // (GUI thread only).
    bool m_runOnGui = false;
    int m_pendingSaves = 0;
    bool m_finishAfterSaves = false;
    mutable std::mutex m_mutex;
    std::vector<std::pair<size_t, QString>> m_failures;
};

// The short-time Fourier batch on a pool of its own: a thread (WorkerSTFT) runs a dispatcher
// (Task) that queues one item (Thread) per chosen signal, each holding a copy of its samples,
// at most ten running at a time. Nothing in the toolbox starts it: the window's batch is
// RunBatch::runstft. An item writes "<key>_stft.tif" and "<key>_stft.svg" and, asked for a
// data file, "<key>.mat" ("t", "f", "amp") or "<key>.npy.npz" (the same and "rawdata"); one
// that fails leaves the others running and is logged and listed by its task.

class Task;

// One signal's short-time Fourier map and files, run by the pool. Owns its samples.
class Thread : public QRunnable {
public:
    Thread(std::vector<double> rawdata, double fs, std::string name,
           std::shared_ptr<const ValueDict> parm, Task *task);

    // The item's failure is kept to it: logged and listed by the task, never thrown.
    void run() override;
    // Throws naming what failed; the files written before stay.
    void runstft();

    const std::vector<double> rawdata;
    const double fs;
    const std::string name;                      // the signal's key; the files are named after it
    const std::shared_ptr<const ValueDict> parm; // the task's, shared by every item

private:
    Task *m_task;
};

class Task : public QObject {
    Q_OBJECT
public:
    // Takes the snapshot of `signalmodel` (null: start() refuses). Construct on the GUI
    // thread; `parm` is copied.
    Task(SignalModel *signalmodel, ValueDict parm, QObject *parent = nullptr);
    ~Task() override;

    // Queues one item per chosen signal ("input" as for the batches), emitting
    // (i / size) * 100 as the item of signal i is queued, then runs them. Blocks its
    // thread; off the GUI thread only, since the items save their figures there. Throws on a
    // parameter it cannot read: the items queued before still run.
    void start();

    // Failures of the items, "key: what", in the order they happened.
    QStringList failures() const;
    // Replaces how figures are saved (called on the pool threads).
    void setFigureSaver(FigureSaver saver) { m_saver = std::move(saver); }
    const FigureSaver &figureSaver() const { return m_saver; }
    // Set before the task goes: items waiting for a figure to be saved give up.
    std::atomic<bool> closing{false};
    void addFailure(const std::string &key, const std::string &what);

    SignalModel *signalmodel = nullptr;
    const std::shared_ptr<const ValueDict> parm;
    // Items running at a time, this thread's among them: threads of their own, not the
    // application's pool.
    static constexpr size_t kItemsAtOnce = 10;

signals:
    void _trigger(int progress);

private:
    std::shared_ptr<const BatchSnapshot> m_snapshot;
    FigureSaver m_saver;
    mutable std::mutex m_mutex;
    QStringList m_failures;
};

class WorkerSTFT : public QThread {
    Q_OBJECT
public:
    // Construct on a thread with an event loop (the GUI thread): the progress comes back
    // there. Waits for its run when destroyed.
    WorkerSTFT(SignalModel *signalmodel, ValueDict parm, QObject *parent = nullptr);
    ~WorkerSTFT() override;

    void updateprogress(int value);

    const std::unique_ptr<Task> task;

signals:
    void _trigger(int progress);

protected:
    // Runs the task; a failure to queue is logged, and the thread ends.
    void run() override;
};

} // namespace orvane::toolboxworkers
