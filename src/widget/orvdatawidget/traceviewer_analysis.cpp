// The recording viewer's analyses and fits: spectral density, superlet map, all-point
// histogram, IV curve, baseline fit with preview, detrend along a drawn line and the hand-off
// to the nanopore toolbox. Computations run on a worker over a snapshot of the samples; their
// figures are drawn by the figure core and wait in the viewer until the receiver of the
// request takes them.

#include "widget/orvdatawidget/traceviewer.h"

#include "apps/preprocessing/baseline.h"
#include "apps/signalfrequency/superlets.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/plotinput.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/plot/polylineroi.h"
#include "utils/orvbase/busydialog.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewer_p.h"

#include <qcustomplot.h>

#include <QLoggingCategory>
#include <QMetaMethod>
#include <QThread>

#include <cmath>
#include <cstring>

namespace orvane::gui {

using orvdatawidget::Baselineadjust;
using orvdatawidget::IvCurve;
using visualization::PlotInput;

namespace {

// The main window's logger: an undrawn spectral density is told as the controller tells it.
Q_LOGGING_CATEGORY(lcController, "orvane.orvanegui")

NdArray float64Array(const std::vector<double> &v, std::vector<int64_t> shape)
{
    // The caller's shape must multiply out to v.size(); nothing here compares them. The bytes are
    // the doubles in the machine's own order, so a map of 2 rows and 3 columns takes 6 values and
    // fills 48 bytes.
    NdArray a;
    a.dtype = "float64";
    a.shape = std::move(shape);
    a.bytes.resize(v.size() * sizeof(double));
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!v.empty())
        std::memcpy(a.bytes.data(), v.data(), a.bytes.size());
    return a;
}

// Takes the fit's one report on the worker thread that runs it.
struct ResultSink : QObject {
    // Stays an empty list when the fit never reports; finishBaseline recognises that by the size
    // not being 2.
    QVariantList result;
    void take(const QVariantList &r) { result = r; }
};

bool inCursorOf(const ValueDict &parm)
{
    // A dictionary without "index" counts as false, which means the whole channel rather than the
    // cursor range.
    const Value *v = parm.find("index");
    return v && v->toBool();
}

} // namespace

// --- worker jobs ---------------------------------------------------------------------------

bool Traceviewer::startJob(const QString &what, std::function<void()> work,
                           std::function<void(const std::string &error)> done)
{
    // A viewer runs one job at a time. When this returns false neither callback will run, so a
    // caller that recorded state for the job has to undo it itself.
    if (m_worker) {
        refuse(what, "a computation on this channel is still running; try again when it ends");
        return false;
    }
    // Shared between the worker's lambda and the outcome, because this function returns long
    // before either of them is finished with it.
    auto error = std::make_shared<std::string>();
    auto handoff = std::make_shared<WorkerHandoff>();
    QThread *thread = QThread::create([work = std::move(work), error, handoff] {
        try {
            work();
        } catch (const std::exception &e) {
            *error = *e.what() ? e.what() : "failed";
        } catch (...) {
            *error = "unknown error";
        }
        // Published last, once the results and any error text have been written. It is reached
        // after an exception too, since both handlers fall through to it.
        handoff->publish();
    });
    startThread(
        what, thread, true,
        [error, handoff] {
            // Reached when the thread ended before its body got as far as publish(). The text
            // makes done see a failure instead of results that were never completed.
            if (!handoff->take())
                *error = "the worker ended without finishing its work";
            return *error;
        },
        std::move(done));
    // True means the job was accepted, not that it is running: if the thread cannot start,
    // startThread has already passed the error to done before this line is reached.
    return true;
}

// Puts the viewer into its busy state and makes sure one closure, finish, takes it out again,
// whether the thread ran or never started. With owned false, deleting the thread remains the
// caller's task.
void Traceviewer::startThread(const QString &what, QThread *thread, bool owned,
                              std::function<std::string()> outcome,
                              std::function<void(const std::string &error)> done,
                              QThread::Priority priority)
{
    // Set before the thread starts, so that a failed start unwinds through finish from the same
    // state as a completed run.
    m_worker = thread;
    m_workerOwned = owned;
    setChannelActionsEnabled(false);
    statusbar->showMessage(tr("In progress ..."));
    // `failed`: the thread never started.
    auto finish = [=, this, outcome = std::move(outcome),
                   done = std::move(done)](const std::string &failed) {
        // Deferred, because finish normally runs in answer to the thread's own finished signal,
        // when the object is still in use.
        if (owned)
            thread->deleteLater();
        guarded(this, what, [&] {
            // The outcome is asked for only if the thread ran; after a failed start there is no
            // hand-off to take.
            const std::string error = failed.empty() ? outcome() : failed;
            // Cleared before done is called, so that done could start another job without startJob
            // refusing it.
            m_worker = nullptr;
            setChannelActionsEnabled(true);
            // A closing viewer drops the result: done is skipped and nothing more is drawn or
            // written, yet workFinished below is still emitted.
            if (m_closing)
                return;
            statusbar->showMessage(tr("..Idle.."));
            done(error);
        });
        emit workFinished();
    };
    connectGuarded(thread, &QThread::finished, this, what, [finish] { finish({}); });
    // A thread that never started emits no finished signal, so finish is called directly with the
    // reason; otherwise the channel actions would stay disabled.
    if (!orvane::startThread(thread, priority))
        finish(threadStartFailed().toStdString());
}

// --- figure hand-off -----------------------------------------------------------------------

int64_t Traceviewer::drawAnalysisFigure(const std::string &suffix, const std::string &figtype,
                                        const PlotInput &input)
{
    const Value *item = info.find("itemname");
    // An item named "cell1" with the suffix "psd" gives "cell1_psd"; without a text item name the
    // result is just "_psd".
    const std::string name = (item && item->isText() ? item->text() : std::string()) + "_" + suffix;
    ValueDict finfo(info);
    finfo.set("childitem", std::string("Figure"));
    finfo.set("itemname", name);
    std::string message;
    visualization::OrvPlotter *window = nullptr;
    try {
        visualization::Visual2D v(finfo, figtype);
        v.loaddata(input);
        auto [ok, w] = v.draw(&message);
        if (ok)
            window = w;
    } catch (const std::exception &e) {
        // An exception ends on the same path as draw() returning false: window stays null and
        // message carries the reason.
        message = e.what();
    }
    // The user is told of the failure here, whichever branch is taken, so callers that get -1
    // return without a message of their own.
    if (!window) {
        if (suffix == "psd")
            reportUndrawnSpectrum(this, visualization::drawFailureText(message));
        else
            reportFailure(this, tr("Draw the %1 figure").arg(q(figtype)),
                          visualization::drawFailureText(message));
        return -1;
    }
    window->setWindowTitle(q(name));
    // The id is the key to the finished window. The window waits in m_outputs until takeAnalysis
    // is called with that id; the table beside it is filled in only by the IV curve.
    const int64_t id = m_nextOutput++;
    m_outputs[id] = AnalysisOutput{window, nullptr};
    return id;
}

void Traceviewer::reportUndrawnSpectrum(QWidget *from, const QString &text)
{
    // The log gets this fixed line, while the reason itself is shown to the user in the dialog. A
    // null `from` gives a dialog without a parent.
    qCCritical(lcController, "Unsupported Fig!");
    asker().message(from ? from->window() : nullptr, QMessageBox::Information,
                    QCoreApplication::translate("Orvane", "Alert"), text, QMessageBox::Ok);
}

ValueDict Traceviewer::figureRecord(int64_t id, const std::string &figtype) const
{
    // The record carries the id under "widgetID" instead of the window itself; the receiver
    // exchanges it for the window through takeAnalysis.
    return ValueDict{{"formID", Value()},
                     {"widgetID", Value(id)},
                     {"figtype", Value(figtype)},
                     {"figDM", Value("2D")},
                     {"viewed", Value(true)}};
}

Traceviewer::AnalysisOutput Traceviewer::takeAnalysis(int64_t widgetID)
{
    // Each output can be taken once. An id that is unknown or already taken gives an empty
    // AnalysisOutput, not an error.
    const auto it = m_outputs.find(widgetID);
    if (it == m_outputs.end())
        return {};
    // Copied out first, since erase() destroys the entry the iterator points to.
    AnalysisOutput out = it->second;
    m_outputs.erase(it);
    return out;
}

// --- spectral density and superlets --------------------------------------------------------

void Traceviewer::signalpsd()
{
    if (!model)
        return;
    // Samples, rate and unit are gathered on the interface thread, so the worker's lambda captures
    // values only and never reaches into the model.
    const SampleArray range = snapshotOf(model->maskdata());
    const double fs = model->fs();
    const std::string unit = model->viewdata().unit();
    if (range.empty())
        return refuse(tr("Spectral density"),
                      "the cursor range holds no samples; place the second cursor right of the "
                      "first");
    // Asked before a job is started, so a range of unsuitable length costs no thread and leaves
    // the channel actions enabled.
    if (const std::string why = traceviewer::psdRangeRefusal(range.size()); !why.empty())
        return refuse(tr("Spectral density"), why);
    // Written by the worker and read by the completion callback, which runs after the worker has
    // handed off; the two never use it at the same time.
    auto sheet = std::make_shared<traceviewer::ViewerResult<OrvArrayPtr>>();
    startJob(
        tr("Spectral density"),
        [range, fs, unit, sheet] { *sheet = traceviewer::psdSheet(range.toDoubles(), fs, unit); },
        [this, sheet](const std::string &error) {
            // Failures come on two levels: error holds an exception or a thread failure, while a
            // sheet without success holds a reason the computation gave for declining the data.
            if (!error.empty())
                return reportFailure(this, tr("Spectral density"), q(error));
            if (!sheet->success)
                return refuse(tr("Spectral density"), sheet->message);
            const OrvArrayPtr &t = sheet->value;
            // Column A of the sheet becomes the horizontal values and column B the vertical ones.
            const auto input = PlotInput::fromRoles({{"X", {*(*t)["A"]}}, {"Y", {*(*t)["B"]}}});
            const int64_t id = drawAnalysisFigure("psd", "Linechart1ax", input);
            if (id < 0)
                return;
            emit psdsignal(
                ValueDict(info),
                ValueDict{{"name", Value("psd")}, {"content", figureRecord(id, "Linechart1ax")}});
        });
}

void Traceviewer::superlesTimeFreq()
{
    if (!model)
        return;
    const SampleArray range = snapshotOf(model->maskdata());
    const double fs = model->fs();
    if (range.empty())
        return refuse(tr("Superlet map"),
                      "the cursor range holds no samples; place the second cursor right of the "
                      "first");
    auto result = std::make_shared<signalfrequency::SuperletsResult>();
    // The converted samples are kept beside the result because the figure shows them too; the
    // callback then needs no second conversion on the interface thread.
    auto samples = std::make_shared<std::vector<double>>();
    startJob(
        tr("Superlet map"),
        [range, fs, result, samples] {
            *samples = range.toDoubles();
            // Fixed column step and top frequency, whatever the recording's rate.
            const ValueDict opts{{"basenorm", Value(true)},
                                 {"f", Value(fs)},
                                 {"ds", Value(int64_t(1000))},
                                 {"endfs", Value(int64_t(5000))}};
            *result = signalfrequency::superletsrun(*samples, opts);
        },
        [this, result, samples, fs](const std::string &error) {
            if (!error.empty())
                return reportFailure(this, tr("Superlet map"), q(error));
            PlotInput input;
            input.kind = PlotInput::Kind::Items;
            ValueList extent;
            for (double e : result->extent)
                extent.push_back(Value(e));
            // The items are told apart by position alone: the map as rows by columns, its extent,
            // the samples as one dimension, then the sampling rate. The order must stay as it is.
            input.items = {
                Value(float64Array(result->ampls, {int64_t(result->rows), int64_t(result->cols)})),
                Value::tuple(std::move(extent)),
                Value(float64Array(*samples, {int64_t(samples->size())})), Value(fs)};
            const int64_t id = drawAnalysisFigure("timefreq", "TimeFreq", input);
            if (id < 0)
                return;
            emit sigVisualanalysis(
                ValueDict{{"name", Value("timefreq")}, {"content", figureRecord(id, "TimeFreq")}});
        });
}

std::vector<std::pair<std::string, std::vector<OrvSeriers>>>
Traceviewer::getmplfrequencydata() const
{
    // The model must be present, as it is used here without a test. The values cover the cursor
    // range, not the whole channel.
    const OrvChannel &ch = model->viewdata();
    ValueList values;
    for (double v : model->maskdata().toDoubles())
        values.push_back(Value(v));
    // The second list is the column's header, in the order channel name, axis role, unit and data
    // type.
    const OrvSeriers column(
        values, ValueList{Value(ch.chname()), Value("Y"), Value(ch.unit()), Value("float64")});
    return {{"Y", {column}}};
}

// --- all-point histogram and IV curve ------------------------------------------------------

void Traceviewer::allpointhist()
{
    if (!model)
        return;
    const SampleArray range = snapshotOf(model->maskdata());
    const std::string unit = model->viewdata().unit();
    // Holds either the histogram's columns or the reason there are none; the callback tests
    // success before it touches the columns.
    auto sheet = std::make_shared<traceviewer::ViewerResult<OrvArrayPtr>>();
    startJob(
        tr("All-point histogram"),
        [range, unit, sheet] { *sheet = traceviewer::histogramSheetOf(range, unit); },
        [this, sheet](const std::string &error) {
            if (!error.empty())
                return reportFailure(this, tr("All-point histogram"), q(error));
            if (!sheet->success)
                return refuse(tr("All-point histogram"), sheet->message);
            const OrvSeriers a = *(*sheet->value)["A"], b = *(*sheet->value)["B"];
            // Bars and the line over them show the same points.
            const auto input = PlotInput::fromRoles({{"X", {a, a}}, {"Y", {b, b}}});
            const int64_t id = drawAnalysisFigure("allhist", "Histfitline1ax", input);
            if (id < 0)
                return;
            emit sigVisualanalysis(ValueDict{{"name", Value("allpointhist")},
                                             {"content", figureRecord(id, "Histfitline1ax")}});
        });
}

void Traceviewer::ivcurve()
{
    if (!model)
        return;
    const QString what = tr("IV curve");
    // Both conditions are tested before the dialog opens, so the user is not asked to choose
    // channels for a curve that cannot be made.
    if (model->model->sweepcounts() < 2)
        return refuse(what, "an IV curve takes one point per sweep; the recording has one sweep");
    OrvDataSweep &sweep = model->viewsweep();
    if (sweep.chcounts() < 2)
        return refuseTranslated(
            what, tr("an IV curve needs a voltage and a current channel; the sweep %1 "
                     "has one channel")
                      .arg(q(sweep.sweepname())));
    QStringList chns;
    for (const auto &c : sweep.channels())
        chns << q(c);
    IvCurve dia(this, chns);
    // An empty answer ends the method silently; nothing has been changed by then.
    if (const auto parm = dia.getValue())
        runivcurve(*parm);
}

void Traceviewer::runivcurve(const ValueDict &parm)
{
    const QString what = tr("IV curve");
    const std::string vch = parm.at("vch").text(), ich = parm.at("Ich").text();
    RangePair span;
    // With "dataspan" off the span keeps its default ends and the cursors play no part.
    if (parm.at("dataspan").toBool()) {
        // Truncated toward zero, in cursor order: reversed cursors give an empty span.
        const double fs = model->fs();
        // Cursor positions are seconds. At 10000 samples per second a cursor at 0.25 s gives index
        // 2500, while one at -0.1 s gives -1000 and is raised to 0. Only the lower end is limited
        // here.
        span.start = std::max<int64_t>(0, int64_t(cv1->value() * fs));
        span.end = std::max<int64_t>(0, int64_t(cv2->value() * fs));
    }
    IvCurveResult r;
    try {
        // Runs directly on the interface thread, not through startJob, so the window waits for it
        // and exceptions have to be caught here.
        r = model->model->ivcurve(vch, ich, span);
    } catch (const std::exception &e) {
        return reportFailure(this, what, q(e.what()));
    }
    const int64_t id = drawAnalysisFigure("IV", "Linechart1ax", PlotInput::fromRoles(r.plotdata));
    if (id < 0)
        return;
    // The workbook joins the figure under the same id, so one takeAnalysis call returns both. It
    // must be stored before the signal, because a directly connected receiver may take and erase
    // the entry while the signal is being emitted.
    m_outputs[id].table = r.workbook;
    emit sigVisualanalysis(ValueDict{{"name", Value("ivcurve")},
                                     {"info", Value(ValueDict(info))},
                                     {"table", Value(id)},
                                     {"fig", figureRecord(id, "Linechart1ax")}});
}

// --- baseline fit --------------------------------------------------------------------------

void Traceviewer::fitbaseline()
{
    if (!model)
        return;
    // One dialog per viewer: a second request brings the open one forward and leaves its preview
    // alone.
    if (baselineadjustparm) {
        baselineadjustparm->raise();
        baselineadjustparm->activateWindow();
        return;
    }
    if (denoiseparm || filerparm)
        return refuse(tr("Fit the baseline"),
                      "a denoise or filter dialog is open and shares the preview curve; close it "
                      "first");
    auto *dia = new Baselineadjust(this);
    dia->setAttribute(Qt::WA_DeleteOnClose);
    dia->setWindowIcon(windowIcon());
    connectGuarded(dia, &Baselineadjust::applysignal, this, tr("Fit the baseline"),
                   [this](int flag, const ValueDict &p) { startfitbaseline(flag, p); });
    baselineadjustparm = dia;
    dia->show();
    removePreviewCurve();
    // The constructor registers the graph with the plot, which then owns it. It starts without
    // data and is filled by the first preview; its presence also tells finishBaseline that a
    // preview is still wanted.
    auto *curve = new QCPGraph(pw->xAxis, pw->yAxis);
    curve->setPen(QPen(QColor("red"), 5));
    tempplotDataitem = curve;
    // A fit still running keeps its choices: its result needs them.
    tempbaseline.reset();
    // A preview kept from an earlier dialog must not be applied through this one.
    tempbaselineparm.reset();
    if (!fitbaselinethread) {
        isindex_fitbaseline.reset();
        applyremove_baseline.reset();
    }
}

void Traceviewer::removeBaselinePreview()
{
    // Curve, baseline and choices are dropped together, so that a later "Apply" cannot match the
    // choices of a preview the user has abandoned.
    removePreviewCurve();
    tempbaseline.reset();
    tempbaselineparm.reset();
}

void Traceviewer::startfitbaseline(int flag, const ValueDict &parmIn)
{
    if (!model)
        return;
    // The flag selects the action: 0 cancels, -1 previews, and any other value applies.
    if (flag == 0) {
        // Closing the dialog after "Apply" cancels too; the running fit keeps its choices.
        removeBaselinePreview();
        if (!fitbaselinethread) {
            isindex_fitbaseline.reset();
            applyremove_baseline.reset();
        }
        return;
    }
    const QString what = tr("Fit the baseline");
    // Tested here although startJob tests it as well: by then the choices below would already have
    // been overwritten, and the running fit still needs its own.
    if (m_worker)
        return refuse(what, "a fit on this channel is still running; try again when it ends");
    ValueDict parm(parmIn);
    // Taken out of the parameters because it does not affect the fit, only what is written
    // afterwards. Left in, it would make the comparison with the preview's parameters fail.
    // Without the entry the baseline is subtracted.
    const Value *remove = parm.find("applyremove");
    const bool applyremove = remove ? remove->toBool() : true;
    parm.erase("applyremove");
    const bool apply = flag != -1;
    const bool inCursor = inCursorOf(parm);
    // Remembered for finishBaseline, which has to work out the current range by the same rule as
    // this request.
    isindex_fitbaseline = inCursor;
    applyremove_baseline = applyremove;
    const auto target = currentTarget(inCursor);
    if (apply) {
        // An apply reuses the previewed baseline if the parameters are equal and checkWriteTarget
        // has no objection. Previewing, then switching only from keeping to subtracting, writes at
        // once; changing a fit parameter leads to a new fit.
        removePreviewCurve();
        // Only the choice between subtracting and keeping may differ from the preview.
        const bool kept = tempbaseline && tempbaselineparm && *tempbaselineparm == parm &&
                          traceviewer::checkWriteTarget(tempbaseline->target, target,
                                                        tempbaseline->baseline.size())
                              .empty();
        // Moved out before the members are cleared, as writeBaseline still needs the samples. A
        // moved-from optional still counts as filled, hence the explicit reset.
        const std::optional<BaselinePreview> preview = std::move(tempbaseline);
        tempbaseline.reset();
        tempbaselineparm.reset();
        if (kept)
            return writeBaseline(target, applyremove, preview->baseline);
    } else {
        // Recorded before the fit has succeeded, so each path that fails from here on resets it.
        // An older baseline may still be in tempbaseline, and without matching choices it cannot
        // be applied.
        tempbaselineparm = parm;
    }
    if (target.span.count() == 0) {
        tempbaselineparm.reset();
        return refuse(what, "the range holds no samples; place the second cursor right of the "
                            "first");
    }
    const OrvChannel &ch = model->viewdata();
    // The worker gets a channel object of its own around the snapshot, so the engine never works
    // on the channel shown.
    auto snapshot = std::make_shared<OrvChannel>(snapshotOf(ch.data()), ValueDict(ch.info()));
    const RangePair mask{target.span.first, target.span.last};
    // Carries everything the worker produces to the callback. The curve is filled only for a
    // preview that succeeded, the engine even when the fit reports failure.
    struct Fit {
        QVariantList result;
        std::unique_ptr<Orvbaseline> engine;
        QSharedPointer<QCPGraphDataContainer> curve;
    };
    auto fit = std::make_shared<Fit>();
    const double fs = ch.fs();
    // Read here because the worker needs it as a destination: an object can be pushed to another
    // thread only from the thread it lives in, and the engine is created on the worker.
    QThread *const gui = thread();
    const bool started = startJob(
        what,
        [snapshot, parm, mask, fit, apply, fs, gui] {
            // A deep copy, so that nested values the engine might change are not shared with the
            // parameters kept for comparing.
            ValueDict p = Value(parm).deepCopy().dict();
            // The engine reads the samples through views: asked once it has read them.
            const SampleArray::ReadMark read = SampleArray::markRead();
            auto engine = snapshot->runbaselineadjust(p, mask);
            ResultSink sink;
            // A direct connection runs take() inside the emit. The worker has no event loop to
            // deliver a queued call, and the result must be there as soon as run() returns.
            QObject::connect(engine.get(), &Orvbaseline::resultsignal, &sink, &ResultSink::take,
                             Qt::DirectConnection);
            engine->run();
            // The sink lives on this lambda's stack, while the engine goes on living in the
            // viewer.
            engine->disconnect(&sink);
            snapshot->data().checkRead(read);
            // The viewer keeps the engine after the run; it belongs to the interface thread.
            engine->moveToThread(gui);
            fit->engine = std::move(engine);
            const QVariantList &r = sink.result;
            // A success is the pair of true and the baseline. Anything else, an empty list
            // included, is passed on unchanged for finishBaseline to put into words.
            if (r.size() != 2 || !r.at(0).toBool()) {
                fit->result = r;
                return;
            }
            // The baseline is converted here, not on the interface thread.
            const auto l = r.at(1).value<QList<double>>();
            const SampleArray b = SampleArray::fromVector(std::vector<double>(l.begin(), l.end()));
            if (!apply)
                fit->curve = traceviewerpreview::curveData(b, mask.start.value_or(0), fs);
            fit->result = QVariantList{true, QVariant::fromValue(b)};
        },
        [this, apply, fit](const std::string &error) {
            // Kept whether or not the fit succeeded; an earlier engine is replaced only if a new
            // one was created.
            if (fit->engine)
                baselineadjusttor = std::move(fit->engine);
            m_previewCurve = fit->curve;
            // An exception on the worker is given the same form as a failure reported by the
            // engine, so finishBaseline has one shape to examine.
            const QVariantList result = error.empty() ? fit->result : QVariantList{false, q(error)};
            if (apply)
                applyfitbaseline(result);
            else
                previewfitbaseline(result);
            m_previewCurve.reset();
        });
    if (!started) {
        // No fit will run for these choices, so they must not be left looking like those of a
        // finished preview.
        if (!apply)
            tempbaselineparm.reset();
        return;
    }
    fitbaselinethread = m_worker;
    m_baselineTarget = target;
    statusbar->showMessage(tr("Runing baselineadjustting..."));
}

void Traceviewer::previewfitbaseline(const QVariantList &result)
{
    finishBaseline(false, result);
}

void Traceviewer::applyfitbaseline(const QVariantList &result)
{
    finishBaseline(true, result);
}

void Traceviewer::finishBaseline(bool apply, const QVariantList &result)
{
    // The thread has ended; the job that ran it deletes it.
    fitbaselinethread = nullptr;
    // Taken and cleared before any early return, so that a later fit cannot pick up this request's
    // target.
    const std::optional<traceviewer::WriteTarget> requested = std::move(m_baselineTarget);
    m_baselineTarget.reset();
    if (!model)
        return;
    const QString what = tr("Fit the baseline");
    SampleArray baseline;
    std::string error;
    // The result can be malformed, a failure with its text, a SampleArray from the worker, or a
    // plain list of doubles. An empty failure text is replaced, because an empty error means
    // success below.
    if (result.size() != 2) {
        error = "the fit reported no result";
    } else if (!result.at(0).toBool()) {
        error = result.at(1).toString().toStdString();
        if (error.empty())
            error = "the fit failed";
    } else if (result.at(1).metaType() == QMetaType::fromType<SampleArray>()) {
        baseline = result.at(1).value<SampleArray>();
    } else {
        const auto l = result.at(1).value<QList<double>>();
        baseline = SampleArray::fromVector(std::vector<double>(l.begin(), l.end()));
    }
    if (!error.empty()) {
        tempbaselineparm.reset();
        if (apply)
            tempbaseline.reset();
        return reportFailure(this, what, q(error));
    }
    // Uses the cursor choice made when the fit was requested, not what the dialog shows now.
    const auto now = currentTarget(isindex_fitbaseline.value_or(false));
    const auto target = requested.value_or(now);
    // The channel or the cursors may have changed while the fit ran. The target asked for is
    // compared with the present one and with the baseline's length before a sample is touched.
    const std::string why = traceviewer::checkWriteTarget(target, now, baseline.size());
    if (!why.empty()) {
        tempbaselineparm.reset();
        return refuse(what, why);
    }
    if (apply)
        return writeBaseline(target, applyremove_baseline.value_or(true), baseline);
    // The dialog was cancelled while the preview ran: nothing is kept.
    if (!tempplotDataitem || !baselineadjustparm) {
        tempbaselineparm.reset();
        return;
    }
    // Stored with its target so that a later "Apply" can check that the baseline still fits the
    // place it was computed for.
    tempbaseline = BaselinePreview{baseline, target};
    showPreview(baseline, target.span.first, model->viewdata().fs());
    updateplot(false);
}

void Traceviewer::writeBaseline(const traceviewer::WriteTarget &target, bool applyremove,
                                const SampleArray &baseline)
{
    OrvChannel &ch = model->viewdata();
    const auto b = baseline.toDoubles();
    // Sample indices run over the whole channel while the baseline starts at 0, hence b[i -
    // first]. With first 1000 and 500 values, sample 1499 uses b[499]. A sample of 12 over a
    // baseline of 10 becomes 2 when subtracting and 10 when keeping the baseline.
    const size_t first = size_t(target.span.first);
    // Asked before the samples change; noteSubtraction receives the answer after the write.
    const bool followed = subtractionsFollowed();
    SampleArray written = writtenRange(
        ch.data(), first, first + b.size(),
        [&](size_t i, double y) { return applyremove ? y - b[i - first] : b[i - first]; },
        spillfolder);
    // Its only way to stop the write is to throw, so it stands before setData: the new samples
    // exist by now, but the channel still holds the old ones.
    requireRecordingUnchanged();
    ch.setData(std::move(written));
    touchShownChannel();
    // Only a subtraction is noted. When the baseline is kept, it replaces the samples and nothing
    // has been taken out of them.
    if (applyremove)
        noteSubtraction(followed, BaselineBlocks::of(b, first));
    // Both objects date from before the write, so they are dropped with the samples they belonged
    // to.
    tempfilteobj.reset();
    tempdenoiseobj.reset();
    changedRange(first, first + b.size());
    // The written samples may lie far from the old view (a subtracted baseline brings the
    // trace to 0): the view follows them, and the level lines are guessed on them again.
    updateplot(true);
}

// --- detrend -------------------------------------------------------------------------------

void Traceviewer::datadetrend()
{
    if (!model)
        return;
    if (m_detrendDialog) {
        m_detrendDialog->raise();
        m_detrendDialog->activateWindow();
        return;
    }
    const OrvChannel &ch = model->viewdata();
    if (ch.size() < 2)
        return refuseTranslated(tr("Detrend"),
                                tr("the channel %1 holds fewer than two samples; there is no trend")
                                    .arg(q(ch.chname())));
    // The time of the last sample, not the length of the recording: 10001 samples at 10000 per
    // second give 1.0 s.
    const double t1 = double(ch.size() - 1) / ch.fs();
    const double first = ch.data().at(0), last = ch.data().at(ch.size() - 1);
    // The line starts out joining the first and the last sample; the trend is later computed from
    // wherever its vertices are when the dialog is answered.
    auto *line = new plot::PolylineRoi(pw, vb, {QPointF(0, first), QPointF(t1, last)});
    line->setPen(QPen(QColor("red"), 3));
    // The vertices stay over the channel's time axis and between its extremes.
    const double lo = ch.min(), hi = ch.max();
    // The rectangle's top is the lowest value and its height reaches up to the highest. If either
    // extreme is not finite no such box exists, and a practically unlimited one is used.
    if (std::isfinite(lo) && std::isfinite(hi))
        line->setBounds(QRectF(0, lo, t1, hi - lo));
    else
        line->setBounds(QRectF(0, -1e300, t1, 2e300));
    trendline = line;
    auto *dia = new WaitDialog([] { return Traceviewer::tr("Wait draw the trend line"); }, this);
    connectGuarded(dia, &WaitDialog::applysignal, this, tr("Detrend"),
                   [this](bool ev) { applydetrend(ev); });
    m_detrendDialog = dia;
    dia->show();
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void Traceviewer::applydetrend(bool ev)
{
    // The dialog closes itself after answering; a new trend line may be started at once.
    m_detrendDialog.clear();
    std::vector<std::pair<double, double>> vertices;
    // The vertices are copied before removeItem, which deletes the line. The line goes whatever
    // the answer was; only the subtraction depends on it.
    if (trendline) {
        for (const QPointF &p : trendline->vertices())
            vertices.emplace_back(p.x(), p.y());
        pw->removeItem(trendline);
        pw->replot(QCustomPlot::rpQueuedReplot);
    }
    if (!ev || !model || vertices.empty())
        return;
    const OrvChannel &ch = model->viewdata();
    // Detrending covers the whole channel, whatever the cursors mark.
    const auto target = currentTarget(false);
    const SampleArray samples = snapshotOf(ch.data());
    const double fs = ch.fs();
    const std::string spill = spillfolder;
    auto out = std::make_shared<SampleArray>();
    auto removed = std::make_shared<BaselineBlocks>();
    auto refusal = std::make_shared<std::string>();
    startJob(
        tr("Detrend"),
        [samples, fs, vertices, out, removed, refusal, spill] {
            // Sample times are built on the same axis the line was drawn on: at 10000 samples per
            // second, sample 2500 lies at 0.25 s.
            std::vector<double> t(samples.size());
            for (size_t i = 0; i < t.size(); ++i)
                t[i] = double(i) / fs;
            const auto trend = traceviewer::trendOfVertices(vertices, t);
            if (!trend.success) {
                *refusal = trend.message;
                return;
            }
            *out = writtenRange(
                samples, 0, samples.size(), [&](size_t i, double y) { return y - trend.value[i]; },
                spill);
            // The trend taken out is a baseline like a fitted one.
            *removed = BaselineBlocks::of(trend.value, 0);
        },
        [this, target, out, removed, refusal](const std::string &error) {
            if (!error.empty())
                return reportFailure(this, tr("Detrend"), q(error));
            if (!refusal->empty())
                return refuse(tr("Detrend"), *refusal);
            // The user may have moved to another channel during the job; the result is written
            // only if the target and the length still agree.
            const std::string why =
                traceviewer::checkWriteTarget(target, currentTarget(false), out->size());
            if (!why.empty())
                return refuse(tr("Detrend"), why);
            const bool followed = subtractionsFollowed();
            // As with a fitted baseline, this has to pass before the channel is given its new
            // samples.
            requireRecordingUnchanged();
            model->viewdata().setData(*out);
            touchShownChannel();
            noteSubtraction(followed, std::move(*removed));
            updateplot();
        });
}

// --- toolbox hand-off ----------------------------------------------------------------------

std::string Traceviewer::recordingFile() const
{
    // A recording made in the workbench may carry no file name.
    const Value *f = model->model->fileinfo().find("filename");
    return f && f->isText() ? f->text() : std::string();
}

ValueDict Traceviewer::manualRecord() const
{
    // The model must be present; transtomanual tests it before calling.
    const OrvChannel &ch = model->viewdata();
    const double c1 = cv1->value(), c2 = cv2->value();
    const std::string file = recordingFile();
    const std::string sweep = model->currentviewsweep.value_or("");
    const std::string channel = model->currentviewchannel.value_or("");
    char range[96];
    // Cursors at 0.5 and 1.25 give "_Range0.500-1.250 s". They are written in cursor order,
    // without sorting, and snprintf cuts the text to the buffer should it be longer.
    std::snprintf(range, sizeof range, "_Range%.3f-%.3f s", c1, c2);
    const ValueDict attr{{"filename", Value(file)},
                         {"comments", Value(file + "_" + sweep + "_" + channel + range)},
                         {"Range", Value::list({Value(c1), Value(c2)})}};
    const Value *item = info.find("itemname");
    const std::string itemname = item && item->isText() ? item->text() : std::string();
    // The samples between the cursors, converted to doubles; they travel as a one-dimensional
    // array, while "signal" is sent as an empty list.
    const auto raw = model->maskdata().toDoubles();
    return ValueDict{{"signal", Value(ValueList{})},
                     {"rawdata", Value(float64Array(raw, {int64_t(raw.size())}))},
                     {"unit", Value(ch.unit())},
                     {"fs", Value(model->fs())},
                     {"attrinfo", Value(attr)},
                     {"filename", Value(itemname + "_" + currentview.first.value_or("") + "_" +
                                        currentview.second.value_or(""))}};
}

void Traceviewer::transtomanual()
{
    if (!model)
        return;
    // The main window connects this signal once the toolbox can take a segment.
    if (!isSignalConnected(QMetaMethod::fromSignal(&Tracewindow::manualSignal)))
        return refuse(tr("Hand the range to the nanopore toolbox"),
                      "the nanopore toolbox cannot receive a segment in this build yet; nothing "
                      "was handed over");
    emit manualSignal(ValueDict(info), manualRecord());
}

} // namespace orvane::gui
