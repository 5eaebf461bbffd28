#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QHBoxLayout;

namespace orvane::gui {

// Registers the icons and style sheets of the application's resource collection; every base
// widget calls it before it loads an icon, so the resources exist before the first window.
void registerStyleResources();

// The application font of menus, actions and menu bars: the default font at 10 points.
QFont applicationMenuFont();

// A menu with the application font, mouse tracking and no border of its own.
class ORVMenu : public QMenu {
    Q_OBJECT
public:
    explicit ORVMenu(QWidget *parent = nullptr);
signals:
    void myMenusignal(const QString &text);
};

// An action with the application font.
class ORVAction : public QAction {
    Q_OBJECT
public:
    explicit ORVAction(QObject *parent = nullptr);
};

// The plain menu bar with the application font; the caller names its parent (maybe none).
class ORVMeauBar : public QMenuBar {
    Q_OBJECT
public:
    explicit ORVMeauBar(QWidget *parent);
};

// The main status bar: the permanent memory readout and, once a newer version is found, a
// flat update button that opens the installation page.
class OrvStatusbar : public QStatusBar {
    Q_OBJECT
public:
    explicit OrvStatusbar(QWidget *parent = nullptr);

    void updatemem(const QString &newmem);
    void getupdate();

    QLabel *memlabel = nullptr;
    QPushButton *pbt_update = nullptr;
};

// A flat button of a frameless title bar; its role ("close", "min" or "max") is a dynamic
// property and decides what a click does to the button's top-level window.
class TitleBarButton : public QPushButton {
    Q_OBJECT
public:
    explicit TitleBarButton(const QString &prop, QWidget *parent = nullptr,
                            const QString &text = {}, const QIcon *ico = nullptr);
    void window_action();
};

// The menu bar that is also the title bar of the frameless main window: the icon at its left
// end, then the menus and the title entry ("labelmenu"), the window buttons at its right end.
// A left press on free space or on the title drags the window; a double click on free space
// maximises or restores it.
class FramelessMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit FramelessMenuBar(QWidget *parent = nullptr);

    void seticon(const QString &icon);

    QLabel *icon = nullptr;
    TitleBarButton *closeButton = nullptr;
    TitleBarButton *minimizeButton = nullptr;
    TitleBarButton *maximizeButton = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QHBoxLayout *_layout = nullptr;
    QFrame *_corns = nullptr;
    std::optional<QPoint> m_mposition; // cursor minus window position while dragging
};

// The resize zones of a frameless widget: every integer point of the right edge, the bottom
// edge and the bottom-right corner band, in widget coordinates. `topSkip` rows of the right
// edge start no resize.
struct ResizeZones {
    std::vector<QPoint> right, bottom, corner;
    void build(int width, int height, int topSkip);
    static bool contains(const std::vector<QPoint> &zone, QPoint p);
};

// A QMainWindow without window-system decorations when `frameless` is true: resizable by its
// right edge, bottom edge and corner, restored to 1366 x 768 on the primary screen, reset when
// it grows larger than its screen. With `frameless` false it is a plain main window. The
// derived window assigns `menubar` before the window is first shown. On Wayland, moves and
// resizes are handed to the compositor.
class ORVFramelessWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ORVFramelessWindow(QWidget *parent = nullptr, bool frameless = true);

    bool isFrameless() const { return m_frameless; }
    void getrect();
    bool exceedscreen() const;
    void showNormal();
    void recenterWidget();
    void setWindowIcon(const QString &icon);

    QMenuBar *menubar = nullptr;
    ResizeZones zones;
    // The zones by their own names: every point of the right edge, the bottom edge and the
    // corner band that getrect() last built.
    const std::vector<QPoint> &_right_rect() const { return zones.right; }
    const std::vector<QPoint> &_bottom_rect() const { return zones.bottom; }
    const std::vector<QPoint> &_corner_rect() const { return zones.corner; }
    bool _right_drag = false, _bottom_drag = false, _corner_drag = false;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _initDrag();
    bool m_frameless;
};

// A frameless plain widget, resizable by its right edge, bottom edge and corner.
class BaseFramelessWindow : public QWidget {
    Q_OBJECT
public:
    explicit BaseFramelessWindow(QWidget *parent = nullptr);

    void getrect();
    bool exceedscreen() const;

    ResizeZones zones;
    const std::vector<QPoint> &_right_rect() const { return zones.right; }
    const std::vector<QPoint> &_bottom_rect() const { return zones.bottom; }
    const std::vector<QPoint> &_corner_rect() const { return zones.corner; }
    bool _right_drag = false, _bottom_drag = false, _corner_drag = false;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _initDrag();
};

// The pop-up editor over a figure text: opens holding the text, and when the pointer leaves
// it reports (text object, edited text) once and closes itself (it deletes itself on close).
class ORVTextBox : public BaseFramelessWindow {
    Q_OBJECT
public:
    // `oldtext` is the figure's text object, handed back untouched; `text` its current text.
    explicit ORVTextBox(QWidget *parent = nullptr, QObject *oldtext = nullptr,
                        const QString &text = {});

    QVBoxLayout *vbox = nullptr;
    QPlainTextEdit *edit = nullptr;
    QObject *oldtext = nullptr;

signals:
    void finished(QObject *textobject, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_reported = false;
};

// Fills `menu` with one checkable action per text, in order, the first checked, all in one
// action group (exclusive by default) owned by the menu.
void addgroupaction(QMenu *menu, const QStringList &actionist, bool exclusive = true,
                    QObject *parent = nullptr, const std::function<void(bool)> &callback = {});

// The event loop of a stand-alone demonstration, and its exit code. With the environment
// variable ORVANE_DEMO_ONE_TURN set (the smoke tests) the loop ends after its first turn,
// once the shown window has been laid out and painted.
// Shows a new top-level window inside the visible work area of `near`'s screen (the
// primary one without it), raised and active: shrunk to fit, and centred over `near` unless
// it was moved on purpose.
void showWindowOnScreen(QWidget *window, const QWidget *near = nullptr);

// A window's frame `frame` placed within `area`: no larger than it, and moved into it.
QRect placedWithin(const QRect &frame, const QRect &area);
// Keeps `window` (shown or about to be) within its screen's work area, its minimum size
// lowered where that alone would not fit, so that no title bar or status bar is out of reach.
void fitToScreen(QWidget *window);
// Widens a combo box, and its list, held narrower than its longest item by a maximum or
// fixed width: a setting's name cut short cannot be told from another.
void fitComboToItems(QComboBox *combo);

// Installed on the application: every window fits its screen and every combo box its items
// as they show, at any scale.
class ScreenFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

int execDemo(QApplication &app);

// The module's demonstration: a pop-up text box on its own, without a text object.
int textBoxDemo(int argc, char **argv);

} // namespace orvane::gui
