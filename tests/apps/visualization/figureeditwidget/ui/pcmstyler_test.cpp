// The colour-mesh settings form built bare: the widget tree against the form's table, the
// frame's sizes, the cells the panel fills, the focus chain and the captions' context.
#include "mpltools/formfixture.h"

#include "ui_pcmstyler.h"

#include <QPushButton>
#include <QTest>

using namespace orvane;

namespace {

// Builds a fresh form for each test. The ui members point to objects owned by widget, so they are
// valid only as long as the BuiltForm lives.
struct BuiltForm {
    QWidget widget;
    Ui::pcmedit ui;
    BuiltForm() { ui.setupUi(&widget); }
};

} // namespace

class PcmstylerFormTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable();
    void frameAndRows();
    void focusFollowsCreation();
    void limitsAndSteps();
};

void PcmstylerFormTest::formMatchesItsTable()
{
    BuiltForm f;
    // The data directory macro is a string literal that the compiler joins with the path, so it
    // must be defined for the build.
    const QStringList mismatches = test::formMismatches(
        &f.widget, test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/pcmstyler.json"));
    // Joins all differences into one failure message instead of stopping at the first.
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void PcmstylerFormTest::frameAndRows()
{
    QWidget named;
    // Named before setupUi to show that an existing name survives; the unnamed form below gets
    // "pcmedit".
    named.setObjectName("mesh0");
    Ui::pcmedit ui;
    ui.setupUi(&named);
    QCOMPARE(named.objectName(), QString("mesh0"));
    BuiltForm f;
    QCOMPARE(f.widget.objectName(), QString("pcmedit"));
    QCOMPARE(f.widget.size(), QSize(400, 606));
    QCOMPARE(f.widget.windowTitle(), QString("Form"));
    QCOMPARE(f.ui.formLayout->rowCount(), 16);
    QCOMPARE(f.ui.formLayout->verticalSpacing(), 6);
    QCOMPARE(f.ui.formLayout->contentsMargins().bottom(), 0);
    // These rows have nothing in the label column. The row number is the failure message, since
    // the loop hides which one failed.
    for (int row : {6, 8, 9, 11, 13})
        QVERIFY2(!f.ui.formLayout->itemAt(row, QFormLayout::LabelRole),
                 qPrintable(QString::number(row)));
    // The last two of the 16 rows, 14 and 15, have no field item yet.
    for (int row : {14, 15})
        QVERIFY(!f.ui.formLayout->itemAt(row, QFormLayout::FieldRole));
    QVERIFY(!f.ui.gridLayout_33->itemAtPosition(0, 1));
    QVERIFY(!f.ui.gridLayout_8->itemAtPosition(0, 1));
    QVERIFY(!f.ui.gridLayout_8->itemAtPosition(1, 1));
    QCOMPARE(f.ui.comboBox_cmap->count(), 0);
    QCOMPARE(f.ui.barlocator->count(), 0);
    QCOMPARE(f.ui.barformatter->count(), 0);
    // Another run must leave the entries at 4 and 3, so it may set their texts but not append new
    // ones.
    f.ui.retranslateUi(&f.widget);
    QCOMPARE(f.ui.barpos->count(), 4);
    QCOMPARE(f.ui.barlabelpos->count(), 3);
    QVERIFY(f.ui.normlineEdit->isReadOnly());
    QCOMPARE(f.ui.label_126->font().bold(), true);
}

// Walks the focus chain from the first editor and compares each stop with the list, which also
// fixes the tab order.
void PcmstylerFormTest::focusFollowsCreation()
{
    BuiltForm f;
    const QStringList chain{"pcmlabeledit",  "comboBox_cmap", "lut",           "normlineEdit",
                            "norm_pbt",      "clim_min",      "clim_max",      "coloralpha",
                            "barlocator",    "bartickspad",   "barticklength", "barlocatorBase",
                            "barlocatorNum", "bartickwidth",  "barformatter",  "barvmax",
                            "barfmt",        "barunit",       "baryl",         "barlabelpad",
                            "barlabelpos",   "barvis",        "barpos",        "barfraction",
                            "barspacing",    "baraspect"};
    QWidget *w = f.ui.pcmlabeledit;
    for (int i = 1; i < chain.size(); ++i) {
        // Skips widgets that take no focus and those inside a compound widget, such as the line
        // edit of a spin box. The chain is circular, so a missing name shows up as a mismatch at
        // the next stop.
        do
            w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->parentWidget() != &f.widget);
        QCOMPARE(w->objectName(), chain[i]);
    }
}

void PcmstylerFormTest::limitsAndSteps()
{
    BuiltForm f;
    // Out-of-range input is clamped. The bounds are not symmetric: clim_min stops at 1e35,
    // clim_max at -1e32 on the way down.
    f.ui.clim_min->setValue(1e36);
    QCOMPARE(f.ui.clim_min->value(), 1e35);
    f.ui.clim_max->setValue(-1e36);
    QCOMPARE(f.ui.clim_max->value(), -1e32);
    QCOMPARE(f.ui.lut->value(), 256);
    // One step from the initial value must end at exactly 0.0.
    f.ui.coloralpha->stepDown();
    QCOMPARE(f.ui.coloralpha->value(), 0.0);
    QCOMPARE(f.ui.barvis->isChecked(), true);
}

QTEST_MAIN(PcmstylerFormTest)
#include "pcmstyler_test.moc"
