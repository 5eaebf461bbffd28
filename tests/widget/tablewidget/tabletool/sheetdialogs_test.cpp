// The sheet window's parameter dialogs: each form as laid out, each dialog's record on OK
// (and nothing on Cancel), the fill series against numpy, and the report pane's safety.
#include "modalanswer.h"
#include "widget/tablewidget/tabletool/fillvaluesdialog.h"
#include "widget/tablewidget/tabletool/markdowneditor/markdownpreview.h"
#include "widget/tablewidget/tabletool/meltingdialog.h"
#include "widget/tablewidget/tabletool/normalizedialog.h"
#include "widget/tablewidget/tabletool/pivotingdialog.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"
#include "widget/tablewidget/tableui/sheettabtools.h"

#include "ui_datageneratorform.h"
#include "ui_fillvalues.h"
#include "ui_gridsheet.h"
#include "ui_joinsheets.h"
#include "ui_markovchain.h"
#include "ui_meltsetup.h"
#include "ui_normalizeform.h"
#include "ui_pivotsetup.h"
#include "ui_renamecolumns.h"
#include "ui_rowquery.h"
#include "ui_seekreplace.h"
#include "ui_sheetbase.h"
#include "ui_sheetlistform.h"
#include "ui_stacksheets.h"
#include "widget/basewidget/asker.h"
#include "widget/tablewidget/tabletool/checkcombox.h"
#include "widget/tablewidget/tabletool/formulaengine.h"
#include "widget/tablewidget/tabletool/joinsheetsdialog.h"
#include "widget/tablewidget/tabletool/markovdialog.h"
#include "widget/tablewidget/tabletool/seekreplacedialog.h"
#include "widget/tablewidget/tabletool/stacksheetsdialog.h"

#include "support/chineseshots.h"
#include "support/qtestmain.h"
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFormLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>
#include <QToolBar>
#include <QVBoxLayout>

using namespace orvane;
using namespace orvane::gui;
using namespace orvane::sheettest;

// Takes the addresses the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses stand in the order they were opened, so a test can read the count, one position or
    // the latest entry.
    QList<QUrl> urls;
public slots:
    // It has to be a slot named open, because QDesktopServices::setUrlHandler finds its receiver
    // by method name when an address arrives.
    void open(const QUrl &url) { urls << url; }
};

// Each private slot is one test, run by QTest in declaration order, and builds its own dialogs.
// What can leak from one to the next is process-wide: the asker, the https handler and the random
// stream of the fill functions. Tests that set the asker or the handler put it back at their end,
// and tests that need known random numbers seed the stream first.
class SheetDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // QTest pairs a slot ending in _data with the test of the same stem and runs that test once
    // per row, so the two names must change together.
    void formsKeepTheirNamesSizesAndCaptions_data();
    void formsKeepTheirNamesSizesAndCaptions();
    void seekreplaceFormStartsOnTheStringPage();
    void toolStripFoldsToItsTabRowAndBack();
    void unusedPanelsKeepTheirLayout();
    void checkComboShowsTicksInEntryOrder();
    void seekreplaceDialogReturnsTheRecordOfItsType();
    void stackDialogNeedsTwoSheetsAndFallsBackToTheirNames();
    void joinDialogOffersKeysOfBothSheets();
    void statisticsFollowNumpy_data();
    void statisticsFollowNumpy();
    void statisticsDialogRebuildsItsRows();
    void markovDialogReadsCuts_data();
    void markovDialogReadsCuts();
    void newSheetDialogReturnsItsSource();
    void queryDialogInsertsAndReturnsTheLineAsTyped();
    void olsDialogReturnsPositions();
    void renameDialogReturnsThePatternAndRefusesNonIdentifiers_data();
    void renameDialogReturnsThePatternAndRefusesNonIdentifiers();
    void pivotAndMeltReturnListsInDisplayOrder();
    void fillSeriesMatchNumpy();
    void normalisationReturnsMethodAndReference();
    void reportRendersHtmlBlocksAndNeverNavigatesAway();
    void whatsThisOpensTheLibraryPages();
    // With ORVANE_SHOT_DIR set: every dialog as it opens, saved for looking at.
    void shots();
};

namespace {

// Puts a bare form on a plain QDialog, so a test reads the form's own starting values without
// anything a dialog class would set on top. The widgets are children of the dialog and ui merely
// points at them, so both must live together.
template <class Ui> struct Hosted {
    QDialog dialog;
    Ui ui;
    Hosted() { ui.setupUi(&dialog); }
};

} // namespace

// One row per form: its object name, opening size, largest size and title, then one child with its
// caption, which catches a child that was renamed or lost its text.
void SheetDialogsTest::formsKeepTheirNamesSizesAndCaptions_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("caption");
    // This is Qt's own default limit for a widget's width and height, so it stands for a form that
    // sets no maximum. Stack and join use it for the width alone and cap just the height.
    const QSize none(16777215, 16777215);
    QTest::newRow("find") << "Seekreplace" << QSize(450, 340) << QSize(500, 400) << "Dialog"
                          << "label_2"
                          << "*DataType";
    QTest::newRow("new sheet") << "Dialog_generate_table" << QSize(411, 235) << none << "Dialog"
                               << "radioButton_4"
                               << "others (Pydata)";
    QTest::newRow("stack") << "Stacksheets" << QSize(465, 197) << QSize(16777215, 210) << "Dialog"
                           << "checkBox_ignorindex"
                           << "ignor_index";
    QTest::newRow("join") << "Joinsheets" << QSize(400, 200) << QSize(16777215, 230) << "Dialog"
                          << "label_2"
                          << "rightsheet";
    QTest::newRow("pivot") << "Dialogpivotsetup" << QSize(545, 349) << none << "Dialog"
                           << "label_4"
                           << "Pivot Values";
    QTest::newRow("melt") << "Dialogmeltsetup" << QSize(468, 349) << none << "Dialog"
                          << "label_3"
                          << "value_vars";
    QTest::newRow("fill") << "Dialog_fillvalues" << QSize(292, 140) << none << "Fillvalues"
                          << "radioButton_log"
                          << "logspace";
    QTest::newRow("rename") << "Dialog_renamecolumns" << QSize(260, 138) << QSize(300, 150)
                            << "Reset Names"
                            << "radioButton_2"
                            << "use letter";
    QTest::newRow("normalise") << "Dialog_normalize" << QSize(244, 107) << none << "Dialog"
                               << "radioButton_2"
                               << " To Col";
    QTest::newRow("query") << "QueryDialog" << QSize(421, 140) << QSize(500, 140) << "Dialog"
                           << "label"
                           << "expression:";
}

void SheetDialogsTest::formsKeepTheirNamesSizesAndCaptions()
{
    QFETCH(QString, form);
    QDialog dialog;
    // The form classes share no base class, hence a generic lambda and a chain of names. The ui
    // copy dies when the lambda returns, but the widgets belong to the dialog and stay, so the
    // checks below find them by name.
    const auto build = [&](auto ui) { ui.setupUi(&dialog); };
    if (form == "Seekreplace")
        build(Ui::Seekreplace{});
    else if (form == "Dialog_generate_table")
        build(Ui::Dialog_generate_table{});
    else if (form == "Stacksheets")
        build(Ui::Stacksheets{});
    else if (form == "Joinsheets")
        build(Ui::Joinsheets{});
    else if (form == "Dialogpivotsetup")
        build(Ui::Dialogpivotsetup{});
    else if (form == "Dialogmeltsetup")
        build(Ui::Dialogmeltsetup{});
    else if (form == "Dialog_fillvalues")
        build(Ui::Dialog_fillvalues{});
    else if (form == "Dialog_renamecolumns")
        build(Ui::Dialog_renamecolumns{});
    else if (form == "Dialog_normalize")
        build(Ui::Dialog_normalize{});
    else
        build(Ui::QueryDialog{});
    // This also guards the chain above: a row whose name matches no branch falls through to
    // QueryDialog and fails here.
    QCOMPARE(dialog.objectName(), form);
    QTEST(dialog.size(), "size");
    QTEST(dialog.maximumSize(), "maximum");
    QTEST(dialog.windowTitle(), "title");
    QFETCH(QString, child);
    // The captioned child may be a button or a label, and findChild matches on type as well as
    // name, so at most one of the two is expected to be set. The QVERIFY below stops before a null
    // is read.
    auto *widget = dialog.findChild<QAbstractButton *>(child);
    auto *label = dialog.findChild<QLabel *>(child);
    QVERIFY(widget || label);
    QTEST(widget ? widget->text() : label->text(), "caption");
    // Fixed-height rows stay 25 high at any size.
    if (label || widget) {
        QWidget *w = widget ? static_cast<QWidget *>(widget) : label;
        // Applies to children whose form caps them at 25; the rest have nothing to check here.
        if (w->maximumHeight() == 25) {
            // The dialog is made as large as its own maximum allows, up to 800 by 600. For the
            // stack form, with its maximum height of 210, that gives 800 by 210. The extra room is
            // what would stretch a row that had lost its cap.
            dialog.resize(dialog.maximumSize().boundedTo(QSize(800, 600)));
            dialog.show();
            // Layouts settle through events after show(), so the height is polled rather than read
            // once.
            QTRY_COMPARE(w->height(), 25);
        }
    }
}

void SheetDialogsTest::seekreplaceFormStartsOnTheStringPage()
{
    Hosted<Ui::Seekreplace> f;
    // The form opens on page 1 while the numeric page is page 0, so the index is not the default
    // one.
    QCOMPARE(f.ui.tabWidget->currentIndex(), 1);
    QCOMPARE(f.ui.tabWidget->tabText(0), QString("Numeric"));
    QCOMPARE(f.ui.comboBox_range->itemText(1), QString("custom columns"));
    QCOMPARE(f.ui.comboBox_numcond1->count(), 6);
    QCOMPARE(f.ui.comboBox_strcond2->itemText(8), QString("not contain"));
    QVERIFY(f.ui.radioButton_numnone->isChecked() && f.ui.radioButton_strnone->isChecked());
    QVERIFY(f.ui.re_matched->isChecked());
    // The form leaves this cell free; the chooser is a member of SeekreplaceDialog, not of the
    // form. A widget placed here in the form would share the cell with it.
    QVERIFY(!f.ui.gridLayout_3->itemAtPosition(1, 1)); // the column chooser's cell
    // Checking one of the pair must clear the other, which shows that the two are exclusive.
    f.ui.re_whole->setChecked(true);
    QVERIFY(!f.ui.re_matched->isChecked());
    QCOMPARE(f.ui.buttonGroup_num->buttons().size(), 3);

    Hosted<Ui::Dialog_generate_table> g;
    // A spin box stops at 99 unless told otherwise, so a start of 1000 also shows that the form
    // raises the maximum before it sets the value. In the other order the value would be clamped.
    QCOMPARE(g.ui.spinBox_rows->value(), 1000);
    QCOMPARE(g.ui.spinBox_rows->minimum(), 1);
    // Zero columns can be entered here, although the line source refuses them later with an
    // exception.
    QCOMPARE(g.ui.spinBox_cols->minimum(), 0);
    // QDoubleSpinBox runs from 0 to 99.99 by default, so without these wide limits negative starts
    // and large steps would be clamped silently.
    QCOMPARE(g.ui.fillstart->minimum(), -999999999999999.0);
    QCOMPARE(g.ui.fillstep->maximum(), 1e22);
    QVERIFY(g.ui.radioButton_rand->isChecked());
    QCOMPARE(g.ui.tabWidget->count(), 4);
    QCOMPARE(g.ui.tabWidget->tabText(2), QString("Tab 3"));
    // An index of -1 means that nothing is selected in the bare form.
    QCOMPARE(g.ui.comboBox_func->currentIndex(), -1);
}

void SheetDialogsTest::toolStripFoldsToItsTabRowAndBack()
{
    QWidget host;
    auto *lay = new QVBoxLayout(&host);
    auto *strip = new ToolTabwidget;
    lay->addWidget(strip);
    // The stretch takes the leftover height of the host, so the strip's height comes from its own
    // limits when it folds and not from the window.
    lay->addStretch();
    QVERIFY(strip->sheetinfolabel->text().isEmpty());
    strip->updatelabel(120, 8);
    QCOMPARE(strip->sheetinfolabel->text(), QString("Rows: 120, Columns:8"));
    auto *bar = new QToolBar;
    // A toolbar this tall keeps the open strip well above its folded height of 25; otherwise the
    // fold could not be told from the open state.
    bar->setMinimumHeight(40);
    strip->addtoolbar(bar, "Data");
    QCOMPARE(strip->tabText(0), QString("Data"));
    // The caption given to addtoolbar also names the page and, with a prefix, its layout, so code
    // that looks either up by object name depends on the caption.
    QCOMPARE(strip->widget(0)->objectName(), QString("Data"));
    QCOMPARE(strip->widget(0)->layout()->objectName(), QString("verticalLayoutData"));
    QCOMPARE(strip->maximumHeight(), 95);
    host.resize(500, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The open height depends on the platform's style, so it is measured after the window is
    // exposed and used as the reference for the way back.
    const int open = strip->height();
    QVERIFY(open > 25);
    strip->toggleButton->click();
    QCOMPARE(strip->toggleButton->text(), QString::fromUtf8("\xe2\x86\x93"));
    QTRY_COMPARE(strip->height(), 25);
    // Folding stores the height the strip had just before, and unfolding needs that number to
    // restore it.
    QCOMPARE(*strip->toggleDEFAULT, open);
    strip->toggleButton->click();
    QCOMPARE(strip->toggleButton->text(), QString::fromUtf8("\xe2\x86\x91"));
    // After unfolding, the cap equals the stored height. The cap is waited for first, since the
    // strip cannot grow back while the folded limit still holds.
    QTRY_COMPARE(strip->maximumHeight(), open);
    QTRY_COMPARE(strip->height(), open);
}

void SheetDialogsTest::unusedPanelsKeepTheirLayout()
{
    QWidget earlier;
    Ui::GridsheetEarlier e;
    e.setupUi(&earlier);
    // Same object name as the current window form; only the class is told apart.
    QCOMPARE(earlier.objectName(), QString("Gridsheet"));
    QCOMPARE(earlier.windowTitle(), QString("Form"));
    QCOMPARE(earlier.size(), QSize(800, 600));
    QCOMPARE(e.splitter->count(), 3);
    // A width of zero leaves no gap between the three panes.
    QCOMPARE(e.splitter->handleWidth(), 0);
    QCOMPARE(e.verticalScrollBar->maximumWidth(), 20);
    QVERIFY(e.verticalScrollBar->invertedControls());
    QCOMPARE(e.frame->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(e.horizontalLayout_2->count(), 0);

    QWidget box;
    // The style is set beforehand on purpose: a fresh widget has an empty style sheet anyway, so
    // without this line the check below could not tell whether setupUi clears it.
    box.setStyleSheet("color: red;");
    Ui::Sheettoolbox t;
    t.setupUi(&box);
    QCOMPARE(box.size(), QSize(210, 625));
    QVERIFY(box.styleSheet().isEmpty());
    QCOMPARE(t.label_3->text(), QString("Eval"));
    QVERIFY(t.evalEdit->isClearButtonEnabled());
    QCOMPARE(t.formLayout_2->verticalSpacing(), 5);
    QCOMPARE(t.verticalLayout_2->contentsMargins(), QMargins(0, 0, 3, 0));

    QWidget base;
    Ui::SheetbaseForm b;
    b.setupUi(&base);
    QCOMPARE(base.windowModality(), Qt::WindowModal);
    QCOMPARE(base.minimumSize(), QSize(300, 400));
    QCOMPARE(b.verticalScrollBar->maximum(), 1000);
    // The value lies above a scroll bar's default maximum of 99, so the range has to be in place
    // before the value or it would be clamped.
    QCOMPARE(b.verticalScrollBar->value(), 500);
    QCOMPARE(b.verticalScrollBar->maximumWidth(), 15);
}

void SheetDialogsTest::checkComboShowsTicksInEntryOrder()
{
    // The second entry contains the separator used in the shown text. Splitting "a; b; c; d" would
    // give four parts, so the selection has to come from the boxes and not from the text.
    CheckCombox c({"a", "b; c", "d"});
    QVERIFY(c.get_selected().isEmpty());
    // The last entry is ticked first, to show that the result follows the list and not the order
    // of the clicks.
    c.box_list[2]->setChecked(true);
    c.box_list[0]->setChecked(true);
    QCOMPARE(c.text->text(), QString("a; d"));
    QCOMPARE(c.get_selected(), (QStringList{"a", "d"}));
    c.box_list[1]->setChecked(true);
    QCOMPARE(c.get_selected(), (QStringList{"a", "b; c", "d"}));
    for (auto *box : c.box_list)
        box->setChecked(false);
    QCOMPARE(c.text->text(), QString());
    // An empty list of entries must still build a usable box with nothing selected.
    CheckCombox none({});
    QVERIFY(none.get_selected().isEmpty());

    // The radio variant keeps the same interface but holds one choice: checking y drops x, and the
    // selection is still a list, of one entry.
    radioButtonCombox r({"x", "y"});
    QVERIFY(r.get_selected().isEmpty());
    r.box_list[0]->setChecked(true);
    r.box_list[1]->setChecked(true);
    QCOMPARE(r.get_selected(), QStringList{"y"});
    QCOMPARE(r.text->text(), QString("y"));
}

namespace {

// Stands in for the message boxes. With it set, a refusal comes back at once instead of waiting
// for a click, and its words can be checked as "title: text".
struct WarnAsker : Asker {
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        said << title + ": " + text;
        // The answer is Yes whichever buttons the caller offers, so a question asked through it
        // counts as confirmed.
        return QMessageBox::Yes;
    }
    QStringList said;
};

} // namespace

void SheetDialogsTest::seekreplaceDialogReturnsTheRecordOfItsType()
{
    WarnAsker warn;
    setAsker(&warn);
    const QStringList cols{"A", "B", "C", "D"};
    // Types stand at the same positions as the column names. The records below show the matching:
    // "str" takes the object and datetime64 columns, A and C, and "int" takes the int64 column B.
    const QStringList types{"object", "int64", "datetime64", "bool"};
    SeekreplaceDialog d(nullptr, cols, types);
    QCOMPARE(d.windowTitle(), QString("Find and Replace"));
    QVERIFY(d.ui->tabWidget->tabBar()->isHidden());
    QVERIFY(!d.comboBox_cols->isEnabled());
    QVERIFY(!d.ui->lineEdit_strcond2->isEnabled());
    // An untouched condition still gives a full entry with an empty value, so for text an empty
    // condition is accepted, unlike the numeric page further down.
    const ValueDict cond1{{"cond", Value("regex")}, {"value", Value("")}, {"case", Value(false)}};
    const ValueDict asOpened{{"cols", Value(ValueList{Value("A"), Value("C")})},
                             {"type", Value("str")},
                             {"cond1", Value(cond1)},
                             {"replacetype", Value("match")},
                             {"newvalue", Value("")}};
    QCOMPARE(d.getparm(), std::optional<ValueDict>(asOpened));
    // The keys come back as a vector, so this pins their order as well as their names.
    QCOMPARE(d.getparm()->keys(), asOpened.keys());

    // int: two conditions joined by or, an untouched replacement reads as the integer 0.
    d.ui->comboBox_datatype->setCurrentText("int");
    // The chosen type drives the page. The tab bar is hidden, so the type box is the way to reach
    // the numeric page.
    QCOMPARE(d.ui->tabWidget->currentIndex(), 0);
    QCOMPARE(d.ui->lineEdit_replace->text(), QString("0"));
    d.ui->lineEdit_numcond1->setText("3");
    d.ui->lineEdit_numcond2->setText("7");
    d.ui->comboBox_numcond2->setCurrentText(">=");
    // A real click also emits clicked(), which setChecked() does not, so a handler on either
    // signal runs and enables the second field.
    d.ui->radioButton_numor->click();
    QVERIFY(d.ui->lineEdit_numcond2->isEnabled());
    const auto got = d.getparm();
    QVERIFY(got);
    // Choosing "or" adds bool and cond2 between the first condition and the new value. The
    // replacetype entry of a text record is absent for numbers.
    QCOMPARE(got->keys(),
             (std::vector<std::string>{"cols", "type", "cond1", "bool", "cond2", "newvalue"}));
    QCOMPARE(*got->find("cols"), Value(ValueList{Value("B")}));
    QCOMPARE(*got->find("bool"), Value("or"));
    // The typed "7" arrives as a number, not as text.
    QCOMPARE(*got->find("cond2"), Value(ValueDict{{"cond", Value(">=")}, {"value", Value(7)}}));
    QCOMPARE(*got->find("newvalue"), Value(0));

    // Refusals, each with its message and no record.
    d.ui->lineEdit_numcond1->clear();
    QCOMPARE(d.getparm(), std::nullopt);
    QVERIFY(warn.said.last().contains("first condition"));
    d.ui->comboBox_datatype->setCurrentText("float");
    // The first condition is still empty here, yet the one message added is about columns, so the
    // columns are checked before the conditions.
    QCOMPARE(d.getparm(), std::nullopt); // no float64 column
    QCOMPARE(warn.said.last(), QString::fromUtf8("Warning: no meets columns\xef\xbc\x81"));
    d.ui->comboBox_datatype->setCurrentText("str");
    // The default replacement follows the type: 0 for numbers, empty for text. Without the reset a
    // text search would start out replacing with "0".
    QCOMPARE(d.ui->lineEdit_replace->text(), QString());
    d.ui->comboBox_range->setCurrentText("custom columns");
    QVERIFY(d.comboBox_cols->isEnabled());
    // Custom columns are still filtered by type. B alone leaves nothing for "str" and is refused;
    // with C ticked as well, B is dropped and C is returned.
    d.comboBox_cols->box_list[1]->setChecked(true); // an int column only
    QCOMPARE(d.getparm(), std::nullopt);
    d.comboBox_cols->box_list[2]->setChecked(true);
    QCOMPARE(*d.getparm()->find("cols"), Value(ValueList{Value("C")}));
    // Three refusals gave three messages and the successful calls gave none.
    QCOMPARE(warn.said.size(), 3);
    // The answer must be arranged before getValue(), which does not return until the dialog ends.
    // The count below shows that Cancel gives no record and no warning.
    rejectModal();
    QCOMPARE(d.getValue(), std::nullopt);
    QCOMPARE(warn.said.size(), 3);
    // The asker is a local object, so it is taken out before it goes out of scope.
    setAsker(nullptr);
}

void SheetDialogsTest::stackDialogNeedsTwoSheetsAndFallsBackToTheirNames()
{
    WarnAsker warn;
    setAsker(&warn);
    Stacksheets d(nullptr, {"s1", "s2", "s3"});
    QCOMPARE(d.windowTitle(), QString("Concat Sheet"));
    QCOMPARE(d.ui->comboBox_join->currentText(), QString("outer"));
    QVERIFY(!d.ui->lineEdit_keys->isEnabled());
    // `valid` is the keys field's validator: it takes comma-separated runs, not blanks.
    QCOMPARE(d.ui->lineEdit_keys->validator(), static_cast<const QValidator *>(d.valid));
    // validate() takes its text and position by reference, hence the variables. Intermediate text
    // such as "a," may stand while typing, but Invalid text is refused by the line edit.
    QString keys("a1,b");
    int pos = 0;
    QCOMPARE(d.valid->validate(keys, pos), QValidator::Acceptable);
    keys = "a,";
    QCOMPARE(d.valid->validate(keys, pos), QValidator::Intermediate);
    keys = "a b";
    QCOMPARE(d.valid->validate(keys, pos), QValidator::Invalid);
    d.comboBox_sheetlist->box_list[2]->setChecked(true);
    // One ticked sheet is refused with a warning and no record, since there is nothing to stack it
    // with.
    QCOMPARE(d.getparm(), std::nullopt);
    QCOMPARE(warn.said,
             QStringList{QString::fromUtf8("Warning: Only one sheet is selected\xef\xbc\x81")});
    d.comboBox_sheetlist->box_list[0]->setChecked(true);
    const ValueList two{Value("s1"), Value("s3")};
    // With the keys box unticked the keys entry is still present and holds a null value, so the
    // record has the same entries either way.
    QCOMPARE(d.getparm(), (std::optional<ValueDict>(ValueDict{{"sheetlist", Value(two)},
                                                              {"colindex", Value("Header")},
                                                              {"ignore_index", Value(false)},
                                                              {"axis", Value(0)},
                                                              {"join", Value("outer")},
                                                              {"keys", Value()}})));
    d.ui->checkBox_keys->click();
    QVERIFY(d.ui->lineEdit_keys->isEnabled());
    // The characters go in one by one, as when typing. Inserted in one piece, the text would be
    // refused as a whole because of its blank.
    for (const QChar ch : QString("a,b c,"))
        d.ui->lineEdit_keys->insert(QString(ch)); // the blank is refused
    QCOMPARE(d.ui->lineEdit_keys->text(), QString("a,bc,"));
    // The trailing comma counts as a third, empty key after "a" and "bc". When the number of keys
    // differs from the number of sheets, the sheet names are used instead; the two keys set below
    // match and are kept.
    QCOMPARE(*d.getparm()->find("keys"), Value(two)); // three keys for two sheets
    d.ui->lineEdit_keys->setText("k1,k2");
    QCOMPARE(*d.getparm()->find("keys"), Value(ValueList{Value("k1"), Value("k2")}));
    setAsker(nullptr);
}

void SheetDialogsTest::joinDialogOffersKeysOfBothSheets()
{
    // Each sheet has two lists side by side, its headers and its column names. Sheet R has the
    // name y twice, under headers B and C, to test repeated names.
    const std::map<QString, Joinsheets::Labels> info{{"L", {{"A", "B"}, {"t", "x"}}},
                                                     {"R", {{"A", "B", "C"}, {"t", "y", "y"}}}};
    Joinsheets d(nullptr, {"L", "R"}, info);
    QCOMPARE(d.windowTitle(), QString("Merge Sheet"));
    // Left and right are then the same sheet, which is refused.
    QCOMPARE(d.getparm(), std::nullopt); // both sides start on the first sheet
    d.ui->comboBox_right->setCurrentIndex(1);
    // The shared list starts with "None" and then holds the labels of both sheets once each, the
    // left sheet's first. C is offered although just the right sheet has it.
    QCOMPARE(d.combox_on->items, (QStringList{"None", "A", "B", "C"}));
    QCOMPARE(d.combox_on->get_selected(), QStringList{"None"});
    const auto fresh = d.getparm();
    QVERIFY(fresh);
    QCOMPARE(fresh->keys(), (std::vector<std::string>{
                                "left", "right", "colindex", "how", "on", "left_on", "right_on",
                                "left_index", "right_index", "sort", "indicator", "suffixes"}));
    // Ticking "None" gives a null value, not a list with the word in it.
    QCOMPARE(*fresh->find("on"), Value());
    // The suffixes default to the sheet names. They are a tuple, which is a different Value from a
    // list, so both kind and order matter.
    QCOMPARE(*fresh->find("suffixes"), Value::tuple({Value("L"), Value("R")}));
    QVERIFY(d.combox_lefton->isEnabled());

    d.ui->radioButton_2->setChecked(true); // by Name: refilled, repeats kept per side
    QCOMPARE(d.combox_righton->items, (QStringList{"None", "t", "y", "y"}));
    // The shared list merges the repeats: t, x from the left and t, y, y from the right become t,
    // x, y.
    QCOMPARE(d.combox_on->items, (QStringList{"None", "t", "x", "y"}));
    d.combox_on->box_list[1]->setChecked(true);
    d.combox_on->box_list[0]->setChecked(false);
    // A real key for both sides switches the lists for single sides off.
    QVERIFY(!d.combox_lefton->isEnabled());
    // The left list is changed although it is disabled, so that the record can show the choice
    // being ignored.
    d.combox_lefton->box_list[0]->setChecked(false);
    d.combox_lefton->box_list[1]->setChecked(true);
    d.ui->comboBox_how->setCurrentText("left");
    const auto got = d.getparm();
    QCOMPARE(*got->find("colindex"), Value("Name"));
    QCOMPARE(*got->find("how"), Value("left"));
    QCOMPARE(*got->find("on"), Value(ValueList{Value("t")}));
    QCOMPARE(*got->find("left_on"), Value()); // keys on both sides win
    d.combox_on->box_list[1]->setChecked(false);
    // Nothing ticked gives an empty list, while ticking "None" gives null. Code that reads the
    // record has to tell the two apart.
    QCOMPARE(*d.getparm()->find("on"), Value(ValueList{}));
}

void SheetDialogsTest::statisticsFollowNumpy_data()
{
    // The q column is the percentile as typed and is empty for the other statistics. The name
    // column is the label of the result, which can differ from the callback: "var" is labelled
    // "variance".
    QTest::addColumn<QString>("callback");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QList<double>>("column");
    QTest::addColumn<double>("want");
    QTest::addColumn<QString>("name");
    const QList<double> four{1, 2, 3, 4};
    QTest::newRow("percentile 50") << "percentile"
                                   << "50" << four << 2.5 << "percentile_50";
    // The percentile interpolates between neighbours: 0.25 of the 3 steps between four values is
    // 0.75, which gives 1.75.
    QTest::newRow("percentile 25") << "percentile"
                                   << "25" << four << 1.75 << "percentile_25";
    // A percentile may be a fraction: 0.005 of 3 steps is 0.015, so 1.015. It is read as half a
    // percent, not as the median, and its label keeps the text as typed.
    QTest::newRow("percentile 0.5") << "percentile"
                                    << "0.5" << four << 1.015 << "percentile_0.5";
    // The squared deviations from 2.5 add up to 5 and are divided by the count of 4, not by 3,
    // which gives 1.25.
    QTest::newRow("variance") << "var"
                              << "" << four << 1.25 << "variance";
    QTest::newRow("std") << "std"
                         << "" << four << std::sqrt(1.25) << "std";
    // The largest value stands in the middle, so taking the last minus the first would give 2
    // instead of 4.
    QTest::newRow("ptp") << "ptp"
                         << "" << QList<double>{1, 5, 3} << 4.0 << "ptp";
    QTest::newRow("median even") << "median"
                                 << "" << four << 2.5 << "median";
    // The missing value leaves both the sum and the count: 4 over 2 is 2, not 4 over 3.
    QTest::newRow("mean skips missing") << "mean"
                                        << "" << QList<double>{1, NAN, 3} << 2.0 << "mean";
}

void SheetDialogsTest::statisticsFollowNumpy()
{
    QFETCH(QString, callback);
    QFETCH(QString, q);
    QFETCH(QList<double>, column);
    const frame::Frame f = frame::Frame::fromColumns(
        {{Value("A"), frame::Column::float64({column.begin(), column.end()})}});
    // Along axis 0 there is one result per column, labelled with the column, so the single column
    // A gives one value.
    const StatResult r = evalstatistic(f, callback.toStdString(), 0, q);
    QCOMPARE(r.values.size(), size_t(1));
    QFETCH(double, want);
    QVERIFY(std::abs(r.values[0] - want) < 1e-12);
    QTEST(QString::fromStdString(r.name), "name");
    QCOMPARE(r.labels, std::vector<std::string>{"A"});
    // The dialog's statistic of that name gives the same.
    using Stat = StatResult (*)(const frame::Frame &, std::optional<int>);
    // These share one signature and fit in a table. The percentile needs its q as well and is
    // called apart; a callback missing from the table makes at() throw and the test fail.
    const std::map<QString, Stat> named{{"ptp", &SimpleEval::ptp},
                                        {"median", &SimpleEval::median},
                                        {"mean", &SimpleEval::mean},
                                        {"std", &SimpleEval::std},
                                        {"var", &SimpleEval::var}};
    const StatResult m =
        callback == "percentile" ? SimpleEval::percentile(f, q, 0) : named.at(callback)(f, 0);
    QCOMPARE(m.values.size(), size_t(1));
    QCOMPARE(m.values[0], r.values[0]);
    QCOMPARE(m.name, r.name);
}

void SheetDialogsTest::statisticsDialogRebuildsItsRows()
{
    // The numbers tell the directions apart: the row means are 2 and 4, the mean over everything
    // is 3, and the column means are 1.5 and 4.
    const frame::Frame rows =
        frame::Frame::fromColumns({{Value("A"), frame::Column::float64({1, 2})},
                                   {Value("B"), frame::Column::float64({3, 6})}});
    {
        // Its texts are shown as they stand in every language.
        test::InChinese zh;
        QCOMPARE(SimpleEval(rows).windowTitle(), QString("Statics"));
    }
    SimpleEval d(rows);
    QCOMPARE(d.windowTitle(), QString("Statics"));
    QCOMPARE(d.formula->currentText(), QString("peakTopeakValue"));
    QCOMPARE(d.getparm(), (ValueDict{{"axis", Value(0)}}));
    // The box shows a readable caption, while callback holds the name that the evaluation goes by.
    QCOMPARE(d.callback, std::string("ptp"));
    auto *axis = d.findChild<QComboBox *>("axiscombox");
    QCOMPARE(axis->count(), 3);
    QCOMPARE(axis->itemText(0) + axis->itemText(1) + axis->itemText(2), QString("01None"));
    QVERIFY(d.findChild<QLabel *>("axis"));
    // Picking another statistic rebuilds the parameter rows: the percentile gets a q row ahead of
    // the axis.
    d.formula->setCurrentText("qthpercentile");
    QCOMPARE(d.callback, std::string("percentile"));
    QCOMPARE(d.getparm().keys(), (std::vector<std::string>{"q", "axis"}));
    QVERIFY(d.findChild<QLineEdit *>("qlineedit")->validator());
    // An empty q is caught when the value is computed, not when the parameters are read.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, d.compute()); // empty q
    d.formula->setCurrentText("mean");
    // The q row is gone again, so the rows of earlier choices do not pile up in the layout.
    QCOMPARE(d.formLayout2->rowCount(), 1);
    acceptModal(
        [](QDialog *dialog) { dialog->findChild<QComboBox *>("axiscombox")->setCurrentIndex(1); });
    const auto got = d.getvalue();
    QVERIFY(got);
    QCOMPARE(got->values, (std::vector<double>{2, 4}));
    QCOMPARE(got->axis, std::optional<int>(1));
    // The third entry, "None", reduces the whole frame to one value, 12 over 4, and leaves the
    // result without an axis.
    d.findChild<QComboBox *>("axiscombox")->setCurrentIndex(2);
    QCOMPARE(d.compute().values, std::vector<double>{3});
    QCOMPARE(d.compute().axis, std::nullopt);
    rejectModal();
    QCOMPARE(d.getvalue().has_value(), false);
    // A statistic over text has no value, so it throws instead of returning a result that looks
    // like a number.
    const frame::Frame text =
        frame::Frame::fromColumns({{Value("A"), frame::Column::fromValues({Value("x")})}});
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, evalstatistic(text, "mean", 0));
}

void SheetDialogsTest::markovDialogReadsCuts_data()
{
    // Each row holds the keys typed, the text the field kept, whether OK gives a result, and the
    // cuts read from it. Kept and ok are separate because a text can be allowed while typing and
    // still be refused on OK.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<double>>("cuts");
    QTest::newRow("three") << "1,2.5,-3"
                           << "1,2.5,-3" << true << QList<double>{1, 2.5, -3};
    QTest::newRow("plus") << "+4,10"
                          << "+4,10" << true << QList<double>{4, 10};
    // The comma at the end adds no third cut.
    QTest::newRow("trailing comma") << "1,2,"
                                    << "1,2," << true << QList<double>{1, 2};
    // No cuts at all is a valid answer and gives an empty list.
    QTest::newRow("empty") << ""
                           << "" << true << QList<double>{};
    // A lone sign must be typable on the way to "-3", so it stays in the field, but it is no
    // number and OK returns nothing.
    QTest::newRow("sign only") << "-"
                               << "-" << false << QList<double>{};
    QTest::newRow("point last") << "2."
                                << "2." << true << QList<double>{2};
    // The leading comma, the second comma in a row, the letter and the blank are dropped one at a
    // time, which leaves "1,2".
    QTest::newRow("refused") << ",1,,a 2"
                             << "1,2" << true << QList<double>{1, 2};
}

void SheetDialogsTest::markovDialogReadsCuts()
{
    MarkvchainInput d(nullptr, {"t", "I", "V"});
    QCOMPARE(d.windowTitle(), QString("Markov Chain"));
    QCOMPARE(d.ui->comboBox->count(), 3);
    d.ui->comboBox->setCurrentIndex(2);
    QFETCH(QString, typed);
    // Typing one character at a time lets the validator refuse a single character and keep the
    // rest.
    for (const QChar ch : typed)
        d.ui->lineEdit->insert(QString(ch));
    QTEST(d.ui->lineEdit->text(), "kept");
    QFETCH(bool, ok);
    QFETCH(QList<double>, cuts);
    acceptModal();
    const auto got = d.getValue();
    QCOMPARE(got.has_value(), ok);
    if (ok) {
        // The first part of the result is the position of the chosen column, so V is 2.
        QCOMPARE(got->first, 2);
        QCOMPARE(got->second, std::vector<double>(cuts.begin(), cuts.end()));
    }
}

void SheetDialogsTest::newSheetDialogReturnsItsSource()
{
    QCOMPARE(distributionnames().size(), 106);
    Datageneratorform d;
    QCOMPARE(d.windowTitle(), QString("Dialog"));
    QVERIFY(d.ui->tabWidget->tabBar()->isHidden());
    QVERIFY(!d.ui->radioButton_3->isEnabled());
    QCOMPARE(d.ui->comboBox_figuredatasets->count(), 10);
    QCOMPARE(d.ui->comboBox_buildin->itemText(0), QString("clusterdata"));
    // Random sheets draw from the shared stream, so it is seeded right before the call. Any draw
    // in between would shift the numbers and break the check on the first cell.
    seedfillstream(0);
    const auto random = d.getparm();
    QCOMPARE(random->mode, std::string("generation"));
    QCOMPARE(random->data->shape(), (std::pair<size_t, size_t>{1000, 10}));
    QCOMPARE(random->data->iat(0, 0), Value(1.764052345967664)); // numpy's randn after seed 0

    d.ui->radioButton_empty->setChecked(true);
    // An empty sheet is described by its counts alone and its table pointer is null, so a caller
    // must look at the mode before using data.
    const auto empty = d.getparm();
    QCOMPARE(empty->mode, std::string("empty"));
    QCOMPARE(empty->cols, int64_t(10));
    QCOMPARE(empty->rows, int64_t(1000));
    QVERIFY(!empty->data);

    d.ui->radioButton_line->setChecked(true);
    d.ui->spinBox_rows->setValue(5);
    d.ui->spinBox_cols->setValue(2);
    // The second column starts at 0 again and does not continue from the first, so each of the two
    // columns is a full line of 5 rows.
    QCOMPARE(d.getparm()->data->columnAt(1).toDoubles(), (std::vector<double>{0, 1, 2, 3, 4}));
    // The spin box accepts zero columns, so it is the generation that refuses them, with an
    // exception rather than an empty optional.
    d.ui->spinBox_cols->setValue(0);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, d.getparm());

    d.ui->radioButton_2->click();
    QCOMPARE(d.ui->tabWidget->currentIndex(), 1);
    d.ui->comboBox_figuredatasets->setCurrentText("hist2d");
    // Both calls return the same pointer, so the table is shared and not copied. A change made
    // through one result would show in the other.
    const auto a = d.getparm(), b = d.getparm();
    QCOMPARE(a->mode, std::string("buildin"));
    QCOMPARE(a->data.get(), b->data.get()); // the catalogue's own table
    QCOMPARE(a->data->rowCount(), size_t(100000));
    d.ui->radioButton_4->click();
    QCOMPARE(d.ui->tabWidget->currentIndex(), 3);
    QCOMPARE(d.getparm()->data->columnCount(), size_t(12));
    rejectModal();
    QCOMPARE(d.getValue().has_value(), false);
}

void SheetDialogsTest::queryDialogInsertsAndReturnsTheLineAsTyped()
{
    // Without variables given, the variable menu stays empty but is still attached to its button.
    Rowquerydailog d(nullptr, nullptr, "Data Query", {}, {});
    QCOMPARE(d.windowTitle(), QString("Data Query"));
    QCOMPARE(d.ui->lineEdit->objectName(), QString("querylineEdit"));
    // The expression library owns the names; the dialogs keep their own order of them.
    QStringList called;
    for (const QAction *a : d.funmenu->actions())
        called << a->objectName();
    QCOMPARE(called, (QStringList{"sin", "cos", "exp", "log", "expm1", "log1p", "sqrt", "sinh",
                                  "cosh", "tanh", "arcsin", "arccos", "arctan", "arccosh",
                                  "arcsinh", "arctanh", "abs", "arctan2", "log10"}));
    QCOMPARE(d.opmenu->actions().size(), 19);
    QVERIFY(d.varmenu->actions().isEmpty());
    QCOMPARE(d.ui->pbt_localvar->menu(), d.varmenu);

    d.ui->lineEdit->setText("A > 1");
    // Choosing a function replaces the selected "A" with "sin()". The cursor then stands at 5,
    // behind the closing parenthesis.
    d.ui->lineEdit->setSelection(0, 1);
    d.funmenu->actions()[0]->trigger();
    QCOMPARE(d.ui->lineEdit->text(), QString("sin() > 1"));
    QCOMPARE(d.ui->lineEdit->cursorPosition(), 5);
    // The cursor goes to the end without selecting, so the operator is appended, with a blank
    // before it, and overwrites nothing.
    d.ui->lineEdit->end(false);
    d.opmenu->actions()[3]->trigger();
    QCOMPARE(d.ui->lineEdit->text(), QString("sin() > 1 /"));

    // The blanks at both ends come back unchanged, as the dialog does not trim the line.
    d.ui->lineEdit->setText("  B < 2 ");
    acceptModal();
    QCOMPARE(d.getValue(), std::optional<QString>("  B < 2 "));
    rejectModal();
    QCOMPARE(d.getValue(), std::nullopt);
    // Return in the line ends the dialog like OK.
    answerModal([](QDialog *dialog) {
        // acceptModal() would end the dialog itself and hide the result, so here the key press has
        // to do it. If Return did nothing, getValue() would not come back.
        auto *line = dialog->findChild<QLineEdit *>("querylineEdit");
        line->setText("C");
        QTest::keyClick(line, Qt::Key_Return);
    });
    QCOMPARE(d.getValue(), std::optional<QString>("C"));

    Rowquerydailog withVars(nullptr, nullptr, "Data Eval", {}, {"A", "B"});
    QCOMPARE(withVars.varmenu->actions().size(), 2);
    QCOMPARE(withVars.varmenu->actions()[1]->text(), QString("B"));
}

void SheetDialogsTest::olsDialogReturnsPositions()
{
    // The name "time" stands twice, so a name could not say which column was meant; the record
    // therefore holds positions.
    OLSdailog d(nullptr, {"time", "current", "time"});
    QCOMPARE(d.windowTitle(), QString("OLS FIT"));
    QCOMPARE(d.maximumSize(), QSize(500, 140));
    QCOMPARE(d.getparm(), (ValueDict{{"x", Value(0)}, {"y", Value(0)}}));
    acceptModal([](QDialog *dialog) {
        // The box is a member of OLSdailog, so the plain dialog pointer is cast back. This holds
        // because d is the one modal dialog at that point.
        auto *y = static_cast<OLSdailog *>(dialog)->combox_y;
        y->setCurrentIndex(2);
    });
    QCOMPARE(d.getValue(), (ValueDict{{"x", Value(0)}, {"y", Value(2)}}));
    rejectModal();
    QCOMPARE(d.getValue(), std::nullopt);
    // Without columns both boxes have no selection, and the -1 goes into the record as it is, so a
    // caller has to expect it.
    OLSdailog empty(nullptr, {});
    QCOMPARE(empty.getparm(), (ValueDict{{"x", Value(-1)}, {"y", Value(-1)}}));
}

void SheetDialogsTest::renameDialogReturnsThePatternAndRefusesNonIdentifiers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("identifier") << "col_$1"
                                << "col_$1";
    // The digit is refused as the first character, and the letter after it then becomes the first.
    // In "col_$1" the digit comes later and is kept.
    QTest::newRow("digit first") << "2a"
                                 << "a";
    QTest::newRow("dash") << "a-b"
                          << "ab";
    QTest::newRow("blank") << "a b"
                           << "ab";
    // Letters outside plain ASCII are refused, even though many languages count them as letters.
    QTest::newRow("accented") << QString::fromUtf8("aé") << "a";
    QTest::newRow("dollar first") << "$x"
                                  << "$x";
}

void SheetDialogsTest::renameDialogReturnsThePatternAndRefusesNonIdentifiers()
{
    Renamecolumns d;
    const ValueDict defaults{
        {"index", Value("number")}, {"prefix", Value("newCol")}, {"suffix", Value("")}};
    QCOMPARE(d.getparm(), defaults);
    QCOMPARE(d.getparm().keys(), defaults.keys());
    QFETCH(QString, typed);
    for (const QChar ch : typed) // as typed, one character at a time
        d.ui->lineEdit_suffix->insert(QString(ch));
    QTEST(d.ui->lineEdit_suffix->text(), "kept");
    d.ui->radioButton_2->setChecked(true);
    // A cleared prefix comes back empty and does not fall back to "newCol", the text the field
    // starts with.
    d.ui->lineEdit_prefix->clear();
    acceptModal();
    const auto got = d.getValue();
    QVERIFY(got);
    QCOMPARE(got->find("index")->text(), std::string("letter"));
    QCOMPARE(got->find("prefix")->text(), std::string(""));
}

void SheetDialogsTest::pivotAndMeltReturnListsInDisplayOrder()
{
    PivotDialog p(nullptr, {"a", "b", "c", "d"});
    QCOMPARE(p.windowTitle(), QString("Pivot"));
    QCOMPARE(p.ui->rawcol->count(), 4);
    QCOMPARE(p.ui->comboBox_aggfunc->count(), 6);
    const ValueDict empty{{"index", Value(ValueList{})},
                          {"columns", Value(ValueList{})},
                          {"values", Value(ValueList{})},
                          {"aggfunc", Value("sum")}};
    QCOMPARE(p.getparm(), empty);
    // What a drop leaves: b above a in the index list.
    p.ui->pivotindex->addItem(p.ui->rawcol->takeItem(1));
    // Taking b out leaves a, c, d, so row 0 is now a, and after that row 1 of c, d is d.
    // takeItem() gives the item to the caller and adding it to another list passes it on, so no
    // item is lost or owned twice.
    p.ui->pivotindex->insertItem(1, p.ui->rawcol->takeItem(0));
    p.ui->pivotvalue->addItem(p.ui->rawcol->takeItem(1));
    p.ui->comboBox_aggfunc->setCurrentText("count");
    acceptModal();
    const auto got = p.getValue();
    QVERIFY(got);
    QCOMPARE(*got->find("index"), Value(ValueList{Value("b"), Value("a")}));
    QCOMPARE(*got->find("values"), Value(ValueList{Value("d")}));
    QCOMPARE(*got->find("aggfunc"), Value("len")); // every row of a group, missing included
    rejectModal();
    QCOMPARE(p.getValue(), std::nullopt);

    UnPivotDialog m(nullptr, {"a", "b"});
    QCOMPARE(m.windowTitle(), QString("UnPivot"));
    // Empty lists are treated differently here: id_vars stays an empty list, while value_vars
    // becomes null.
    QCOMPARE(m.getparm(), (ValueDict{{"id_vars", Value(ValueList{})}, {"value_vars", Value()}}));
    m.ui->valuevars->addItem(m.ui->rawcol->takeItem(1));
    QCOMPARE(*m.getparm().find("value_vars"), Value(ValueList{Value("b")}));
    QCOMPARE(m.ui->gridLayout_4->count(), 0);
}

void SheetDialogsTest::fillSeriesMatchNumpy()
{
    // The expected numbers lie under the folder named by ORVANE_TEST_DATA. If that is not set, the
    // path does not lead there and opening the file is what fails.
    QFile file(qEnvironmentVariable("ORVANE_TEST_DATA") + "/widget/sheet/fill.txt");
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int cases = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A line holds the kind, two numbers, the row count and the column count, then a colon and
        // the expected values, column after column.
        const QStringList head = line.section(':', 0, 0).split(' ');
        const QStringList want = line.section(':', 1).split(' ', Qt::SkipEmptyParts);
        const FillKind kind = head[0] == "linspace"   ? FillKind::Linspace
                              : head[0] == "logspace" ? FillKind::Logspace
                                                      : FillKind::Random;
        // Each random case starts from seed 0, so it does not depend on how many random cases come
        // before it in the file.
        if (kind == FillKind::Random)
            seedfillstream(0);
        const auto got = fillseries(kind, head[1].toDouble(), head[2].toDouble(),
                                    head[3].toLongLong(), head[4].toLongLong());
        QCOMPARE(qsizetype(got.size()), head[4].toLongLong());
        qsizetype i = 0;
        for (const auto &col : got)
            for (double v : col) {
                const double w = want[i++].toDouble();
                // The tolerance is relative above 1 and absolute below: an expected 10000 may be
                // off by 1e-8, an expected 0.5 by 1e-12. A purely relative one would leave no room
                // around 0.
                QVERIFY2(std::abs(v - w) <= 1e-12 * std::max(1.0, std::abs(w)),
                         qPrintable(line + ": " + QString::number(v, 'g', 17)));
            }
        // Checks that the line has no values left over, which the loop alone would not notice.
        QCOMPARE(i, want.size());
        ++cases;
    }
    // An empty or shortened file would pass the loop without checking much, so the number of cases
    // is fixed and has to be raised when a line is added.
    QCOMPARE(cases, 9);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fillseries(FillKind::Linspace, 0, 1, 3, 0));

    Fillvalues d;
    QVERIFY(d.ui->radioButton_line->isChecked());
    QCOMPARE(d.ui->fillstep->value(), 1.0);
    acceptModal([](QDialog *dialog) {
        auto *f = static_cast<Fillvalues *>(dialog);
        f->ui->radioButton_log->setChecked(true);
        f->ui->fillstart->setValue(1);
        f->ui->fillstep->setValue(10);
    });
    const auto got = d.getValue(4, 2);
    QVERIFY(got);
    // For start 1, step 10, 4 rows and 2 columns, the second column holds four values, each ten
    // times the one before.
    QCOMPARE((*got)[1], (std::vector<double>{10, 100, 1000, 10000}));
    rejectModal();
    QCOMPARE(d.getValue(4, 2), std::nullopt);
}

void SheetDialogsTest::normalisationReturnsMethodAndReference()
{
    DataNorm d(nullptr);
    QCOMPARE(d.getparm(), (QStringList{"Z-Score", "col"}));
    d.ui->comboBox->setCurrentIndex(2);
    // Sigmoid takes no reference, so both choices are switched off, yet the result still carries
    // "col" in second place and keeps its length of two. Going back to Min-Max enables them again.
    QVERIFY(!d.ui->radioButton->isEnabled() && !d.ui->radioButton_2->isEnabled());
    QCOMPARE(d.getparm(), (QStringList{"Sigmoid", "col"}));
    d.ui->comboBox->setCurrentIndex(1);
    QVERIFY(d.ui->radioButton->isEnabled() && d.ui->radioButton_2->isEnabled());
    d.ui->radioButton->setChecked(true);
    acceptModal();
    QCOMPARE(d.getValue(), (QStringList{"Min-Max", "all"}));
    rejectModal();
    QCOMPARE(d.getValue(), std::nullopt);
}

void SheetDialogsTest::reportRendersHtmlBlocksAndNeverNavigatesAway()
{
    Markdownpreview view;
    QList<QUrl> opened;
    // Replaces the way links are opened, so that the test records the addresses and no browser
    // starts.
    view.openUrl = [&](const QUrl &u) { opened << u; };
    view.setReport("## <center>Analysis report</center>\n\n"
                   "<table><tr><th>coef</th></tr><tr><td>1.5</td></tr></table>\n\n"
                   "<script>document.title = 'ran'</script>\n\n"
                   "see [docs](https://example.org/a) and ![x](file:///etc/passwd)\n");
    const QString text = view.toPlainText();
    QVERIFY(text.contains("Analysis report"));
    QVERIFY(text.contains("1.5"));
    // The content of the script block must not turn up as readable text in the report.
    QVERIFY(!text.contains("document.title"));
    bool table = false;
    // Walks the document block by block. A cursor inside a table reports it as its current table,
    // so one such block is enough.
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
        table = table || QTextCursor(b).currentTable();
    QVERIFY(table); // the raw HTML block came through as a table
    // An image that points to a local file gets an invalid result, so a report cannot pull in
    // files from the disk.
    QVERIFY(!view.loadResource(QTextDocument::ImageResource, QUrl("file:///etc/passwd")).isValid());

    // Emitting the signal stands for a click on the link, without having to find its place on the
    // screen.
    emit view.anchorClicked(QUrl("https://example.org/a"));
    QCOMPARE(opened, QList<QUrl>{QUrl("https://example.org/a")});
    QVERIFY(view.toPlainText().contains("1.5")); // still the report
    // An accepted address stays within the view, while a refused one is handed to openUrl. The
    // final count of 2 is the web link and the mail address; the qrc page was not passed on.
    QVERIFY(view.acceptNavigationRequest(QUrl("qrc:/index.html")));
    QVERIFY(!view.acceptNavigationRequest(QUrl("mailto:a@b.c")));
    QCOMPARE(opened.size(), 2);
}

void SheetDialogsTest::whatsThisOpensTheLibraryPages()
{
    UrlCatcher catcher;
    // For as long as the handler is set, https addresses opened through QDesktopServices go to the
    // catcher and not to a browser.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    Rowquerydailog query;
    // sendEvent() delivers at once and does not take ownership, so one event on the stack serves
    // both dialogs.
    QEvent enter(QEvent::EnterWhatsThisMode);
    QApplication::sendEvent(&query, &enter);
    QCOMPARE(catcher.urls.size(), 2);
    QVERIFY(catcher.urls[0].host().startsWith("numexpr"));
    PivotDialog pivot;
    QApplication::sendEvent(&pivot, &enter);
    QCOMPARE(catcher.urls.last().path(), QString("/docs/user_guide/reshaping.html"));
    // The catcher is a local object, so the handler is removed before it is destroyed.
    QDesktopServices::unsetUrlHandler("https");
}

void SheetDialogsTest::shots()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("ORVANE_SHOT_DIR not set");
    // Shows one dialog without blocking, waits until it is on the screen, and leaves a short pause
    // for painting before the picture is taken. QVERIFY returns from the lambda, so a window that
    // does not appear ends its own shot and is reported as a failure.
    auto shoot = [&](QDialog &d, const QString &name) {
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(50);
        d.grab().save(dir + "/" + name + ".png");
        d.hide();
    };
    const QStringList cols{"time", "current", "voltage", "label"};
    SeekreplaceDialog find(nullptr, {"A", "B", "C", "D"}, {"object", "int64", "float64", "object"});
    shoot(find, "seekreplace");
    // The same dialog is shot again after the type change, which brings up its numeric page.
    find.ui->comboBox_datatype->setCurrentText("float");
    shoot(find, "seekreplace_numeric");
    Datageneratorform newsheet;
    shoot(newsheet, "datageneratorform");
    Stacksheets stack(nullptr, {"Sheet1", "Sheet2", "Sheet3"});
    shoot(stack, "stacksheets");
    Joinsheets join(nullptr, {"L", "R"}, {{"L", {{"A", "B"}, {"t", "x"}}}, {"R", {{"A"}, {"t"}}}});
    shoot(join, "joinsheets");
    PivotDialog pivot(nullptr, cols);
    shoot(pivot, "pivot");
    UnPivotDialog melt(nullptr, cols);
    shoot(melt, "melt");
    Fillvalues fill;
    shoot(fill, "fillvalues");
    Renamecolumns rename;
    shoot(rename, "renamecolumns");
    DataNorm norm(nullptr);
    shoot(norm, "normalize");
    Rowquerydailog query(nullptr, nullptr, "Data Query", {}, {"A", "B"});
    shoot(query, "rowquery");
    OLSdailog ols(nullptr, cols);
    shoot(ols, "olsfit");
    // An empty frame is enough here, as nothing is computed and the dialog is just shown. The
    // percentile is picked so that the q row is in the picture.
    SimpleEval stats(frame::Frame{});
    stats.formula->setCurrentText("qthpercentile");
    shoot(stats, "statics");
    MarkvchainInput markov(nullptr, cols);
    shoot(markov, "markov");
    // The preview is a widget and not a dialog, so it gets a plain dialog around it to fit
    // shoot(). The layout makes that dialog its owner.
    QDialog report;
    auto *lay = new QVBoxLayout(&report);
    auto *view = new Markdownpreview;
    lay->addWidget(view);
    // The report mixes a centred heading, a raw HTML table and a Markdown table, so one picture
    // shows the kinds of block side by side.
    view->setReport(
        "## <center>Analysis report</center>\n\n### OLS\n\n"
        "<table><tr><th></th><th>coef</th><th>std err</th></tr>"
        "<tr><td>const</td><td>1.5000</td><td>0.0200</td></tr></table>\n\n"
        "| | A | B |\n|---|---|---|\n| mean | 1.5 | 2 |\n\nsee [docs](https://example.org)\n");
    report.resize(500, 360);
    shoot(report, "report");
}

// The .moc include below is needed because classes with Q_OBJECT are defined in a source file;
// without it their slots and meta-object would be missing.
ORVANE_QTEST_MAIN(SheetDialogsTest)
#include "sheetdialogs_test.moc"
