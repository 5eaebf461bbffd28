#pragma once

// The recording viewer: the trace window with its processing slots. This part holds the
// operations that edit or export the shown channel on the interface thread: reversal,
// dropping sample ranges (at once or in the delete mode), the cursor range as a MAT file and as
// sound, channel expressions and sweep concatenation. Results are checked against the channel
// they are written into; every refusal or failure is said in a message.

#include "widget/orvdatawidget/channelprocessing.h"
#include "widget/orvdatawidget/traceviewerops.h"
#include "widget/orvdatawidget/tracewindow.h"

#include <QPointer>
#include <QSharedPointer>
#include <QThread>
#include <QVariantList>

class QCPGraphData;
class Orvbaseline;
template <class DataType> class QCPDataContainer;

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace orvane {
class OrvTbModel;
}
namespace orvane::plot {
class LinearRegion;
class PolylineRoi;
} // namespace orvane::plot
namespace orvane::visualization {
class OrvPlotter;
struct PlotInput;
} // namespace orvane::visualization
namespace orvane::toolwidget {
class Musicplayer;
}
namespace orvane::toolboxwindow {
class WorkerExtraction;
class WorkerCutsignal;
} // namespace orvane::toolboxwindow

namespace orvane::gui {

class Traceviewer : public Tracewindow {
    Q_OBJECT
public:
    explicit Traceviewer(QWidget *parent = nullptr);
    ~Traceviewer() override;

    // --- slots of the action table
    void signalreverse() override;
    void dropdatamultirange() override;
    void transtotable() override;
    void exportdata() override;
    void tomusic() override;
    void dataeval() override;
    void concatsweep() override;
    void denoise() override;
    void filter() override;
    void signalpsd() override;
    void allpointhist() override;
    void ivcurve() override;
    void superlesTimeFreq() override;
    void datadetrend() override;
    void fitbaseline() override;
    void transtomanual() override;
    void openParmDialog() override;
    // Restores the recording as bound; what was subtracted from it is forgotten with it.
    void reset() override;

    // A spectral density that could not be drawn: logged as an unsupported figure and told in
    // an "Alert" over the main window, the project left as it was.
    static void reportUndrawnSpectrum(QWidget *from, const QString &text);

    // --- event extraction and cutting: the parameter dialog's answer and what the worker gives
    // back. The run works on a copy of the range; the recording is never changed.
    void runsignalExtraction(bool flag, const std::optional<ValueDict> &parm);
    void updateprogress(int index);
    void extractionCallback(bool flag, const QString &msg, std::shared_ptr<OrvTbModel> results);
    void cutcallback(bool flag, const QString &msg);
    void manualcallback(bool flag, const std::vector<std::array<int64_t, 2>> &events,
                        const std::vector<double> &samples);
    // The range of the last started run: the cursors in seconds in cursor order, or (0, -1)
    // for the whole channel.
    std::pair<double, double> range{0, -1};
    // The worker of the last extraction, and of the last "cutsignal" or "manual" run; each is
    // replaced by the next run of its kind.
    std::unique_ptr<toolboxwindow::WorkerExtraction> signalextraction;
    std::unique_ptr<toolboxwindow::WorkerCutsignal> signalcutting;
    // Shows the running extraction's progress: the worker only stores it, and this timer on
    // the interface thread reads it, so no call crosses the threads while the run goes on.
    QTimer *m_extractionPoll = nullptr;
    // The event table of a run as the workbook the project stores: sheet "result" with the
    // table, its header, the fitted trace as fit data (time in ms, current, fit levels) and
    // the attributes "model", "fs", "unit". The fit data holds no copy of the samples: its
    // time follows from the rate, its current is a view of `data` (a snapshot), and its fitted
    // columns are the searched trace (`data` again, unless it was denoised) with the levels
    // written in. The engine's own float64 copy of the samples goes when the run ends.
    static std::shared_ptr<OrvTbModel> extractionWorkbook(const ValueDict &parm,
                                                          const SampleArray &data);

    // The cursor range as one plot column {"Y": [column]} for the frequency figures: header
    // Name = the channel's name, Label "Y", Unit = its unit, dtype "float64".
    std::vector<std::pair<std::string, std::vector<OrvSeriers>>> getmplfrequencydata() const;

    // The IV curve of the dialog's record {"vch", "Ich", "dataspan"}: one point per sweep.
    void runivcurve(const ValueDict &parm);

    // --- baseline fit: the dialog's protocol (-1 preview, 0 cancel, 1 apply). The fit runs on a
    // worker over a snapshot; a kept preview is written at once when "Apply" sends the same
    // record for the same channel, range and data version.
    void startfitbaseline(int flag, const ValueDict &parm);
    // The fit's answer [ok, baseline] or [false, error text] to a preview and to an apply
    // request; the baseline is a SampleArray or a list of numbers.
    void previewfitbaseline(const QVariantList &result);
    void applyfitbaseline(const QVariantList &result);
    QPointer<QDialog> baselineadjustparm;
    struct BaselinePreview {
        SampleArray baseline;
        traceviewer::WriteTarget target;
    };
    std::optional<BaselinePreview> tempbaseline;
    // The record of the preview, taken when it started (it holds "index", not "applyremove");
    // none when no preview is kept or running.
    std::optional<ValueDict> tempbaselineparm;
    // The request being handled: between the cursors or the whole trace, and subtract the
    // baseline or write it in place of the samples.
    std::optional<bool> isindex_fitbaseline;
    std::optional<bool> applyremove_baseline;
    // The thread of the running fit; none when no fit runs.
    QPointer<QThread> fitbaselinethread;
    // The engine of the last fit; its thread hands it back with the result.
    std::unique_ptr<::Orvbaseline> baselineadjusttor;

    // --- detrend along the drawn trend line: true applies, false cancels.
    void applydetrend(bool ev);
    QPointer<plot::PolylineRoi> trendline;

    // Figures and tables of the analyses wait here, under the "widgetID" of the request that
    // names them, until the receiver takes them; a record cannot hold a window.
    struct AnalysisOutput {
        QPointer<visualization::OrvPlotter> figure;
        std::shared_ptr<OrvTbModel> table;
    };
    AnalysisOutput takeAnalysis(int64_t widgetID);
    // The hand-off record of the direct route to the toolbox (signal, rawdata, unit, fs,
    // attrinfo, filename).
    ValueDict manualRecord() const;

    // --- preview protocol of the denoise and filter dialogs: -1 preview, 0 cancel, else apply.
    // Computations run on a worker over a snapshot of the shown channel; the result is shown or
    // written only if that channel, its range and its data are still the ones it came from.
    void applydenoise(int flag, const std::optional<ValueDict> &parm);
    void applyfilter(int flag, const std::optional<ValueDict> &parm);
    // True while a worker computes; the channel's actions are disabled meanwhile.
    bool busy() const { return m_worker != nullptr; }

    // --- dropping (the delete mode's dialog drives the last three)
    void dropdatainrange();
    void add_delete_region();
    void apply_deletion();
    void exit_delete_mode();

    // Evaluates {"index", "expr"} of the expression dialog over the shown sweep and stores the
    // result into the shown channel, or says why it was not stored.
    void evaluateexpression(const ValueDict &parm);

    // Appends every action of the table to the plot's context menu.
    void custommenuaction();

    // --- state
    // The last event-extraction parameter record; none until the parameter dialog returns one.
    std::optional<ValueDict> tempparm;
    bool deleting_mode = false;
    std::vector<plot::LinearRegion *> delete_regions;
    // The open delete-mode dialog; a second start raises it instead of opening another.
    QPointer<QDialog> waitdia;
    QPointer<toolwidget::Musicplayer> musicplayer;
    QPointer<QDialog> denoiseparm;
    QPointer<QDialog> filerparm;
    // The last successful preview: its record, its samples and where they belong.
    struct Preview {
        ValueDict parm;
        SampleArray result;
        traceviewer::WriteTarget target;
    };
    std::optional<Preview> tempdenoiseobj;
    std::optional<Preview> tempfilteobj;

signals:
    // A worker's result was handled (shown, written or refused).
    void workFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::string shownKey() const;
    // The trace and level lines the remembered parameters were taken on: when either has
    // changed, the dialog proposes the level lines of the trace as it is now.
    struct ParmSeen {
        std::string channel;
        uint64_t version = 0;
        double baseline = 0, threshold = 0;
        bool operator==(const ParmSeen &) const = default;
    };
    std::optional<ParmSeen> parmSeenNow() const;
    std::optional<ParmSeen> m_parmSeen;
    // The baselines subtracted from each channel (by sweep and channel), valid while the
    // channel has the version and length they were last written at.
    struct Subtracted {
        std::vector<BaselineBlocks> parts;
        bool known = true;
        uint64_t version = 0;
        size_t length = 0;
    };
    std::map<std::string, Subtracted> m_subtracted;
    // True when nothing but followed subtractions has changed the shown channel.
    bool subtractionsFollowed() const;
    // After a write that subtracted `part` from the shown channel (and touched it).
    void noteSubtraction(bool followed, BaselineBlocks part);
    // What the extraction of the shown channel's samples from `offset` must add back.
    std::optional<RemovedBaseline> removedBaseline(size_t offset) const;

    enum class Op { Denoise, Filter };
    void openProcessing(Op op);
    void handleProcessing(Op op, int flag, const std::optional<ValueDict> &parm);
    void startWorker(Op op, bool apply, const ValueDict &parm);
    // Runs `work` on a worker thread (the channel's actions disabled), then `done` on the
    // interface thread with the error text (empty on success). One at a time.
    bool startJob(const QString &what, std::function<void()> work,
                  std::function<void(const std::string &error)> done);
    // Runs `thread` the same way; `outcome` gives the error text once it has finished (empty on
    // success). An owned thread is deleted then, another stays with its owner.
    void startThread(const QString &what, QThread *thread, bool owned,
                     std::function<std::string()> outcome,
                     std::function<void(const std::string &error)> done,
                     QThread::Priority priority = QThread::InheritPriority);
    void removeBaselinePreview();
    void finishBaseline(bool apply, const QVariantList &result);
    // Where the running fit's result belongs.
    std::optional<traceviewer::WriteTarget> m_baselineTarget;
    void writeBaseline(const traceviewer::WriteTarget &target, bool applyremove,
                       const SampleArray &baseline);
    // Draws `input` as a figure of `figtype` titled "<item>_<suffix>"; its id, or -1 when the
    // figure type refused (said in a message).
    int64_t drawAnalysisFigure(const std::string &suffix, const std::string &figtype,
                               const visualization::PlotInput &input);
    ValueDict figureRecord(int64_t id, const std::string &figtype) const;
    std::string recordingFile() const;
    std::map<int64_t, AnalysisOutput> m_outputs;
    int64_t m_nextOutput = 1;
    QPointer<QDialog> m_detrendDialog;
    void finishWorker(Op op, bool apply, const ValueDict &parm,
                      const traceviewer::WriteTarget &target, const SampleArray &result,
                      const std::string &error, bool refused);
    void writeResult(const traceviewer::WriteTarget &target, const ValueDict &parm,
                     const SampleArray &result);
    void removePreviewCurve();
    traceviewer::WriteTarget currentTarget(bool inCursor) const;
    void setChannelActionsEnabled(bool enabled);
    // Counts the viewer's writes to each channel, so a result computed before one is refused,
    // and tells the holder (edited).
    void touchShownChannel();
    // Throws FileChangedError when the file of a channel of the recording is known to have
    // changed on disk: an edit is not applied to a recording a save can no longer keep whole.
    void requireRecordingUnchanged() const;
    std::map<std::string, uint64_t> m_versions;
    // Shows `y` (samples from `first`) as the preview curve, keeping the curve's pen.
    void showPreview(const SampleArray &y, int64_t first, double fs);
    // The samples a pyramid-drawn preview reads; they live as long as the curve.
    SampleArray m_previewSamples;
    // The points of the preview being handled, made on the worker.
    QSharedPointer<QCPDataContainer<QCPGraphData>> m_previewCurve;
    std::shared_ptr<plot::TracePyramid> m_previewPyramid;
    QThread *m_worker = nullptr;
    bool m_workerOwned = true;
    bool m_closing = false;

    // Mask range of the shown channel, clipped to it.
    std::pair<size_t, size_t> cursorRange() const;
    void refuse(const QString &what, const std::string &why);
    // The same for a reason translated already.
    void refuseTranslated(const QString &what, const QString &why);
};

} // namespace orvane::gui
