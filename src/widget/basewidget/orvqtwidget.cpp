/*
 * Implements the windows' shared widgets: a frameless main window with its own title bar, a
 * frameless plain window, a status bar, a small text box and helpers that keep windows and choice
 * boxes within their screen. A frameless window rebuilds its ResizeZones on each resize; hover
 * events pick the cursor from them, a press picks the drag, moves resize and the release ends it.
 * The menu bar does the same for moving the window, with a press offset as its state. Handlers run
 * their work inside guarded, so an exception is reported and does not reach Qt's event loop.
 */
#include "widget/basewidget/orvqtwidget.h"

#include "config/settingsstore.h"
#include "widget/basewidget/asker.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>

// Q_INIT_RESOURCE declares a function and so cannot be used inside a namespace; this wrapper
// stands outside for that reason.
static void initStyleResources()
{
    Q_INIT_RESOURCE(style);
}

namespace orvane::gui {

namespace {

bool onWayland()
{
    // A prefix test, since the platform plugin may also be named "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

void registerStyleResources()
{
    // The initializer of a static local runs once, so each constructor that needs the icons can
    // call this without a check.
    static const bool done = (initStyleResources(), true);
    (void)done;
}

QFont applicationMenuFont()
{
    QFont font;
    font.setPointSize(10);
    return font;
}

ORVMenu::ORVMenu(QWidget *parent) : QMenu(parent)
{
    setMouseTracking(true);
    setFont(applicationMenuFont());
    // Style sheets name a class in a namespace with "--" between the parts.
    setStyleSheet(QStringLiteral(".orvane--gui--ORVMenu{border-style:none;}"));
}

ORVAction::ORVAction(QObject *parent) : QAction(parent)
{
    setFont(applicationMenuFont());
}

ORVMeauBar::ORVMeauBar(QWidget *parent) : QMenuBar(parent)
{
    setFont(applicationMenuFont());
}

OrvStatusbar::OrvStatusbar(QWidget *parent) : QStatusBar(parent)
{
    registerStyleResources();
    // Made without a parent: addPermanentWidget hands the label, and the button below, to the
    // status bar, which then deletes them.
    memlabel = new QLabel(QStringLiteral("Test"));
    addPermanentWidget(memlabel);
    setMinimumHeight(25);
    pbt_update = new QPushButton();
    addPermanentWidget(pbt_update);
    pbt_update->setFixedWidth(25);
    pbt_update->setFixedHeight(25);
    pbt_update->setIcon(QIcon(QStringLiteral(":/blue/update.svg")));
    pbt_update->setFlat(true);
    pbt_update->hide();
    pbt_update->setToolTip(QStringLiteral("New Version is available!"));
    connectGuarded(pbt_update, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "Open the installation page"),
                   [this] { getupdate(); });
}

void OrvStatusbar::updatemem(const QString &newmem)
{
    memlabel->setText(newmem);
}

void OrvStatusbar::getupdate()
{
    // The barrier stands here as well as at the connection, so a direct call reports its failures
    // the same way. The address is read at the moment of the call, so a changed setting takes
    // effect without a new status bar.
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Open the installation page"), [] {
        QDesktopServices::openUrl(
            QUrl(QString::fromStdString(config::onlineSetting("installpage"))));
    });
}

// `prop` names a dynamic property that decides what the button does: "close", "min" or "max", read
// back by window_action on a click. The name is also visible to style sheets. A null `ico` leaves
// the button without an icon.
TitleBarButton::TitleBarButton(const QString &prop, QWidget *parent, const QString &,
                               const QIcon *ico)
    : QPushButton(parent)
{
    setFixedHeight(25);
    setFixedWidth(50);
    setProperty(prop.toUtf8().constData(), QStringLiteral("true"));
    connectGuarded(this, &QPushButton::clicked, this, QT_TRANSLATE_NOOP("Barrier", "Window button"),
                   [this] { window_action(); });
    setFlat(true);
    if (ico)
        setIcon(*ico);
    setStyleSheet(QStringLiteral("QPushButton{border-style: none;}\n"
                                 "QPushButton:hover{border-style: none;\n"
                                 "background-color: rgb(188, 188, 188);}"));
}

void TitleBarButton::window_action()
{
    auto on = [this](const char *name) {
        const QVariant v = property(name);
        // The constructor stores the string "true", which QVariant converts to true; a property
        // that was not set is invalid and counts as off.
        return v.isValid() && v.toBool();
    };
    QWidget *w = window();
    // The frameless window has a restore of its own; reach it through the window object.
    auto restore = [w] {
        // QWidget::showNormal is not virtual, so a call through `w` would skip the fixed size and
        // the centering of the frameless window.
        if (auto *f = qobject_cast<ORVFramelessWindow *>(w))
            f->showNormal();
        else
            w->showNormal();
    };
    if (on("close"))
        w->close();
    if (on("min")) {
        // The button is a toggle: a window already in the state is restored instead.
        if (w->isMinimized())
            restore();
        else
            w->showMinimized();
    }
    if (on("max")) {
        if (w->isMaximized())
            restore();
        else
            w->showMaximized();
    }
}

FramelessMenuBar::FramelessMenuBar(QWidget *parent) : QMenuBar(parent)
{
    registerStyleResources();
    setMouseTracking(true);
    setFont(applicationMenuFont());
    icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label"));
    icon->setMinimumHeight(25);
    icon->setMaximumHeight(25);
    icon->setMaximumWidth(30000);
    icon->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Needs the label made above, as seticon writes straight into it.
    seticon(QStringLiteral(":/blue/logo.ico"));
    const QIcon closeIcon(QStringLiteral(":icon/primary/close.svg"));
    const QIcon minIcon(QStringLiteral(":icon/primary/checklist_indeterminate.svg"));
    const QIcon maxIcon(QStringLiteral(":blue/shownormal_blue.svg"));
    closeButton = new TitleBarButton(QStringLiteral("close"), this, {}, &closeIcon);
    minimizeButton = new TitleBarButton(QStringLiteral("min"), this, {}, &minIcon);
    maximizeButton = new TitleBarButton(QStringLiteral("max"), this, {}, &maxIcon);
    _layout = new QHBoxLayout();
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->addWidget(minimizeButton);
    _layout->addWidget(maximizeButton);
    _layout->addWidget(closeButton);
    _corns = new QFrame();
    _corns->setStyleSheet(
        QStringLiteral("\n        QFrame {\n        border-style:none;}\n        "));
    _corns->setMinimumHeight(25);
    _corns->setContentsMargins(0, 0, 0, 0);
    _corns->setLayout(_layout);
    QSizePolicy fixed;
    fixed.setHorizontalPolicy(QSizePolicy::Fixed);
    closeButton->setSizePolicy(fixed);
    // The corner widgets take up both ends of the bar: the logo at the left, the frame with the
    // three buttons at the right. The bar becomes their owner.
    setCornerWidget(icon, Qt::TopLeftCorner);
    setCornerWidget(_corns, Qt::TopRightCorner);
}

void FramelessMenuBar::seticon(const QString &path)
{
    const QPixmap pm(path);
    // A path that gives no image yields a null pixmap, which is passed on unscaled and clears the
    // label. Other images are forced to 25 x 25, whatever their proportions.
    icon->setPixmap(pm.isNull() ? pm
                                : pm.scaled(25, 25, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    icon->setScaledContents(true);
}

// Decides between menu and drag. With an active action other than "labelmenu" the press belongs to
// the menu; otherwise a left press starts moving the window, either by the compositor or by noting
// an offset for mouseMoveEvent.
void FramelessMenuBar::mousePressEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Move the window"), [&] {
        QAction *active = activeAction();
        if (active && active->objectName() != QLatin1String("labelmenu")) {
            QMenuBar::mousePressEvent(event);
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        // The bar's parent is what gets moved; the top-level window stands in for it where the bar
        // has no parent.
        QWidget *win = parentWidget() ? parentWidget() : window();
        if (onWayland() && win->windowHandle()) {
            // The compositor moves windows itself; a client cannot place a top-level window.
            win->windowHandle()->startSystemMove();
            event->accept();
            return;
        }
        // The offset from the window's corner to the cursor stays fixed during the drag. Pressed
        // at (500, 300) with the window at (400, 290) it is (100, 10); a move to (520, 310) then
        // puts the window at (420, 300).
        m_mposition = event->globalPosition().toPoint() - win->pos();
        event->accept();
        QMenuBar::mouseMoveEvent(event); // a press on free space opens no menu
    });
}

void FramelessMenuBar::mouseMoveEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Move the window"), [&] {
        // Without a noted offset there is no drag, so a press that went to a menu does not pull
        // the window along. The comparison is exact: a second button held down pauses the move.
        if (event->buttons() == Qt::LeftButton && m_mposition) {
            QWidget *win = parentWidget() ? parentWidget() : window();
            win->move(event->globalPosition().toPoint() - *m_mposition);
            event->accept();
        }
        QMenuBar::mouseMoveEvent(event);
    });
}

void FramelessMenuBar::mouseReleaseEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Move the window"), [&] {
        // Ends the drag; the next move has no offset until free space is pressed again.
        m_mposition.reset();
        QMenuBar::mousePressEvent(event);
    });
}

void FramelessMenuBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Maximize the window"), [&] {
        // A double click on a menu entry is left to the menu; on free space it switches between
        // maximized and the window's normal state.
        if (activeAction()) {
            QMenuBar::mousePressEvent(event);
            return;
        }
        QWidget *w = window();
        if (w->isMaximized()) {
            if (auto *f = qobject_cast<ORVFramelessWindow *>(w))
                f->showNormal();
            else
                w->showNormal();
        } else {
            w->showMaximized();
        }
        QMenuBar::mousePressEvent(event);
    });
}

// Lists the points of three strips in window coordinates. For 200 x 100 with `topSkip` 20, the
// right strip is x 190 to 204 and y 20 to 94, the bottom strip x 1 to 194 and y 95 to 100, the
// corner x 195 to 200 and y 95 to 100. The old points are cleared first, so the lists match the
// last size given.
void ResizeZones::build(int w, int h, int topSkip)
{
    right.clear();
    bottom.clear();
    corner.clear();
    for (int x = w - 10; x <= w + 4; ++x)
        for (int y = topSkip; y <= h - 6; ++y)
            right.emplace_back(x, y);
    for (int x = 1; x <= w - 6; ++x)
        for (int y = h - 5; y <= h; ++y)
            bottom.emplace_back(x, y);
    for (int x = w - 5; x <= w; ++x)
        for (int y = h - 5; y <= h; ++y)
            corner.emplace_back(x, y);
}

bool ResizeZones::contains(const std::vector<QPoint> &zone, QPoint p)
{
    // Looks for the exact point by a linear search, so the cost grows with the length of the edge.
    return std::find(zone.begin(), zone.end(), p) != zone.end();
}

namespace {

// The zone under `p`: the corner first, then the right edge, then the bottom edge.
enum class Zone { None, Corner, Right, Bottom };

Zone zoneAt(const ResizeZones &z, QPoint p)
{
    if (ResizeZones::contains(z.corner, p))
        return Zone::Corner;
    if (ResizeZones::contains(z.right, p))
        return Zone::Right;
    if (ResizeZones::contains(z.bottom, p))
        return Zone::Bottom;
    return Zone::None;
}

// The hover cursor tests the bottom edge before the right one; the zones never overlap.
Qt::CursorShape hoverCursor(const ResizeZones &z, QPoint p)
{
    if (ResizeZones::contains(z.corner, p))
        return Qt::SizeFDiagCursor;
    if (ResizeZones::contains(z.bottom, p))
        return Qt::SizeVerCursor;
    if (ResizeZones::contains(z.right, p))
        return Qt::SizeHorCursor;
    return Qt::ArrowCursor;
}

Qt::CursorShape cursorOf(Zone z)
{
    switch (z) {
    case Zone::Corner:
        return Qt::SizeFDiagCursor;
    case Zone::Right:
        return Qt::SizeHorCursor;
    case Zone::Bottom:
        return Qt::SizeVerCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The edges for a resize run by the compositor. Just right and bottom occur, so the top left
// corner of the window stays where it is.
Qt::Edges edgesOf(Zone z)
{
    switch (z) {
    case Zone::Corner:
        return Qt::RightEdge | Qt::BottomEdge;
    case Zone::Right:
        return Qt::RightEdge;
    case Zone::Bottom:
        return Qt::BottomEdge;
    default:
        return {};
    }
}

// Measures the frame against the whole screen, not the area left by panels. A frame exactly as
// wide as the screen does not count as larger, and a widget without a screen is not larger either.
bool larger(const QWidget *w)
{
    const QScreen *s = w->screen();
    if (!s)
        return false;
    const QRect screen = s->geometry();
    const QRect frame = w->frameGeometry();
    if (frame.height() > screen.height())
        return true;
    return frame.width() > screen.width();
}

} // namespace

ORVFramelessWindow::ORVFramelessWindow(QWidget *parent, bool frameless)
    : QMainWindow(parent), m_frameless(frameless)
{
    registerStyleResources();
    // Without `frameless` this stays an ordinary QMainWindow; the handlers below test the flag and
    // leave their events to the base class.
    if (!m_frameless)
        return;
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);
    setObjectName(QStringLiteral("MainWindow"));
    resize(1366, 768);
    // The margin keeps child widgets off the outer 4 pixels, where the window itself has to
    // receive the mouse for resizing.
    setContentsMargins(4, 4, 4, 4);
    _initDrag();
    // Hover events are sent only with this attribute set; the window filters its own events to see
    // them.
    setAttribute(Qt::WA_Hover, true);
    installEventFilter(this);
}

void ORVFramelessWindow::_initDrag()
{
    _right_drag = _bottom_drag = _corner_drag = false;
}

void ORVFramelessWindow::getrect()
{
    // The right strip starts 20 pixels below the menu bar, so the title bar buttons stay clear of
    // it: a bar 25 high gives 45, no bar gives 20.
    const int m = menubar ? menubar->height() : 0;
    zones.build(width(), height(), m + 20);
}

void ORVFramelessWindow::resizeEvent(QResizeEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] {
        QMainWindow::resizeEvent(event);
        // The strips hang on the right and bottom edges, so they are out of date as soon as the
        // size changes.
        if (m_frameless)
            getrect();
    });
}

void ORVFramelessWindow::mousePressEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] {
        if (!m_frameless || event->button() != Qt::LeftButton) {
            QMainWindow::mousePressEvent(event);
            return;
        }
        const Zone z = zoneAt(zones, event->position().toPoint());
        if (z == Zone::None) {
            QMainWindow::mousePressEvent(event);
            return;
        }
        // The compositor runs the whole resize. The drag flags stay unset, so mouseMoveEvent does
        // not resize as well.
        if (onWayland() && windowHandle()) {
            windowHandle()->startSystemResize(edgesOf(z));
            event->accept();
            return;
        }
        // At most one of the three flags is set, and mouseMoveEvent relies on that when it tests
        // them one after another.
        _corner_drag = z == Zone::Corner;
        _right_drag = z == Zone::Right;
        _bottom_drag = z == Zone::Bottom;
        setCursor(cursorOf(z));
        event->accept();
    });
}

void ORVFramelessWindow::mouseMoveEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] {
        const QPoint p = event->position().toPoint();
        if (m_frameless && event->buttons() == Qt::LeftButton) {
            if (_right_drag) {
                // The position is relative to the window, whose top left corner stays put, so the
                // cursor's x is the new width: at x 900 a window 700 high becomes 900 x 700. The
                // bottom drag does the same with y.
                resize(p.x(), height());
                event->accept();
                return;
            }
            if (_bottom_drag) {
                resize(width(), p.y());
                event->accept();
                return;
            }
            if (_corner_drag) {
                resize(p.x(), p.y());
                event->accept();
                return;
            }
        }
        QMainWindow::mouseMoveEvent(event);
    });
}

void ORVFramelessWindow::mouseReleaseEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] {
        if (m_frameless) {
            // Runs on the release of whichever button, so no drag outlives it.
            _initDrag();
            setCursor(Qt::ArrowCursor);
        }
        QMainWindow::mouseReleaseEvent(event);
    });
}

bool ORVFramelessWindow::eventFilter(QObject *watched, QEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] {
        if (m_frameless && watched == this &&
            (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove ||
             event->type() == QEvent::HoverLeave)) {
            // The cast holds because the three event types tested above are delivered as
            // QHoverEvent.
            const QPoint p = static_cast<QHoverEvent *>(event)->position().toPoint();
            setCursor(hoverCursor(zones, p));
        }
    });
    // The cursor is a side effect; the event goes on to its normal handling.
    return false;
}

bool ORVFramelessWindow::exceedscreen() const
{
    return larger(this);
}

void ORVFramelessWindow::moveEvent(QMoveEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Move the window"), [&] {
        QMainWindow::moveEvent(event);
        // Takes a window whose frame is larger than its screen, for instance after a move to a
        // smaller one, back to the standard size. A maximized window is left alone.
        if (m_frameless && !isMaximized() && exceedscreen())
            showNormal();
    });
}

void ORVFramelessWindow::showNormal()
{
    QMainWindow::showNormal();
    if (!m_frameless)
        return;
    // The size from before maximizing is not restored: a frameless window goes back to 1366 x 768
    // in the middle of the primary screen.
    resize(1366, 768);
    recenterWidget();
}

void ORVFramelessWindow::recenterWidget()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    QRect r = frameGeometry();
    r.moveCenter(primary->availableGeometry().center());
    move(r.topLeft());
}

void showWindowOnScreen(QWidget *window, const QWidget *near)
{
    // The window opens on the screen of `near`, or on the primary one. Without a screen the
    // placing is skipped and the window is just shown.
    const QScreen *screen =
        near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The frame is not known before the first show: leave room for a title bar.
        constexpr int kFrame = 40;
        const QRect area = screen->availableGeometry();
        // For an area of 1920 x 1040 the window may take up to 1880 x 1000; the lower bound of 100
        // keeps the size usable on a tiny area.
        const QSize room(std::max(area.width() - kFrame, 100),
                         std::max(area.height() - kFrame, 100));
        window->resize(window->size().boundedTo(room));
        QRect r(window->pos(), window->size());
        // A position set earlier is respected as long as the whole window lies within the area.
        if (!window->testAttribute(Qt::WA_Moved) || !area.contains(r)) {
            // Centers on the part of the near window that is visible in the area; where nothing of
            // it is, the middle of the area is used.
            const QRect over = near ? near->window()->frameGeometry() & area : area;
            r.moveCenter(over.isEmpty() ? area.center() : over.center());
            // Left and top win where the window fills the area (clamp needs low <= high).
            r.moveLeft(
                std::max(area.left(), std::min(r.left(), area.right() - r.width() - kFrame / 2)));
            // With the area's bottom at 1039 and a window 600 high, the top ends at 399 or above,
            // which leaves 40 pixels for the frame.
            r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() - kFrame)));
            window->move(r.topLeft());
        }
    }
    // Raising and activating also bring a window to the front that was already open behind others.
    window->show();
    window->raise();
    window->activateWindow();
}

QRect placedWithin(const QRect &frame, const QRect &area)
{
    // Cutting the size first keeps the upper bound of both clamps from falling below the lower
    // one, which std::clamp requires. In an area of 1920 x 1040 at (0, 0), a frame of 400 x 300 at
    // (1800, -50) moves to (1520, 0).
    QRect r(frame.topLeft(), frame.size().boundedTo(area.size()));
    r.moveLeft(std::clamp(r.left(), area.left(), area.left() + area.width() - r.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.top() + area.height() - r.height()));
    return r;
}

void fitToScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect inner = window->geometry();
    QRect outer = window->frameGeometry();
    // Before the first show the frame is not known: room for a title bar and borders, and a
    // move places the window's inside, not its frame.
    const bool frameKnown = outer != inner;
    // An unshown window of 800 x 600 at (0, 0) is taken as a frame of 808 x 640 at (-4, -36). In
    // an area that starts at (0, 0) the frame is placed there, and the move below puts the inside
    // at (4, 36).
    if (!frameKnown && !window->windowFlags().testFlag(Qt::FramelessWindowHint))
        outer = inner.marginsAdded(QMargins(4, 36, 4, 4));
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect placed = placedWithin(outer, area);
    const QSize size = placed.marginsRemoved(frame).size();
    if (size != inner.size()) {
        // The minimum has to come down first, or the resize would stop at it.
        window->setMinimumSize(window->minimumSize().boundedTo(size));
        window->resize(size);
    }
    // A window that already fits is not moved, so its position stays as chosen.
    if (placed.topLeft() != outer.topLeft())
        window->move(frameKnown ? placed.topLeft()
                                : placed.topLeft() + QPoint(frame.left(), frame.top()));
}

namespace {

// Each frame or window around `widget` held narrower than its layout asks grows to it, inside
// out.
void growHolders(QWidget *widget)
{
    for (QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        if (QLayout *layout = holder->layout()) {
            // The holder's own holder reads its hint afresh.
            layout->invalidate();
            holder->updateGeometry();
            const int want = layout->sizeHint().width();
            if (holder->maximumWidth() < want) {
                // Equal minimum and maximum mean a fixed width. Raising both keeps the holder
                // fixed, now at the wider value.
                if (holder->minimumWidth() == holder->maximumWidth())
                    holder->setMinimumWidth(want);
                holder->setMaximumWidth(want);
            }
            if (holder->isWindow() && holder->width() < want)
                holder->resize(want, holder->height());
        }
        // The climb ends at the nearest window, so a dialog does not widen the window it belongs
        // to.
        if (holder->isWindow())
            break;
    }
}

} // namespace

// Raises the width limits of the box and of its list until the longest item fits. Limits that are
// wide enough already stay as they are, so a second call with the same items changes nothing.
void fitComboToItems(QComboBox *combo)
{
    const QFontMetrics fm = combo->fontMetrics();
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) {
        int w = fm.horizontalAdvance(combo->itemText(i));
        if (!combo->itemIcon(i).isNull())
            w += combo->iconSize().width() + 4;
        widest = std::max(widest, w);
    }
    // Without items, or with empty ones, there is nothing to measure.
    if (widest == 0)
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    // The style adds its own frame and arrow to the text width, so the result follows the style in
    // use.
    const int needed =
        combo->style()
            ->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(widest, fm.height()), combo)
            .width();
    if (combo->maximumWidth() < needed) {
        if (combo->minimumWidth() == combo->maximumWidth())
            combo->setMinimumWidth(needed);
        combo->setMaximumWidth(needed);
        // A frame or window the form holds to a width would cut the box all the same. Grown
        // once the box has shown: its hint takes its items only then.
        QTimer::singleShot(0, combo, [box = QPointer<QComboBox>(combo)] {
            guarded(box, QT_TRANSLATE_NOOP("Barrier", "Fit the window to the screen"),
                    [&] { growHolders(box); });
        });
    }
    // The list is as wide as the box unless held narrower.
    QAbstractItemView *list = combo->view();
    // QWIDGETSIZE_MAX is Qt's value for no limit, and such a list needs no help.
    if (!list || list->maximumWidth() >= QWIDGETSIZE_MAX)
        return;
    // Room for the text, both frame sides, a scroll bar and 8 spare pixels: a text of 200 with a
    // frame of 1 and a bar of 16 gives 226.
    const int listNeeded = widest + 2 * list->frameWidth() +
                           list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    if (list->maximumWidth() < listNeeded) {
        if (list->minimumWidth() == list->maximumWidth())
            list->setMinimumWidth(listNeeded);
        list->setMaximumWidth(listNeeded);
    }
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    // The widget test makes the cast below valid, as a filter may be handed events of objects that
    // are not widgets.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    guarded(w, QT_TRANSLATE_NOOP("Barrier", "Fit the window to the screen"), [&] {
        if (auto *combo = qobject_cast<QComboBox *>(w))
            fitComboToItems(combo);
        // Popups, tips and splash screens are windows as well, but are placed by their owners and
        // must not be shifted.
        const Qt::WindowType type = w->windowType();
        if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
            type != Qt::Desktop)
            fitToScreen(w);
    });
    return false;
}

// Takes a path instead of a QIcon and passes it to the title bar too. The cast gives null for a
// missing or an ordinary menu bar, and then just the window's icon changes.
void ORVFramelessWindow::setWindowIcon(const QString &icon)
{
    QMainWindow::setWindowIcon(QIcon(icon));
    if (auto *bar = qobject_cast<FramelessMenuBar *>(menubar))
        bar->seticon(icon);
}

BaseFramelessWindow::BaseFramelessWindow(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);
    setContentsMargins(0, 0, 0, 0);
    _initDrag();
    setAttribute(Qt::WA_Hover, true);
    installEventFilter(this);
    // Gives the window strips for its initial size, so a press before the first resize event finds
    // them filled.
    getrect();
}

void BaseFramelessWindow::_initDrag()
{
    _right_drag = _bottom_drag = _corner_drag = false;
}

void BaseFramelessWindow::getrect()
{
    // There is no menu bar to allow for, so the top 20 pixels are all that is left out.
    zones.build(width(), height(), 20);
}

void BaseFramelessWindow::resizeEvent(QResizeEvent *)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] { getrect(); });
}

void BaseFramelessWindow::mousePressEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] {
        // Other buttons are treated as a press outside the strips and go to the base class.
        const Zone z = event->button() == Qt::LeftButton
                           ? zoneAt(zones, event->position().toPoint())
                           : Zone::None;
        if (z == Zone::None) {
            QWidget::mousePressEvent(event);
            return;
        }
        _corner_drag = z == Zone::Corner;
        _right_drag = z == Zone::Right;
        _bottom_drag = z == Zone::Bottom;
        setCursor(cursorOf(z));
        event->accept();
    });
}

void BaseFramelessWindow::mouseMoveEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] {
        if (event->buttons() == Qt::LeftButton) {
            // As in the main window, the cursor's position within the window becomes the new size.
            const int x = qRound(event->position().x());
            const int y = event->position().toPoint().y();
            if (_right_drag) {
                resize(x, height());
                event->accept();
                return;
            }
            if (_bottom_drag) {
                resize(width(), y);
                event->accept();
                return;
            }
            if (_corner_drag) {
                resize(x, y);
                event->accept();
                return;
            }
        }
        QWidget::mouseMoveEvent(event);
    });
}

void BaseFramelessWindow::mouseReleaseEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] {
        // Clears the flags before the base class sees the release, so a later move finds no drag
        // to go on with.
        _initDrag();
        setCursor(Qt::ArrowCursor);
        QWidget::mouseReleaseEvent(event);
    });
}

bool BaseFramelessWindow::eventFilter(QObject *, QEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the window"), [&] {
        if (event->type() != QEvent::HoverEnter && event->type() != QEvent::HoverMove &&
            event->type() != QEvent::HoverLeave)
            return;
        const QPoint p = static_cast<QHoverEvent *>(event)->position().toPoint();
        std::printf("hover %d at (%d, %d)\n", int(event->type()), p.x(), p.y());
        setCursor(hoverCursor(zones, p));
    });
    return false;
}

bool BaseFramelessWindow::exceedscreen() const
{
    return larger(this);
}

ORVTextBox::ORVTextBox(QWidget *parent, QObject *oldtextObject, const QString &text)
    : BaseFramelessWindow(parent), oldtext(oldtextObject)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    // The box frees itself on closing, so it has to be created with new and not kept by a plain
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setMouseTracking(true);
    vbox = new QVBoxLayout();
    vbox->setContentsMargins(0, 0, 0, 0);
    edit = new QPlainTextEdit();
    vbox->addWidget(edit);
    setLayout(vbox);
    installEventFilter(this);
    resize(200, 30);
    edit->setPlainText(text);
    // Typing goes on after the existing text instead of in front of it.
    edit->moveCursor(QTextCursor::End);
}

// Editing ends when the mouse leaves the box: the text is reported together with the object given
// to the constructor, and the box closes. This replaces the filter of the base class, so hover
// events set no cursor here.
bool ORVTextBox::eventFilter(QObject *watched, QEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Edit text"), [&] {
        if (watched == this && event->type() == QEvent::Leave && !m_reported) {
            // Set before the signal goes out, because a slot or the closing may bring about
            // another Leave, and the text must be reported once.
            m_reported = true;
            emit finished(oldtext, edit->toPlainText());
            close();
        }
    });
    return false;
}

// Fills `menu` with one checkable action per text, the first one checked. With `exclusive` set,
// checking one unchecks the others. The actions belong to `parent`, or to the group where none is
// given; the group belongs to the menu.
void addgroupaction(QMenu *menu, const QStringList &actionist, bool exclusive, QObject *parent,
                    const std::function<void(bool)> &callback)
{
    auto *group = new QActionGroup(menu);
    group->setExclusive(exclusive);
    for (int i = 0; i < actionist.size(); ++i) {
        auto *action = new ORVAction(parent ? parent : group);
        // The action's text doubles as the name a failure of the callback is reported under. The
        // callback receives the new checked state.
        if (callback)
            connectGuarded(action, &QAction::triggered, action, actionist[i], callback);
        action->setText(actionist[i]);
        action->setCheckable(true);
        // Sends toggled but not triggered, so building the menu does not run the callback.
        action->setChecked(i == 0);
        group->addAction(action);
        menu->addAction(action);
    }
}

int execDemo(QApplication &app)
{
    // The timer fires in the first turn of the event loop, so the demo starts, shows its window
    // and ends by itself. A quit before exec would have no loop to end.
    if (qEnvironmentVariableIsSet("ORVANE_DEMO_ONE_TURN"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

int textBoxDemo(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The box deletes itself when it closes.
    QPointer<ORVTextBox> mainWindow = new ORVTextBox();
    mainWindow->show();
    const int code = execDemo(app);
    // If the box has closed and deleted itself, the pointer is null and the delete does nothing.
    // Otherwise the box goes here, while the application object it needs still exists.
    delete mainWindow.data();
    return code;
}

} // namespace orvane::gui
