/*
 * Runs the window in which a current trace is cut into signals, fitted with step levels, marked
 * and exported. A trace dictionary or a model file ends in installModel, which swaps the signal
 * model and rebuilds list, table, plot and console names around it. Selecting a list row sets the
 * model's current signal, and the table and updateplot then read that. Dragged lines write back
 * through updatetimesteps, updatecurrentsteps and updatefitdata, in that order. Batch runs go to a
 * worker thread that works on the same model, so step editing is held off until they end. Plot
 * pointers and line lists are shared by the drawing methods and are valid only until the next
 * clearplot.
 */
#include "widget/divizadeduvovur/toolboxwindow.h"

#include "apps/signalfrequency/superlets.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/ploter/histchart.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/timefreqchart.h"
#include "apps/visualization/plotinput.h"
#include "apps/visualization/specialfig/poreinfofigure.h"
#include "lib/expr/frameexpr.h"
#include "lib/plot/export.h"
#include "lib/plot/figureview.h"
#include "lib/plot/gridspec.h"
#include "lib/plot/siunits.h"
#include "lib/plot/ticker.h"
#include "lib/plot/trace.h"
#include "utils/func.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/formulafault.h"
#include "utils/orvbase/orvtbdict.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/divizadeduvovur/manualeventmodel.h"
#include "widget/divizadeduvovur/nptbdialog/toolboxdialogs.h"
#include "widget/divizadeduvovur/poresignalmodel/eventcells.h"
#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"
#include "widget/divizadeduvovur/toolboxworkers.h"
#include "widget/orvdatawidget/tracewindow.h"
#include "widget/qtipython/consolenamespace.h"
#include "widget/qtipython/orvipython.h"
#include "widget/toolwidget/parameterinput.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShortcut>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>

Q_LOGGING_CATEGORY(lcToolboxWindow, "orvane.widget.divizadeduvovur.toolboxwindow")

namespace orvane::toolboxwindow {

using frame::Frame;
using namespace eventcells;

namespace {

// Gives rawdata() and rawtime() something to refer to while there is no model. The object is
// static because both return by reference, and a local one would be gone before the caller read
// it.
const Samples &noSamples()
{
    static const Samples none;
    return none;
}

double pmean(std::span<const double> x)
{
    // An empty stretch has no mean. NAN says so and carries through later arithmetic, where a 0
    // would pass for a real level.
    if (x.empty())
        return NAN;
    return std::accumulate(x.begin(), x.end(), 0.0) / double(x.size());
}

double pstd(std::span<const double> x)
{
    // As in pmean, nothing to measure is NAN and not a spread of 0, which is what a single sample
    // gives.
    if (x.empty())
        return NAN;
    // The squares are divided by n, not n - 1. For {2, 4} the mean is 3 and the squares add up to
    // 2, so the result is sqrt(2 / 2) = 1.
    const double m = pmean(x);
    double acc = 0;
    for (double v : x)
        acc += (v - m) * (v - m);
    return std::sqrt(acc / double(x.size()));
}

NdArray float64Array(std::span<const double> v)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(v.size())};
    a.bytes.resize(v.size() * sizeof(double));
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    // The array then keeps shape {0} and no bytes.
    if (!v.empty())
        std::memcpy(a.bytes.data(), v.data(), a.bytes.size());
    return a;
}

// A fit as the console shows it: one column, or samples x 2 when it has a second.
NdArray fitArray(std::span<const double> column0, std::optional<std::span<const double>> column1)
{
    // A second column of another length cannot be paired sample by sample, so the result falls
    // back to the first column alone.
    if (!column1 || column1->size() != column0.size())
        return float64Array(column0);
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(column0.size()), 2};
    a.bytes.resize(column0.size() * 2 * sizeof(double));
    // The bytes are laid out row by row, as the shape {n, 2} demands. Columns {1, 2} and {8, 9}
    // are stored as 1, 8, 2, 9, so row 0 reads (1, 8).
    for (size_t i = 0; i < column0.size(); ++i) {
        const double row[2] = {column0[i], (*column1)[i]};
        std::memcpy(a.bytes.data() + i * sizeof(row), row, sizeof(row));
    }
    return a;
}

// The samples of a trace dictionary's "rawdata": a numeric array or a list of numbers. A
// float32 or float64 array is viewed where it lies (the value keeps it alive); other types
// are converted.
TraceSamples samplesOf(const Value &v)
{
    // Filled by the converting branches and handed to the result as its owner. The two views below
    // return without using it.
    auto out = std::make_shared<std::vector<double>>();
    if (v.type() == Value::Type::Array) {
        const NdArray &a = v.array();
        auto view = [&](SampleType type) {
            TraceSamples t;
            t.type = type;
            // Counted from the bytes and not from the shape, so 80 bytes of float32 are 20
            // samples, and an array with several dimensions reads as one run.
            t.n = a.bytes.size() / sampleTypeSize(type);
            t.data = a.bytes.data();
            t.owner = std::make_shared<const Value>(v);
            return t;
        };
        const bool aligned = reinterpret_cast<uintptr_t>(a.bytes.data()) % alignof(double) == 0;
        if (aligned && (a.dtype == "float64" || a.dtype == "<f8"))
            return view(SampleType::Float64);
        if (aligned && (a.dtype == "float32" || a.dtype == "<f4"))
            return view(SampleType::Float32);
        // The tag's value is unused; its type alone selects how the bytes are read. Six bytes of
        // int16 give 6 / 2 = 3 samples, each widened to double.
        auto copy = [&](auto tag) {
            using T = decltype(tag);
            const size_t n = a.bytes.size() / sizeof(T);
            out->resize(n);
            const T *p = reinterpret_cast<const T *>(a.bytes.data());
            for (size_t i = 0; i < n; ++i)
                (*out)[i] = double(p[i]);
        };
        if (a.dtype == "float64" || a.dtype == "<f8")
            copy(double());
        else if (a.dtype == "float32" || a.dtype == "<f4")
            copy(float());
        else if (a.dtype == "int16" || a.dtype == "<i2")
            copy(int16_t());
        else if (a.dtype == "int32" || a.dtype == "<i4")
            copy(int32_t());
        else if (a.dtype == "int64" || a.dtype == "<i8")
            copy(int64_t());
        else
            throw std::invalid_argument("the trace's \"rawdata\" has the unusable type " + a.dtype);
        return TraceSamples::of(out);
    }
    if (v.type() == Value::Type::List || v.type() == Value::Type::Tuple) {
        for (const Value &x : v.items())
            out->push_back(x.toDouble());
        return TraceSamples::of(out);
    }
    throw std::invalid_argument("the trace's \"rawdata\" holds no samples");
}

} // namespace

// ---- module functions ----

namespace {

// Ascending, NaN last and equal to itself, so that every label finds its place.
bool labelBefore(double a, double b)
{
    // With a < b alone, NAN would count as equivalent to every number, and std::sort and
    // std::lower_bound require an order where that cannot happen. Here 1 comes before 2, 2 before
    // NAN, and two NANs are equivalent.
    return std::isnan(b) ? !std::isnan(a) : a < b;
}

// Position of each sample's label among the distinct labels in ascending order.
std::vector<size_t> labelRanks(std::span<const double> labels, size_t *distinct)
{
    // Sorts a copy, drops repeats and looks up where each label landed. Labels {3, 1, NAN, 3}
    // leave {1, 3, NAN}, so the ranks are {1, 0, 2, 1} and distinct is 3.
    std::vector<double> sorted(labels.begin(), labels.end());
    std::sort(sorted.begin(), sorted.end(), labelBefore);
    // NAN == NAN is false, so the extra test is what merges repeated NANs. Without it several of
    // them would count as separate labels and raise distinct, leaving empty stages in
    // drawStagePoints.
    sorted.erase(
        std::unique(sorted.begin(), sorted.end(),
                    [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }),
        sorted.end());
    std::vector<size_t> out(labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        out[i] = size_t(std::lower_bound(sorted.begin(), sorted.end(), labels[i], labelBefore) -
                        sorted.begin());
    // The count is optional: stagecolors needs just the ranks and passes a null pointer.
    if (distinct)
        *distinct = sorted.size();
    return out;
}

// A level line's name is its identity; its label shows the word in the user's language.
QString levelWord(const QString &name)
{
    // The words are marked for the translation tools under the same context that translate() asks
    // for below. If the two contexts came to differ, the lookup would miss and the English word
    // would be shown. A name that is neither word comes back as it is.
    static const char *const words[] = {QT_TRANSLATE_NOOP("DivizadeDuvoVur", "baseline"),
                                        QT_TRANSLATE_NOOP("DivizadeDuvoVur", "threshold")};
    for (const char *w : words)
        if (name == QLatin1String(w))
            return QCoreApplication::translate("DivizadeDuvoVur", w);
    return name;
}

// Ten colours with the alpha in the last two digits, picked by label rank modulo ten. Qt reads
// eight digits with the alpha first, so a QColor must be made from the first seven characters, as
// drawStagePoints does.
const char *const kTableau[] = {"#1f77b4ff", "#ff7f0eff", "#2ca02cff", "#d62728ff", "#9467bdff",
                                "#8c564bff", "#e377c2ff", "#7f7f7fff", "#bcbd22ff", "#17becfff"};

} // namespace

QStringList stagecolors(std::span<const double> labels)
{
    // Colours follow the rank of a label, not its value or place. Labels {5, 2, 5} have ranks {1,
    // 0, 1} and give the second, first and second colour. An eleventh distinct label starts again
    // at the first colour.
    QStringList out;
    out.reserve(qsizetype(labels.size()));
    for (const size_t r : labelRanks(labels, nullptr))
        out << QLatin1String(kTableau[r % std::size(kTableau)]);
    return out;
}

std::pair<double, double> findstep(std::span<const double> data)
{
    // Must come before the reads below: with no samples, data[n - 1] would index far outside the
    // span. A caller that can meet an empty stage has to test for it first, as updatetimesteps
    // does.
    if (data.empty())
        throw std::invalid_argument("a step level needs at least one sample");
    std::vector<double> picked;
    const size_t n = data.size();
    picked.reserve(n);
    // The level is the mean of all samples, but the spread is taken from the local peaks and dips
    // plus the last sample. For {1, 3, 2, 4} the loop picks 3 and 2, the last sample adds 4, and
    // the result is the mean 2.5 with the spread of {3, 2, 4}, about 0.82. A sample equal to a
    // neighbour is not picked.
    for (size_t i = 1; i + 1 < n; ++i)
        if ((data[i] > data[i - 1] && data[i] > data[i + 1]) ||
            (data[i] < data[i - 1] && data[i] < data[i + 1]))
            picked.push_back(data[i]);
    // Keeps the list from being empty, so the spread is a number even when nothing turned: a
    // rising {1, 2, 3} picks just the 3 and gives a spread of 0, not NAN.
    picked.push_back(data[n - 1]);
    return {pmean(data), pstd(picked)};
}

double rms(std::span<const double> x)
{
    // No samples give NAN, in line with pmean and pstd. Otherwise {3, 4} gives sqrt(25 / 2), about
    // 3.54.
    if (x.empty())
        return NAN;
    double acc = 0;
    for (double v : x)
        acc += v * v;
    return std::sqrt(acc / double(x.size()));
}

QString pythonLiteral(const QString &text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The quote and the backslash are printable but escaped too. A bare quote would end the
        // literal early, and a bare backslash would start an escape that the text did not mean.
        if (u >= 0x20 && u < 0x7f && u != '\'' && u != '\\')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
    }
    return out + QLatin1Char('\'');
}

QString DivizadeDuvoVur::runfileCommand(const QString &path)
{
    // QFileInfo reports "." for a bare file name, so "run.py" gets an empty folder: Python takes
    // '' as false and stays in its working folder. "./run.py" contains a slash and keeps ".". Both
    // literals are put in by one arg call, so a "%2" inside the path is left as text and not
    // replaced by the folder.
    const QString folder = QFileInfo(path).path() == QLatin1String(".") && !path.contains('/')
                               ? QString()
                               : QFileInfo(path).path();
    // The kernel has no runfile of its own: define one that runs the file in the console's
    // names with its folder as working folder, then call it with both texts as values.
    return QStringLiteral("def runfile(path, wdir=None):\n"
                          "    import os\n"
                          "    old = os.getcwd()\n"
                          "    if wdir:\n"
                          "        os.chdir(wdir)\n"
                          "    try:\n"
                          "        g = globals()\n"
                          "        g['__file__'] = path\n"
                          "        with open(path, 'rb') as f:\n"
                          "            exec(compile(f.read(), path, 'exec'), g)\n"
                          "    finally:\n"
                          "        os.chdir(old)\n"
                          "runfile(%1, wdir=%2)\n")
        .arg(pythonLiteral(path), pythonLiteral(folder));
}

// ---- construction ----

DivizadeDuvoVur::DivizadeDuvoVur(QWidget *parent, std::optional<ValueDict> infoDict)
    : DivizadeDuvoVurUi(parent, std::move(infoDict))
{
    toolboxworkers::installPsdFigureWriter();
    // Each curve chooses its own antialiasing: the wide fit line draws without it.
    pw->setAntialiasedElement(QCP::aePlottables, false);
    // One table model serves the window's whole life. A change of signal swaps its content through
    // updatedata, so the view is attached to it just once, here.
    tbmodel = new Manualeventmodel();
    tbmodel->setParent(this);
    tableView->setModel(tbmodel);

    // Drops the checked flag that clicked carries, so that every handler can be a plain call
    // without arguments.
    auto wire = [this](QAbstractButton *b, const QString &what, std::function<void()> fn) {
        gui::connectGuarded(b, &QAbstractButton::clicked, this, what, [fn] { fn(); });
    };
    wire(pbt_confirm, tr("Confirm"), [this] { generatesteps(); });
    pbt_confirm->setShortcut(QKeySequence(QStringLiteral("Return")));
    wire(pbt_del, tr("Delete"), [this] { deletesignal(); });
    pbt_del->setShortcut(QKeySequence(QStringLiteral("Del")));
    wire(pbt_reset, tr("Reset"), [this] { resetsignal(); });
    wire(pbt_autofind, tr("Auto Search"), [this] { autostep(); });
    pbt_autofind->setShortcut(QKeySequence(QStringLiteral("L")));
    pbt_autofind->setEnabled(false);
    wire(ipythonrestart, tr("Restart"), [this] { restartipython(); });
    wire(ipythonrunfile, tr("RunScript"), [this] { runpythonscript(); });
    wire(ipy_cwd, tr("Open Python file"), [this] { getipyfile(); });

    dockWidget->hide();
    dockWidget->setWindowTitle(QStringLiteral("IPYConsole"));

    // The dialogs sit behind callable members, so the methods that need an answer see a value or
    // nothing and no dialog class. Here an empty result means the user cancelled. The earlier
    // answer and the two level lines on show go in as the dialog's starting values.
    askExtraction = [this]() -> std::optional<ValueDict> {
        toolwidget::Parameterinput dialog(this, analysisparm, initlevel());
        auto [ok, parm] = dialog.getValue();
        if (!ok)
            return std::nullopt;
        return parm;
    };
    askQuery = [this]() -> std::optional<QString> {
        // The query dialog's title has its own translation context.
        nptbdialog::Rowquerydailog dialog(
            this, QCoreApplication::translate("Divizadeduvovur", "Data Query"), windowIcon());
        return dialog.getValue();
    };
    askTableExport = [this] {
        nptbdialog::ExportTableDialog dialog(this, workfolder);
        return dialog.getValue();
    };
    askRawExport = [this] {
        nptbdialog::ExportRawdataDialog dialog(this, workfolder);
        return dialog.getValue();
    };
    // The switch has no default, so a compiler can warn when a new kind of analysis has no dialog.
    // A value outside the cases ends in the empty result below, which runAnalysis treats like a
    // cancelled dialog.
    askAnalysis = [this](Analysis kind) -> std::optional<ValueDict> {
        switch (kind) {
        case Analysis::Psd: {
            nptbdialog::PsdpropsEditerDialog d(this, workfolder);
            return d.getValue();
        }
        case Analysis::Stft: {
            nptbdialog::STFTparmEditerDialog d(this, workfolder);
            return d.getValue();
        }
        case Analysis::Superlets: {
            nptbdialog::SuperletsparmEditerDialog d(this, workfolder);
            return d.getValue();
        }
        case Analysis::Recurrence: {
            nptbdialog::RCplotparmEditerDialog d(this, workfolder);
            return d.getValue();
        }
        }
        return std::nullopt;
    };
    gui::connectGuarded(pw, &QCustomPlot::mouseDoubleClick, this, tr("boundary point"),
                        [this](QMouseEvent *ev) {
                            // pointAt gives nothing when no sample lies within its reach or the
                            // plot takes no marks just then, and the double click is then ignored.
                            if (const auto i = pointAt(ev->position()))
                                pointdbclicked(*i);
                        });
    gui::connectGuarded(pw, &QCustomPlot::mouseMove, this, tr("boundary point"),
                        [this](QMouseEvent *ev) { hoverAt(ev->position()); });
    gui::connectGuarded(pw->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
                        tr("view range"), [this](const QCPRange &) {
                            // limitX may set the range again from within this handler. The nested
                            // call finds the range inside its bounds and returns at its first
                            // test, so the recursion ends after one step. Without a limit, as
                            // between clearplot and the next drawing, the axis is free.
                            if (m_xlimit)
                                limitX(m_xlimit->first, m_xlimit->second);
                        });
}

DivizadeDuvoVur::~DivizadeDuvoVur()
{
    // A running thread must have ended before the base classes are destroyed: it is a child of
    // this window, and Qt aborts the program when a QThread is destroyed while running. Its worker
    // also uses the signal model, which goes with this window.
    if (thread && thread->isRunning()) {
        // quit() ends just the thread's event loop, and that gets its turn after the worker's slot
        // has returned. The stop flag is set first to ask the slot to end early.
        if (pt1)
            pt1->stopsignal = true;
        thread->quit();
        // Figure saves a batch queues to this thread must still run while it ends.
        while (!thread->wait(20))
            QCoreApplication::processEvents();
    }
    // The result figures stay open: they hold their own data, and their close signals end
    // with this window.
}

// ---- trace and status ----

const Samples &DivizadeDuvoVur::rawdata() const
{
    // Without a model the shared empty object is returned, so a caller can test the result as it
    // would a missing trace.
    return signalmodel ? signalmodel->rawdata() : noSamples();
}

const Samples &DivizadeDuvoVur::rawtime() const
{
    return signalmodel ? signalmodel->rawtime() : noSamples();
}

// By arithmetic: the window never needs the time axis as an array.
size_t DivizadeDuvoVur::timeCount() const
{
    // Both counts read 0 without a model or a trace, so a loop up to them never reaches timeAt or
    // sampleAt, which use the model without a check.
    return signalmodel && signalmodel->hasRawdata() ? signalmodel->timeaxis().size() : 0;
}

double DivizadeDuvoVur::timeAt(size_t i) const
{
    // Needs a model and an index below timeCount().
    return signalmodel->timeaxis()[i];
}

size_t DivizadeDuvoVur::sampleCount() const
{
    return signalmodel && signalmodel->hasRawdata() ? signalmodel->samples().size() : 0;
}

double DivizadeDuvoVur::sampleAt(size_t i) const
{
    // Needs a model; sampleCount() gives the bound for the index.
    return signalmodel->samples().at(i);
}

std::optional<double> DivizadeDuvoVur::fs() const
{
    return signalmodel ? signalmodel->fs() : std::nullopt;
}

SignalArray &DivizadeDuvoVur::currentsignal() const
{
    // The return type is a reference and cannot say "nothing", so a missing model has to be an
    // exception. hasCurrentSignal() is the test to make beforehand.
    if (!signalmodel)
        throw std::out_of_range("the toolbox shows no signal model");
    return signalmodel->currentsignal();
}

void DivizadeDuvoVur::updatetimeline(gui::TraceLine *ev)
{
    // Takes lines named "time" and a number: "time3" moves the third entry counted from 0. The
    // lines of an extracted signal are left out, since "starttime" does not begin with the word
    // and "timestep0" leaves "step0", which is no number.
    if (!ev || !ev->name().startsWith(QLatin1String("time")))
        return;
    bool ok = false;
    const qsizetype n = ev->name().mid(4).toLongLong(&ok);
    if (!ok || n < 0 || size_t(n) >= temppoint.size())
        return;
    // Moves the point's time alone. Its sample index stays, and generatesteps cuts by that index.
    temppoint[size_t(n)].x = ev->value();
}

bool DivizadeDuvoVur::hasCurrentSignal() const
{
    // Having a current key is not enough, as the signal it names may have been deleted. The lookup
    // makes this the full precondition for currentsignal() and for the slice-based helpers.
    return signalmodel && signalmodel->currentindex() &&
           signalmodel->contains(*signalmodel->currentindex());
}

bool DivizadeDuvoVur::busy() const
{
    // Asks and tells in one call: when a run is on, the user gets the notice here and the caller
    // has just to return. The cast is there because the message box takes a non-const parent while
    // this method is const.
    if (!batchRunning())
        return false;
    gui::asker().message(const_cast<DivizadeDuvoVur *>(this), QMessageBox::Information, tr("Alert"),
                         tr("A run is working on the model: wait for it to finish."),
                         QMessageBox::Ok);
    return true;
}

void DivizadeDuvoVur::notice(const QString &text)
{
    gui::asker().message(this, QMessageBox::Information, tr("Notice"), text, QMessageBox::Ok);
}

void DivizadeDuvoVur::initdata(const ValueDict &signalinfo)
{
    // The required keys are checked before anything is built, and the new model is put together
    // aside and installed last. Whatever throws on the way leaves the window with the model it
    // had.
    for (const char *key : {"rawdata", "fs"})
        if (!signalinfo.contains(key))
            throw std::invalid_argument(std::string("the trace handed to the toolbox has no \"") +
                                        key + "\"");
    const double rate = signalinfo.at("fs").toDouble();
    // Written as "not greater than 0" so that NAN is refused too: it fails every comparison and
    // would pass a test for rate <= 0. The rate divides sample indexes all over this window.
    if (!(rate > 0) || !std::isfinite(rate))
        throw std::invalid_argument("the trace's sampling rate \"fs\" must be positive");
    auto m = std::make_unique<SignalModel>();
    m->setFs(rate);
    m->filename = signalinfo.contains("filename") ? signalinfo.at("filename").str() : "";
    if (signalinfo.contains("unit"))
        m->unit = signalinfo.at("unit").str();
    m->setSamples(samplesOf(signalinfo.at("rawdata")));
    // The fit starts as the samples themselves: copied only once something writes it.
    m->resetfitdata();
    m->setFitmode("manual");
    m->htinfo = std::make_shared<Frame>(m->buildhtinfo());
    if (signalinfo.contains("attrinfo") && signalinfo.at("attrinfo").isDict())
        m->attrinfo = signalinfo.at("attrinfo").dict();
    // The model file stores these three; a stretch sent without them still saves.
    if (!m->attrinfo.contains("filename"))
        m->attrinfo.set("filename", Value(m->filename));
    if (!m->attrinfo.contains("Range"))
        m->attrinfo.set("Range", Value(ValueList{Value(0), Value(-1)}));
    if (!m->attrinfo.contains("comments"))
        m->attrinfo.set("comments", Value(""));
    // Read after setSamples, since the stretches below are clamped to the number of samples just
    // stored.
    const int64_t n = int64_t(m->datasize());
    if (signalinfo.contains("signal")) {
        int64_t i = 0;
        for (const Value &pair : signalinfo.at("signal").items()) {
            const ValueList &p = pair.items();
            if (p.size() != 2)
                throw std::invalid_argument("signal " + std::to_string(i) +
                                            " is not a (start, stop) pair");
            auto rec = std::make_shared<SignalRecord>();
            // Clamping to 0..n keeps a stretch from reaching outside the trace. With 1000 samples,
            // (-5, 2000) becomes (0, 1000). Signals are numbered in the order they were sent, and
            // name holds the same number as the key: the third pair is "signal2" with name 2.
            rec->startindex = std::clamp<int64_t>(p[0].toInt(), 0, n);
            rec->stopindex = std::clamp<int64_t>(p[1].toInt(), 0, n);
            rec->name = i;
            m->store("signal" + std::to_string(i), SignalArray(rec));
            ++i;
        }
    }
    installModel(std::move(m));
    setWindowTitle(QStringLiteral("Nanopore Toolbox    ") +
                   q(signalinfo.contains("filename") ? signalinfo.at("filename").str() : ""));
}

void DivizadeDuvoVur::installModel(std::unique_ptr<SignalModel> model)
{
    // The plot and the table let go of the old signal before the model that holds it is replaced
    // below. Clearing first also removes lines whose handlers would otherwise act on the new
    // model.
    clearplot();
    signaltimeline.clear();
    signalstepline.clear();
    tbmodel->updatedata(nullptr);
    // The old list model was built on a raw pointer to the old signal model. It is deleted once
    // the view has switched to the new one, so the view is not left without a model in between.
    ManualListModel *old = datalistmodel;
    signalmodel = std::move(model);
    datalistmodel = new ManualListModel(signalmodel.get());
    datalistmodel->setParent(this);
    listView->setModel(datalistmodel);
    delete old;
    // setModel gives the view a new selection model, so the connection has to be made again for
    // each model. It is made before the first row is chosen below, and that choice is what brings
    // up the first signal's table and plot.
    m_selection =
        gui::connectGuarded(listView->selectionModel(), &QItemSelectionModel::selectionChanged,
                            this, tr("signal list"), [this] { signalviewupdate(); });
    if (datalistmodel->rowCount() > 0)
        listView->setCurrentIndex(datalistmodel->index(0));
    updatestatus();
    bindConsoleNames();
    // Taken last, over the complete model: what was just loaded counts as kept, so closing at once
    // does not ask about unsent results.
    keepResults();
}

void DivizadeDuvoVur::refreshList()
{
    // The list model reads its rows from the signal model and has to be told after signals were
    // added, removed or replaced.
    if (datalistmodel)
        datalistmodel->resetmodel();
}

void DivizadeDuvoVur::updatestatus()
{
    if (!signalmodel)
        return;
    lineEdit_model->setText(q(signalmodel->fitmode()));
    // The duration needs a sampling rate; without one the field is emptied, so no earlier value is
    // left standing.
    lineEdit_datasize->setText(signalmodel->fs() ? q(signalmodel->dataduration()) : QString());
    lineEdit_sigstatus->setText(QString::number(signalmodel->size()));
}

void DivizadeDuvoVur::signalviewupdate()
{
    if (!signalmodel)
        return;
    // The list shows the keys in the order of datalist(), so the row number leads back to the key.
    // With no row chosen, or one past the end after a deletion, the view keeps what it shows.
    const int row = currentsignalindex();
    const std::vector<std::string> keys = signalmodel->datalist();
    if (row < 0 || size_t(row) >= keys.size())
        return;
    // Comes before the two calls below, because currentTable() and updateplot() both read the
    // model's current signal.
    signalmodel->setCurrentindex(keys[size_t(row)]);
    tbmodel->updatedata(signalmodel->currentTable());
    updateplot();
}

// ---- trace display ----

void DivizadeDuvoVur::clearplot()
{
    // The region selector is one of the plot's items: read it before they go.
    if (lr)
        m_lastRegion = lr->region();
    lr = nullptr;
    // These two calls delete the objects as well as taking them off the plot. That is why every
    // pointer to an item or plottable is reset here: the null value is what later tests such as
    // "if (!hoverpoint)" rely on.
    pw->clearItems();
    pw->clearPlottables();
    baselinecurose = levelcurose = nullptr;
    plotDataitem = fitcurve = fitcurve2 = scatterenvelope = fitplotitem = fitplotitem2 = nullptr;
    stagepoints.clear();
    scatteritem = nullptr;
    hoverpoint = nullptr;
    s1 = nullptr;
    cv1 = cv2 = nullptr;
    vLine = hLine = nullptr;
    signaltimeline.clear();
    signalstepline.clear();
    // The next drawing calls rescaleAxes for another stretch of time. With the old limit in force,
    // the range handler would push the axis back into the old trace.
    m_xlimit.reset();
    pw->replot();
}

void DivizadeDuvoVur::limitX(double lo, double hi)
{
    // Keeps the view inside lo..hi by shifting it before narrowing it. With limits 0..10, a view
    // of 8..13 keeps its width of 5 and moves to 5..10, while one of -5..20 is cut to 0..10.
    const QCPRange r = pw->xAxis->range();
    if (r.lower >= lo && r.upper <= hi)
        return;
    const double w = std::min(r.size(), hi - lo);
    double a = std::max(r.lower, lo);
    double b = a + w;
    if (b > hi) {
        b = hi;
        a = hi - w;
    }
    pw->xAxis->setRange(a, b);
}

void DivizadeDuvoVur::changeEvent(QEvent *event)
{
    // The base class goes first. The rest is for a language change after axes have been labelled,
    // as the axis titles and line labels were translated when they were made.
    DivizadeDuvoVurUi::changeEvent(event);
    if (event->type() != QEvent::LanguageChange || !m_xUnits || !signalmodel)
        return;
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] {
        // labelAxes keeps an axis object that still fits, so both are deleted first to have their
        // titles made in the new language.
        delete m_xUnits;
        delete m_yUnits;
        labelAxes();
        // Only the word changes: a label still showing its creation text keeps that form.
        for (gui::TraceLine *line : {baselinecurose, levelcurose}) {
            if (!line || line->labelIsHtml())
                continue;
            // A label is a word, a space, the value and the unit. The part from the first space on
            // is kept: "baseline 12.34 pA" gets its new word in front of " 12.34 pA". The word
            // comes from the line's name, which is not translated.
            const QString &was = line->label();
            const qsizetype space = was.indexOf(QLatin1Char(' '));
            if (space > 0)
                line->setLabelPlain(levelWord(line->name()) + was.mid(space));
        }
    });
}

void DivizadeDuvoVur::labelAxes()
{
    // The time axis is in seconds for whatever trace is shown, so its object is made once. The
    // current axis depends on the model's unit and is rebuilt when that differs from the one it
    // was made for.
    if (!m_xUnits)
        m_xUnits = new plot::SiAxisUnits(pw->xAxis, tr("Time"), QStringLiteral("s"));
    if (!m_yUnits || m_yUnitsOf != signalmodel->unit) {
        delete m_yUnits;
        // A unit-less model gets no prefix: the plain ticker comes back.
        pw->yAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
        m_yUnits = new plot::SiAxisUnits(pw->yAxis, tr("Current"), q(signalmodel->unit));
        m_yUnitsOf = signalmodel->unit;
    }
}

void DivizadeDuvoVur::drawRaw(bool levels)
{
    // Nothing is touched unless there is something to draw: without samples or a rate the previous
    // plot stays as it is.
    if (!signalmodel || !signalmodel->hasRawdata() || !fs())
        return;
    clearplot();
    // The recording's samples as they are: the pyramid's one pass also gives the mean.
    const TraceSamples &d = signalmodel->samples();
    // Made after clearplot, which would delete it along with the other plottables. The samples are
    // passed in their stored type, with a start of 0 and a step of 1 / fs in place of a time
    // array.
    plotDataitem = new plot::TracePlottable(pw->xAxis, pw->yAxis);
    plotDataitem->setPen(QPen(QColor("#1f77b4")));
    d.visit([&](auto v) { plotDataitem->setSamples(v, 0, 1 / *fs()); });
    labelAxes();
    // The last sample lies at (n - 1) / fs: 5 samples at 10 Hz end at 0.4 s. The test for 0 is
    // needed because size() - 1 would wrap round to a huge number.
    const double t1 = d.size() == 0 ? 0 : double(d.size() - 1) / *fs();
    pw->rescaleAxes();
    // Set after the axes were fitted to the data, so that the fitting itself is not held back.
    // From here on, panning and zooming stay within the recording.
    m_xlimit = std::pair{0.0, t1};
    if (levels && d.size() != 0) {
        // The threshold starts at two thirds of the mean: a mean of 120 puts it at 80. Both lines
        // are starting values to be dragged, and the extraction dialog receives them through
        // initlevel().
        const double baseline = plotDataitem->sampleMean();
        addlevelline(baseline, baseline - baseline / 3);
    }
    workmodel = QStringLiteral("rawdatamode");
    pw->replot();
}

void DivizadeDuvoVur::plotrawdata()
{
    drawRaw(true);
}

void DivizadeDuvoVur::plotrawdatawithfitdata()
{
    // drawRaw clears the plot and draws the trace without level lines. The fit goes on top
    // afterwards and so shares the limits set there.
    drawRaw(false);
    if (!signalmodel || !signalmodel->hasFitdata() || !fs())
        return;
    static const QStringList fitted = {"singleStepOriginal", "singleStepReduced", "multistepsorv",
                                       "faradayStep",        "extremejump",       "IDMS",
                                       "singleStepAdept2",   "multistepKmeans"};
    // Modes outside the list, such as "manual", show the bare trace here; a manually stepped
    // signal gets its fit line in the signal view.
    if (!fitted.contains(q(signalmodel->fitmode())))
        return;
    fitcurve = new plot::TracePlottable(pw->xAxis, pw->yAxis);
    fitcurve->setPen(QPen(QColor("#ff7f0e")));
    // Until something writes the fit, it equals the recording. Drawing the samples themselves then
    // gives the same curve without making a copy as long as the trace.
    if (signalmodel->fitWritten())
        fitcurve->setSamples(signalmodel->fitTrace(), 0, 1 / *fs());
    else
        signalmodel->samples().visit([&](auto v) { fitcurve->setSamples(v, 0, 1 / *fs()); });
    // The stage labels of "multistepKmeans" are no curve: only the signal view reads them.
    if (signalmodel->fitmode() == "singleStepAdept2" && signalmodel->fitdata2()) {
        fitcurve2 = new plot::TracePlottable(pw->xAxis, pw->yAxis);
        fitcurve2->setPen(QPen(QColor("#2ca02c"), 2, Qt::DotLine));
        fitcurve2->setSamples(std::span<const double>(*signalmodel->fitdata2()), 0, 1 / *fs());
    }
    pw->replot();
}

void DivizadeDuvoVur::addlevelline(double baseline, double signalstep)
{
    const QPen pen(Qt::red, 1);
    // The lines can be dragged within the lowest and highest sample, since a level outside the
    // data would mean nothing. With no trace on the plot the bounds are infinite and do not limit.
    const std::pair<double, double> range = plotDataitem
                                                ? plotDataitem->extent(-INFINITY, INFINITY)
                                                : std::pair<double, double>{-INFINITY, INFINITY};
    const double lo = range.first, hi = range.second;
    const QString unit = q(signalmodel->unit);
    // The name stays "baseline" or "threshold" in every language, because updatelevelline and
    // changeEvent find the line's role by it. Only the label is translated.
    auto make = [&](const QString &name, double v) {
        auto *line = new gui::TraceLine(pw, pw->axisRect(),
                                        plot::InfiniteLine::Orientation::Horizontal, v, name);
        line->setPen(pen);
        line->setMovable(true);
        line->setLabelColor(QColor("#DAA520"));
        line->setLabelPlain(
            QStringLiteral("%1 %2%3").arg(levelWord(name)).arg(v, 0, 'f', 2).arg(unit));
        line->setLabelPosition(0.5);
        line->setBounds(lo, hi);
        line->addMarker(0, 15);
        return line;
    };
    baselinecurose = make(QStringLiteral("baseline"), baseline);
    levelcurose = make(QStringLiteral("threshold"), signalstep);
    // Connected after both lines are complete, so that creating them triggers no label update.
    // Each handler carries its own line, and the owner being this window ends the calls with it.
    for (gui::TraceLine *line : {baselinecurose, levelcurose})
        gui::connectGuarded(line, &plot::InfiniteLine::positionChanged, this, tr("level line"),
                            [this, line] { updatelevelline(line); });
    pw->replot();
}

void DivizadeDuvoVur::updatelevelline(gui::TraceLine *ev)
{
    // Called for each move of a level line, it rewrites the label from the line's present value. A
    // line under another name is left alone.
    if (!ev || !signalmodel || (ev->name() != "baseline" && ev->name() != "threshold"))
        return;
    ev->setLabelPlain(QStringLiteral("%1 %2 %3")
                          .arg(levelWord(ev->name()))
                          .arg(ev->value(), 0, 'f', 2)
                          .arg(q(signalmodel->unit)));
}

std::optional<std::pair<double, double>> DivizadeDuvoVur::initlevel() const
{
    // Both levels or none: the dialog gets a pair, and the lines exist just while the whole trace
    // is shown with levels. clearplot resets both pointers.
    if (!baselinecurose || !levelcurose)
        return std::nullopt;
    return std::pair{baselinecurose->value(), levelcurose->value()};
}

std::pair<size_t, size_t> DivizadeDuvoVur::timeMapIndex(double start, double stop) const
{
    // Sample i lies at i / fs: (start, stop] is one run of indexes, found by two searches on
    // that rule instead of a mask over the window.
    const std::array<int64_t, 2> w = signalmodel->sliceindex();
    const double rate = fs().value_or(1);
    const size_t n = size_t(w[1] - w[0]);
    auto firstAfter = [&](double x) {
        // Finds the first position whose time lies after x, by the same division that places the
        // samples on the axis. If no sample is later, the result is n; for minus infinity it is 0.
        size_t lo = 0, hi = n;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (double(w[0] + int64_t(mid)) / rate > x)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    const size_t a = firstAfter(start);
    // The maximum turns a window whose stop lies before its start into an empty run at a. Callers
    // subtract the two values as unsigned numbers, and a negative length would wrap round.
    return {a, std::max(a, firstAfter(stop))};
}

std::pair<size_t, size_t> DivizadeDuvoVur::baselineIndex(double t0) const
{
    // Always the 100 samples up to the start line, whatever the rounding of t0 - 100 / fs.
    const size_t end = timeMapIndex(-INFINITY, t0).second;
    // When fewer than 100 samples precede the line, it takes what there is. An end of 250 gives
    // {150, 250}, an end of 40 gives {0, 40}.
    return {end >= 100 ? end - 100 : 0, end};
}

std::vector<bool> DivizadeDuvoVur::timemaprawdataindex(double start, double stop) const
{
    // The same window as timeMapIndex gives, spread out as one flag per sample for callers that
    // want a mask.
    const auto [a, b] = timeMapIndex(start, stop);
    std::vector<bool> mask(signalmodel->currentrawdata().size(), false);
    std::fill(mask.begin() + std::ptrdiff_t(a), mask.begin() + std::ptrdiff_t(b), true);
    return mask;
}

double DivizadeDuvoVur::currentsigInittime() const
{
    // The result is in milliseconds from the model's base index. With a start at sample 5000, a
    // base index of 0 and 100000 Hz it is 50. Without a signal or a rate there is no meaningful
    // number, hence the exception.
    if (!hasCurrentSignal() || !fs())
        throw std::runtime_error("the toolbox shows no signal");
    return double(signalmodel->currentsignal().startindex() - signalmodel->baseindex) / *fs() *
           1000;
}

void DivizadeDuvoVur::deletefig(const ValueDict &, const QString &title)
{
    // Called when a figure window reports its closing. It just forgets the window under its title
    // and does not delete it.
    linecontainer.remove(title);
}

std::span<const double> DivizadeDuvoVur::timeMapdata(double start, double stop) const
{
    // A view into the current signal's samples, without a copy. It must not be kept beyond a
    // change of signal or model.
    const auto [a, b] = timeMapIndex(start, stop);
    return signalmodel->currentrawdata().subspan(a, b - a);
}

// ---- signal view ----

void DivizadeDuvoVur::updateplot()
{
    workmodel = QStringLiteral("signalmode");
    clearplot();
    // The marks drawn for these points went with clearplot, so the points go too. Otherwise
    // generatesteps would use boundaries of a signal no longer shown.
    temppoint.clear();
    if (!hasCurrentSignal() || !fs())
        return;
    const double rate = *fs();
    const TimeWindow t = signalmodel->currentTimeWindow();
    const std::span<const double> d = signalmodel->currentrawdata();
    const std::array<int64_t, 2> slice = signalmodel->sliceindex();
    // Times on the plot count from the start of the recording, so a signal from sample 5000 at
    // 10000 Hz begins at 0.5 s.
    const double x0 = double(slice[0]) / rate;
    const QColor blue("#1f77b4");
    const std::string mode = signalmodel->fitmode();
    // Points can be marked for signals that have no event table yet and whose mode is not one of
    // these three. pointAt reads this flag, which stands until the next updateplot.
    m_clickable = !signalmodel->currentTable() && mode != "IDMS" && mode != "singleStepAdept2" &&
                  mode != "multistepKmeans";
    if (d.size() <= kPointLimit) {
        scatteritem = pw->addGraph();
        scatteritem->setLineStyle(QCPGraph::lsNone);
        scatteritem->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, blue, blue, 2));
        QVector<double> xs(qsizetype(t.size())), ys(d.begin(), d.end());
        for (size_t i = 0; i < t.size(); ++i)
            xs[qsizetype(i)] = t[i];
        // The last argument promises that the times are ascending, which spares a sort. That holds
        // since they are sample index over rate.
        scatteritem->setData(xs, ys, true);
        scatteritem->setSelectable(QCP::stNone);
        if (mode == "multistepKmeans" && signalmodel->fitdata2())
            drawStagePoints(xs, ys, signalmodel->currentFitView2());
    } else {
        // Too many points to tell apart: their envelope until the view is zoomed in.
        scatterenvelope = new plot::TracePlottable(pw->xAxis, pw->yAxis);
        scatterenvelope->setPen(QPen(blue));
        scatterenvelope->setAntialiased(false);
        // Straight from the recording: the converted window may go before the plot does.
        signalmodel->samples().visit([&](auto v) {
            // The part of the recording that belongs to this signal, with its own start time, so
            // it lies on the same time axis as the dots would.
            scatterenvelope->setSamples(v.subspan(size_t(slice[0]), d.size()), x0, 1 / rate);
        });
    }
    // clearplot removed the limit, so this fit to the new signal is not held back by the previous
    // one. The limit for this signal is set right after it.
    pw->rescaleAxes();
    if (!t.empty()) {
        m_xlimit = std::pair{t.front(), t.back()};
        pw->xAxis->setRange(t.front(), t.back());
    }
    labelAxes();
    const QString name = q(*signalmodel->currentindex());
    // A signal without an event table has no steps to draw, so it ends here after the replot. What
    // follows may rely on a table.
    if (!signalmodel->currentTable()) {
        statusbar->showMessage(QStringLiteral("%1, unextracted").arg(name));
        pw->replot();
        return;
    }
    static const QStringList oneLine = {
        "singleStepOriginal", "singleStepReduced", "multistepsorv", "manual",
        "faradayStep",        "extremejump",       "IDMS",          "singleStepAdept2"};
    // "multistepKmeans" is not in the list: its second fit array holds labels, which were shown
    // above as coloured dots and not as a curve.
    if (oneLine.contains(q(mode)) && signalmodel->hasFitdata()) {
        fitplotitem = new plot::TracePlottable(pw->xAxis, pw->yAxis);
        fitplotitem->setPen(QPen(QColor(0xff, 0x7f, 0x0e, 0xcc), 5));
        // A wide antialiased polyline costs most of a drag's frame; the steps are level
        // segments that draw cleanly without it.
        fitplotitem->setAntialiased(false);
        // A copy of the fit for this window, kept as the record of what is on the plot.
        // updatefitdata compares against it to find the samples that changed.
        m_fitShown = signalmodel->fitValues(size_t(slice[0]), size_t(slice[1]));
        // Where an earlier edit or a run wrote the steps is not known: the next edit looks at
        // the whole window.
        m_fillFrom = 0;
        // A value beyond any window size, which updatefitdata recognises by m_fillTo > raw.size()
        // and answers by redoing the whole window once.
        m_fillTo = SIZE_MAX;
        fitplotitem->setSamples(std::span<const double>(m_fitShown), x0, 1 / rate);
        if (mode == "singleStepAdept2" && signalmodel->fitdata2()) {
            fitplotitem2 = new plot::TracePlottable(pw->xAxis, pw->yAxis);
            fitplotitem2->setPen(QPen(QColor("#2ca02c"), 3, Qt::DashDotDotLine));
            fitplotitem2->setAntialiased(false);
            fitplotitem2->setSamples(signalmodel->currentFitView2(), x0, 1 / rate);
        }
    }
    statusbar->showMessage(QStringLiteral("Signal%1,extracted!").arg(name));
    if (editermode() && mode != "IDMS" && mode != "singleStepAdept2" && mode != "multistepKmeans")
        buildSigLine();
    // buildSigLine makes its lines movable. Showing a signal during a run therefore has to lock
    // the new lines again.
    if (batchRunning())
        setStepEditing(false);
    pw->replot();
}

void DivizadeDuvoVur::drawStagePoints(const QVector<double> &xs, const QVector<double> &ys,
                                      std::span<const double> labels)
{
    // Without exactly one label per dot the colours would land on the wrong samples. The dots then
    // keep the single colour they were given.
    if (labels.size() != size_t(xs.size()))
        return;
    size_t distinct = 0;
    const std::vector<size_t> ranks = labelRanks(labels, &distinct);
    // One graph per stage in its colour; the graph of every sample stays, undrawn, for the
    // axes and whoever reads the points.
    std::vector<QVector<double>> px(distinct), py(distinct);
    // Sorts the samples into one list per rank. Because they are taken in order of time, each list
    // is ascending too, which is what the sorted flag of setData below requires.
    for (size_t i = 0; i < ranks.size(); ++i) {
        px[ranks[i]].append(xs[qsizetype(i)]);
        py[ranks[i]].append(ys[qsizetype(i)]);
    }
    for (size_t k = 0; k < distinct; ++k) {
        // left(7) cuts "#1f77b4ff" to "#1f77b4". With all eight digits QColor would take the first
        // pair as alpha and show another colour.
        const QColor colour(QString::fromLatin1(kTableau[k % std::size(kTableau)]).left(7));
        QCPGraph *g = pw->addGraph();
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, colour, 2));
        g->setData(px[k], py[k], true);
        g->setSelectable(QCP::stNone);
        stagepoints.push_back(g);
    }
    // Hides the single-coloured dots that the stage graphs now cover, while the graph keeps its
    // data.
    scatteritem->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
}

void DivizadeDuvoVur::buildSigLine()
{
    const EventTable table = hasCurrentSignal() ? signalmodel->currentTable() : nullptr;
    if (!table || table->rowCount() == 0)
        return;
    const Frame &t = *table;
    // row0 is the row of the event as a whole, and the others are its stages. With one stage there
    // is no stage row, and the whole-event row supplies the time and level.
    const size_t row0 = rowOf(t, 0);
    // The table holds milliseconds, while the plot and its lines are in seconds.
    const double start = cell(t, row0, "InitialTime") / 1000;
    const QPen pen(QColor(0x2c, 0xa0, 0x2c, 0xa3), 1.5);
    // Appends each line to one of two lists whose order carries meaning. Entry 0 is the start time
    // or the baseline, and entry k is the end time or the level of stage k. updatetimesteps and
    // updatecurrentsteps read the lists by that rule, so the order of the calls below must stay.
    auto make = [&](plot::InfiniteLine::Orientation o, double pos, const QString &name,
                    const QString &label, bool time) {
        auto *line = new gui::TraceLine(pw, pw->axisRect(), o, pos, name);
        line->setPen(pen);
        line->setMovable(true);
        line->setLabelColor(Qt::black);
        line->setLabelPlain(label);
        line->setLabelPosition(0.97);
        line->addMarker(1, 15);
        if (time) {
            gui::connectGuarded(line, &plot::InfiniteLine::positionChanged, this, tr("time line"),
                                [this] { updatetimesteps(); });
            signaltimeline.push_back(line);
        } else {
            gui::connectGuarded(line, &plot::InfiniteLine::positionChanged, this, tr("level line"),
                                [this] {
                                    // While updatetimesteps moves the level lines itself, this
                                    // handler stays quiet. It would otherwise rewrite table and
                                    // fit for each stage from a table that is half updated; one
                                    // call at the end does it for all.
                                    if (!m_inTimeUpdate)
                                        updatecurrentsteps();
                                });
            signalstepline.push_back(line);
        }
    };
    using O = plot::InfiniteLine::Orientation;
    make(O::Vertical, start, QStringLiteral("starttime"), QStringLiteral("t0"), true);
    make(O::Horizontal, cell(t, row0, "Baseline"), QStringLiteral("currentbaseline"),
         QStringLiteral("c0"), false);
    // A stage count of 1 gives four lines: start, end, baseline and level. The end is the start
    // plus the event's duration.
    if (cell(t, row0, "stageCount") == 1) {
        make(O::Vertical, start + cell(t, row0, "Time") / 1000, QStringLiteral("timestep0"),
             QStringLiteral("t1"), true);
        make(O::Horizontal, cell(t, row0, "Current"), QStringLiteral("currentstep0"),
             QStringLiteral("c1"), false);
        return;
    }
    double sum = 0;
    for (size_t r = 0, i = 0; r < t.rowCount(); ++r) {
        if (r == row0)
            continue;
        // Stage durations are added up to place the boundaries. A start of 200 ms with stages of 5
        // ms and 8 ms puts lines at 0.200, 0.205 and 0.213 s.
        sum += cell(t, r, "Time") / 1000;
        make(O::Vertical, start + sum, QStringLiteral("timestep%1").arg(i),
             QStringLiteral("t%1").arg(i + 1), true);
        make(O::Horizontal, cell(t, r, "Current"), QStringLiteral("currentstep%1").arg(i),
             QStringLiteral("c%1").arg(i + 1), false);
        // Counts stages and not rows, as the row of the whole event is skipped. The names
        // therefore run from "timestep0" without a gap, with the label one higher: "t1".
        ++i;
    }
}

void DivizadeDuvoVur::updatetimesteps()
{
    // Recomputes from the positions of the time lines what depends on time: baseline spread,
    // charge, durations, stage levels and stage spreads. It writes them into the current signal's
    // own table, so an edit takes effect at once without a confirm step.
    const EventTable table = hasCurrentSignal() ? signalmodel->currentTable() : nullptr;
    if (!table || signaltimeline.empty() || !fs())
        return;
    qCDebug(lcToolboxWindow, "update times");
    Frame &t = *table;
    const double rate = *fs();
    std::vector<double> tl;
    for (const gui::TraceLine *line : signaltimeline)
        tl.push_back(line->value());
    // The lists run from the start of the event to the end of its last stage, so the first and the
    // last line bound the whole event.
    const double t0 = tl.front(), tm = tl.back();
    setAll(t, "InitialTime", t0 * 1000);
    // The spread of the baseline is taken from the up to 100 samples before the new start. Their
    // mean is used for the charge here; the Baseline column itself follows the baseline line in
    // updatecurrentsteps.
    const auto [b0, b1] = baselineIndex(t0);
    const std::span<const double> base = signalmodel->currentrawdata().subspan(b0, b1 - b0);
    setAll(t, "Baseline_std", pstd(base));
    const double b = pmean(base);
    const std::span<const double> event = timeMapdata(t0, tm);
    double charge = 0;
    // The area between baseline and current, summed per sample and divided by the rate below.
    // Three samples of 60 under a baseline of 100 at 10 Hz give 120 / 10 = 12.
    for (double x : event)
        charge += b - x;
    setAll(t, "Charge", charge / rate);
    const size_t row0 = rowOf(t, 0);
    if (cell(t, row0, "stageCount") == 1) {
        setAll(t, "Time", (tm - t0) * 1000);
        setAll(t, "std", pstd(event));
    } else {
        std::vector<double> spreads, durations;
        double total = 0;
        // Set around the loop because each setValue below can call the level handler. It is
        // cleared before updatecurrentsteps is called for all levels together.
        m_inTimeUpdate = true;
        for (size_t k = 1; k < tl.size(); ++k) {
            // Durations go into the table in milliseconds. Lines at 0.200 and 0.205 s give 5.
            const double dk = (tl[k] - tl[k - 1]) * 1000;
            durations.push_back(dk);
            total += dk;
            const std::span<const double> stage = timeMapdata(tl[k - 1], tl[k]);
            // findstep throws for no samples, and that would leave the method with m_inTimeUpdate
            // still set. Two lines dragged onto each other are enough to get here.
            if (stage.empty()) {
                // An empty stage keeps its level line and gives no spread.
                spreads.push_back(NAN);
                continue;
            }
            const auto [level, spread] = findstep(stage);
            spreads.push_back(spread);
            // Line k carries the level of the stage between time lines k - 1 and k. The bound
            // guards against fewer level lines than stages.
            if (k < signalstepline.size())
                signalstepline[k]->setValue(level);
        }
        m_inTimeUpdate = false;
        // The row of the whole event comes first, then the stages in order. Its spread is the mean
        // of the stage spreads, so a NAN from an empty stage shows up there as well. The times
        // below follow the same layout, with the sum first.
        std::vector<double> stds = {pmean(spreads)};
        stds.insert(stds.end(), spreads.begin(), spreads.end());
        setRows(t, "std", stds);
        std::vector<double> times = {total};
        times.insert(times.end(), durations.begin(), durations.end());
        setRows(t, "Time", times);
    }
    tbmodel->updatedata(table);
    // Takes the levels just set on the lines into the model and goes on to the fit. Called once
    // here, since the handlers were held off.
    updatecurrentsteps();
}

void DivizadeDuvoVur::updatecurrentsteps()
{
    const EventTable table = hasCurrentSignal() ? signalmodel->currentTable() : nullptr;
    if (!table || signalstepline.empty())
        return;
    qCDebug(lcToolboxWindow, "update current steps");
    std::vector<double> c;
    // Starts at 1, since entry 0 is the baseline and goes to the model separately. The order of
    // the stages is the order in which buildSigLine made the lines.
    for (size_t k = 1; k < signalstepline.size(); ++k)
        c.push_back(signalstepline[k]->value());
    // The model's table gets the new levels before updatefitdata reads baseline and levels from
    // it. In the other order the drawn fit would lag one move behind.
    signalmodel->setStageLevels(signalstepline.front()->value(), c);
    tbmodel->updatedata(table);
    updatefitdata();
}

void DivizadeDuvoVur::updatefitdata()
{
    const EventTable table = hasCurrentSignal() ? signalmodel->currentTable() : nullptr;
    if (!table || !signalmodel->hasFitdata() || !fs())
        return;
    const Frame &t = *table;
    const double rate = *fs();
    // Index runs, not masks: each part is one (a, b] time window of the sorted times.
    const size_t row0 = rowOf(t, 0);
    const double t0 = cell(t, row0, "InitialTime") / 1000;
    // Each entry is a run of window positions and the level to hold there: the stretch before the
    // start first, then the stages in order.
    std::vector<std::tuple<size_t, size_t, double>> fills;
    auto fill = [&](double a, double b, double v) {
        const auto [i, j] = timeMapIndex(a, b);
        fills.emplace_back(i, j, v);
    };
    const auto [b0, b1] = baselineIndex(t0);
    fills.emplace_back(b0, b1, cell(t, row0, "Baseline"));
    // With no stage recorded, only the baseline part is filled and the rest stays as sampled.
    const double stages = signalmodel->currentsignal().stepsize();
    if (stages == 1) {
        fill(t0, t0 + cell(t, row0, "Time") / 1000, cell(t, row0, "Current"));
    } else if (stages > 1) {
        double c = 0;
        for (size_t r = 0; r < t.rowCount(); ++r) {
            if (r == row0)
                continue;
            // The end of one stage is used as the start of the next, the very same number. Both
            // searches then give the same index, so no sample is left out or covered twice between
            // stages.
            const double next = c + cell(t, r, "Time") / 1000;
            fill(t0 + c, t0 + next, cell(t, r, "Current"));
            c = next;
        }
    }
    // The fit is the samples outside the steps. Only where the steps are or were can it change:
    // that stretch is drawn again into a copy, and only what differs from the fit shown is
    // written to the model and redrawn.
    const std::span<const double> raw = signalmodel->currentrawdata();
    // True when the record of the drawn fit matches this window. Otherwise there is nothing to
    // compare with, and the whole window is written and drawn.
    const bool shown = fitplotitem && m_fitShown.size() == raw.size();
    size_t from = raw.size(), to = 0;
    for (const auto &[i, j, v] : fills)
        if (i < j) {
            from = std::min(from, i);
            to = std::max(to, j);
        }
    // The second test catches the marker that updateplot leaves. From the next edit on, the
    // stretch is limited to the steps.
    if (!shown || m_fillTo > raw.size()) {
        from = 0;
        to = raw.size();
    } else if (m_fillFrom < m_fillTo) {
        // Where steps lay before must be redone too, as samples they no longer cover return to the
        // raw trace. Old steps over 300..800 and new ones over 350..820 make it 300..820.
        from = std::min(from, m_fillFrom);
        to = std::max(to, m_fillTo);
    }
    if (from >= to) {
        from = to = 0;
    }
    // Starts from the raw samples and lays the levels over them. A later entry wins where two
    // overlap. Positions in m_fitNext count from "from", hence the subtractions below.
    m_fitNext.assign(raw.begin() + std::ptrdiff_t(from), raw.begin() + std::ptrdiff_t(to));
    for (const auto &[i, j, v] : fills) {
        const size_t a = std::max(i, from), b = std::min(j, to);
        if (a < b)
            std::fill(m_fitNext.begin() + std::ptrdiff_t(a - from),
                      m_fitNext.begin() + std::ptrdiff_t(b - from), v);
    }
    // Remembers where the steps lie now, for the next edit. With nothing filled, the start stays
    // above the end, which the test above reads as no earlier steps.
    m_fillFrom = raw.size();
    m_fillTo = 0;
    for (const auto &[i, j, v] : fills)
        if (i < j) {
            m_fillFrom = std::min(m_fillFrom, i);
            m_fillTo = std::max(m_fillTo, j);
        }
    const std::array<int64_t, 2> slice = signalmodel->sliceindex();
    const std::span<const double> next(m_fitNext);
    size_t lo = 0, hi = next.size();
    if (shown) {
        const auto old = m_fitShown.begin() + std::ptrdiff_t(from);
        // Narrows the stretch to what really differs, from both ends. With {5, 5, 7, 7, 9} against
        // a shown {5, 5, 6, 7, 9}, lo is 2 and hi is 3, so one sample is written. The backward
        // search stops at lo, so the two cannot cross; equal contents give lo == hi and no write.
        lo = size_t(std::mismatch(next.begin(), next.end(), old).first - next.begin());
        const auto last =
            std::mismatch(next.rbegin(), next.rend() - std::ptrdiff_t(lo),
                          std::make_reverse_iterator(old + std::ptrdiff_t(to - from)));
        hi = size_t(next.rend() - last.first);
    }
    // The model takes positions in the whole recording. A window from 1000 with from = 300 and lo
    // = 2 starts writing at 1302.
    if (lo < hi)
        signalmodel->updatefitdata({slice[0] + int64_t(from + lo), slice[0] + int64_t(from + hi)},
                                   next.subspan(lo, hi - lo));
    // The record is brought up to date before the curve is told to redraw, because the curve is
    // handed the record and not m_fitNext.
    if (shown) {
        std::copy(next.begin() + std::ptrdiff_t(lo), next.begin() + std::ptrdiff_t(hi),
                  m_fitShown.begin() + std::ptrdiff_t(from + lo));
        if (lo < hi)
            fitplotitem->replaceSamples(std::span<const double>(m_fitShown), from + lo, from + hi);
    } else if (fitplotitem) {
        m_fitShown.assign(next.begin(), next.end());
        fitplotitem->setSamples(std::span<const double>(m_fitShown), double(slice[0]) / rate,
                                1 / rate);
    }
    // Queued, so several moves of a line handled in one turn of the event loop are painted once.
    pw->replot(QCustomPlot::rpQueuedReplot);
}

std::optional<size_t> DivizadeDuvoVur::pointAt(const QPointF &pos) const
{
    // No marking during a run, nor for a signal that updateplot flagged as closed to it. Dots or
    // envelope must be on show, so the whole-trace view takes no marks either.
    if ((!scatteritem && !scatterenvelope) || !m_clickable || !hasCurrentSignal() || batchRunning())
        return std::nullopt;
    const TimeWindow t = signalmodel->currentTimeWindow();
    const std::span<const double> d = signalmodel->currentrawdata();
    if (t.empty())
        return std::nullopt;
    // Every sample within the reach of the mouse, however many share a pixel column: a long
    // signal drawn as an envelope is marked on its own samples too.
    constexpr double reach = 8; // pixels
    // Turns the mouse position minus and plus 8 pixels into times and searches the sorted times
    // for them. One more sample is taken on either side, so that rounding at the edge loses none.
    const size_t lo = t.lowerBound(pw->xAxis->pixelToCoord(pos.x() - reach));
    const size_t hi =
        std::min(t.size(), t.lowerBound(pw->xAxis->pixelToCoord(pos.x() + reach)) + 1);
    std::optional<size_t> best;
    double bestDist = reach;
    for (size_t i = lo > 0 ? lo - 1 : 0; i < hi; ++i) {
        // Distances are measured in pixels, since seconds and current have no common scale. A
        // sample must be closer than 8 pixels, and of two equally close the earlier one is kept.
        // The result is a position in the current signal's window.
        const double dx = pw->xAxis->coordToPixel(t[i]) - pos.x();
        const double dy = pw->yAxis->coordToPixel(d[i]) - pos.y();
        const double dist = std::hypot(dx, dy);
        if (dist < bestDist) {
            bestDist = dist;
            best = i;
        }
    }
    return best;
}

void DivizadeDuvoVur::hoverAt(const QPointF &pos)
{
    // A mouse move may not search millions of samples: a view that dense shows no hover.
    std::optional<size_t> i;
    if (hasCurrentSignal()) {
        const TimeWindow t = signalmodel->currentTimeWindow();
        const QCPRange range = pw->xAxis->range();
        // Estimates how many samples pointAt would visit: those shown per pixel column times 16,
        // twice its reach of 8 pixels. On a plot 800 pixels wide, 100 million shown samples come
        // to exactly 2e6 and are still searched. The maximum avoids dividing by a width of 0.
        const double shown = double(t.lowerBound(range.upper) - t.lowerBound(range.lower));
        if (shown / std::max(1, pw->axisRect()->width()) * 16 <= 2e6)
            i = pointAt(pos);
    }
    if (!i) {
        // Replots only when the marker was visible, so moving the mouse over empty ground costs
        // nothing.
        if (hoverpoint && hoverpoint->visible()) {
            hoverpoint->setVisible(false);
            pw->replot(QCustomPlot::rpQueuedReplot);
        }
        return;
    }
    // One marker is reused until clearplot deletes it and resets the pointer, after which it is
    // made again here.
    if (!hoverpoint) {
        hoverpoint = new QCPItemTracer(pw);
        hoverpoint->setStyle(QCPItemTracer::tsCircle);
        hoverpoint->setPen(QPen(QColor("#008000")));
        hoverpoint->setBrush(QColor("#ff0000"));
        hoverpoint->setSize(10);
        hoverpoint->setSelectable(false);
    }
    hoverpoint->position->setCoords(signalmodel->currentTimeWindow()[*i],
                                    signalmodel->currentrawdata()[*i]);
    hoverpoint->setVisible(true);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

QString DivizadeDuvoVur::cursortext(const QString &name)
{
    return QStringLiteral("<p style=\"text-align:center\">%1</p>").arg(name);
}

void DivizadeDuvoVur::pointdbclicked(size_t index)
{
    if (busy())
        return;
    // A signal that already has a table is edited by dragging its lines. New boundary points are
    // for signals without one.
    if (!hasCurrentSignal() || signalmodel->currentTable())
        return;
    static const QStringList single = {"singleStepOriginal", "singleStepReduced", "extremejump",
                                       "faradayStep"};
    // These modes describe an event by one level, so two points, its start and its end, are the
    // most they accept.
    if (single.contains(q(signalmodel->fitmode())) && temppoint.size() >= 2) {
        gui::asker().message(this, QMessageBox::Information, tr("Alert"),
                             QStringLiteral("In single step model only 2 boundary point needed!"),
                             QMessageBox::Ok);
        return;
    }
    const TimeWindow t = signalmodel->currentTimeWindow();
    const std::span<const double> d = signalmodel->currentrawdata();
    if (index >= d.size() || index >= t.size())
        return;
    // Keeps time, current and window position together. Points are stored in the order of the
    // clicks; generatesteps sorts them.
    temppoint.push_back({t[index], d[index], index});
    {
        // The mark belongs to the plot and needs no pointer here: clearItems in clearplot deletes
        // it.
        auto *mark = new QCPItemTracer(pw);
        mark->setStyle(QCPItemTracer::tsCircle);
        mark->setPen(QPen(Qt::blue, 1));
        mark->setBrush(Qt::red);
        mark->setSize(10);
        mark->position->setCoords(t[index], d[index]);
    }
    pw->replot();
}

void DivizadeDuvoVur::generatesteps()
{
    if (busy())
        return;
    if (!hasCurrentSignal() || signalmodel->currentTable() || !fs())
        return;
    // A start and an end are the least that make an event.
    if (temppoint.size() < 2) {
        gui::asker().message(this, QMessageBox::Information, tr("Alert"),
                             QStringLiteral("only one boundary!"), QMessageBox::Ok);
        return;
    }
    const double rate = *fs();
    const std::span<const double> raw = signalmodel->currentrawdata();
    // Clicks may come in any order and on the same sample twice. Clicks at 500, 300, 400 and 300
    // give {300, 400, 500}: an event from 300 to 500 with m = 2 stages.
    std::vector<size_t> idx;
    for (const BoundaryPoint &p : temppoint)
        idx.push_back(p.index);
    std::sort(idx.begin(), idx.end());
    idx.erase(std::unique(idx.begin(), idx.end()), idx.end());
    const size_t i0 = idx.front(), im = idx.back();
    const size_t m = idx.size() - 1;
    // The baseline is the start sample and up to 100 before it: 200..300 for a start at 300, or
    // 0..40 for a start at 40.
    const std::span<const double> base =
        raw.subspan(i0 >= 100 ? i0 - 100 : 0, i0 - (i0 >= 100 ? i0 - 100 : 0) + 1);
    const double baseline = pmean(base), baseStd = pstd(base);
    // Both ends belong to the event, so 300..500 has 201 samples, while its duration is counted as
    // 200 intervals.
    const std::span<const double> event = raw.subspan(i0, im - i0 + 1);
    double charge = 0;
    for (double x : event)
        charge += baseline - x;
    charge = std::trunc(charge / rate);
    std::pair<double, double> whole;
    try {
        whole = findstep(event);
    } catch (const std::exception &e) {
        qCCritical(lcToolboxWindow, "%s", e.what());
        return;
    }
    double initial = 0;
    for (const BoundaryPoint &p : temppoint)
        if (p.index == i0) {
            initial = p.x * 1000;
            break;
        }
    const double label = double(signalmodel->currentsignal().name());
    // Builds one row of 17 values in the order of the model's column names, which is checked for
    // its length further down. Baseline, start, signal name and stage count are the same in every
    // row; level, duration, charge, spread and stage index differ. Changing the order here would
    // put numbers under the wrong headings without an error.
    auto row = [&](double current, double time, double ch, double spread, double stageindex) {
        const double dI = std::abs(baseline - current);
        return std::vector<double>{baseline, baseStd,       current,   current / baseline,
                                   dI,       dI / baseline, time,      ch,
                                   spread,   initial,       -1,        -1,
                                   -1,       label,         double(m), stageindex,
                                   0};
    };
    std::vector<std::vector<double>> rows = {
        row(whole.first, double(im - i0) / rate * 1000, charge, whole.second, -1)};
    // Levels to write go to a list first: the fit changes only once every row is made.
    std::vector<std::tuple<size_t, size_t, double>> writes = {{i0, im, whole.first}};
    if (temppoint.size() > 2)
        for (size_t k = 0; k < m; ++k) {
            // Neighbouring stages share their boundary sample: 300..400 and 400..500. Stage rows
            // are numbered from 0, while the row of the whole event carries -1.
            const auto [level, spread] = findstep(raw.subspan(idx[k], idx[k + 1] - idx[k] + 1));
            rows.push_back(
                row(level, double(idx[k + 1] - idx[k]) / rate * 1000, -1, spread, double(k)));
            writes.emplace_back(idx[k], idx[k + 1], level);
        }
    // Checked before the columns are made: r[c] below would read past a row if the header named
    // more columns, and a shorter one would drop values.
    const std::vector<std::string> names = signalmodel->colnames();
    if (names.size() != rows.front().size())
        throw std::runtime_error("the model's header names " + std::to_string(names.size()) +
                                 " columns, not the 17 of an event table");
    // The rows were built one per stage, but a frame takes columns, so the values are turned round
    // here.
    std::vector<frame::Column> cols;
    for (size_t c = 0; c < names.size(); ++c) {
        std::vector<double> v;
        for (const auto &r : rows)
            v.push_back(r[c]);
        cols.push_back(frame::Column::float64(std::move(v)));
    }
    auto table = std::make_shared<Frame>(std::move(cols), frame::Index::texts(names));
    // The points are positions in the window, while the model's fit is indexed over the whole
    // recording. The end gets + 1 because the range is half-open and the boundary sample is
    // included. The whole event is written first and the stages over it, so a shared boundary ends
    // with the later stage's level.
    const int64_t first = signalmodel->sliceindex()[0];
    for (const auto &[a, b, v] : writes)
        signalmodel->updatefitdata({first + int64_t(a), first + int64_t(b) + 1},
                                   std::vector<double>(b - a + 1, v));
    // The table is attached before the redraw. updateplot then finds an extracted signal, draws
    // its fit and, in edit mode, its lines, and drops the boundary points used here.
    signalmodel->currentsignal().setSignal(table);
    tbmodel->updatedata(table);
    updatestatus();
    updateplot();
}

// ---- manual splitting and the signal list ----

void DivizadeDuvoVur::entrymanualsplit()
{
    QAction *action = actioncontainer.value(QStringLiteral("actionManualAdd"));
    // Without a trace there is nothing to split, so the action is unchecked again and does not
    // claim a mode the window is not in.
    if (!signalmodel || !signalmodel->hasRawdata() || !fs()) {
        if (action)
            action->setChecked(false);
        return;
    }
    if (action && action->isChecked()) {
        // The list is locked while the whole trace is shown, since choosing a signal there would
        // replace the plot and its region selector.
        listView->setEnabled(false);
        drawRaw(false);
        // Made after drawRaw, which clears the plot, and before the markers for the signals that
        // already exist.
        s1 = pw->addGraph();
        s1->setLineStyle(QCPGraph::lsNone);
        s1->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, Qt::red, Qt::red, 15));
        addselecter();
        for (const auto &[key, sig] : signalmodel->items())
            addsigmarker(q(key),
                         {double(sig.startindex()) / *fs(), double(sig.stopindex()) / *fs()});
        // Set after drawRaw, which puts "rawdatamode" here.
        workmodel = QStringLiteral("manualmode");
        pw->replot();
        return;
    }
    s1 = nullptr;
    listView->setEnabled(true);
    // Deletes the selector and the markers; clearplot reads the selector's region first, so the
    // last stretch is remembered.
    clearplot();
    if (datalistmodel && datalistmodel->rowCount() > 0) {
        listView->setCurrentIndex(datalistmodel->index(0));
        // Called directly, because choosing a row that is already selected changes no selection
        // and so would not redraw the signal.
        signalviewupdate();
    }
    workmodel = QStringLiteral("signalmode");
}

std::optional<std::pair<double, double>> DivizadeDuvoVur::getmask() const
{
    if (!lr)
        return std::nullopt;
    // The two edges can be dragged past each other, so they are put in order here. No selector on
    // the plot gives an empty result.
    const auto [a, b] = lr->region();
    return std::pair{std::min(a, b), std::max(a, b)};
}

void DivizadeDuvoVur::addsignal()
{
    if (!signalmodel || !fs())
        return;
    const auto region = getmask();
    if (!region) {
        notice(tr("Choose the stretch in Manual mode first."));
        return;
    }
    auto rec = std::make_shared<SignalRecord>();
    // Turns seconds into sample indexes, cutting off the fraction. A region from 0.25 to 0.5 s at
    // 1000 Hz becomes 250 to 500. A rate is therefore needed as well as a region.
    rec->startindex = int64_t(std::trunc(region->first * *fs()));
    rec->stopindex = int64_t(std::trunc(region->second * *fs()));
    const std::string key = signalmodel->addsignal(rec);
    refreshList();
    updatestatus();
    // The marker takes its name from the key that the model gave the new signal, so it can be
    // drawn only after the signal was added.
    addsigmarker(q(key), *region);
}

void DivizadeDuvoVur::deletesignal()
{
    if (!hasCurrentSignal())
        return;
    signalmodel->deletesignal();
    // The model changes first; the list and the counts are then read from it again.
    refreshList();
    updatestatus();
}

size_t DivizadeDuvoVur::querydelete(const QString &query)
{
    if (busy() || !signalmodel || query.trimmed().isEmpty())
        return 0;
    const std::string expression = s(query);
    // Keys are gathered first and deleted afterwards. Deleting inside the loop would change the
    // collection being walked, and a query that fails on a later signal would leave half the work
    // done.
    std::vector<std::string> doomed;
    try {
        // Reads the query before any signal is looked at. A mistyped one is reported even when no
        // signal has a table yet and the loop would not try it.
        expr::readNames(expression);
        for (const auto &[key, sig] : signalmodel->items()) {
            if (!sig.signal())
                continue;
            try {
                // One matching row is enough for the whole signal to go, with its stages. Signals
                // without a table are skipped above and so are kept.
                const std::vector<uint8_t> mask = expr::queryMask(*sig.signal(), expression);
                if (std::find(mask.begin(), mask.end(), 1) != mask.end())
                    doomed.push_back(key);
            } catch (const std::exception &e) {
                gui::asker().message(
                    this, QMessageBox::Warning, tr("Data Query"),
                    tr("The query fails on %1: %2").arg(q(key), q(formulaFault(expression, e))),
                    QMessageBox::Ok);
                // A query that fails on one signal deletes nothing at all; the return value 0 says
                // so.
                return 0;
            }
        }
    } catch (const expr::ExprError &e) {
        gui::asker().message(this, QMessageBox::Warning, tr("Data Query"),
                             tr("The query cannot be read: %1").arg(q(formulaFault(expression, e))),
                             QMessageBox::Ok);
        return 0;
    }
    if (doomed.empty())
        return 0;
    // The selection moves only when the selected signal goes.
    const std::optional<std::string> before = signalmodel->currentindex();
    // The model deletes its current signal, so each key is made current in turn. The earlier
    // selection is put back afterwards if that signal still exists.
    for (const std::string &key : doomed) {
        signalmodel->setCurrentindex(key);
        signalmodel->deletesignal();
    }
    if (before && signalmodel->contains(*before))
        signalmodel->setCurrentindex(before);
    refreshList();
    updatestatus();
    return doomed.size();
}

void DivizadeDuvoVur::resetsignal()
{
    if (!hasCurrentSignal())
        return;
    // The signal stays in the list but changes its state, so the table, plot and counts are all
    // read anew from the model.
    signalmodel->resetsignal();
    refreshList();
    tbmodel->updatedata(signalmodel->currentTable());
    updateplot();
    updatestatus();
}

void DivizadeDuvoVur::resetallsignal()
{
    if (!signalmodel)
        return;
    signalmodel->resetyallsignal();
    refreshList();
    // With no current signal there is no table to show, and the view is emptied instead of holding
    // one that was reset.
    if (hasCurrentSignal()) {
        tbmodel->updatedata(signalmodel->currentTable());
        updateplot();
    } else {
        tbmodel->updatedata(nullptr);
    }
    updatestatus();
}

void DivizadeDuvoVur::deleteallsignal()
{
    if (!signalmodel)
        return;
    signalmodel->clear();
    // With the signals gone, their steps must not remain in the fit, so it goes back to the
    // samples. That needs a recording to go back to.
    if (signalmodel->hasRawdata())
        signalmodel->resetfitdata();
    refreshList();
    clearplot();
    // The event table view keeps what it showed, as after deleting one signal.
    updatestatus();
}

// ---- marking ----

void DivizadeDuvoVur::querymarksignal()
{
    if (busy())
        return;
    if (!signalmodel)
        return;
    const std::optional<QString> text = askQuery();
    if (!text || text->trimmed().isEmpty())
        return;
    // The model reports failure by its return value. An empty key means that the query itself
    // could not be read; otherwise the key names the signal on which it failed.
    if (const auto failure = signalmodel->markByQuery(s(*text))) {
        gui::asker().message(
            this, QMessageBox::Warning, tr("Data Query"),
            failure->key.empty()
                ? tr("The query cannot be read: %1").arg(q(failure->message))
                : tr("The query fails on %1: %2").arg(q(failure->key), q(failure->message)),
            QMessageBox::Ok);
        return;
    }
    // Marks are kept in the event tables, so the view is handed the current one again to show
    // them.
    tbmodel->updatedata(hasCurrentSignal() ? signalmodel->currentTable() : nullptr);
}

void DivizadeDuvoVur::unmarksignalall()
{
    if (busy())
        return;
    if (!signalmodel)
        return;
    signalmodel->unmarkAll();
    tbmodel->updatedata(hasCurrentSignal() ? signalmodel->currentTable() : nullptr);
}

void DivizadeDuvoVur::marksignal()
{
    if (busy())
        return;
    // Marking works on chosen rows of the current signal's table; with no table or no selection
    // there is nothing to mark.
    if (!hasCurrentSignal() || !signalmodel->currentTable())
        return;
    const QList<int> rows = tbselrows();
    if (rows.isEmpty())
        return;
    signalmodel->markRows(std::vector<int>(rows.begin(), rows.end()));
    tbmodel->updatedata(signalmodel->currentTable());
}

void DivizadeDuvoVur::unmarksignal()
{
    if (busy())
        return;
    if (!hasCurrentSignal())
        return;
    signalmodel->unmarkCurrent();
    tbmodel->updatedata(signalmodel->currentTable());
}

// ---- results ----

frame::Frame DivizadeDuvoVur::builtresult() const
{
    // Throws where most methods here return quietly, since a frame must be returned and an empty
    // one would look like a result.
    if (!signalmodel)
        throw std::runtime_error("the toolbox holds no model");
    return signalmodel->builtresult();
}

void DivizadeDuvoVur::tableapply()
{
    if (!signalmodel)
        return;
    // Signals that were cut but not extracted have no table. One extracted signal is enough to go
    // on.
    bool any = false;
    for (const auto &e : signalmodel->items())
        any = any || bool(e.second.signal());
    if (!any) {
        notice(tr("No signal has an event table yet: there is no result to send."));
        return;
    }
    // The time of day in the name tells apart books sent from the same trace, down to the second.
    const QString name =
        q(signalmodel->filename) + "_" + QTime::currentTime().toString(QStringLiteral("HHmmss"));
    auto book = std::make_shared<OrvTbModel>();
    frame::Frame header = signalmodel->htinfo ? *signalmodel->htinfo : signalmodel->buildhtinfo();
    auto sheet = std::make_shared<OrvArray>(builtresult(), header);
    ValueDict first;
    first.set("model", Value(signalmodel->fitmode()));
    first.set("fs", Value(fs().value_or(0)));
    first.set("filename", Value(""));
    first.set("Range", Value(ValueList{Value(0), Value(-1)}));
    first.set("comments", Value("manual analysis result"));
    sheet->setAttrinfo(first);
    sheet->setAttrinfo(signalmodel->attrinfo);
    book->addsheet(std::string("result"), sheet);
    emit applytable(book, name, info.value_or(ValueDict{}));
    // What was sent counts as kept, so closing the window does not ask about it unless something
    // changes.
    keepResults();
}

DivizadeDuvoVur::ResultMark DivizadeDuvoVur::resultMark() const
{
    ResultMark mark;
    if (!signalmodel)
        return mark;
    // A signal is told by its name and its stretch: a search run again may find others under
    // the same names.
    for (const auto &[key, sig] : signalmodel->items())
        mark.keys.push_back(key + ':' + std::to_string(sig.startindex()) + ':' +
                            std::to_string(sig.stopindex()));
    // The result table is compared as well as the keys, since an edited step changes neither name
    // nor stretch.
    if (signalmodel->resultsize() > 0)
        mark.table = builtresult();
    return mark;
}

namespace {

bool sameTable(const frame::Frame &a, const frame::Frame &b)
{
    // Shape and column names are compared first. That is cheap, and the column loop relies on both
    // frames having the same number of columns.
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount() ||
        !(a.columns() == b.columns()))
        return false;
    for (size_t c = 0; c < a.columnCount(); ++c)
        if (!a.columnAt(c).equals(b.columnAt(c)))
            return false;
    return true;
}

} // namespace

void DivizadeDuvoVur::keepResults()
{
    try {
        m_kept = resultMark();
    } catch (const std::exception &e) {
        qCWarning(lcToolboxWindow, "%s", e.what());
        // An empty mark matches only a model without signals or results, so after a failure here
        // the close asks rather than staying silent.
        m_kept = {};
    }
}

bool DivizadeDuvoVur::holdsUnsentResults() const
{
    try {
        const ResultMark now = resultMark();
        // Once this test has passed, both marks hold a table or neither does. That is what allows
        // *m_kept.table to be read below.
        if (now.keys != m_kept.keys || now.table.has_value() != m_kept.table.has_value())
            return true;
        return now.table && !sameTable(*now.table, *m_kept.table);
    } catch (const std::exception &e) {
        // A result that cannot be built cannot be told kept: the close asks.
        qCWarning(lcToolboxWindow, "%s", e.what());
        return true;
    }
}

SignalStatistics DivizadeDuvoVur::getOneSignalInfo(const frame::Frame &data)
{
    return SignalModel::signalStatistics(data);
}

std::shared_ptr<OrvArray> DivizadeDuvoVur::createstaticssheet() const
{
    return signalmodel ? signalmodel->statisticsSheet() : nullptr;
}

std::vector<MarkedSegment> DivizadeDuvoVur::getmarkersignal() const
{
    return signalmodel ? signalmodel->markedSegments() : std::vector<MarkedSegment>{};
}

void DivizadeDuvoVur::exportmarkersignal()
{
    if (!signalmodel)
        return;
    // A folder once chosen is kept for the other exports of this window, so the user is asked the
    // first time only. Cancelling writes nothing and leaves it unset.
    QString folder = workfolder;
    if (folder.isEmpty()) {
        folder = gui::asker().folder(this, tr("Export markersignal"), QString());
        if (folder.isEmpty())
            return;
        workfolder = folder;
    }
    const std::vector<MarkedSegment> segments = getmarkersignal();
    // One file per marked segment, named after the segment.
    for (const MarkedSegment &seg : segments)
        detail::writeMat(detail::joinPath(s(folder), seg.name + ".mat"),
                         {{"f", 1, seg.data.size(), seg.data, {}}});
    notice(tr("Export markersignal finished!"));
}

QString DivizadeDuvoVur::statistics()
{
    if (!signalmodel)
        return {};
    // An empty return value means that no folder was chosen or the drawing was cancelled; a failed
    // export throws instead.
    if (workfolder.isEmpty()) {
        workfolder = gui::asker().folder(this, QString(), QString());
        if (workfolder.isEmpty())
            return {};
    }
    std::vector<double> x, h;
    // Splits the counts into bar positions and heights, one bar per mark value.
    for (const auto &[v, c] : signalmodel->markCounts()) {
        x.push_back(v);
        h.push_back(c);
    }
    auto fig = std::make_shared<plot::Figure>();
    plot::Axes *ax = fig->add_subplot(1, 1, 1);
    if (!x.empty()) {
        const std::vector<plot::Rectangle *> bars = ax->bar(x, h);
        ax->bar_label(bars, {}, "%g", "edge", 3);
        // Puts the ticks exactly at the mark values. An automatic choice could place them between
        // bars, where no mark exists. With no counts at all, the file is still written, with empty
        // axes.
        ax->xaxis.majorLocator = std::make_unique<plot::FixedLocator>(x);
    }
    const QString path = QDir(workfolder).filePath(QStringLiteral("mkNum.tif"));
    plot::ExportOptions o;
    o.dpi = 300;
    // Drawn on a worker, the window waiting with the notice; cancelled, nothing was written.
    const plot::ExportResult r = visualization::saveAndWait(this, fig, s(path), o);
    if (r.cancelled)
        return {};
    if (!r.success)
        throw std::runtime_error(r.message);
    return path;
}

QStringList DivizadeDuvoVur::exportRTstate()
{
    QStringList written;
    // The list returned names the files written; it is empty when there is no trace or rate, or
    // when the folder choice was cancelled.
    if (!signalmodel || !rawdata() || !fs())
        return written;
    if (workfolder.isEmpty()) {
        workfolder = gui::asker().folder(this, QString(), QString());
        if (workfolder.isEmpty())
            return written;
    }
    for (const std::string &path : signalmodel->writeStateFiles(s(workfolder)))
        written << q(path);
    return written;
}

void DivizadeDuvoVur::exportTableResult()
{
    if (!signalmodel)
        return;
    const std::optional<ValueDict> parm = askTableExport();
    if (!parm)
        return;
    // The dialog offers two ways out: the result goes to the application as a table, or to a file.
    // A missing "target" is taken as a file.
    if (parm->contains("target") && parm->at("target").str() == "app") {
        tableapply();
    } else {
        const QString path = q(parm->at("path").str());
        // Checked before the export, so that the user hears about an unknown file type instead of
        // finding no file.
        if (!nptbdialog::ExportTableDialog::suffixes().contains(nptbdialog::pathSuffix(path))) {
            notice(tr("The file type of %1 is not one the table can be written as.").arg(path));
            return;
        }
        signalmodel->exportTable(*parm);
        if (!QFileInfo::exists(path)) {
            notice(tr("Nothing was written to %1.").arg(path));
            return;
        }
    }
    statusbar->showMessage(QStringLiteral("export Table Result Finished!"));
}

void DivizadeDuvoVur::exportRawData()
{
    if (!signalmodel)
        return;
    const std::optional<ValueDict> parm = askRawExport();
    if (!parm)
        return;
    signalmodel->exportRawdata(*parm);
    statusbar->showMessage(QStringLiteral("exportRawData Finished!"));
}

// ---- model file ----

void DivizadeDuvoVur::savemodel()
{
    const QString name = gui::asker().saveFile(
        this, QCoreApplication::translate("ManualAnalysis", "Save Model"),
        savefilename.value_or(QString()), QStringLiteral("Orvane Nanopore Model (*.orvmd)"));
    // Cancelling also forgets the previous file name, so the next dialog opens without a
    // suggestion.
    if (name.isEmpty()) {
        savefilename.reset();
        return;
    }
    savefilename = name;
    if (!signalmodel) {
        notice(tr("The toolbox holds no model to save."));
        return;
    }
    signalmodel->savemodelv2(s(name));
    // Reached only if the line above did not throw. After a failed save the results still count as
    // unsent and the close asks.
    keepResults();
    gui::asker().message(this, QMessageBox::Information, tr("Notice"),
                         QStringLiteral("Model save finished!"), QMessageBox::Ok);
    updatewindowTitle();
}

void DivizadeDuvoVur::loadmodel()
{
    qCInfo(lcToolboxWindow, "Loading");
    const QString name =
        gui::asker().openFile(this, QCoreApplication::translate("Vezaruvo Rizazoda", "Open Model"),
                              QString(), QStringLiteral("Orvane Nanopore Model (*.orvmd)"));
    if (name.isEmpty())
        return;
    // Loaded into a local pointer first. If reading fails, the window keeps its present model,
    // plot and file name.
    std::unique_ptr<SignalModel> loaded;
    try {
        loaded = SignalModel::loadmodel(s(name));
    } catch (const std::exception &e) {
        // A file from before model versions were stored gets its own notice, as it stands.
        const QString why = q(e.what());
        // The kind of failure is told by the start of its message, so this text must match the one
        // that the model's loader throws.
        if (why.startsWith(QStringLiteral("Model version < 2.3.0."))) {
            qCInfo(lcToolboxWindow, "old model");
            gui::asker().message(this, QMessageBox::Information, tr("Notice"), why,
                                 QMessageBox::Ok);
            return;
        }
        gui::asker().message(this, QMessageBox::Warning, tr("Notice"),
                             tr("%1 could not be opened: %2").arg(name, why), QMessageBox::Ok);
        return;
    }
    setModel(std::move(loaded), name);
    gui::asker().message(this, QMessageBox::Information, tr("Notice"),
                         QStringLiteral("Model Load succeed!"), QMessageBox::Ok);
}

void DivizadeDuvoVur::setModel(std::unique_ptr<SignalModel> model, const QString &path)
{
    installModel(std::move(model));
    // Set after the model is in place, so a failure while installing does not tie the window to
    // the new file. The file's folder becomes the target of later exports.
    savefilename = path;
    workfolder = QFileInfo(path).absolutePath();
    updatewindowTitle();
}

// ---- console ----

std::pair<frame::Frame, frame::Frame> DivizadeDuvoVur::getresultsheet() const
{
    if (!signalmodel)
        throw std::runtime_error("the toolbox holds no model");
    // When the model carries no header table, one is built on the spot, as in tableapply.
    return {builtresult(), signalmodel->htinfo ? *signalmodel->htinfo : signalmodel->buildhtinfo()};
}

void DivizadeDuvoVur::bindConsoleNames()
{
    // The namespace is made once and its functions are overwritten on later calls. A console that
    // already holds it therefore stays connected.
    if (!m_names)
        m_names = std::make_shared<console::ConsoleNamespace>();
    using console::BridgeCall;
    using console::BridgeResult;
    // Each name reads the window's model at the call, so all six follow a loaded model.
    QPointer<DivizadeDuvoVur> self(this);
    auto model = [self]() -> SignalModel & {
        if (!self || !self->signalmodel)
            throw std::runtime_error("the toolbox holds no model");
        return *self->signalmodel;
    };
    auto pair = [](const Samples &a, const Samples &b) {
        auto arr = [](const Samples &x) { return x ? Value(float64Array(*x)) : Value(); };
        return Value::tuple({arr(a), arr(b)});
    };
    m_names->setFunction("getrawdata", [model, pair](const BridgeCall &) {
        const auto [t, d] = model().readrawdata();
        return BridgeResult{pair(t, d), {}};
    });
    m_names->setFunction("getfitdata", [model, pair](const BridgeCall &) {
        const auto [t, d] = model().readfitdata();
        const Samples &d2 = model().fitdata2();
        // With a second fit the data becomes a two-column array; without one, plain time and fit
        // are returned. Whichever of them is missing becomes an empty value through arr.
        if (!t || !d || !d2)
            return BridgeResult{pair(t, d), {}};
        return BridgeResult{Value::tuple({Value(float64Array(*t)),
                                          Value(fitArray(*d, std::span<const double>(*d2)))}),
                            {}};
    });
    m_names->setFunction("getsignal", [model](const BridgeCall &call) {
        const console::BridgeValue *arg = call.arg(0, "name");
        // The argument may be given by position or by name. Something other than a plain value, or
        // nothing, is refused before the key is read.
        if (!arg || !std::holds_alternative<Value>(*arg))
            throw std::invalid_argument("getsignal needs a signal key such as \"signal0\"");
        const SignalReading r = model().readsignal(std::get<Value>(*arg).str());
        ValueDict d;
        d.set("rawtime", Value(float64Array(r.rawtime)));
        d.set("rawdata", Value(float64Array(r.rawdata)));
        d.set("fitdata", r.fitdata ? Value(fitArray(*r.fitdata, r.fitdata2)) : Value());
        // The table crosses as a dictionary of column name to list of values. A signal that has
        // not been extracted gets the same key with an empty value, so a script can test for it.
        if (r.fitresult) {
            ValueDict cols;
            for (size_t c = 0; c < r.fitresult->columnCount(); ++c) {
                ValueList v;
                for (size_t i = 0; i < r.fitresult->rowCount(); ++i)
                    v.push_back(r.fitresult->iat(i, c));
                cols.set(r.fitresult->columns().at(c).str(), Value(std::move(v)));
            }
            d.set("fitresult", Value(std::move(cols)));
        } else {
            d.set("fitresult", Value());
        }
        return BridgeResult{Value(std::move(d)), {}};
    });
    m_names->setFunction("getsheet", [self](const BridgeCall &) {
        if (!self)
            throw std::runtime_error("the toolbox is closed");
        auto [table, header] = self->getresultsheet();
        // Unnamed tables cross as a tuple: `table, header = getsheet()`.
        return BridgeResult{console::NamedFrames{{"", std::move(table)}, {"", std::move(header)}},
                            {}};
    });
    m_names->setFunction("fetchdatalist", [model](const BridgeCall &) {
        ValueList keys;
        for (const std::string &k : model().fetchdatalist())
            keys.push_back(Value(k));
        return BridgeResult{Value(std::move(keys)), {}};
    });
    m_names->setFunction("fetchdatainfo", [model](const BridgeCall &) {
        return BridgeResult{Value(model().fetchdatainfo()), {}};
    });
}

void DivizadeDuvoVur::startipythgon()
{
    if (!signalmodel)
        return;
    // The console is built on first use, as starting it is costly and needs a model. Later calls
    // switch the dock between shown and hidden.
    if (!ipythonqt) {
        bindConsoleNames();
        ipythonqt = new orvipython::QtConsoleWidget(dockWidget, m_names);
        gui::connectGuarded(pbt_break, &QPushButton::clicked, this, tr("Break Running"), [this] {
            // The button stays connected when the console is closed and the pointer reset, hence
            // the test.
            if (ipythonqt)
                ipythonqt->stop_execution();
        });
        verticalLayout_3->addWidget(ipythonqt);
        ipythonqt->show();
        dockWidget->show();
        return;
    }
    ipythonqt->show();
    // Reads the state and sets the opposite: a hidden dock is shown and a shown one is hidden.
    dockWidget->setVisible(dockWidget->isHidden());
}

void DivizadeDuvoVur::getipyfile()
{
    const QString path = gui::asker().openFile(
        this, QCoreApplication::translate("DivizadeDuvoVurUi", "Open Python file"), QString(),
        QStringLiteral("Python Script File (*.py)"));
    // A cancelled dialog leaves the path in the field untouched.
    if (!path.isEmpty())
        lineEdit_ipcwd_2->setText(path);
}

void DivizadeDuvoVur::runpythonscript()
{
    auto usable = [](const QString &p) {
        const QString l = p.toLower();
        return QFileInfo(p).isFile() && (l.endsWith(".py") || l.endsWith(".pyw"));
    };
    if (!usable(lineEdit_ipcwd_2->text()))
        getipyfile();
    // The field as it stands now, chosen or not: after a cancelled chooser the script still
    // runs, and the console shows why it cannot.
    const QString path = lineEdit_ipcwd_2->text();
    // Starting does nothing without a model, which is why the pointer is tested a second time
    // before it is used.
    if (!ipythonqt)
        startipythgon();
    if (!ipythonqt) {
        notice(tr("The console needs a model: open a trace or a model file first."));
        return;
    }
    const QString command = runfileCommand(path);
    qCInfo(lcToolboxWindow, "%s", qUtf8Printable(command));
    // The call itself goes to the standard output, as typed; the definition before it is the
    // same every time.
    std::printf("%s\n", qUtf8Printable(command.section('\n', -2, -2)));
    std::fflush(stdout);
    ipythonqt->execute_command(command, false);
}

void DivizadeDuvoVur::closeipython()
{
    if (!ipythonqt)
        return;
    // The console is shut down first, then taken out of the layout, then deleted once control is
    // back in the event loop. The null pointer makes the next startipythgon build a new one.
    ipythonqt->consoleclose();
    verticalLayout_3->removeWidget(ipythonqt);
    ipythonqt->deleteLater();
    ipythonqt = nullptr;
}

// ---- runs ----

void DivizadeDuvoVur::forbidbatchaction()
{
    // The running flag blocks clicks and commands through busy() and pointAt(), while the second
    // call locks the lines already on the plot.
    setBatchRunning(true);
    setStepEditing(false);
}

void DivizadeDuvoVur::allowbatchaction()
{
    setBatchRunning(false);
    setStepEditing(true);
}

void DivizadeDuvoVur::setStepEditing(bool on)
{
    // A run's result replaces the signals: edits made meanwhile would be lost.
    for (gui::TraceLine *line : signaltimeline)
        line->setMovable(on);
    for (gui::TraceLine *line : signalstepline)
        line->setMovable(on);
}

void DivizadeDuvoVur::batchfinshed()
{
    // The worker's slot is done but its thread still runs an event loop. quit ends that loop, and
    // wait makes sure the thread is gone before editing is allowed again.
    if (thread) {
        thread->quit();
        thread->wait();
    }
    statusbar->progressbar->hide();
    allowbatchaction();
}

void DivizadeDuvoVur::startBatch(const ValueDict &parm, void (toolboxworkers::RunBatch::*slot)(),
                                 bool outcome)
{
    // The previous run's thread is ended and handed to Qt for deletion before its pointer is
    // overwritten.
    if (thread) {
        thread->quit();
        thread->wait();
        thread->deleteLater();
    }
    statusbar->progressbar->show();
    // The worker has no parent, as moveToThread refuses objects that have one. It gets the model
    // as a raw pointer, so the model must live until the run ends; the destructor waits for that.
    auto *worker = new toolboxworkers::RunBatch(signalmodel.get(), parm);
    worker->setMaxThreads(batchThreads);
    pt1 = worker;
    gui::connectGuarded(worker, &toolboxworkers::RunBatch::_trigger, this, tr("progress"),
                        [this](int v) { updateprogress(v); });
    gui::connectGuarded(worker, &toolboxworkers::RunBatch::failed, this, tr("batch"),
                        [this](const QStringList &list) {
                            gui::asker().message(
                                this, QMessageBox::Warning, tr("Alert"),
                                tr("These signals failed:\n%1").arg(list.join('\n')),
                                QMessageBox::Ok);
                        });
    // Only runs that search for events or cut signals report success or failure this way.
    // extractionCallback then tells the user and reads the list again.
    if (outcome)
        gui::connectGuarded(worker, &toolboxworkers::RunBatch::nanoporetriger, this, tr("Analysis"),
                            [this](bool ok, const QString &msg) { extractionCallback(ok, msg); });
    gui::connectGuarded(worker, &toolboxworkers::RunBatch::finished, this, tr("batch"),
                        [this] { batchfinshed(); });
    // The signals are connected and the worker moved before the thread starts, so no early report
    // is lost. The slot runs on the new thread because the worker belongs to it by then.
    auto *t = new QThread(this);
    thread = t;
    worker->moveToThread(t);
    connect(t, &QThread::started, worker, slot);
    // Deleted here, after the calls it posted to this thread (they read it): on its own
    // thread it went while they still ran.
    gui::connectGuarded(t, &QThread::finished, qApp, tr("batch"), [worker] { delete worker; });
    watchBatch(worker, t);
    if (!startThread(t)) {
        // A thread that did not start sends no finished signal, so the deletion set up above will
        // not happen. Worker and thread are cleared away by hand, and editing was not yet
        // forbidden.
        thread = nullptr;
        delete worker;
        t->deleteLater();
        statusbar->progressbar->hide();
        gui::asker().message(this, QMessageBox::Warning, tr("Alert"), threadStartFailed(),
                             QMessageBox::Ok);
        return;
    }
    forbidbatchaction();
}

void DivizadeDuvoVur::alysisDialog()
{
    if (!signalmodel || !signalmodel->hasRawdata())
        return;
    const std::optional<ValueDict> parm = askExtraction();
    // Kept even when empty: the next dialog starts from the last answer, or from its defaults
    // after a cancel.
    analysisparm = parm;
    if (!parm)
        return;
    const std::string modelName = parm->contains("model") ? parm->at("model").str() : "";
    if (modelName == "IDMS") {
        // IDMS works on signals that exist already, so an empty list stops it here with a hint to
        // cut signals first.
        if (signalmodel->size() == 0) {
            gui::asker().message(this, QMessageBox::Information, tr("Alert"),
                                 tr("Before IDMS, need run cutsignal first!"), QMessageBox::Ok);
            return;
        }
        startBatch(*parm, &toolboxworkers::RunBatch::runidms, false);
        return;
    }
    if (modelName == "cutsignal") {
        startBatch(*parm, &toolboxworkers::RunBatch::runcutsignal, true);
        return;
    }
    // The model gets a deep copy of the parameters. What is stored with the model then shares
    // nothing with the dictionary that the worker or the next dialog uses.
    signalmodel->setFitparm(std::make_shared<ValueDict>(Value(*parm).deepCopy().dict()));
    startBatch(*parm, &toolboxworkers::RunBatch::runnanoporeanalysis, true);
}

void DivizadeDuvoVur::extractionCallback(bool flag, const QString &msg)
{
    // Called for success and failure alike. Counts and list are read again in both cases.
    statusbar->progressbar->hide();
    gui::asker().message(this, QMessageBox::Information, tr("Alert"),
                         flag ? tr("Finished")
                              : tr("The event search failed.") + QStringLiteral("\n(%1)").arg(msg),
                         QMessageBox::Ok);
    updatestatus();
    refreshList();
}

void DivizadeDuvoVur::showTimeFreq(const std::vector<double> &ampls, size_t rows, size_t cols,
                                   const std::array<double, 4> &extent)
{
    // The trace above the map is the current signal as the model holds it now, raw.
    const std::span<const double> raw = signalmodel->currentrawdata();
    visualization::PlotInput input;
    input.kind = visualization::PlotInput::Kind::Items;
    NdArray map;
    map.dtype = "float64";
    map.shape = {int64_t(rows), int64_t(cols)};
    // The map is copied row by row, so ampls must hold rows * cols values. The chart gets copies
    // of map and trace, so it stays valid when the signal or the model changes.
    map.bytes.assign(reinterpret_cast<const char *>(ampls.data()), ampls.size() * sizeof(double));
    // The chart takes its input by position: map, axis extent, trace and sampling rate.
    input.items = {
        Value(std::move(map)), Value::tuple({extent[0], extent[1], extent[2], extent[3]}),
        visualization::float64Array(std::vector<double>(raw.begin(), raw.end())), Value(*fs())};
    auto chart = std::make_unique<visualization::Timefreqchart>();
    const QString item = q(*signalmodel->currentindex()) + QStringLiteral("_timefreq");
    ValueDict figinfo = info.value_or(ValueDict{});
    figinfo.set("childitem", Value("Figure"));
    figinfo.set("itemname", Value(s(item)));
    chart->info = figinfo;
    // Until release() below, the chart belongs to the unique_ptr. If plotting throws, it is
    // deleted and leaves no window behind.
    chart->_plot(input);
    // Numbered as every figure window is, by the figure's own number.
    const QString title = item + QString::number(chart->figureNumber());
    chart->setWindowTitle(title);
    gui::showWindowOnScreen(chart.get(), this);
    auto *shown = chart.release();
    // The title, such as "signal0_timefreq3", is the key under which the window is found again and
    // removed when it closes. The figure number keeps two maps of the same signal apart.
    linecontainer.insert(title, shown);
    gui::connectGuarded(
        shown, &visualization::Timefreqchart::closeSignal, this, tr("figure"),
        [this, title](const ValueDict &, const QString &) { linecontainer.remove(title); });
}

void DivizadeDuvoVur::addstftplot(const StftView &result)
{
    // The time axis runs over the analysed samples, whatever times the transform gave.
    const double duration = double(result.samples.size()) / *fs();
    const double f0 = result.f.empty() ? 0 : result.f.front();
    const double f1 = result.f.empty() ? 0 : result.f.back();
    showTimeFreq(result.amp, result.f.size(), result.t.size(), {0, duration, f0, f1});
}

void DivizadeDuvoVur::addrcplot(const RecurrenceView &result)
{
    const double rate = *fs();
    const size_t n = result.samples.size();
    auto fig = std::make_shared<plot::Figure>();
    plot::GridSpec::Params grid;
    // The trace gets a quarter of the height and the recurrence map three quarters.
    grid.heightRatios = {1, 3};
    const std::shared_ptr<plot::GridSpec> gs = fig->add_gridspec(2, 1, grid);
    plot::Axes *top = fig->add_subplot(gs->cell(0, 0));
    std::vector<double> t(n);
    // Time starts at 0 for the signal itself, not at its place in the recording.
    for (size_t i = 0; i < n; ++i)
        t[i] = double(i) / rate;
    plot::Line2D *line = top->plot(std::move(t), result.samples);
    line->linestyle = "None";
    line->marker = ".";
    line->markersize = 1;
    line->touch();
    // Ends at the last sample, (n - 1) / rate. The test for n keeps the unsigned subtraction from
    // wrapping round when there are no samples.
    top->set_xlim(0, n ? double(n - 1) / rate : 0);
    top->set_xlabel("time (s)");
    top->set_ylabel("Current (pA)");
    top->set_title("Origin Data");
    plot::Axes *low = fig->add_subplot(gs->cell(1, 0));
    const int side = int(result.pixel);
    // The map is square, with result.pixel as its side, so result.res must hold side * side
    // values. The origin is at the bottom left, so both time indexes grow away from that corner.
    plot::AxesImage *image =
        low->imshow(side, side, std::vector<double>(result.res.begin(), result.res.end()), "binary",
                    {}, "lower");
    image->interpolation = "nearest";
    image->touch();
    low->set_xlabel("time index");
    low->set_ylabel("time index");
    fig->tight_layout();
    auto *view = new plot::FigureView();
    // This view deletes itself when closed. Its entry is therefore removed on destroyed and not on
    // a close signal like that of the charts.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setFigure(std::move(fig));
    const QString title = QStringLiteral("Figure %1").arg(++m_figureCount);
    view->setWindowTitle(title);
    view->resize(640, 480);
    gui::showWindowOnScreen(view, this);
    linecontainer.insert(title, view);
    gui::connectGuarded(view, &QObject::destroyed, this, tr("figure"),
                        [this, title] { linecontainer.remove(title); });
}

void DivizadeDuvoVur::addlinechart(const PsdColumns &columns)
{
    auto *chart = new visualization::Linechart();
    chart->_plot(visualization::PlotInput::fromRoles({{"X", columns.X}, {"Y", columns.Y}}));
    // Without a current signal the name part is empty, and the title is just "_PSD" and the figure
    // number.
    const QString title = q(signalmodel->currentindex().value_or("")) +
                          QStringLiteral("_PSD%1").arg(chart->figureNumber());
    chart->setWindowTitle(title);
    gui::showWindowOnScreen(chart, this);
    linecontainer.insert(title, chart);
    gui::connectGuarded(chart, &visualization::Linechart::closeSignal, this, tr("figure"),
                        [this](const ValueDict &i, const QString &t) { deletefig(i, t); });
}

void DivizadeDuvoVur::runAnalysis(Analysis kind)
{
    if (!signalmodel)
        return;
    // A PSD is let through without any signal in the list; the other kinds stop here, before their
    // dialog opens.
    if (kind != Analysis::Psd && signalmodel->size() == 0)
        return;
    const std::optional<ValueDict> parm = askAnalysis(kind);
    if (!parm)
        return;
    // An input of 0, or none, means the current signal, computed here while the window waits.
    // Other values start a batch on the worker thread, with the method chosen by the kind of
    // analysis.
    const int64_t input = parm->contains("input") ? parm->at("input").toInt() : 0;
    if (input != 0) {
        using R = toolboxworkers::RunBatch;
        void (R::*slot)() = kind == Analysis::Psd         ? &R::runpsd
                            : kind == Analysis::Stft      ? &R::runstft
                            : kind == Analysis::Superlets ? &R::runsuperlets
                                                          : &R::runRecurrencePlot;
        startBatch(*parm, slot, false);
        return;
    }
    // Tested after the batch branch, since a batch does not depend on which signal is selected.
    if (!hasCurrentSignal()) {
        notice(tr("Select a signal first."));
        return;
    }
    const QString key = q(*signalmodel->currentindex());
    switch (kind) {
    case Analysis::Psd:
        // An empty result opens no figure.
        if (const auto cols = signalmodel->psdanalysis(*parm))
            addlinechart(*cols);
        statusbar->showMessage(QStringLiteral("PSD analysis Finished!"));
        return;
    case Analysis::Stft:
        if (const auto r = signalmodel->stftanalysis(*parm))
            addstftplot(*r);
        return;
    case Analysis::Recurrence:
        if (const auto r = signalmodel->rcplot(*parm))
            addrcplot(*r);
        return;
    case Analysis::Superlets: {
        // Superlets run on the detrended signal, but showTimeFreq draws the raw one above the map.
        // The sampling rate goes into the options first, followed by the entries from the dialog.
        const std::vector<double> samples = signalmodel->detrendsignal(s(key));
        ValueDict options;
        options.set("f", Value(*fs()));
        if (parm->contains("superletsparm"))
            for (const auto &[k, v] : parm->at("superletsparm").dict())
                options.set(k, v);
        const signalfrequency::SuperletsResult r = signalfrequency::superletsrun(samples, options);
        showTimeFreq(r.ampls, r.rows, r.cols, {r.extent[0], r.extent[1], r.extent[2], r.extent[3]});
        return;
    }
    }
}

void DivizadeDuvoVur::signalPSD()
{
    runAnalysis(Analysis::Psd);
}

void DivizadeDuvoVur::stftallsignal()
{
    runAnalysis(Analysis::Stft);
}

void DivizadeDuvoVur::superletsanalysis()
{
    runAnalysis(Analysis::Superlets);
}

void DivizadeDuvoVur::rcplotallsignal()
{
    runAnalysis(Analysis::Recurrence);
}

void DivizadeDuvoVur::buildstaticsFigure()
{
    if (!signalmodel || signalmodel->size() == 0)
        return;
    const Frame result = builtresult();
    // Signals without event tables give a result with no rows, which leaves nothing to plot.
    if (result.rowCount() == 0) {
        notice(tr("No signal has an event table yet."));
        return;
    }
    // Held until drawn: a table the figure refuses leaves no hidden window behind.
    auto drawn = std::make_unique<visualization::NanoporePlot>();
    drawn->_plot(visualization::PlotInput::fromTable(result));
    auto *figure = drawn.release();
    // Named by the figure's own number, which no other open figure shares.
    const QString title = QStringLiteral("infofig_%1").arg(figure->figureNumber());
    figure->info = ValueDict{{"itemname", Value(s(title))}};
    figure->setWindowTitle(title);
    gui::showWindowOnScreen(figure, this);
    linecontainer.insert(title, figure);
    gui::connectGuarded(figure, &visualization::NanoporePlot::closeSignal, this, tr("figure"),
                        [this](const ValueDict &i, const QString &t) { deletefig(i, t); });
}

void DivizadeDuvoVur::allpointhist()
{
    if (!signalmodel || !signalmodel->hasRawdata())
        return;
    // In the signal view the histogram covers the current signal; in the other views it covers the
    // whole recording. This relies on workmodel being set by each drawing method.
    const std::span<const double> d = workmodel == QLatin1String("signalmode") && hasCurrentSignal()
                                          ? std::span<const double>(signalmodel->currentrawdata())
                                          : std::span<const double>(*rawdata());
    // An editable histogram window: one axes "ax0" with the artist "hist0".
    auto drawn = std::make_unique<visualization::Histchart>();
    // The order matters: the grid creates "ax0", which is then looked up by name and given to the
    // artist. The samples are copied into the histogram, so the window can stay open after the
    // model is gone.
    drawn->buildgridspec(1, 1, true, 1);
    plot::Axes *ax = drawn->getaxobject("ax0");
    drawn->creatartist("hist0",
                       std::make_shared<visualization::HistData>(
                           visualization::HistData{std::vector<double>(d.begin(), d.end()), {}}),
                       ax, "current", signalmodel->unit, std::string("#1f77b4ff"));
    drawn->setupio->get_axparm("ax0");
    drawn->getfigprops();
    auto *chart = drawn.release();
    const QString title = QStringLiteral("infofig_%1").arg(chart->figureNumber());
    chart->info = ValueDict{{"itemname", Value(s(title))}};
    chart->setWindowTitle(title);
    gui::showWindowOnScreen(chart, this);
    // Entered under the unique title, so that deletefig can take it out again when the chart
    // reports its closing.
    linecontainer.insert(title, chart);
    gui::connectGuarded(chart, &visualization::Histchart::closeSignal, this, tr("figure"),
                        [this](const ValueDict &i, const QString &t) { deletefig(i, t); });
}

} // namespace orvane::toolboxwindow
