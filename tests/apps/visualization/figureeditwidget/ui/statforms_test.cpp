// The statistical dialogs' forms and the labelled-scatter form built bare: each widget tree
// against its table, the button boxes, the plot kind switching the page, the focus chains that
// follow creation rather than rows, and captions set again leaving the state alone.
#include "mpltools/formfixture.h"

#include "ui_scatterlabelstyler.h"
#include "ui_snsdispstyler.h"
#include "ui_snspairstyler.h"
#include "ui_snsviolinstyler.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace orvane;

namespace {

template <typename Ui> struct Built {
    QDialog dialog;
    Ui ui;
    explicit Built(const QString &name = {})
    {
        dialog.setObjectName(name);
        ui.setupUi(&dialog);
    }
};

// The next focusable widget after `w` among the dialog's own.
QWidget *nextFocus(QWidget *w, const QWidget *root)
{
    do
        w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus || !w->isEnabled() || !root->isAncestorOf(w) ||
           w->objectName().startsWith("qt_"));
    return w;
}

void expectButtons(QDialogButtonBox *box)
{
    QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QVERIFY(box->centerButtons());
    QCOMPARE(box->orientation(), Qt::Horizontal);
}

} // namespace

using Builder = std::function<QStringList()>;
Q_DECLARE_METATYPE(Builder)

class StatFormsTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable_data();
    void formMatchesItsTable();
    void namedDialogKeepsItsName();
    void distributionKindSelectsPage();
    void distributionFocusFollowsCreation();
    void violinButtonsAndCaptionsReturn();
    void pairButtonsStayUnwired();
    void labelledTabsSitOnTheButton();
};

void StatFormsTest::formMatchesItsTable_data()
{
    QTest::addColumn<Builder>("mismatches");
    const auto against = [](auto built, const char *fixture) {
        return test::formMismatches(
            &built->dialog, test::readFormFixture(QString(ORVANE_TEST_DATA_DIR "/figure/forms/") +
                                                  fixture + ".json"));
    };
    QTest::newRow("distribution") << Builder(
        [=] { return against(std::make_unique<Built<Ui::snsdispedit>>(), "snsdispstyler"); });
    QTest::newRow("pair") << Builder(
        [=] { return against(std::make_unique<Built<Ui::snspairedit>>(), "snspairstyler"); });
    QTest::newRow("violin") << Builder(
        [=] { return against(std::make_unique<Built<Ui::snsviolinedit>>(), "snsviolinstyler"); });
    QTest::newRow("labelled scatter") << Builder([=] {
        auto b = std::make_unique<Built<Ui::ScatterlabelstylerForm>>();
        QStringList out = test::formMismatches(
            &b->dialog,
            test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/scatterlabelstyler.json"));
        if (!b->dialog.isEnabled())
            out << "ScatterlabelstylerForm: disabled";
        return out;
    });
}

void StatFormsTest::formMatchesItsTable()
{
    QFETCH(Builder, mismatches);
    const QStringList out = mismatches();
    QVERIFY2(out.isEmpty(), qPrintable(out.join('\n')));
}

void StatFormsTest::namedDialogKeepsItsName()
{
    Built<Ui::snsdispedit> d("mine");
    Built<Ui::snspairedit> p("mine");
    Built<Ui::snsviolinedit> v("mine");
    Built<Ui::ScatterlabelstylerForm> s("mine");
    for (QDialog *w : {&d.dialog, &p.dialog, &v.dialog, &s.dialog})
        QCOMPARE(w->objectName(), QString("mine"));
    // The captions keep their own context whatever the dialog is called.
    QCOMPARE(d.ui.label_13->text(), QString("hue_norm"));
    QCOMPARE(v.ui.combox_scale->itemText(2), QString("width"));
}

void StatFormsTest::distributionKindSelectsPage()
{
    Built<Ui::snsdispedit> b;
    expectButtons(b.ui.buttonBox);
    QVERIFY(!b.ui.tabWidget->tabBarAutoHide());
    QCOMPARE(b.ui.formLayout->rowCount(), 11);
    QVERIFY(!b.ui.formLayout->itemAt(6, QFormLayout::LabelRole));
    QVERIFY(!b.ui.formLayout->itemAt(10, QFormLayout::FieldRole));
    for (const auto &[kind, page] : {std::pair{"kde", 1}, {"ecdf", 2}, {"hist", 0}}) {
        b.ui.combox_kind->setCurrentText(kind);
        QCOMPARE(b.ui.tabWidget->currentIndex(), page);
    }
    // A second captioning changes texts only.
    b.ui.combox_kind->setCurrentIndex(2);
    b.ui.checkBox_kdefill->setChecked(true);
    b.ui.binnum->setValue(6000);
    QCOMPARE(b.ui.binnum->value(), 5000);
    b.dialog.setWindowTitle("Displot Editer");
    b.ui.retranslateUi(&b.dialog);
    QCOMPARE(b.ui.combox_kind->count(), 3);
    QCOMPARE(b.ui.combox_kind->currentIndex(), 2);
    QCOMPARE(b.ui.tabWidget->currentIndex(), 2);
    QVERIFY(b.ui.checkBox_kdefill->isChecked());
}

void StatFormsTest::distributionFocusFollowsCreation()
{
    Built<Ui::snsdispedit> b;
    // The norm button is made before its line edit, though it stands to its right.
    b.ui.norm_pbt->setEnabled(true);
    b.ui.normlineEdit->setEnabled(true);
    QCOMPARE(nextFocus(b.ui.combox_hue, &b.dialog), b.ui.norm_pbt);
    QCOMPARE(nextFocus(b.ui.norm_pbt, &b.dialog), b.ui.normlineEdit);
    QCOMPARE(nextFocus(b.ui.checkBox_rugshow, &b.dialog), b.ui.combox_col);
    QCOMPARE(nextFocus(b.ui.combox_row, &b.dialog), b.ui.checkBox);
    // On the histogram page the width comes before the count.
    QCOMPARE(nextFocus(b.ui.binwidth, &b.dialog), b.ui.binnum);

    // The whole chain with every field live, in the order the form creates its widgets,
    // transcribed once from that order: rows 0 to 5, then 7 to 10, "Log scale" (row 6), the
    // pages in page order, the buttons.
    for (QWidget *w : b.dialog.findChildren<QWidget *>())
        w->setEnabled(true);
    const QStringList expected = {"combox_xdata",
                                  "combox_ydata",
                                  "combox_kind",
                                  "combox_hue",
                                  "norm_pbt",
                                  "normlineEdit",
                                  "comboBox_cmap",
                                  "lut",
                                  "checkBox_rugshow",
                                  "combox_col",
                                  "combox_row",
                                  "checkBox",
                                  "binwidth",
                                  "binnum",
                                  "binmin",
                                  "binmax",
                                  "combox_histstate",
                                  "checkBox_kdeshow",
                                  "combox_multiple_kde",
                                  "checkBox_kdefill",
                                  "checkBox_kdecum",
                                  "combox_state_ecdf"};
    QStringList chain;
    QWidget *w = b.ui.combox_xdata;
    do {
        if (expected.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != b.ui.combox_xdata);
    QCOMPARE(chain, expected);
}

void StatFormsTest::violinButtonsAndCaptionsReturn()
{
    Built<Ui::snsviolinedit> b;
    expectButtons(b.ui.buttonBox);
    QCOMPARE(b.ui.lineEdit_cut->maximumHeight(), QWIDGETSIZE_MAX);
    // The dialog wires OK through its own check of the typed numbers, so the form leaves the
    // box unconnected: OK alone closes nothing.
    b.dialog.show();
    QSignalSpy accepted(b.ui.buttonBox, &QDialogButtonBox::accepted);
    b.ui.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(accepted.size(), 1);
    QVERIFY(b.dialog.isVisible());
    // Captioning again writes the three line edits and the five items over what was typed.
    b.ui.lineEdit_cut->setText("5");
    b.ui.combox_bw->setItemText(0, "edited");
    b.ui.retranslateUi(&b.dialog);
    QCOMPARE(b.ui.lineEdit_cut->text(), QString("2"));
    QCOMPARE(b.ui.combox_bw->itemText(0), QString("scott"));
}

void StatFormsTest::pairButtonsStayUnwired()
{
    Built<Ui::snspairedit> b;
    expectButtons(b.ui.buttonBox);
    for (int row : {0, 1, 2, 4})
        QVERIFY(!b.ui.formLayout->itemAt(row, QFormLayout::FieldRole));
    b.dialog.show();
    QSignalSpy accepted(b.ui.buttonBox, &QDialogButtonBox::accepted);
    b.ui.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(accepted.size(), 1);
    QVERIFY(b.dialog.isVisible());
}

void StatFormsTest::labelledTabsSitOnTheButton()
{
    Built<Ui::ScatterlabelstylerForm> b;
    QCOMPARE(b.ui.tabWidget->count(), 0);
    QCOMPARE(b.ui.tabWidget->currentIndex(), -1);
    b.ui.tabWidget->addTab(new QWidget, "label0");
    b.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.dialog));
    b.dialog.resize(450, 480);
    QTest::qWait(20);
    const QRect button = b.ui.pbt_applytoall->geometry();
    QCOMPARE(button.height(), 25);
    QCOMPARE(button.width(), 450);
    QCOMPARE(b.ui.tabWidget->geometry().bottom() + 1, button.top());
    QCOMPARE(button.bottom() + 1, 480);
    b.ui.retranslateUi(&b.dialog);
    QCOMPARE(b.ui.tabWidget->tabText(0), QString("label0"));
}

QTEST_MAIN(StatFormsTest)
#include "statforms_test.moc"
