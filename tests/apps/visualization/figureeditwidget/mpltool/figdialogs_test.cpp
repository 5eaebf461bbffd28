// The figure editor's parameter dialogs: colour normalisation, heat-map and colour-mesh
// set-up, the figure tool bar's dialogs, and the whole-figure clipboard.
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/figureexport.h"
#include "apps/visualization/figureeditwidget/mpltool/heatmapsetdialog.h"
#include "config/globalsettings.h"
#include "widget/basewidget/asker.h"

#include "ui_canvasbaseform.h"
#include "ui_colornormform.h"
#include "ui_figureexport.h"
#include "ui_heatmapform.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Records the messages instead of showing them.
struct RecordingAsker : gui::Asker {
    // One "title: text" entry per message, in the order shown. cleanup() empties the list, so a
    // test can compare it whole.
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        // Answering at once matters: a real message box would wait for a user and the test would
        // hang.
        texts << title + ": " + text;
        return QMessageBox::Ok;
    }
    // The answer to the next folder question. An empty string plays the part of a cancelled folder
    // dialog, and the value stays until a test changes it.
    QString folderName;
    QString folder(QWidget *, const QString &, const QString &) override { return folderName; }
};

// Presses a button of the dialog's button box once its modal run has started.
void pressLater(QDialog *dlg, QDialogButtonBox::StandardButton which)
{
    // The zero timer fires only when an event loop runs, which here is the dialog's own modal
    // loop, so this must be called before getValue(). With dlg as context, the call is dropped if
    // the dialog is destroyed first.
    QTimer::singleShot(0, dlg, [dlg, which] {
        // The box is looked up by object name, so the forms must keep the name "buttonBox".
        auto *box = dlg->findChild<QDialogButtonBox *>("buttonBox");
        box->button(which)->click();
    });
}

} // namespace

// QtTest runs the private slots one after another in the order declared, and a slot ending in
// _data supplies the rows for the slot of the same name. The dialogs' forms are read and driven
// directly through their ui pointers.
class FigDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every test, and before every row of a data-driven one, so the
    // recorder is in place before a dialog can ask anything.
    void init() { gui::setAsker(&asker); }
    void cleanup()
    {
        // The recorder is unhooked after each run, so no pointer to it remains registered once
        // this object goes.
        gui::setAsker(nullptr);
        asker.texts.clear();
    }

    void normFormDefaultsAndRanges()
    {
        // The limits go in as integers but come back as floats, as the 'vmin': 0.0 in the rows
        // further down shows, because the spin boxes hold doubles.
        Uniformcolornorm dlg(
            ValueDict{{"normtype", "Normalize"}, {"value", ValueDict{{"vmin", 0}, {"vmax", 1}}}});
        // Size, minimum and maximum agree, so the dialog cannot be resized.
        QCOMPARE(dlg.size(), QSize(360, 265));
        QCOMPARE(dlg.minimumSize(), QSize(360, 265));
        QCOMPARE(dlg.maximumSize(), QSize(360, 265));
        QCOMPARE(dlg.windowTitle(), QString("Cmap Normalization"));
        QCOMPARE(dlg.ui->comboBox_normype->count(), 7);
        QVERIFY(dlg.ui->vmin->isEnabled() && dlg.ui->vmax->isEnabled());
        // Fields that play no part in Normalize are greyed out, yet they already hold the defaults
        // checked next, which another kind picks up when it is selected.
        for (QWidget *w :
             std::initializer_list<QWidget *>{dlg.ui->gamma, dlg.ui->vcenter, dlg.ui->ncolors,
                                              dlg.ui->halfrange, dlg.ui->normrange})
            QVERIFY(!w->isEnabled());
        QCOMPARE(dlg.ui->gamma->value(), 1.0);
        QCOMPARE(dlg.ui->halfrange->value(), 4.0);
        QCOMPARE(dlg.ui->ncolors->value(), 256);
        // Clamping and rounding of the boxes.
        dlg.ui->vmax->setValue(1e30);
        QCOMPARE(dlg.ui->vmax->value(), 1e27);
        // The two limits are not mirror images: vmax stops at 1e27, while vmin stops at -1e18.
        dlg.ui->vmin->setValue(-1e20);
        QCOMPARE(dlg.ui->vmin->value(), -1e18);
        // A double spin box rounds to its number of decimals on setValue. With two decimals, 0.456
        // becomes 0.46, and that is what value() then returns.
        dlg.ui->gamma->setValue(0.456);
        QCOMPARE(dlg.ui->gamma->value(), 0.46);
        dlg.ui->ncolors->setValue(0);
        QCOMPARE(dlg.ui->ncolors->value(), 1);
    }

    void normResultsByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("boundaries");
        // Comparing the repr text checks key order and number types along with the values:
        // 'linthresh': 1 would not match 1.0.
        QTest::addColumn<QString>("expected"); // repr of the result, or "None"
        QTest::newRow("Normalize")
            << "Normalize"
            << ""
            << "{'normtype': 'Normalize', 'value': {'vmax': 1.0, 'vmin': 0.0}}";
        QTest::newRow("PowerNorm")
            << "PowerNorm"
            << ""
            << "{'normtype': 'PowerNorm', 'value': {'vmax': 1.0, 'vmin': 0.0, 'gamma': 1.0}}";
        QTest::newRow("SymLogNorm")
            << "SymLogNorm"
            << ""
            << "{'normtype': 'SymLogNorm', 'value': {'vmax': 1.0, 'vmin': 0.0, 'linthresh': 1}}";
        // Only the keywords of the chosen kind are returned, so the vmin and vmax the dialog was
        // opened with are gone from this result.
        QTest::newRow("CenteredNorm")
            << "CenteredNorm"
            << ""
            << "{'normtype': 'CenteredNorm', 'value': {'vcenter': 0.0, 'halfrange': 4.0}}";
        // Blanks around the numbers are ignored and whole numbers become floats: "0, 0.5 ,1" gives
        // [0.0, 0.5, 1.0].
        QTest::newRow("Boundary blanks") << "BoundaryNorm"
                                         << "0, 0.5 ,1"
                                         << "{'normtype': 'BoundaryNorm', 'value': {'ncolors': "
                                            "256, 'boundaries': [0.0, 0.5, 1.0]}}";
        // Empty boundaries are an error like any other text that does not read, not a request for
        // an empty list.
        QTest::newRow("Boundary empty") << "BoundaryNorm"
                                        << ""
                                        << "None";
        // A trailing comma is not forgiven, although both numbers before it are good.
        QTest::newRow("Boundary trailing comma") << "BoundaryNorm"
                                                 << "0,1,"
                                                 << "None";
        QTest::newRow("Boundary semicolons") << "BoundaryNorm"
                                             << "0;1"
                                             << "None";
    }
    void normResultsByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, boundaries);
        QFETCH(QString, expected);
        Uniformcolornorm dlg(
            ValueDict{{"normtype", "Normalize"}, {"value", ValueDict{{"vmin", 0}, {"vmax", 1}}}});
        // Changing the combo box rewrites normparm at once, without waiting for OK, which the next
        // check relies on.
        dlg.ui->comboBox_normype->setCurrentText(kind);
        QCOMPARE(dlg.normparm.at("normtype").text(), kind.toStdString());
        dlg.ui->normrange->setText(boundaries);
        // Boundaries that do not read keep the dialog open with the text as typed: only
        // Cancel then ends it.
        bool stayed = false;
        // Capturing by reference works because getValue() blocks until the dialog closes, so the
        // locals are still alive when this runs.
        QTimer::singleShot(0, &dlg, [&] {
            dlg.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            // An accepted dialog is hidden by the time click() returns, so being visible still
            // means that OK was turned down. Without the Cancel that follows, getValue() would
            // never return in those rows.
            stayed = dlg.isVisible() && dlg.ui->normrange->text() == boundaries;
            if (stayed)
                dlg.findChild<QDialogButtonBox *>("buttonBox")
                    ->button(QDialogButtonBox::Cancel)
                    ->click();
        });
        // An empty result means the dialog was cancelled. It is written as "None" below so that
        // one text column covers both outcomes.
        const auto r = dlg.getValue();
        QCOMPARE(r ? QString::fromStdString(Value(*r).repr()) : QString("None"), expected);
        QCOMPARE(stayed, expected == "None");
        // The whole list is compared, so a second alert for the same click would fail as well.
        if (expected == "None")
            QCOMPARE(asker.texts, QStringList{"Alert: Please check the normrange set"});
    }

    void normOpensOnStoredBoundaries()
    {
        // The boundaries are deliberately out of order, with 0.00001 last: the field must show
        // them as stored, neither sorted nor refused on opening.
        const ValueDict given{{"normtype", "BoundaryNorm"},
                              {"value", ValueDict{{"boundaries", Value::list({0.0, 0.5, 0.00001})},
                                                  {"ncolors", 10}}}};
        Uniformcolornorm dlg(given);
        // Numbers are written in their repr form, so 0.0 keeps its decimal and 0.00001 appears as
        // 1e-05.
        QCOMPARE(dlg.ui->normrange->text(), QString("0.0,0.5,1e-05"));
        QCOMPARE(dlg.ui->ncolors->value(), 10);
        // Cancel after switching kinds gives nothing and leaves the caller's dictionary.
        dlg.ui->comboBox_normype->setCurrentText("LogNorm");
        pressLater(&dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg.getValue());
        QCOMPARE(given.at("normtype").text(), std::string("BoundaryNorm"));
    }

    void normRefusesIncompleteSettings()
    {
        // vmin and vmax are there but gamma is not. The constructor itself throws, so no
        // half-filled dialog is ever shown.
        QVERIFY_THROWS_EXCEPTION(
            std::out_of_range,
            Uniformcolornorm(ValueDict{{"normtype", "PowerNorm"},
                                       {"value", ValueDict{{"vmin", 0}, {"vmax", 1}}}}));
        // An unknown kind shows the first item and enables nothing.
        Uniformcolornorm dlg(ValueDict{{"normtype", "Weird"}, {"value", ValueDict{}}});
        QCOMPARE(dlg.ui->comboBox_normype->currentText(), QString("Normalize"));
        QVERIFY(!dlg.ui->vmin->isEnabled());
        // The result follows the stored kind, not the combo box: the box shows "Normalize" while
        // getparm() still answers 'Weird' with its empty value.
        QCOMPARE(QString::fromStdString(Value(*dlg.getparm()).repr()),
                 QString("{'normtype': 'Weird', 'value': {}}"));
    }

    void heatmapDialogs()
    {
        // getparm() reads the form as it stands, so the defaults can be checked without a modal
        // run.
        Coloemeshparm mesh;
        QCOMPARE(mesh.windowTitle(), QString("Colormesh Init"));
        // 'None' in quotes is the text of a combo box item, not the empty value.
        QCOMPARE(QString::fromStdString(Value(mesh.getparm()).repr()),
                 QString("{'xlabel': 'None', 'ylabel': 'RowIndex', 'annot': False, 'fmt': '.2g', "
                         "'trs': False}"));
        // Ticking the box swaps the captions of the two rows, and unticking it swaps them back.
        // The entry under "xlabel" still reads "None" in between.
        mesh.ui->checkBox_2->setChecked(true);
        QCOMPARE(mesh.ui->label_2->text(), QString("YticksLabel"));
        QCOMPARE(mesh.ui->label_3->text(), QString("XticksLabel"));
        QCOMPARE(mesh.getparm().at("xlabel").text(), std::string("None"));
        mesh.ui->checkBox_2->setChecked(false);
        QCOMPARE(mesh.ui->label_2->text(), QString("XticksLabel"));
        // The format is passed on as typed, with its outer blanks, so nothing between the field
        // and the result may trim it.
        mesh.ui->lineEdit->setText(" .3f ");
        pressLater(&mesh, QDialogButtonBox::Ok);
        QCOMPARE(mesh.getValue()->at("fmt").text(), std::string(" .3f "));

        // This dialog starts on 'Header' where the colour-mesh one starts on 'None', and its
        // result has no 'trs' key.
        Heatmapsetdialog heat;
        QCOMPARE(heat.windowTitle(), QString("Heatmap Init"));
        QCOMPARE(heat.size(), QSize(267, 185));
        QCOMPARE(
            QString::fromStdString(Value(heat.getparm()).repr()),
            QString("{'xlabel': 'Header', 'ylabel': 'RowIndex', 'annot': False, 'fmt': '.2g'}"));
        pressLater(&heat, QDialogButtonBox::Cancel);
        QVERIFY(!heat.getValue());
    }

    // The form's rows and columns, every row 25 pixels high however large the dialog, and
    // Tab from the format field reaching the buttons before the transpose box.
    void heatmapFormRowsAndFocusOrder()
    {
        // The form is set up on a bare QDialog, so the title is the form's own "Dialog". The
        // dialogs built on it replace that with "Heatmap Init" or "Colormesh Init".
        QDialog d;
        Ui::heatmapDialog form;
        form.setupUi(&d);
        QCOMPARE(d.objectName(), QString("heatmapDialog"));
        QCOMPARE(d.windowTitle(), QString("Dialog"));
        // A widget with the form row and column role it must occupy.
        struct Place {
            QWidget *w;
            int row;
            QFormLayout::ItemRole role;
        };
        // The row numbers have gaps at 1, 3 and 7, where none of these widgets sits. Closing the
        // gaps would shift the rows after them and fail the comparison.
        const Place places[] = {{form.label_2, 0, QFormLayout::LabelRole},
                                {form.comboBox, 0, QFormLayout::FieldRole},
                                {form.label_3, 2, QFormLayout::LabelRole},
                                {form.comboBox_2, 2, QFormLayout::FieldRole},
                                {form.checkBox_2, 4, QFormLayout::LabelRole},
                                {form.checkBox, 5, QFormLayout::SpanningRole},
                                {form.label, 6, QFormLayout::LabelRole},
                                {form.lineEdit, 6, QFormLayout::FieldRole},
                                {form.buttonBox, 8, QFormLayout::SpanningRole}};
        for (const Place &p : places) {
            // Both outputs are reset for every widget, so a position left over from the previous
            // one cannot pass for this one.
            int row = -1;
            QFormLayout::ItemRole role{};
            form.formLayout->getWidgetPosition(p.w, &row, &role);
            QCOMPARE(row, p.row);
            QCOMPARE(role, p.role);
        }
        QCOMPARE(form.comboBox->count(), 4);
        QCOMPARE(form.comboBox->itemText(2), QString("First Row"));
        QCOMPARE(form.comboBox_2->itemText(1), QString("First Column"));
        QVERIFY(form.buttonBox->centerButtons());

        // The dialog is made much larger than its default 267 by 185, so a row that stretches
        // would show in the heights. The layout has to have run, hence the wait for the window.
        d.resize(600, 600);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (const Place &p : places)
            QCOMPARE(p.w->height(), 25);
        // The format field must take up spare width; 267 / 2 is integer division, so it has to be
        // wider than 133 pixels.
        QVERIFY(form.lineEdit->width() > 267 / 2);

        // The next widget Tab gives focus to after the format field.
        QWidget *next = form.lineEdit->nextInFocusChain();
        // The focus chain is a ring that also holds widgets Tab skips. Those are stepped over, and
        // coming back to the field itself ends the loop if nothing else accepts Tab.
        while (next != form.lineEdit && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        // The buttons are children of the button box, so the parent tells that Tab has reached one
        // of them, whichever comes first.
        QCOMPARE(next->parentWidget(), form.buttonBox);
    }

    void baseFormIsOneBorderlessColumn()
    {
        QWidget w;
        Ui::BaseForm form;
        form.setupUi(&w);
        QCOMPARE(w.objectName(), QString("BaseForm"));
        QCOMPARE(w.size(), QSize(520, 422));
        // Window modality blocks only the parent windows of this form, not the whole application.
        QCOMPARE(w.windowModality(), Qt::WindowModal);
        // No border on the form and its own bars; the dialogs it opens keep theirs.
        QCOMPARE(
            w.styleSheet(),
            QString("#BaseForm, #BaseForm > QScrollArea, #BaseForm > QToolBar { border: none; }"));
        QCOMPARE(form.horizontalLayout->count(), 1);
        QCOMPARE(form.horizontalLayout->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(form.verticalLayout->spacing(), 0);
    }

    // The figure export form as laid out, and the dialog's record of it.
    void figureExportFormAndValues()
    {
        // The folder given here becomes the "path" entry of the result until another one is
        // chosen.
        Figureexport dlg("/data/start");
        QCOMPARE(dlg.objectName(), QString("FigureexportForm"));
        QCOMPARE(dlg.windowTitle(), QString("Figure Export"));
        QCOMPARE(dlg.minimumSize(), QSize(340, 243));
        // The width is fixed at 340, while the height may grow by three pixels, from 243 to 246.
        QCOMPARE(dlg.maximumSize(), QSize(340, 246));
        QVERIFY(dlg.ui->checkBox->isChecked());
        QVERIFY(!dlg.ui->lineEdit->isEnabled());
        QVERIFY(dlg.ui->path->isReadOnly());
        QVERIFY(!dlg.ui->alpha->isChecked());
        QCOMPARE(dlg.ui->dpi->value(), 300);
        QCOMPARE(dlg.ui->dpi->minimum(), 72);
        QCOMPARE(dlg.ui->dpi->maximum(), 4000);
        QCOMPARE(dlg.ui->dpi->singleStep(), 10);
        QCOMPARE(dlg.ui->pbt_path->text(), QString("..."));
        // Both sides are turned into repr text, so key order and types count: dpi must be the
        // integer 300, and the format carries its dot.
        QCOMPARE(Value(dlg.values()).repr(), Value(ValueDict{{"path", "/data/start"},
                                                             {"fname", ""},
                                                             {"format", ".png"},
                                                             {"dpi", 300},
                                                             {"transparent", false}})
                                                 .repr());
        // A click (not a programmatic change) on "UseFigName" frees the file name field.
        dlg.ui->checkBox->setChecked(false);
        QVERIFY(!dlg.ui->lineEdit->isEnabled());
        // The box is put back to checked so that the click below unchecks it. setChecked() does
        // not emit clicked(), which is why the field has stayed disabled so far.
        dlg.ui->checkBox->setChecked(true);
        dlg.ui->checkBox->click();
        QVERIFY(dlg.ui->lineEdit->isEnabled());
        dlg.ui->lineEdit->setText("all");
        dlg.ui->figformat->setCurrentText(".orvfig");
        dlg.ui->alpha->setChecked(true);
        // The path field is read-only, so the folder can only arrive through the folder question,
        // answered here by the recorder.
        asker.folderName = "/data/out";
        dlg.ui->pbt_path->click();
        asker.folderName.clear();
        dlg.ui->pbt_path->click(); // Cancel keeps the folder
        pressLater(&dlg, QDialogButtonBox::Ok);
        const auto v = dlg.getValue();
        QVERIFY(v);
        QCOMPARE(v->at("path"), Value("/data/out"));
        QCOMPARE(v->at("fname"), Value("all"));
        QCOMPARE(v->at("format"), Value(".orvfig"));
        QCOMPARE(v->at("transparent"), Value(true));
        // The same dialog is run a second time. Cancel gives nothing even though every field still
        // holds the values accepted before.
        pressLater(&dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg.getValue());
    }

    void settingsClipboardLookups()
    {
        // The second argument is what comes back when the key is not found.
        config::Gvparm g;
        QVERIFY(g.get_value("x", 3) == Value(3));
        // "a" sits inside the dictionary stored under "line", and the lookup finds it there by its
        // own key. A stored None counts as found, so the fallback 3 is not used, whereas "b" does
        // get it.
        g.set_value("line", ValueDict{{"a", Value()}});
        QVERIFY(g.get_value("a", 3).isNone());
        QVERIFY(g.get_value("b", 3) == Value(3));
        g.clear();
        QVERIFY(!g.setupio());
        // With neither an entry nor a fallback, the answer is None.
        QVERIFY(g.get_value("a").isNone());
    }

private:
    // One recorder serves all the tests. cleanup() clears its messages but not folderName, so a
    // test that sets the folder has to reset it itself.
    RecordingAsker asker;
};

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FigDialogsTest)
#include "figdialogs_test.moc"
