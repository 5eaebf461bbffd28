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

    // Forwards the engine's progress (0..100) as _progress.
    void updateprogress(int index);

signals:
    // Emitted once at the end of every run: (true, "Success", the workbook with the sheet
    // "result") or (false, the error text, none).
    void _triger(bool flag, const QString &msg, std::shared_ptr<orvane::OrvTbModel> result);
    void _progress(int value);

protected:
    void run() override;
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

signals:
    // Emitted once at the end of every run: (true, the cut's groups and files, "Success") or
    // (false, none, the error text).
    void _triger(bool flag, std::shared_ptr<const orvane::stepfitting::CutResult> result,
                 const QString &msg);

protected:
    void run() override;
};

} // namespace orvane::toolboxwindow
