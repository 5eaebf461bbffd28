/*
 * Shows the events of a table one at a time, all overlaid, or as a whole-trace preview, chosen by
 * key. The constructor checks the table's attributes and columns up front, and eventWindow() turns
 * a row's times into a range of fit-array rows. Each view hands its curves to draw(), which reads
 * short ones at once and long ones on a worker, then runs the view's callback to add graphs and
 * rescale. One job runs at a time: m_job marks it, and stopJob() must end it before its worker or
 * the fit array is let go.
 */
#include "widget/orvdatawidget/signalview.h"

#include "lib/parallel/pool.h"
#include "lib/plot/siunits.h"
#include "utils/orvbase/busywork.h"
#include "widget/basewidget/asker.h"
#include "widget/orvdatawidget/tracewindow.h"

#include "ui_canvasbaseform.h"

#include <qcustomplot.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace orvane::gui {

namespace {

QPen dotPen(const char *colour, double width)
{
    QPen p{QColor(QString::fromLatin1(colour))};
    p.setStyle(Qt::DotLine);
    p.setWidthF(width);
    return p;
}

// Resizes in a burst (the window shown, the progress bar shown and hidden) draw once, with
// the curves the view has by then, when control returns to the loop.
class SignalPlot : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Event signal view"), [&] {
            setViewport(rect());
            replot(rpQueuedReplot);
        });
    }
};

bool contains(const std::string &s, const char *part)
{
    return s.find(part) != std::string::npos;
}

} // namespace

// One drawing's reading: the curves, what to do with them, and how far it has come.
struct Cavas2DSignalview::Job {
    // The job's own pointer keeps the fit array alive for the worker, whatever the view does with
    // fitdata.
    FitArrayPtr data;
    std::vector<Curve> curves;
    // Called on the view's side, never by the worker, with the curves filled in; it may move them
    // out, as the preview does.
    std::function<void(std::vector<Curve> &)> done;
    size_t total = 0;
    // Added to by the reading threads and polled by the progress timer, hence atomic. It counts
    // samples, like total, so the two divide to a fraction.
    std::atomic<size_t> read{0};
    std::atomic<bool> cancel{false};
    // Set by the worker before it ends and looked at after it has finished, so it needs no lock.
    std::exception_ptr error;
};

Cavas2DSignalview::Cavas2DSignalview(FitArrayPtr data, const OrvArray &sheet, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::BaseForm>()), fitdata(std::move(data)),
      signal(sheet.data())
{
    ui->setupUi(this);
    verticalLayout = ui->verticalLayout;
    tag.set("widgettype", std::string("SignalFigure"));
    pw = new SignalPlot(this);
    // The axis rect sits in cell (0, 0) of a new plot; a row has to be inserted above it before
    // the title can take that cell.
    pw->plotLayout()->insertRow(0);
    m_title = new QCPTextElement(pw, QString(), QFont(font.family(), 12));
    pw->plotLayout()->addElement(0, 0, m_title);
    verticalLayout->addWidget(pw);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setFormat(tr("Reading the samples for the view: %p%"));
    m_progress->hide();
    verticalLayout->addWidget(m_progress);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connectGuarded(m_progressTimer, &QTimer::timeout, this, tr("Event signal view"), [this] {
        // The timer can fire with no job, and a total of zero would divide by zero.
        if (m_job && m_job->total > 0)
            m_progress->setValue(int(100.0 * double(m_job->read.load()) / double(m_job->total)));
    });
    labelAxes();
    font.setPixelSize(20);
    font.setBold(true);
    if (!fitdata)
        throw std::invalid_argument("the event table has no fit array to view");
    const ValueDict &attr = sheet.attrinfo();
    const Value *m = attr.find("model");
    if (!m || !m->isText())
        throw std::invalid_argument("the event table has no \"model\" attribute");
    model = m->text();
    longname = sheet.names();
    // For this model just the rows whose stageindex is -1 are viewed. The filter runs before
    // rowcount is taken, so the arrow keys step through kept rows alone.
    if (model == "multistepsorv") {
        const auto stage = signal.columnAt(cnth("stageindex")).toDoubles();
        std::vector<uint8_t> keep(stage.size());
        for (size_t i = 0; i < stage.size(); ++i)
            keep[i] = stage[i] == -1;
        signal = signal.filter(keep);
        signal.resetIndex();
    }
    // Without a numeric "fs" the member keeps the value it already has.
    if (const Value *f = attr.find("fs"); f && (f->isInt() || f->isFloat()))
        fs = f->toDouble();
    const Value *r = attr.find("Range");
    if (!r || !r->isSequence() || r->items().empty())
        throw std::invalid_argument("the event table has no \"Range\" attribute");
    range = r->items();
    // The start of the range in seconds; eventWindow() subtracts it, so that row 0 of the fit
    // array stands for this time.
    range0 = range[0].toDouble();
    rowcount = int(signal.rowCount());
    // Column 0 gives the x values, 1 and 2 are drawn for each model, and 3 is drawn for
    // singleStepAdept2 alone. Checking here keeps the later reads inside the array.
    const size_t need = contains(model, "singleStepAdept2") ? 4 : 3;
    if (fitdata->columnCount() < need)
        throw std::invalid_argument("the fit array has " + std::to_string(fitdata->columnCount()) +
                                    " columns; the model " + model + " needs " +
                                    std::to_string(need));
    // Called for the exception alone: a missing column then fails the construction rather than a
    // later key press.
    for (const char *name : {"InitialTime", "Time", "Current"})
        cnth(name);
    if (contains(model, "multistepKmeans"))
        cnth("Timesum");
    // Key presses drive the view, so it has to be able to take the keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
}

Cavas2DSignalview::~Cavas2DSignalview()
{
    stopJob();
}

bool Cavas2DSignalview::busy() const
{
    return bool(m_job);
}

// Ends the running drawing, if there is one, and returns the view to idle; its callback is not
// run. It can be called at any time, also when nothing runs.
void Cavas2DSignalview::stopJob()
{
    // The flag goes up before the wait, so a long decimated read gives up after the pieces in hand
    // instead of running to its end.
    if (m_job)
        m_job->cancel = true;
    // A QThread must not be destroyed while it still runs, so the wait comes before the reset.
    if (m_worker)
        m_worker->wait();
    m_worker.reset();
    m_job.reset();
    if (m_progressTimer)
        m_progressTimer->stop();
    if (m_progress)
        m_progress->hide();
}

// Position of the first column with this name. The search stops at the shorter of the name list
// and the column count, so the result is a valid column of signal; an unknown name throws.
size_t Cavas2DSignalview::cnth(const std::string &name) const
{
    for (size_t i = 0; i < longname.size() && i < signal.columnCount(); ++i)
        if (longname[i] == name)
            return i;
    throw std::invalid_argument("the event table has no column named \"" + name + "\"");
}

double Cavas2DSignalview::cell(size_t row, const char *name) const
{
    return signal.iat(row, cnth(name)).toDouble();
}

// Half-open range of fit-array rows for one event, padded by 100 samples before it and, unless
// merged, 100 after. With range0 0, fs 1000, InitialTime 500 ms and Time 250 ms, it gives [400,
// 850), or [400, 750) when merged. The multistepKmeans models take their length from Timesum,
// except when merged.
std::pair<size_t, size_t> Cavas2DSignalview::eventWindow(size_t row, bool merged) const
{
    const double start0 = cell(row, "InitialTime");
    const double dur =
        !merged && contains(model, "multistepKmeans") ? cell(row, "Timesum") : cell(row, "Time");
    const double s = std::trunc((start0 / 1000 - range0) * fs - 100);
    const double e = std::trunc(((start0 + dur) / 1000 - range0) * fs + (merged ? 0 : 100));
    const double n = double(fitdata->rowCount());
    // Clamped while still double, since a negative value cannot be converted to size_t. An event
    // wholly outside the array comes out as an empty range, not a reversed one.
    const double first = std::clamp(s, 0.0, n), last = std::clamp(e, 0.0, n);
    return {size_t(first), size_t(std::max(first, last))};
}

// Fills the curve's x and y from its rows: sample by sample up to kRawPoints, else two points per
// block. Runs on the caller's thread or the worker, so it touches just the curve, the job and the
// array. An empty range leaves x empty, which addCurves() skips.
void Cavas2DSignalview::readCurve(const FitArray &data, Curve &c, Job &job)
{
    const size_t first = c.first, last = std::min(c.last, data.rowCount());
    if (last <= first)
        return;
    const size_t n = last - first;
    // With fromStart the curve's first row lands at x = 0, which lets events from different times
    // lie over each other.
    const double shift = c.fromStart ? data.at(first, 0) : 0;
    if (n <= kRawPoints) {
        std::vector<double> t(n), y(n);
        data.read(0, first, t);
        data.read(c.column, first, y);
        c.x.resize(qsizetype(n));
        c.y.resize(qsizetype(n));
        for (size_t i = 0; i < n; ++i) {
            c.x[qsizetype(i)] = t[i] - shift;
            c.y[qsizetype(i)] = y[i];
        }
        job.read += n;
        return;
    }
    // Peak decimation: each block's minimum and maximum at the block's first time, so a
    // blockade one sample wide still shows.
    const size_t block = (n + kBlocks - 1) / kBlocks;
    // Both divisions round up, so there are at most kBlocks blocks and the last may be short. Were
    // kBlocks 1000, 2500 rows would give blocks of 3, 834 of them, the last holding one sample.
    const size_t blocks = (n + block - 1) / block;
    // Sized before the chunks start: each block then writes its own two places, 2k and 2k + 1, and
    // the chunks need no lock.
    c.x.resize(qsizetype(2 * blocks));
    c.y.resize(qsizetype(2 * blocks));
    // Reads cover about 65536 samples each, in whole blocks: 655 blocks of 100, or a single block
    // when it is larger than that.
    const size_t perRead = std::max<size_t>(1, (size_t(1) << 16) / block);
    parallel::forChunks(blocks, perRead, [&](size_t b0, size_t b1) {
        std::vector<double> buf;
        for (size_t b = b0; b < b1 && !job.cancel; b += perRead) {
            const size_t be = std::min(b1, b + perRead);
            const size_t r0 = first + b * block, r1 = std::min(last, first + be * block);
            buf.resize(r1 - r0);
            data.read(c.column, r0, buf);
            for (size_t k = b; k < be; ++k) {
                const size_t s0 = (k - b) * block, s1 = std::min(buf.size(), s0 + block);
                double lo = std::numeric_limits<double>::infinity(), hi = -lo;
                for (size_t i = s0; i < s1; ++i) {
                    // fmin and fmax pass over NaN when the other value is a number, so stray NaN
                    // samples do not spoil a block.
                    lo = std::fmin(lo, buf[i]);
                    hi = std::fmax(hi, buf[i]);
                }
                if (lo > hi)
                    lo = hi = std::numeric_limits<double>::quiet_NaN(); // all NaN: a gap
                const double x = data.at(first + k * block, 0) - shift;
                c.x[qsizetype(2 * k)] = c.x[qsizetype(2 * k + 1)] = x;
                c.y[qsizetype(2 * k)] = lo;
                c.y[qsizetype(2 * k + 1)] = hi;
            }
            job.read += r1 - r0;
        }
    });
}

// Replaces whatever is being read with these curves and calls `done` once they are filled. For a
// short total that happens before draw() returns; for a long one it happens later, so callers must
// not count on the graphs being there afterwards.
void Cavas2DSignalview::draw(std::vector<Curve> curves,
                             std::function<void(std::vector<Curve> &)> done)
{
    stopJob();
    auto job = std::make_shared<Job>();
    job->data = fitdata;
    job->curves = std::move(curves);
    job->done = std::move(done);
    for (const Curve &c : job->curves) {
        // Clamped as readCurve() clamps, so the count read can reach the total. The inner min
        // makes a range past the end count zero instead of wrapping round.
        const size_t last = std::min(c.last, fitdata->rowCount());
        job->total += last - std::min(c.first, last);
    }
    if (job->total <= kInlineSamples) {
        for (Curve &c : job->curves)
            readCurve(*fitdata, c, *job);
        job->done(job->curves);
        return;
    }
    // Long: read on the worker while the window stays usable; its percentage shows below.
    m_job = job;
    m_worker.reset(QThread::create([job] {
        // An exception must not leave the thread's function; it is kept here and thrown again in
        // the finished handler.
        try {
            for (Curve &c : job->curves)
                if (!job->cancel)
                    readCurve(*job->data, c, *job);
        } catch (...) {
            job->error = std::current_exception();
        }
    }));
    connectGuarded(m_worker.get(), &QThread::finished, this, tr("Event signal view"), [this, job] {
        // A finish that arrives after its job was stopped or replaced is ignored, so old curves
        // never land in a newer view.
        if (m_job != job)
            return;
        stopJob();
        if (job->error)
            std::rethrow_exception(job->error);
        job->done(job->curves);
    });
    m_progress->setValue(0);
    m_progress->show();
    m_progressTimer->start();
    // If the thread does not start, no finish will come: the job is cleared here so that busy()
    // does not stay true.
    if (!startThread(m_worker.get())) {
        stopJob();
        throw std::runtime_error(threadStartFailed().toStdString());
    }
}

void Cavas2DSignalview::addCurves(const std::vector<Curve> &curves)
{
    for (const Curve &c : curves) {
        if (c.x.isEmpty())
            continue;
        auto *g = pw->addGraph();
        // The true tells QCustomPlot that x is already ascending, which spares a sort.
        g->setData(c.x, c.y, true);
        // Peak-preserving reduction keeps long traces quick to draw.
        g->setAdaptiveSampling(true);
        if (c.dots) {
            g->setLineStyle(QCPGraph::lsNone);
            g->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::NoPen, QBrush(QColor("#1f77b4")), 3));
        } else {
            g->setPen(c.pen);
        }
    }
}

void Cavas2DSignalview::setLabels(const QString &title)
{
    m_title->setText(title);
    pw->rescaleAxes();
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void Cavas2DSignalview::_initplot()
{
    const QString title = QStringLiteral("Overall Preview");
    // The whole trace is read once; later calls reuse the curves kept by the callback below.
    if (!m_preview.empty()) {
        addCurves(m_preview);
        return setLabels(title);
    }
    const size_t n = fitdata->rowCount();
    std::vector<Curve> curves;
    curves.push_back({1, 0, n, dotPen("#1f77b4", 1), false, false, {}, {}});
    curves.push_back({2, 0, n, QPen(QColor("#ff7f0e")), false, false, {}, {}});
    if (contains(model, "singleStepAdept2"))
        curves.push_back({3, 0, n, QPen(QColor("#2ca02c")), false, false, {}, {}});
    m_title->setText(title);
    draw(std::move(curves), [this, title](std::vector<Curve> &read) {
        m_preview = std::move(read);
        addCurves(m_preview);
        setLabels(title);
    });
}

void Cavas2DSignalview::updateview()
{
    if (rowcount <= 0)
        return;
    const size_t row = size_t(viewindex);
    const auto [first, last] = eventWindow(row, false);
    pw->clearGraphs();
    // clearGraphs() leaves items alone, so the readout line is removed on its own. removeItem()
    // deletes it, hence the null.
    if (vLine) {
        pw->removeItem(vLine);
        vLine = nullptr;
    }
    const bool multistep = contains(model, "multistep");
    std::vector<Curve> curves;
    curves.push_back({1, first, last, dotPen("#2ca02c", 2), !multistep, false, {}, {}});
    curves.push_back({2, first, last, QPen(QColor("#ff7f0e")), false, false, {}, {}});
    if (contains(model, "singleStepAdept2"))
        curves.push_back({3, first, last, dotPen("#2ca02c", 2), false, false, {}, {}});
    const QString title = QStringLiteral("signal index %1").arg(viewindex);
    m_title->setText(title);
    draw(std::move(curves), [this, title](std::vector<Curve> &read) {
        addCurves(read);
        setLabels(title);
    });
    // Multistep models get no readout line. For the others it starts at the row's Current and can
    // be dragged; updateVLINE() then replaces the label by the new level alone.
    if (!multistep) {
        const double current = cell(row, "Current");
        vLine = new TraceLine(pw, pw->axisRect(), plot::InfiniteLine::Orientation::Horizontal,
                              current, QStringLiteral("readout"));
        vLine->setPen(QPen(QColor("#DAA520")));
        vLine->setMovable(true);
        vLine->setLabelColor(QColor("#000000"));
        vLine->setLabelFont(font);
        vLine->setLabelHtml(
            QString::asprintf("I= %.2f pA<br>t=%.4f ms", current, cell(row, "Time")));
        connectGuarded(vLine, &plot::InfiniteLine::positionChanged, this,
                       tr("Move the readout line"), [this](double v) { updateVLINE(v); });
    }
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void Cavas2DSignalview::updateVLINE(double value)
{
    if (vLine) {
        vLine->setLabelPlain(QString::asprintf("I= %.2f pA", value));
        pw->replot(QCustomPlot::rpQueuedReplot);
    }
}

// Overlays each event's window in one plot. viewindex is left as it was, so the arrow keys carry
// on from the same event.
void Cavas2DSignalview::mergeviewsignal()
{
    pw->clearGraphs();
    if (vLine) {
        pw->removeItem(vLine);
        vLine = nullptr;
    }
    std::vector<Curve> curves;
    for (int r = 0; r < rowcount; ++r) {
        const auto [first, last] = eventWindow(size_t(r), true);
        // An event outside the fit array has no rows to draw.
        if (first >= last)
            continue;
        curves.push_back({1, first, last, dotPen("#2ca02c", 0.5), false, true, {}, {}});
    }
    const QString title = QStringLiteral("signal index %1").arg(viewindex);
    m_title->setText(title);
    draw(std::move(curves), [this, title](std::vector<Curve> &read) {
        addCurves(read);
        setLabels(title);
    });
}

// Also called on a language change: the old unit objects are deleted and made anew so that the
// axis names are translated again.
void Cavas2DSignalview::labelAxes()
{
    delete m_xUnits;
    delete m_yUnits;
    m_yUnits = new plot::SiAxisUnits(pw->yAxis, tr("Cureent"), QStringLiteral("pA"));
    m_xUnits = new plot::SiAxisUnits(pw->xAxis, tr("Time"), QStringLiteral("ms"));
}

void Cavas2DSignalview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] { labelAxes(); });
}

void Cavas2DSignalview::keyPressEvent(QKeyEvent *event)
{
    guarded(this, tr("Event signal view"), [&] {
        if (contains(model, "merged"))
            return;
        switch (event->key()) {
        case Qt::Key_Return:
            viewindex = 0;
            updateview();
            break;
        case Qt::Key_Right:
            if (rowcount <= 0)
                break;
            // Wraps at both ends: with three rows, right from 2 goes to 0, and left from 0 goes to
            // 2.
            viewindex = viewindex + 1 > rowcount - 1 ? 0 : viewindex + 1;
            updateview();
            break;
        case Qt::Key_Left:
            if (rowcount <= 0)
                break;
            viewindex = viewindex - 1 < 0 ? rowcount - 1 : viewindex - 1;
            updateview();
            break;
        case Qt::Key_Escape:
            _initplot();
            break;
        case Qt::Key_A:
            mergeviewsignal();
            break;
        default:
            break;
        }
    });
}

void Cavas2DSignalview::closeEvent(QCloseEvent *event)
{
    guarded(this, tr("Close the event signal view"), [&] {
        // The reading is stopped before the graphs and the fit array are given up.
        stopJob();
        pw->clearGraphs();
        fitdata.reset();
        m_preview.clear();
        if (closeSignal)
            closeSignal(info, windowTitle());
    });
    event->accept();
}

} // namespace orvane::gui
