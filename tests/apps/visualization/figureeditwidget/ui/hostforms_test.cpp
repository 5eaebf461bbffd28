// The forms of the editors' host dialogs and of the figure editor page, compared with their
// transcribed tables: objects, classes, cells, sizes, flags, spacings and captions, and
// captions set again equal to captions set once.
#include "ui_artistcore.h"
#include "ui_figurestyler.h"
#include "ui_parmtableform.h"

#include <QTest>

namespace {

// Equal to Qt's QWIDGETSIZE_MAX, the maximum a widget has when none was set, so kMax in a size
// table means no upper limit in that direction.
constexpr int kMax = 16777215;

// {object, minimum size, maximum size}
using Sizes = std::vector<std::tuple<const char *, QSize, QSize>>;
// Looks the widgets up by object name and compares both limits, using the name as the failure
// message. A failing QVERIFY2 returns from this helper and marks the test as failed, but the
// calling test goes on with its next statement.
void checkSizes(QWidget *form, const Sizes &sizes)
{
    for (const auto &[name, min, max] : sizes) {
        auto *w = form->findChild<QWidget *>(name);
        // The pointer is checked first because the next line dereferences it.
        QVERIFY2(w, name);
        QVERIFY2(w->minimumSize() == min && w->maximumSize() == max, name);
    }
}

// The buttons of a host frame: OK auto-default yet not the default, nothing else set.
void checkOkFlags(QPushButton *ok)
{
    // Qt turns autoDefault on by itself for buttons inside a QDialog. The forms here are built on
    // a plain QWidget, so a true value has to come from the form.
    QVERIFY(ok->autoDefault());
    QVERIFY(!ok->isDefault());
    QVERIFY(!ok->isCheckable() && !ok->autoRepeat() && !ok->autoExclusive() && !ok->isFlat());
}

// Returns the window title followed by the text of the named widgets in the order given, so an
// expected list has one entry more than names. Reading the "text" property serves labels and
// buttons alike. The names must exist in the form, as the lookup result is used directly.
QStringList texts(QWidget *form, const std::vector<const char *> &names)
{
    QStringList out{form->windowTitle()};
    for (const char *n : names)
        out << form->findChild<QWidget *>(n)->property("text").toString();
    return out;
}

// Keeps one entry per layout item. A spacer or a nested layout has no widget and gives nullptr, so
// the positions of the widgets among the spacers can be compared too.
QList<QWidget *> itemsOf(QLayout *l)
{
    QList<QWidget *> out;
    for (int i = 0; i < l->count(); ++i)
        out << l->itemAt(i)->widget();
    return out;
}

} // namespace

class HostFormsTest : public QObject {
    Q_OBJECT
private slots:
    void artistHostFrame()
    {
        QWidget form;
        Ui::ArtistcoreForm ui;
        ui.setupUi(&form);
        QCOMPARE(form.objectName(), QString("ArtistcoreForm"));
        QCOMPARE(form.size(), QSize(463, 562));
        QCOMPARE(ui.verticalLayout_2->count(), 2);
        QCOMPARE(ui.verticalLayout_2->itemAt(0)->layout(), ui.vbox);
        QCOMPARE(ui.verticalLayout_2->itemAt(1)->layout(), ui.horizontalLayout);
        // The box above the button row is part of the bare form but has nothing in it yet.
        QCOMPARE(ui.vbox->count(), 0);
        QCOMPARE(itemsOf(ui.horizontalLayout),
                 (QList<QWidget *>{ui.bt_cancel, ui.bt_ok, ui.bt_apply}));
        // Cancel may shrink below 80 in width because its minimum is 0, while OK and Apply are
        // held at exactly 80 by 30.
        checkSizes(&form, {{"bt_cancel", QSize(0, 30), QSize(80, 30)},
                           {"bt_ok", QSize(80, 30), QSize(80, 30)},
                           {"bt_apply", QSize(80, 30), QSize(80, 30)}});
        checkOkFlags(ui.bt_ok);
        const QStringList captions{"Form", "Cancel", "OK", "Apply"};
        QCOMPARE(texts(&form, {"bt_cancel", "bt_ok", "bt_apply"}), captions);
        // The title is changed first so that the caption pass has something to restore. The pass
        // then runs twice, and the texts must equal those of a single pass.
        form.setWindowTitle("Artist settings");
        ui.retranslateUi(&form);
        ui.retranslateUi(&form);
        QCOMPARE(texts(&form, {"bt_cancel", "bt_ok", "bt_apply"}), captions);
        // A named form keeps its name.
        QWidget named;
        // The name has to be set before setupUi, which gives the form its own name only if it
        // finds none.
        named.setObjectName("host");
        // The Ui object is a temporary and is gone after this statement. The widgets it created
        // stay, because named is their parent.
        Ui::ArtistcoreForm().setupUi(&named);
        QCOMPARE(named.objectName(), QString("host"));
    }

    void figureEditorPageFrame()
    {
        QWidget form;
        Ui::FigEditerForm ui;
        ui.setupUi(&form);
        QCOMPARE(form.objectName(), QString("FigEditerForm"));
        QCOMPARE(form.size(), QSize(500, 552));
        // The width can move between 480 and 500 and the height between 0 and 800, so the starting
        // size of 500 by 552 is already at the widest.
        QCOMPARE(form.minimumSize(), QSize(480, 0));
        QCOMPARE(form.maximumSize(), QSize(500, 800));
        QCOMPARE(ui.verticalLayout_2->spacing(), 0);
        QCOMPARE(ui.verticalLayout_2->contentsMargins(), QMargins(0, 0, 0, 5));
        QCOMPARE(ui.verticalLayout_2->count(), 2);
        QCOMPARE(ui.verticalLayout_2->itemAt(0)->widget(), ui.tabWidget);
        QCOMPARE(ui.verticalLayout_2->itemAt(1)->layout(), ui.gridLayout_3);
        // The tab strip.
        QCOMPARE(ui.tabWidget->count(), 3);
        // The page order matters to code that selects a page by index: figure 0, axes 1, curves 2.
        QCOMPARE(ui.tabWidget->widget(0), ui.figax);
        QCOMPARE(ui.tabWidget->widget(1), ui.axes);
        QCOMPARE(ui.tabWidget->widget(2), ui.curves);
        QCOMPARE(ui.tabWidget->currentIndex(), 0);
        // Style sheets are compared as whole strings, line breaks included. The selector names the
        // widget's object name, so renaming the widget would leave its rule without effect.
        QCOMPARE(ui.tabWidget->styleSheet(), QString("#tabWidget{\nborder:none\n}"));
        QCOMPARE(ui.axestab->styleSheet(), QString("#axestab{\nborder:none;\npadding:0\n}\n"));
        QVERIFY(ui.tabWidget->usesScrollButtons() && ui.tabWidget->isMovable());
        QVERIFY(ui.tabWidget->tabBarAutoHide() && !ui.tabWidget->tabsClosable());
        QVERIFY(!ui.tabWidget->documentMode());
        // Both inner tab widgets start without pages, and a QTabWidget without pages reports -1 as
        // its current index.
        QCOMPARE(ui.axestab->count(), 0);
        QCOMPARE(ui.axestab->currentIndex(), -1);
        QCOMPARE(ui.curvetab->count(), 0);
        QCOMPARE(ui.curvetab->currentIndex(), -1);
        // A default QMargins is zero on all four sides.
        QCOMPARE(ui.verticalLayout_5->contentsMargins(), QMargins());
        QCOMPARE(ui.verticalLayout_4->spacing(), 0);
        // The strip's width range of 480 to 500 matches that of the form around it, whereas
        // curvetab is held at exactly 480.
        checkSizes(&form, {{"tabWidget", QSize(480, 0), QSize(500, kMax)},
                           {"curves", QSize(465, 0), QSize(kMax, kMax)},
                           {"curvetab", QSize(480, 0), QSize(480, kMax)},
                           {"bt_apply", QSize(80, 30), QSize(80, 30)},
                           {"bt_cancel", QSize(0, 30), QSize(80, 30)},
                           {"bt_ok", QSize(80, 30), QSize(80, 30)}});
        // Buttons: OK, Cancel, an empty column, Apply.
        QCOMPARE(ui.gridLayout_3->count(), 3);
        QCOMPARE(ui.gridLayout_3->itemAtPosition(0, 0)->widget(), ui.bt_ok);
        QCOMPARE(ui.gridLayout_3->itemAtPosition(0, 1)->widget(), ui.bt_cancel);
        // The count above is of items, not columns: three buttons sit in columns 0, 1 and 3, and
        // the gap in column 2 must really be empty.
        QVERIFY(!ui.gridLayout_3->itemAtPosition(0, 2));
        QCOMPARE(ui.gridLayout_3->itemAtPosition(0, 3)->widget(), ui.bt_apply);
        checkOkFlags(ui.bt_ok);
    }

    void figureEditorFigurePage()
    {
        QWidget form;
        Ui::FigEditerForm ui;
        ui.setupUi(&form);
        QCOMPARE(ui.figax->maximumSize(), QSize(454445, kMax));
        // Captions and fields touch horizontally. The distance between rows comes from the
        // vertical spacing of 7.
        QCOMPARE(ui.formLayout->horizontalSpacing(), 0);
        QCOMPARE(ui.formLayout->verticalSpacing(), 7);
        QCOMPARE(ui.formLayout->contentsMargins(), QMargins(5, 5, 5, 0));
        QCOMPARE(ui.formLayout->rowCount(), 10);
        // {row, label, field}: nullptr where the form leaves the cell empty.
        const std::vector<std::tuple<int, QWidget *, QObject *>> rows{
            {0, ui.label, ui.comboBox_sizemodel}, {1, ui.label_2, ui.figwidth},
            {2, ui.label_3, ui.figheight},        {3, ui.label_4, nullptr},
            {4, ui.label_5, ui.gridLayout},       {5, nullptr, ui.gridLayout_4},
            {6, ui.label_8, ui.gridLayout_2},     {7, nullptr, ui.gridLayout_9},
            {8, ui.label_11, ui.gridLayout_8},    {9, nullptr, ui.gridLayout_10}};
        // An empty cell gives a null item, which must match a nullptr in the table. Row 3, for
        // example, has label_4 and no field, and row 5 has no label but holds gridLayout_4.
        for (const auto &[row, label, field] : rows) {
            QLayoutItem *l = ui.formLayout->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem *f = ui.formLayout->itemAt(row, QFormLayout::FieldRole);
            QCOMPARE(l ? l->widget() : nullptr, label);
            // A form cell holds either a widget or a nested layout. Both are brought to QObject,
            // their common base, so that one table column can name either kind.
            QObject *shown =
                f ? (f->layout() ? static_cast<QObject *>(f->layout()) : f->widget()) : nullptr;
            QCOMPARE(shown, field);
        }
        // The grids nested in the field cells of rows 4 to 9, in row order. A nullptr in the last
        // place stands for a grid with a single widget.
        const std::vector<std::tuple<QGridLayout *, QWidget *, QWidget *>> grids{
            {ui.gridLayout, ui.lineEdit_suptitle, ui.label_6},
            {ui.gridLayout_4, ui.label_7, nullptr},
            {ui.gridLayout_2, ui.lineEdit_supxlabel, ui.label_9},
            {ui.gridLayout_9, ui.label_10, nullptr},
            {ui.gridLayout_8, ui.lineEdit_supylabel, ui.label_25},
            {ui.gridLayout_10, ui.label_12, nullptr}};
        for (const auto &[grid, first, second] : grids) {
            // The count excludes extra items that the position checks below would not notice, such
            // as something in a second row.
            QCOMPARE(grid->count(), second ? 2 : 1);
            QCOMPARE(grid->itemAtPosition(0, 0)->widget(), first);
            if (second)
                QCOMPARE(grid->itemAtPosition(0, 1)->widget(), second);
        }
        checkSizes(&form, {{"label", QSize(0, 25), QSize(kMax, 25)},
                           {"comboBox_sizemodel", QSize(120, 30), QSize(120, 30)},
                           {"label_2", QSize(0, 25), QSize(kMax, 25)},
                           {"figwidth", QSize(100, 25), QSize(100, 25)},
                           {"figheight", QSize(0, 25), QSize(100, 25)},
                           {"label_4", QSize(0, 25), QSize(100, 25)},
                           {"label_5", QSize(0, 25), QSize(100, 25)},
                           {"lineEdit_suptitle", QSize(0, 25), QSize(300, 25)},
                           {"label_6", QSize(0, 25), QSize(40, 25)},
                           {"label_7", QSize(0, 25), QSize(kMax, 25)},
                           {"label_8", QSize(0, 25), QSize(kMax, 25)},
                           {"label_9", QSize(0, 25), QSize(40, 25)},
                           {"label_11", QSize(0, 25), QSize(kMax, 25)},
                           {"lineEdit_supylabel", QSize(0, 25), QSize(300, 25)},
                           {"label_25", QSize(0, 25), QSize(40, 25)},
                           {"label_12", QSize(0, 25), QSize(kMax, 25)}});
        // In Qt AlignTrailing has the same value as AlignRight, so this mask comes to
        // right-aligned and vertically centred.
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;
        QCOMPARE(ui.label->alignment(), Qt::AlignCenter);
        QCOMPARE(ui.label_2->alignment(), right);
        QCOMPARE(ui.label_2->frameShadow(), QFrame::Plain);
        QCOMPARE(ui.label_4->alignment(), Qt::AlignCenter);
        QCOMPARE(ui.label_25->alignment(), right);
        QVERIFY(ui.comboBox_sizemodel->duplicatesEnabled());
        QVERIFY(!ui.comboBox_sizemodel->isEditable());
        // Editors as Qt leaves them.
        QCOMPARE(ui.figwidth->decimals(), 2);
        // Two decimals and a maximum of 99.99 are what a new QDoubleSpinBox has, so the form sets
        // no range of its own.
        QCOMPARE(ui.figwidth->maximum(), 99.99);
        QCOMPARE(ui.figheight->value(), 0.0);
    }

    void figureEditorCaptions()
    {
        QWidget form;
        Ui::FigEditerForm ui;
        ui.setupUi(&form);
        // The names line up with the captions after the leading "Form": 16 names and 17 captions,
        // so label goes with "SizeModel" and label_11 with "supylabel".
        const std::vector<const char *> labels{"label",    "label_2",  "label_3",   "label_4",
                                               "label_5",  "label_6",  "label_7",   "label_8",
                                               "label_9",  "label_10", "label_11",  "label_25",
                                               "label_12", "bt_apply", "bt_cancel", "bt_ok"};
        const QStringList captions{"Form",     "SizeModel", "Width(cm)", "Height(cm)", "Facecolor",
                                   "suptitle", "color",     "font",      "supxlabel",  "color",
                                   "font",     "supylabel", "color",     "font",       "Apply",
                                   "Cancel",   "OK"};
        // Finds the titles through the page pointers instead of fixed indexes, so the result stays
        // in the order figax, axes, curves wherever the tabs have been moved.
        auto tabs = [&ui] {
            return QStringList{ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.figax)),
                               ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.axes)),
                               ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.curves))};
        };
        QCOMPARE(texts(&form, labels), captions);
        QCOMPARE(tabs(), QStringList({"Figax", "Axes", "Curves"}));
        QCOMPARE(ui.comboBox_sizemodel->count(), 4);
        QCOMPARE(ui.comboBox_sizemodel->itemText(3), QString("SCI 1/4 Column"));
        QCOMPARE(ui.comboBox_sizemodel->currentText(), QString("Customed"));
        // The titles follow the pages when the user has moved the tabs.
        ui.tabWidget->tabBar()->moveTab(0, 2);
        // The pass may reset captions but not what the user chose or typed. The window title goes
        // back to "Form", while the selected size model and the suptitle text must survive.
        ui.comboBox_sizemodel->setCurrentIndex(2);
        ui.lineEdit_suptitle->setText("Runs");
        form.setWindowTitle("Figure");
        ui.retranslateUi(&form);
        ui.retranslateUi(&form);
        QCOMPARE(texts(&form, labels), captions);
        QCOMPARE(tabs(), QStringList({"Figax", "Axes", "Curves"}));
        // Moving tab 0 to place 2 gave the order axes, curves, figax. The pass must find the pages
        // by pointer, or "Figax" would land on the axes page.
        QCOMPARE(ui.tabWidget->indexOf(ui.figax), 2);
        QCOMPARE(ui.comboBox_sizemodel->currentIndex(), 2);
        QCOMPARE(ui.lineEdit_suptitle->text(), QString("Runs"));
    }

    void wholeFigureSettingsForm()
    {
        QWidget form;
        Ui::figpropeditor ui;
        ui.setupUi(&form);
        QCOMPARE(form.objectName(), QString("figpropeditor"));
        QCOMPARE(form.size(), QSize(660, 580));
        // The width can grow by 10 from its start of 660. The height of 580 is already the
        // maximum, and no minimum is set.
        QCOMPARE(form.maximumSize(), QSize(670, 580));
        QCOMPARE(form.minimumSize(), QSize(0, 0));
        QCOMPARE(ui.verticalLayout->spacing(), 0);
        QCOMPARE(ui.verticalLayout->contentsMargins(), QMargins(5, 0, 5, 0));
        QCOMPARE(ui.splitter->orientation(), Qt::Horizontal);
        QCOMPARE(ui.splitter->widget(0), static_cast<QWidget *>(ui.treeWidget));
        QCOMPARE(ui.splitter->widget(1), ui.widget);
        QCOMPARE(ui.treeWidget->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ui.treeWidget->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ui.treeWidget->columnCount(), 2);
        QCOMPARE(ui.treeWidget->headerItem()->text(0), QString("Item"));
        QCOMPARE(ui.treeWidget->headerItem()->text(1), QString("Type"));
        // The tree comes with its two header captions but without any rows.
        QCOMPARE(ui.treeWidget->topLevelItemCount(), 0);
        QVERIFY(!ui.tabWidget->tabBarAutoHide());
        QCOMPARE(ui.tabWidget->count(), 1);
        QCOMPARE(ui.tabWidget->tabText(0), QString("Canvas"));
        QCOMPARE(ui.scrollArea->frameShape(), QFrame::NoFrame);
        QCOMPARE(ui.scrollArea->lineWidth(), 0);
        QVERIFY(ui.scrollArea->widgetResizable());
        QCOMPARE(ui.scrollArea->widget(), ui.scrollAreaWidgetContents);
        // A layout would count as a child object as well, so the contents widget has neither
        // widgets nor a layout.
        QVERIFY(ui.scrollAreaWidgetContents->children().isEmpty());
        QCOMPARE(ui.verticalLayout_3->contentsMargins(), QMargins());
        checkSizes(&form, {{"treeWidget", QSize(100, 0), QSize(150, kMax)},
                           {"label_4", QSize(0, 25), QSize(kMax, 25)},
                           {"bt_apply", QSize(80, 30), QSize(80, 30)},
                           {"bt_cancel", QSize(0, 30), QSize(80, 30)},
                           {"bt_ok", QSize(80, 30), QSize(80, 30)}});
        // Spacer, Apply, spacer, Cancel, spacer, OK; only the first spacer expands.
        QCOMPARE(ui.horizontalLayout->spacing(), 0);
        // The nullptr entries are the spacers, which thereby have their places between the buttons
        // checked.
        QCOMPARE(itemsOf(ui.horizontalLayout), (QList<QWidget *>{nullptr, ui.bt_apply, nullptr,
                                                                 ui.bt_cancel, nullptr, ui.bt_ok}));
        QCOMPARE(ui.horizontalSpacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        // With this policy the spacer may take spare room but does not claim it the way the
        // Expanding one does, so the extra width goes to the left and the buttons stay at the
        // right.
        QCOMPARE(ui.horizontalSpacer_2->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(ui.horizontalSpacer_3->sizeHint(), QSize(40, 20));
        for (QPushButton *b : {ui.bt_apply, ui.bt_cancel, ui.bt_ok}) {
            // Minimum lets a button grow past its size hint, so what holds the width at 80 is the
            // maximum size checked above.
            QCOMPARE(b->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
            QCOMPARE(b->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        }
        checkOkFlags(ui.bt_ok);
        const QStringList captions{"Form", "TextLabel", "Apply", "Cancel", "OK"};
        QCOMPARE(texts(&form, {"label_4", "bt_apply", "bt_cancel", "bt_ok"}), captions);
        // Both changes must be undone by the caption pass: the label returns to "TextLabel", and
        // the header is back at two columns because its second caption is set again.
        ui.label_4->setText("Axes ax0");
        ui.treeWidget->setColumnCount(1);
        ui.retranslateUi(&form);
        ui.retranslateUi(&form);
        QCOMPARE(texts(&form, {"label_4", "bt_apply", "bt_cancel", "bt_ok"}), captions);
        QCOMPARE(ui.treeWidget->columnCount(), 2);
    }
};

// QTEST_MAIN creates the application object, which must exist before any widget is built, and runs
// the slots. The moc output is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(HostFormsTest)
#include "hostforms_test.moc"
