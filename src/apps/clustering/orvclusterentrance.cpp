/*
 * Drives the clustering window: the chosen columns become currentdata, Fit runs them through an
 * engine on a worker thread, and the labels come back to be drawn, recorded and applied. The
 * window and the worker share one Run object; runfit creates it and finishRun takes it back once
 * the thread has ended. m_thread and m_run are set and cleared together, and a non-null m_thread
 * means a run is on. A finished run passes through fitresult, then through record, which gathers
 * the recorded runs into one pending sheet until applyfit sends it off. The source sheet is held
 * weakly and looked up again before each use.
 */
#include "apps/clustering/orvclusterentrance.h"

#include "apps/clustering/orvcluster.h"
#include "lib/cluster/cluster.h"
#include "lib/parallel/handoff.h"
#include "utils/orvbase/busywork.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_clusteringform.h"

#include <QCloseEvent>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcClustering, "orvane.apps.clustering.orvclusterentrance")

namespace orvane::gui {

// One run on the worker: what it was asked, what it gave. The worker writes the result
// fields before the thread ends; the window reads them after.
struct Clustering::Run {
    std::string method;
    // stop and progress are atomic because one thread writes them while the other may be reading.
    // dropped can be a plain bool, since the window alone sets and reads it.
    std::atomic<bool> stop{false};
    std::atomic<int> progress{0};
    bool dropped = false; // Break or closing: the result is not wanted
    bool ok = false;
    bool cancelled = false;
    std::string message;
    std::vector<int64_t> labels;
};

namespace {

std::string infoText(const ValueDict &info, const char *key)
{
    const Value *v = info.find(key);
    return v ? (v->isText() ? v->text() : v->str()) : std::string();
}

// The X and Y columns as the engine's rows of two; refuses missing and non-numeric cells.
// Number columns are read in place, checked and interleaved in one walk.
cluster::Points pointsOf(const OrvSeriers &x, const OrvSeriers &y)
{
    const frame::Column &xc = x.data().column(), &yc = y.data().column();
    // These buffers must outlive the spans below, which point into them when a column is not
    // Float64; a Float64 column is viewed where it lies and leaves its buffer empty.
    std::vector<double> xcopy, ycopy;
    const auto valuesOf = [](const OrvSeriers &s, const frame::Column &c,
                             std::vector<double> &copy) -> std::span<const double> {
        if (c.dtype() == frame::DType::Float64)
            return c.f64();
        copy = visualization::numbers(s);
        return copy;
    };
    const std::span<const double> xs = valuesOf(x, xc, xcopy), ys = valuesOf(y, yc, ycopy);
    if (xs.size() != ys.size())
        throw std::invalid_argument(
            QCoreApplication::translate("Clustering", "the X and Y columns differ in length")
                .toStdString());
    cluster::Points points;
    points.rows = xs.size();
    points.cols = 2;
    // One row after the other: x = {1, 2} and y = {3, 4} are stored as 1, 3, 2, 4, so row i starts
    // at 2 * i.
    points.values.resize(2 * xs.size());
    double *to = points.values.data();
    std::size_t badX = 0, badY = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        to[2 * i] = xs[i];
        to[2 * i + 1] = ys[i];
        // isfinite turns down infinities as well as NaN. The bad cells are counted, not thrown on
        // at once, so the message can give their number; if both columns have some, X is the one
        // reported.
        badX += !std::isfinite(xs[i]);
        badY += !std::isfinite(ys[i]);
    }
    for (const auto &[bad, which] : {std::pair{badX, "X"}, std::pair{badY, "Y"}})
        if (bad)
            throw std::invalid_argument(
                QCoreApplication::translate("Clustering",
                                            "the %1 column holds %2 missing or non-numeric "
                                            "value(s)")
                    .arg(QLatin1String(which))
                    .arg(bad)
                    .toStdString());
    return points;
}

ValueDict resultAttributes()
{
    return {{"filename", ""}, {"model", "customized"}, {"comments", ""}, {"range", 0}};
}

} // namespace

// The texts fill the method box and reach the engine unchanged as "methods", so each has to match
// a name in the engine's table; hence the swap of KMeans for kmeans. The list is built on the
// first call and shared afterwards.
const std::vector<std::string> &Clustering::clustermethods()
{
    // The clustering layer's estimators; k-means by the name the window has always shown.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = cluster::clusteringMethods();
        std::replace(out.begin(), out.end(), std::string("KMeans"), std::string("kmeans"));
        return out;
    }();
    return names;
}

// Keeps a weak reference to the sheet, so an open window does not hold a deleted sheet in memory.
// The two-column check must come before preparedata, which selects the second column for Y.
Clustering::Clustering(QWidget *parent, OrvArrayPtr data, ValueDict info_, Value tag_,
                       ClusterSource source)
    : ClusterWidget(parent, std::move(info_)), tag(std::move(tag_)), m_data(data),
      m_source(std::move(source))
{
    if (!data)
        throw std::invalid_argument("Clustering: no sheet was given to cluster");
    if (data->colcount() < 2)
        throw std::invalid_argument(
            QCoreApplication::translate("Clustering",
                                        "Clustering: the sheet \"%1\" has %2 column(s); X and Y "
                                        "need two")
                .arg(QString::fromStdString(data->sheetname()))
                .arg(data->colcount())
                .toStdString());
    gui::setTitleCaption(this, "Clustering", "Clustering Tools");
    for (const std::string &m : clustermethods())
        ui->comboBox_model->addItem(q(m));
    // A missing key gives an empty part but keeps its underscore: "Book", no childitem and "S1"
    // show as "Book__S1".
    ui->lineEdit_datasource->setText(q(infoText(info, "rootitem") + "_" +
                                       infoText(info, "childitem") + "_" +
                                       infoText(info, "itemname")));
    // Runs before the boxes are connected: the first item added to an empty combo box changes its
    // index, which would trigger a redraw while Y has no entry yet.
    preparedata();
    auto redraw = [this] { updatedata(); };
    connectGuarded(ui->comboBox_xdata, &QComboBox::currentIndexChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering X column"), redraw);
    connectGuarded(ui->comboBox_ydata, &QComboBox::currentIndexChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering Y column"), redraw);
    connectGuarded(ui->pbt_fit, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering Fit"), [this] { runfit(); });
    connectGuarded(ui->pbt_break, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering Break"), [this] { breakfit(); });
    connectGuarded(ui->pbt_record, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering Record"), [this] { recordresult(); });
    connectGuarded(ui->pbt_apply, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering Apply"), [this] { applyfit(); });
    connectGuarded(ui->pbt_cancel, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering Cancel"), [this] { close(); });
    // The worker just stores a number, and the window picks it up ten times a second, so no signal
    // has to cross the threads for each step. setRunning finds the timer by its object name, so
    // the two strings must agree. After Break the dropped test keeps "stopping..." on show.
    auto *ticker = new QTimer(this);
    ticker->setObjectName(QStringLiteral("progressTicker"));
    ticker->setInterval(100);
    connectGuarded(ticker, &QTimer::timeout, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering progress"), [this] {
                       if (m_run && m_thread && !m_run->dropped)
                           ui->labelmsg->setText(tr("running... %1%").arg(m_run->progress.load()));
                   });
    ui->pbt_apply->setEnabled(false);
    ui->pbt_break->setEnabled(false);
}

// The thread must have ended before the window goes, because destroying a QThread that still runs
// aborts the program.
Clustering::~Clustering()
{
    stopWorker();
}

// Appends to both boxes without clearing them, so a second call would list the columns twice.
void Clustering::preparedata()
{
    const OrvArrayPtr s = sheet("open");
    for (const std::string &c : s->columns()) {
        ui->comboBox_xdata->addItem(q(c));
        ui->comboBox_ydata->addItem(q(c));
    }
    ui->comboBox_xdata->setCurrentIndex(0);
    ui->comboBox_ydata->setCurrentIndex(1);
    updatedata();
}

// Returns a strong reference, so the sheet stays alive for as long as the caller works with it.
// action is just a word for the error text. With no holds callback, it is enough that the sheet
// still exists.
OrvArrayPtr Clustering::sheet(const char *action) const
{
    OrvArrayPtr s = m_data.lock();
    if (!s || (m_source.holds && !m_source.holds(s.get())))
        throw std::invalid_argument(std::string("Clustering ") + action +
                                    ": the source sheet is no longer in its workbook");
    return s;
}

// Looks the letter up afresh each time, since the sheet may have lost columns after the boxes were
// filled.
OrvSeriers Clustering::column(const OrvArray &s, const QString &letter) const
{
    std::optional<OrvSeriers> c = s[letter.toStdString()];
    if (!c)
        throw std::invalid_argument("Clustering: column \"" + letter.toStdString() +
                                    "\" is no longer in the sheet \"" + s.sheetname() + "\"");
    return *c;
}

void Clustering::updatedata(const std::optional<std::vector<int64_t>> &labels)
{
    const OrvArrayPtr s = sheet("redraw");
    std::vector<OrvSeriers> labelColumn;
    if (labels)
        labelColumn.emplace_back(
            frame::Series(frame::Column::int64(*labels)),
            ValueList{Value("label"), Value("label"), Value(""), Value("int64")});
    currentdata =
        visualization::PlotInput::fromRoles({{"X", {column(*s, ui->comboBox_xdata->currentText())}},
                                             {"Y", {column(*s, ui->comboBox_ydata->currentText())}},
                                             {"label", std::move(labelColumn)}});
    // Record takes its X and Y from the boxes, not from the run, so after a change of column it
    // would pair old labels with new data. Each redraw therefore switches it off, and finishRun
    // has to switch it on after its own redraw.
    m_recordable = false;
    ui->pbt_record->setEnabled(false);
    updateplot(currentdata);
}

void Clustering::report(const QString &line, bool failure)
{
    // Text from exceptions and method names is escaped so that a "<" in it shows as a character
    // and is not read as markup. The log call passes the line as an argument, so a percent sign in
    // it is not taken for a format.
    if (failure) {
        qCWarning(lcClustering, "%s", qPrintable(line));
        ui->textBrowser->append(
            QStringLiteral("<span style=\"color:#c00000\">%1</span>").arg(line.toHtmlEscaped()));
    } else {
        ui->textBrowser->append(line.toHtmlEscaped());
    }
}

// The column boxes are locked during a run because finishRun redraws from them and must meet the
// columns that were fitted. Record returns afterwards if an earlier result is still recordable, as
// when the new run fails. The idle text set here is a default; finishRun overwrites it for a
// stopped or failed run.
void Clustering::setRunning(bool on)
{
    ui->pbt_fit->setEnabled(!on);
    ui->pbt_break->setEnabled(on);
    ui->comboBox_model->setEnabled(!on);
    ui->comboBox_xdata->setEnabled(!on);
    ui->comboBox_ydata->setEnabled(!on);
    ui->tabWidget->setEnabled(!on);
    ui->pbt_record->setEnabled(!on && m_recordable);
    if (!on)
        m_idleText = QCoreApplication::translate("Clusteringform", "idle...");
    ui->labelmsg->setText(on ? tr("running... 0%") : m_idleText);
    // The progress line ticks only while a run is on.
    if (auto *ticker = findChild<QTimer *>(QStringLiteral("progressTicker")))
        on ? ticker->start() : ticker->stop();
}

// Prepares everything that touches widgets on the window's thread and moves it into the worker's
// closure. A failure in that preparation is reported before any thread exists. fitcounts has gone
// up by then, so a failed attempt uses up a number too.
void Clustering::runfit()
{
    if (m_thread)
        return;
    ++fitcounts;
    const std::string method = ui->comboBox_model->currentText().toStdString();
    report(tr("start fitting: %1; method: %2").arg(fitcounts).arg(q(method)), false);
    ValueDict parm;
    // The worker reads the columns as they are now: a sheet's columns are shared read-only and
    // copied before a write, so these stay as they were while the user edits the sheet.
    OrvSeriers x, y;
    try {
        // Called for its check alone: currentdata could still be fitted after the sheet has left
        // its workbook, but the result could not be recorded.
        sheet("Fit");
        x = currentdata.role("X").at(0);
        y = currentdata.role("Y").at(0);
        parm = getclusterparm(method);
    } catch (const std::exception &e) {
        report(tr("Fitting Error: %1").arg(q(e.what())), true);
        ui->labelmsg->setText(tr("Fitting Error!"));
        return;
    }
    // Owned jointly by the window and the closure, so the worker can write to it whatever the
    // window has let go of.
    auto run = std::make_shared<Run>();
    run->method = method;
    m_run = run;
    QThread *thread =
        QThread::create([run, x = std::move(x), y = std::move(y), parm = std::move(parm)] {
            // The worker's barrier: whatever the engine throws ends here as the run's result.
            try {
                ORVCluster engine(pointsOf(x, y),
                                  ValueDict{{"methods", run->method}, {"fitparm", parm}});
                cluster::RunControl control;
                // Relaxed order is enough: the flag says stop and announces no other data.
                control.cancelled = [run] { return run->stop.load(std::memory_order_relaxed); };
                control.progress = [run](int p) { run->progress.store(p); };
                run->labels = engine.run_fit(&control);
                run->ok = true;
            } catch (const cluster::Cancelled &) {
                run->cancelled = true;
            } catch (const std::exception &e) {
                run->message = e.what();
            } catch (...) {
                run->message = "unknown error";
            }
            // Read after the thread's end, which Qt signals where the checker cannot see.
            parallel::handOffSent(run.get());
        });
    thread->setObjectName(QStringLiteral("clustering worker"));
    m_thread = thread;
    // A lambda without arguments: QThread::finished carries a private tag that must not be
    // bound by the barrier's forwarding wrapper.
    connect(thread, &QThread::finished, this, [this, thread] {
        gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "clustering result"), [&] {
            // waitForRun may have finished this run already, with the finished signal still
            // queued; m_thread is then null or belongs to a later run, and the signal must be
            // ignored.
            if (m_thread == thread)
                finishRun();
        });
    });
    setRunning(true);
    if (!startThread(thread)) {
        // ok is still false, so finishRun shows this message as a fitting error and puts the
        // buttons back.
        run->message = threadStartFailed().toStdString();
        finishRun();
    }
}

// Returns at once; the run ends when the engine next polls stop. dropped is set as well because
// the worker may complete before it sees the flag, and those labels must not appear after a Break.
void Clustering::breakfit()
{
    if (!m_thread || !m_run)
        return;
    m_run->stop = true;
    m_run->dropped = true;
    ui->labelmsg->setText(tr("stopping..."));
}

// Blocks the window's thread, so the finished signal cannot be handled meanwhile and finishRun is
// called directly. Returns true when no run is on; on a timeout it returns false and the run
// carries on.
bool Clustering::waitForRun(int timeoutMs)
{
    if (!m_thread)
        return true;
    if (!m_thread->wait(QDeadlineTimer(timeoutMs)))
        return false;
    finishRun();
    return true;
}

// Ends the run without a report or a change to the buttons, which suits the destructor and
// closing. The wait has no limit, so it lasts until the engine polls stop or completes. m_run
// needs no test, as it is set whenever m_thread is.
void Clustering::stopWorker()
{
    if (!m_thread)
        return;
    m_run->stop = true;
    m_run->dropped = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_run.reset();
}

// Takes the run back on the window's thread and chooses between stopped, failed and finished. The
// members are emptied first, so running() is already false while the result is handled. A stopped
// or failed run leaves the previous fitresult in place.
void Clustering::finishRun()
{
    QThread *thread = m_thread;
    const std::shared_ptr<Run> run = std::move(m_run);
    m_thread = nullptr;
    if (thread) {
        // Qt emits finished from the thread itself shortly before it ends, so the wait makes sure
        // the thread is over before it is deleted and the fields of the run are read.
        thread->wait();
        thread->deleteLater();
    }
    setRunning(false);
    if (!run)
        return;
    parallel::handOffReceived(run.get());
    if (run->dropped || run->cancelled) {
        report(tr("Fitting stopped."), false);
        ui->labelmsg->setText(tr("stopped"));
        return;
    }
    if (!run->ok) {
        report(tr("Fitting Error: %1").arg(q(run->message)), true);
        ui->labelmsg->setText(tr("Fitting Error!"));
        return;
    }
    fitresult = FitResult{false, std::move(run->labels), run->method};
    // Must come before the two lines that enable Record, because updatedata disables it.
    updatedata(fitresult->data);
    m_recordable = true;
    ui->pbt_record->setEnabled(true);
    report(tr("Fitting finished!"), false);
}

// A number from 0 to 99 drawn once per result sheet; the workbook's naming rule settles a
// name it holds already when the sheet is added.
std::string Clustering::newSheetName(const std::string &method)
{
    return "cluster_" + method + "_" + std::to_string(QRandomGenerator::global()->bounded(100));
}

// Adds X, Y and label of the latest run to the pending sheet, once per run. The new sheet is built
// completely before record and fitresult are changed, so an exception on the way leaves the
// earlier record as it was.
void Clustering::recordresult()
{
    if (!fitresult || fitresult->record)
        return;
    const OrvArrayPtr s = sheet("Record");
    const QString xl = ui->comboBox_xdata->currentText(), yl = ui->comboBox_ydata->currentText();
    const std::size_t xpos = s->mapcoltoindex(xl.toStdString());
    const std::size_t ypos = s->mapcoltoindex(yl.toStdString());
    // The sheet can be edited between Fit and Record; with another number of rows the labels would
    // no longer line up with the points.
    if (fitresult->data.size() != s->rowcount())
        throw std::invalid_argument("Clustering Record: the sheet now has " +
                                    std::to_string(s->rowcount()) + " rows, the run labelled " +
                                    std::to_string(fitresult->data.size()));
    const std::vector<std::string> names = s->names(), units = s->units();
    // The result shares the source's columns: a write to either copies the column it writes.
    std::vector<std::shared_ptr<const frame::Column>> group{
        s->data().columnPtr(xpos), s->data().columnPtr(ypos),
        std::make_shared<const frame::Column>(frame::Column::int64(fitresult->data))};
    // Four header rows, each with one cell per column of the group: name, the text "None", unit
    // and column type. The types are read here, before the columns are moved out of group.
    HeaderRows header(4);
    header[0] = {Value(cutU20(names.at(xpos))), Value(cutU20(names.at(ypos))), Value("label")};
    header[1] = {Value("None"), Value("None"), Value("None")};
    header[2] = {Value(cutU20(units.at(xpos))), Value(cutU20(units.at(ypos))), Value("")};
    for (const auto &c : group)
        header[3].emplace_back(c->dtypeName());

    std::vector<std::shared_ptr<const frame::Column>> columns;
    HeaderRows rows(4);
    std::string name;
    // With a record pending, its columns and header cells go in front and its name is kept: the
    // first run gives 3 columns, the second makes it 6, the third 9. The old sheet is read, not
    // altered.
    if (record) {
        const OrvArray &old = *record->sheet;
        name = record->name;
        for (std::size_t c = 0; c < old.colcount(); ++c) {
            columns.push_back(old.data().columnPtr(c));
            for (std::size_t r = 0; r < 4; ++r)
                rows[r].push_back(old.htinfo().iat(r, c));
        }
    } else {
        name = newSheetName(fitresult->method);
    }
    for (std::size_t c = 0; c < group.size(); ++c) {
        columns.push_back(std::move(group[c]));
        for (std::size_t r = 0; r < 4; ++r)
            rows[r].push_back(header[r][c]);
    }
    // Letters are made anew for the full width, so columns taken from an earlier record and the
    // three added ones do not clash.
    const std::vector<std::string> letters = iter_all_strings(int64_t(columns.size()));
    const ValueDict attrs = resultAttributes();
    auto result =
        std::make_shared<OrvArray>(frame::Frame(std::move(columns), frame::Index::texts(letters),
                                                frame::Index::range(s->rowcount())),
                                   HeaderSource(rows), &attrs);
    result->setSheetname(name);
    record = ClusterRecord{name, result};
    fitresult->record = true;
    m_recordable = false;
    ui->pbt_record->setEnabled(false);
    ui->pbt_apply->setEnabled(true);
    report(tr("Recorded %1 into %2 (%3 columns).")
               .arg(q(fitresult->method), q(name))
               .arg(result->colcount()),
           false);
}

void Clustering::applyfit()
{
    if (!record)
        return;
    // Apply stays enabled; with nothing recorded a press does nothing.
    const ClusterRecord r = std::move(*record);
    // Cleared before the signal goes out: a directly connected receiver may call restoreRecord
    // from within it, and that does nothing while a record is still set.
    record.reset();
    emit applysignal(info, r);
}

// A record made in the meantime wins; the returned one is then let go without a message.
void Clustering::restoreRecord(const ClusterRecord &r)
{
    if (record)
        return;
    record = r;
    ui->pbt_apply->setEnabled(true);
    report(tr("%1 was not added; it stays recorded.").arg(q(r.name)), true);
}

// Asks just about a recorded result; labels that were not recorded are lost without a question.
// The worker is stopped after the answer, so a Cancel leaves a running fit untouched.
void Clustering::closeEvent(QCloseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "closing the clustering window"), [&] {
        if (record) {
            const auto answer =
                asker().message(this, QMessageBox::Question, tr("Clustering Tools"),
                                tr("The recorded result \"%1\" has not been applied. Close the "
                                   "window and discard it?")
                                    .arg(q(record->name)),
                                QMessageBox::Discard | QMessageBox::Cancel);
            if (answer != QMessageBox::Discard) {
                event->ignore();
                return;
            }
        }
        stopWorker();
        event->accept();
    });
}

} // namespace orvane::gui
