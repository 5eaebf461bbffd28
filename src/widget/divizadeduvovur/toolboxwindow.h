#pragma once

// The nanopore toolbox window: one trace cut into signals, the event table of the selected
// signal, the trace and signal views with their draggable step lines, manual splitting,
// marking, the result table for the project, the model file, the console and the batch
// analyses. The shell (toolboxpanels) gives the form, actions and plot items; this class
// gives the operations.
//
// Thread: GUI only. Runs that change the model compute on a snapshot and apply on the GUI
// thread; the shell disables the model-changing actions while one is in flight.

#include "widget/divizadeduvovur/toolboxpanels.h"
#include "widget/divizadeduvovur/toolboxwindow_workers.h"

#include <QLoggingCategory>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcToolboxWindow)

class QCPGraph;
class QCPItemTracer;

namespace orvane {
class Manualeventmodel;
class ManualListModel;
namespace plot {
class Figure;
class SiAxisUnits;
class TracePlottable;
} // namespace plot
namespace orvipython {
class QtConsoleWidget;
}
namespace console {
class ConsoleNamespace;
}
} // namespace orvane

namespace orvane::toolboxwindow {

// Level and spread of a stretch: the mean of all samples, and the population standard
// deviation of its strict relative maxima and minima together with its last sample. Throws
// std::invalid_argument for an empty stretch.
std::pair<double, double> findstep(std::span<const double> data);
double rms(std::span<const double> x);
// The colour of each sample's stage label, "#rrggbbaa": the distinct labels in ascending
// order take the ten Tableau colours in turn, the eleventh the first again.
QStringList stagecolors(std::span<const double> labels);

// A Python text literal of `text` that survives any character (quotes, backslashes, line
// breaks): every character that is not plain printable ASCII is escaped.
QString pythonLiteral(const QString &text);

using orvane::MarkedSegment;
using orvane::SignalStatistics;

class DivizadeDuvoVur : public toolboxpanels::DivizadeDuvoVurUi {
    Q_OBJECT
public:
    explicit DivizadeDuvoVur(QWidget *parent = nullptr,
                             std::optional<ValueDict> info = std::nullopt);
    ~DivizadeDuvoVur() override;

    // Builds the model from a trace dictionary: "rawdata", "fs", "unit", "signal" (pairs of
    // sample indexes), "filename" and "attrinfo" (empty when absent). Throws
    // std::invalid_argument naming a missing or unusable key.
    void initdata(const ValueDict &signalinfo);

    // --- the shell's trace
    const Samples &rawdata() const override;
    const Samples &rawtime() const override;
    size_t sampleCount() const override;
    double sampleAt(size_t i) const override;
    size_t timeCount() const override;
    double timeAt(size_t i) const override;
    std::optional<double> fs() const override;

    SignalModel *model() const { return signalmodel.get(); }
    // The selected signal; std::out_of_range while the window shows none.
    SignalArray &currentsignal() const;
    // Shows a model read from `path` as the model file open does.
    void setModel(std::unique_ptr<SignalModel> model, const QString &path);
    bool hasCurrentSignal() const;
    void updatestatus();
    void signalviewupdate();

    // --- trace display
    void clearplot();
    void addlevelline(double baseline, double signalstep);
    // Relabels a moved level line with its value and the unit.
    void updatelevelline(gui::TraceLine *ev);
    std::optional<std::pair<double, double>> initlevel() const;
    // [first, end) of the current window's samples with trace time in (start, stop].
    std::pair<size_t, size_t> timeMapIndex(double start, double stop) const;
    std::span<const double> timeMapdata(double start, double stop) const;
    // The same selection as a mask over the current window's samples.
    std::vector<bool> timemaprawdataindex(double start, double stop) const;
    // The current signal's start in ms, counted from 200 samples before it.
    double currentsigInittime() const;
    // Forgets the result figure `title` once it closes.
    void deletefig(const ValueDict &info, const QString &title);
    // [first, end) of the 100 samples up to `t0`.
    std::pair<size_t, size_t> baselineIndex(double t0) const;

    // --- signal view and step editing
    void updateplot();
    void buildSigLine();
    void updatetimesteps();
    void updatecurrentsteps();
    void updatefitdata();
    // A double-clicked sample at `index` of the current window.
    void pointdbclicked(size_t index);
    // A moved boundary line "timeN": boundary N takes the line's time (its sample index
    // stays). Other lines are ignored.
    void updatetimeline(gui::TraceLine *ev);
    // A centred HTML paragraph holding `name`.
    static QString cursortext(const QString &name);
    void generatesteps();
    void autostep() {}

    // --- manual splitting and the signal list
    std::optional<std::pair<double, double>> getmask() const;
    void resetsignal();
    // Deletes every signal whose event table has a row the expression selects. The query is
    // run on every table first: one it cannot be read or run on deletes nothing and is
    // reported. Returns how many signals went.
    size_t querydelete(const QString &query);

    // --- results
    frame::Frame builtresult() const;
    void tableapply();
    // Whether the signals found or fitted here differ from what was last sent to the project,
    // written to a model file or opened: what closing the window would lose.
    bool holdsUnsentResults() const;
    static SignalStatistics getOneSignalInfo(const frame::Frame &data);
    std::shared_ptr<OrvArray> createstaticssheet() const;
    std::vector<MarkedSegment> getmarkersignal() const;
    // The bar chart "mkNum.tif" of how many signals carry how many marks; returns its path,
    // empty when the user cancelled it.
    QString statistics();
    // The T/R-state MAT files of every marked table; returns the paths written.
    QStringList exportRTstate();

    // --- console
    std::pair<frame::Frame, frame::Frame> getresultsheet() const;
    void getipyfile();
    void runpythonscript();
    void closeipython();
    void restartipython() {}
    // The command runpythonscript sends for `path`.
    static QString runfileCommand(const QString &path);
    std::shared_ptr<console::ConsoleNamespace> consoleNames() const { return m_names; }

    // --- batches
    void batchfinshed();
    void forbidbatchaction();
    void allowbatchaction();
    // No analysis is offered as denoising here: the call changes nothing.
    void denoise() {}

    // The operations of the action table.
    void loadmodel() override;
    void savemodel() override;
    void plotrawdata() override;
    void plotrawdatawithfitdata() override;
    void alysisDialog() override;
    void entrymanualsplit() override;
    void addsignal() override;
    void resetallsignal() override;
    void deleteallsignal() override;
    void querymarksignal() override;
    void unmarksignalall() override;
    void exportTableResult() override;
    void exportmarkersignal() override;
    void exportRawData() override;
    void startipythgon() override;
    void buildstaticsFigure() override;
    void allpointhist() override;
    void stftallsignal() override;
    void signalPSD() override;
    void superletsanalysis() override;
    void rcplotallsignal() override;
    void deletesignal() override;
    void marksignal() override;
    void unmarksignal() override;

    // The dialogs the operations ask, replaceable by tests: each gives nothing on Cancel.
    enum class Analysis { Psd, Stft, Superlets, Recurrence };
    std::function<std::optional<ValueDict>()> askExtraction;
    std::function<std::optional<QString>()> askQuery;
    std::function<std::optional<ValueDict>()> askTableExport;
    std::function<std::optional<ValueDict>()> askRawExport;
    std::function<std::optional<ValueDict>(Analysis)> askAnalysis;
    // Threads of a batch (0: every core), for tests comparing with a one-thread run.
    size_t batchThreads = 0;

    std::optional<ValueDict> analysisparm;
    Manualeventmodel *tbmodel = nullptr;
    std::unique_ptr<SignalModel> signalmodel;
    ManualListModel *datalistmodel = nullptr;
    QMap<QString, QPointer<QWidget>> linecontainer;

    plot::TracePlottable *plotDataitem = nullptr;
    plot::TracePlottable *fitcurve = nullptr;  // the fit over the whole trace
    plot::TracePlottable *fitcurve2 = nullptr; // its second column ("singleStepAdept2")
    gui::TraceLine *baselinecurose = nullptr;
    gui::TraceLine *levelcurose = nullptr;
    // The signal view: points as a scatter when few, else an envelope.
    QCPGraph *scatteritem = nullptr;
    plot::TracePlottable *scatterenvelope = nullptr;
    // The sample under the mouse, highlighted while points can be marked by hand.
    QCPItemTracer *hoverpoint = nullptr;
    // "Current" and "Time" with SI prefixes, as the trace window labels them; made again only
    // when the model's unit changes.
    QPointer<plot::SiAxisUnits> m_xUnits, m_yUnits;
    std::string m_yUnitsOf;
    void labelAxes();
    // The axis titles are set in code: a language switch sets them again.
    void changeEvent(QEvent *event) override;
    plot::TracePlottable *fitplotitem = nullptr;
    // The signal view's second fit line ("singleStepAdept2"), and the points of each stage in
    // its colour ("multistepKmeans"; scatteritem then keeps the samples undrawn).
    plot::TracePlottable *fitplotitem2 = nullptr;
    std::vector<QCPGraph *> stagepoints;
    std::vector<gui::TraceLine *> signaltimeline;
    std::vector<gui::TraceLine *> signalstepline;
    // Hand-marked boundaries "time0", "time1", ...: window index and the sample's position.
    struct BoundaryPoint {
        double x = 0, y = 0;
        size_t index = 0;
    };
    std::vector<BoundaryPoint> temppoint;
    QPointer<orvipython::QtConsoleWidget> ipythonqt; // deleted when closed
    QPointer<toolboxworkers::RunBatch> pt1;
    QPointer<QThread> thread;
    // Spans with more samples than this draw their points as an envelope.
    static constexpr size_t kPointLimit = 50000;

private:
    // The fit of the current window that fitplotitem draws, and the next one a step edit
    // makes: only where they differ is the model written and the curve rebuilt.
    std::vector<double> m_fitShown, m_fitNext;
    // Window samples [m_fillFrom, m_fillTo) the last edit filled with levels; beyond them the
    // fit shown is the samples themselves.
    size_t m_fillFrom = 0, m_fillTo = SIZE_MAX;
    void drawRaw(bool levels);
    void limitX(double lo, double hi);
    void installModel(std::unique_ptr<SignalModel> model);
    void refreshList();
    void extractionCallback(bool flag, const QString &msg);
    // Starts `slot` of a worker over the model on a new thread.
    void startBatch(const ValueDict &parm, void (toolboxworkers::RunBatch::*slot)(), bool outcome);
    void runAnalysis(Analysis kind);
    // A map of `rows` x `cols` over `extent` (left, right, bottom, top) below the current
    // signal's trace, in the "TimeFreq" figure window "<signal>_timefreq<n>".
    void showTimeFreq(const std::vector<double> &ampls, size_t rows, size_t cols,
                      const std::array<double, 4> &extent);
    // The current signal's short-time Fourier map over 0 .. its duration.
    void addstftplot(const StftView &result);
    // The trace above its recurrence image, in a plain figure window.
    void addrcplot(const RecurrenceView &result);
    void addlinechart(const PsdColumns &columns);
    void bindConsoleNames();
    bool busy() const;
    void setStepEditing(bool on);
    // The points of each stage label in the label's colour, over scatteritem.
    void drawStagePoints(const QVector<double> &xs, const QVector<double> &ys,
                         std::span<const double> labels);
    void notice(const QString &text);

    std::shared_ptr<console::ConsoleNamespace> m_names;
    std::optional<size_t> pointAt(const QPointF &pos) const;
    // Hover highlighting of the sample under the mouse while points can be marked by hand.
    void hoverAt(const QPointF &pos);

    bool m_inTimeUpdate = false;
    bool m_clickable = false;
    std::optional<std::pair<double, double>> m_xlimit; // the view never leaves the data
    std::pair<double, double> m_lastRegion{0, 0};
    QMetaObject::Connection m_selection;
    int m_figureCount = 0; // the recurrence figures: plain views, which carry no number
    // The signals and the result table as they were last kept (sent, written or opened).
    struct ResultMark {
        std::vector<std::string> keys; // each signal's name and stretch
        std::optional<frame::Frame> table;
    };
    ResultMark resultMark() const;
    void keepResults();
    ResultMark m_kept;
};

} // namespace orvane::toolboxwindow
