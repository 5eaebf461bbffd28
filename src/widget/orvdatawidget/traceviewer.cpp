#include "widget/orvdatawidget/traceviewer.h"

#include "apps/preprocessing/baseline.h"
#include "widget/divizadeduvovur/toolboxwindow_workers.h"

#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewer_p.h"
#include "widget/orvdatawidget/traceviewerops.h"
#include "widget/toolwidget/musicplayer.h"

#include "apps/visualization/plotterprotocol.h"

#include "lib/parallel/handoff.h"
#include "lib/plot/trace.h"

#include <qcustomplot.h>

#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace orvane::gui {

using orvdatawidget::DataEvalDia;
using orvdatawidget::DataSelect;
using orvdatawidget::WaitDropdata;
using toolwidget::Musicplayer;

Traceviewer::Traceviewer(QWidget *parent) : Tracewindow(parent) {}

Traceviewer::~Traceviewer()
{
    // The worker touches only its snapshot; it is waited for so that no thread outlives us.
    if (m_worker) {
        m_closing = true;
        m_worker->wait();
        // What a named worker's run left is freed with its member; Qt's wait is unseen by the
        // thread checker.
        parallel::handOffReceived(m_worker);
        // Its finished handler would have deleted it, but that call is ours and goes with us;
        // a named worker goes with its member.
        if (m_workerOwned)
            delete m_worker;
        m_worker = nullptr;
    }
    // Figures no receiver took go with the viewer.
    for (auto &[id, out] : m_outputs)
        delete out.figure.data();
}

std::pair<size_t, size_t> Traceviewer::cursorRange() const
{
    return model->maskrange();
}

// The reason in the language of its lead-in: a fixed reason has its own entry in the catalogue;
// one that names an item comes translated.
void Traceviewer::refuse(const QString &what, const std::string &why)
{
    reportRefusal(this, what, translate("Traceviewer", why.c_str()));
}

void Traceviewer::refuseTranslated(const QString &what, const QString &why)
{
    reportRefusal(this, what, why);
}

void Traceviewer::signalreverse()
{
    if (!model)
        return;
    OrvChannel &ch = model->viewdata();
    // New chunks: the reset backup and any snapshot keep the samples they had.
    SampleArray reversed = writtenRange(
        ch.data(), 0, ch.size(), [](size_t, double y) { return -y; }, spillfolder);
    requireRecordingUnchanged();
    ch.setData(std::move(reversed));
    touchShownChannel();
    updateplot();
}

void Traceviewer::dropdatainrange()
{
    if (!model)
        return;
    const auto [first, last] = cursorRange();
    if (first < last) {
        model->viewsweep().dropdata(int64_t(first), int64_t(last));
        touchShownChannel();
    }
    updateplot();
    updatecurosebound();
}

void Traceviewer::dropdatamultirange()
{
    if (!model)
        return;
    if (waitdia) {
        // One delete mode at a time: its regions would be lost to a second one.
        waitdia->raise();
        waitdia->activateWindow();
        return;
    }
    deleting_mode = true;
    delete_regions.clear();
    auto *dia = new WaitDropdata(tr("Wait Drop data"), this);
    waitdia = dia;
    connectGuarded(dia, &QDialog::accepted, this, tr("Drop the marked ranges"),
                   [this] { apply_deletion(); });
    connectGuarded(dia, &QDialog::rejected, this, tr("Leave the delete mode"),
                   [this] { exit_delete_mode(); });
    connectGuarded(dia, &WaitDropdata::addsignal, this, tr("Add a drop range"),
                   [this] { add_delete_region(); });
    dia->show();
}

void Traceviewer::add_delete_region()
{
    if (!deleting_mode || !model)
        return;
    const double x0 = xaxisrange().first, dx = viewdx();
    const OrvChannel &ch = model->viewdata();
    const double lo = 0, hi = ch.size() > 0 ? double(ch.size() - 1) / ch.fs() : 0;
    auto *region = new plot::LinearRegion(pw, vb, plot::InfiniteLine::Orientation::Vertical,
                                          x0 + dx / 5 * 2, x0 + dx / 5 * 4);
    region->setPen(QPen(QColor(0x2c, 0xa0, 0x2c), 5));
    // Neither placed nor dragged outside the channel's first and last time.
    region->setBounds(lo, hi);
    delete_regions.push_back(region);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void Traceviewer::apply_deletion()
{
    if (model && !delete_regions.empty()) {
        const OrvChannel &ch = model->viewdata();
        SpanList spans;
        // Regions are bounded to the channel's time axis, as when they were drawn.
        const double hi = ch.size() > 0 ? double(ch.size() - 1) / ch.fs() : 0;
        for (const plot::LinearRegion *r : delete_regions) {
            const double from = std::clamp(r->region().first, 0.0, hi);
            const double to = std::clamp(r->region().second, 0.0, hi);
            const auto s = traceviewer::regionSpan(from, to, ch.fs(), ch.size());
            spans.push_back(RangePair{s.first, s.last});
        }
        model->viewsweep().dropspans(spans);
        touchShownChannel();
    }
    exit_delete_mode();
}

void Traceviewer::exit_delete_mode()
{
    deleting_mode = false;
    for (plot::LinearRegion *r : delete_regions)
        pw->removeItem(r);
    delete_regions.clear();
    if (!model)
        return;
    updateplot();
    updatecurosebound();
}

void Traceviewer::transtotable()
{
    if (!model)
        return;
    const auto data = model->maskdata().toDoubles();
    const auto time = model->masktime();
    std::vector<double> cells(2 * data.size()); // row-major: time, sample
    for (size_t i = 0; i < data.size(); ++i) {
        cells[2 * i] = time[i];
        cells[2 * i + 1] = data[i];
    }
    // Header texts are numpy "U20": cut to 20 characters, not bytes.
    auto cut = [](const std::string &t) { return Value(cutU20(t)); };
    const HeaderRows header{{cut("Time"), cut("Current")},
                            {cut("X"), cut("Y")},
                            {cut("s"), cut(model->viewdata().unit())},
                            {cut("float64"), cut("float64")}};
    auto sheet = OrvArray::fromMatrix(cells, data.size(), 2, header);
    sheet->setAttrinfo(ValueDict{{"model", Value("customized")},
                                 {"filename", Value("")},
                                 {"comments", Value("")},
                                 {"range", Value(int64_t(0))}});
    auto book = std::make_shared<OrvTbModel>();
    book->addsheet(std::string("result"), sheet);
    emit transdatasignal(ValueDict(info), book);
}

void Traceviewer::exportdata()
{
    if (!model)
        return;
    const QString name = asker().saveFile(this, translate("Traceviewer", "Export data in curose"),
                                          QString(), QStringLiteral("matlab v7.0 File (*.mat)"));
    if (name.isEmpty())
        return;
    const auto data = model->maskdata().toDoubles();
    const auto time = model->masktime();
    const auto r = traceviewer::writeMat(name.toStdString(), time, data);
    if (!r.success)
        return reportFailure(this, tr("Export the cursor range"), q(r.message));
    statusbar->showMessage(tr("Saved %1").arg(q(r.value)));
}

void Traceviewer::tomusic()
{
    if (!model)
        return;
    const QString what = tr("Play the cursor range as sound");
    auto samples = std::make_shared<const std::vector<double>>(model->maskdata().toDoubles());
    const double fs = model->fs();
    // Refused before the save dialog, so no name is asked for what cannot be written.
    if (const std::string why = traceviewer::audioRefusal(*samples, fs); !why.empty())
        return refuse(what, why);
    const QString name =
        asker().saveFile(this, translate("Traceviewer", "Save music file"),
                         windowTitle() + QStringLiteral(".wav"), QStringLiteral("wav file(*.wav)"));
    if (name.isEmpty())
        return;
    // Resampling a long range takes seconds: it runs off the interface thread.
    startJob(
        what,
        [samples, fs, path = name.toStdString()] {
            const auto pcm = traceviewer::audioSamples(*samples, fs);
            if (!pcm.success)
                throw std::runtime_error(pcm.message);
            const auto w = traceviewer::writeWav(path, pcm.value);
            if (!w.success)
                throw std::runtime_error(w.message);
        },
        [this, what, name](const std::string &error) {
            if (!error.empty())
                return reportFailure(this, what, q(error));
            auto *player = new Musicplayer(name, this);
            musicplayer = player;
            player->show();
        });
}

void Traceviewer::dataeval()
{
    if (!model)
        return;
    OrvDataSweep &sweep = model->viewsweep();
    QStringList vars;
    for (const auto &c : sweep.channels())
        vars << q(c);
    DataEvalDia dia(this, windowIcon(), vars);
    const auto parm = dia.getValue();
    if (parm)
        evaluateexpression(*parm);
}

void Traceviewer::evaluateexpression(const ValueDict &parm)
{
    OrvDataSweep &sweep = model->viewsweep();
    const bool inCursor = parm.at("index").toBool();
    const std::string expr = parm.at("expr").text();
    OrvChannel &ch = model->viewdata();
    const auto [first, last] = cursorRange();
    std::optional<RangePair> index;
    if (inCursor)
        index = RangePair{int64_t(first), int64_t(last)};
    const EvalResult r = sweep.rundataeval(index, expr);
    if (!r.ok) {
        asker().message(this, QMessageBox::Information, translate("Traceviewer", "Alert"),
                        q(r.message), QMessageBox::Ok);
        return;
    }
    const size_t expected = inCursor ? last - first : ch.size();
    const std::string why =
        traceviewer::checkExpressionResult(r.data.size(), inCursor, expected, ch.chname());
    if (!why.empty())
        return refuse(tr("Evaluate the expression"), why);
    requireRecordingUnchanged();
    if (inCursor) {
        const auto values = r.data.toDoubles();
        // Written into new chunks: the backup and other holders keep the old samples.
        const size_t from = first; // clang 14 captures no structured binding
        ch.setData(writtenRange(
            ch.data(), first, last,
            [&](size_t i, double) { return values.size() == 1 ? values[0] : values[i - from]; },
            spillfolder));
        changedRange(first, last);
    } else {
        ch.setData(r.data);
    }
    touchShownChannel();
    updateplot();
    autoscale();
}

void Traceviewer::concatsweep()
{
    if (!model)
        return;
    // One sweep: nothing to join, and nothing to ask.
    if (model->model->sweepcounts() < 2)
        return;
    // Joined from a changed file, the sweeps would hold what it holds now.
    requireRecordingUnchanged();
    DataSelect dia(this);
    const auto between = dia.getValue();
    if (!between)
        return;
    requireRecordingUnchanged();
    std::optional<RangePair> index;
    if (*between) {
        const auto [first, last] = cursorRange();
        index = RangePair{int64_t(first), int64_t(last)};
    }
    if (!model->model->concatsweep(index))
        return refuse(tr("Concatenate sweeps"), "the sweeps could not be concatenated");
    // Every channel of the joined sweep holds new samples: a count per channel, as any write.
    for (const auto &[sweep, data] : *model->model)
        for (const auto &[channel, ch] : data->channelDict())
            ++m_versions[sweep + '\n' + channel];
    emit edited();
    buildtree();
    // The cursors stay where they are; only their bounds follow the joined trace.
    updatecurosebound();
}

void Traceviewer::custommenuaction()
{
    // The plot has no context menu of its own here; the window's menu carries the actions.
    for (const auto &[name, action] : actioncontainer)
        pw->addAction(action);
    pw->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace orvane::gui
