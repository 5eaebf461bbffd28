// The text and annotation editor: its form against the layout it promises, its three modes,
// the dictionaries it fills, and what the figure then draws and stores of them.
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/textstyledialog.h"
#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvtextnote.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/textstyles.h"

#include "ui_textnoteform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Presses a button of the dialog's button box once its modal run has started, after `edit`.
void pressLater(QDialog *dlg, QDialogButtonBox::StandardButton which,
                std::function<void()> edit = {})
{
    // A zero timer fires only once an event loop runs, so this must be called before getValue(),
    // which blocks until the dialog closes. The lambda copies its arguments because the helper has
    // returned by then. Things that `edit` captures by reference must live until getValue()
    // returns, and with `dlg` as context the call is dropped if the dialog is gone.
    QTimer::singleShot(0, dlg, [dlg, which, edit] {
        // The default argument is an empty std::function, and calling one throws
        // std::bad_function_call.
        if (edit)
            edit();
        // Clicking the real button goes through the button box's own signals, as a user's click
        // does, where calling accept() directly would skip that wiring.
        dlg->findChild<QDialogButtonBox *>("buttonBox")->button(which)->click();
    });
}

// Builds the request for a new item. The default coordinates have more decimals than the form's
// position boxes hold, so a test can tell a value read back from a box (0.123, 0.679) from the one
// passed in (0.12345, 0.6789).
ValueDict newRequest(double x = 0.12345, double y = 0.6789)
{
    // A null "model" asks for a new item, while "text" and "note" ask to edit an existing one.
    // "eventsite" gives the starting position.
    return ValueDict{{"model", Value()}, {"eventsite", Value::list({x, y})}};
}

// Records the context of every caption looked up.
class ContextRecorder : public QTranslator {
public:
    // translate() is const in the base class, so the list it appends to has to be mutable.
    mutable QStringList contexts;
    // The base class reports itself empty as long as no translation file is loaded, and
    // installTranslator() returns false for an empty translator. This one answers from code, so it
    // says it has content.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *, const char *, int) const override
    {
        contexts << QString::fromLatin1(context);
        // A null string means "no translation here", so Qt falls back to the source text and the
        // captions stay as written while they are recorded.
        return {};
    }
};

// Returns the object name of what sits in a layout cell, or an empty string for an empty cell. The
// layout must be a form or a grid, since whatever is not a form is treated as a grid.
QString widgetAt(QLayout *layout, int row, int column)
{
    // In a form layout column 0 is the caption and any other column is the field.
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        QLayoutItem *item =
            form->itemAt(row, column == 0 ? QFormLayout::LabelRole : QFormLayout::FieldRole);
        // The null string returned here compares equal to "", which is how the cell table below
        // writes an empty cell.
        if (!item)
            return {};
        // A form cell may hold a nested layout instead of a widget, and then the layout's name is
        // returned. For example, row 0, column 1 of formLayout_2 gives "gridLayout_4".
        return item->widget() ? item->widget()->objectName() : item->layout()->objectName();
    }
    // For a grid only widgets are named, so a nested layout or a spacer in a grid cell reads as
    // empty.
    QLayoutItem *item = qobject_cast<QGridLayout *>(layout)->itemAtPosition(row, column);
    return item && item->widget() ? item->widget()->objectName() : QString();
}

// Keys come back in the order they were inserted, not sorted, and the shape tests compare that
// order too.
std::vector<std::string> keysOf(const Value &v)
{
    return v.dict().keys();
}

// A figure with one axes registered in a settings store, as the figure window keeps it.
struct StoredFigure {
    // The figure has to stay declared before the store, because members are built in declaration
    // order and the store's initializer takes the figure's address. Destruction runs the other
    // way, so the store goes first.
    plot::Figure figure;
    Figurestore store{&figure};
    plot::Axes *ax = nullptr;
    StoredFigure()
    {
        figure.set_size_inches(4, 3);
        // The store keeps the grid, and the subplot is made from its only cell. The row and column
        // entries passed to addaxs() describe that same cell 0.
        store.gs = figure.add_gridspec(1, 1);
        ax = figure.add_subplot(store.gs->cell(0, 0));
        store.addaxs(
            ax, "ax0", {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
    }
};

// With ORVANE_SHOT_DIR set, saves a picture of `w` there for a look.
void shot(QWidget *w, const char *name)
{
    // An unset variable reads as empty and nothing is grabbed. The result of save() is ignored, so
    // a folder that cannot be written to does not fail a test.
    const QByteArray dir = qgetenv("ORVANE_SHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// Fills the editor that the figure window opens, once its modal run has started.
void answerEditor(std::function<void(MpltextEditer &)> fill)
{
    // The editor does not exist yet, so the timer has no context object and the dialog is looked
    // up when it fires. Arm it directly before the click that opens the editor: the timer is spent
    // on the first event loop pass, and if that comes too early the editor later waits with nobody
    // to answer it.
    QTimer::singleShot(0, [fill] {
        // With no modal window, or with one of another class, the cast gives null and the function
        // leaves without pressing anything.
        auto *dlg = qobject_cast<MpltextEditer *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // The callback runs before OK is pressed, so what it sets in the form is what the editor
        // returns.
        fill(*dlg);
        dlg->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace

// QTest runs each private slot as a test and feeds a slot from the one of the same name ending in
// _data. The class has no members: each test builds its own request and dialog, so tests do not
// depend on one another's results.
class TextStyleDialogTest : public QObject {
    Q_OBJECT
private slots:
    // In test mode QStandardPaths points to separate test folders, so code that asks it for a
    // settings or data folder does not reach the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ---- the form ----

    void formWidgetsSizesAndRanges()
    {
        // A plain QDialog takes the generated form here, without the editor's constructor. The
        // values checked are therefore the form's own, before the editor fills lists or fixes the
        // height.
        QDialog dlg;
        Ui::MplTextDia ui;
        ui.setupUi(&dlg);
        // The form names the dialog only if it has no name yet; the captions test below covers a
        // dialog that was named beforehand.
        QCOMPARE(dlg.objectName(), QString("MplTextDia"));
        QCOMPARE(dlg.size(), QSize(350, 641));
        QCOMPARE(dlg.minimumSize(), QSize(350, 273));
        QCOMPARE(dlg.maximumSize(), QSize(483, 1000));
        QCOMPARE(dlg.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(dlg.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ui.verticalLayout->spacing(), 0);
        struct Row {
            const char *name, *cls;
            QSize min, max;
        };
        // This is QWIDGETSIZE_MAX, (1 << 24) - 1, Qt's value for "no maximum set". A row with M
        // has no limit in that direction.
        const int M = 16777215;
        const Row rows[] = {
            {"rbnote", "QRadioButton", {10, 25}, {100, 25}},
            {"rbtext", "QRadioButton", {100, 25}, {100, 25}},
            {"widgettext", "QWidget", {0, 0}, {M, M}},
            {"label", "QLabel", {0, 25}, {M, 25}},
            {"lineEdittext", "QLineEdit", {200, 25}, {200, 25}},
            {"label_2", "QLabel", {0, 25}, {M, 25}},
            {"label_6", "QLabel", {25, 25}, {25, 25}},
            {"textX", "QDoubleSpinBox", {100, 25}, {M, 25}},
            {"textY", "QDoubleSpinBox", {100, 25}, {M, 25}},
            {"textha", "QComboBox", {0, 25}, {M, 25}},
            {"label_17", "QLabel", {0, 25}, {25, 25}},
            {"textdeg", "QSpinBox", {50, 25}, {50, M}},
            {"label_14", "QLabel", {0, 25}, {M, 25}},
            {"widgenote", "QWidget", {0, 0}, {M, M}},
            {"arrowX", "QDoubleSpinBox", {0, 25}, {M, 25}},
            {"label_10", "QLabel", {0, 0}, {M, M}},
            {"arrowstyle", "QComboBox", {100, 25}, {100, 25}},
            {"arroecs", "QComboBox", {150, 25}, {150, 25}},
            {"checkBox", "QCheckBox", {0, 25}, {M, M}},
            {"widget", "QWidget", {0, 0}, {M, M}},
            {"comboBox_bbox", "QComboBox", {0, 25}, {M, 25}},
            {"bbox_lw", "QDoubleSpinBox", {0, 25}, {M, 25}},
            {"buttonBox", "QDialogButtonBox", {0, 25}, {M, 25}},
        };
        // Widgets are found by object name at any depth, so moving one to another container passes
        // here but renaming it does not. The class must match exactly, and a subclass in its place
        // would fail.
        for (const Row &r : rows) {
            auto *w = dlg.findChild<QWidget *>(r.name);
            QVERIFY2(w, r.name);
            QCOMPARE(w->metaObject()->className(), r.cls);
            // The message carries the row's name, since a plain comparison in a loop would not say
            // which widget differs.
            QVERIFY2(w->minimumSize() == r.min && w->maximumSize() == r.max, r.name);
        }
        struct Spin {
            QDoubleSpinBox *box;
            int decimals;
            double lo, hi, step, value;
        };
        // Each entry gives the box, its decimals, lower limit, upper limit, step and starting
        // value. The position boxes are practically unbounded, while line width and padding have
        // narrow ranges.
        for (const Spin &s :
             {Spin{ui.textX, 3, -1e45, 1e57, 1, 0}, Spin{ui.textY, 3, -1e38, 1e56, 1, 0},
              Spin{ui.arrowX, 3, -1e41, 1e37, 1, 0}, Spin{ui.arrowY, 3, -1e46, 1e43, 1, 0},
              Spin{ui.bbox_lw, 2, 0.5, 20, 1, 1.5}, Spin{ui.bbox_pad, 2, 0, 20, 0.1, 0.3}}) {
            QCOMPARE(s.box->decimals(), s.decimals);
            QCOMPARE(s.box->minimum(), s.lo);
            QCOMPARE(s.box->maximum(), s.hi);
            QCOMPARE(s.box->singleStep(), s.step);
            QCOMPARE(s.box->value(), s.value);
        }
        QCOMPARE(ui.textdeg->minimum(), 0);
        QCOMPARE(ui.textdeg->maximum(), 360);
        // One step up from 1.5 is 2.5; pad steps by 0.1 and stops at 0.
        ui.bbox_lw->stepUp();
        QCOMPARE(ui.bbox_lw->value(), 2.5);
        // From 0.3 three steps give 0.2, 0.1 and 0.0, and the fourth would be negative, so the box
        // holds it at its minimum.
        for (int i = 0; i < 4; ++i)
            ui.bbox_pad->stepDown();
        QCOMPARE(ui.bbox_pad->value(), 0.0);
        QCOMPARE(ui.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QVERIFY(ui.buttonBox->centerButtons());
        // An auto-exclusive button that is checked cannot be unchecked by clicking it, and the box
        // section needs its tick to go both ways.
        QVERIFY(!ui.checkBox->autoExclusive());
    }

    void formCellsItemsAndStartState()
    {
        QDialog dlg;
        Ui::MplTextDia ui;
        ui.setupUi(&dlg);
        struct Cell {
            QLayout *layout;
            int row, column;
            const char *name;
        };
        // An empty name marks a field the form leaves free beside its caption. The editor puts its
        // pickers there: newItemOpensAsTextWithDefaults finds textfont in row 2 of formLayout_2,
        // arrowec in row 4 of formLayout and bboxec in row 2 of formLayout_3.
        const Cell cells[] = {
            {ui.gridLayout_3, 0, 0, "rbtext"},
            {ui.gridLayout_3, 0, 1, "rbnote"},
            {ui.formLayout_2, 0, 0, "label"},
            {ui.formLayout_2, 0, 1, "gridLayout_4"},
            {ui.formLayout_2, 2, 0, "label_2"},
            {ui.formLayout_2, 2, 1, ""},
            {ui.formLayout_2, 3, 0, "label_3"},
            {ui.formLayout_2, 3, 1, ""},
            {ui.formLayout_2, 4, 1, "gridLayout"},
            {ui.formLayout_2, 6, 0, "label_18"},
            {ui.gridLayout, 0, 1, "textX"},
            {ui.gridLayout, 0, 3, "textY"},
            {ui.gridLayout_5, 0, 0, "textdeg"},
            {ui.gridLayout_5, 0, 1, "label_17"},
            {ui.gridLayout_5, 0, 3, "textva"},
            {ui.gridLayout_5, 0, 4, "label_16"},
            {ui.gridLayout_5, 0, 5, "textha"},
            {ui.formLayout, 0, 1, "gridLayout_2"},
            {ui.gridLayout_2, 0, 1, "arrowX"},
            {ui.gridLayout_2, 0, 3, "arrowY"},
            {ui.formLayout, 1, 1, "arrowstyle"},
            {ui.formLayout, 2, 1, "arroecs"},
            {ui.formLayout, 3, 0, "label_12"},
            {ui.formLayout, 3, 1, ""},
            {ui.formLayout, 4, 0, "label_13"},
            {ui.formLayout, 4, 1, ""},
            {ui.formLayout_3, 0, 1, "comboBox_bbox"},
            {ui.formLayout_3, 1, 1, ""},
            {ui.formLayout_3, 2, 1, ""},
            {ui.formLayout_3, 3, 0, "label_22"},
            {ui.formLayout_3, 3, 1, "bbox_lw"},
            {ui.formLayout_3, 4, 1, "bbox_pad"},
        };
        for (const Cell &c : cells)
            QVERIFY2(widgetAt(c.layout, c.row, c.column) == c.name,
                     qPrintable(QString("%1 (%2, %3): %4")
                                    .arg(c.layout->objectName())
                                    .arg(c.row)
                                    .arg(c.column)
                                    .arg(widgetAt(c.layout, c.row, c.column))));
        QCOMPARE(ui.textha->count(), 3);
        QCOMPARE(ui.textha->itemText(2), QString("right"));
        QCOMPARE(ui.textha->currentIndex(), 0);
        QCOMPARE(ui.textva->itemText(2), QString("bottom"));
        QCOMPARE(ui.textva->currentIndex(), 1);
        // The form brings no arrow styles of its own. The editor fills this list from the plot
        // library, as styleListsAreTheLibrarysInItsOrder shows.
        QCOMPARE(ui.arrowstyle->count(), 0);
        QVERIFY(ui.rbtext->isChecked() && !ui.rbnote->isChecked());
        // The form leaves its sections out of step with the switches until the first toggle.
        QVERIFY(!ui.widgenote->isHidden());
        // isHidden() and isEnabled() report a widget's state even though this dialog is never
        // shown; isVisible() would be false for every widget here.
        QVERIFY(ui.widget->isEnabled() && !ui.checkBox->isChecked());
        // The section was never hidden, so this first switch to the annotation changes nothing
        // visible. Only the way back to text hides it.
        ui.rbnote->click();
        QVERIFY(!ui.widgenote->isHidden());
        ui.rbtext->click();
        QVERIFY(ui.widgenote->isHidden());
        QVERIFY(!ui.label_14->isHidden());
        // The first click ticks the box while the section is already enabled, and the second
        // unticks it and disables the section.
        ui.checkBox->click();
        QVERIFY(ui.widget->isEnabled());
        ui.checkBox->click();
        // The tick box itself has to stay enabled, so it must not be a child of the section it
        // switches. Otherwise, once unticked, it could not be ticked again.
        QVERIFY(!ui.widget->isEnabled() && !ui.label_19->isEnabled() && ui.checkBox->isEnabled());
    }

    void formCaptionsUnderOneContextAndSetTwiceAsOnce()
    {
        ContextRecorder recorder;
        // Installed before setupUi() and removed right after, so the list holds the lookups of one
        // pass over the form. A lookup during retranslateUi() further down is not counted.
        QCoreApplication::installTranslator(&recorder);
        QDialog dlg;
        // A name set beforehand must survive setupUi().
        dlg.setObjectName("renamed");
        Ui::MplTextDia ui;
        ui.setupUi(&dlg);
        QCoreApplication::removeTranslator(&recorder);
        QCOMPARE(dlg.objectName(), QString("renamed"));
        // Qt's own lookups (the standard buttons) aside, every caption is the form's.
        QStringList ours;
        // Qt's widget classes look up their texts under their own class names, which start with Q,
        // while the form's lookups use the form's name.
        for (const QString &c : recorder.contexts)
            if (!c.startsWith('Q'))
                ours << c;
        QCOMPARE(ours.size(), 32);
        QCOMPARE(ours.filter("MplTextDia").size(), ours.size());
        // Takes a snapshot of every caption along with checked marks, the chosen vertical
        // alignment and whether the note section is hidden. A second retranslateUi() that rebuilt
        // a list or reset a control would show up as a difference, not only one that changed a
        // text.
        auto captions = [&] {
            QStringList out{dlg.windowTitle()};
            for (QLabel *l : dlg.findChildren<QLabel *>())
                out << l->objectName() + "=" + l->text();
            // A checked button gets a trailing star, so the expected "rbtext=Text*" checks both
            // the caption and that text is the chosen kind.
            for (QAbstractButton *b : dlg.findChildren<QAbstractButton *>())
                out << b->objectName() + "=" + b->text() + (b->isChecked() ? "*" : "");
            for (QComboBox *c : dlg.findChildren<QComboBox *>())
                for (int i = 0; i < c->count(); ++i)
                    out << c->objectName() + QString::number(i) + "=" + c->itemText(i);
            out << QString::number(ui.textva->currentIndex())
                << QString::number(ui.widgenote->isHidden());
            return out;
        };
        const QStringList once = captions();
        ui.retranslateUi(&dlg);
        QCOMPARE(captions(), once);
        // These are matched letter for letter, including the blank at the end of label_11's
        // caption. The list is a selection; the comparison above covers the rest.
        const QStringList expected{"Text Editer",         "label_11=Connet style ",
                                   "label_12=facecolor",  "label_20=facecolor",
                                   "label_13=Edge color", "label_21=Edge color",
                                   "label_5=arrowXY",     "label_18=Rotation",
                                   "checkBox=BBox",       "rbnote=Annotations",
                                   "rbtext=Text*"};
        for (const QString &e : expected)
            QVERIFY2(once.contains(e), qPrintable(e));
    }

    // ---- the editor ----

    void newItemOpensAsTextWithDefaults()
    {
        // The editor writes its result into this dictionary, so it is a named variable declared
        // before the dialog and outlives it.
        ValueDict req = newRequest();
        MpltextEditer dlg(req);
        QVERIFY(dlg.ui->rbtext->isChecked() && dlg.ui->rbtext->isEnabled() &&
                dlg.ui->rbnote->isEnabled());
        // Unlike the bare form, the editor starts with its sections in step with the switches: the
        // note part is hidden and the box part disabled.
        QVERIFY(dlg.ui->widgenote->isHidden());
        QVERIFY(!dlg.ui->widget->isEnabled() && !dlg.ui->checkBox->isChecked());
        // Equal minimum and maximum pin the height. A text uses 430, and switching to an
        // annotation raises both to 620.
        QCOMPARE(dlg.minimumHeight(), 430);
        QCOMPARE(dlg.maximumHeight(), 430);
        QCOMPARE(dlg.width(), 350);
        QCOMPARE(dlg.windowModality(), Qt::NonModal);
        QCOMPARE(dlg.ui->arroecs->count(), 14);
        QCOMPARE(dlg.ui->arroecs->currentText(), QString("arc3,rad=0."));
        QCOMPARE(dlg.ui->arrowstyle->currentText(), QString("->"));
        QCOMPARE(dlg.ui->comboBox_bbox->currentText(), QString("square"));
        QCOMPARE(dlg.bboxfc->color(), Value("#ffffff00"));
        QCOMPARE(dlg.bboxec->color(), Value("#000000ff"));
        // The position boxes keep three decimals, so 0.12345 shows as 0.123 and 0.6789 as 0.679.
        // Text and arrow positions both start from "eventsite".
        QCOMPARE(dlg.ui->textX->value(), 0.123);
        QCOMPARE(dlg.ui->arrowY->value(), 0.679);
        QCOMPARE(dlg.textfont->height(), 25);
        // The pickers stand beside their captions.
        QCOMPARE(dlg.ui->formLayout_2->itemAt(2, QFormLayout::FieldRole)->widget(),
                 static_cast<QWidget *>(dlg.textfont));
        QCOMPARE(dlg.ui->formLayout->itemAt(4, QFormLayout::FieldRole)->widget(),
                 static_cast<QWidget *>(dlg.arrowec));
        QCOMPARE(dlg.ui->formLayout_3->itemAt(2, QFormLayout::FieldRole)->widget(),
                 static_cast<QWidget *>(dlg.bboxec));
    }

    // The lists are compared in full, so a style added to the library, or moved within it, has to
    // be added here too. The loop at the end has no check of its own; it fails the test through an
    // exception leaving it.
    void styleListsAreTheLibrarysInItsOrder()
    {
        ValueDict req = newRequest();
        MpltextEditer dlg(req);
        QStringList arrows, boxes;
        for (int i = 0; i < dlg.ui->arrowstyle->count(); ++i)
            arrows << dlg.ui->arrowstyle->itemText(i);
        for (int i = 0; i < dlg.ui->comboBox_bbox->count(); ++i)
            boxes << dlg.ui->comboBox_bbox->itemText(i);
        QCOMPARE(arrows, QStringList({"-", "<-", "->", "<->", "<|-", "-|>", "<|-|>", "]-", "-[",
                                      "]-[", "|-|", "]->", "<-[", "simple", "fancy", "wedge"}));
        QCOMPARE(boxes, QStringList({"square", "circle", "larrow", "rarrow", "darrow", "round",
                                     "round4", "sawtooth", "roundtooth"}));
        // Every connection style offered is one the plot layer draws.
        for (const std::string &cs : MpltextEditer::connectionstyle)
            plot::parseConnectionStyle(cs);
    }

    void kindSwitchFixesHeightAndWidth()
    {
        ValueDict req = newRequest();
        MpltextEditer dlg(req);
        // Widens the dialog to the form's maximum of 483 first. The switch must then bring the
        // width back to 350, which a dialog already 350 wide could not show.
        dlg.resize(483, 430);
        dlg.ui->rbnote->click();
        QVERIFY(!dlg.ui->widgenote->isHidden());
        QCOMPARE(dlg.minimumHeight(), 620);
        QCOMPARE(dlg.maximumHeight(), 620);
        QCOMPARE(dlg.size(), QSize(350, 620));
        // The note section already holds the defaults at the click.
        QCOMPARE(dlg.ui->arrowX->value(), 0.123);
        QCOMPARE(dlg.arrowfc->color(), Value("#000000ff"));
        // Going back has to lower the minimum height as well as the maximum, or the dialog would
        // stay at 620.
        dlg.ui->rbtext->click();
        QVERIFY(dlg.ui->widgenote->isHidden());
        QCOMPARE(dlg.size(), QSize(350, 430));
        dlg.ui->rbtext->click(); // already checked: nothing toggles
        QCOMPARE(dlg.size(), QSize(350, 430));
        dlg.ui->checkBox->click();
        QVERIFY(dlg.ui->widget->isEnabled());
        dlg.ui->checkBox->click();
        QVERIFY(!dlg.ui->widget->isEnabled());
    }

    // Four rows cover both kinds, each with and without a box. The column names and types must
    // match the QFETCH lines in resultShapes().
    void resultShapes_data()
    {
        QTest::addColumn<bool>("annotation");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("keys");
        // The order of the keys is part of the expectation: an annotation adds its four entries
        // after those of a text, and "bbox" comes last in either case.
        const QStringList text{"text", "xy", "fontdict", "color", "rotation", "ha", "va"};
        const QStringList note =
            text + QStringList{"xytext", "xycoords", "textcoords", "arrowprops"};
        QTest::newRow("text") << false << false << "text" << text;
        QTest::newRow("text, boxed") << false << true << "text" << text + QStringList{"bbox"};
        QTest::newRow("annotation") << true << false << "annotation" << note;
        QTest::newRow("annotation, boxed")
            << true << true << "annotation" << note + QStringList{"bbox"};
    }
    void resultShapes()
    {
        QFETCH(bool, annotation);
        QFETCH(bool, box);
        QFETCH(QString, model);
        QFETCH(QStringList, keys);
        ValueDict req = newRequest();
        // An entry the editor knows nothing about, to check that it is neither dropped nor moved.
        req.set("other", 7);
        MpltextEditer dlg(req);
        // Scheduled before getValue(), which does not return until the button is pressed. The
        // lambda may capture locals by reference because they are still in scope during that call.
        pressLater(&dlg, QDialogButtonBox::Ok, [&] {
            if (annotation)
                dlg.ui->rbnote->click();
            if (box)
                dlg.ui->checkBox->click();
        });
        const std::optional<ValueDict> out = dlg.getValue();
        QVERIFY(out);
        // The caller's own dictionary, filled in place; other entries untouched.
        QCOMPARE(*out, req);
        // "model" keeps its first place although its null was replaced, and "value" is new and so
        // goes to the end.
        QCOMPARE(req.keys(), (std::vector<std::string>{"model", "eventsite", "other", "value"}));
        QCOMPARE(req.at("model"), Value(model.toStdString()));
        // The starting position is left as the caller gave it, with all its decimals. Only "xy"
        // below carries the values read from the boxes, and as a tuple where this is a list.
        QCOMPARE(req.at("eventsite"), Value::list({0.12345, 0.6789}));
        QStringList got;
        for (const std::string &k : keysOf(req.at("value")))
            got << QString::fromStdString(k);
        QCOMPARE(got, keys);
        const ValueDict &v = req.at("value").dict();
        QCOMPARE(v.at("xy"), Value::tuple({0.123, 0.679}));
        QCOMPARE(v.at("fontdict"), Value(ValueDict{{"family", "Times New Roman"},
                                                   {"style", "normal"},
                                                   {"weight", "normal"},
                                                   {"size", 10}}));
        QCOMPARE(v.at("color"), Value("#000000ff"));
        QCOMPARE(v.at("rotation"), Value(0));
        QCOMPARE(v.at("va"), Value("center"));
        if (annotation) {
            // The arrow position was not touched, so it equals "xy": both began at the same
            // "eventsite".
            QCOMPARE(v.at("xytext"), Value::tuple({0.123, 0.679}));
            QCOMPARE(v.at("xycoords"), Value("data"));
            QCOMPARE(v.at("textcoords"), Value("axes fraction"));
            QCOMPARE(v.at("arrowprops"), Value(ValueDict{{"facecolor", "#000000ff"},
                                                         {"edgecolor", "#000000ff"},
                                                         {"arrowstyle", "->"},
                                                         {"connectionstyle", "arc3,rad=0."},
                                                         {"shrinkA", 5},
                                                         {"shrinkB", 5}}));
        }
        if (box)
            QCOMPARE(v.at("bbox"), Value(ValueDict{{"boxstyle", "square"},
                                                   {"fc", "#ffffff00"},
                                                   {"ec", "#000000ff"},
                                                   {"lw", 1.5},
                                                   {"pad", 0.3}}));
    }

    void cancelAndEscapeLeaveTheRequest()
    {
        // Closing with Escape and pressing Cancel must end the same way: an empty result and an
        // untouched request.
        for (bool escape : {false, true}) {
            ValueDict req = newRequest();
            // A copy, because the editor holds the caller's dictionary itself and a stray write
            // would otherwise change both sides of the comparison.
            const ValueDict before = req;
            MpltextEditer dlg(req);
            // The form is edited before it is left, so an editor that wrote each change straight
            // into the request would fail here.
            QTimer::singleShot(0, &dlg, [&] {
                dlg.ui->lineEdittext->setText("changed");
                dlg.ui->rbnote->click();
                if (escape)
                    QTest::keyClick(&dlg, Qt::Key_Escape);
                else
                    dlg.ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
            });
            QVERIFY(!dlg.getValue());
            QCOMPARE(req, before);
        }
    }

    // The names that open the edit modes are not quite those the editor writes back. "text" stays
    // "text", but an annotation is opened with "note" and returned as "annotation", so callers
    // have to translate before they reopen an item.
    void editModesLockTheKindAndShowTheItem_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("height");
        QTest::newRow("text") << "text" << 430;
        QTest::newRow("note") << "note" << 620;
    }
    void editModesLockTheKindAndShowTheItem()
    {
        QFETCH(QString, model);
        QFETCH(int, height);
        ValueDict req = newRequest();
        // The item to edit is produced by a first editor run, so the second one is given a
        // dictionary of the editor's own making and not one written by hand.
        MpltextEditer first(req);
        pressLater(&first, QDialogButtonBox::Ok, [&] {
            if (model == "note")
                first.ui->rbnote->click();
            first.ui->lineEdittext->setText("peak");
            first.ui->textdeg->setValue(45);
            first.ui->textha->setCurrentText("right");
            // The arrow settings are changed for both rows, but a text's result has no
            // "arrowprops", so they are checked only for the note.
            first.ui->arrowstyle->setCurrentText("fancy");
            first.ui->arroecs->setCurrentIndex(11);
            first.arrowfc->setColor("#ff0000ff");
        });
        QVERIFY(first.getValue());
        ValueDict edit = req;
        // Replaces the "annotation" or "text" that the first run stored with the mode to open.
        edit.set("model", model.toStdString());
        MpltextEditer dlg(edit);
        // An existing item cannot change its kind, so both switches are locked, with the right one
        // checked.
        QVERIFY(!dlg.ui->rbtext->isEnabled() && !dlg.ui->rbnote->isEnabled());
        QCOMPARE(dlg.ui->rbnote->isChecked(), model == "note");
        QCOMPARE(dlg.ui->widgenote->isHidden(), model == "text");
        QCOMPARE(dlg.minimumHeight(), height);
        QCOMPARE(dlg.maximumHeight(), height);
        QCOMPARE(dlg.ui->lineEdittext->text(), QString("peak"));
        QCOMPARE(dlg.ui->textdeg->value(), 45);
        QCOMPARE(dlg.ui->textha->currentText(), QString("right"));
        if (model == "note") {
            QCOMPARE(dlg.ui->arrowstyle->currentText(), QString("fancy"));
            QCOMPARE(dlg.ui->arroecs->currentText(), QString("bar,fraction=0.3"));
            QCOMPARE(dlg.arrowfc->color(), Value("#ff0000ff"));
        }
        // Accepted unchanged, the edit gives the same value back, type for type.
        const Value before = edit.at("value");
        pressLater(&dlg, QDialogButtonBox::Ok);
        QVERIFY(dlg.getValue());
        QCOMPARE(edit.at("value"), before);
        QCOMPARE(edit.at("model"), Value(model == "note" ? "annotation" : "text"));
    }

    // Editing a boxed item showed the box section unticked and dropped the box on OK.
    void editingABoxedItemKeepsItsBox()
    {
        ValueDict req = newRequest();
        MpltextEditer first(req);
        pressLater(&first, QDialogButtonBox::Ok, [&] {
            // Each box setting differs from its default (square, #ffffff00, 1.5, 0.3), so an
            // editor that fell back to defaults on reopening could not pass.
            first.ui->checkBox->click();
            first.ui->comboBox_bbox->setCurrentText("round");
            first.bboxfc->setColor("#ffff00ff");
            first.ui->bbox_lw->setValue(2.5);
            first.ui->bbox_pad->setValue(0.55);
        });
        QVERIFY(first.getValue());
        // Copied before the second editor works on the same dictionary and replaces this entry.
        const Value boxed = req.at("value");
        req.set("model", "text");
        MpltextEditer dlg(req);
        QVERIFY(dlg.ui->checkBox->isChecked() && dlg.ui->widget->isEnabled());
        QCOMPARE(dlg.ui->comboBox_bbox->currentText(), QString("round"));
        QCOMPARE(dlg.ui->bbox_pad->value(), 0.55);
        pressLater(&dlg, QDialogButtonBox::Ok);
        QVERIFY(dlg.getValue());
        QCOMPARE(req.at("value"), boxed);
        // Comparing with `boxed` alone would also hold if the first run had lost the colour, so
        // the stored fill is checked against the value that was set.
        QCOMPARE(req.at("value").dict().at("bbox").dict().at("fc"), Value("#ffff00ff"));
    }

    void missingEntriesNameTheKey()
    {
        struct Case {
            ValueDict req;
            const char *key;
        };
        // The cases go step by step: no mode at all, a new item without a position, an edit
        // without a value, and a note whose value has a text's entries but lacks the first of the
        // annotation's own.
        const Case cases[] = {
            {ValueDict{{"eventsite", Value::list({0, 0})}}, "\"model\""},
            {ValueDict{{"model", Value()}}, "\"eventsite\""},
            {ValueDict{{"model", "text"}}, "\"value\""},
            {ValueDict{{"model", "note"},
                       {"value", ValueDict{{"text", ""},
                                           {"xy", Value::tuple({0, 0})},
                                           {"fontdict", MpltextEditer::textinitparm.at("fontdict")},
                                           {"color", "k"},
                                           {"rotation", 0},
                                           {"ha", "left"},
                                           {"va", "top"}}}},
             "\"xytext\""},
        };
        for (const Case &c : cases) {
            // The constructor takes a modifiable dictionary, and the cases are const.
            ValueDict req = c.req;
            try {
                MpltextEditer dlg(req);
                // Reached only if the constructor did not throw. QFAIL records the failure and
                // returns from the test; it throws nothing that the handler below would catch.
                QFAIL(c.key);
            } catch (const std::exception &e) {
                QVERIFY2(QString(e.what()).contains(c.key), e.what());
            }
        }
        // Any other "model" writes nothing and fixes no height.
        ValueDict other{{"model", "annotation"}};
        // "annotation" is what the editor writes back, not a mode it opens, so it counts as any
        // other name here. The height limit stays at the form's own 1000 instead of 430 or 620.
        MpltextEditer dlg(other);
        QCOMPARE(dlg.maximumHeight(), 1000);
    }

    // ---- what the figure draws and stores ----

    // The figure text and the note dropped "bbox", "arrowstyle" and "connectionstyle" and drew
    // the arrow in one colour.
    void textsAndNotesDrawWhatTheEditorReturns()
    {
        StoredFigure f;
        // The four colours are pure and all different: green arrow face, blue arrow edge, yellow
        // box face and red box edge. The pixel count further down can then tell which part was
        // drawn.
        const ValueDict value{{"text", "peak"},
                              {"xy", Value::tuple({0.3, 0.7})},
                              {"fontdict", MpltextEditer::textinitparm.at("fontdict")},
                              {"color", "#000000ff"},
                              {"rotation", 0},
                              {"ha", "left"},
                              {"va", "center"},
                              {"xytext", Value::tuple({0.6, 0.2})},
                              {"xycoords", "data"},
                              {"textcoords", "axes fraction"},
                              {"arrowprops", ValueDict{{"facecolor", "#00ff00ff"},
                                                       {"edgecolor", "#0000ffff"},
                                                       {"arrowstyle", "fancy"},
                                                       {"connectionstyle", "arc3,rad=0.3"},
                                                       {"shrinkA", 5},
                                                       {"shrinkB", 5}}},
                              {"bbox", ValueDict{{"boxstyle", "round"},
                                                 {"fc", "#ffff00ff"},
                                                 {"ec", "#ff0000ff"},
                                                 {"lw", 2.0},
                                                 {"pad", 0.5}}}};
        // The artist takes the shape the editor returns, with "model" beside "value". create() has
        // to run before artist() is used.
        OrvTextNote note("text1", f.ax,
                         Value(ValueDict{{"model", "annotation"}, {"value", value}}));
        note.create();
        const plot::Text &t = *note.artist();
        QVERIFY(t.bbox);
        QCOMPARE(t.bbox->boxstyle, std::string("round"));
        QCOMPARE(t.bbox->pad, 0.5);
        QCOMPARE(t.bbox->linewidth, 2.0);
        QCOMPARE(plot::toHex(t.bbox->facecolor, true), std::string("#ffff00ff"));
        QCOMPARE(t.arrowstyle, std::string("fancy"));
        QCOMPARE(t.connectionstyle, std::string("arc3,rad=0.3"));
        // The arrow keeps two colours: "facecolor" goes to an optional face colour and "edgecolor"
        // to arrowColor.
        QCOMPARE(plot::toHex(*t.arrowFacecolor, true), std::string("#00ff00ff"));
        QCOMPARE(plot::toHex(t.arrowColor, true), std::string("#0000ffff"));
        QCOMPARE(t.shrinkA, 5.0);
        // And the drawing shows the box face and the arrow's two colours.
        const QImage img = plot::renderFigure(f.figure, 100);
        // Counts the pixels of exactly this colour, with the alpha byte masked off. Blended pixels
        // along smoothed edges do not match, so the limits below are low, and lowest for the thin
        // lines: more than 100 for the box face but only 5 for an outline.
        auto count = [&](QRgb want) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += (img.pixel(x, y) & 0xffffff) == (want & 0xffffff);
            return n;
        };
        QVERIFY(count(qRgb(255, 255, 0)) > 100);
        QVERIFY(count(qRgb(0, 255, 0)) > 20);
        QVERIFY(count(qRgb(0, 0, 255)) > 5);
        QVERIFY(count(qRgb(255, 0, 0)) > 5);

        // The figure text gets the same dictionary, with the annotation's entries still in it, and
        // must draw its box all the same.
        OrvFigText text("text2", &f.figure, Value(ValueDict{{"model", "text"}, {"value", value}}));
        text.create();
        QVERIFY(text.artist()->bbox);
        // Every font entry is a text property, by any of its names; the note's colour wins.
        ValueDict styled = value;
        // These entries use other names than the editor writes: "fontname" for "family" and
        // "fontsize" for "size". Red is set here against the black of the outer "color", so the
        // check below shows which one wins.
        styled.set("fontdict", ValueDict{{"fontname", "DejaVu Serif"},
                                         {"alpha", 0.5},
                                         {"fontsize", 14},
                                         {"color", "#ff0000ff"}});
        OrvFigText faded("text4", &f.figure,
                         Value(ValueDict{{"model", "text"}, {"value", styled}}));
        faded.create();
        QCOMPARE(faded.artist()->family, std::string("DejaVu Serif"));
        // The transparency is kept apart from the colour, whose own alpha stays ff.
        QCOMPARE(faded.artist()->get_alpha(), std::optional<double>(0.5));
        QCOMPARE(faded.artist()->fontsize, 14.0);
        QCOMPARE(plot::toHex(faded.artist()->color, true), std::string("#000000ff"));
        // A refused style names itself.
        ValueDict bad = value;
        bad.at("arrowprops").dict().set("connectionstyle", "zigzag");
        // Building the note stands outside the try block: a bad style is accepted there and
        // refused only by create().
        OrvTextNote wrong("text3", f.ax, Value(ValueDict{{"model", "annotation"}, {"value", bad}}));
        try {
            wrong.create();
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("zigzag"), e.what());
        }
    }

    // Editor dictionary -> figure text and note -> .orvfig -> reopened: the same settings,
    // type for type, the same drawing, and the same dictionary again from the edit mode.
    void textAndNoteSurviveTheFigureFile()
    {
        // Runs one editor from opening to OK and returns a copy of its dictionary, since both the
        // request and the dialog end with the lambda.
        auto accepted = [](bool note) {
            // 0.25 and 0.75 pass through the three-decimal boxes unchanged.
            ValueDict req = newRequest(0.25, 0.75);
            MpltextEditer dlg(req);
            pressLater(&dlg, QDialogButtonBox::Ok, [&] {
                if (note) {
                    dlg.ui->rbnote->click();
                    dlg.ui->arrowX->setValue(0.6);
                    dlg.ui->arrowY->setValue(0.3);
                    dlg.ui->arrowstyle->setCurrentText("-|>");
                    dlg.ui->arroecs->setCurrentIndex(8);
                }
                dlg.ui->lineEdittext->setText(note ? "note" : "text");
                dlg.ui->checkBox->click();
                dlg.ui->comboBox_bbox->setCurrentText(note ? "sawtooth" : "larrow");
            });
            // The result is used without a check because OK is always pressed here, and only
            // leaving the editor without accepting gives an empty one.
            return *dlg.getValue();
        };
        const ValueDict textParm = accepted(false), noteParm = accepted(true);
        StoredFigure f;
        // A text belongs to the figure and is stored by name in the store's own list, whereas the
        // note belongs to an axes and is added under "ax0". After reading, both are looked up
        // under the same names.
        f.store.text.set("text5",
                         std::make_shared<OrvFigText>("text5", &f.figure, Value(textParm)));
        f.store.text.at("text5")->create();
        auto note = std::make_shared<OrvTextNote>("text9", f.ax, Value(noteParm));
        note->create();
        f.store.addartist("ax0", "text9", note);
        f.store.get_axparm("ax0");
        f.store.getfigureparm();
        // The folder is deleted when this object goes. The file opened for reading below is
        // declared later and so is closed first.
        QTemporaryDir dir;
        const std::string path = dir.filePath("texts.orvfig").toStdString();
        writeOrvfig(path, "1", "texts", [&](h5::HDFStore &hf, h5::Group &g) {
            getsavefigIO(hf, g, f.store, "Line", {});
        });
        // The reopened figure is laid out as a new figure is (matplotlib's tight layout).
        f.figure.tight_layout();
        // Taken after tight_layout(), which itself runs only after the file is written, so the
        // layout step changes the picture and not what was saved.
        const QImage before = plot::renderFigure(f.figure, 100);
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        plot::Figure f2;
        // The same size as StoredFigure uses, since pictures of different sizes can never compare
        // equal.
        f2.set_size_inches(4, 3);
        Figurestore back(&f2);
        StoreHost host(back);
        loadfig(hf, figureGroups(hf).at(0).second, host);
        // The whole dictionary is compared, "model" and "eventsite" included, not just the drawn
        // value.
        QCOMPARE(back.text.at("text5")->plotparm(), Value(textParm));
        QCOMPARE(back.getartist("ax0", "text9")->plotparm(), Value(noteParm));
        QCOMPARE(plot::renderFigure(f2, 100), before);

        // The stored note says "annotation", so each item is paired with the mode that reopens it.
        for (const auto &[stored, mode] :
             {std::pair{back.text.at("text5")->plotparm(), "text"},
              std::pair{back.getartist("ax0", "text9")->plotparm(), "note"}}) {
            ValueDict edit = stored.dict();
            edit.set("model", mode);
            MpltextEditer dlg(edit);
            pressLater(&dlg, QDialogButtonBox::Ok);
            QVERIFY(dlg.getValue());
            QCOMPARE(edit.at("value"), stored.dict().at("value"));
        }
    }

    // The figure window opens this editor on a double click: a boxed text on the figure and a
    // boxed annotation with a fancy arrow on the axes under the pointer.
    void figureWindowAddsTextAndBoxedAnnotation()
    {
        // The window lives on the stack, and closing it at the end must not delete it.
        Fig2DCore w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.buildgridspec(1, 1, true);
        // Fifty points of a sine from 0 to 4.9, to give the axes something to show. The line is
        // made for "ax0", so the grid has to be built first.
        std::vector<double> x(50), y(50);
        for (int i = 0; i < 50; ++i) {
            x[i] = i * 0.1;
            y[i] = std::sin(x[i]);
        }
        auto line = std::make_shared<OrvLine2d>("line0", std::make_shared<XYData>(XYData{x, y}),
                                                w.getaxobject("ax0"));
        line->create();
        w.addartist("ax0", line->name, line);
        w.setupio->get_axparm("ax0");
        w.getfigprops();
        w.resize(900, 700);
        w.show();
        // The click positions are computed from the canvas size, so the window must be on screen
        // and laid out before they are taken.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.canvas->redraw();

        answerEditor([](MpltextEditer &dlg) {
            dlg.ui->lineEdittext->setText("Event statistics");
            dlg.ui->checkBox->click();
            dlg.ui->comboBox_bbox->setCurrentText("round");
            dlg.bboxfc->setColor("#ffff99ff");
            shot(&dlg, "texteditor_text");
        });
        // Twelve pixels below the top edge is outside the axes, so the item becomes a figure text
        // and lands in the store's text list.
        QTest::mouseDClick(w.canvas, Qt::LeftButton, {}, QPoint(int(w.canvas->width() * 0.4), 12));
        QCOMPARE(w.setupio->text.size(), size_t(1));
        auto figtext = std::dynamic_pointer_cast<OrvFigText>(w.setupio->text.begin()->second);
        QVERIFY(figtext && figtext->artist()->bbox);
        QCOMPARE(figtext->artist()->bbox->boxstyle, std::string("round"));

        const QPoint inAxes(int(w.canvas->width() * 0.3), int(w.canvas->height() * 0.4));
        // The move comes before answerEditor() because it can process waiting events, which would
        // use up the timer while no editor is open.
        QTest::mouseMove(w.canvas, inAxes);
        answerEditor([](MpltextEditer &dlg) {
            dlg.ui->rbnote->click();
            dlg.ui->lineEdittext->setText("peak");
            dlg.ui->arrowX->setValue(0.55);
            dlg.ui->arrowY->setValue(0.45);
            dlg.ui->arrowstyle->setCurrentText("fancy");
            // On a list that cannot be typed into, setCurrentText() picks a matching entry and
            // otherwise changes nothing. The check of connectionstyle below therefore also shows
            // that this style is on offer.
            dlg.ui->arroecs->setCurrentText("arc3,rad=0.3");
            dlg.arrowfc->setColor("#2ca02cff");
            dlg.arrowec->setColor("#1f77b4ff");
            dlg.ui->checkBox->click();
            dlg.ui->comboBox_bbox->setCurrentText("sawtooth");
            shot(&dlg, "texteditor_annotation");
        });
        QTest::mouseDClick(w.canvas, Qt::LeftButton, {}, inAxes);
        std::shared_ptr<OrvTextNote> note;
        // The window chose the note's name itself, so it is found by type. The cast gives null for
        // the line that is also on these axes.
        for (const auto &[name, a] : w.setupio->figureArtists().at("ax0"))
            if (auto n = std::dynamic_pointer_cast<OrvTextNote>(a))
                note = n;
        QVERIFY(note);
        // The window stores the editor's own name for the kind, "annotation", not the mode name
        // "note".
        QCOMPARE(note->plotparm().dict().at("model"), Value("annotation"));
        const plot::Text &t = *note->artist();
        QVERIFY(t.bbox);
        QCOMPARE(t.arrowstyle, std::string("fancy"));
        QCOMPARE(t.connectionstyle, std::string("arc3,rad=0.3"));
        QCOMPARE(plot::toHex(*t.arrowFacecolor, true), std::string("#2ca02cff"));
        w.canvas->redraw();
        shot(&w, "figurewindow_texts");
        w.closewithoutconfirm = true;
        w.close();
    }
};

// Creates the QApplication that widgets need and runs the tests. The class is declared in this
// source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TextStyleDialogTest)
#include "textstyledialog_test.moc"
