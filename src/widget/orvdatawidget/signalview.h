#pragma once

// The event signal view: the events an extraction found, drawn over the measured current and
// the fitted levels of its fit array. It opens on an overall preview; Return, Right and Left
// step through the events, Escape draws the preview again, A overlays every event aligned at
// its window's start. It never changes the sheet it is given, and never copies the fit array:
// long stretches are drawn as the minimum and maximum of each small block (peak decimation),
// read on a worker with a percentage below the plot while the window stays usable.

#include "lib/frame/frame.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvarray.h"
#include "widget/itemwindow.h"

#include <QFont>
#include <QMouseEvent>
#include <QPen>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPTextElement;
class QProgressBar;
class QThread;
class QTimer;
class QVBoxLayout;

namespace orvane::plot {
class SiAxisUnits;
}

namespace Ui {
class BaseForm;
}

namespace orvane::gui {

class TraceLine;

class Cavas2DSignalview : public QWidget, public ItemWindow {
    Q_OBJECT
public:
    // `data`: the fit array (rows of time in ms, current, fitted levels and, for the adept
    // models, a second fit), held, not copied. `signal`: the event table with the attributes
    // "model", "Range" and optionally "fs". Throws std::invalid_argument naming a missing
    // attribute, a missing column or a fit array with too few columns.
    Cavas2DSignalview(FitArrayPtr data, const OrvArray &signal, QWidget *parent = nullptr);
    ~Cavas2DSignalview() override;

    QString widgettype() const override { return QStringLiteral("SignalFigure"); }
    // The document area sizes a new view by its hint; the layout's own (a plot's minimum) is
    // too small to read a trace in.
    QSize sizeHint() const override { return QSize(640, 480); }

    void _initplot();
    void updateview();
    void mergeviewsignal();
    void updateVLINE(double value);
    // The column position of a long name (the first match); throws naming it when absent.
    size_t cnth(const std::string &longname) const;
    // The rows [start, end) of the fit array that show event `row`, clipped to the array.
    std::pair<size_t, size_t> eventWindow(size_t row, bool merged) const;
    // True while a drawing's samples are still being read on the worker.
    bool busy() const;
    // Samples a drawing reads on the GUI thread at most; more go to the worker.
    static constexpr size_t kInlineSamples = size_t(1) << 22;
    // Stretches longer than this are drawn as 2 * kBlocks points (a minimum and a maximum per
    // block, several blocks to a pixel column of any screen), so a paint stays short.
    static constexpr size_t kRawPoints = size_t(1) << 16;
    static constexpr size_t kBlocks = size_t(1) << 14;

    ValueDict tag;
    // The base form: one borderless column; the plot and the progress bar go into it.
    std::unique_ptr<Ui::BaseForm> ui;
    QVBoxLayout *verticalLayout = nullptr;
    QCustomPlot *pw = nullptr;
    QFont font;
    FitArrayPtr fitdata;
    frame::Frame signal;
    std::string model;
    std::vector<std::string> longname;
    double fs = 100000;
    // The table's "Range" attribute as given, and its first element (the start of the analysed
    // stretch in seconds), the only one the view uses.
    ValueList range;
    double range0 = 0;
    int rowcount = 0;
    int viewindex = 0;
    TraceLine *vLine = nullptr;

public slots:
    // Hooks left for stepping and for following the mouse; they do nothing, and nothing calls
    // or connects them.
    void nextview() {}
    void mouseMoved(QMouseEvent *event) { Q_UNUSED(event) }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // One curve to draw: rows [first, last) of a fit-array column against the time column,
    // shifted to start at 0 when `fromStart`.
    struct Curve {
        size_t column = 1, first = 0, last = 0;
        QPen pen;
        bool dots = false, fromStart = false;
        QVector<double> x, y; // filled by the reading
    };
    struct Job;
    double cell(size_t row, const char *name) const;
    // Reads the curves (on the worker when they hold more than kInlineSamples samples) and
    // hands them to `done`; a later drawing drops an earlier one still being read.
    void draw(std::vector<Curve> curves, std::function<void(std::vector<Curve> &)> done);
    static void readCurve(const FitArray &data, Curve &c, Job &job);
    void addCurves(const std::vector<Curve> &curves);
    void stopJob();
    void setLabels(const QString &title);
    // The axis titles in the language shown.
    void labelAxes();
    QCPTextElement *m_title = nullptr;
    QPointer<plot::SiAxisUnits> m_xUnits, m_yUnits;
    QProgressBar *m_progress = nullptr;
    QTimer *m_progressTimer = nullptr;
    std::unique_ptr<QThread> m_worker;
    std::shared_ptr<Job> m_job;
    // The overall preview once read: Escape draws it again at once.
    std::vector<Curve> m_preview;
};

} // namespace orvane::gui
