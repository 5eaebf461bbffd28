// The marginal-axes editor form: the built widget tree against the form's table, the cells
// the panel fills, ranges and starting values, the captions and their translation context,
// and a look at every page. (The panel makes the four-decimal limit boxes exact.)
#include "formfixture.h"
#include "formtranslator.h"

#include "ui_axmarginstyler.h"

#include <QDir>
#include <QTest>

#include <algorithm>

using namespace orvane;

namespace {

const char *const kContext = "AxesMarginalEditerForm";

// Owns one freshly built form. The widgets that ui points to are children of widget and go away
// with it, so each test that makes a BuiltForm starts from the untouched state of setupUi and can
// change fields without affecting another test.
struct BuiltForm {
    QWidget widget;
    Ui::AxesMarginalEditerForm ui;
    BuiltForm() { ui.setupUi(&widget); }
};

// Cells as "row:role", with role l (label), f (field) or lf (both).
struct EmptyCells {
    QFormLayout *form;
    int rows;
    // Row numbers count from 0. Rows in bothEmpty hold nothing at all, those in fieldEmpty have
    // only a label, and those in labelEmpty have only a field.
    std::vector<int> bothEmpty, fieldEmpty, labelEmpty;
};

} // namespace

class AxmarginstylerFormTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable();
    void rootNameSizeAndFirstPage();
    void panelsCellsStayEmpty();
    void fieldsHoldTheirRanges_data();
    void fieldsHoldTheirRanges();
    void choiceListsStartWhereThePartsSay();
    void tabOrderFollowsCreation_data();
    void tabOrderFollowsCreation();
    void fontsPoliciesAndSeparators();
    void captionsComeFromOneContext();
    void translatorChangesARepeatedTextEverywhere();
    void fixedSizesHoldWhenShown();
};

void AxmarginstylerFormTest::formMatchesItsTable()
{
    BuiltForm f;
    // All differences are gathered before the check, so one failing run prints every mismatch on
    // its own line. A fixture that cannot be read comes back as one entry and fails here too.
    const QStringList mismatches = test::formMismatches(
        &f.widget, test::readFormFixture(ORVANE_TEST_DATA_DIR "/figure/forms/axmarginstyler.json"));
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void AxmarginstylerFormTest::rootNameSizeAndFirstPage()
{
    QWidget named;
    named.setObjectName("marginPanel");
    Ui::AxesMarginalEditerForm ui;
    // setupUi names the root only when it has no name yet, so a panel that names its widget
    // beforehand keeps that name, while the unnamed widget of BuiltForm gets the form's.
    ui.setupUi(&named);
    QCOMPARE(named.objectName(), QString("marginPanel"));
    BuiltForm f;
    QCOMPARE(f.widget.objectName(), QString(kContext));
    QCOMPARE(f.widget.size(), QSize(500, 650));
    // The starting size is also the maximum, so growing to 2000 by 2000 leaves 500 by 650.
    // Shrinking to 10 by 10 stops at the minimum, 460 by 500.
    f.widget.resize(2000, 2000);
    QCOMPARE(f.widget.size(), QSize(500, 650));
    f.widget.resize(10, 10);
    QCOMPARE(f.widget.size(), QSize(460, 500));
    const QStringList pages{"frame", "xaxis", "yaxis", "marginX", "marginY"};
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(f.ui.tabWidget->widget(i)->objectName(), pages[i]);
    // The form opens on its fourth page, marginX, and not on the first.
    QCOMPARE(f.ui.tabWidget->currentIndex(), 3);
    // This layout reports the style's own spacing, so the expected number is asked from the style
    // instead of written down. The next layout carries a spacing of 0 whatever the style says.
    QCOMPARE(f.ui.verticalLayout->spacing(),
             f.widget.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    QCOMPARE(f.ui.verticalLayout_11->spacing(), 0);
}

// The panel places its font and colour fields by row and cell.
void AxmarginstylerFormTest::panelsCellsStayEmpty()
{
    BuiltForm f;
    auto &ui = f.ui;
    // Each entry gives a form layout, its row count, then the rows with both cells empty, with an
    // empty field and with an empty label. In formLayout_3, for example, row 6 is wholly free and
    // row 1 has a label waiting for its field.
    const EmptyCells pages[] = {
        {ui.formLayout_3, 20, {6, 7, 11}, {1, 2, 3, 13, 14, 19}, {}},
        {ui.formLayout_5, 22, {1, 6, 14, 17}, {2, 3, 19, 20}, {11, 13, 18}},
        {ui.formLayout_4, 22, {1, 6, 14, 17}, {2, 3, 19, 20}, {11, 13, 18}},
        {ui.formLayout_9, 25, {6, 11, 17, 20}, {0, 7, 8, 22, 23}, {2, 4, 16, 21}},
        {ui.formLayout_10, 27, {2, 3, 8, 13, 19, 22}, {0, 9, 10, 24, 25}, {4, 6, 18, 23}},
    };
    for (const auto &page : pages) {
        const QString name = page.form->objectName();
        // itemAt gives null for a row past the end, so the empty-row checks below would also pass
        // on a form that is too short. Comparing the row count first rules that out.
        QCOMPARE(page.form->rowCount(), page.rows);
        // A failure message is the layout name followed directly by the row, so "formLayout_36"
        // means row 6 of formLayout_3. The spanning role is asked as well because an item across
        // both columns would take the row too.
        for (int row : page.bothEmpty)
            QVERIFY2(!page.form->itemAt(row, QFormLayout::LabelRole) &&
                         !page.form->itemAt(row, QFormLayout::FieldRole) &&
                         !page.form->itemAt(row, QFormLayout::SpanningRole),
                     qPrintable(name + QString::number(row)));
        for (int row : page.fieldEmpty)
            QVERIFY2(page.form->itemAt(row, QFormLayout::LabelRole) &&
                         !page.form->itemAt(row, QFormLayout::FieldRole),
                     qPrintable(name + QString::number(row)));
        for (int row : page.labelEmpty)
            QVERIFY2(!page.form->itemAt(row, QFormLayout::LabelRole) &&
                         page.form->itemAt(row, QFormLayout::FieldRole),
                     qPrintable(name + QString::number(row)));
    }
    // Each entry is a grid with the row and column of its free cell. An item that spans into the
    // cell counts as occupying it.
    const std::tuple<QGridLayout *, int, int> freeCells[] = {
        {ui.gridLayout_2, 1, 1},  {ui.gridLayout_8, 1, 1},  {ui.gridLayout_7, 1, 1},
        {ui.gridLayout_32, 1, 1}, {ui.gridLayout_37, 1, 1}, {ui.gridLayout_57, 0, 3},
        {ui.gridLayout, 0, 3},    {ui.gridLayout_43, 0, 3}, {ui.gridLayout_16, 0, 3}};
    for (const auto &[grid, row, column] : freeCells)
        QVERIFY2(!grid->itemAtPosition(row, column), qPrintable(grid->objectName()));
    // Rows built after row 26 of the right marginal page still land in rows 0, 5 and 6.
    QCOMPARE(ui.formLayout_10->itemAt(0, QFormLayout::LabelRole)->widget(), ui.label_14);
    // The field cells of rows 5 and 6 hold nested grids rather than single widgets, hence the
    // comparison through layout().
    QCOMPARE(ui.formLayout_10->itemAt(5, QFormLayout::FieldRole)->layout(), ui.gridLayout_42);
    QCOMPARE(ui.formLayout_10->itemAt(6, QFormLayout::FieldRole)->layout(), ui.gridLayout_16);
}

void AxmarginstylerFormTest::fieldsHoldTheirRanges_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("set");
    QTest::addColumn<double>("holds");
    // start is the value after setupUi, set is what the test writes, and holds is what the box
    // keeps of it. The written value is part of the row name because several fields appear twice,
    // once for each end of their range.
    const auto row = [](const QString &field, double start, double set, double holds) {
        QTest::addRow("%s %g", qPrintable(field), set) << field << start << set << holds;
    };
    row("spWidth", 0, 25, 20);
    row("mygridlw", 0, 25, 20);
    // Here the lower bound is tested: 0 is below the minimum of 1, so the box stays at 1.
    row("lgncol", 1, 0, 1);
    row("xlpad", 0, 250, 200);
    // This value is inside the range and tests the precision: with one decimal, 12.34 is rounded
    // to 12.3.
    row("mxylpad", 0, 12.34, 12.3);
    row("xtickwidth", 0, 11, 10);
    row("myxticklength", 0, 150, 100);
    row("xtickspad", 0, 150, 99.99);
    row("xlocatorNum", 5, 150, 99);
    row("mxylocatorBase", 10, 150, 99);
    row("xmlNum", 0, 150, 99);
    row("ymlBase", 10, 0, 0);
    row("xtlvmax", 100, 150, 100);
    row("ytlvmax", 100, 150, 100);
    row("mxytlvmax", 100, 150, 100);
    // The two limit boxes of each axis have unequal bounds.
    for (const char *box : {"xlimmin", "ylimmin", "mxylimmin", "myxlimmin"}) {
        // Both writes go beyond the range, so the bound itself comes back: these boxes run from
        // -1e47 to 1e41.
        row(box, 0, 1e45, 1e41);
        row(box, 0, -1e50, -1e47);
    }
    for (const char *box : {"xlimmax", "ylimmax", "mxylimmax", "myxlimmax"}) {
        // The upper-limit boxes run from -1e34 to 1e43, so neither end matches that of the
        // lower-limit boxes.
        row(box, 0, 1e50, 1e43);
        row(box, 0, -1e40, -1e34);
    }
    row("xtldeg", 0, -400, -360);
    row("myxtldeg", 0, 400, 360);
    // Only the left spine position has a range of its own; the other three keep the spin
    // box's 0 to 99.99 (the panel widens them).
    for (const char *page : {"mx", "my"}) {
        // Both values come back unchanged, which shows that this box accepts negative and very
        // large positions. The name is put together from page and side, for example mxleftpossite.
        row(QString("%1leftpossite").arg(page), 0, -5, -5);
        row(QString("%1leftpossite").arg(page), 0, 5e28, 5e28);
        for (const char *side : {"right", "bottom", "top"}) {
            row(QString("%1%2possite").arg(page, side), 0, -5, 0);
            row(QString("%1%2possite").arg(page, side), 0, 5e28, 99.99);
        }
    }
}

void AxmarginstylerFormTest::fieldsHoldTheirRanges()
{
    QFETCH(QString, field);
    QFETCH(double, start);
    QFETCH(double, set);
    QFETCH(double, holds);
    BuiltForm f;
    // Looking the field up by name and going through its value property lets one test body serve
    // both whole-number and decimal spin boxes.
    QObject *box = f.widget.findChild<QObject *>(field);
    QVERIFY(box);
    QCOMPARE(box->property("value").toDouble(), start);
    // The start value has to be compared before this line, since writing replaces it. Clamping and
    // rounding happen inside the box, so reading back shows what it really accepted.
    box->setProperty("value", set);
    QCOMPARE(box->property("value").toDouble(), holds);
}

// No explicit tab order: focus follows the order in which the fields were created, which on
// several rows is not the order they are read in.
void AxmarginstylerFormTest::tabOrderFollowsCreation_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("next");
    // The first rows pin down single places where creation order departs from reading order. Here
    // the label fields come after xtldeg, the last of the tick label fields.
    QTest::newRow("x label last") << "xtldeg" << QStringList{"xlabeledit", "xlabelloc"};
    QTest::newRow("x locator grid")
        << "xlocatorNum" << QStringList{"xticklength", "xlocatorBase", "xtickspad"};
    QTest::newRow("x formatter grid") << "xtlunit" << QStringList{"xtlfmt", "xtlvmax"};
    QTest::newRow("top label") << "mxylabelloc" << QStringList{"mxylabeledit", "mxylpad"};
    QTest::newRow("right limits") << "myxlpad" << QStringList{"myxlimmin", "myxlimmax"};
    QTest::newRow("right grid last")
        << "myxtldeg" << QStringList{"mygridshow", "mygridlw", "mygridls"};
    // Whole pages, as the page descriptions list them.
    const auto page = [](const char *first, const char *rest) {
        // The first field names the row and is where the walk starts. The other names are
        // separated by single spaces, since a double space would add an empty name to the expected
        // list.
        QTest::newRow(first) << first << QString(rest).split(' ');
    };
    page("axtitleEdit", "spWidth legendshow comboBox_legendloc lgncol frameonShow gridshow "
                        "gridlw gridls");
    page("xlpad", "xlimmin xlimmax xtickstyle xtickwidth xtickpos xmajorlocator xlocatorNum "
                  "xticklength xlocatorBase xtickspad xminorlocator xmlNum xmlBase xtformatter "
                  "xtlunit xtlfmt xtlvmax xtldeg xlabeledit xlabelloc");
    page("ylpad", "ylimmin ylimmax ytickstyle ytickwidth ytickpos ymajorlocator ylocatorNum "
                  "yticklength ylocatorBase ytickspad yminorlocator ymlNum ymlBase ytformatter "
                  "ytlunit ytlfmt ytlvmax ytldeg ylabeledit ylabelloc");
    page("mxbottompostype",
         "checkBox_mxspBottom mxbottompossite checkBox_mxspRight checkBox_mxspleft "
         "mxleftpostype mxtoppostype checkBox_mxspTop mxrightpostype mxleftpossite "
         "mxrightpossite mxtoppossite mxspWidth mxgridshow mxgridlw mxgridls mxylabelloc "
         "mxylabeledit mxylpad mxylimmin mxylimmax mxytickstyle mxytickwidth mxytickpos "
         "mxymajorlocator mxylocatorNum mxyticklength mxylocatorBase mxytickspad mxytformatter "
         "mxytlunit mxytlfmt mxytlvmax mxytldeg");
    // The order matches the marginX page up to the spine width. After that the grid fields come
    // last instead of next, and the label text comes before its location.
    page("mybottompostype",
         "checkBox_myspBottom mybottompossite checkBox_myspRight checkBox_myspleft "
         "myleftpostype mytoppostype checkBox_myspTop myrightpostype myleftpossite "
         "myrightpossite mytoppossite myspWidth myxlabeledit myxlabelloc myxlpad myxlimmin "
         "myxlimmax myxtickstyle myxtickwidth myxtickpos myxmajorlocator myxlocatorNum "
         "myxticklength myxlocatorBase myxtickspad myxtformatter myxtlunit myxtlfmt myxtlvmax "
         "myxtldeg mygridshow mygridlw mygridls");
}

void AxmarginstylerFormTest::tabOrderFollowsCreation()
{
    QFETCH(QString, from);
    QFETCH(QStringList, next);
    BuiltForm f;
    // The walk is as long as the expected list, so a row checks only the fields it names and says
    // nothing about what follows them.
    QCOMPARE(test::tabOrderAfter(f.widget.findChild<QWidget *>(from), next.size()), next);
}

void AxmarginstylerFormTest::choiceListsStartWhereThePartsSay()
{
    BuiltForm f;
    auto &ui = f.ui;
    const std::pair<QComboBox *, const char *> shown[] = {
        {ui.xlabelloc, "center"},     {ui.ylabelloc, "center"},        {ui.mxylabelloc, "center"},
        {ui.myxlabelloc, "center"},   {ui.comboBox_legendloc, "best"}, {ui.xtickpos, "bottom"},
        {ui.ytickpos, "left"},        {ui.mxytickpos, "left"},         {ui.myxtickpos, "bottom"},
        {ui.mxtoppostype, "outward"}, {ui.myxtickstyle, "in"}};
    for (const auto &[combo, text] : shown)
        QCOMPARE(combo->currentText(), QString(text));
    // These lists get no items from the form. An empty combo box has the current index -1, so
    // whoever fills one also decides its first choice.
    for (QComboBox *filledLater :
         {ui.gridls, ui.xmajorlocator, ui.xminorlocator, ui.xtformatter, ui.ymajorlocator,
          ui.yminorlocator, ui.ytformatter, ui.mxgridls, ui.mxymajorlocator, ui.mxytformatter,
          ui.myxmajorlocator, ui.myxtformatter, ui.mygridls}) {
        QCOMPARE(filledLater->count(), 0);
        QCOMPARE(filledLater->currentIndex(), -1);
    }
    // Fields with the same role are not sized alike on both marginal pages: myleftpostype has no
    // minimum while mybottompostype has a height of 25, and only myxtickspad has its height
    // capped. Making them uniform would fail here.
    QCOMPARE(ui.myleftpostype->minimumSize(), QSize(0, 0));
    QCOMPARE(ui.mybottompostype->minimumSize(), QSize(0, 25));
    QCOMPARE(ui.mxytickspad->maximumSize(), QSize(16777215, 16777215));
    QCOMPARE(ui.myxtickspad->maximumSize(), QSize(16777215, 25));
}

// One heading font on 26 labels (two of them left-aligned), twelve shared size policies,
// fifteen separators.
void AxmarginstylerFormTest::fontsPoliciesAndSeparators()
{
    BuiltForm f;
    QStringList bold, policies;
    int separators = 0;
    for (QWidget *w : f.widget.findChildren<QWidget *>()) {
        // A nonzero resolve mask means that a font was set on the widget. Widgets that merely show
        // the application font have a mask of 0 and are passed over.
        if (w->font().resolveMask() != 0) {
            QCOMPARE(w->font().families(), QStringList{"Microsoft YaHei UI"});
            QVERIFY(w->font().bold());
            const Qt::Alignment centred = w == f.ui.label_10 || w == f.ui.label_14
                                              ? Qt::AlignLeft | Qt::AlignVCenter
                                              : Qt::Alignment(Qt::AlignCenter);
            QCOMPARE(qobject_cast<QLabel *>(w)->alignment(), centred);
            bold << w->objectName();
        }
        // A label's policy is Preferred by default, so Expanding picks out the labels that were
        // given one of their own.
        if (qobject_cast<QLabel *>(w) &&
            w->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding)
            policies << w->objectName();
        // The class name is compared exactly because QLabel and QScrollArea also derive from
        // QFrame, and a qobject_cast would count them as separators.
        if (QByteArray(w->metaObject()->className()) == "QFrame") {
            QCOMPARE(static_cast<QFrame *>(w)->frameShape(), QFrame::HLine);
            ++separators;
        }
    }
    QCOMPARE(bold.size(), 26);
    QCOMPARE(policies.size(), 12);
    QCOMPARE(separators, 15);
}

// 1 window title, 148 captions (135 labels, 13 check boxes), 68 item texts, 5 tab titles.
void AxmarginstylerFormTest::captionsComeFromOneContext()
{
    test::RecordingTranslator rec;
    // setupUi looks up the texts while it builds, so the recorder has to be installed before
    // BuiltForm is made. It is removed straight after, which keeps later lookups out of the count.
    QCoreApplication::installTranslator(&rec);
    BuiltForm f;
    QCoreApplication::removeTranslator(&rec);
    std::vector<QString> ours;
    // Lookups made by Qt's own widgets may turn up as well. They are accepted only under a context
    // that starts with Q, so a caption filed under another form's context fails.
    for (const auto &[context, source] : rec.calls) {
        if (context == kContext)
            ours.push_back(source);
        else
            QVERIFY2(context.startsWith('Q'), qPrintable(context));
    }
    // The sum is 222, and ours keeps repeats, so a caption used on five buttons counts five times.
    // The window title is looked up first and the last tab title last.
    QCOMPARE(ours.size(), size_t(1 + 148 + 68 + 5));
    QCOMPARE(ours.front(), QString("Form"));
    QCOMPARE(ours.back(), QString("marginY"));
    // The first two captions contain characters beyond Latin-1, a full-width colon and an arrow.
    // The next two differ only in the case of one letter, and both spellings have to stay.
    QCOMPARE(f.ui.label_123->text(), QString::fromUtf8("Tick style\uFF1A"));
    QCOMPARE(f.ui.checkBox_myspTop->text(), QString::fromUtf8("\u2191"));
    QCOMPARE(f.ui.label_16->text(), QString("Linecolor"));
    QCOMPARE(f.ui.label_5->text(), QString("LineColor"));
    QCOMPARE(f.ui.label_9->text(), QString("Vmax"));
}

void AxmarginstylerFormTest::translatorChangesARepeatedTextEverywhere()
{
    BuiltForm f;
    auto &ui = f.ui;
    test::MapTranslator ours(kContext, {{"Show", "Zeigen"}, {"outward", "aussen"}});
    // This translator answers for another form's context. Its text for "Pad" must not reach
    // label_137, even though it is installed last and is therefore asked first.
    test::MapTranslator other("AxesstylerForm", {{"Pad", "Abstand"}});
    QCoreApplication::installTranslator(&ours);
    QCoreApplication::installTranslator(&other);
    // The root is a plain QWidget that does not react to a language change, so the texts are
    // renewed by hand while both translators are still installed.
    ui.retranslateUi(&f.widget);
    QCoreApplication::removeTranslator(&other);
    QCoreApplication::removeTranslator(&ours);
    for (QAbstractButton *show : {static_cast<QAbstractButton *>(ui.legendshow),
                                  static_cast<QAbstractButton *>(ui.frameonShow),
                                  static_cast<QAbstractButton *>(ui.gridshow),
                                  static_cast<QAbstractButton *>(ui.mxgridshow),
                                  static_cast<QAbstractButton *>(ui.mygridshow)})
        QCOMPARE(show->text(), QString("Zeigen"));
    for (QComboBox *kind :
         {ui.mxleftpostype, ui.mxtoppostype, ui.myrightpostype, ui.mybottompostype})
        QCOMPARE(kind->itemText(0), QString("aussen"));
    QCOMPARE(ui.label_137->text(), QString("Pad"));
    // Renewing the texts must not move the open page or a list's chosen entry, which a panel may
    // already rely on.
    QCOMPARE(ui.tabWidget->currentIndex(), 3);
    QCOMPARE(ui.myxlabelloc->currentIndex(), 1);
}

void AxmarginstylerFormTest::fixedSizesHoldWhenShown()
{
    BuiltForm f;
    auto &ui = f.ui;
    // Layouts give the fields their final sizes only once the form is on screen, so nothing is
    // measured before the window is exposed.
    f.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.widget));
    // Pictures are saved only when this variable names a folder, which has to exist already. The
    // pages become axmarginstyler-0.png to axmarginstyler-4.png.
    const QString shots = qEnvironmentVariable("ORVANE_FORM_SHOTS");
    for (int page = 0; page < ui.tabWidget->count(); ++page) {
        ui.tabWidget->setCurrentIndex(page);
        QCoreApplication::processEvents();
        if (!shots.isEmpty())
            f.widget.grab().save(QDir(shots).filePath(QString("axmarginstyler-%1.png").arg(page)));
    }
    // A hidden page may not have been laid out, so each page is made current, and its pending
    // events are handled, before its sizes are read.
    ui.tabWidget->setCurrentIndex(2);
    QCoreApplication::processEvents();
    QCOMPARE(ui.ytlvmax->size(), QSize(45, 25));
    // This width may vary between its two bounds, unlike the exact sizes around it.
    QVERIFY(ui.label_49->width() >= 60 && ui.label_49->width() <= 80);
    ui.tabWidget->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QCOMPARE(ui.xtlvmax->size(), QSize(50, 25));
    QCOMPARE(ui.label_63->width(), 40);
    QCOMPARE(ui.xlimmin->size(), QSize(100, 25));
    ui.tabWidget->setCurrentIndex(4);
    QCoreApplication::processEvents();
    QCOMPARE(ui.label_174->width(), 40);
    QCOMPARE(ui.myxtlvmax->size(), QSize(50, 25));
    QCOMPARE(ui.myxtickspad->height(), 25);
    QCOMPARE(ui.myleftpossite->size(), QSize(60, 25));
    QCOMPARE(ui.line_23->height(), 10);
}

// The form needs a QApplication, which this macro creates before it runs the slots. The moc
// include below is needed because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(AxmarginstylerFormTest)
#include "axmarginstyler_test.moc"
