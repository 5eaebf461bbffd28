#pragma once

#include "lib/plot/figureview.h"

#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::visualization {

// A canvas event in the plotting library's terms: display pixels with the origin at the lower
// left, the data position in the axes under the pointer, the button (1 left, 2 middle, 3
// right) and the key name ("delete", "escape", letters in lower case).
struct CanvasEvent {
    std::string name;
    double x = 0, y = 0;
    std::optional<double> xdata, ydata;
    plot::Axes *inaxes = nullptr;
    int button = 0;
    bool dblclick = false;
    std::string key;
};

// A pick: the pickable artist (or the legend) under a press, with its axes.
struct PickEvent {
    plot::Artist *artist = nullptr;
    plot::Axes *axes = nullptr;
    bool legend = false;
    CanvasEvent mouseevent;
};

// The figure canvas of an editable figure window: shows the figure at its own pixel size,
// reports presses, picks, motion, releases and keys as canvas events, and hands the mouse to
// panning or rubber-band zooming while the tool bar is in one of those modes. A held
// draggable legend is moved by the canvas itself, as the plotting library does.
class FigureCanvas : public plot::FigureView {
    Q_OBJECT
public:
    enum class Mode { None, Pan, Zoom };
    explicit FigureCanvas(std::shared_ptr<plot::Figure> figure, QWidget *parent = nullptr);

    plot::Figure &figure() const { return *m_fig; }
    const std::shared_ptr<plot::Figure> &sharedFigure() const { return m_fig; }

    // Connects a handler to "button_press_event", "pick_event", "button_release_event",
    // "motion_notify_event" or "key_press_event"; returns the connection id.
    int mpl_connect(const std::string &event, std::function<void(const CanvasEvent &)> handler);
    int mpl_connect_pick(std::function<void(const PickEvent &)> handler);
    void mpl_disconnect(int cid);

    // Deferred redraw: changes of the model are drawn once, when control returns to the loop.
    void draw_idle();
    // Immediate rebuild and redraw (tests, exports).
    void redraw();
    // Resizes the widget to the figure's pixel size.
    void fitToFigure();

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // Display pixels (origin lower left) <-> widget positions, and figure and axes fractions.
    CanvasEvent eventAt(const QPointF &pos) const;
    QPointF widgetPos(double x, double y) const;
    std::pair<double, double> toFigureFraction(double x, double y) const;
    std::pair<double, double> toAxesFraction(const plot::Axes *ax, double x, double y) const;
    std::pair<double, double> dataToDisplay(const plot::Axes *ax, double xd, double yd) const;
    plot::Axes *axesAt(const QPointF &pos) const;

signals:
    // draw_idle was called: the figure changed, or is to be drawn again as it stands.
    void drawRequested();
    // A pan or zoom changed the view limits (the tool bar records the view).
    void viewChanged();
    void viewAboutToChange();
    void pointerMoved(const CanvasEvent &event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void press(QMouseEvent *event, bool dblclick);
    void dispatch(const CanvasEvent &e);
    void settleLayout();
    std::shared_ptr<plot::Figure> m_fig;
    Mode m_mode = Mode::None;
    int m_nextCid = 1;
    std::map<int, std::pair<std::string, std::function<void(const CanvasEvent &)>>> m_handlers;
    std::map<int, std::function<void(const PickEvent &)>> m_pickHandlers;
    QTimer m_idle;
    // The plot layer's own drag runs while a legend is held (or in pan and zoom modes).
    bool m_forward = false;
    QPointF m_lastPos{-1, -1};
};

} // namespace orvane::visualization
