#pragma once

// The threads that run one event extraction or one event cut off the interface thread. Each
// is the thread itself: run() is its body and ends with a single completion signal. The
// recording viewer creates them; the toolbox runs its own analyses through RunBatch.

#include "lib/value/value.h"
#include "utils/orvbase/samplearray.h"
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/orvdatawidget/channelprocessing.h"

#include <QLoggingCategory>
#include <QString>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {
class OrvTbModel;
}

namespace orvane::toolboxwindow {

// Where a worker logs its failures: the module that runs it (the toolbox's log by default).
using WorkerLog = const QLoggingCategory &(*)();

class WorkerExtraction : public QThread {
    Q_OBJECT
public:
    // parm: the extraction record with "initialTime", "fs" and "unit" added; data: the samples
    // it searches, a snapshot the run only reads. Starts nothing.
    WorkerExtraction(ValueDict parm, SampleArray data);

    ValueDict parm;
    SampleArray data;
    WorkerLog logger;
    // The baseline subtracted from `data`, when one was: the ratio columns are taken against it.
    std::optional<gui::RemovedBaseline> removed;

    // Forwards the engine's progress (0..100) as _progress and keeps it for progress().
    void updateprogress(int index);
    // The last progress the run reported (0 before any); read from any thread.
    int progress() const { return m_progress.load(std::memory_order_relaxed); }

signals:
    // Emitted once at the end of every run, on the worker: (true, "Success", the workbook with
    // the sheet "result") or (false, the error text, none). Connect it directly and keep what
    // it gives: a queued copy of the workbook is made inside Qt, after anything this code can
    // mark for the thread checker. Read what was kept (and the worker's members) once the
    // thread has finished, after parallel::handOffReceived(worker), the mark run() ends with.
    void _triger(bool flag, const QString &msg, std::shared_ptr<orvane::OrvTbModel> result);
    void _progress(int value);

protected:
    void run() override;

private:
    std::atomic<int> m_progress{0};
};

class WorkerCutsignal : public QThread {
    Q_OBJECT
public:
    // Takes the nine entries the cut needs from parmZip ("path", "initialTime", "stepThrehold",
    // "baseLine", "fluctuation", "fs", "is_up", "prepareParm"; the samples come as `data`) and
    // writes "fs" into the caller's "prepareParm". A missing key throws std::out_of_range.
    WorkerCutsignal(ValueDict &parmZip, SampleArray data, bool savesignal = true);

    // The record's values as given; run() checks their types, as the engine would.
    Value path;
    Value initialTime;
    SampleArray data;
    Value stepThrehold;
    Value baseLine;
    Value fluctuation;
    Value fs;
    Value is_up;
    ValueDict prepareparm;
    bool savesignal = true;
    WorkerLog logger;
    // The samples as the cut searched them, written by run() before _triger.
    std::vector<double> samples;
    // What a failed run threw, kept so that bad settings can be told apart from faults.
    std::exception_ptr failure;

signals:
    // Emitted once at the end of every run, on the worker: (true, the cut's groups and files,
    // "Success") or (false, none, the error text). Received as WorkerExtraction::_triger is.
    void _triger(bool flag, std::shared_ptr<const orvane::stepfitting::CutResult> result,
                 const QString &msg);

protected:
    void run() override;
};

} // namespace orvane::toolboxwindow
