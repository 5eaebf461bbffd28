// Every theme's text is readable: each main widget kind is drawn with and without its text
// under the theme's style sheet, and the pixels that the text changes must stand at least
// 4.5:1 (the usual contrast floor for body text) against the background they replace. Marks,
// focus frames and slider grooves, which carry no text, must stand at least 3:1 (the floor
// for the parts of a control that show its state).
#include "ui/stylesheet/theme.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

using namespace orvane::gui;

namespace {

// Relative luminance on a scale from 0 for black to 1 for white. The alpha byte is not read, so
// callers need no particular alpha.
double luminance(QRgb c)
{
    // The channel values are gamma encoded and must be made linear before they are weighted: 128
    // gives s = 0.502 and a linear value of about 0.216, not one half.
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

// The lighter colour is put over the darker, so the order of the arguments does not matter. Equal
// colours give 1, and black on white gives (1 + 0.05) / (0 + 0.05) = 21; the 0.05 also keeps the
// divisor above zero.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What one comparison found. The text and background colours are the pair that gave the ratio,
// kept so that a failure can name them, while textPixels counts every differing pixel, also those
// of pairs too rare to be judged.
struct Measure {
    int textPixels = 0;
    QRgb text = 0, background = 0;
    double ratio = 0;
};

// The pairs of (with text, without text) colours among the pixels that differ: with
// antialiasing off, each is a text colour over the background right behind it. Every pair
// drawn often enough to be text (a few strokes) counts; the weakest decides.
Measure measure(const QImage &with, const QImage &without)
{
    Measure m;
    // Keyed by both colours at once: the colour with text in the upper 32 bits, the one without in
    // the lower 32.
    QHash<quint64, int> pairs;
    // A widget may change size when its text goes, so only the area common to both images is
    // compared.
    const int w = std::min(with.width(), without.width());
    const int h = std::min(with.height(), without.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha is forced to opaque, so two pixels that differ in nothing but alpha count as
            // equal.
            const QRgb a = with.pixel(x, y) | 0xff000000u, b = without.pixel(x, y) | 0xff000000u;
            if (a != b)
                ++pairs[(quint64(a) << 32) | b];
        }
    int most = 0;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        m.textPixels += it.value();
        most = std::max(most, it.value());
    }
    // Starts above any real ratio, which ends at 21, so the first pair that counts replaces it.
    // With no differing pixel it stays at 1e9, which is why the tests look at textPixels before
    // the ratio.
    m.ratio = 1e9;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        // The bar follows the commonest pair but never falls below 12 pixels: if that pair has 300
        // pixels, pairs under 30 are skipped; if it has 50, the tenth is only 5 and the 12
        // applies.
        if (it.value() < std::max(12, most / 10))
            continue;
        const QRgb text = QRgb(it.key() >> 32), background = QRgb(it.key() & 0xffffffffu);
        const double r = contrast(text, background);
        if (r < m.ratio) {
            m.ratio = r;
            m.text = text;
            m.background = background;
        }
    }
    return m;
}

// What `widget` shows on its window: its own area of a grab of the whole window, so that
// the background it leaves to its parents is there too.
QImage shown(QWidget *widget)
{
    // For a widget inside a popup, such as the list of a combo box, window() is the popup and not
    // the dialog, so the right window is grabbed.
    QWidget *top = widget->window();
    return top->grab(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())).toImage();
}

// One widget kind: builds it inside the dialog and returns the widget to grab and a setter
// that takes its text away.
struct Kind {
    const char *name;
    // The setter holds bare pointers to widgets owned by the dialog, so it may only be called
    // while that dialog lives.
    std::function<std::pair<QWidget *, std::function<void()>>(QDialog *)> make;
    // The least ratio accepted. Kinds that draw text leave it at 4.5, and so does the check mark;
    // the radio mark, the focus frame and the slider groove lower it to 3.
    double floor = 4.5;
};

const QString sample = QStringLiteral("Baseline 88 pA");

// The list is built anew on each call and a test row carries only an index into it, so the order
// must be the same every time. No widget exists until a kind's make is called.
QList<Kind> kinds()
{
    return {
        {"label",
         [](QDialog *d) {
             auto *w = new QLabel(sample, d);
             return std::pair<QWidget *, std::function<void()>>{w, [w] { w->setText({}); }};
         }},
        {"check box",
         [](QDialog *d) {
             auto *w = new QCheckBox(sample, d);
             return std::pair<QWidget *, std::function<void()>>{
                 w, [w] { w->setText(QStringLiteral(" ")); }};
         }},
        {"check mark",
         [](QDialog *d) {
             auto *w = new QCheckBox(QStringLiteral(" "), d);
             // The label is a blank in both images, so the pixels that change belong to the mark
             // alone.
             w->setChecked(true);
             return std::pair<QWidget *, std::function<void()>>{w, [w] { w->setChecked(false); }};
         }},
        {"radio mark",
         [](QDialog *d) {
             auto *w = new QRadioButton(QStringLiteral(" "), d);
             // The checked button of an auto-exclusive group ignores setChecked(false). Out of
             // such a group, the setter can take the mark away.
             w->setAutoExclusive(false);
             w->setChecked(true);
             return std::pair<QWidget *, std::function<void()>>{w, [w] { w->setChecked(false); }};
         },
         3.0},
        {"focus frame",
         [](QDialog *d) {
             auto *w = new QLineEdit(d);
             // The dialog is not visible yet, so the focus takes effect later; widgetKinds waits
             // for the active window before it takes the first image.
             w->setFocus();
             return std::pair<QWidget *, std::function<void()>>{w, [w] { w->clearFocus(); }};
         },
         3.0},
        {"slider groove",
         [](QDialog *d) {
             auto *w = new QSlider(Qt::Horizontal, d);
             w->setFixedWidth(220);
             // At 0, the default minimum, the handle stands at one end and leaves the groove open
             // to view.
             w->setValue(0);
             // Here the whole slider goes, so its pixels are compared with the dialog behind it.
             // That works because shown() grabs the window and only uses the slider's place and
             // size.
             return std::pair<QWidget *, std::function<void()>>{w, [w] { w->hide(); }};
         },
         3.0},
        {"push button",
         [](QDialog *d) {
             auto *w = new QPushButton(sample, d);
             return std::pair<QWidget *, std::function<void()>>{w, [w] { w->setText({}); }};
         }},
        {"line edit",
         [](QDialog *d) {
             auto *w = new QLineEdit(sample, d);
             return std::pair<QWidget *, std::function<void()>>{w, [w] { w->clear(); }};
         }},
        {"spin box",
         [](QDialog *d) {
             auto *w = new QSpinBox(d);
             w->setRange(0, 100000);
             // A spin box always holds a number, so its text cannot simply be cleared. The special
             // text replaces the minimum, here 0, and setValue(0) therefore leaves a blank.
             w->setSpecialValueText(QStringLiteral(" "));
             w->setValue(88888);
             return std::pair<QWidget *, std::function<void()>>{w, [w] { w->setValue(0); }};
         }},
        {"combo box",
         [](QDialog *d) {
             auto *w = new QComboBox(d);
             w->addItems({sample, QStringLiteral("other")});
             // Item 0 is the current one after addItems, so emptying its text empties the closed
             // box.
             return std::pair<QWidget *, std::function<void()>>{w, [w] { w->setItemText(0, {}); }};
         }},
        {"combo box list",
         [](QDialog *d) {
             auto *w = new QComboBox(d);
             w->addItems({sample, QStringLiteral("other")});
             // The view lives in the combo box's popup. Returning it instead of the box is what
             // tells widgetKinds to open the popup first.
             QWidget *view = w->view();
             return std::pair<QWidget *, std::function<void()>>{
                 view, [w] { w->setItemText(0, {}), w->setItemText(1, {}); }};
         }},
        {"list",
         [](QDialog *d) {
             auto *w = new QListWidget(d);
             w->addItem(sample);
             return std::pair<QWidget *, std::function<void()>>{w->viewport(),
                                                                [w] { w->item(0)->setText({}); }};
         }},
        {"table",
         [](QDialog *d) {
             auto *w = new QTableWidget(2, 2, d);
             w->setItem(0, 0, new QTableWidgetItem(sample));
             return std::pair<QWidget *, std::function<void()>>{
                 w->viewport(), [w] { w->item(0, 0)->setText({}); }};
         }},
        {"header",
         [](QDialog *d) {
             auto *w = new QTableWidget(2, 2, d);
             w->setHorizontalHeaderLabels({sample, QStringLiteral("B")});
             return std::pair<QWidget *, std::function<void()>>{
                 w->horizontalHeader(), [w] {
                     w->setHorizontalHeaderLabels({QString(), QString()});
                 }};
         }},
        {"tree",
         [](QDialog *d) {
             auto *w = new QTreeWidget(d);
             w->setHeaderHidden(true);
             // The tree given as parent owns the item, and the setter keeps a bare pointer to it.
             auto *item = new QTreeWidgetItem(w, {sample});
             return std::pair<QWidget *, std::function<void()>>{w->viewport(),
                                                                [item] { item->setText(0, {}); }};
         }},
        {"text pane",
         [](QDialog *d) {
             auto *w = new QPlainTextEdit(sample, d);
             return std::pair<QWidget *, std::function<void()>>{w->viewport(), [w] { w->clear(); }};
         }},
        {"scroll area page",
         [](QDialog *d) {
             auto *area = new QScrollArea(d);
             auto *page = new QWidget;
             auto *label = new QLabel(sample, page);
             (new QVBoxLayout(page))->addWidget(label);
             // The page must have its layout before setWidget, or it would not become visible. The
             // call also hands the page, made without a parent, to the area.
             area->setWidget(page);
             return std::pair<QWidget *, std::function<void()>>{
                 label, [label] { label->setText(QStringLiteral(" ")); }};
         }},
        {"tab",
         [](QDialog *d) {
             auto *w = new QTabWidget(d);
             // Tabs of a fixed width, so that only the text goes when it is taken away.
             w->tabBar()->setStyleSheet(
                 QStringLiteral("QTabBar::tab { min-width: 160px; max-width: 160px; }"));
             w->addTab(new QWidget, sample);
             w->addTab(new QWidget, QStringLiteral("B"));
             return std::pair<QWidget *, std::function<void()>>{
                 w->tabBar(), [w] { w->setTabText(0, {}), w->setTabText(1, {}); }};
         }},
    };
}

} // namespace

// Qt Test pairs each test with the function of the same name ending in _data and runs it once per
// row. Every row builds its own main window, so no widget or style sheet is carried over to the
// next.
class ThemeContrastTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void widgetKinds_data();
    void widgetKinds();
    void popups_data();
    void popups();
    void browseButtonsShowTheirDots_data();
    void browseButtonsShowTheirDots();
};

void ThemeContrastTest::initTestCase()
{
    registerStyleResources();
    // Without antialiasing every text pixel has the text's own colour.
    QFont f = QApplication::font();
    // measure() relies on this: the blended edge pixels of smoothed text would form pairs of low
    // contrast, and the weakest pair decides.
    f.setStyleStrategy(QFont::NoAntialias);
    f.setPointSize(11);
    QApplication::setFont(f);
}

// One row for each theme and kind. The row holds the index and its name the kind's name, so a
// failure tells both.
void ThemeContrastTest::widgetKinds_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("kind");
    const auto all = kinds();
    for (const QString &theme : stylelist())
        for (int k = 0; k < all.size(); ++k)
            QTest::newRow(qPrintable(theme + ": " + all[k].name)) << theme << k;
}

// A widget in a dialog of a main window that carries the theme, as the workbench builds them.
void ThemeContrastTest::widgetKinds()
{
    QFETCH(QString, theme);
    QFETCH(int, kind);
    Theme t;
    t.style = theme;
    QMainWindow host;
    host.setStyleSheet(t.readstyle());
    // With an empty sheet the test would judge the platform's own colours and could pass without
    // having seen the theme.
    QVERIFY(!host.styleSheet().isEmpty());
    // Declared after its parent, so it is destroyed first; the main window must not try to delete
    // a child that lives on the stack.
    QDialog dialog(&host);
    auto *layout = new QVBoxLayout(&dialog);
    auto [widget, clear] = kinds()[kind].make(&dialog);
    // The layout needs the dialog's direct child, which is not always the widget to grab. From the
    // label of the scroll area the climb passes the page and the viewport to the area; for a plain
    // label it stops at once.
    QWidget *top = widget;
    while (top->parentWidget() != &dialog)
        top = top->parentWidget();
    layout->addWidget(top);
    dialog.resize(360, 220);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog)); // a focus frame shows in the active window
    // Both conditions are needed: list and table rows also return an inner widget but have no
    // popup, and the closed combo box row returns the box itself.
    if (auto *combo = qobject_cast<QComboBox *>(top); combo && widget != top) {
        combo->showPopup(); // the list of choices is a popup of its own
        QVERIFY(QTest::qWaitForWindowExposed(widget->window()));
    }
    const QImage with = shown(widget);
    clear();
    // The setter may leave layout and paint events waiting; they are handled first so that the
    // second image shows the settled widget.
    QCoreApplication::processEvents();
    const QImage without = shown(widget);
    const Measure m = measure(with, without);
    // Must come before the ratio check, since a widget that draws nothing would pass that with the
    // starting value of 1e9.
    QVERIFY2(m.textPixels > 20, "no text drawn");
    const double floor = kinds()[kind].floor;
    QVERIFY2(m.ratio >= floor,
             qPrintable(QStringLiteral("%1 on %2: %3:1")
                            .arg(QColor(m.text).name(), QColor(m.background).name())
                            .arg(m.ratio, 0, 'f', 2)));
}

void ThemeContrastTest::popups_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("kind");
    for (const QString &theme : stylelist())
        for (const char *kind : {"menu", "menu bar", "tool tip"})
            QTest::newRow(qPrintable(theme + ": " + kind)) << theme << QString(kind);
}

// Menus and tool tips are windows of their own that take the sheet of their parent.
void ThemeContrastTest::popups()
{
    QFETCH(QString, theme);
    QFETCH(QString, kind);
    Theme t;
    t.style = theme;
    QMainWindow host;
    host.setStyleSheet(t.readstyle());
    auto *center = new QLabel(QStringLiteral("work"), &host);
    host.setCentralWidget(center);
    QMenu *first = host.menuBar()->addMenu(sample);
    QMenu *second = host.menuBar()->addMenu(QStringLiteral("Help"));
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QImage with, without;
    if (kind == QLatin1String("menu")) {
        // Placed on the stack with the main window as parent: it takes the theme's sheet from
        // there and is gone before the window is.
        QMenu menu(&host);
        menu.setMinimumWidth(300); // the same size with and without the texts
        QAction *a = menu.addAction(sample);
        menu.addAction(QStringLiteral("Open"));
        menu.popup(host.mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        with = menu.grab().toImage();
        a->setText(QStringLiteral(" "));
        menu.actions().at(1)->setText(QStringLiteral(" "));
        QCoreApplication::processEvents();
        without = menu.grab().toImage();
    } else if (kind == QLatin1String("menu bar")) {
        with = shown(host.menuBar());
        // A blank keeps the entry in the bar while drawing nothing, and both titles are changed so
        // that no text is left in the second image.
        first->setTitle(QStringLiteral(" "));
        second->setTitle(QStringLiteral(" "));
        QCoreApplication::processEvents();
        without = shown(host.menuBar());
    } else {
        // The label is passed along so that the tip takes its style from a widget under the themed
        // window.
        QToolTip::showText(host.mapToGlobal(QPoint(30, 30)), sample + sample, center);
        QPointer<QLabel> tip;
        // The class of the tip is private to Qt, so it can only be recognised by its name among
        // the visible top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = qobject_cast<QLabel *>(w);
        QVERIFY(tip);
        with = tip->grab().toImage();
        // No events are run in between: grab() paints the changed label at once.
        tip->setText(QStringLiteral(" "));
        without = tip->grab().toImage();
        QToolTip::hideText();
    }
    const Measure m = measure(with, without);
    QVERIFY2(m.textPixels > 20, "no text drawn");
    QVERIFY2(m.ratio >= 4.5, qPrintable(QStringLiteral("text %1 on %2: %3:1")
                                            .arg(QColor(m.text).name(), QColor(m.background).name())
                                            .arg(m.ratio, 0, 'f', 2)));
}

void ThemeContrastTest::browseButtonsShowTheirDots_data()
{
    QTest::addColumn<QString>("theme");
    for (const QString &theme : stylelist())
        QTest::newRow(qPrintable(theme)) << theme;
}

// The forms' "..." buttons are 25 pixels wide; the theme's padding must leave the dots room.
void ThemeContrastTest::browseButtonsShowTheirDots()
{
    QFETCH(QString, theme);
    Theme t;
    t.style = theme;
    QMainWindow host;
    host.setStyleSheet(t.readstyle());
    QDialog dialog(&host);
    auto *browse = new QPushButton(QStringLiteral("..."), &dialog);
    browse->setFixedSize(25, 25);
    // The button is never shown, so the style sheet has to be applied to it by hand before
    // anything is measured.
    browse->ensurePolished();
    QStyleOptionButton opt;
    // initFrom takes over size, state and font metrics but knows nothing of a button's text, which
    // is set separately.
    opt.initFrom(browse);
    opt.text = browse->text();
    const QRect contents =
        browse->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, browse);
    // The contents are what border and padding leave over. A padding of 8 pixels on each side, for
    // instance, would leave at most 25 - 16 = 9 pixels for the three dots.
    QVERIFY2(contents.width() >= browse->fontMetrics().horizontalAdvance(browse->text()),
             qPrintable(QString::number(contents.width())));
}

QTEST_MAIN(ThemeContrastTest)
#include "themecontrast_test.moc"
