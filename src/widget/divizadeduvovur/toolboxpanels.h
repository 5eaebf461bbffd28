#pragma once

// The shell of the nanopore toolbox window: the form, the theme, the action table and its
// tool bars, the trace plot with its cursors, region selector and markers, the context menus
// of the signal list and the event table, progress, and closing while a batch runs. The
// toolbox window derives from it and provides the operations the actions trigger.

#include "lib/value/value.h"
#include "widget/divizadeduvovur/poresignalmodel.h"

#include "lib/plot/trace.h"

#include "ui_toolboxmainform.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <optional>

class QCustomPlot;
class QCPGraph;
class QMenu;
class QThread;

namespace orvane {
class OrvTbModel;
namespace gui {
class DataStatusbar;
class TraceLine;
} // namespace gui
namespace toolboxworkers {
class RunBatch;
}
} // namespace orvane

namespace orvane::toolboxpanels {

// A region whose first boundary carries a black label at 0.97 along the line; dragged as any
// region is, unless told otherwise.
class LinearRegionLabled : public plot::LinearRegion {
    Q_OBJECT
public:
    // A vertical region [from, to] on the plot's x axis.
    LinearRegionLabled(const QString &labelame, QCustomPlot *plot, double from, double to);
    const QString &label() const { return m_label; }
    void setMovable(bool on) { m_movable = on; }
    bool movable() const { return m_movable; }

protected:
    void draw(QCPPainter *painter) override;
    void mousePressEvent(QMouseEvent *event, const QVariant &details) override;

private:
    QString m_label;
    bool m_movable = true;
};

class DivizadeDuvoVurUi : public QMainWindow, public Ui::nanoporeMain {
    Q_OBJECT
public:
    // `parent` is accepted and not used: the window is always top-level.
    explicit DivizadeDuvoVurUi(QWidget *parent = nullptr,
                               std::optional<ValueDict> info = std::nullopt);
    ~DivizadeDuvoVurUi() override;

    // One row of the action table.
    struct ActionRow {
        const char *obname;
        const char *text;
        const char *actionwidget; // menu object name, or null
        bool checkable;
        void (DivizadeDuvoVurUi::*callback)();
        const char *ico;      // null: none
        const char *shortcut; // null: none
    };
    static const std::vector<ActionRow> &actionTable();

    void updatewindowTitle();
    void setIcon(QAction *item, const QString &ico) const;
    void setIcon(QMenu *item, const QString &ico) const;
    bool editermode() const;
    void changeeidtmode();

    // --- visible range of the trace plot, in seconds and the trace's unit
    double viewdx() const;
    double viewdy() const;
    std::pair<double, double> xaxisrange() const;
    std::pair<double, double> yaxisrange() const;

    // --- items on the trace plot
    void addcurose();
    void bringcursor1();
    void bringcursor2();
    void addselecter();
    void bringcursors();
    void addsigLabel(const QString &labelame, std::pair<double, double> values);
    void addarrowlabel(const QString &labelame, std::pair<double, double> values);
    void addsigmarker(const QString &labelame, std::pair<double, double> values);
    void autorange();
    void crosshair();

    // --- menus and selection
    void tbmenu();
    void listviewMenu();
    QList<int> tbselrows() const;
    int currentsignalindex() const;

    void updateprogress(int index);
    void setqss();

    // While a run changes or reads the model, the actions that change it are off. `running`
    // false enables them again.
    void setBatchRunning(bool running);
    // The worker and thread of the run in progress; closing the window then asks, stops the
    // run, waits for it and only then closes.
    void watchBatch(toolboxworkers::RunBatch *worker, QThread *thread);
    bool batchRunning() const;

    // --- what the subclass provides: the trace, and the operations of the action table
    virtual const Samples &rawdata() const = 0;
    virtual const Samples &rawtime() const = 0;
    // The number of samples on the time axis and the time of sample i: from rawtime() unless
    // the subclass has them without the array.
    virtual size_t timeCount() const;
    virtual double timeAt(size_t i) const;
    // The number of samples and sample i: from rawdata() unless the subclass reads them where
    // they lie.
    virtual size_t sampleCount() const;
    virtual double sampleAt(size_t i) const;
    virtual std::optional<double> fs() const = 0;

    virtual void loadmodel() = 0;
    virtual void savemodel() = 0;
    virtual void plotrawdata() = 0;
    virtual void plotrawdatawithfitdata() = 0;
    virtual void alysisDialog() = 0;
    virtual void entrymanualsplit() = 0;
    virtual void addsignal() = 0;
    virtual void resetallsignal() = 0;
    virtual void deleteallsignal() = 0;
    virtual void querymarksignal() = 0;
    virtual void unmarksignalall() = 0;
    virtual void exportTableResult() = 0;
    virtual void exportmarkersignal() = 0;
    virtual void exportRawData() = 0;
    virtual void startipythgon() = 0;
    virtual void buildstaticsFigure() = 0;
    virtual void allpointhist() = 0;
    virtual void stftallsignal() = 0;
    virtual void signalPSD() = 0;
    virtual void superletsanalysis() = 0;
    virtual void rcplotallsignal() = 0;
    virtual void deletesignal() = 0;
    virtual void marksignal() = 0;
    virtual void unmarksignal() = 0;

    QString skinstyle;
    gui::DataStatusbar *statusbar = nullptr;
    QString workmodel = QStringLiteral("signalmode");
    std::optional<ValueDict> info;
    std::optional<QString> savefilename;
    QString workfolder;
    QMap<QString, QMenu *> menuContainer;
    QMap<QString, QAction *> actioncontainer;
    QStringList batchaction;
    // Actions and buttons that change the model, off while a run works on it.
    QStringList modelaction;
    QCustomPlot *pw = nullptr;
    gui::TraceLine *cv1 = nullptr;
    gui::TraceLine *cv2 = nullptr;
    plot::LinearRegion *lr = nullptr;
    plot::InfiniteLine *vLine = nullptr;
    plot::InfiniteLine *hLine = nullptr;
    QCPGraph *s1 = nullptr; // the manual splitting markers; the subclass makes it
    QMenu *tbcontextMenu = nullptr;
    QMenu *listcontextMenu = nullptr;

signals:
    void applytable(std::shared_ptr<orvane::OrvTbModel> table, const QString &name,
                    const orvane::ValueDict &info);
    void closesignal(const QString &id);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void addmenu();
    void createtoolbaraction();
    QIcon iconFor(const QString &ico) const;
    std::pair<double, double> timeBounds() const;
    std::optional<std::pair<double, double>> regionStart(std::pair<double, double> values) const;
    void stopBatchAndWait();

    QPointer<toolboxworkers::RunBatch> m_batch;
    QPointer<QThread> m_thread;
};

} // namespace orvane::toolboxpanels
