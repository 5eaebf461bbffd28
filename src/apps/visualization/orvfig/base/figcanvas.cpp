/*
 * Shows a plot figure and turns Qt mouse and key input into canvas events for connected handlers.
 * The input methods build an event with eventAt, name it and pass it to dispatch; presses first
 * run the pick handlers. In pan or zoom mode the mouse goes to the base view instead, and
 * m_forward ties a press to the moves and release that follow it. Changes are drawn through
 * draw_idle and its timer, through redraw, or in paintEvent while a redraw waits, with the layout
 * settled before the rebuild. Events count y upwards from the bottom, widget positions downwards
 * from the top.
 */
#include "apps/visualization/orvfig/base/figcanvas.h"

#include "widget/basewidget/asker.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace orvane::visualization {

namespace {

int buttonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        // Other buttons, such as the side buttons, give 0, which is also the value of an event
        // that has no button.
        return 0;
    }
}

std::string keyName(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Delete:
        return "delete";
    case Qt::Key_Backspace:
        return "backspace";
    case Qt::Key_Escape:
        return "escape";
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return "enter";
    case Qt::Key_Control:
        return "control";
    case Qt::Key_Shift:
        return "shift";
    case Qt::Key_Alt:
        return "alt";
    default:
        // Letters come in lower case even with shift held; a key that yields no text gives an
        // empty name.
        return e->text().toLower().toStdString();
    }
}

} // namespace

FigureCanvas::FigureCanvas(std::shared_ptr<plot::Figure> figure, QWidget *parent)
    : plot::FigureView(parent), m_fig(std::move(figure))
{
    // A single shot with a zero interval fires once when control returns to the event loop.
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure redraw"), [&] { redraw(); });
    });
    setEditableFigure(m_fig);
    setMode(Mode::None);
    // Without tracking, Qt sends move events only while a button is held, so hovering would reach
    // no handler.
    setMouseTracking(true);
    fitToFigure();
}

int FigureCanvas::mpl_connect(const std::string &event,
                              std::function<void(const CanvasEvent &)> handler)
{
    // Both kinds of handler take ids from one counter, so an id sits in one map only and
    // mpl_disconnect can try both. The maps are ordered by id, so handlers run in the order they
    // were connected.
    const int cid = m_nextCid++;
    m_handlers[cid] = {event, std::move(handler)};
    return cid;
}

int FigureCanvas::mpl_connect_pick(std::function<void(const PickEvent &)> handler)
{
    const int cid = m_nextCid++;
    m_pickHandlers[cid] = std::move(handler);
    return cid;
}

void FigureCanvas::mpl_disconnect(int cid)
{
    m_handlers.erase(cid);
    m_pickHandlers.erase(cid);
}

void FigureCanvas::draw_idle()
{
    // Starting a running timer restarts it, so several calls lead to one redraw, while the signal
    // goes out at each call.
    m_idle.start();
    emit drawRequested();
}

void FigureCanvas::redraw()
{
    // A deferred redraw still waiting would only repeat this one.
    m_idle.stop();
    if (size() != QSize(m_fig->widthPixels(), m_fig->heightPixels()))
        fitToFigure();
    settleLayout();
    rebuild();
}

void FigureCanvas::settleLayout()
{
    // Each pass starts from the figure's reference margins, so one gives the margins the
    // settings give, whatever the draws before.
    m_fig->execute_layout();
}

void FigureCanvas::paintEvent(QPaintEvent *event)
{
    // A deferred redraw still waiting is made now, so that the paint of a window being shown
    // draws the figure once rather than once before the redraw and once after it.
    if (m_idle.isActive() && size() == QSize(m_fig->widthPixels(), m_fig->heightPixels()))
        gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure redraw"), [&] {
            // Stopped first, so that the timer does not draw the same state again. When the sizes
            // differ this branch is not taken: the timer's redraw then resizes the widget before
            // it draws.
            m_idle.stop();
            settleLayout();
            rebuild();
        });
    FigureView::paintEvent(event);
}

void FigureCanvas::fitToFigure()
{
    resize(m_fig->widthPixels(), m_fig->heightPixels());
}

void FigureCanvas::setMode(Mode mode)
{
    m_mode = mode;
    // Zoom works through the rubber band, Pan through dragging and the wheel; None switches both
    // off, which leaves the mouse to the connected handlers.
    setSelectionRectMode(mode == Mode::Zoom ? QCP::srmZoom : QCP::srmNone);
    setInteractions(mode == Mode::Pan ? QCP::Interactions(QCP::iRangeDrag | QCP::iRangeZoom)
                                      : QCP::Interactions());
}

plot::Axes *FigureCanvas::axesAt(const QPointF &pos) const
{
    // The axes drawn last (a twin over its base) is the one under the pointer.
    const auto &axes = m_fig->get_axes();
    for (auto it = axes.rbegin(); it != axes.rend(); ++it) {
        // The frameless overlay that carries the free figure texts is no axes of the figure.
        if (!(*it)->axison() && (*it)->titleLeft.text == "orvane:figtext")
            continue;
        const QCPAxisRect *rect = axisRectFor(it->get());
        if (rect && rect->rect().contains(pos.toPoint()))
            return it->get();
    }
    return nullptr;
}

CanvasEvent FigureCanvas::eventAt(const QPointF &pos) const
{
    CanvasEvent e;
    e.x = pos.x();
    // Qt counts y from the top: on a canvas 400 high, a position 100 down becomes y = 300. The
    // data position below is taken from the unflipped point, since axis rects lie in widget
    // pixels; outside the axes it stays empty.
    e.y = height() - pos.y();
    e.inaxes = axesAt(pos);
    if (e.inaxes) {
        const QCPAxisRect *rect = axisRectFor(e.inaxes);
        e.xdata = rect->axis(QCPAxis::atBottom)->pixelToCoord(pos.x());
        e.ydata = rect->axis(QCPAxis::atLeft)->pixelToCoord(pos.y());
    }
    return e;
}

QPointF FigureCanvas::widgetPos(double x, double y) const
{
    return {x, height() - y};
}

std::pair<double, double> FigureCanvas::toFigureFraction(double x, double y) const
{
    // Here y already runs upwards, so (400, 150) on an 800 by 600 canvas gives (0.5, 0.25). The
    // lower bound of 1 avoids dividing by zero.
    return {x / std::max(1, width()), y / std::max(1, height())};
}

std::pair<double, double> FigureCanvas::toAxesFraction(const plot::Axes *ax, double x,
                                                       double y) const
{
    const QCPAxisRect *rect = axisRectFor(ax);
    if (!rect)
        throw std::invalid_argument("the axes is not drawn on this canvas");
    const QRect r = rect->rect();
    const QPointF p = widgetPos(x, y);
    // With a rect top of 50 and a height of 200, a widget y of 100 gives (50 + 200 - 100) / 200 =
    // 0.75. Points outside the axes give fractions below 0 or above 1.
    return {(p.x() - r.left()) / std::max(1, r.width()),
            (r.top() + r.height() - p.y()) / std::max(1, r.height())};
}

std::pair<double, double> FigureCanvas::dataToDisplay(const plot::Axes *ax, double xd,
                                                      double yd) const
{
    const QCPAxisRect *rect = axisRectFor(ax);
    if (!rect)
        throw std::invalid_argument("the axes is not drawn on this canvas");
    // The reverse of the data position in eventAt: the axes give widget pixels, and y is then
    // flipped to display pixels.
    const double px = rect->axis(QCPAxis::atBottom)->coordToPixel(xd);
    const double py = rect->axis(QCPAxis::atLeft)->coordToPixel(yd);
    return {px, height() - py};
}

void FigureCanvas::dispatch(const CanvasEvent &e)
{
    // Handlers may connect or disconnect others while running.
    std::vector<std::function<void(const CanvasEvent &)>> run;
    // The matching handlers are copied out first, so that changes to the map cannot upset the
    // loop. One disconnected during the run still gets this event; one connected during it waits
    // for the next.
    for (const auto &[cid, h] : m_handlers)
        if (h.first == e.name)
            run.push_back(h.second);
    for (const auto &f : run)
        f(e);
}

void FigureCanvas::press(QMouseEvent *event, bool dblclick)
{
    m_lastPos = event->position();
    CanvasEvent e = eventAt(event->position());
    e.name = "button_press_event";
    e.button = buttonNumber(event->button());
    e.dblclick = dblclick;
    // In pan and zoom modes neither pick nor press handlers run. The signal goes out before the
    // base view sees the press, while the old limits still stand.
    if (m_mode != Mode::None) {
        emit viewAboutToChange();
        m_forward = true;
        plot::FigureView::mousePressEvent(event);
        return;
    }
    // Picks of a press come before the press itself, as in the plotting library.
    const Pick p = pick(event->position());
    // An artist counts as picked only if its axes' list holds it and it has a picker set.
    plot::Artist *artist = nullptr;
    if (p.axes && p.artist)
        for (const auto &a : p.axes->artists())
            if (a.get() == p.artist && a->get_picker())
                artist = a.get();
    const plot::Legend *lg = p.axes ? p.axes->get_legend() : nullptr;
    const bool legend = p.legend && lg && lg->draggable;
    if (artist || legend) {
        PickEvent pe{artist, const_cast<plot::Axes *>(p.axes), legend, e};
        // The pick carries a copy of the press under its own name; `e` keeps the name that
        // dispatch matches on.
        pe.mouseevent.name = "pick_event";
        std::vector<std::function<void(const PickEvent &)>> run;
        for (const auto &[cid, h] : m_pickHandlers)
            run.push_back(h);
        for (const auto &f : run)
            f(pe);
    }
    // Only a single left press starts a legend drag; the press handlers still run afterwards.
    if (legend && e.button == 1 && !dblclick) {
        m_forward = true;
        plot::FigureView::mousePressEvent(event);
    }
    dispatch(e);
}

void FigureCanvas::mousePressEvent(QMouseEvent *event)
{
    // Takes the keyboard focus, so that keys pressed after a click come to keyPressEvent.
    setFocus();
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure canvas press"),
                 [&] { press(event, false); });
}

void FigureCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure canvas double click"),
                 [&] { press(event, true); });
}

void FigureCanvas::mouseMoveEvent(QMouseEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure canvas motion"), [&] {
        m_lastPos = event->position();
        // The base view gets only moves that follow a forwarded press. pointerMoved goes out in
        // every mode, the motion event to handlers only outside pan and zoom.
        if (m_forward)
            plot::FigureView::mouseMoveEvent(event);
        CanvasEvent e = eventAt(event->position());
        e.name = "motion_notify_event";
        emit pointerMoved(e);
        if (m_mode == Mode::None)
            dispatch(e);
    });
}

void FigureCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure canvas release"), [&] {
        // A pan or zoom ends with viewChanged and no release event; a legend drag ends here too,
        // but its release still goes on to the handlers.
        if (m_forward) {
            m_forward = false;
            plot::FigureView::mouseReleaseEvent(event);
            if (m_mode != Mode::None) {
                emit viewChanged();
                return;
            }
        }
        if (m_mode != Mode::None)
            return;
        CanvasEvent e = eventAt(event->position());
        e.name = "button_release_event";
        e.button = buttonNumber(event->button());
        dispatch(e);
    });
}

void FigureCanvas::keyPressEvent(QKeyEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure canvas key"), [&] {
        // A key event carries the pointer's last place on the canvas.
        CanvasEvent e = eventAt(m_lastPos);
        e.name = "key_press_event";
        e.key = keyName(event);
        dispatch(e);
    });
}

} // namespace orvane::visualization
