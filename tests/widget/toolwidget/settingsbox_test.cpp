// The collapsible section: folded at first, unfolding to its content's height and back.
#include "widget/toolwidget/settingsbox.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

using orvane::toolwidget::CollapsibleBox;

namespace {

// Exercises CollapsibleBox by pressing its real toggle button and comparing heights with the size
// hint of the content layout. The helpers carry the shared steps: rows() builds numbered labels as
// content, anim() picks one animation out of the box's group, and press() clicks and waits until
// the group has stopped, so heights read after it are final. The tests start with a folded box, go
// on to unfolding, replacing and missing content, and end with the demonstration window built from
// ten such boxes.
QVBoxLayout *rows(int n)
{
    auto *lay = new QVBoxLayout;
    for (int i = 0; i < n; ++i)
        lay->addWidget(new QLabel(QString::number(i)));
    return lay;
}

// Index 0 is the box's minimum height, 1 its maximum height and 2 the maximum height of the
// content area, an order startsFolded pins down. The cast is unchecked, so i must stay within 0 to
// 2.
QPropertyAnimation *anim(CollapsibleBox &b, int i)
{
    return static_cast<QPropertyAnimation *>(b.toggle_animation->animationAt(i));
}

// The limit of ten seconds is only an upper bound for slow machines; the wait ends as soon as the
// group reports Stopped.
void press(CollapsibleBox &b)
{
    QTest::mouseClick(b.toggle_button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(b.toggle_animation->state(), QAbstractAnimation::Stopped, 10000);
}

} // namespace

class SettingsboxTest : public QObject {
    Q_OBJECT
private slots:
    void startsFolded();
    void animationsFollowContent_data();
    void animationsFollowContent();
    void pressUnfoldsAndFolds();
    void secondLayoutReplacesFirst();
    void pressWithoutContentDoesNothing();
    void demonstrationWindow();
};

// Folded means that the content area's maximum height is 0 while the arrow points right and the
// button is unchecked.
void SettingsboxTest::startsFolded()
{
    CollapsibleBox b;
    QCOMPARE(b.toggle_button->text(), QString());
    QCOMPARE(b.toggle_button->arrowType(), Qt::RightArrow);
    QVERIFY(b.toggle_button->isCheckable() && !b.toggle_button->isChecked());
    QCOMPARE(b.toggle_button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(b.content_area->maximumHeight(), 0);
    QCOMPARE(b.content_area->frameShape(), QFrame::NoFrame);
    QCOMPARE(b.content_area->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(b.toggle_animation->parent(), &b);
    QCOMPARE(b.toggle_animation->animationCount(), 3);
    // The two arrays are read in step: entry i gives the property and the target of animation i.
    const QByteArray props[] = {"minimumHeight", "maximumHeight", "maximumHeight"};
    const QObject *targets[] = {&b, &b, b.content_area};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(anim(b, i)->propertyName(), props[i]);
        QCOMPARE(anim(b, i)->targetObject(), targets[i]);
    }
    auto *lay = qobject_cast<QVBoxLayout *>(b.layout());
    QVERIFY(lay);
    QCOMPARE(lay->spacing(), 0);
    QCOMPARE(lay->itemAt(0)->widget(), b.toggle_button);
    QCOMPARE(lay->itemAt(1)->widget(), b.content_area);
    CollapsibleBox titled("Header-1");
    QCOMPARE(titled.toggle_button->text(), QStringLiteral("Header-1"));
}

void SettingsboxTest::animationsFollowContent_data()
{
    QTest::addColumn<int>("labels");
    QTest::newRow("eight rows") << 8;
    QTest::newRow("empty layout") << 0;
}

// Checks the end points that setContentLayout() gives the animations. With a folded height of 20
// and content of 100, the box would run from 20 to 120 and the content area from 0 to 100.
void SettingsboxTest::animationsFollowContent()
{
    QFETCH(int, labels);
    CollapsibleBox b("t");
    // Measured before the content goes in, so it is the height of the folded box alone.
    const int collapsed = b.sizeHint().height();
    QLayout *lay = rows(labels);
    b.setContentLayout(lay);
    // Taken from the layout rather than assumed, so the empty layout is also held to whatever
    // height it reports.
    const int h = lay->sizeHint().height();
    QCOMPARE(b.content_area->layout(), lay);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(anim(b, i)->duration(), 10);
        QCOMPARE(anim(b, i)->startValue().toInt(), collapsed);
        QCOMPARE(anim(b, i)->endValue().toInt(), collapsed + h);
    }
    QCOMPARE(anim(b, 2)->startValue().toInt(), 0);
    QCOMPARE(anim(b, 2)->endValue().toInt(), h);
}

void SettingsboxTest::pressUnfoldsAndFolds()
{
    CollapsibleBox b("t");
    QLayout *lay = rows(3);
    b.setContentLayout(lay);
    const int collapsed = anim(b, 0)->startValue().toInt();
    const int h = lay->sizeHint().height();
    // With a content height of 0 the folded and unfolded states would look alike and the checks
    // below would prove nothing.
    QVERIFY(h > 0);
    b.show();
    press(b);
    QCOMPARE(b.toggle_button->arrowType(), Qt::DownArrow);
    QVERIFY(b.toggle_button->isChecked());
    // Minimum and maximum meet at the same value, which holds the open box at exactly its folded
    // height plus its content.
    QCOMPARE(b.minimumHeight(), collapsed + h);
    QCOMPARE(b.maximumHeight(), collapsed + h);
    QCOMPARE(b.content_area->maximumHeight(), h);
    press(b);
    QCOMPARE(b.toggle_button->arrowType(), Qt::RightArrow);
    QVERIFY(!b.toggle_button->isChecked());
    QCOMPARE(b.maximumHeight(), collapsed);
    QCOMPARE(b.content_area->maximumHeight(), 0);
}

// Swaps the content while the box is open. The swap alone must fold it, and the next press must
// open it to the height of the new content.
void SettingsboxTest::secondLayoutReplacesFirst()
{
    CollapsibleBox b("t");
    b.setContentLayout(rows(2));
    b.show();
    press(b);
    QLayout *second = rows(6);
    b.setContentLayout(second);
    QCOMPARE(b.content_area->layout(), second);
    QCOMPARE(b.toggle_button->arrowType(), Qt::RightArrow);
    // No events are processed between the swap and this count, so the two old labels must already
    // be gone by then; had they stayed, the count would be 8.
    QCOMPARE(b.content_area->findChildren<QLabel *>().size(), 6);
    press(b);
    QCOMPARE(b.content_area->maximumHeight(), second->sizeHint().height());
}

// A checkable button may still change its check state when there is nothing to unfold, so the test
// goes on to add content and expects the very next press to open it.
void SettingsboxTest::pressWithoutContentDoesNothing()
{
    CollapsibleBox b("t");
    b.show();
    press(b);
    QCOMPARE(b.toggle_button->arrowType(), Qt::RightArrow);
    QCOMPARE(b.content_area->maximumHeight(), 0);
    QLayout *lay = rows(2);
    b.setContentLayout(lay); // folds again whatever the press did to the check state
    press(b);
    QCOMPARE(b.toggle_button->arrowType(), Qt::DownArrow);
    QCOMPARE(b.content_area->maximumHeight(), lay->sizeHint().height());
}

void SettingsboxTest::demonstrationWindow()
{
    // The pointer owns the window, and the widgets found below belong to that window, so they are
    // valid only while w lives.
    const std::unique_ptr<QMainWindow> w = orvane::toolwidget::collapsibleDemo();
    auto *dock = w->findChild<QDockWidget *>();
    QVERIFY(dock);
    QCOMPARE(dock->windowTitle(), QStringLiteral("Collapsible Demo"));
    QCOMPARE(w->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    QVERIFY(w->centralWidget() && w->centralWidget()->children().isEmpty());
    auto *scroll = qobject_cast<QScrollArea *>(dock->widget());
    QVERIFY(scroll && scroll->widgetResizable());
    auto *vlay = qobject_cast<QVBoxLayout *>(scroll->widget()->layout());
    // Ten boxes and one closing spacer, which sits at index 10.
    QCOMPARE(vlay->count(), 11);
    QVERIFY(vlay->itemAt(10)->spacerItem());
    // Only the form of the style is fixed; the colour may be any six lower-case hex digits.
    const QRegularExpression style(
        QStringLiteral("^background-color: #[0-9a-f]{6}; color : white;$"));
    for (int i = 0; i < 10; ++i) {
        auto *box = qobject_cast<CollapsibleBox *>(vlay->itemAt(i)->widget());
        QVERIFY(box);
        QCOMPARE(box->toggle_button->text(), QStringLiteral("Collapsible Box Header-%1").arg(i));
        QCOMPARE(box->content_area->maximumHeight(), 0);
        QLayout *lay = box->content_area->layout();
        QCOMPARE(lay->count(), 8);
        for (int j = 0; j < 8; ++j) {
            auto *label = qobject_cast<QLabel *>(lay->itemAt(j)->widget());
            QCOMPARE(label->text(), QString::number(j));
            QCOMPARE(label->alignment(), Qt::AlignCenter);
            QVERIFY2(style.match(label->styleSheet()).hasMatch(), qPrintable(label->styleSheet()));
        }
    }
    // A look at it with two sections open, when asked.
    const QString shots = qEnvironmentVariable("ORVANE_SHOTS");
    // Without the variable the test ends here, with the structure checked and no window shown.
    if (shots.isEmpty())
        return;
    w->resize(640, 480);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The two clicks are sent without press(), and the single wait below covers both animations.
    for (int i : {1, 3})
        QTest::mouseClick(qobject_cast<CollapsibleBox *>(vlay->itemAt(i)->widget())->toggle_button,
                          Qt::LeftButton);
    QTest::qWait(200);
    // The variable names a folder that must already exist, since saving a pixmap does not create
    // one.
    w->grab().save(shots + "/settingsbox_demo.png");
}

QTEST_MAIN(SettingsboxTest)
#include "settingsbox_test.moc"
