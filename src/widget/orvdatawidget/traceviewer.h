#pragma once

// The recording viewer: the trace window with its processing slots. This part holds the
// operations that edit or export the shown channel on the interface thread: reversal,
// dropping sample ranges (at once or in the delete mode), the cursor range as a MAT file and as
// sound, channel expressions and sweep concatenation. Results are checked against the channel
// they are written into; every refusal or failure is said in a message.

#include "widget/orvdatawidget/traceviewerops.h"
#include "widget/orvdatawidget/tracewindow.h"

#include <QPointer>

class QThread;

#include <map>
#include <optional>
#include <vector>

namespace orvane::plot {
class LinearRegion;
}
namespace orvane::toolwidget {
class Musicplayer;
}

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
    enum class Op { Denoise, Filter };
    void openProcessing(Op op);
    void handleProcessing(Op op, int flag, const std::optional<ValueDict> &parm);
    void startWorker(Op op, bool apply, const ValueDict &parm);
    void finishWorker(Op op, bool apply, const ValueDict &parm,
                      const traceviewer::WriteTarget &target, const SampleArray &result,
                      const std::string &error);
    void writeResult(const traceviewer::WriteTarget &target, const ValueDict &parm,
                     const SampleArray &result);
    void removePreviewCurve();
    traceviewer::WriteTarget currentTarget(bool inCursor) const;
    void setChannelActionsEnabled(bool enabled);
    // Counts the viewer's writes to each channel, so a result computed before one is refused.
    void touchShownChannel();
    std::map<std::string, uint64_t> m_versions;
    QThread *m_worker = nullptr;
    bool m_closing = false;

    // Mask range of the shown channel, clipped to it.
    std::pair<size_t, size_t> cursorRange() const;
    void refuse(const QString &what, const std::string &why);
};

} // namespace orvane::gui
