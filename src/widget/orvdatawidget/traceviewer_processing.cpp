// Denoising and filtering with live preview. The channel operation runs on a worker thread
// over a snapshot of the shown channel (its sample handle and a copy of its info), so the
// interface stays responsive; the result returns to the interface thread, where it is shown or
// written only if the target it was computed for is still the shown one.

#include "widget/orvdatawidget/traceviewer.h"

#include "lib/memory/processusage.h"
#include "widget/basewidget/asker.h"
#include "widget/orvdatawidget/channelprocessing.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewer_p.h"

#include "lib/plot/trace.h"

#include <qcustomplot.h>

#include <QAction>
#include <QCloseEvent>
#include <QThread>

namespace orvane::gui {

using orvdatawidget::DataFilter;
using orvdatawidget::Denoise;

namespace {

const char *opName(bool filter)
{
    return filter ? "Filter" : "Denoise";
}

bool inCursorOf(const ValueDict &parm)
{
    const Value *v = parm.find("index");
    return v && v->toBool();
}

// QCPLayerable::moveToLayer is protected; the preview curve goes to the front of a layer.
struct LayerPlacement : QCPLayerable {
    using QCPLayerable::moveToLayer;
};

// The preview curve is drawn into the cursors' own buffer, under the cursors, so that its
// arrival redraws that buffer alone and not the trace's. The curve is opaque and not
// antialiased, so laying it over the trace from there gives the pixels of drawing it there.
// Where the viewer has no cursor layer it stays on the trace's.
QCPLayer *placePreview(QCustomPlot *plot, QCPAbstractPlottable *curve)
{
    QCPLayer *cursors = plot->layer(QStringLiteral("cursors"));
    if (!cursors || cursors->mode() != QCPLayer::lmBuffered)
        return nullptr;
    (curve->*(&LayerPlacement::moveToLayer))(cursors, true);
    return cursors;
}

// Below the interface thread, so that its frames come first on a busy machine. A normal Linux
// thread keeps its share under every QThread priority but the idle one; its nice value is
// its own.
void lowerThisThread()
{
    memory::lowerThreadPriority(5);
}

} // namespace

void Traceviewer::denoise()
{
    openProcessing(Op::Denoise);
}

void Traceviewer::filter()
{
    openProcessing(Op::Filter);
}

void Traceviewer::applydenoise(int flag, const std::optional<ValueDict> &parm)
{
    handleProcessing(Op::Denoise, flag, parm);
}

void Traceviewer::applyfilter(int flag, const std::optional<ValueDict> &parm)
{
    handleProcessing(Op::Filter, flag, parm);
}

void Traceviewer::openProcessing(Op op)
{
    if (!model)
        return;
    QPointer<QDialog> &slot = op == Op::Filter ? filerparm : denoiseparm;
    if (slot || denoiseparm || filerparm) {
        // One preview dialog at a time: both share the preview curve.
        QDialog *open = slot ? slot.data() : (filerparm ? filerparm.data() : denoiseparm.data());
        open->raise();
        open->activateWindow();
        return;
    }
    if (baselineadjustparm)
        return refuse(tr(opName(op == Op::Filter)),
                      "the baseline dialog is open and shares the preview curve; close it first");
    (op == Op::Filter ? tempfilteobj : tempdenoiseobj).reset();
    QDialog *dia = nullptr;
    if (op == Op::Filter) {
        auto *d = new DataFilter(this);
        connectGuarded(
            d, &DataFilter::applysignal, this, tr("Filter the channel"),
            [this](int flag, const std::optional<ValueDict> &p) { applyfilter(flag, p); });
        dia = d;
    } else {
        auto *d = new Denoise(this);
        connectGuarded(
            d, &Denoise::applysignal, this, tr("Denoise the channel"),
            [this](int flag, const std::optional<ValueDict> &p) { applydenoise(flag, p); });
        dia = d;
    }
    dia->setAttribute(Qt::WA_DeleteOnClose);
    dia->setWindowIcon(windowIcon());
    slot = dia;
    dia->show();
    removePreviewCurve();
    // Empty until the result comes; a long result is then drawn by this same curve, so its
    // layer's buffer stays valid and is the only one drawn again.
    auto *curve = new plot::TracePlottable(pw->xAxis, pw->yAxis);
    curve->setPen(QPen(QColor("red"), 1));
    placePreview(pw, curve);
    tempplotDataitem = curve;
}

void Traceviewer::removePreviewCurve()
{
    if (tempplotDataitem) {
        pw->removePlottable(tempplotDataitem);
        tempplotDataitem = nullptr;
        pw->replot(QCustomPlot::rpQueuedReplot);
    }
    m_previewSamples = SampleArray();
}

void Traceviewer::showPreview(const SampleArray &y, int64_t first, double fs)
{
    if (!tempplotDataitem)
        return;
    const QPen pen = tempplotDataitem->pen();
    if (y.size() > traceviewerpreview::pyramidPoints) {
        auto *trace = qobject_cast<plot::TracePlottable *>(tempplotDataitem);
        if (!trace) {
            pw->removePlottable(tempplotDataitem);
            trace = new plot::TracePlottable(pw->xAxis, pw->yAxis);
            trace->setPen(pen);
            placePreview(pw, trace);
        }
        m_previewSamples = y;
        if (m_previewPyramid)
            trace->setSamples(std::move(*m_previewPyramid), double(first) / fs, 1 / fs);
        else if (y.dtype() == SampleType::Float32)
            trace->setSamples(m_previewSamples.floats(), double(first) / fs, 1 / fs);
        else
            trace->setSamples(m_previewSamples.doubles(), double(first) / fs, 1 / fs);
        tempplotDataitem = trace;
    } else {
        auto *curve = qobject_cast<QCPGraph *>(tempplotDataitem);
        if (!curve) {
            pw->removePlottable(tempplotDataitem);
            curve = new QCPGraph(pw->xAxis, pw->yAxis);
            curve->setPen(pen);
            placePreview(pw, curve);
            tempplotDataitem = curve;
        }
        m_previewSamples = SampleArray();
        curve->setData(m_previewCurve ? m_previewCurve
                                      : traceviewerpreview::curveData(y, first, fs));
    }
    // Only its layer changed: the trace's buffer stays as it is (a whole replot would draw
    // the trace again, in the frame the preview arrives in).
    if (QCPLayer *layer = tempplotDataitem->layer(); layer && layer->mode() == QCPLayer::lmBuffered)
        layer->replot();
    else
        pw->replot(QCustomPlot::rpQueuedReplot);
}

traceviewer::WriteTarget Traceviewer::currentTarget(bool inCursor) const
{
    const OrvChannel &ch = model->viewdata();
    traceviewer::WriteTarget t;
    t.sweep = model->currentviewsweep.value_or("");
    t.channel = model->currentviewchannel.value_or("");
    t.channelLength = ch.size();
    if (inCursor) {
        const auto [first, last] = model->maskrange();
        t.span = {int64_t(first), int64_t(last)};
    } else {
        t.span = {0, int64_t(ch.size())};
    }
    const auto it = m_versions.find(t.sweep + '\n' + t.channel);
    t.version = it == m_versions.end() ? 0 : it->second;
    return t;
}

void Traceviewer::touchShownChannel()
{
    if (model && model->currentviewsweep && model->currentviewchannel)
        ++m_versions[shownKey()];
    // Every write into the recording comes through here.
    emit edited();
}

void Traceviewer::requireRecordingUnchanged() const
{
    // Samples read into memory while the file was whole edit well, but a channel still read
    // from a changed file leaves the recording out of the next save, and the edit with it.
    if (!model || !model->model)
        return;
    for (const auto &[sweep, data] : *model->model)
        for (const auto &[channel, ch] : data->channelDict())
            if (auto why = ch->data().knownChange())
                throw FileChangedError(*why);
}

std::string Traceviewer::shownKey() const
{
    return model->currentviewsweep.value_or("") + '\n' + model->currentviewchannel.value_or("");
}

bool Traceviewer::subtractionsFollowed() const
{
    const auto it = m_subtracted.find(shownKey());
    if (it == m_subtracted.end())
        return true;
    const auto v = m_versions.find(it->first);
    return it->second.known && v != m_versions.end() && v->second == it->second.version &&
           it->second.length == model->viewdata().size();
}

void Traceviewer::noteSubtraction(bool followed, BaselineBlocks part)
{
    const std::string key = shownKey();
    Subtracted &s = m_subtracted[key];
    // Once something else has changed the samples, what was taken out is no longer known.
    s.known = s.known && followed;
    if (s.known)
        s.parts.push_back(std::move(part));
    else
        s.parts.clear();
    s.version = m_versions[key];
    s.length = model->viewdata().size();
}

void Traceviewer::reset()
{
    Tracewindow::reset();
    m_subtracted.clear();
}

void Traceviewer::setChannelActionsEnabled(bool enabled)
{
    // Everything that reads or writes the samples waits for the worker; the cursor and view
    // actions stay usable.
    static const char *const keep[] = {"actionextendcursors", "actionbringcursors",
                                       "actionbringcursor1", "actionbringcursor2",
                                       "actionautoscale"};
    for (const auto &[name, action] : actioncontainer) {
        if (std::find(std::begin(keep), std::end(keep), name.toStdString()) != std::end(keep))
            continue;
        action->setEnabled(enabled);
    }
    if (treeWidget)
        treeWidget->setEnabled(enabled);
}

void Traceviewer::handleProcessing(Op op, int flag, const std::optional<ValueDict> &parm)
{
    if (!model)
        return;
    if (flag == 0) {
        removePreviewCurve();
        return;
    }
    if (!parm)
        return refuse(tr(opName(op == Op::Filter)), "the dialog sent no parameters");
    const bool apply = flag != -1;
    if (m_worker)
        return refuse(tr(opName(op == Op::Filter)),
                      "a computation on this channel is still running; try again when it ends");
    if (apply) {
        removePreviewCurve();
        const auto &cache = op == Op::Filter ? tempfilteobj : tempdenoiseobj;
        const auto target = currentTarget(inCursorOf(*parm));
        if (cache && cache->parm == *parm &&
            traceviewer::checkWriteTarget(cache->target, target, cache->result.size()).empty()) {
            writeResult(target, *parm, cache->result);
            return;
        }
    }
    startWorker(op, apply, *parm);
}

void Traceviewer::startWorker(Op op, bool apply, const ValueDict &parm)
{
    const OrvChannel &ch = model->viewdata();
    const bool inCursor = inCursorOf(parm);
    const auto target = currentTarget(inCursor);
    // The snapshot shares the chunks (edits make new ones) and copies the info.
    auto snapshot = std::make_shared<OrvChannel>(snapshotOf(ch.data()), ValueDict(ch.info()));
    const auto [first, last] = model->maskrange();
    const RangePair mask{int64_t(first), int64_t(last)};
    auto result = std::make_shared<SampleArray>();
    auto error = std::make_shared<std::string>();
    auto refused = std::make_shared<bool>(false);
    auto handoff = std::make_shared<WorkerHandoff>();
    auto curve = std::make_shared<QSharedPointer<QCPGraphDataContainer>>();
    auto pyramid = std::make_shared<plot::TracePyramid>();
    const bool filter = op == Op::Filter;
    const double fs = ch.fs();
    const int64_t from = target.span.first;
    const std::string spillDir = spillfolder;
    // The preview's curve strokes in strips of the trace's sizes.
    std::vector<QSize> strips =
        apply || !plotDataitem ? std::vector<QSize>() : plotDataitem->stripSizes();
    // A long filter preview's pyramid is made behind the filter's last pass.
    const bool followed =
        filter && !apply && target.span.count() > int64_t(traceviewerpreview::pyramidPoints);
    m_worker = QThread::create([snapshot, parm, mask, result, error, refused, handoff, filter,
                                apply, curve, pyramid, fs, from, spillDir, inCursor, followed,
                                strips = std::move(strips)] {
        lowerThisThread();
        try {
            if (followed) {
                *result = ChannelProcessing(*snapshot, spillDir)
                              .previewFilter(parm, mask, inCursor, *pyramid);
            } else {
                *result =
                    ChannelProcessing(*snapshot, spillDir).run(filter, apply, parm, mask, inCursor);
            }
            if (!apply && !followed) {
                *curve = traceviewerpreview::curveData(*result, from, fs);
                // A long preview's pyramid is built here: on the interface thread it would hold
                // up the frame the preview arrives in. It reads the result's shared storage.
                if (result->size() > traceviewerpreview::pyramidPoints && !result->isChunked()) {
                    if (result->dtype() == SampleType::Float32)
                        pyramid->levels.emplace<plot::MinMaxPyramid<float>>(result->floats());
                    else
                        pyramid->levels.emplace<plot::MinMaxPyramid<double>>(result->doubles());
                }
            }
            if (!apply && result->size() > traceviewerpreview::pyramidPoints)
                plot::TracePlottable::prepareSpareStrips(strips);
        } catch (const std::invalid_argument &e) {
            // Parameters that do not fit the range (a span shorter than the filter's
            // padding): the user's input is refused, nothing failed.
            *error = e.what();
            *refused = true;
        } catch (const std::exception &e) {
            *error = e.what();
        } catch (...) {
            *error = "unknown error";
        }
        handoff->publish();
    });
    // A thread the system could not make is the work's failure: the viewer says so and gives
    // its actions back.
    startThread(
        tr(opName(filter)), m_worker, true,
        [handoff, error] {
            if (!handoff->take())
                *error = "the worker ended without finishing its work";
            return *error;
        },
        [=, this](const std::string &failed) {
            m_previewCurve = *curve;
            if (pyramid->levels.index() != 0)
                m_previewPyramid = pyramid;
            finishWorker(op, apply, parm, target, *result, failed, *refused);
            m_previewCurve.reset();
            m_previewPyramid.reset();
        },
        QThread::LowPriority);
}

void Traceviewer::finishWorker(Op op, bool apply, const ValueDict &parm,
                               const traceviewer::WriteTarget &target, const SampleArray &result,
                               const std::string &error, bool refused)
{
    const QString what = tr(opName(op == Op::Filter));
    statusbar->showMessage(tr("..Idle.."));
    if (!error.empty() && refused)
        return refuse(what, error);
    if (!error.empty())
        return reportFailure(this, what, QString::fromStdString(error));
    const std::string why =
        traceviewer::checkWriteTarget(target, currentTarget(inCursorOf(parm)), result.size());
    if (!why.empty())
        return refuse(what, why);
    if (apply) {
        writeResult(target, parm, result);
        return;
    }
    (op == Op::Filter ? tempfilteobj : tempdenoiseobj) = Preview{parm, result, target};
    showPreview(result, target.span.first, model->viewdata().fs());
}

void Traceviewer::writeResult(const traceviewer::WriteTarget &target, const ValueDict &parm,
                              const SampleArray &result)
{
    const bool inCursor = inCursorOf(parm);
    const size_t first = inCursor ? size_t(target.span.first) : 0;
    requireRecordingUnchanged();
    ChannelProcessing(model->viewdata(), spillfolder).write(result, inCursor, first);
    if (inCursor)
        changedRange(first, first + result.size());
    touchShownChannel();
    tempfilteobj.reset();
    tempdenoiseobj.reset();
    updateplot(false);
}

void Traceviewer::closeEvent(QCloseEvent *event)
{
    // A running worker's result is dropped; it holds only its snapshot.
    guarded(this, tr("Close the recording viewer"), [&] {
        m_closing = true;
        for (QDialog *d : {denoiseparm.data(), filerparm.data(), waitdia.data(),
                           baselineadjustparm.data(), m_detrendDialog.data()})
            if (d)
                d->close();
    });
    Tracewindow::closeEvent(event);
}

} // namespace orvane::gui
