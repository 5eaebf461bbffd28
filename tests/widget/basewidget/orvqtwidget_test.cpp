// The shared base widgets: resize zones and drags of the frameless windows, title-bar
// buttons, the status bar, action groups, the pop-up text box, the progress and About dialogs.
#include "lang/translations.h"
#include "widget/basewidget/aboutpanel.h"
#include "widget/basewidget/orvprogress.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QListView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace orvane::gui;

// QtTest runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for its namesake. The tests share no fixture: those that install an event filter or a
// translator on the application take it out again at the end.
class BaseWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void zonesOfABaseWidget();
    void pressesStartTheRightDrag_data();
    void pressesStartTheRightDrag();
    void dragsResizeFromTheTopLeftCorner();
    void framelessWindowZonesSkipTheTitle();
    void zonesByTheirNamesFollowEachResize();
    void plainWindowIgnoresTheZones();
    void titleButtonsActOnTheirWindow();
    void framelessBarDragsAndToggles();
    void statusBarReadout();
    void groupActionsFirstChecked();
    void textBoxReportsOnceOnLeave();
    void progressClosesAtHundred();
    void aboutFillsEveryPlaceholder();
    void menusUseTheMenuFont();
    void newWindowsOpenInsideTheScreen_data();
    void newWindowsOpenInsideTheScreen();
    void placedWithinTheArea_data();
    void placedWithinTheArea();
    void windowsFitTheScreenAsTheyShow();
    void comboBoxesShowTheirLongestItem();
};

// The zones are lists of single points, so their sizes give their extents. At 640 x 480 with a top
// of 20, the right band is x 630 to 644 by y 20 to 474, 15 x 455 points; the bottom band is 634 x
// 6 and the corner 6 x 6.
void BaseWidgetTest::zonesOfABaseWidget()
{
    ResizeZones z;
    z.build(640, 480, 20);
    QCOMPARE(int(z.right.size()), 15 * 455);
    QCOMPARE(int(z.bottom.size()), 634 * 6);
    QCOMPARE(int(z.corner.size()), 36);
    QCOMPARE(z.right.front(), QPoint(630, 20));
    QCOMPARE(z.right.back(), QPoint(644, 474));
    QCOMPARE(z.bottom.back(), QPoint(634, 480));
    QCOMPARE(z.corner.front(), QPoint(635, 475));
    // Each build() replaces the lists. A height of 25 ends the right band at y 19, above its start
    // at 20, so it is empty; a width of 6 below ends the bottom band at x 0, before its start at
    // 1.
    z.build(200, 25, 20);
    QVERIFY(z.right.empty());
    z.build(6, 30, 20);
    QVERIFY(z.bottom.empty());
    QCOMPARE(int(z.corner.size()), 36);
}

// The rows sit on the zones' edges for a 640 x 480 window. (632, 479) is within the right band's
// columns but below its last row, 474, so the bottom band takes it; (639, 19), (0, 479) and (629,
// 200) each miss a band by one point. An empty name means that no drag may start.
void BaseWidgetTest::pressesStartTheRightDrag_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("drag");
    QTest::newRow("corner") << QPoint(639, 479) << int(Qt::LeftButton) << "corner";
    QTest::newRow("corner edge") << QPoint(635, 475) << int(Qt::LeftButton) << "corner";
    QTest::newRow("bottom under right band") << QPoint(632, 479) << int(Qt::LeftButton) << "bottom";
    QTest::newRow("right") << QPoint(630, 200) << int(Qt::LeftButton) << "right";
    QTest::newRow("right end") << QPoint(635, 474) << int(Qt::LeftButton) << "right";
    QTest::newRow("top of right edge") << QPoint(639, 19) << int(Qt::LeftButton) << "";
    QTest::newRow("left column") << QPoint(0, 479) << int(Qt::LeftButton) << "";
    QTest::newRow("inside") << QPoint(629, 200) << int(Qt::LeftButton) << "";
    QTest::newRow("right button") << QPoint(639, 479) << int(Qt::RightButton) << "";
}

// Comparing all three flags catches a point claimed by two zones. The release has to clear them
// and bring back the arrow cursor, or later moves would go on resizing the window.
void BaseWidgetTest::pressesStartTheRightDrag()
{
    QFETCH(QPoint, at);
    QFETCH(int, button);
    QFETCH(QString, drag);
    BaseFramelessWindow w;
    w.resize(640, 480);
    w.show();
    QTest::mousePress(&w, Qt::MouseButton(button), {}, at);
    QCOMPARE(w._corner_drag, drag == "corner");
    QCOMPARE(w._bottom_drag, drag == "bottom");
    QCOMPARE(w._right_drag, drag == "right");
    QTest::mouseRelease(&w, Qt::MouseButton(button), {}, at);
    QVERIFY(!w._corner_drag && !w._bottom_drag && !w._right_drag);
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

// A drag on the right band sets the width to the pointer's x in the window and leaves the height
// alone: from 640 x 480, a move to (500, 300) gives 500 x 480.
void BaseWidgetTest::dragsResizeFromTheTopLeftCorner()
{
    BaseFramelessWindow w;
    w.resize(640, 480);
    w.show();
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(630, 200));
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 300), w.mapToGlobal(QPointF(500, 300)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &move);
    QCOMPARE(w.size(), QSize(500, 480));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(500, 300));
    // With the button released, a move to x 300 must leave the width at 500.
    QMouseEvent after(QEvent::MouseMove, QPointF(300, 300), w.mapToGlobal(QPointF(300, 300)),
                      Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&w, &after);
    QCOMPARE(w.size(), QSize(500, 480));
}

// The right band starts 20 points below the menu bar, which keeps the title bar's buttons out of
// the resize zone. The corner starts at (1361, 763), and a drag from (1363, 765) to (1000, 600)
// sets both width and height.
void BaseWidgetTest::framelessWindowZonesSkipTheTitle()
{
    ORVFramelessWindow w;
    auto *bar = new FramelessMenuBar(&w);
    w.menubar = bar;
    w.setMenuBar(bar);
    w.resize(1366, 768);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int m = bar->height();
    QCOMPARE(w.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QCOMPARE(w.zones.right.front(), QPoint(1356, m + 20));
    QCOMPARE(w.zones.corner.front(), QPoint(1361, 763));
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(1363, 765));
    QVERIFY(w._corner_drag);
    QMouseEvent move(QEvent::MouseMove, QPointF(1000, 600), w.mapToGlobal(QPointF(1000, 600)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &move);
    QCOMPARE(w.size(), QSize(1000, 600));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(1000, 600));
    w.showNormal();
    QCOMPARE(w.size(), QSize(1366, 768));
}

// The named zones are the lists getrect() rebuilt on the last resize, for both windows.
void BaseWidgetTest::zonesByTheirNamesFollowEachResize()
{
    ORVFramelessWindow w;
    auto *bar = new FramelessMenuBar(&w);
    w.menubar = bar;
    w.setMenuBar(bar);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The resize comes after the window is shown: for a hidden widget Qt holds the resize event
    // back until the show, and the zones would not yet be rebuilt.
    w.resize(800, 600);
    QCOMPARE(w.size(), QSize(800, 600));
    const int m = bar->height();
    QCOMPARE(int(w._corner_rect().size()), 36);
    QCOMPARE(w._corner_rect().front(), QPoint(795, 595));
    QCOMPARE(w._corner_rect().back(), QPoint(800, 600));
    QCOMPARE(w._right_rect().front(), QPoint(790, m + 20));
    QCOMPARE(w._right_rect().back(), QPoint(804, 594));
    QCOMPARE(w._bottom_rect().front(), QPoint(1, 595));
    QCOMPARE(w._bottom_rect().back(), QPoint(794, 600));

    BaseFramelessWindow b;
    b.resize(640, 480);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    b.resize(300, 200);
    QCOMPARE(b._corner_rect().front(), QPoint(295, 195));
    QCOMPARE(b._right_rect().front(), QPoint(290, 20));
    QCOMPARE(b._right_rect().back(), QPoint(304, 194));
    QCOMPARE(b._bottom_rect().back(), QPoint(294, 200));
}

// The second argument turns the frameless mode off. The press at (797, 597) falls where the corner
// zone of an 800 x 600 window would be, yet no drag may start.
void BaseWidgetTest::plainWindowIgnoresTheZones()
{
    ORVFramelessWindow w(nullptr, false);
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));
    w.resize(800, 600);
    w.show();
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(797, 597));
    QVERIFY(!w._corner_drag);
}

// A button's name picks its action on the window that holds it: "max" toggles between maximised
// and normal, "close" closes, and an unknown name such as "spin" does nothing. The text given to
// the close button is not shown.
void BaseWidgetTest::titleButtonsActOnTheirWindow()
{
    QWidget top;
    top.resize(400, 300);
    auto *max = new TitleBarButton("max", &top);
    auto *close = new TitleBarButton("close", &top, "ignored");
    auto *other = new TitleBarButton("spin", &top);
    top.show();
    QCOMPARE(max->size(), QSize(50, 25));
    QVERIFY(close->text().isEmpty());
    max->click();
    QVERIFY(top.isMaximized());
    max->click();
    QVERIFY(!top.isMaximized());
    other->click();
    QVERIFY(top.isVisible());
    close->click();
    QVERIFY(!top.isVisible());
}

namespace {
// Returns once the widget has handled the event, so the effect can be checked on the next line.
// The global position comes from where the widget is at the time of the call: after the window has
// moved, the same local point gives another global one.
void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

// The title bar of the frameless window: its corner widgets, a drag from free space or the
// title entry, presses of other buttons, and the double click that maximises and restores.
void BaseWidgetTest::framelessBarDragsAndToggles()
{
    ORVFramelessWindow win;
    auto *bar = new FramelessMenuBar(&win);
    win.menubar = bar;
    win.setMenuBar(bar);
    bar->addMenu("File");
    auto *title = new ORVAction(&win);
    title->setObjectName("labelmenu");
    title->setEnabled(false);
    title->setText("Orvane");
    bar->addAction(title);
    win.setWindowIcon(":/blue/about_blue.svg");
    win.resize(600, 400); // within the screen, or every move restores it
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));

    QCOMPARE(bar->icon->pixmap().size(), QSize(25, 25));
    QCOMPARE(bar->cornerWidget(Qt::TopLeftCorner), bar->icon);
    QWidget *corns = bar->cornerWidget(Qt::TopRightCorner);
    QVERIFY(corns);
    QCOMPARE(corns->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    QVERIFY(bar->minimizeButton->geometry().x() < bar->maximizeButton->geometry().x());
    QVERIFY(bar->maximizeButton->geometry().x() < bar->closeButton->geometry().x());
    QCOMPARE(bar->closeButton->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(bar->closeButton->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    const QRect titleAt = bar->actionGeometry(title);
    // Forty pixels right of the title. The check that follows keeps the point left of the corner
    // buttons, without which the steps would not be testing free space.
    const QPoint free(titleAt.right() + 40, bar->height() / 2);
    QVERIFY(free.x() < corns->geometry().left());
    const QSize size = win.size();
    // The press and the buttons held during the move are given apart, to cover a left press
    // continued with a second button down, and a right press followed by a left-held move. Neither
    // may move the window.
    struct Step {
        const char *what;
        QPoint at;
        Qt::MouseButton press;
        Qt::MouseButtons moveHeld;
        bool moves;
    };
    const Step steps[] = {
        {"left on free space", free, Qt::LeftButton, Qt::LeftButton, true},
        {"left on the title", titleAt.center(), Qt::LeftButton, Qt::LeftButton, true},
        {"left with another button held", free, Qt::LeftButton, Qt::LeftButton | Qt::RightButton,
         false},
        {"right on free space", free, Qt::RightButton, Qt::LeftButton, false},
    };
    for (const Step &s : steps) {
        const QPoint before = win.pos();
        sendMouse(bar, QEvent::MouseButtonPress, s.at, s.press, s.press);
        sendMouse(bar, QEvent::MouseMove, s.at + QPoint(30, 20), Qt::NoButton, s.moveHeld);
        // The pointer goes from s.at to 30 right and 20 down of it, so the window must shift by
        // exactly that much, or not at all.
        QVERIFY2(win.pos() - before == (s.moves ? QPoint(30, 20) : QPoint(0, 0)), s.what);
        QVERIFY2(win.size() == size, s.what);
        sendMouse(bar, QEvent::MouseButtonRelease, s.at + QPoint(30, 20), s.press, Qt::NoButton);
        // After the release a move with the left button moves nothing.
        const QPoint after = win.pos();
        sendMouse(bar, QEvent::MouseMove, s.at + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
        QVERIFY2(win.pos() == after, s.what);
    }

    // The first double click maximises; the second restores to a fixed size, not to the 600 x 400
    // the window had before.
    sendMouse(bar, QEvent::MouseButtonDblClick, free, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(win.isMaximized());
    sendMouse(bar, QEvent::MouseButtonDblClick, free, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!win.isMaximized());
    QCOMPARE(win.size(), QSize(1366, 768)); // the window's own restore
}

void BaseWidgetTest::statusBarReadout()
{
    OrvStatusbar bar;
    QCOMPARE(bar.memlabel->text(), QString("Test"));
    // isHidden() tells that the button itself is hidden; isVisible() would be false anyway, as the
    // bar is never shown.
    QVERIFY(bar.pbt_update->isHidden());
    QCOMPARE(bar.pbt_update->toolTip(), QString("New Version is available!"));
    QVERIFY(!bar.pbt_update->icon().isNull());
    bar.updatemem("CPU:3.5% | Memory: 100M (1.23%)");
    QCOMPARE(bar.memlabel->text(), QString("CPU:3.5% | Memory: 100M (1.23%)"));
    QCOMPARE(bar.minimumHeight(), 25);
}

void BaseWidgetTest::groupActionsFirstChecked()
{
    QMenu menu;
    int calls = 0;
    // The third argument makes the group exclusive. The name "a" comes twice, and the first action
    // is checked by its place, not its name: the third stays unchecked.
    addgroupaction(&menu, {"a", "b", "a"}, true, nullptr, [&](bool) { ++calls; });
    const auto acts = menu.actions();
    QCOMPARE(acts.size(), 3);
    QVERIFY(acts[0]->isChecked() && !acts[1]->isChecked() && !acts[2]->isChecked());
    acts[1]->trigger();
    QVERIFY(!acts[0]->isChecked() && acts[1]->isChecked());
    // One trigger changes two actions, since the first is unchecked, but calls the callback once;
    // the initial check did not call it.
    QCOMPARE(calls, 1);
    QCOMPARE(acts[2]->font().pointSize(), 10);
    QMenu open;
    addgroupaction(&open, {"x", "y"}, false);
    open.actions()[1]->trigger();
    QVERIFY(open.actions()[0]->isChecked() && open.actions()[1]->isChecked());
    QMenu none;
    addgroupaction(&none, {});
    QVERIFY(none.actions().isEmpty());
}

void BaseWidgetTest::textBoxReportsOnceOnLeave()
{
    QObject textObject;
    // Made with new and never deleted here, because the box deletes itself once the pointer leaves
    // it; on the stack it would be destroyed twice.
    auto *box = new ORVTextBox(nullptr, &textObject, "line 1\nline 2");
    QSignalSpy spy(box, &ORVTextBox::finished);
    QSignalSpy gone(box, &QObject::destroyed);
    QCOMPARE(box->size(), QSize(200, 30));
    box->show();
    box->edit->textCursor().insertText("!");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box, &leave);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].value<QObject *>(), &textObject);
    QCOMPARE(spy[0][1].toString(), QString("line 1\nline 2!"));
    // The deletion may wait for the event loop, so the test polls for it; finished() has come
    // before, with the object and the whole edited text.
    QTRY_COMPARE(gone.count(), 1);
}

// Progress may go backwards, 60 to 10, but a value over 100, such as 150, is ignored. 100 hides
// the dialog without being written to the bar, which stays at 10.
void BaseWidgetTest::progressClosesAtHundred()
{
    Dialogprogress d(nullptr);
    QCOMPARE(d.progressBar->value(), 24);
    QCOMPARE(d.minimumSize(), d.maximumSize());
    d.show();
    d.updateprogress(60);
    d.updateprogress(10);
    QCOMPARE(d.progressBar->value(), 10);
    d.updateprogress(150);
    QCOMPARE(d.progressBar->value(), 10);
    QVERIFY(d.isVisible());
    d.updateprogress(100);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.progressBar->value(), 10);
}

void BaseWidgetTest::aboutFillsEveryPlaceholder()
{
    QWidget parent;
    AboutWidget about("1.2.3", &parent);
    QCOMPARE(about.findChild<QLabel *>("label_2")->text(), QString("Version: 1.2.3"));
    QVERIFY(about.findChild<QLabel *>("label_4")->text().startsWith("C++: "));
    QVERIFY(!about.findChild<QLabel *>("label_4")->text().contains(" |"));
    // "TextLabel" is the text Qt Designer gives a new label, so finding it means that a
    // placeholder was never filled.
    for (QLabel *l : {about.findChild<QLabel *>("label_11"), about.findChild<QLabel *>("label_12"),
                      about.findChild<QLabel *>("label_13"), about.findChild<QLabel *>("label_14"),
                      about.findChild<QLabel *>("label_15"), about.findChild<QLabel *>("label_16")})
        QVERIFY2(!l->text().isEmpty() && l->text() != "TextLabel", qPrintable(l->objectName()));
    QCOMPARE(about.findChild<QLabel *>("label_11")->text(), QString(qVersion()));
    QCOMPARE(about.minimumSize(), QSize(450, 480));
    QCOMPARE(about.maximumSize(), QSize(450, 480));
    // The part from " |" on is dropped, so "3.11.2 | packaged" gives "3.11.2"; a text without it
    // comes back whole.
    QCOMPARE(AboutWidget::runtimeVersion("3.11.2 | packaged"), QString("3.11.2"));
    QCOMPARE(AboutWidget::runtimeVersion("plain"), QString("plain"));
    about.show();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&about, &leave);
    QVERIFY(!about.isVisible());
    // In Chinese the description reads in Chinese (the catalogue holds the form's text as it
    // is); the other captions stay English.
    orvane::lang::Translator zh;
    QVERIFY(zh.load(":/lang/zh-CN.qm"));
    QCoreApplication::installTranslator(&zh);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    AboutWidget chinese("1.2.3", &parent);
    // The texts are read while the translator is installed and compared after it is removed: a
    // failing comparison returns from the test at once and would skip the removal.
    const QString description = chinese.findChild<QTextBrowser *>("textBrowser")->toPlainText();
    const QString title = chinese.windowTitle(),
                  name = chinese.findChild<QLabel *>("label_5")->text();
    QCoreApplication::removeTranslator(&zh);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QVERIFY2(description.contains(QString::fromUtf8("纳米孔")), qPrintable(description));
    QCOMPARE(title, QString("About"));
    QCOMPARE(name, QString("Qt:"));
}

void BaseWidgetTest::menusUseTheMenuFont()
{
    ORVMenu menu;
    ORVAction action;
    ORVMeauBar bar(nullptr);
    QCOMPARE(menu.font().pointSize(), 10);
    QCOMPARE(action.font().pointSize(), 10);
    QCOMPARE(bar.font().pointSize(), 10);
    QVERIFY(menu.hasMouseTracking());
    QVERIFY(!bar.parent());
}

void BaseWidgetTest::newWindowsOpenInsideTheScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    // The flag tells a window never moved from one moved to a point, as Qt marks a window as
    // placed on any move(), even to (0, 0).
    QTest::addColumn<bool>("moved");
    QTest::newRow("fits, never moved") << QSize(400, 300) << QPoint() << false;
    QTest::newRow("larger than the screen") << QSize(6000, 4000) << QPoint() << false;
    QTest::newRow("moved past the right edge") << QSize(400, 300) << QPoint(5000, 200) << true;
    QTest::newRow("moved above the top") << QSize(400, 300) << QPoint(100, -900) << true;
}

// The window has to end up within the work area of the screen that shows `near`; it may be made
// smaller than asked but not larger.
void BaseWidgetTest::newWindowsOpenInsideTheScreen()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    QFETCH(bool, moved);
    QWidget near;
    near.resize(300, 200);
    near.show();
    QWidget window;
    window.resize(size);
    if (moved)
        window.move(at);
    showWindowOnScreen(&window, &near);
    const QRect area = near.screen()->availableGeometry();
    QVERIFY(window.isVisible());
    QVERIFY2(area.contains(window.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(window.x())
                                                              .arg(window.y())
                                                              .arg(window.width())
                                                              .arg(window.height())));
    QVERIFY(window.width() <= size.width() && window.height() <= size.height());
}

// A frame that fits stays, one too large is cut to the area, and one past an edge keeps its size
// and is moved. From (900, 500), 800 x 600 would end at 1700 and 1100, so it goes to 1280 - 800 =
// 480 and 720 - 600 = 120.
void BaseWidgetTest::placedWithinTheArea_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("placed");
    // 1920 x 1080 at 150 %: 1280 x 720 of work area.
    QTest::newRow("larger, as a 1366 x 768 window at 150 %")
        << QRect(1, 20, 1366, 768) << QRect(0, 0, 1280, 720);
    QTest::newRow("fits") << QRect(100, 50, 800, 600) << QRect(100, 50, 800, 600);
    QTest::newRow("past the bottom right")
        << QRect(900, 500, 800, 600) << QRect(480, 120, 800, 600);
    QTest::newRow("above the top left") << QRect(-300, -40, 800, 600) << QRect(0, 0, 800, 600);
}

void BaseWidgetTest::placedWithinTheArea()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, placed);
    QCOMPARE(placedWithin(frame, QRect(0, 0, 1280, 720)), placed);
}

// A window larger than the screen, by its size or by its layout's minimum, or placed off it,
// shows within the work area.
void BaseWidgetTest::windowsFitTheScreenAsTheyShow()
{
    // Installed on the application, the filter sees the events of every widget, so the windows
    // below need no call of their own.
    ScreenFit fit;
    qApp->installEventFilter(&fit);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow wide;
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *big = new QWidget;
    // The minimum is 300 x 200 over the work area, and through the layout it would keep the window
    // from shrinking to fit.
    big->setMinimumSize(area.width() + 300, area.height() + 200);
    layout->addWidget(big);
    wide.setCentralWidget(central);
    wide.resize(area.width() + 400, area.height() + 300);
    QDialog away;
    away.resize(300, 200);
    away.move(area.right() + 500, area.bottom() + 500);
    for (QWidget *w : {static_cast<QWidget *>(&wide), static_cast<QWidget *>(&away)}) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // frameGeometry() includes the title bar and borders, so these too have to be on the
        // screen.
        QVERIFY2(area.contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                .arg(w->metaObject()->className())
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->width())
                                .arg(w->height())));
    }
    qApp->removeEventFilter(&fit);
}

// A box held to a width its items do not fit, as forms fix some, and a list held narrower;
// the frame and the window around them held to widths of their own too.
void BaseWidgetTest::comboBoxesShowTheirLongestItem()
{
    ScreenFit fit;
    qApp->installEventFilter(&fit);
    // The limits nest: 90 for the window, 80 for the frame, 40 for each box. Widening a box alone
    // would leave it cut off by the frame, so the limits around it have to give way too.
    QWidget form;
    form.setFixedWidth(90);
    auto *frame = new QFrame;
    (new QVBoxLayout(&form))->addWidget(frame);
    frame->setMaximumWidth(80);
    auto *layout = new QHBoxLayout(frame);
    auto *capped = new QComboBox;
    capped->addItems({"outward", "data", "axes"});
    capped->setMaximumWidth(40);
    auto *fixed = new QComboBox;
    fixed->addItems({"singleStepOriginal", "IDMS"});
    fixed->setFixedWidth(40);
    auto *list = new QListView(fixed);
    fixed->setView(list);
    // setFixedWidth() sets both minimum and maximum to 40, so the list can show its longest item
    // only once the maximum is raised.
    list->setFixedWidth(40);
    layout->addWidget(capped);
    layout->addWidget(fixed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The frame and the window grow once the boxes have shown.
    QTRY_VERIFY(form.width() > 90);
    for (QComboBox *combo : {capped, fixed}) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        // The edit field is the part of the box left for the text, without arrow and frame; the
        // box's full width could pass although the text is cut. Item 0 is the longest in both
        // lists.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                           QStyle::SC_ComboBoxEditField, combo);
        const int longest = combo->fontMetrics().horizontalAdvance(combo->itemText(0));
        QVERIFY2(field.width() >= longest, qPrintable(QStringLiteral("%1: %2 < %3")
                                                          .arg(combo->itemText(0))
                                                          .arg(field.width())
                                                          .arg(longest)));
    }
    QVERIFY(list->maximumWidth() >= fixed->fontMetrics().horizontalAdvance("singleStepOriginal"));
    QVERIFY(form.rect().contains(frame->geometry()));
    qApp->removeEventFilter(&fit);
}

QTEST_MAIN(BaseWidgetTest)
#include "orvqtwidget_test.moc"
