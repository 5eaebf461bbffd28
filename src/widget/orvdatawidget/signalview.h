#pragma once

// The event signal view: the events an extraction found, drawn over the measured current and
// the fitted levels of its fit array. It opens on an overall preview; Return, Right and Left
// step through the events, Escape draws the preview again, A overlays every event aligned at
// its window's start. It never changes the sheet it is given.

#include "lib/frame/frame.h"
#include "utils/orvbase/orvarray.h"
#include "widget/itemwindow.h"

#include <QFont>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPTextElement;
class QVBoxLayout;

namespace orvane::gui {

class TraceLine;

class Cavas2DSignalview : public QWidget, public ItemWindow {
    Q_OBJECT
public:
    // `data`: the fit array (rows of time in ms, current, fitted levels and, for the adept
    // models, a second fit), held, not copied. `signal`: the event table with the attributes
    // "model", "Range" and optionally "fs". Throws std::invalid_argument naming a missing
    // attribute, a missing column or a fit array with too few columns.
    Cavas2DSignalview(std::shared_ptr<const frame::Frame> data, const OrvArray &signal,
                      QWidget *parent = nullptr);
    ~Cavas2DSignalview() override;

    QString widgettype() const override { return QStringLiteral("SignalFigure"); }

    void _initplot();
    void updateview();
    void mergeviewsignal();
    void updateVLINE(double value);
    // The column position of a long name (the first match); throws naming it when absent.
    size_t cnth(const std::string &longname) const;
    // The rows [start, end) of the fit array that show event `row`, clipped to the array.
    std::pair<size_t, size_t> eventWindow(size_t row, bool merged) const;

    ValueDict tag;
    QVBoxLayout *verticalLayout = nullptr;
    QCustomPlot *pw = nullptr;
    QFont font;
    std::shared_ptr<const frame::Frame> fitdata;
    frame::Frame signal;
    std::string model;
    std::vector<std::string> longname;
    double fs = 100000;
    double range0 = 0;
    int rowcount = 0;
    int viewindex = 0;
    TraceLine *vLine = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::span<const double> fitColumn(size_t k) const;
    double cell(size_t row, const char *name) const;
    void plotRange(size_t column, size_t first, size_t last, const QPen &pen, bool dots,
                   double shift = 0);
    void setLabels(const QString &title);
    mutable std::vector<std::vector<double>> m_converted;
    QCPTextElement *m_title = nullptr;
};

} // namespace orvane::gui
