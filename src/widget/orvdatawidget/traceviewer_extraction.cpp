// Event extraction and signal cutting from the recording viewer. The run takes a snapshot of
// the cursor range (or the channel) and runs the step models or the cutting on a worker; the event
// table comes back as a workbook for the project, the cut events as MAT files in a folder, and
// the "manual" model's events, paired with the samples they index, go to the toolbox.

#include "widget/orvdatawidget/traceviewer.h"

#include "lib/parallel/handoff.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/toolboxwindow_workers.h"
#include "widget/orvdatawidget/channelprocessing.h"
#include "widget/orvdatawidget/traceviewer_p.h"
#include "widget/orvdatawidget/traceviewerops.h"
#include "widget/toolwidget/parameterinput.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QProgressBar>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcTraceviewer, "orvane.widget.orvdatawidget.traceviewer")

namespace orvane::gui {

namespace {

// Shortest round-trip text with at least one decimal place: 0.5, 1.0, 2.345678.
std::string floatText(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eEn") == std::string::npos)
        s += ".0";
    return s;
}

std::string rangeText(double v, bool whole)
{
    return whole ? std::to_string(int64_t(v)) : floatText(v);
}

NdArray float64Array(const std::vector<double> &v)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(v.size())};
    a.bytes.resize(v.size() * sizeof(double));
    if (!v.empty())
        std::memcpy(a.bytes.data(), v.data(), a.bytes.size());
    return a;
}

} // namespace

std::optional<Traceviewer::ParmSeen> Traceviewer::parmSeenNow() const
{
    if (!model || !baselinecurose || !levelcurose)
        return std::nullopt;
    const std::string key = shownKey();
    const auto v = m_versions.find(key);
    return ParmSeen{key, v == m_versions.end() ? 0 : v->second, baselinecurose->value(),
                    levelcurose->value()};
}

void Traceviewer::openParmDialog()
{
    if (!model)
        return;
    std::optional<std::pair<double, double>> levels;
    if (baselinecurose && levelcurose)
        levels = std::make_pair(baselinecurose->value(), levelcurose->value());
    // Levels remembered from another trace (another channel, or this one before an edit such
    // as a baseline subtraction) mean nothing on this one: the level lines are proposed then.
    std::optional<ValueDict> seed = tempparm;
    if (seed && levels && m_parmSeen != parmSeenNow()) {
        seed->set("baseLine", levels->first);
        seed->set("stepThrehold", levels->second);
    }
    toolwidget::Parameterinput dia(this, seed, levels);
    const auto [flag, parm] = dia.getValue();
    runsignalExtraction(flag, parm);
}

void Traceviewer::updateprogress(int index)
{
    if (statusbar && statusbar->progressbar)
        statusbar->progressbar->setValue(index);
}

std::shared_ptr<OrvTbModel> Traceviewer::extractionWorkbook(const ValueDict &parm,
                                                            const SampleArray &data)
{
    return ChannelProcessing::extractionWorkbook(parm, data, {});
}

void Traceviewer::runsignalExtraction(bool flag, const std::optional<ValueDict> &parmIn)
{
    tempparm = parmIn ? std::optional<ValueDict>(ValueDict(*parmIn)) : std::nullopt;
    m_parmSeen = tempparm ? parmSeenNow() : std::nullopt;
    if (!flag || !parmIn || !model)
        return;
    ValueDict parm(*parmIn);
    const QString what = tr("Event extraction");
    if (const std::string why = traceviewer::levelSideRefusal(parm); !why.empty())
        return refuse(what, why);
    const double c1 = cv1->value(), c2 = cv2->value();
    const OrvChannel &ch = model->viewdata();
    SampleArray data;
    double initialTime = 0;
    size_t offset = 0;
    if (parm.at("dataspan").toBool()) {
        range = {c1, c2};
        initialTime = c1 * 1000;
        data = snapshotOf(model->maskdata());
        offset = model->maskrange().first;
    } else {
        range = {0, -1};
        data = snapshotOf(ch.data());
    }
    if (data.empty())
        return refuse(what, "the range holds no samples; place the second cursor right of the "
                            "first or choose the whole trace");
    const double fs = model->fs();
    parm.set("initialTime", initialTime);
    // The engine counts samples per second in whole hertz.
    parm.set("fs", Value(int64_t(std::llround(fs))));
    parm.set("unit", ch.unit());
    const std::string modelName = parm.at("model").text();
    if (modelName == "cutsignal") {
        const QString folder = asker().folder(this, QString(), QString());
        if (folder.isEmpty())
            return;
        parm.set("path", folder.toStdString());
    } else if (modelName == "manual") {
        if (!isSignalConnected(QMetaMethod::fromSignal(&Tracewindow::manualSignal)))
            return refuse(what, "the nanopore toolbox cannot receive a segment in this build "
                                "yet; nothing was searched");
        parm.set("path", std::string());
    }
    const bool extraction = modelName != "cutsignal" && modelName != "manual";
    if (m_worker)
        return refuse(what, "a computation on this channel is still running; try again when it "
                            "ends");
    // A worker's answer, taken when it comes and handled once its thread has ended.
    struct Answer {
        bool flag = false;
        QString msg;
        std::shared_ptr<OrvTbModel> book;
        std::shared_ptr<const stepfitting::CutResult> cut;
        bool given = false;
    };
    // The answer is kept on the worker, as it is given (a direct call), and read once the
    // thread has ended, after the mark its run ends with.
    auto answer = std::make_shared<Answer>();
    const auto outcomeOf = [answer](const QThread *worker) {
        return [answer, worker] {
            parallel::handOffReceived(worker);
            return answer->given ? std::string()
                                 : std::string("the worker ended without an answer");
        };
    };
    if (extraction) {
        if (signalextraction)
            signalextraction->wait();
        signalextraction = std::make_unique<toolboxwindow::WorkerExtraction>(parm, data);
        auto *worker = signalextraction.get();
        worker->logger = &lcTraceviewer;
        worker->removed = removedBaseline(offset);
        // no barrier: runs on the worker, where no message box may be shown; it only copies.
        connect(
            worker, &toolboxwindow::WorkerExtraction::_triger, worker,
            [answer](bool flag, const QString &msg, const std::shared_ptr<OrvTbModel> &r) {
                *answer = Answer{flag, msg, r, nullptr, true};
            },
            Qt::DirectConnection);
        if (statusbar->progressbar) {
            statusbar->progressbar->setValue(0);
            statusbar->progressbar->setVisible(true);
        }
        if (!m_extractionPoll) {
            m_extractionPoll = new QTimer(this);
            m_extractionPoll->setInterval(100);
            connectGuarded(m_extractionPoll, &QTimer::timeout, this, what, [this] {
                // The finished handler clears m_worker, closing or not: the poll ends there.
                if (!signalextraction || m_worker != signalextraction.get())
                    return m_extractionPoll->stop();
                updateprogress(signalextraction->progress());
            });
        }
        m_extractionPoll->start();
        const auto outcome = outcomeOf(worker);
        startThread(what, worker, false, outcome, [this, answer](const std::string &error) {
            m_extractionPoll->stop();
            if (!error.empty()) {
                // The worker logs its own failures; this one it could not report.
                qCCritical(lcTraceviewer, "%s", error.c_str());
                return extractionCallback(false, q(error), nullptr);
            }
            extractionCallback(answer->flag, answer->msg, answer->book);
        });
        return;
    }
    if (signalcutting)
        signalcutting->wait();
    signalcutting.reset();
    try {
        signalcutting =
            std::make_unique<toolboxwindow::WorkerCutsignal>(parm, data, modelName == "cutsignal");
    } catch (const std::exception &e) {
        return refuse(what, e.what());
    }
    auto *worker = signalcutting.get();
    worker->logger = &lcTraceviewer;
    // no barrier: runs on the worker, where no message box may be shown; it only copies.
    connect(
        worker, &toolboxwindow::WorkerCutsignal::_triger, worker,
        [answer](bool flag, const std::shared_ptr<const stepfitting::CutResult> &r,
                 const QString &msg) {
            *answer = Answer{flag, msg, nullptr, r, true};
        },
        Qt::DirectConnection);
    startThread(what, worker, false, outcomeOf(worker),
                [this, modelName, answer, worker](const std::string &error) {
                    if (!error.empty())
                        qCCritical(lcTraceviewer, "%s", error.c_str());
                    const bool flag = error.empty() && answer->flag;
                    const QString msg = error.empty() ? answer->msg : q(error);
                    if (modelName == "cutsignal")
                        return cutcallback(flag, msg);
                    // Settings the samples cannot take (a window longer than the range) are
                    // refused as bad input; anything else is a fault.
                    if (!flag && error.empty() && worker->failure)
                        guarded(this, tr("Event search for the toolbox"),
                                [worker] { std::rethrow_exception(worker->failure); });
                    else if (!flag)
                        reportFailure(this, tr("Event search for the toolbox"), msg);
                    static const stepfitting::CutResult none;
                    manualcallback(flag, flag && answer->cut ? answer->cut->bounds : none.bounds,
                                   worker->samples);
                });
}

std::optional<RemovedBaseline> Traceviewer::removedBaseline(size_t offset) const
{
    const auto it = m_subtracted.find(shownKey());
    if (it == m_subtracted.end())
        return std::nullopt;
    RemovedBaseline r;
    r.known = subtractionsFollowed();
    if (r.known)
        r.parts = it->second.parts;
    r.offset = offset;
    r.channel = model->viewdata().chname();
    return r;
}

void Traceviewer::extractionCallback(bool flag, const QString &msg,
                                     std::shared_ptr<OrvTbModel> results)
{
    if (statusbar->progressbar)
        statusbar->progressbar->setVisible(false);
    if (!flag || !results) {
        asker().message(this, QMessageBox::Information, translate("Traceviewer", "Alert"),
                        translate("Traceviewer", "Signal extraction failed.") +
                            QStringLiteral("\n(%1)").arg(msg),
                        QMessageBox::Ok);
        statusbar->showMessage(tr("Signal extraction failed!..Idle..."));
        return;
    }
    const bool whole = range.first == 0 && range.second == -1;
    const std::string file = recordingFile();
    const std::string comment = file + "_Sweep" + model->currentviewsweep.value_or("") +
                                "_Channel" + model->currentviewchannel.value_or("") + "_Range" +
                                rangeText(range.first, whole) + "-" +
                                rangeText(range.second, whole) + " s";
    const QString name = QStringLiteral("Rof") + windowTitle() + "_" +
                         QTime::currentTime().toString(QStringLiteral("HHmmss"));
    if (const OrvArrayPtr *sheet = results->find("result"); sheet && *sheet)
        (*sheet)->setAttrinfo(
            ValueDict{{"filename", Value(file)},
                      {"comments", Value(comment)},
                      {"Range", Value::list({Value(range.first), Value(range.second)})}});
    const Value *root = info.find("rootitem");
    emit extrateSignal(name, results, root && root->isText() ? q(root->text()) : QString());
    // The worker reports "Success".
    asker().message(this, QMessageBox::Information, translate("Traceviewer", "Notice"),
                    translate("Traceviewer", "Success"), QMessageBox::Ok);
    statusbar->showMessage(tr("Signal extraction finished!..Idle..."));
}

void Traceviewer::cutcallback(bool flag, const QString &msg)
{
    asker().message(this, QMessageBox::Information,
                    flag ? translate("Traceviewer", "Notice") : translate("Traceviewer", "Alert"),
                    flag ? translate("Traceviewer", "Success")
                         : translate("Traceviewer", "Signal cutting failed.") +
                               QStringLiteral("\n(%1)").arg(msg),
                    QMessageBox::Ok);
    statusbar->showMessage(flag ? tr("Signal Cutting finished!..Idle...")
                                : tr("Signal Cutting failed!..Idle..."));
}

void Traceviewer::manualcallback(bool flag, const std::vector<std::array<int64_t, 2>> &events,
                                 const std::vector<double> &samples)
{
    if (flag && model) {
        ValueList signal;
        for (const auto &e : events)
            signal.push_back(Value::list({Value(e[0]), Value(e[1])}));
        // The direct route's record, with the events found and the samples they index.
        ValueDict record = manualRecord();
        record.set("signal", Value(std::move(signal)));
        record.set("rawdata", Value(float64Array(samples)));
        emit manualSignal(ValueDict(info), record);
    }
    statusbar->showMessage(tr("Start manual analysis!..Idle..."));
}

} // namespace orvane::gui
