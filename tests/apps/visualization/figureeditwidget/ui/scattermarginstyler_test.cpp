// The marginal-scatter settings form built bare: the widget tree against the form's table,
// the three tabs and their captions, the bin-width boxes and the focus chain that follows
// the late density box and bin-number grids.
#include "mpltools/formfixture.h"

#include "ui_scattermarginstyler.h"

#include <QTest>

using namespace orvane;

// Each slot builds its own form on a fresh QWidget and shares no state with the others, so none
// depends on another having run. One compares the whole widget tree with a JSON table, one reads
// chosen properties through the ui pointers, and one walks Qt's focus ring from a starting field
// on each tab. No panel code runs, so the values checked are the ones setupUi leaves behind.
class ScattermarginstylerFormTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable();
    void tabsRowsAndStartValues();
    void focusFollowsCreation();
};

void ScattermarginstylerFormTest::formMatchesItsTable()
{
    QWidget w;
    Ui::ScattermarginstylerForm ui;
    ui.setupUi(&w);
    const QStringList mismatches = test::formMismatches(
        &w, test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/scattermarginstyler.json"));
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void ScattermarginstylerFormTest::tabsRowsAndStartValues()
{
    QWidget named;
    // The name must be set before setupUi, which names its host only when the name is still empty;
    // set afterwards, the check below would prove nothing.
    named.setObjectName("host");
    Ui::ScattermarginstylerForm ui;
    ui.setupUi(&named);
    QCOMPARE(named.objectName(), QString("host"));
    QCOMPARE(named.size(), QSize(400, 469));
    QCOMPARE(named.maximumSize(), QSize(450, 469));
    QCOMPARE(ui.verticalLayout->spacing(), 0);
    QCOMPARE(ui.tabWidget->count(), 3);
    QCOMPARE(ui.tabWidget->currentIndex(), 0);
    const QStringList titles{"Scatter", "HistX", "HistY"};
    const QList<QWidget *> pages{ui.Scatter, ui.HistX, ui.HistY};
    // Pages are compared by pointer, so two swapped pages fail even when their captions stand in
    // the right order.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(ui.tabWidget->widget(i), pages[i]);
        QCOMPARE(ui.tabWidget->tabText(i), titles[i]);
    }
    QCOMPARE(ui.formLayout->rowCount(), 8);
    // itemAt gives null for an empty cell but also for a row past the end, so the row count is
    // checked first.
    for (int row : {1, 5, 6})
        QVERIFY(!ui.formLayout->itemAt(row, QFormLayout::FieldRole));
    for (QFormLayout *form : {ui.formLayout_2, ui.formLayout_3}) {
        QCOMPARE(form->rowCount(), 11);
        for (int row : {6, 7})
            QVERIFY(!form->itemAt(row, QFormLayout::FieldRole));
    }
    QCOMPARE(ui.comboBox_markerstyle->count(), 0);
    QCOMPARE(ui.comboBox_fs->count(), 0);
    // findText returns the index of the match, or -1 for none, so this pins the item's position as
    // well as its presence.
    QCOMPARE(ui.histxbinstg->findText("sturges"), 6);
    QCOMPARE(ui.histytype->findText("stepfilled"), 3);
    // The bin width shows the automatic rule's -1 until the panel writes it.
    for (QDoubleSpinBox *width : {ui.histxbinwidth, ui.histybinwidth}) {
        // A spin box clamps its value to its range, so reading -1 also shows that the minimum
        // reaches that low.
        QCOMPARE(width->value(), -1.0);
        QCOMPARE(width->decimals(), 6);
        QVERIFY(width->isReadOnly());
        QCOMPARE(width->buttonSymbols(), QAbstractSpinBox::NoButtons);
    }
    QCOMPARE(ui.histxbinwidth->minimumSize(), QSize(25, 0));
    QCOMPARE(ui.histybinwidth->minimumSize(), QSize(60, 25));
    QCOMPARE(ui.histxrwSlider->value(), 10);
    QVERIFY(!ui.histxrwSlider->hasTracking());
    QCOMPARE(ui.histxbinmin->minimum(), -1e52);
    QCOMPARE(ui.histxbinmax->minimum(), -1e43);
    QCOMPARE(ui.splinesLabel_5->font(), ui.label_36->font());
    QVERIFY(ui.label_4->font().bold());
    QCOMPARE(ui.histxdensity->text(), QString("True"));
    QCOMPARE(ui.label_13->text(), QString("Bin Width"));
}

void ScattermarginstylerFormTest::focusFollowsCreation()
{
    QWidget w;
    Ui::ScattermarginstylerForm ui;
    ui.setupUi(&w);
    // Collects n names, counting `first` itself. The focus chain is a ring: with fewer than n
    // matching widgets the names repeat, and with none the loop would not end.
    const auto chain = [](QWidget *first, int n) {
        QStringList names;
        // Only the form's own fields: labels take no focus, Qt's inner parts are qt_...
        for (QWidget *at = first; names.size() < n; at = at->nextInFocusChain())
            if (at->focusPolicy() != Qt::NoFocus && !at->objectName().isEmpty() &&
                !at->objectName().startsWith("qt_"))
                names << at->objectName();
        return names;
    };
    QCOMPARE(chain(ui.linelabeledit, 5).join(' '),
             QString("linelabeledit comboBox_markerstyle markersize markeredgewidth comboBox_fs"));
    const QStringList x = chain(ui.histxlabeledit, 12);
    // Of the 12 names, mid(7) keeps indices 7 to 11, the last five.
    QCOMPARE(x.mid(7).join(' '),
             QString("histxtype comboBox_histxfs histxdensity histxbinnum histxbinwidth"));
    const QStringList y = chain(ui.histylabeledit, 12);
    // Here mid(6) keeps six names, and density comes before the type box, whereas on the X page it
    // follows the fs box.
    QCOMPARE(y.mid(6).join(' '), QString("histyrwSlider histydensity histytype comboBox_histyfs "
                                         "histybinnum histybinwidth"));
}

QTEST_MAIN(ScattermarginstylerFormTest)
#include "scattermarginstyler_test.moc"
