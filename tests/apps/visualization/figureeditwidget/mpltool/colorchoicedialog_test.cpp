// The colour selector for one colour: its swatch tables, picks with the alpha slider, typed
// colours, the restore button, and a colour left alone coming back exactly as given.
#include "apps/visualization/figureeditwidget/mpltool/colorchoicedialog.h"
#include "widget/basewidget/asker.h"

#include "ui_colorchoiceform.h"

#include "support/chineseshots.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Opens the one-colour selector on several kinds of colour and works its tables, slider, line edit
// and buttons, checking the colour it returns. Message boxes go to an asker that records title and
// text and answers Ok, installed before each test and emptied after it. Since getValue() blocks
// while the dialog is open, button presses are queued beforehand and run inside its event loop.
struct RecordingAsker : gui::Asker {
    QStringList texts, titles;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        titles << title;
        texts << text;
        return QMessageBox::Ok;
    }
};

// Has to be called before getValue(): the zero timer fires once the dialog's event loop runs. The
// step given as before runs while the dialog is open, just ahead of the click. With dlg as the
// context object, the timer is dropped if the dialog is destroyed first.
void pressLater(QDialog *dlg, QDialogButtonBox::StandardButton which,
                std::function<void()> before = {})
{
    QTimer::singleShot(0, dlg, [dlg, which, before] {
        if (before)
            before();
        dlg->findChild<QDialogButtonBox *>("buttonBox")->button(which)->click();
    });
}

bool strictlyEqual(const Value &a, const Value &b)
{
    return a == b && a.type() == b.type();
}

} // namespace

class ColorChoiceDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { gui::setAsker(&asker); }
    void cleanup()
    {
        // The asker is a member shared by all tests, so its records are cleared to keep one test's
        // messages out of the next one's counts.
        gui::setAsker(nullptr);
        asker.texts.clear();
        asker.titles.clear();
    }

    void fillsTheThreeTables()
    {
        ColorSelector dlg(Value("#1f77b480"));
        QCOMPARE(dlg.ui->bctw->rowCount() * dlg.ui->bctw->columnCount(), 8);
        QCOMPARE(dlg.ui->tctw->columnCount(), 10);
        int css = 0;
        // Cells are counted by item because a grid may have empty places; only the filled ones add
        // up to the 148 CSS names.
        for (int r = 0; r < dlg.ui->csstw->rowCount(); ++r)
            for (int c = 0; c < dlg.ui->csstw->columnCount(); ++c)
                css += dlg.ui->csstw->item(r, c) != nullptr;
        QCOMPARE(css, 148);
        QCOMPARE(dlg.ui->tctw->item(0, 0)->toolTip(), QString("tab:blue"));
        QCOMPARE(dlg.ui->tctw->item(0, 0)->background().color(), QColor("#1f77b4"));
        QCOMPARE(dlg.ui->lineEdit->text(), QString("#1f77b480"));
        // The slider shows the alpha in percent: hex 80 is 128, and 128/255 = 0.502 gives 50.
        QCOMPARE(dlg.ui->horizontalSlider->value(), 50);
        QCOMPARE(dlg.ui->label_5->text(), QString("50"));
        QCOMPARE(dlg.windowModality(), Qt::WindowModal);
    }

    // A colour left alone comes back as given, in its own form and type.
    void untouchedComesBackAsGiven_data()
    {
        QTest::addColumn<int>("which");
        // The column carries an index into the array of the test below, so Value need not be
        // registered as a metatype here.
        QTest::newRow("hex with alpha") << 0;
        QTest::newRow("name") << 1;
        QTest::newRow("rgba tuple") << 2;
        QTest::newRow("none") << 3;
        QTest::newRow("unreadable") << 4;
    }
    void untouchedComesBackAsGiven()
    {
        QFETCH(int, which);
        // The last entry, 12, is no colour at all, yet OK without an edit returns it and raises no
        // message.
        const Value given[] = {Value("#1f77b4ff"), Value("red"), Value::tuple({0.1, 0.2, 0.3, 0.5}),
                               Value("none"), Value(12)};
        ColorSelector dlg(given[which]);
        pressLater(&dlg, QDialogButtonBox::Ok);
        const auto got = dlg.getValue();
        QVERIFY(got);
        QVERIFY(strictlyEqual(*got, given[which]));
        QVERIFY(asker.texts.isEmpty());
        // The same dialog is opened a second time, and Cancel gives an empty optional instead of
        // the colour.
        pressLater(&dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg.getValue());
    }

    void picksTypingAndRestore()
    {
        ColorSelector dlg(Value("red"));
        dlg.ui->horizontalSlider->setValue(30);
        // 30 percent of 255 is 76.5, which becomes 76, hex 4c.
        QCOMPARE(dlg.color(), Value("#ff00004c")); // 76.5 rounds to even
        dlg.pick("tab:orange");
        // The slider stays at 30, so the picked colour takes over the alpha 4c.
        QCOMPARE(dlg.color(), Value("#ff7f0e4c"));
        QTest::keyClicks(dlg.ui->lineEdit, "x");
        QVERIFY(dlg.changed());
        dlg.ui->lineEdit->setText("#00ff0080");
        // setText() does not emit textEdited, so the signal a user's typing would send is sent by
        // hand.
        emit dlg.ui->lineEdit->textEdited("#00ff0080");
        QCOMPARE(dlg.ui->horizontalSlider->value(), 50);
        QCOMPARE(dlg.color(), Value("#00ff0080"));
        dlg.ui->pbt_rcolor->click();
        QVERIFY(!dlg.changed());
        QVERIFY(strictlyEqual(dlg.color(), Value("red")));
        // "red" carries no alpha of its own, so restoring it puts the slider back to 100.
        QCOMPARE(dlg.ui->horizontalSlider->value(), 100);
    }

    void okRefusesAnUnreadableText()
    {
        ColorSelector dlg(Value("red"));
        bool refused = false;
        // Two presses of OK take place: the one in this step is refused and leaves the dialog
        // open, then the text becomes "blue" and the queued press accepts it.
        pressLater(&dlg, QDialogButtonBox::Ok, [&] {
            dlg.ui->lineEdit->setText("notacolour");
            emit dlg.ui->lineEdit->textEdited("notacolour");
            dlg.ui->buttonBox->button(QDialogButtonBox::Ok)->click();
            refused = dlg.isVisible() && asker.texts.size() == 1;
            dlg.ui->lineEdit->setText("blue");
            emit dlg.ui->lineEdit->textEdited("blue");
        });
        const auto got = dlg.getValue();
        QVERIFY(refused);
        QVERIFY(asker.texts.front().contains("notacolour"));
        QVERIFY(got);
        QCOMPARE(*got, Value("blue"));
    }

    // The refusal reads in the user's language; the typed text is named as typed.
    void refusalReadsInTheUsersLanguage()
    {
        test::InChinese zh;
        ColorSelector dlg(Value("red"));
        dlg.ui->lineEdit->setText("nocolour");
        emit dlg.ui->lineEdit->textEdited("nocolour");
        // The dialog is never shown here; pressing OK directly is enough to reach the refusal.
        dlg.ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(asker.titles, QStringList{QStringLiteral("颜色选择器")});
        QCOMPARE(asker.texts, QStringList{QStringLiteral("“nocolour”不是颜色")});
    }

private:
    RecordingAsker asker;
};

QTEST_MAIN(ColorChoiceDialogTest)
#include "colorchoicedialog_test.moc"
