#pragma once

// The recording window: one recording in a sweep/channel tree beside a trace plot with two
// measuring cursors, baseline and threshold lines, a playback strip and two tool bars. The
// recording viewer (Traceviewer) derives from it and overrides the virtual slots of the action
// table; a slot it leaves out says "not available in this window" when triggered.

#include "lib/plot/trace.h"
#include "lib/value/value.h"
#include "utils/orvbase/orvdata.h"
#include "widget/orvdatawidget/tracemodel.h"

#include <QFont>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

class QTextDocument;

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QCustomPlot;
class QCPAbstractPlottable;
class QCPAxisRect;

namespace Ui {
class Traceviewer;
}

Q_DECLARE_LOGGING_CATEGORY(lcTracewindow)

namespace orvane {
class OrvTbModel;
}

namespace orvane::plot {
class SiAxisUnits;
}

namespace orvane::gui {

// The window's status bar: a readout label and a progress bar, both permanent.
class DataStatusbar : public QStatusBar {
    Q_OBJECT
public:
    explicit DataStatusbar(QWidget *parent = nullptr);
    void updateprogress(int value);

    QWidget *corwidget = nullptr;
    QHBoxLayout *hbox = nullptr;
    QLabel *valuelabe = nullptr;
    QProgressBar *progressbar = nullptr;
};

// A tool bar that docks only at the top or the bottom.
class PgviewToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit PgviewToolBar(QWidget *parent = nullptr);
};

// A cursor or level line of the trace plot: an infinite line with a name, a label (plain or
// rich text) at a fraction along its visible length, and an optional "v" marker.
class TraceLine : public plot::InfiniteLine {
    Q_OBJECT
public:
    TraceLine(QCustomPlot *plot, QCPAxisRect *rect, Orientation orientation, double pos,
              QString name);

    const QString &name() const { return m_name; }
    // Rich text (HTML) or plain text, drawn in `labelColor`.
    void setLabelHtml(const QString &html);
    void setLabelPlain(const QString &text);
    const QString &label() const { return m_label; }
    bool labelIsHtml() const { return m_html; }
    void setLabelPosition(double fraction) { m_labelPos = fraction; }
    void setLabelTextWidth(double px) { m_textWidth = px; }
    void setLabelColor(const QColor &c) { m_labelColor = c; }
    // The label's font; the plot's own font until one is set.
    void setLabelFont(const QFont &f) { m_labelFont = f; }
    const std::optional<QFont> &labelFont() const { return m_labelFont; }
    // A horizontal line's plain label below the line instead of above it.
    void setLabelBelow(bool below) { m_labelBelow = below; }
    // A "v" triangle of `size` pixels at `fraction` along the line (0: left/bottom end).
    void addMarker(double fraction, double size);
    bool hasMarker() const { return m_markerSize > 0; }
    // Lines whose rich labels this horizontal line's plain label keeps clear of.
    void setLabelsToAvoid(std::vector<QPointer<TraceLine>> lines) { m_avoid = std::move(lines); }
    // Where the label is drawn, in pixels; none while hidden or without one.
    std::optional<QRectF> labelBox(const QFont &plotFont);
    // Where the marker is drawn, in pixels; none without one.
    std::optional<QRectF> markerBox() const;

protected:
    void draw(QCPPainter *painter) override;

private:
    // The line's pixel across its axis and the axis rect; none before it has both.
    std::optional<std::pair<double, QRectF>> linePixel() const;
    QPointF along(double fraction, double p, const QRectF &r) const;
    QTextDocument &labelDocument(const QFont &font);
    QRectF htmlBox(const QTextDocument &doc, QPointF at, const QRectF &r) const;
    // A plain label's text origin and box.
    std::pair<QPointF, QRectF> plainPlacement(const QFont &font, QPointF at, const QRectF &r,
                                              const QFont &plotFont);
    std::vector<QPointer<TraceLine>> m_avoid;
    QString m_name;
    QString m_label;
    bool m_html = false;
    bool m_labelBelow = false;
    double m_labelPos = 0.5;
    double m_textWidth = 0;
    QColor m_labelColor{Qt::black};
    std::optional<QFont> m_labelFont;
    double m_markerPos = 1;
    double m_markerSize = 0;
    // The rich label laid out, kept while its markup, font and width stay: laying it out
    // again costs more than drawing it, in every frame.
    std::shared_ptr<QTextDocument> m_doc;
    QString m_docHtml;
    QFont m_docFont;
    double m_docWidth = 0;
};

class Tracewindow : public QMainWindow {
    Q_OBJECT
    // The project renames an open item through this name.
    Q_PROPERTY(QString itemname READ itemnameText WRITE setItemname)
public:
    // `data` is accepted and not used: a recording is bound with setmodel.
    explicit Tracewindow(QWidget *parent = nullptr, OrvSamDataPtr data = {});
    ~Tracewindow() override;

    // One row of the action table.
    struct ActionRow {
        const char *objectName;
        const char *caption;
        // 0: toolBar, 1: toolBarAnalysis
        int toolbar;
        bool checkable;
        const char *slot;
        void (Tracewindow::*method)();
        const char *icon;
        const char *shortcut; // null: none
    };
    // The 23 rows, in table order.
    static const std::vector<ActionRow> &actionTable();

    // --- item properties; a key absent from `info` throws std::out_of_range
    QString widgettype() const;
    QString rootitem() const;
    QString childitem() const;
    QString itemname() const;
    void setItemname(const QString &name);
    // The item name, empty when `info` has none.
    QString itemnameText() const;

    // --- view range, in data units (seconds on x, the channel's unit on y)
    std::pair<double, double> xaxisrange() const;
    std::pair<double, double> yaxisrange() const;
    double viewdx() const;
    double viewdy() const;

    // --- binding and tree
    // Binds the project's recording itself; keeps a structural backup for reset.
    void setmodel(OrvSamDataPtr datas);
    void buildtree();
    std::pair<std::optional<std::string>, std::optional<std::string>>
    getcurrentTreeSelected() const;
    void updateview();
    // Redraws the shown channel (view limits, labels, level lines); refits when `autoscale`.
    void updateplot(bool autoscale = true);
    // True when the recording, its first sweep or the shown channel holds nothing to draw;
    // the window then says so in the plot area.
    bool showsEmpty() const { return m_emptyNotice != nullptr && !m_emptyText.isEmpty(); }
    QString emptyText() const { return m_emptyText; }
    // True while the shown channel's pyramid is built on a worker: its trace is not drawn yet.
    bool drawing() const { return m_pyramidJob != nullptr; }
    // A trace this long has its pyramid built on a worker, with its progress in the status
    // bar: the first pass over a long recording read from the disk takes seconds.
    static constexpr size_t kBuildAside = size_t(1) << 23;

    // --- cursors
    void addcurose();
    void updatecurosebound();
    void updatecurose(TraceLine *ev);
    static QString cursortext(const QString &name, const QString &pos);
    // "{:.2f} ms" of d * 1000 for d <= 1, else "{:.2f} s".
    static QString distancetext(double d);
    // The status readout at cursor 1: every channel of the shown sweep, a channel shorter than
    // the index reads "name: beyond the end".
    QString readoutAt(int64_t index) const;

    // --- level lines
    void guessbaselineandsignal();
    void addlevelline(double baseline, double signalstep);
    void updatelevelline(TraceLine *ev);

    // --- playback
    void viewstart();
    void viewpause();
    void update_view_range();
    void slider_changed(int value);
    // The timer interval of speed choice `index`: speed_base[index] * 100 ms.
    int playbackInterval(int index) const;

    // --- tool bars
    QToolBar *addnewtoolbar(const QString &obname, Qt::ToolBarArea area = Qt::TopToolBarArea);
    void createtoolbaraction();
    void setIcon(QAction *item, const QString &ico);
    QAction *action(const QString &objectName) const;

    // --- the window's own slots of the action table
    virtual void reset();
    virtual void extendcursor();
    virtual void bringcursors();
    virtual void bringcursor1();
    virtual void bringcursor2();
    // Switches automatic ranging on: the view fits the whole channel, and again after every
    // change of the data, until the user pans or zooms.
    virtual void autoscale();
    bool autoRange() const { return m_autoRange; }

    // --- slots of the action table the recording viewer supplies
    virtual void signalpsd();
    virtual void transtotable();
    virtual void exportdata();
    virtual void datadetrend();
    virtual void signalreverse();
    virtual void allpointhist();
    virtual void ivcurve();
    virtual void dropdatamultirange();
    virtual void concatsweep();
    virtual void openParmDialog();
    virtual void denoise();
    virtual void filter();
    virtual void fitbaseline();
    virtual void dataeval();
    virtual void superlesTimeFreq();
    virtual void transtomanual();
    virtual void tomusic();

    // --- fields
    QString skinstyle;
    std::function<QString(const char *context, const char *text)> translate;
    ValueDict tag;
    ValueDict info;
    TraceLine *baselinecurose = nullptr;
    TraceLine *levelcurose = nullptr;
    DataStatusbar *statusbar = nullptr;
    QToolBar *toolBarAnalysis = nullptr;
    QCustomPlot *pw = nullptr;
    plot::TracePlottable *plotDataitem = nullptr;
    // The plot's axis rect: holds the visible range that playback moves.
    QCPAxisRect *vb = nullptr;
    // A preview curve the viewer adds to pw (and removes); none after construction.
    QCPAbstractPlottable *tempplotDataitem = nullptr;

    // The view model of the bound recording; null before setmodel.
    std::unique_ptr<Tracemodel> model;
    // The recording as bound: a snapshot sharing the channels' chunks, which edits never
    // write into (they make new chunks).
    OrvSamDataPtr backupdata;
    // Where written chunks spill (beside the project); the system's temporary folder if empty.
    std::string spillfolder;
    std::vector<std::pair<std::string, std::vector<std::string>>> treedict;
    struct TreeNode {
        QTreeWidgetItem *id = nullptr;
        std::vector<std::pair<std::string, QTreeWidgetItem *>> subtree;
    };
    std::vector<std::pair<std::string, TreeNode>> treenode;
    std::pair<std::optional<std::string>, std::optional<std::string>> currentview;

    TraceLine *cv1 = nullptr;
    TraceLine *cv2 = nullptr;

    std::vector<std::pair<QString, QAction *>> actioncontainer;

    // Form members.
    QWidget *centralwidget = nullptr;
    QTreeWidget *treeWidget = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QToolBar *toolBar = nullptr;

    // Playback strip.
    QPushButton *btn_start = nullptr;
    QPushButton *btn_pause = nullptr;
    QLabel *s_label = nullptr;
    QComboBox *speed_Combox = nullptr;
    std::vector<double> speed_base{2, 1, 0.5, 0.2, 0.1};
    QSlider *slider = nullptr;
    QHBoxLayout *hLayout_view = nullptr;
    QTimer *timer = nullptr;
    double ptr = 0;

signals:
    void closeSignal(const orvane::ValueDict &info, const QString &title);
    // The bound recording, the project's own, was written (samples, sweeps, a reset).
    void edited();
    void extrateSignal(const QString &name, std::shared_ptr<orvane::OrvTbModel> workbook,
                       const QString &rootitem);
    void psdsignal(const orvane::ValueDict &info, const orvane::ValueDict &result);
    void manualSignal(const orvane::ValueDict &info, const orvane::ValueDict &segment);
    void sigVisualanalysis(const orvane::ValueDict &request);
    void transdatasignal(const orvane::ValueDict &info,
                         std::shared_ptr<orvane::OrvTbModel> workbook);
    void sigIVcurve(const orvane::ValueDict &request);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The base body of a viewer slot: says the action is not available here.
    void notAvailable(const char *slot);
    // The next updateplot follows a write of samples [first, last) of the shown channel and
    // nothing else, so the trace's pyramid is made again only over that range.
    void changedRange(size_t first, size_t last) { m_changed = std::pair(first, last); }

private:
    // The end of updateplot, once the trace's pyramid is made.
    void finishPlot(bool autoscaleView, bool dropRead);
    struct PyramidJob;
    void buildAside(bool dropRead);
    // How the file of the samples on screen changed on disk, as far as a zoom must know.
    std::optional<std::string> drawnChange() const;
    void pyramidBuilt(const std::shared_ptr<PyramidJob> &job);
    // Drops the pyramid being built, if any; true when there was one.
    bool cancelPyramid();
    std::shared_ptr<PyramidJob> m_pyramidJob;
    QTimer *m_pyramidProgress = nullptr;
    void showEmpty(const QString &text);
    void clearEmpty();
    // Keeps the x range inside the first and last sample time.
    void clampXRange();
    // Fits both axes to the drawn channel.
    void fitView();
    void placeLevelLabels();
    // The samples the trace plottable reads: a handle keeps them alive while drawn.
    SampleArray m_drawn;
    std::optional<std::pair<size_t, size_t>> m_changed;
    std::optional<std::pair<double, double>> m_xlimits;
    bool m_autoRange = true;
    bool m_fitting = false;
    // The cursors' movement bounds; the upper one ends playback.
    std::optional<std::pair<double, double>> m_cursorBounds;
    // The y axis's name and unit, made again when the shown channel's differ.
    QPointer<plot::SiAxisUnits> m_xUnits, m_yUnits;
    std::pair<std::string, std::string> m_yUnitsOf;
    QLabel *m_emptyNotice = nullptr;
    QString m_emptyText;
    std::unique_ptr<Ui::Traceviewer> ui;
};

} // namespace orvane::gui
