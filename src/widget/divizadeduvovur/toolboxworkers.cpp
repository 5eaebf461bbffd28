/*
 * Runs the toolbox's analyses on a frozen copy of a signal model. RunBatch takes that copy when it
 * is built. Its extraction, cut and IDMS runs collect their results in a ModelChange, which is
 * applied to the live model later in a call posted to m_gui, while its per-signal runs write
 * figures and data files. Progress and the end of a run are posted the same way, and a failing
 * signal is noted without stopping the others. Task is a separate route for the short-time Fourier
 * batch: it first cuts out the samples of each chosen signal, then runs the Thread items, and
 * WorkerSTFT gives it a thread of its own.
 */
#include "widget/divizadeduvovur/toolboxworkers.h"
#include "lib/value/characters.h"

#include "apps/signalfrequency/superlets.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "lib/dsp/spectral.h"
#include "lib/numpy/sum.h"
#include "lib/parallel/pool.h"
#include "lib/parallel/queuedcall.h"
#include "lib/parallel/threads.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/guithread.h"
#include "lib/plot/norm.h"
#include "lib/plot/ticker.h"
#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>

Q_LOGGING_CATEGORY(lcToolboxWorkers, "orvane.widget.divizadeduvovur.toolboxworkers")

namespace orvane::toolboxworkers {

namespace {

using frame::Frame;

// Returns a reference into parm, so parm must stay alive and unchanged while the result is used. A
// value of the wrong type is reported with its key, which lets the user find the setting.
const ValueDict &innerDict(const ValueDict &parm, const char *key)
{
    const Value &v = parm.at(key);
    if (!v.isDict())
        throw std::invalid_argument(std::string("parameter '") + key + "' is no dictionary");
    return v.dict();
}

// Like innerDict(), this hands out a reference into parm; a caller that keeps it must keep parm
// too.
const std::string &textOf(const ValueDict &parm, const char *key)
{
    const Value &v = parm.at(key);
    if (!v.isText())
        throw std::invalid_argument(std::string("parameter '") + key + "' is a " + v.typeName() +
                                    ", not text");
    return v.text();
}

// Stops at the first row whose marker is exactly 1. A table without rows gives false, so chosen()
// leaves such a signal out for input 3.
bool hasMarked(const Frame &t)
{
    const size_t pos = t.columnPosition(Value("marker"));
    for (const double v : t.columnAt(pos).toDoubles())
        if (v == 1)
            return true;
    return false;
}

// A deep copy, so edits made to the model's table during a run do not reach the batch. Null stays
// null, and chosen() reads that as a signal with no table.
EventTable copyTable(const EventTable &t)
{
    return t ? std::make_shared<Frame>(t->copy(true)) : nullptr;
}

// Appends the ending unless it is there already: "signal1.npy" becomes "signal1.npy.npz", while
// "a.npz" stays as it is. The length is tested first because size() - 4 would wrap around for a
// shorter path and compare() would throw.
std::string npzPath(const std::string &path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".npz") == 0 ? path : path + ".npz";
}

// The setting comes in two forms, a switch or the name of a method, and the type of the value
// decides which constructor is used.
dsp::Detrend detrendOf(const Value &v)
{
    if (v.isBool())
        return dsp::Detrend(v.toBool());
    return dsp::Detrend(v.text());
}

// The dialog's keys of the transform options; anything else is refused by name.
dsp::StftOptions stftOptions(const ValueDict &props, double fs)
{
    // Keys missing from props keep the defaults of StftOptions. The rate is no dialog option here:
    // it comes from the trace, and an "fs" among the props ends in the refusal below.
    dsp::StftOptions o;
    o.fs = fs;
    for (const auto &[key, v] : props) {
        if (key == "window")
            o.window = dsp::Window(v.text());
        else if (key == "nperseg")
            o.nperseg = long(v.toInt());
        else if (key == "detrend")
            o.detrend = detrendOf(v);
        else if (key == "scaling")
            o.scaling = v.text();
        else
            throw std::invalid_argument("stft: unexpected option '" + key + "'");
    }
    return o;
}

// Built like stftOptions(), with one more refusal by name: an "fs" in the settings could disagree
// with the samples, and the frequency axis would then no longer belong to them.
dsp::PeriodogramOptions periodogramOptions(const ValueDict &props, double fs)
{
    dsp::PeriodogramOptions o;
    o.fs = fs;
    for (const auto &[key, v] : props) {
        if (key == "window")
            o.window = dsp::Window(v.text());
        else if (key == "nfft")
            o.nfft = long(v.toInt());
        else if (key == "detrend")
            o.detrend = detrendOf(v);
        else if (key == "return_onesided")
            o.return_onesided = v.toBool();
        else if (key == "scaling")
            o.scaling = v.text();
        else if (key == "fs")
            throw std::invalid_argument("periodogram: 'fs' is the trace's own sampling rate");
        else
            throw std::invalid_argument("periodogram: unexpected option '" + key + "'");
    }
    return o;
}

// The upper panel of every batch figure: the samples against i / fs as dots.
std::shared_ptr<plot::Figure> twoPanel(std::span<const double> data, double fs, plot::Axes **lower)
{
    // The lower axes are handed back as a plain pointer into this figure, so the caller has to
    // hold the returned figure for as long as it draws on them.
    auto fig = std::make_shared<plot::Figure>();
    plot::GridSpec::Params gp;
    gp.heightRatios = {1, 3};
    auto gs = fig->add_gridspec(2, 1, gp);
    plot::Axes *upper = fig->add_subplot(gs->cell(0, 0));
    std::vector<double> t(data.size());
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = double(i) / fs;
    plot::Line2D *line = upper->plot(t, {data.begin(), data.end()}, ".");
    line->markersize = 1;
    // The axis ends at the last sample's time: 1001 samples at 1000 Hz give 0 to 1 s. Empty data
    // is handled apart, since size() - 1 would wrap around to a huge number.
    upper->set_xlim(0, data.empty() ? 0 : double(data.size() - 1) / fs);
    upper->set_xlabel("time (s)");
    upper->set_ylabel("Current (pA)");
    upper->set_title("Origin Data");
    *lower = fig->add_subplot(gs->cell(1, 0));
    return fig;
}

void colourbar(plot::Figure &fig, const plot::Artist &mappable, plot::Axes *ax,
               const std::string &label)
{
    plot::ColorbarOptions o;
    o.location = "top";
    o.pad = 0.05;
    o.fraction = 0.1;
    o.aspect = 30;
    o.label = label;
    // The bar's own y axis takes a logarithmic locator, as the family's figures set it.
    fig.colorbar(mappable, ax, o).ax->yaxis.majorLocator = std::make_unique<plot::LogLocator>();
}

} // namespace

// Shared by RunBatch::processSignal() and Thread::runstft(), so both routes draw the same picture.
// amp holds one row per entry of f and one column per entry of t, flattened row by row.
std::shared_ptr<plot::Figure> stftFigure(std::span<const double> data, double fs,
                                         const std::vector<double> &t, const std::vector<double> &f,
                                         const std::vector<double> &amp)
{
    plot::Axes *lower = nullptr;
    auto fig = twoPanel(data, fs, &lower);
    auto *mesh =
        lower->pcolormesh(t, f, amp, "jet", std::make_shared<plot::Normalize>(0.0), "gouraud");
    // The range is fixed whatever the rate is. Frequencies above 5000 Hz are still in amp and go
    // to the data file, but the figure does not show them.
    lower->set_ylim(0, 5000);
    lower->set_ylabel("Frequency (Hz)");
    lower->set_xlabel("Time (sec)");
    colourbar(*fig, *mesh, lower, "STFT Magnitude");
    fig->tight_layout();
    return fig;
}

// ---- snapshot ----

std::shared_ptr<const BatchSnapshot> BatchSnapshot::of(const SignalModel &model)
{
    // Everything a run needs from the model is gathered here in one go, so the pool threads read
    // this object and leave the live model alone.
    auto s = std::make_shared<BatchSnapshot>();
    s->fs = model.fs();
    s->unit = model.unit;
    s->baseindex = model.baseindex;
    s->samples = model.samples();
    s->hasSamples = model.hasRawdata();
    // May be null when the model has no plain array at hand; array() then builds one on first use.
    s->m_array = model.rawArray();
    s->time = model.timeaxis();
    // The order of the model's items becomes the index of the entries. Progress, the order of
    // failures and the order in which IDMS fits are written all rest on that index.
    for (const auto &[key, sig] : model.items())
        s->entries.push_back(
            {key, sig.startindex(), sig.stopindex(), sig.name(), copyTable(sig.signal())});
    return s;
}

// Several pool threads may ask at once, so call_once lets one of them fill the array while the
// others wait. The reference stays valid as long as the snapshot lives.
const std::vector<double> &BatchSnapshot::array() const
{
    std::call_once(m_arrayOnce, [this] {
        if (m_array)
            return;
        // Filled as a local first and stored when complete: if the copy throws, m_array is still
        // null and call_once lets the next caller try again.
        auto v = std::make_shared<std::vector<double>>(samples.size());
        samples.copyTo(0, *v);
        m_array = std::move(v);
    });
    return *m_array;
}

// Copies the half-open range from first up to, but not including, end. A reversed range gives an
// empty vector, where a plain cast of the negative length would ask for an enormous one. first
// must not be negative, which window() ensures by clamping.
std::vector<double> BatchSnapshot::values(int64_t first, int64_t end) const
{
    std::vector<double> out(size_t(std::max<int64_t>(0, end - first)));
    samples.copyTo(size_t(first), out);
    return out;
}

// Widens a signal by baseindex samples on both sides and keeps the result inside the trace. With
// 1000 samples and a baseindex of 100, a signal from 50 to 950 would span -50 to 1050 and is cut
// to 0 to 1000.
std::array<int64_t, 2> BatchSnapshot::window(int64_t s, int64_t e) const
{
    const int64_t n = int64_t(datasize());
    return {std::clamp<int64_t>(s - baseindex, 0, n), std::clamp<int64_t>(e + baseindex, 0, n)};
}

// Input 1 takes each signal, 2 those that have a table, 3 those whose table has a marked row. The
// null test for 3 comes first because the table is dereferenced right after it.
bool chosen(const SnapshotSignal &sig, int64_t input)
{
    switch (input) {
    case 1:
        return true;
    case 2:
        return sig.signal != nullptr;
    case 3:
        return sig.signal && hasMarked(*sig.signal);
    // An unknown choice selects nothing: the batch then runs to its end without processing a
    // signal.
    default:
        return false;
    }
}

// index counts finished items from 0, so four items give 0, 25, 50 and 75 and this function does
// not reach 100 by itself. Fractions are cut off: index 2 of 3 gives 66. A size of 0 gives 0
// instead of a division by zero.
int progressOf(size_t index, size_t size)
{
    return size ? int(double(index) / double(size) * 100) : 0;
}

// ---- model changes ----

void applyModelChange(SignalModel &model, const ModelChange &change)
{
    // Replacing comes first, so the later steps act on the new set of signals. With no records the
    // model is left without signals and without a current one; otherwise the first record becomes
    // current.
    if (change.replaceSignals) {
        model.clear();
        for (const auto &[key, rec] : change.records)
            model.store(key, SignalArray(std::make_shared<SignalRecord>(rec)));
        model.setCurrentindex(change.records.empty()
                                  ? std::nullopt
                                  : std::optional<std::string>(change.records.front().first));
    }
    // A flag of its own, because a null table is a meaningful value here: runidms() sets the flag
    // without a table and so drops the old result.
    if (change.setResult)
        model.resulttable = change.resulttable;
    if (change.fitdata)
        model.setFitdata(change.fitdata, change.fitdata2);
    if (change.fitmode)
        model.setFitmode(*change.fitmode);
    // Built here and not in the run, since it needs the live model with the changes above already
    // made. baseHeader takes precedence over a header that came with the change.
    if (change.baseHeader)
        model.htinfo = std::make_shared<Frame>(model.buildhtinfo());
    else if (change.htinfo)
        model.htinfo = change.htinfo;
    // The model may have lost signals since the snapshot was taken, so a table whose key is gone
    // is passed over.
    for (const auto &[key, table] : change.tables)
        if (model.contains(key))
            model.at(key).setSignal(table);
}

// Turns the result table into signals named "signal" plus a number. The model name decides how
// rows are grouped: one signal per row, or one per value of "signalLabel". A name in neither list,
// or a table without rows, gives no records.
std::vector<std::pair<std::string, SignalRecord>> splitResult(const Frame &table,
                                                              const std::string &model, double fs)
{
    static const std::vector<std::string> perRow = {"singleStepOriginal", "singleStepReduced",
                                                    "singleStepAdept2",   "extremejump",
                                                    "faradayStep",        "multistepKmeans"};
    static const std::vector<std::string> perLabel = {"multistepsorv", "multistepsadept"};
    std::vector<std::pair<std::string, SignalRecord>> out;
    if (table.rowCount() == 0)
        return out;
    const std::vector<double> initial =
        table.columnAt(table.columnPosition(Value("InitialTime"))).toDoubles();
    const std::vector<double> time =
        table.columnAt(table.columnPosition(Value("Time"))).toDoubles();
    auto bounds = [&](size_t row) {
        // Times are in milliseconds and are cut down to whole samples: InitialTime 250 and Time 10
        // at 10000 Hz give the samples 2500 to 2600.
        const int64_t s = int64_t(initial[row] / 1000 * fs);
        const int64_t e = int64_t((initial[row] + time[row]) / 1000 * fs);
        return std::pair{s, e};
    };
    // rows must not be empty, as the bounds are taken from its first row. Both callers below pass
    // at least one row.
    auto make = [&](int64_t name, std::vector<int64_t> rows) {
        auto t = std::make_shared<Frame>(table.take(rows));
        // The rows were taken out of a larger table, so their index is reset to make each signal's
        // table stand on its own.
        t->resetIndex();
        const auto [s, e] = bounds(size_t(rows.front()));
        out.push_back({"signal" + std::to_string(name), SignalRecord{s, e, name, t}});
    };
    if (std::find(perRow.begin(), perRow.end(), model) != perRow.end()) {
        // The number in the name is the table's index label and not the row's position: a row
        // labelled 7 becomes "signal7" wherever it stands.
        const std::vector<int64_t> labels = table.index().int64Values();
        for (size_t r = 0; r < table.rowCount(); ++r)
            make(labels[r], {int64_t(r)});
    } else if (std::find(perLabel.begin(), perLabel.end(), model) != perLabel.end()) {
        const std::vector<double> label =
            table.columnAt(table.columnPosition(Value("signalLabel"))).toDoubles();
        // The map yields the groups by rising label, whatever order the rows come in, and the rows
        // inside a group keep their table order. Rows labelled 2, 1, 2 give "signal1" with one row
        // and "signal2" with two.
        std::map<double, std::vector<int64_t>> groups;
        for (size_t r = 0; r < label.size(); ++r)
            groups[label[r]].push_back(int64_t(r));
        for (auto &[value, rows] : groups)
            make(int64_t(value), std::move(rows));
    }
    return out;
}

// Builds a header of four rows with one cell per stage column: the name, "None", the unit and the
// number type.
std::shared_ptr<Frame> idmsHeader(const std::string &unit)
{
    const std::vector<std::string> &names = poresignalmodel::idmsStageColumns;
    // Matched to idmsStageColumns by position. units[c] is read without a range check, so a column
    // added there needs its unit here.
    const std::vector<std::string> units = {unit, unit, "", unit, "", "ms", "", "", "", ""};
    std::vector<ValueList> rows(4);
    for (size_t c = 0; c < names.size(); ++c) {
        rows[0].push_back(Value(names[c]));
        rows[1].push_back(Value("None"));
        rows[2].push_back(Value(leftCharacters(units[c], 20)));
        rows[3].push_back(Value("float64"));
    }
    return std::make_shared<Frame>(Frame::fromRows(rows));
}

// ---- the spectrum figure ----

std::shared_ptr<plot::Figure> psdFigure(const PsdFigure &f)
{
    // The signal's own samples over its times in the trace above, in the trace's unit; the
    // spectrum on log-log axes below.
    auto fig = std::make_shared<plot::Figure>();
    plot::GridSpec::Params gp;
    gp.heightRatios = {1, 3};
    auto gs = fig->add_gridspec(2, 1, gp);
    plot::Axes *upper = fig->add_subplot(gs->cell(0, 0));
    plot::Line2D *dots =
        upper->plot({f.time.begin(), f.time.end()}, {f.samples.begin(), f.samples.end()});
    dots->linestyle = "None";
    dots->marker = ".";
    dots->markersize = 1;
    dots->touch();
    upper->set_xlabel("time (s)");
    upper->set_ylabel("Current (" + f.unit + ")");
    upper->set_title("Origin Data");
    plot::Axes *lower = fig->add_subplot(gs->cell(1, 0));
    // The first frequency is 0, which a log axis leaves out anyway.
    const size_t first = f.x.size() > 1 ? 1 : 0;
    // x and y are cut at the same offset to keep each pair together. With a single point, or none,
    // nothing is skipped, so the start does not pass the end.
    lower->plot({f.x.begin() + std::ptrdiff_t(first), f.x.end()},
                {f.y.begin() + std::ptrdiff_t(first), f.y.end()});
    lower->set_xscale(plot::ScaleSpec{"log"});
    lower->set_yscale(plot::ScaleSpec{"log"});
    lower->set_xlabel("Frequenct(Hz)");
    lower->set_ylabel("PSD(" + f.unit + ")");
    fig->tight_layout();
    return fig;
}

namespace {

// One setting for the three places here that save through the plot layer, so their images come out
// at the same resolution.
plot::ExportOptions at300()
{
    plot::ExportOptions o;
    o.dpi = 300;
    return o;
}

// Saves a figure at 300 dpi on one of the plot layer's export workers and waits for the file
// (plot::saveFigureFromWorker); gives up when `closing` is set. Throws naming what failed. Not
// on the GUI thread.
void saveOnExportWorker(std::shared_ptr<const plot::Figure> figure, const std::string &path,
                        const std::atomic<bool> &closing)
{
    const plot::ExportResult r =
        plot::saveFigureFromWorker(std::move(figure), path, at300(), &closing);
    // Asked before success, so that a save given up on closing is reported as such, with the path
    // it was meant for.
    if (r.cancelled)
        throw std::runtime_error("the batch was closed before " + path + " was saved");
    if (!r.success)
        throw std::runtime_error(r.message);
}

} // namespace

// The writer is set on SignalModel as a whole and not per object. Each RunBatch calls this from
// its constructor, and call_once makes the later calls do nothing.
void installPsdFigureWriter()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SignalModel::setPsdFigureWriter([](const PsdFigure &f) {
            const std::shared_ptr<const plot::Figure> fig = psdFigure(f);
            // A pool thread waits for its file from an export worker, the GUI thread serving its
            // events meanwhile (text drawn on a pool thread would leave Qt's font caches of that
            // thread behind).
            const QCoreApplication *app = QCoreApplication::instance();
            if (app && QThread::currentThread() != app->thread()) {
                // The writer belongs to no batch, so it has no stop flag to pass on and a save
                // started here is not cancelled. It is static because the save receives its
                // address.
                static const std::atomic<bool> never{false};
                saveOnExportWorker(fig, f.path, never);
                return;
            }
            // The model called on the GUI thread: the same worker, the windows served meanwhile.
            const plot::ExportResult r = visualization::saveAndWait(nullptr, fig, f.path, at300());
            if (!r.success)
                throw std::runtime_error(r.message);
        });
    });
}

// ---- the worker ----

RunBatch::RunBatch(SignalModel *model, ValueDict p, QObject *parent)
    : QObject(parent), signalmodel(model), parm(Value(std::move(p)).deepCopy().dict()),
      m_gui(std::make_unique<QObject>())
{
    // m_gui is created on the constructing thread and has no parent, so it stays there even if
    // this object is moved to another thread; posted calls are addressed to it. The settings were
    // copied deeply above, so later changes to the caller's record do not reach the run.
    installPsdFigureWriter();
    // Taken once, here: changes to the model after construction are not seen by the runs. Without
    // a model the snapshot stays null, and each run reports that as a failure.
    if (model)
        m_snapshot = BatchSnapshot::of(*model);
}

RunBatch::~RunBatch() = default;

// Pool threads add failures in the order they finish. Sorting a copy by the stored position
// restores the order of the signals, and the stable sort keeps several failures of one signal in
// the order they happened.
QStringList RunBatch::failures() const
{
    std::lock_guard lock(m_mutex);
    auto sorted = m_failures;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList out;
    for (const auto &f : sorted)
        out << f.second;
    return out;
}

// Sends work to the thread of m_gui, where signals are emitted and the model is changed. An
// exception must not travel out into the event loop, so it ends here as a warning.
void RunBatch::post(std::function<void()> fn)
{
    parallel::postQueued(m_gui.get(), [fn = std::move(fn)] {
        try {
            fn();
        } catch (const std::exception &e) {
            qCWarning(lcToolboxWorkers, "%s", e.what());
        }
    });
}

// Called from pool threads as well, so m_failures is written under the lock; the log line is
// written before the lock is taken, which keeps the locked stretch short. The entry's index is
// stored with the text for failures() to sort by: a failure of the third signal gets 2.
void RunBatch::addFailure(const std::string &key, const std::string &what)
{
    qCWarning(lcToolboxWorkers, "%s: %s", key.c_str(), what.c_str());
    std::lock_guard lock(m_mutex);
    size_t pos = m_failures.size();
    if (m_snapshot)
        for (size_t i = 0; i < m_snapshot->entries.size(); ++i)
            if (m_snapshot->entries[i].key == key)
                pos = i;
    m_failures.push_back({pos, QString::fromStdString(key + ": " + what)});
}

// Posted and not done directly, so that it follows the progress, model change and figure saves
// this run has already posted. m_pendingSaves and m_finishAfterSaves are touched in calls that run
// through m_gui, which is why they need no lock. If saves are still open, the last of them ends
// the run.
void RunBatch::endRun()
{
    post([this] {
        if (m_pendingSaves > 0) {
            m_finishAfterSaves = true;
            return;
        }
        finishRun();
    });
}

// The flag is cleared first, so the next run starts afresh. failed() goes out before finished(),
// so a receiver of the latter already has the list; finished(true) is sent even when signals
// failed.
void RunBatch::finishRun()
{
    m_finishAfterSaves = false;
    const QStringList list = failures();
    if (!list.isEmpty())
        emit failed(list);
    emit finished(true);
}

void RunBatch::updateprogress(int progress)
{
    post([this, progress] { emit _trigger(progress); });
}

// Writes one figure as tif and svg, for example "signal3_stft.tif" and "signal3_stft.svg". There
// are three routes: a saver set from outside, a wait on the export workers when the batch runs off
// the GUI thread, and a deferred save when it runs on it.
void RunBatch::saveFigure(std::shared_ptr<plot::Figure> figure, const std::string &key,
                          const std::string &ending)
{
    const std::string folder = textOf(parm, "folder");
    const std::string tif = detail::joinPath(folder, key + ending + ".tif");
    const std::string svg = detail::joinPath(folder, key + ending + ".svg");
    // Done before the figure is shared with another thread. The superlet and recurrence figures
    // arrive here without a layout of their own.
    figure->tight_layout();
    if (m_saver) {
        // The saver runs on the thread of m_gui and the batch does not wait for it; the captured
        // pointer keeps the figure alive until then. Both files share one try, so a failing tif
        // skips the svg.
        post([this, figure, key, tif, svg] {
            try {
                m_saver(*figure, tif);
                m_saver(*figure, svg);
            } catch (const std::exception &e) {
                addFailure(key, e.what());
            }
        });
        return;
    }
    if (!m_runOnGui) {
        // Drawn on the export workers while this batch waits; the GUI thread stays free.
        try {
            // stopsignal serves as the closing flag: stopping the batch also gives up a save it is
            // waiting for, and that save is then listed as a failure.
            for (const std::string &path : {tif, svg})
                saveOnExportWorker(figure, path, stopsignal);
        } catch (const std::exception &e) {
            addFailure(key, e.what());
        }
        return;
    }
    // A batch run on the GUI thread cannot wait there for the GUI thread: its figures go to the
    // export workers once it has handed them over, and its end waits for them.
    post([this, figure, key, tif, svg] {
        for (const std::string &path : {tif, svg}) {
            // Counted before the save starts, so the end of the run, posted later, sees it as
            // open. One figure raises the count to 2, and the two callbacks bring it back to 0.
            ++m_pendingSaves;
            plot::startSaveFigure(std::shared_ptr<const plot::Figure>(figure), path, at300(),
                                  m_gui.get(), [this, key](const plot::ExportResult &r) {
                                      if (!r.success)
                                          addFailure(key, r.message);
                                      // The decrement stands first so that it happens on each
                                      // callback. At zero the run is finished only if endRun() has
                                      // already come by; otherwise endRun() does it when its turn
                                      // comes.
                                      if (--m_pendingSaves == 0 && m_finishAfterSaves)
                                          finishRun();
                                  });
        }
    });
}

// ---- runs that change the model ----

void RunBatch::changeRun(const std::function<std::pair<bool, QString>(ModelChange &)> &body,
                         bool outcome, bool failureIsError)
{
    // The common frame of the runs that alter the model. body computes on the calling thread and
    // fills the change, without touching the model itself. The change is held by a shared pointer
    // because the posted call below outlives this function.
    auto change = std::make_shared<ModelChange>();
    bool ok = false;
    QString text;
    try {
        if (!signalmodel || !m_snapshot)
            throw std::runtime_error("there is no signal model");
        if (!m_snapshot->hasSamples || !m_snapshot->fs)
            throw std::runtime_error("the model holds no trace with a sampling rate");
        std::tie(ok, text) = body(*change);
    } catch (const std::exception &e) {
        std::fprintf(stdout, "%s\n", e.what());
        std::fflush(stdout);
        // Affects the log level alone; the run fails in the same way either way.
        if (failureIsError)
            qCCritical(lcToolboxWorkers, "%s", e.what());
        else
            qCWarning(lcToolboxWorkers, "%s", e.what());
        ok = false;
        text = QString::fromUtf8(e.what());
        // Drops a change that may be half filled. The posted call then finds none and leaves the
        // model as it was.
        change.reset();
    }
    // Applying the change and announcing the outcome share one posted call, so whoever receives
    // nanoporetriger finds the model already updated. outcome is false for runidms(), which leaves
    // its end to finished().
    post([this, change, ok, text, outcome] {
        if (change && signalmodel)
            applyModelChange(*signalmodel, *change);
        if (outcome)
            emit nanoporetriger(ok, text);
    });
    endRun();
}

void RunBatch::runnanoporeanalysis()
{
    changeRun(
        [this](ModelChange &change) {
            // A copy, since the keys added below belong to the engine's input and must not end up
            // in the batch's own settings.
            ValueDict zip = Value(parm).deepCopy().dict();
            // The engine gets the rate as a whole number, rounded and not cut off: 9999.6 becomes
            // 10000. splitResult() below works with the rate as the model holds it.
            zip.set("fs", Value(int64_t(std::llround(*m_snapshot->fs))));
            zip.set("unit", Value(m_snapshot->unit));
            // Without a start time the engine counts from 0; one given in the settings is kept.
            if (!zip.contains("initialTime"))
                zip.set("initialTime", Value(0));
            stepfitting::SignalExtraction engine(zip, m_snapshot->array());
            // A direct connection handles each report at once on the thread that emits it, without
            // needing an event loop there. That suits updateprogress(), which itself does no more
            // than post.
            connect(&engine, &stepfitting::SignalExtraction::_progresssignal, this,
                    &RunBatch::updateprogress, Qt::DirectConnection);
            stepfitting::AnalysisResult r = engine.runanalysis();
            // The engine's own record is asked first for the model and the batch's setting serves
            // when it has none. The name decides how the table is split, which fit columns are
            // kept and which fit mode is set.
            const std::string model =
                r.parm.contains("model") ? r.parm.at("model").text() : textOf(parm, "model");
            change.replaceSignals = true;
            // Must come before the table is moved into the change below, which leaves r.table
            // without its rows.
            change.records = splitResult(r.table, model, *m_snapshot->fs);
            change.setResult = true;
            change.resulttable = std::make_shared<Frame>(std::move(r.table));
            // Moved out, not made whole and then copied: a long trace is held once.
            if (r.fit) {
                change.fitdata =
                    std::make_shared<std::vector<double>>(r.fit->data1.take(r.fit->data1.size()));
                // Only these two keep their second column: the views read it by fit mode.
                if ((model == "singleStepAdept2" || model == "multistepKmeans") &&
                    r.fit->data2.size() == change.fitdata->size())
                    change.fitdata2 = std::make_shared<std::vector<double>>(
                        r.fit->data2.take(r.fit->data2.size()));
            }
            change.fitmode = model;
            return std::pair{true, QStringLiteral("Success")};
        },
        true);
}

void RunBatch::runcutsignal()
{
    changeRun(
        [this](ModelChange &change) {
            // Copied, so that the rate is added for this run without altering parm.
            ValueDict prepare = innerDict(parm, "prepareParm");
            prepare.set("fs", Value(int64_t(std::llround(*m_snapshot->fs))));
            // Of the result only the bounds are used: they become the start and stop samples of
            // the new signals.
            const stepfitting::CutResult r = stepfitting::cutsignal(
                "", 0, m_snapshot->array(), parm.at("stepThrehold").toDouble(),
                parm.at("baseLine").toDouble(), parm.at("fluctuation").toDouble(),
                int64_t(std::llround(*m_snapshot->fs)), parm.at("is_up").toBool(),
                stepfitting::PrepareParm::fromDict(prepare), false);
            change.replaceSignals = true;
            int64_t n = 0;
            for (const auto &b : r.bounds) {
                // Raised before use, so numbering starts at 1: the first cut is "signal1". The
                // records carry no table, so a batch with input 2 or 3 passes them over until an
                // analysis has given them one.
                ++n;
                change.records.push_back(
                    {"signal" + std::to_string(n), SignalRecord{b[0], b[1], n, nullptr}});
            }
            change.fitmode = std::string("manual");
            change.baseHeader = true;
            return std::pair{true, QStringLiteral("Success")};
        },
        true, true);
}

void RunBatch::runidms()
{
    changeRun(
        [this](ModelChange &change) {
            const BatchSnapshot &snap = *m_snapshot;
            const ValueDict prepareDict = innerDict(parm, "prepareParm");
            const double fluctuation = parm.at("fluctuation").toDouble();
            const int64_t fs = int64_t(std::llround(*snap.fs));
            // Starts as a copy of the trace, so samples outside the signals, and those of a signal
            // whose fit failed, keep their measured values.
            auto fit = std::make_shared<std::vector<double>>(snap.array());
            const size_t n = snap.entries.size();
            // Sized beforehand so that each pool thread writes to its own slots of tables and
            // fits, which needs no lock. done and next are shared between the threads and are
            // guarded by the mutex.
            std::vector<EventTable> tables(n);
            std::vector<std::vector<double>> fits(n);
            std::vector<char> done(n, 0);
            size_t next = 0;
            std::mutex lock;
            parallel::run(
                n,
                [&](size_t i) {
                    const SnapshotSignal &sig = snap.entries[i];
                    const auto [first, end] = snap.window(sig.startindex, sig.stopindex);
                    // A failure stays with its signal: it is noted, the slots stay empty, and the
                    // signal still counts as done below, without which the progress would stall at
                    // it.
                    try {
                        ValueDict pd = prepareDict;
                        pd.set("fs", Value(fs));
                        const stepfitting::IdmsTable t =
                            stepfitting::idms(std::span<const double>(snap.array().data() + first,
                                                                      size_t(end - first)),
                                              fluctuation, fs, snap.unit, double(i), 0,
                                              stepfitting::PrepareParm::fromDict(pd));
                        std::vector<double> cells;
                        // The stage rows are laid end to end, because the table is built from one
                        // flat run of cells, ten to a row.
                        for (const auto &row : t.rows)
                            cells.insert(cells.end(), row.begin(), row.end());
                        auto table =
                            std::make_shared<Frame>(Frame::fromMatrix(cells, t.rows.size(), 10));
                        table->setColumns(frame::Index::texts(poresignalmodel::idmsStageColumns));
                        tables[i] = table;
                        // A fit is taken only if it covers the window exactly, since it is later
                        // copied over the trace sample by sample. Otherwise the slot stays empty
                        // and that stretch is left alone.
                        if (t.fit.size() == size_t(end - first))
                            fits[i].assign(t.fit.begin(), t.fit.end());
                    } catch (const std::exception &e) {
                        addFailure(sig.key, e.what());
                    }
                    // Signals finish in any order, but progress moves in signal order so that it
                    // does not jump back. With four signals, if the second finishes first nothing
                    // is sent; once the first is done, 0 and 25 follow together.
                    std::lock_guard g(lock);
                    done[i] = 1;
                    while (next < n && done[next]) {
                        updateprogress(progressOf(next, n));
                        ++next;
                    }
                },
                m_maxThreads);
            // Windows of neighbours may overlap: written in signal order, the later wins,
            // as in a one-thread run.
            for (size_t i = 0; i < n; ++i) {
                if (fits[i].empty())
                    continue;
                const auto [first, end] =
                    snap.window(snap.entries[i].startindex, snap.entries[i].stopindex);
                std::copy(fits[i].begin(), fits[i].end(), fit->begin() + first);
            }
            // The loop above ends below 100, at 75 for four signals, so the end is reported
            // separately.
            updateprogress(100);
            change.htinfo = idmsHeader(snap.unit);
            change.fitdata = fit;
            change.fitmode = std::string("IDMS");
            // Set without a table, which makes applyModelChange() clear the former result table.
            change.setResult = true;
            // The signals themselves stay, and just their tables are replaced. One whose analysis
            // failed has none here and so keeps the table it had.
            for (size_t i = 0; i < n; ++i)
                if (tables[i])
                    change.tables.push_back({snap.entries[i].key, tables[i]});
            return std::pair{true, QStringLiteral("Success")};
        },
        false);
}

// ---- per-signal batches ----

void RunBatch::runstft()
{
    perSignal(Kind::Stft);
}

void RunBatch::runsuperlets()
{
    perSignal(Kind::Superlets);
}

void RunBatch::runRecurrencePlot()
{
    perSignal(Kind::Recurrence);
}

void RunBatch::runpsd()
{
    perSignal(Kind::Psd);
}

// The four public runs share this loop and differ in the kind handed to processSignal(). Signals
// that are not chosen are marked done as well, so the progress covers the whole model.
void RunBatch::perSignal(Kind kind)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Settled here, on the calling thread: inside the loop a pool thread would give another
    // answer. saveFigure() uses it to decide whether it may wait for its files.
    m_runOnGui = app && QThread::currentThread() == app->thread();
    try {
        if (!m_snapshot)
            throw std::runtime_error("there is no signal model");
        const BatchSnapshot &snap = *m_snapshot;
        if (!snap.fs || !snap.hasSamples)
            throw std::runtime_error("the model holds no trace with a sampling rate");
        // Read once before the pool starts, so a faulty setting is reported a single time under
        // "batch" and not once for each signal.
        const int64_t input = parm.at("input").toInt();
        const size_t n = snap.entries.size();
        std::vector<char> done(n, 0);
        size_t next = 0;
        std::mutex lock;
        parallel::run(
            n,
            [&](size_t i) {
                // A stop leaves the rest undone and so ends the progress there too.
                if (stopsignal.load())
                    return;
                const SnapshotSignal &sig = snap.entries[i];
                if (chosen(sig, input)) {
                    try {
                        processSignal(kind, sig);
                    } catch (const std::exception &e) {
                        addFailure(sig.key, e.what());
                    }
                }
                std::lock_guard g(lock);
                done[i] = 1;
                while (next < n && done[next]) {
                    updateprogress(progressOf(next, n));
                    ++next;
                }
            },
            m_maxThreads);
    } catch (const std::exception &e) {
        addFailure("batch", e.what());
    }
    // Outside the try, so the run also ends with finished() when the settings or the model were
    // refused.
    endRun();
}

// Handles one signal on a pool thread. It reads the snapshot and parm, which the threads share,
// and keeps the rest in locals. What it throws is caught by perSignal() and noted under the
// signal's key.
void RunBatch::processSignal(Kind kind, const SnapshotSignal &sig)
{
    const BatchSnapshot &snap = *m_snapshot;
    const double fs = *snap.fs;
    const auto [first, end] = snap.window(sig.startindex, sig.stopindex);
    const std::vector<double> data = snap.values(first, end);
    const bool tofile = parm.at("tofile").toBool();
    // The dialog's "Figure" choice is honoured: a data-only batch draws nothing.
    const bool tofigure = parm.at("tofigure").toBool();
    const std::string &folder = textOf(parm, "folder");
    const std::string &suffix = textOf(parm, "suffix");
    // The suffix brings its own dot: key "signal3" with ".mat" gives "signal3.mat".
    const std::string dataPath = detail::joinPath(folder, sig.key + suffix);
    // A vector is stored as one row with as many columns as it has values. The name is left empty
    // here and filled in by named().
    auto rowVector = [](const std::vector<double> &v) {
        return detail::MatVariable{"", 1, v.size(), v, {}};
    };
    auto named = [](detail::MatVariable v, const char *name) {
        v.name = name;
        return v;
    };

    if (kind == Kind::Psd) {
        const ValueDict &props = innerDict(parm, "psdprops");
        const Value &scaling = props.contains("scaling") ? props.at("scaling") : Value("density");
        // A missing "scaling" counts as density. With the unit pA this gives "$pA^2/Hz$" for a
        // density and "$pA^2$" for another scaling.
        const std::string specUnit =
            "$" + snap.unit + (scaling.isText() && scaling.text() == "density" ? "^2/Hz$" : "^2$");
        const dsp::Spectrum sp = dsp::periodogram(data, periodogramOptions(props, fs));
        if (tofile) {
            // Two columns stored row by row: frequencies 0 and 10 with powers a and b become 0, a,
            // 10, b.
            std::vector<double> cells(sp.f.size() * 2);
            for (size_t i = 0; i < sp.f.size(); ++i) {
                cells[2 * i] = sp.f[i];
                cells[2 * i + 1] = sp.Pxx[i];
            }
            SignalModel::savedata(suffix, cells, sp.f.size(), 2, dataPath,
                                  {"Frequenct(Hz)", "PSD(['Hz', '" + specUnit + "'])"});
        }
        if (tofigure) {
            // The window counts samples, so it fits the time axis only when that is as long as the
            // trace. Otherwise no times are passed on.
            const std::vector<double> time = snap.time.size() == snap.datasize()
                                                 ? snap.time.values(size_t(first), size_t(end))
                                                 : std::vector<double>();
            SignalModel::linechartpsd(sp.f, sp.Pxx, {time, data}, sig.key, snap.unit, folder);
        }
        return;
    }

    plot::Axes *lower = nullptr;
    if (kind == Kind::Stft) {
        const dsp::StftResult r = dsp::stft(data, stftOptions(innerDict(parm, "stftparm"), fs));
        std::vector<double> amp(r.Zxx.size());
        // std::log is the natural logarithm: a magnitude of 1 gives 0 and one of 100 gives about
        // 46.05. Thread::runstft() computes the same values, so the two have to be changed
        // together.
        for (size_t i = 0; i < amp.size(); ++i)
            amp[i] = 10 * std::log(std::abs(r.Zxx[i]));
        if (tofigure)
            saveFigure(stftFigure(data, fs, r.t, r.f, amp), sig.key, "_stft");
        // A .mat or .npy suffix writes a data file here; another suffix writes none. With .npy the
        // arrays go into one archive, whose name npzPath() completes.
        if (tofile && suffix == ".mat")
            detail::writeMat(dataPath, {named(rowVector(r.t), "t"),
                                        named(rowVector(r.f), "f"),
                                        {"amp", r.f.size(), r.segments, amp, {}},
                                        named(rowVector(data), "rawdata")});
        else if (tofile && suffix == ".npy")
            io::writeNpz(npzPath(dataPath), {{"t", detail::npyOf(r.t, {r.t.size()})},
                                             {"f", detail::npyOf(r.f, {r.f.size()})},
                                             {"amp", detail::npyOf(amp, {r.f.size(), r.segments})},
                                             {"rawdata", detail::npyOf(data, {data.size()})}});
        return;
    }

    if (kind == Kind::Superlets) {
        ValueDict options;
        // The trace's rate goes in first, so an "f" among the dialog's own entries takes its
        // place.
        options.set("f", Value(fs));
        for (const auto &[key, v] : innerDict(parm, "superletsparm"))
            options.set(key, v);
        const signalfrequency::SuperletsResult r = signalfrequency::superletsrun(data, options);
        if (tofigure) {
            auto fig = twoPanel(data, fs, &lower);
            // "lower" puts the first row of amplitudes at the bottom, so the frequency axis rises
            // upwards.
            auto *img = lower->imshow(int(r.rows), int(r.cols), r.ampls, "jet", {}, "lower",
                                      r.extent, "auto");
            lower->set_ylabel("frequency (Hz)");
            lower->set_xlabel("time (s)");
            colourbar(*fig, *img, lower, "Amp (a.u.)");
            saveFigure(fig, sig.key, "_superlets");
        }
        const std::vector<double> extent(r.extent.begin(), r.extent.end());
        if (tofile && suffix == ".mat")
            detail::writeMat(dataPath, {named(rowVector(extent), "extent"),
                                        {"amp", r.rows, r.cols, r.ampls, {}},
                                        named(rowVector(data), "rawdata")});
        else if (tofile && suffix == ".npy")
            io::writeNpz(npzPath(dataPath), {{"extent", detail::npyOf(extent, {4})},
                                             {"amp", detail::npyOf(r.ampls, {r.rows, r.cols})},
                                             {"rawdata", detail::npyOf(data, {data.size()})}});
        return;
    }

    // recurrence plot
    const Value &pixelValue = innerDict(parm, "plotparm").at("pixel");
    int64_t pixel = 0;
    try {
        size_t used = 0;
        // Text is accepted as well as a number. std::stoll stops at the first character it cannot
        // use, so "512px" would pass as 512; comparing the 3 characters used with the length of 5
        // refuses it.
        pixel = pixelValue.isText() ? std::stoll(pixelValue.text(), &used) : pixelValue.toInt();
        if (pixelValue.isText() && used != pixelValue.text().size())
            throw std::invalid_argument("trailing text");
    } catch (const std::exception &) {
        // Whatever went wrong above, be it no digits, trailing text or a number too large, leads
        // to this one message showing the value as given.
        throw std::invalid_argument("the image size (pixel) " + pixelValue.repr() +
                                    " is no whole number");
    }
    const size_t n = data.size();
    // Must stand before the mean, which divides by n.
    if (n == 0)
        throw std::invalid_argument("the signal holds no samples");
    // A pixel of 0 asks for one pixel per sample, so then the signal's length has to keep to the
    // limit: 20000 samples are refused with 0 but accepted with 512. The image grows with the
    // square of its edge; at 16384 it holds 268435456 bytes, and the figure's copy as doubles
    // takes eight times that.
    if (pixel < 0 || pixel > 16384 || (pixel == 0 && n > 16384))
        throw std::invalid_argument("a recurrence image of " +
                                    std::to_string(pixel ? size_t(pixel) : n) +
                                    " pixels is out of range (1 to 16384)");
    const double mean = numpy::bufferedSum(data) / double(n);
    std::vector<double> sq(n);
    for (size_t i = 0; i < n; ++i)
        sq[i] = (data[i] - mean) * (data[i] - mean);
    // The spread is taken over n and not n - 1. Samples 1 and 3 have a mean of 2 and a spread of
    // 1, and so become -1 and 1 below.
    const double sd = std::sqrt(numpy::bufferedSum(sq) / double(n));
    // Written as a negation so that a NaN, which compares false with everything, is refused
    // together with zero. Either would spoil the division below.
    if (!(sd > 0))
        throw std::invalid_argument(
            "the signal is constant: its recurrence plot is undefined (zero spread)");
    std::vector<double> z(n);
    for (size_t i = 0; i < n; ++i)
        z[i] = (data[i] - mean) / sd;
    const size_t edge = pixel ? size_t(pixel) : n;
    const std::vector<uint8_t> img = recurrencePlot(z, edge);
    if (tofigure) {
        auto fig = twoPanel(data, fs, &lower);
        plot::AxesImage *image =
            lower->imshow(int(edge), int(edge), std::vector<double>(img.begin(), img.end()),
                          "binary", {}, "lower");
        // Each cell of the image is a value of its own, and smoothing between neighbours would
        // blur them.
        image->interpolation = "nearest";
        image->touch();
        lower->set_xlabel("time index");
        lower->set_ylabel("time index");
        saveFigure(fig, sig.key, "_replot");
    }
    if (tofile && suffix == ".mat")
        detail::writeMat(dataPath, {{"img", edge, edge, {}, img}});
    else if (tofile && suffix == ".npy")
        io::writeNpz(npzPath(dataPath), {{"img", detail::npyOf(img, {edge, edge})}});
}

// ---- the thread-pool short-time Fourier batch ----

Thread::Thread(std::vector<double> rawdata, double fs, std::string name,
               std::shared_ptr<const ValueDict> parm, Task *task)
    : rawdata(std::move(rawdata)), fs(fs), name(std::move(name)), parm(std::move(parm)),
      m_task(task)
{
}

// Nothing may escape, since this runs on a pool thread beside the other items. A failure is noted
// in the task under the item's name and the rest go on.
void Thread::run()
{
    try {
        runstft();
    } catch (const std::exception &e) {
        m_task->addFailure(name, e.what());
    } catch (...) {
        m_task->addFailure(name, "an unknown failure");
    }
}

void Thread::runstft()
{
    const dsp::StftResult r = dsp::stft(rawdata, stftOptions(innerDict(*parm, "stftparm"), fs));
    std::vector<double> amp(r.Zxx.size());
    for (size_t i = 0; i < amp.size(); ++i)
        amp[i] = 10 * std::log(std::abs(r.Zxx[i]));
    const std::string &folder = textOf(*parm, "folder");
    // Both figures whatever "tofigure" says; then the data file.
    const std::shared_ptr<plot::Figure> fig = stftFigure(rawdata, fs, r.t, r.f, amp);
    // A save that throws leaves through run(), so neither the next figure nor the data file is
    // written for that signal.
    for (const char *ending : {"_stft.tif", "_stft.svg"}) {
        const std::string path = detail::joinPath(folder, name + ending);
        // Unlike in RunBatch, a saver set from outside is called right here, on the thread of this
        // item, so it has to bear calls from several threads at once.
        if (const FigureSaver &saver = m_task->figureSaver())
            saver(*fig, path);
        else
            saveOnExportWorker(fig, path, m_task->closing);
    }
    if (!parm->at("tofile").toBool())
        return;
    const std::string &suffix = textOf(*parm, "suffix");
    const std::string dataPath = detail::joinPath(folder, name + suffix);
    const auto row = [](const std::vector<double> &v, const char *key) {
        return detail::MatVariable{key, 1, v.size(), v, {}};
    };
    if (suffix == ".mat")
        detail::writeMat(dataPath,
                         {row(r.t, "t"), row(r.f, "f"), {"amp", r.f.size(), r.segments, amp, {}}});
    else if (suffix == ".npy")
        io::writeNpz(npzPath(dataPath), {{"t", detail::npyOf(r.t, {r.t.size()})},
                                         {"f", detail::npyOf(r.f, {r.f.size()})},
                                         {"amp", detail::npyOf(amp, {r.f.size(), r.segments})},
                                         {"rawdata", detail::npyOf(rawdata, {rawdata.size()})}});
}

Task::Task(SignalModel *model, ValueDict p, QObject *parent)
    : QObject(parent), signalmodel(model),
      parm(std::make_shared<const ValueDict>(Value(std::move(p)).deepCopy().dict()))
{
    // Taken on the constructing thread, as in RunBatch. The settings are one shared constant
    // record, which the items hold together instead of each having a copy.
    if (model)
        m_snapshot = BatchSnapshot::of(*model);
}

Task::~Task()
{
    // Tells saves that are still waiting on the export workers to give up.
    closing = true;
}

void Task::start()
{
    // start() blocks until its files are written, and the GUI thread cannot wait for work it has
    // to serve itself. With a saver set from outside there is no such wait, so the call is
    // allowed.
    if (QCoreApplication *app = QCoreApplication::instance();
        app && QThread::currentThread() == app->thread() && !m_saver)
        throw std::logic_error("the short-time Fourier pool saves its figures on the GUI "
                               "thread: start it on a thread of its own");
    if (!m_snapshot)
        throw std::runtime_error("there is no signal model");
    const BatchSnapshot &snap = *m_snapshot;
    if (!snap.fs || !snap.hasSamples)
        throw std::runtime_error("the model holds no trace with a sampling rate");
    const int64_t input = parm->at("input").toInt();
    const size_t n = snap.entries.size();
    std::vector<std::unique_ptr<Thread>> items;
    // This thread runs items too, so the batch ends with no thread to be had.
    const auto run = [&] {
        parallel::runOnThreads(items.size(), kItemsAtOnce, [&](size_t k) { items[k]->run(); });
    };
    try {
        // The samples of all chosen signals are cut out before the first item runs, so they are in
        // memory together. The progress sent in this loop therefore counts prepared signals and
        // not finished files.
        for (size_t i = 0; i < n; ++i) {
            const SnapshotSignal &sig = snap.entries[i];
            if (!chosen(sig, input))
                continue;
            const auto [first, end] = snap.window(sig.startindex, sig.stopindex);
            items.push_back(
                std::make_unique<Thread>(snap.values(first, end), *snap.fs, sig.key, parm, this));
            emit _trigger(progressOf(i, n));
        }
    } catch (...) {
        // If preparing a signal throws, those already prepared are still worked off before the
        // error goes on to the caller.
        run();
        throw;
    }
    run();
}

// Unlike RunBatch::failures(), the list is in the order the failures came in, which can differ
// from the order of the signals.
QStringList Task::failures() const
{
    std::lock_guard lock(m_mutex);
    return m_failures;
}

// Called by several items at once, hence the lock around the list.
void Task::addFailure(const std::string &key, const std::string &what)
{
    qCWarning(lcToolboxWorkers, "%s: %s", key.c_str(), what.c_str());
    std::lock_guard lock(m_mutex);
    m_failures << QString::fromStdString(key + ": " + what);
}

// The task is built here and not in run(), so the snapshot of the model is taken on the caller's
// thread before this one starts.
WorkerSTFT::WorkerSTFT(SignalModel *signalmodel, ValueDict parm, QObject *parent)
    : QThread(parent), task(std::make_unique<Task>(signalmodel, std::move(parm)))
{
    // Emitted on this thread, delivered where the worker lives.
    connect(task.get(), &Task::_trigger, this, &WorkerSTFT::updateprogress, Qt::QueuedConnection);
}

WorkerSTFT::~WorkerSTFT()
{
    // Set before the wait, so that saves still pending give up and the wait is not held until the
    // last figure is drawn. The wait itself must come before the task is destroyed, because run()
    // works on it.
    task->closing = true;
    wait();
    // What run() left behind is read and freed here; Qt's wait is unseen by the thread checker.
    parallel::handOffReceived(this);
}

// Passes the task's progress on as this object's own signal, so receivers need to know the worker
// alone.
void WorkerSTFT::updateprogress(int value)
{
    emit _trigger(value);
}

// What start() throws ends in the log, since an exception must not leave the thread's body.
// Failures of single signals are kept in the task.
void WorkerSTFT::run()
{
    try {
        task->start();
    } catch (const std::exception &e) {
        qCCritical(lcToolboxWorkers, "short-time Fourier batch: %s", e.what());
    }
    // The last step, after all writes of this thread; the destructor's handOffReceived() is its
    // counterpart.
    parallel::handOffSent(this);
}

} // namespace orvane::toolboxworkers
