// The figure editor's reference-mark and option dialogs: the forms compared with their
// transcribed tables, the reference line and span dialogs (kinds, key order, data values kept
// at full precision), spectral-density, box and save options, and lines and spans carried
// from their dialogs through a figure file and back.
#include "apps/visualization/figureeditwidget/artistsetter/polygonprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/artistdefaults.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/figureeditwidget/mpltool/colorlistdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/dataspinbox.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/figureeditwidget/mpltool/figureexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figuresaver.h"
#include "apps/visualization/figureeditwidget/mpltool/fontdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/reflinedialog.h"
#include "apps/visualization/figureeditwidget/mpltool/refspandialog.h"
#include "apps/visualization/figureeditwidget/mpltool/spectraldensitydialog.h"
#include "apps/visualization/figureeditwidget/mpltool/textstyledialog.h"
#include "apps/visualization/orvfig/artist/orvinfline.h"
#include "apps/visualization/orvfig/artist/orvinfspan.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "support/chineseshots.h"
#include "widget/basewidget/asker.h"

#include "ui_boxdefaults.h"
#include "ui_figureexport.h"
#include "ui_figuresave.h"
#include "ui_psdform.h"
#include "ui_reflineform.h"
#include "ui_refspanform.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Takes the place of the real message boxes, folder chooser and browser. Questions are answered at
// once and written down, so no test waits for a user, and a test can count the messages to see
// that nothing was reported twice.
struct RecordingAsker : gui::Asker {
    QStringList texts;
    QList<QUrl> opened;
    QString folderName;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        // Title and text are joined as "title: text", the form that the compares with "Figure
        // Save: ..." rely on.
        texts << title + ": " + text;
        return QMessageBox::Ok;
    }
    // The reply is whatever the test put into folderName. An empty string stands for a cancelled
    // chooser.
    QString folder(QWidget *, const QString &, const QString &) override { return folderName; }
    bool openUrl(QWidget *, const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// Presses a button of the dialog's button box once its modal run has started.
void pressLater(QDialog *dlg, QDialogButtonBox::StandardButton which)
{
    // Must be called before the blocking getValue(), whose event loop fires the timer. The dialog
    // is also the timer's context object, so the press is dropped if the dialog is gone by then.
    QTimer::singleShot(0, dlg, [dlg, which] {
        dlg->findChild<QDialogButtonBox *>("buttonBox")->button(which)->click();
    });
}

// Qt's own limit for widget sizes, which a widget reports as its maximum when none was set. In the
// tables it therefore means "no maximum".
constexpr int kMax = 16777215;
// The pairs are used as minimum and maximum: fixed100 for both pins a widget to 100 by 25, h25min
// with h25max pins the height to 25 and leaves the width free, none with noneMax sets nothing.
const QSize fixed100(100, 25), h25min(0, 25), h25max(kMax, 25), none(0, 0), noneMax(kMax, kMax);

// One row of a form table: object, class, minimum and maximum size, and its cell: grid
// (row, column) or form row with role (column 0 label, 1 field); -1 when not in that layout.
struct Row {
    // A row without a layout name has just its class and sizes checked, and row and col then stay
    // unused at -1.
    const char *name;
    const char *cls;
    QSize min, max;
    const char *layout = nullptr;
    int row = -1, col = -1;
};

// Looks widgets up by object name, so renaming one in a form shows up here. A failed check ends
// this helper and marks the test as failed, but the calling test goes on with its next statement.
void checkTable(QWidget *form, const std::vector<Row> &rows)
{
    for (const Row &r : rows) {
        auto *w = form->findChild<QWidget *>(r.name);
        QVERIFY2(w, r.name);
        // inherits() accepts subclasses, so a box of a derived class passes as the QDoubleSpinBox
        // the table names.
        QVERIFY2(w->inherits(r.cls), r.name);
        QCOMPARE(w->minimumSize(), r.min);
        QCOMPARE(w->maximumSize(), r.max);
        if (!r.layout)
            continue;
        QLayout *l = form->findChild<QLayout *>(r.layout);
        QVERIFY2(l, r.layout);
        int row = -1, col = -1, rs = 0, cs = 0;
        // A grid gives row, column and spans; the spans must be 1, so a widget stretched over two
        // cells fails even when its first cell is right.
        if (auto *g = qobject_cast<QGridLayout *>(l)) {
            const int i = g->indexOf(w);
            QVERIFY2(i >= 0, r.name);
            g->getItemPosition(i, &row, &col, &rs, &cs);
            QCOMPARE(rs, 1);
            QCOMPARE(cs, 1);
        } else if (auto *f = qobject_cast<QFormLayout *>(l)) {
            // A form layout knows roles and not columns: the label role counts as column 0 and any
            // other role as column 1.
            QFormLayout::ItemRole role;
            f->getWidgetPosition(w, &row, &role);
            col = role == QFormLayout::LabelRole ? 0 : 1;
        }
        QVERIFY2(row == r.row && col == r.col, r.name);
    }
}

// The captions a form shows: {object, text} (the object's "text" property; "" for the window
// title of the form itself).
using Captions = std::vector<std::pair<const char *, const char *>>;
void checkCaptions(QWidget *form, const Captions &captions)
{
    // Reading the "text" property by name serves labels, buttons and line edits alike, without a
    // cast for each class. An empty name stands for the form itself, whose window title is
    // compared.
    for (const auto &[name, text] : captions) {
        const QString shown = *name ? form->findChild<QWidget *>(name)->property("text").toString()
                                    : form->windowTitle();
        QCOMPARE(shown, QString(text));
    }
}

// Writes over every caption of the table, so that only what the captioning sets again comes
// back.
void scribble(QWidget *form, const Captions &captions)
{
    for (const auto &[name, text] : captions)
        if (*name)
            form->findChild<QWidget *>(name)->setProperty("text", QStringLiteral("edited"));
        else
            form->setWindowTitle(QStringLiteral("edited"));
}

QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

QStringList keys(const ValueDict &d)
{
    // The names come out in the order the dictionary is walked, so a compare with this list checks
    // the order of the keys as well as their presence.
    QStringList out;
    for (const auto &[k, v] : d)
        out << QString::fromStdString(k);
    return out;
}

// Types, order and values at once: Python's repr of the dictionary.
QString repr(const ValueDict &d)
{
    return QString::fromStdString(Value(d).repr());
}

// Types into the box and leaves it (what focus-out does with the text).
void typeInto(QAbstractSpinBox *box, const QString &text)
{
    // The old text is selected so that the keys replace it. interpretText() then turns the typed
    // text into the value without having to move the focus.
    box->selectAll();
    QTest::keyClicks(box, text);
    box->interpretText();
}

// The named widgets in the order the dialog's focus chain reaches them.
QStringList focusOrder(QWidget *dialog, const QStringList &names)
{
    // Starts at the dialog and goes round the ring of focus widgets once. Widgets outside the
    // dialog and names not asked for, such as a spin box's inner line edit, are passed over, and
    // each name is taken at its first appearance. A listed widget that is not in the ring is
    // missing from the result.
    QStringList out;
    QWidget *w = dialog;
    do {
        w = w->nextInFocusChain();
        if (dialog->isAncestorOf(w) && names.contains(w->objectName()) &&
            !out.contains(w->objectName()))
            out << w->objectName();
    } while (w != dialog);
    return out;
}

using DialogMaker = std::function<std::unique_ptr<QWidget>()>;

} // namespace
Q_DECLARE_METATYPE(DialogMaker)

class RefDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and before each row of a table, so every run starts with the
    // recording asker in place.
    void init() { gui::setAsker(&asker); }
    void cleanup()
    {
        // The pointer is withdrawn before the asker is emptied. The fresh object resets the
        // recorded texts, pages and folder, so tests that expect exactly one message do not count
        // those of an earlier row.
        gui::setAsker(nullptr);
        asker = RecordingAsker();
    }

    // No form sets a tab order: focus follows creation, which in several rows is not the
    // order on screen. Each chain is the forms' own, as their dialogs are built.
    void focusFollowsCreation_data()
    {
        // Rows carry a maker and not a finished dialog: the data function runs once ahead of all
        // rows, while a maker builds its dialog inside the run that uses it, and the unique_ptr
        // there deletes it.
        QTest::addColumn<DialogMaker>("make");
        QTest::addColumn<QStringList>("chain");
        // The fields of both tab pages are in one chain, since the focus ring holds hidden widgets
        // too. parm_y2 comes before parm_x1, although on screen it sits in the row below.
        QTest::newRow("reference line, both pages")
            << DialogMaker([] { return std::make_unique<InfinityLineparm>(); })
            << QStringList{"comboBox_linetype", "parmpos",    "parmmin", "parmmax",
                           "parm_y2",           "parm_x1",    "parm_y1", "comboBox_trans",
                           "parm_x2",           "comboBox_by"};
        // rb_h comes first here although the grid places it to the right of rb_v: column 3 against
        // column 1.
        QTest::newRow("reference span")
            << DialogMaker([] { return std::make_unique<InfinitySpanparm>(); })
            << QStringList{"rb_h", "rb_v", "xmin", "xmax", "ymin", "ymax"};
        QTest::newRow("spectral density")
            << DialogMaker([] { return std::make_unique<Spectraldensitydialog>(); })
            << QStringList{"lineEdit_fs", "comboBox_window", "lineEdit_nfft", "comboBox_detrend",
                           "comboBox_side"};
        QTest::newRow("box options")
            << DialogMaker([] { return std::make_unique<GetboxInitParm>(); })
            << QStringList{"radioButton_2", "radioButton", "checkBox", "checkBox_2"};
        QTest::newRow("figure export")
            << DialogMaker([] { return std::make_unique<Figureexport>(QString()); })
            << QStringList{"path", "pbt_path", "dpi", "figformat", "alpha", "checkBox", "lineEdit"};
        QTest::newRow("figure save")
            << DialogMaker([] { return std::make_unique<Figuresave>(); })
            << QStringList{"fn", "path", "pbt_path", "dpi", "figformat", "alpha"};
        QTest::newRow("font chooser") << DialogMaker([] {
            return std::make_unique<MplFont>(ValueDict{{"family", "DejaVu Sans"},
                                                       {"style", "normal"},
                                                       {"weight", "normal"},
                                                       {"size", 10}});
        }) << QStringList{"listView_FSY", "lineEdit_FW", "lineEdit_fontname", "listView_FN",
                          "listView_FW",  "lineEdit_FS", "listView_FS",       "lineEdit_FSY"};
        QTest::newRow("listed colours") << DialogMaker([] {
            return std::make_unique<MplListColor>(ValueList{"#1f77b4ff", "red"});
        }) << QStringList{"comboBox_cmap", "lineEdit",      "spinBox_lut",  "slider_alpha",
                          "radioButton",   "radioButton_2", "radioButton_3"};
        QTest::newRow("text and annotation") << DialogMaker([] {
            // The request is static so that it still exists after the maker has returned and while
            // the dialog is in use. It is filled again on each call, so a former run leaves
            // nothing in it.
            static ValueDict request;
            request = ValueDict{{"model", Value()}, {"eventsite", Value::list({0.5, 0.5})}};
            return std::make_unique<MpltextEditer>(request);
        }) << QStringList{"rbnote",   "rbtext",        "lineEdittext", "textX",
                          "textY",    "textha",        "textdeg",      "textva",
                          "arrowX",   "arrowY",        "arrowstyle",   "arroecs",
                          "checkBox", "comboBox_bbox", "bbox_lw",      "bbox_pad"};
        QTest::newRow("second polygon panel") << DialogMaker([] {
            return std::make_unique<Polygonstyler2>(ValueDict{{"label", "p"},
                                                              {"pygonfc", "#1f77b4ff"},
                                                              {"edgewidth", 1.0},
                                                              {"edgecolor", "#000000ff"}});
        }) << QStringList{"edgewidth", "lineEdit"};
    }

    void focusFollowsCreation()
    {
        QFETCH(DialogMaker, make);
        QFETCH(QStringList, chain);
        const std::unique_ptr<QWidget> dialog = make();
        // The expected list is also the filter of names, so a missing or misplaced widget fails
        // the compare, while a focus widget that is not listed goes unnoticed.
        QCOMPARE(focusOrder(dialog.get(), chain), chain);
    }

    // ---- the reference-line form and dialog ----

    void lineFormMatchesItsTable()
    {
        // A plain QDialog is the host, so the form is measured before InfinityLineparm hides the
        // tab bar and sets its title.
        QDialog host;
        Ui::ReflineForm ui;
        ui.setupUi(&host);
        QCOMPARE(host.objectName(), QString("Dialog"));
        QCOMPARE(host.size(), QSize(452, 216));
        const QSize least60(60, 25), least100(100, 25);
        checkTable(&host,
                   {{"label", "QLabel", fixed100, fixed100, "gridLayout", 0, 0},
                    {"comboBox_linetype", "QComboBox", fixed100, fixed100, "gridLayout", 0, 1},
                    {"tabWidget", "QTabWidget", none, noneMax},
                    {"label_2", "QLabel", h25min, h25max, "gridLayout_2", 0, 0},
                    {"parmpos", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_2", 0, 1},
                    {"label_3", "QLabel", h25min, h25max, "gridLayout_2", 0, 2},
                    {"parmmin", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_2", 0, 3},
                    {"label_4", "QLabel", h25min, h25max, "gridLayout_2", 0, 4},
                    {"parmmax", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_2", 0, 5},
                    {"parm_y2", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_4", 2, 3},
                    {"parm_x1", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_4", 1, 1},
                    {"parm_y1", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_4", 2, 1},
                    {"label_7", "QLabel", least60, noneMax, "gridLayout_4", 1, 2},
                    {"comboBox_trans", "QComboBox", least100, noneMax, "gridLayout_4", 0, 3},
                    {"label_8", "QLabel", least60, noneMax, "gridLayout_4", 0, 2},
                    {"parm_x2", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_4", 1, 3},
                    {"label_5", "QLabel", least60, noneMax, "gridLayout_4", 0, 0},
                    {"comboBox_by", "QComboBox", least100, noneMax, "gridLayout_4", 0, 1},
                    {"label_6", "QLabel", least60, noneMax, "gridLayout_4", 1, 0},
                    {"label_9", "QLabel", least60, noneMax, "gridLayout_4", 2, 0},
                    {"label_10", "QLabel", least60, noneMax, "gridLayout_4", 2, 2},
                    {"buttonBox", "QDialogButtonBox", h25min, h25max}});
        // The grids of the two pages are gridLayout_2 and gridLayout_4; no grid with the number
        // between them may appear.
        QVERIFY(!host.findChild<QGridLayout *>("gridLayout_3"));
        // Spin boxes: range, step, value as the form gives them.
        const std::vector<std::tuple<QDoubleSpinBox *, double, double>> spins{
            {ui.parmpos, 1, 0.5}, {ui.parmmin, 0.01, 0}, {ui.parmmax, 0.01, 1},
            {ui.parm_x1, 1, 0.5}, {ui.parm_y1, 1, 0.5},  {ui.parm_x2, 1, 0.5},
            {ui.parm_y2, 1, 0.5}};
        // All seven boxes share the huge range, because positions are data in any unit. They
        // differ in step and start: the two extent boxes move by 0.01 from 0 and 1, the others by
        // 1 from 0.5.
        for (const auto &[box, step, value] : spins) {
            QCOMPARE(box->minimum(), -1e49);
            QCOMPARE(box->maximum(), 1e56);
            QCOMPARE(box->singleStep(), step);
            QCOMPARE(box->value(), value);
        }
        // These texts are not just captions: getparm() returns "VLine" or "axes" as values, so
        // changing one changes the answer.
        QCOMPARE(items(ui.comboBox_linetype), QStringList({"VLine", "HLine", "slopeline"}));
        QCOMPARE(items(ui.comboBox_trans), QStringList({"axes", "data"}));
        QCOMPARE(items(ui.comboBox_by), QStringList({"slope", "coord"}));
        QCOMPARE(ui.tabWidget->currentIndex(), 0);
        QCOMPARE(ui.tabWidget->tabText(0), QString("Tab 1"));
        QCOMPARE(ui.tabWidget->tabText(1), QString("Tab 2"));
        QVERIFY(ui.buttonBox->centerButtons());
        QCOMPARE(ui.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }

    void lineCaptionsSetTwiceEqualOnce()
    {
        InfinityLineparm dlg;
        const Captions captions{
            {"", "Dialog"},           {"label", "Line Type"}, {"label_2", "coord"},
            {"label_3", "min"},       {"label_4", "max"},     {"label_7", "slope"},
            {"label_8", "transform"}, {"label_5", "By"},      {"label_6", "x1"},
            {"label_9", "y1"},        {"label_10", "y2"}};
        // The choices are moved off their defaults first; otherwise the later checks could not
        // tell an index that was kept from one that was reset to 0.
        dlg.ui->comboBox_by->setCurrentIndex(1);
        dlg.ui->comboBox_linetype->setCurrentIndex(2);
        // Choosing "coord" renames label_7 to "x2". The captioning below writes the form's own
        // "slope" over it, whatever is chosen, which is why the expected captions say "slope".
        QCOMPARE(dlg.ui->label_7->text(), QString("x2"));
        dlg.ui->retranslateUi(&dlg);
        checkCaptions(&dlg, captions);
        // The second pass finds captions it has already set and must end in the same state, with
        // no item added to a combo box either.
        dlg.ui->retranslateUi(&dlg);
        checkCaptions(&dlg, captions);
        // Indexes and values stay as they were.
        QCOMPARE(dlg.ui->comboBox_linetype->currentIndex(), 2);
        QCOMPARE(dlg.ui->comboBox_by->currentIndex(), 1);
        QCOMPARE(items(dlg.ui->comboBox_linetype), QStringList({"VLine", "HLine", "slopeline"}));
    }

    void lineDialogAtOpening()
    {
        InfinityLineparm dlg;
        // The dialog replaces the form's title "Dialog" with its own; the captioning test shows
        // that retranslateUi puts the form's title back.
        QCOMPARE(dlg.windowTitle(), QString("Infinity Line"));
        // Describes the dialog at rest. While it is being answered it is the active modal widget,
        // which figureWindowOpensTheRealDialogs relies on.
        QCOMPARE(dlg.windowModality(), Qt::NonModal);
        // With the bar hidden a user cannot change pages directly; the line type decides which
        // page is in front.
        QVERIFY(dlg.ui->tabWidget->tabBar()->isHidden());
        // isHidden() tells whether a widget was itself hidden, so it works before the dialog is
        // shown. isVisible() would be false for all widgets at this point and prove nothing.
        QVERIFY(dlg.ui->label_10->isHidden() && dlg.ui->parm_y2->isHidden());
        // Never shown: the form's values.
        QCOMPARE(repr(dlg.getparm()),
                 QString("{'linetype': 'VLine', 'pos': 0.5, 'min': 0.0, 'max': 1.0}"));
    }

    void lineDialogKinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("by");
        QTest::addColumn<int>("trans");
        QTest::addColumn<QString>("expected");
        // Here `by` and `trans` are 1, yet the answer holds none of the slope page's keys: the
        // line type alone decides which fields are read.
        QTest::newRow("HLine, page 1 edited first")
            << 1 << 1 << 1 << "{'linetype': 'HLine', 'pos': 2.0, 'min': 0.25, 'max': 0.75}";
        // The slope of 5.0 is read from parm_x2, which serves both as the slope and as the second
        // x. The 6 in parm_y2 is left out.
        QTest::newRow("slopeline by slope")
            << 2 << 0 << 0
            << "{'linetype': 'slopeline', 'tansform': 'axes', 'by': 'slope', 'xy1': (3.0, 4.0), "
               "'slope': 5.0}";
        // With "coord" the same two boxes make the second point (5.0, 6.0), and the key "xy2"
        // takes the place of "slope".
        QTest::newRow("slopeline by points, data")
            << 2 << 1 << 1
            << "{'linetype': 'slopeline', 'tansform': 'data', 'by': 'coord', 'xy1': (3.0, 4.0), "
               "'xy2': (5.0, 6.0)}";
    }

    void lineDialogKinds()
    {
        QFETCH(int, type);
        QFETCH(int, by);
        QFETCH(int, trans);
        QFETCH(QString, expected);
        InfinityLineparm dlg;
        // The dialog has to be on screen, since the checks on parm_y2 below use isVisible().
        dlg.show();
        // The slope page is filled first in every row, whichever type is chosen in the end. So the
        // HLine row also shows that values left on the other page do not reach the answer.
        dlg.ui->comboBox_linetype->setCurrentIndex(2);
        dlg.ui->comboBox_by->setCurrentIndex(by);
        dlg.ui->comboBox_trans->setCurrentIndex(trans);
        dlg.ui->parm_x1->setValue(3);
        dlg.ui->parm_y1->setValue(4);
        dlg.ui->parm_x2->setValue(5);
        dlg.ui->parm_y2->setValue(6);
        QCOMPARE(dlg.ui->tabWidget->currentIndex(), 1);
        QCOMPARE(dlg.ui->parm_y2->isVisible(), by == 1);
        QCOMPARE(dlg.ui->label_7->text(), QString(by == 1 ? "x2" : "slope"));
        // Changing the type turns the page: index 2 shows the second page, index 1 goes back to
        // the first.
        dlg.ui->comboBox_linetype->setCurrentIndex(type);
        QCOMPARE(dlg.ui->tabWidget->currentIndex(), type == 2 ? 1 : 0);
        // For the slopeline rows these three values go to the page that is not in front, and the
        // expected answers do not contain them.
        dlg.ui->parmpos->setValue(2);
        dlg.ui->parmmin->setValue(0.25);
        dlg.ui->parmmax->setValue(0.75);
        pressLater(&dlg, QDialogButtonBox::Ok);
        const auto got = dlg.getValue();
        QVERIFY(got);
        QCOMPARE(repr(*got), expected);
    }

    void lineDialogSlopeTakesTheTypedX2AndCancelGivesNothing()
    {
        InfinityLineparm dlg;
        dlg.show();
        dlg.ui->comboBox_linetype->setCurrentIndex(2);
        dlg.ui->comboBox_by->setCurrentIndex(1);
        // The 7 is entered as x2 and the mode is then changed back. Nothing clears the box in
        // between, so the same number is read as the slope.
        dlg.ui->parm_x2->setValue(7);
        dlg.ui->comboBox_by->setCurrentIndex(0);
        QVERIFY(!dlg.ui->parm_y2->isVisible() && !dlg.ui->label_10->isVisible());
        QCOMPARE(dlg.getparm().at("slope").toDouble(), 7.0);
        QCOMPARE(keys(dlg.getparm()), QStringList({"linetype", "tansform", "by", "xy1", "slope"}));
        pressLater(&dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg.getValue());
        // Escape is a second way out beside Cancel and gives an empty answer as well. The timer is
        // bound to the dialog and fires in the event loop that getValue() starts.
        QTimer::singleShot(0, &dlg, [&dlg] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        QVERIFY(!dlg.getValue());
    }

    // Data-valued fields keep what was typed: 0.15 ms and 20 pA are no longer rounded to 0.
    void dataFieldsKeepEveryDigit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // The shown text keeps all digits in the shortest form: 0.00015 stays plain, while the
        // smaller 2e-11 needs the exponent form.
        QTest::newRow("0.15 ms in s") << "0.00015" << 0.00015 << "0.00015";
        QTest::newRow("20 pA in A") << "2e-11" << 2e-11 << "2e-11";
        // The display has a form of its own: a typed "-1.25E-7" is shown as "-1.25e-07", with a
        // small e and a two-digit exponent.
        QTest::newRow("negative exponent form") << "-1.25E-7" << -1.25e-7 << "-1.25e-07";
        // The lower bound is -1e49 and the upper 1e56, so -1e56 lies outside the range although
        // 1e56 does not. It is brought to the bound and not rejected.
        QTest::newRow("below the lower bound") << "-1e56" << -1e49 << "-1e+49";
        QTest::newRow("many digits") << "0.123456789012" << 0.123456789012 << "0.123456789012";
    }

    void dataFieldsKeepEveryDigit()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, shown);
        InfinityLineparm line;
        InfinitySpanparm span;
        line.show();
        span.show();
        QVERIFY(QTest::qWaitForWindowExposed(&span));
        // Two boxes of the line dialog and one of the span dialog stand for the data fields. The
        // casts give the list one common type.
        for (QDoubleSpinBox *box : {static_cast<QDoubleSpinBox *>(line.ui->parmpos),
                                    static_cast<QDoubleSpinBox *>(line.ui->parm_x1),
                                    static_cast<QDoubleSpinBox *>(span.ui->xmin)}) {
            // The boxes lie in two windows, so the window is activated before its box gets the
            // focus and the keys.
            box->activateWindow();
            box->setFocus();
            typeInto(box, typed);
            // Plain == is meant here: QCOMPARE on doubles accepts a small relative difference,
            // which could hide a last digit lost between text and value.
            QVERIFY2(box->value() == value, qPrintable(box->objectName() + ": " + box->text()));
        }
        DataSpinBox fresh;
        // The range is set before the value because setValue() clamps to the range in force at
        // that moment.
        fresh.setRange(-1e49, 1e56);
        fresh.setValue(value);
        QCOMPARE(fresh.value(), value);
        QCOMPARE(fresh.text(), shown);
        // Runs for the three small values; 0.123456789012 and -1e49 are too large in size. It
        // shows that the number also survives the way from the box into the dictionary.
        if (std::abs(value) < 1e-3) {
            QCOMPARE(line.getparm().at("pos").toDouble(), value);
            QCOMPARE(span.getparm().at("xmin").toDouble(), value);
        }
    }

    // ---- the reference-span form and dialog ----

    void spanFormMatchesItsTable()
    {
        QDialog host;
        Ui::RefspanForm ui;
        ui.setupUi(&host);
        QCOMPARE(host.objectName(), QString("Dialog"));
        QCOMPARE(host.size(), QSize(400, 135));
        checkTable(&host, {{"rb_h", "QRadioButton", h25min, h25max, "gridLayout", 0, 3},
                           {"rb_v", "QRadioButton", h25min, h25max, "gridLayout", 0, 1},
                           {"label_3", "QLabel", h25min, h25max, "gridLayout_2", 0, 0},
                           {"xmin", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_2", 0, 1},
                           {"label_4", "QLabel", h25min, h25max, "gridLayout_2", 0, 2},
                           {"xmax", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_2", 0, 3},
                           {"label_6", "QLabel", h25min, h25max, "gridLayout_2", 1, 0},
                           {"ymin", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_2", 1, 1},
                           {"label_5", "QLabel", h25min, h25max, "gridLayout_2", 1, 2},
                           {"ymax", "QDoubleSpinBox", fixed100, fixed100, "gridLayout_2", 1, 3},
                           {"buttonBox", "QDialogButtonBox", h25min, h25max}});
        for (QDoubleSpinBox *b : {ui.xmin, ui.xmax, ui.ymin, ui.ymax}) {
            QCOMPARE(b->minimum(), -1e49);
            QCOMPARE(b->maximum(), 1e56);
            QCOMPARE(b->singleStep(), 0.01);
        }
        QCOMPARE(ui.xmin->value(), 0.0);
        QCOMPARE(ui.xmax->value(), 1.0);
        // The form ticks neither button. The choice of a vertical span is made by
        // InfinitySpanparm, as the check on rb_v at the end of this test shows.
        QVERIFY(!ui.rb_v->isChecked() && !ui.rb_h->isChecked());
        // The attribute tells whether a layout direction was set on the widget itself or is
        // inherited from its parent. Just rb_v has one of its own.
        QVERIFY(ui.rb_v->testAttribute(Qt::WA_SetLayoutDirection));
        QVERIFY(!ui.rb_h->testAttribute(Qt::WA_SetLayoutDirection));
        InfinitySpanparm dlg;
        const Captions captions{
            {"", "Dialog"},      {"rb_h", "horizontal span"}, {"rb_v", "vertical span"},
            {"label_3", "xmin"}, {"label_4", "xmax"},         {"label_6", "ymin"},
            {"label_5", "ymax"}};
        dlg.ui->retranslateUi(&dlg);
        checkCaptions(&dlg, captions);
        dlg.ui->retranslateUi(&dlg);
        checkCaptions(&dlg, captions);
        QVERIFY(dlg.ui->rb_v->isChecked());
    }

    void spanDialogModes()
    {
        InfinitySpanparm dlg;
        QCOMPARE(dlg.windowTitle(), QString("Infinity Span"));
        // One update while the dialog is built, from the first tick. The counter makes it visible
        // when the mode is worked out more or less often than expected.
        QCOMPARE(dlg.updates, 1);
        // For a vertical span y is a fraction of the axes and stops at 1, while x is a data value
        // and keeps the wide range up to 1e56.
        QCOMPARE(dlg.ui->ymin->maximum(), 1.0);
        QCOMPARE(dlg.ui->xmax->maximum(), 1e56);
        QCOMPARE(
            repr(dlg.getparm()),
            QString("{'spantype': 'vspan', 'xmin': 0.0, 'xmax': 1.0, 'ymin': 0.0, 'ymax': 1.0}"));
        // Data for x and a shortened y are set before the switch, so that the checks can tell
        // which fields are reset and which are kept.
        dlg.ui->xmin->setValue(2.5);
        dlg.ui->xmax->setValue(7.5);
        dlg.ui->ymax->setValue(0.5);
        dlg.ui->rb_h->click();
        QCOMPARE(dlg.updates, 3); // both buttons toggle
        // x is now the fraction: 2.5 and 7.5 give way to the full width from 0 to 1, and the upper
        // bound falls to 1. y becomes the data direction, so its 0.5 stays and its range opens.
        QCOMPARE(dlg.ui->xmin->value(), 0.0);
        QCOMPARE(dlg.ui->xmax->value(), 1.0);
        QCOMPARE(dlg.ui->xmax->maximum(), 1.0);
        QCOMPARE(dlg.ui->ymax->value(), 0.5);
        QCOMPARE(dlg.ui->ymin->minimum(), -1e49);
        // The new bounds at work: 1e60 is cut to the data limit of 1e56, and an x of 2 is cut to
        // the fraction limit of 1.
        dlg.ui->ymax->setValue(1e60);
        QCOMPARE(dlg.ui->ymax->value(), 1e56);
        dlg.ui->xmax->setValue(2);
        QCOMPARE(dlg.ui->xmax->value(), 1.0);
        QCOMPARE(dlg.getparm().at("spantype").text(), std::string("hspan"));
        // The way back mirrors the first switch: y returns to 0 to 1, whatever data it held.
        dlg.ui->rb_v->click();
        QCOMPARE(dlg.ui->ymin->value(), 0.0);
        QCOMPARE(dlg.ui->ymax->value(), 1.0);
        QCOMPARE(dlg.ui->xmin->value(), 0.0); // the data typed before the first switch is gone
        // The start may be larger than the end: 5.0 and 3.0 reach the answer as entered and are
        // not swapped.
        dlg.ui->xmin->setValue(5);
        dlg.ui->xmax->setValue(3);
        pressLater(&dlg, QDialogButtonBox::Ok);
        QCOMPARE(
            repr(*dlg.getValue()),
            QString("{'spantype': 'vspan', 'xmin': 5.0, 'xmax': 3.0, 'ymin': 0.0, 'ymax': 1.0}"));
        pressLater(&dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg.getValue());
    }

    // ---- spectral density ----

    void psdFormMatchesItsTable()
    {
        QDialog host;
        Ui::PsdForm ui;
        ui.setupUi(&host);
        QCOMPARE(host.size(), QSize(400, 240));
        // Minimum and maximum share the height of 240 and differ in width, so the dialog can be
        // widened but not made taller.
        QCOMPARE(host.minimumSize(), QSize(0, 240));
        QCOMPARE(host.maximumSize(), QSize(kMax, 240));
        checkTable(&host, {{"label", "QLabel", h25min, h25max, "formLayout", 0, 0},
                           {"lineEdit_fs", "QLineEdit", h25min, h25max, "formLayout", 0, 1},
                           {"label_2", "QLabel", h25min, h25max, "formLayout", 1, 0},
                           {"comboBox_window", "QComboBox", h25min, h25max, "formLayout", 1, 1},
                           {"label_3", "QLabel", h25min, h25max, "formLayout", 2, 0},
                           {"lineEdit_nfft", "QLineEdit", h25min, h25max, "formLayout", 2, 1},
                           {"label_4", "QLabel", h25min, h25max, "formLayout", 3, 0},
                           {"comboBox_detrend", "QComboBox", h25min, h25max, "formLayout", 3, 1},
                           {"label_5", "QLabel", h25min, h25max, "formLayout", 4, 0},
                           {"comboBox_side", "QComboBox", h25min, h25max, "formLayout", 4, 1},
                           {"buttonBox", "QDialogButtonBox", h25min, h25max}});
        QCOMPARE(ui.label_4->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        // The form has no window names. The dialog fills the list from windowNames(), which the
        // count further down compares.
        QCOMPARE(ui.comboBox_window->count(), 0);
        QCOMPARE(items(ui.comboBox_detrend), QStringList({"none", "default", "mean", "linear"}));
        QCOMPARE(items(ui.comboBox_side), QStringList({"default", "onesided", "twosided"}));
        Spectraldensitydialog dlg(nullptr, 1000);
        // The two line edits are in this table because their starting numbers are set as texts by
        // the form's captioning. The dialog opened with 1000 therefore shows 256 again after
        // retranslateUi.
        const Captions captions{{"", "Dialog"},         {"label", "Sample Frequency"},
                                {"lineEdit_fs", "256"}, {"label_2", "Window"},
                                {"label_3", "nfft"},    {"lineEdit_nfft", "256"},
                                {"label_4", "detrend"}, {"label_5", "sides"}};
        // Moved off the first entry so that the check after two passes shows a kept choice and not
        // a reset one.
        dlg.ui->comboBox_side->setCurrentIndex(2);
        dlg.ui->retranslateUi(&dlg);
        checkCaptions(&dlg, captions);
        dlg.ui->retranslateUi(&dlg);
        checkCaptions(&dlg, captions);
        QCOMPARE(dlg.ui->comboBox_side->currentText(), QString("twosided"));
        QCOMPARE(dlg.ui->comboBox_window->count(),
                 int(Spectraldensitydialog::windowNames().size()));
        // In Chinese the form's pass shows the catalogue's captions, and the choices the
        // dialog reads back stay as they are.
        QTranslator zh;
        QVERIFY(zh.load(":/lang/zh-CN.qm"));
        // Installed just around the one captioning call and removed before the compares. A failing
        // compare leaves the function, and the later tests still have to see English captions.
        QCoreApplication::installTranslator(&zh);
        dlg.ui->retranslateUi(&dlg);
        QCoreApplication::removeTranslator(&zh);
        QCOMPARE(dlg.ui->label->text(), QString("采样频率"));
        QCOMPARE(dlg.ui->label_2->text(), QString("窗函数"));
        QCOMPARE(items(dlg.ui->comboBox_side), QStringList({"default", "onesided", "twosided"}));
        // With the translator gone the next pass must bring back every English caption, so nothing
        // of the Chinese pass remains.
        dlg.ui->retranslateUi(&dlg);
        checkCaptions(&dlg, captions);
    }

    void psdDialogValues()
    {
        Spectraldensitydialog plain;
        QCOMPARE(plain.windowTitle(), QString("PSD Parm"));
        // The flags are masked to these two before comparing, because windowFlags() also holds the
        // window type and other hints.
        QCOMPARE(plain.windowFlags() &
                     (Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
                 Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
        QVERIFY(!(plain.windowFlags() & Qt::WindowMinMaxButtonsHint));
        // Given a parent it is still a window of its own, not a child drawn inside it.
        QWidget owner;
        Spectraldensitydialog owned(&owner);
        QVERIFY(owned.isWindow());
        QCOMPARE(owned.parentWidget(), &owner);
        // The windows list has no "hanning", so its first name stays chosen.
        QVERIFY(!Spectraldensitydialog::windowNames().contains("hanning"));
        QCOMPARE(plain.ui->comboBox_window->currentText(), QString("boxcar"));
        pressLater(&plain, QDialogButtonBox::Ok);
        // Frequency and length are printed without quotes or a point: the texts of the line edits
        // have become ints.
        QCOMPARE(repr(*plain.getValue()),
                 QString("{'Fs': 256, 'sides': 'default', 'NFFT': 256, 'detrend': 'none', "
                         "'window': 'boxcar'}"));
        // The second argument fills the frequency field; without it the form's 256 stands, as the
        // first dialog showed.
        Spectraldensitydialog dlg(nullptr, 1000);
        QCOMPARE(dlg.ui->lineEdit_fs->text(), QString("1000"));
        dlg.ui->comboBox_side->setCurrentText("twosided");
        dlg.ui->comboBox_detrend->setCurrentText("linear");
        dlg.ui->comboBox_window->setCurrentText("hann");
        pressLater(&dlg, QDialogButtonBox::Ok);
        QCOMPARE(repr(*dlg.getValue()),
                 QString("{'Fs': 1000, 'sides': 'twosided', 'NFFT': 256, 'detrend': 'linear', "
                         "'window': 'hann'}"));
        pressLater(&dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg.getValue());
    }

    // An unfinished number used to raise after the dialog had closed; OK now stays refused.
    void psdRefusesUnfinishedNumbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty nfft") << "lineEdit_nfft"
                                    << "";
        // A lone sign or an empty field is the beginning of a valid number, so a validator lets it
        // stand while typing. That is why OK has to check the number again.
        QTest::newRow("sign-only nfft") << "lineEdit_nfft"
                                        << "-";
        QTest::newRow("empty frequency") << "lineEdit_fs"
                                         << "";
        QTest::newRow("plus sign frequency") << "lineEdit_fs"
                                             << "+";
    }

    void psdRefusesUnfinishedNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        Spectraldensitydialog dlg;
        dlg.show();
        auto *edit = dlg.findChild<QLineEdit *>(field);
        // The text is typed key by key because setText() does not ask the validator, and the test
        // needs to know that the validator lets it stand. For the empty rows clear() alone does
        // the work.
        edit->clear();
        QTest::keyClicks(edit, text);
        QCOMPARE(edit->text(), text); // the validator lets it stand while typing
        dlg.ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(dlg.isVisible());
        // Rejected is also the result of a dialog that was not answered yet, so this shows that
        // the click on OK did not accept it.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(asker.texts.size(), 1);
        // The message has to name the field at fault by its caption, so that a user knows which of
        // the two numbers to complete.
        QVERIFY2(asker.texts[0].contains(field == "lineEdit_fs" ? "Sample Frequency" : "nfft"),
                 qPrintable(asker.texts[0]));
        // Mended, OK goes through.
        edit->setText("-128");
        // The same dialog is run again after the refusal, to show that a refused OK leaves it
        // usable.
        pressLater(&dlg, QDialogButtonBox::Ok);
        const auto got = dlg.getValue();
        QVERIFY(got);
        // Any whole number counts as finished, a negative one too, and it arrives as the int -128.
        QCOMPARE(got->at(field == "lineEdit_fs" ? "Fs" : "NFFT").toInt(), int64_t(-128));
    }

    void psdWhatsThisOpensThePageThroughTheAsker()
    {
        Spectraldensitydialog dlg;
        QEvent enter(QEvent::EnterWhatsThisMode);
        // sendEvent() delivers at once, so the page has been asked for when it returns. The
        // address goes to the recording asker and no browser is started.
        QCoreApplication::sendEvent(&dlg, &enter);
        QCOMPARE(asker.opened.size(), 1);
        QVERIFY(asker.opened[0].toString().contains("Axes.psd"));
    }

    // ---- box options ----

    void boxFormAndDialog()
    {
        // The host is a plain QWidget because this form is named and titled as a widget form;
        // GetboxInitParm puts it into a dialog and sets a title of its own.
        QWidget host;
        Ui::BoxdefaultsForm ui;
        ui.setupUi(&host);
        QCOMPARE(host.objectName(), QString("BoxdefaultsForm"));
        QCOMPARE(host.size(), QSize(400, 120));
        QCOMPARE(host.minimumSize(), QSize(400, 0));
        QCOMPARE(host.maximumSize(), QSize(450, 120));
        checkTable(&host, {{"label_3", "QLabel", h25min, h25max, "gridLayout", 1, 0},
                           {"radioButton_2", "QRadioButton", none, noneMax, "gridLayout", 1, 2},
                           {"radioButton", "QRadioButton", none, noneMax, "gridLayout", 1, 1},
                           {"checkBox", "QCheckBox", h25min, h25max, "gridLayout", 0, 1},
                           {"checkBox_2", "QCheckBox", h25min, h25max, "gridLayout", 0, 2},
                           {"buttonBox", "QDialogButtonBox", none, noneMax}});
        QVERIFY(!ui.gridLayout->itemAtPosition(0, 0));
        QVERIFY(ui.radioButton->isChecked() && !ui.radioButton_2->isChecked());
        QVERIFY(ui.buttonBox->centerButtons());
        const Captions captions{{"", "Form"},
                                {"label_3", "orientation"},
                                {"radioButton_2", "horizontal"},
                                {"radioButton", "vertical"},
                                {"checkBox", "notch"},
                                {"checkBox_2", "showmeans"}};
        // Ticked before the captions are set again, to show that the captioning leaves the state
        // of the boxes alone.
        ui.checkBox->setChecked(true);
        ui.retranslateUi(&host);
        checkCaptions(&host, captions);
        ui.retranslateUi(&host);
        checkCaptions(&host, captions);
        QVERIFY(ui.checkBox->isChecked());

        GetboxInitParm dlg;
        QCOMPARE(dlg.windowTitle(), QString("Set Plot InitParm"));
        pressLater(&dlg, QDialogButtonBox::Ok);
        // "vert" is the vertical button's state: True at first, False once radioButton_2 is chosen
        // below.
        QCOMPARE(repr(*dlg.getValue()),
                 QString("{'notch': False, 'showmeans': False, 'vert': True}"));
        dlg.ui->checkBox->setChecked(true);
        dlg.ui->checkBox_2->setChecked(true);
        // The two radio buttons exclude each other, so ticking the horizontal one is enough to
        // clear the vertical one.
        dlg.ui->radioButton_2->setChecked(true);
        QVERIFY(!dlg.ui->radioButton->isChecked());
        pressLater(&dlg, QDialogButtonBox::Ok);
        QCOMPARE(repr(*dlg.getValue()),
                 QString("{'notch': True, 'showmeans': True, 'vert': False}"));
        pressLater(&dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg.getValue());
        // A new dialog starts from the form's defaults although the one before it had all three
        // options changed: choices are not carried from one dialog to the next.
        GetboxInitParm again;
        QVERIFY(!again.ui->checkBox->isChecked() && again.ui->radioButton->isChecked());
        // The title is translated in the dialog's own context.
        QTranslator zh;
        QVERIFY(zh.load(":/lang/zh-CN.qm"));
        QCoreApplication::installTranslator(&zh);
        // The temporary dialog is built while the translator is installed, since its title is set
        // at construction. The title is kept as a copy, so the translator can go before the
        // compare.
        const QString title = GetboxInitParm().windowTitle();
        QCoreApplication::removeTranslator(&zh);
        QCOMPARE(title, QString::fromUtf8("设置绘图初始参数"));
    }

    // ---- figure save ----

    void saveFormMatchesItsTable()
    {
        Figuresave dlg;
        QCOMPARE(dlg.objectName(), QString("FiguresaveForm"));
        QCOMPARE(dlg.size(), QSize(340, 211));
        QCOMPARE(dlg.minimumSize(), QSize(340, 210));
        QCOMPARE(dlg.maximumSize(), QSize(340, 215));
        // Window-modal blocks the window it belongs to and not the other windows of the
        // application.
        QCOMPARE(dlg.windowModality(), Qt::WindowModal);
        // path and pbt_path come without a cell, so for them just the class and the sizes are
        // checked.
        checkTable(&dlg, {{"label", "QLabel", h25min, h25max, "formLayout", 0, 0},
                          {"fn", "QLineEdit", h25min, h25max, "formLayout", 0, 1},
                          {"label_5", "QLabel", h25min, h25max, "formLayout", 1, 0},
                          {"path", "QLineEdit", h25min, h25max},
                          {"pbt_path", "QPushButton", QSize(32, 25), QSize(32, 25)},
                          {"label_2", "QLabel", h25min, h25max, "formLayout", 2, 0},
                          {"dpi", "QSpinBox", h25min, h25max, "formLayout", 2, 1},
                          {"label_3", "QLabel", h25min, h25max, "formLayout", 3, 0},
                          {"figformat", "QComboBox", h25min, h25max, "formLayout", 3, 1},
                          {"label_4", "QLabel", none, noneMax, "formLayout", 4, 0},
                          {"alpha", "QCheckBox", h25min, h25max, "formLayout", 4, 1},
                          {"buttonBox", "QDialogButtonBox", h25min, h25max}});
        QVERIFY(dlg.ui->fn->isClearButtonEnabled());
        // The folder can be typed, and the browse button has room for its "...".
        QVERIFY(!dlg.ui->path->isReadOnly());
        {
            // The style is asked how much of a button of the minimum size, 32 by 25, is left for
            // its contents, and that must hold the measured width of the text. A style with wide
            // margins could fit the button but cut the dots.
            QPushButton *browse = dlg.ui->pbt_path;
            QStyleOptionButton opt;
            opt.initFrom(browse);
            opt.rect = QRect(QPoint(), browse->minimumSize());
            opt.text = browse->text();
            const QRect room =
                browse->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, browse);
            QVERIFY2(room.width() >= browse->fontMetrics().horizontalAdvance(browse->text()),
                     qPrintable(QString::number(room.width())));
        }
        QVERIFY(!dlg.ui->buttonBox->centerButtons());
        QCOMPARE(dlg.ui->dpi->value(), 300);
        QCOMPARE(dlg.ui->dpi->minimum(), 72);
        QCOMPARE(dlg.ui->dpi->maximum(), 4000);
        QCOMPARE(dlg.ui->dpi->singleStep(), 10);
        const Captions captions{{"", "Figure Save"}, {"label", "Filename"},   {"label_5", "Path"},
                                {"pbt_path", "..."}, {"label_2", "Dpi"},      {"label_3", "Format"},
                                {"label_4", ""},     {"alpha", "Transparent"}};
        checkCaptions(&dlg, captions);
        // Captioning again sets every one, the empty label and the browse button included.
        scribble(&dlg, captions);
        dlg.ui->retranslateUi(&dlg);
        checkCaptions(&dlg, captions);
        // Formats: the plot layer's, sorted, the two lists in step.
        QCOMPARE(dlg.ui->figformat->count(), int(Figuresave::filetypes().size()));
        // The extension is found by index: row i of the combo box belongs to format[i]. Sorting or
        // extending one list without the other would save under the wrong ending.
        QCOMPARE(dlg.format.size(), dlg.ui->figformat->count());
        for (int i = 0; i < dlg.format.size(); ++i)
            QVERIFY(dlg.ui->figformat->itemText(i).endsWith("(*" + dlg.format[i] + ")"));
        QVERIFY(std::is_sorted(dlg.format.begin(), dlg.format.end()));
        QCOMPARE(dlg.format.first(), QString(".bmp"));
    }

    // The export form, already built, checked against its table cell by cell.
    void exportFormMatchesItsTable()
    {
        QDialog host;
        Ui::FigureexportForm ui;
        ui.setupUi(&host);
        QCOMPARE(host.objectName(), QString("FigureexportForm"));
        QCOMPARE(host.size(), QSize(340, 246));
        checkTable(&host, {{"label", "QLabel", h25min, h25max, "formLayout", 0, 0},
                           {"checkBox", "QCheckBox", h25min, h25max, "formLayout", 0, 1},
                           {"lineEdit", "QLineEdit", h25min, h25max, "formLayout", 1, 1},
                           {"label_5", "QLabel", h25min, h25max, "formLayout", 2, 0},
                           {"path", "QLineEdit", h25min, h25max},
                           {"pbt_path", "QPushButton", QSize(25, 25), QSize(25, 25)},
                           {"label_2", "QLabel", h25min, h25max, "formLayout", 3, 0},
                           {"dpi", "QSpinBox", h25min, h25max, "formLayout", 3, 1},
                           {"label_3", "QLabel", h25min, h25max, "formLayout", 4, 0},
                           {"figformat", "QComboBox", h25min, h25max, "formLayout", 4, 1},
                           {"label_4", "QLabel", none, noneMax, "formLayout", 5, 0},
                           {"alpha", "QCheckBox", h25min, h25max, "formLayout", 5, 1},
                           {"buttonBox", "QDialogButtonBox", none, noneMax}});
        // Row 1 has a field and no label: it is the name field that goes with the "UseFigName" box
        // in row 0.
        QVERIFY(!ui.formLayout->itemAt(1, QFormLayout::LabelRole));
        QCOMPARE(ui.formLayout->itemAt(2, QFormLayout::FieldRole)->layout(), ui.horizontalLayout);
        QCOMPARE(ui.horizontalLayout->itemAt(0)->widget(), ui.path);
        QCOMPARE(ui.horizontalLayout->itemAt(1)->widget(), ui.pbt_path);
        // The bare form offers no formats; the list is left for the dialog class to fill.
        QCOMPARE(ui.figformat->count(), 0);
        QVERIFY(ui.buttonBox->centerButtons());
        const Captions captions{
            {"", "Figure Export"},    {"label", "Filename"},      {"label_5", "Path"},
            {"label_2", "Dpi"},       {"label_3", "Format"},      {"label_4", ""},
            {"alpha", "Transparent"}, {"checkBox", "UseFigName"}, {"pbt_path", "..."}};
        checkCaptions(&host, captions);
        // Captioning again sets all but the browse button, whose "..." is fixed at build time.
        scribble(&host, captions);
        ui.retranslateUi(&host);
        // The word written by scribble() is still there, which proves that retranslateUi does not
        // touch this button. The next line restores the dots, so that the common caption check can
        // be used.
        QCOMPARE(ui.pbt_path->text(), QString("edited"));
        ui.pbt_path->setText("...");
        checkCaptions(&host, captions);
        // Only a click on "UseFigName" switches the name field.
        ui.checkBox->click();
        QVERIFY(ui.lineEdit->isEnabled());
        // setChecked() emits toggled but not clicked, so the name field stays as the click left
        // it. Code that sets the box itself has to set the field too.
        ui.checkBox->setChecked(true);
        QVERIFY(ui.lineEdit->isEnabled());
    }

    void saveSignalCarriesTheAnswer()
    {
        Figuresave dlg;
        std::vector<std::pair<bool, ValueDict>> said;
        // The dialog is shown without blocking and answers by signal, so the replies are collected
        // in a list: their number shows how often it spoke.
        connect(&dlg, &Figuresave::saveSignal, this,
                [&said](bool ok, const ValueDict &p) { said.emplace_back(ok, p); });
        dlg.show();
        dlg.ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(said.size(), size_t(1));
        QCOMPARE(said[0].first, true);
        // A dialog that was not initialised has no name, hence an empty "fname", and it is not
        // transparent; init() is what ticks that box, as saveNames checks.
        QCOMPARE(repr(said[0].second), QString("{'fname': '', 'dpi': 300, 'transparent': False}"));
        QVERIFY(!dlg.isVisible());
        dlg.show();
        dlg.ui->dpi->setValue(600);
        dlg.ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(said.size(), size_t(2));
        QCOMPARE(said[1].first, false);
        // Cancel also sends the current fields, the dpi of 600 included. A receiver has to look at
        // the flag first and must not take a filled dictionary for consent.
        QCOMPARE(said[1].second.at("dpi").toInt(), int64_t(600));
        QVERIFY(!dlg.isVisible());
        // Escape closes without a word.
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(said.size(), size_t(2));
    }

    // An empty folder used to give "/name.ext" at the file-system root, and a typed extension
    // was added twice.
    void saveNames_data()
    {
        QTest::addColumn<QString>("figureFolder");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder and name") << "/figs"
                                         << "/data/run"
                                         << "trace"
                                         << "/data/run/trace.png";
        // The chooser is opened and gives back nothing, which empties the path field. The name
        // then falls back on the folder given to init(), so the file goes to /figs.
        QTest::newRow("chooser cancelled: the figure folder") << "/figs"
                                                              << ""
                                                              << "trace"
                                                              << "/figs/trace.png";
        QTest::newRow("typed extension kept once") << "/figs"
                                                   << "/data"
                                                   << "trace.png"
                                                   << "/data/trace.png";
        // The ending is recognised whatever its case and left as typed: trace.PNG does not become
        // trace.PNG.png or trace.png.
        QTest::newRow("typed extension, other case") << "/figs"
                                                     << "/data"
                                                     << "trace.PNG"
                                                     << "/data/trace.PNG";
        // ".v2" is not the chosen format, so it counts as part of the name and ".png" is added
        // behind it.
        QTest::newRow("another extension gets the chosen one") << "/figs"
                                                               << "/data"
                                                               << "trace.v2"
                                                               << "/data/trace.v2.png";
        // Without any folder the name stays relative and gets no leading slash.
        QTest::newRow("no folder anywhere: relative") << ""
                                                      << ""
                                                      << "trace"
                                                      << "trace.png";
        // An empty name gives an empty path and not a file called ".png"; the tool bar can thus
        // recognise a missing name and refuse it.
        QTest::newRow("nothing at all") << ""
                                        << ""
                                        << ""
                                        << "";
    }

    void saveNames()
    {
        QFETCH(QString, figureFolder);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Figuresave dlg;
        dlg.init(name, figureFolder);
        QVERIFY(dlg.ui->alpha->isChecked());
        // Set before the click, because the browse button asks for a folder at once. The click is
        // left out where the table's two folders are equal, so those rows test the path as init()
        // filled it.
        asker.folderName = folder;
        if (folder != figureFolder)
            dlg.ui->pbt_path->click();
        QCOMPARE(dlg.ui->path->text(), folder);
        // The row is looked up by extension and not by a fixed index, so a new format in the
        // sorted list does not break the test.
        dlg.ui->figformat->setCurrentIndex(dlg.format.indexOf(".png"));
        QCOMPARE(dlg.getfigformat(), QString(".png"));
        QCOMPARE(QString::fromStdString(dlg.getsaveparm().at("fname").text()), expected);
    }

    // The tool bar's save writes through the plot layer from the dialog's answer.
    void toolbarSavesThroughTheSaveDialog()
    {
        auto w = lineWindow();
        QTemporaryDir dir;
        // Sets the folder that the dialog opens with, which keeps the files of this test inside
        // the temporary directory.
        setSavefigDirectory(dir.path());
        // save_figure() shows the dialog and returns it at once, so the test can fill it in and
        // press OK directly, without a timer.
        Figuresave *dlg = w->toolbar->save_figure();
        QCOMPARE(dlg->ui->path->text(), dir.path());
        // The proposed name is the title that lineWindow() gives its window.
        QCOMPARE(dlg->ui->fn->text(), QString("Line1"));
        QCOMPARE(dlg->getfigformat(), QString(".png"));
        dlg->ui->figformat->setCurrentIndex(dlg->format.indexOf(".svg"));
        dlg->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        // The figure is written on a worker, so the file is not there when click() returns; the
        // macro keeps the event loop running until it is.
        QTRY_VERIFY(QFile::exists(dir.filePath("Line1.svg")));
        // The file can appear before the export has ended. Waiting for the count to reach zero
        // keeps the next save from meeting one that is still running.
        QTRY_COMPARE(plot::exportsRunning(), 0);
        QVERIFY(asker.texts.isEmpty());
        // No name: refused with a message, nothing written.
        dlg = w->toolbar->save_figure();
        dlg->ui->fn->clear();
        dlg->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(asker.texts.size(), 1);
        // The folder still holds just the first file: the refused save left nothing behind, not
        // even a file without a name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"Line1.svg"}));
        // In the main window's document area the figure's own name is proposed, not the
        // main window's title; characters a file name cannot hold become "_".
        QMainWindow main;
        main.setWindowTitle("Orvane    untitled.orv* - [Line1]");
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        // release() gives up the unique_ptr because the MDI area takes over the window; if both
        // owned it, it would be deleted twice.
        Fig2DCore *inner = lineWindow().release();
        // The slash would make a subfolder of "Line1" when used as a file name, so the proposal is
        // "Line1_2".
        inner->setWindowTitle("Line1/2");
        area->addSubWindow(inner)->show();
        dlg = inner->toolbar->save_figure();
        QCOMPARE(dlg->ui->fn->text(), QString("Line1_2"));
        dlg->close();
    }

    // A typed folder is taken only as the whole path of an existing folder; a save that fails
    // says why once and brings the dialog back, so that another folder or name can be given.
    void failedSaveKeepsTheDialogOpen()
    {
        auto w = lineWindow();
        QTemporaryDir dir;
        setSavefigDirectory(dir.path());
        // The dialog deletes itself after a successful save. A QPointer turns null at that moment,
        // which is what the wait at the end looks for; a plain pointer would dangle.
        QPointer<Figuresave> dlg = w->toolbar->save_figure();
        QVERIFY(dlg->isVisible());
        dlg->ui->figformat->setCurrentIndex(dlg->format.indexOf(".svg"));
        QPushButton *ok = dlg->ui->buttonBox->button(QDialogButtonBox::Ok);
        // One path is absolute but missing, the other has no root. Both are refused by the click
        // itself, before any export starts, so the message can be read without waiting.
        for (const QString &typed : {dir.filePath("gone"), QString("relative")}) {
            dlg->ui->path->setText(typed);
            ok->click();
            QVERIFY(dlg && dlg->isVisible());
            // The message quotes the folder exactly as typed, so the user sees which entry was not
            // accepted.
            QVERIFY2(asker.texts.last().contains('"' + typed + '"'),
                     qPrintable(asker.texts.last()));
        }
        QCOMPARE(asker.texts.size(), 2);
        dlg->ui->path->setText(dir.path());
        // The folder field is right this time and passes its check, but the name leads into a
        // missing subfolder. This failure comes from the export, so its message has to be waited
        // for.
        dlg->ui->fn->setText("sub/Line1");
        ok->click();
        QTRY_COMPARE(asker.texts.size(), 3);
        QVERIFY(dlg && dlg->isVisible());
        // The buttons are disabled while the export runs; after the failure they must be usable
        // again, or the dialog could not be answered.
        QVERIFY(dlg->ui->buttonBox->isEnabled());
        const QString target = dir.filePath("sub/Line1.svg");
        // The target is named once in the message, not repeated by a second text wrapped around
        // the first.
        QCOMPARE(asker.texts.last().count(target), 1);
        QVERIFY2(!asker.texts.last().contains(" beside "), qPrintable(asker.texts.last()));
        dlg->ui->fn->setText("Line1");
        ok->click();
        // Out of the way while the file is written, closed once it is.
        QVERIFY(dlg && !dlg->isVisible());
        // The pointer turns null when the dialog is deleted, and that happens after the export, so
        // the file can be checked right after this wait.
        QTRY_VERIFY(!dlg);
        QVERIFY(QFile::exists(dir.filePath("Line1.svg")));
        // Still the three messages of the failed tries: a successful save says nothing.
        QCOMPARE(asker.texts.size(), 3);
    }

    // While the figure is written on a worker the window's export actions and the dialog's
    // buttons wait, and they come back once it ends, written or failed; the file is the
    // figure as it was when the save began, though the figure changes meanwhile.
    void exportActionsWaitForTheExport()
    {
        auto w = lineWindow();
        QTemporaryDir dir;
        const QStringList held{"actionsave_figure", "actioncopyasbitmap", "actioncopytoAi"};
        // Collects the names of the actions that can be used now. Sorting makes the result
        // independent of the order in which the window lists them.
        const auto enabled = [&] {
            QStringList on;
            for (QAction *a : exportActions(w.get()))
                if (a->isEnabled())
                    on << a->objectName();
            on.sort();
            return on;
        };
        QStringList all = held;
        all.sort();
        QCOMPARE(enabled(), all);
        const QString before = dir.filePath("before.png");
        // The layout is done before the reference picture is written, so that both files show the
        // figure in the same arrangement.
        w->fig->execute_layout();
        QVERIFY(plot::saveFigure(*w->fig, before.toStdString(), {300.0}).success);
        const QString kinds = QStringLiteral("bmp, eps, jpeg, jpg, pdf, png, svg, tif, tiff");
        // One target that works, one in a folder that does not exist, and one with an ending no
        // writer handles. The actions have to come back after all three.
        for (const QString &target :
             {dir.filePath("during.png"), dir.filePath("no/dir/x.png"), dir.filePath("x.foo")}) {
            const int messages = int(asker.texts.size());
            // An empty optional means that the callback has not run yet, which a bool set to false
            // could not tell from a failed save.
            std::optional<bool> written;
            // The return value says that the export was taken on, not that it worked: it is true
            // for the two bad targets as well, and their failure arrives through the callback.
            QVERIFY(w->toolbar->saveFigureAs(
                ValueDict{{"fname", target.toStdString()}, {"dpi", 300}, {"transparent", false}},
                [&](bool ok) { written = ok; }));
            // Checked before the event loop runs again, so the result cannot have come in yet,
            // however fast the worker is.
            QCOMPARE(enabled(), QStringList());
            // The title is changed while the export is still open. The picture compare below fails
            // if the worker reads the live figure and not its state at the start.
            w->fig->get_axes()[0]->set_title("changed meanwhile");
            QTRY_VERIFY(written.has_value());
            QCOMPARE(enabled(), all);
            const bool good = target.endsWith(".png") && !target.contains("no/dir");
            QCOMPARE(*written, good);
            // A failure is told exactly once, a success not at all.
            QCOMPARE(int(asker.texts.size()), messages + (good ? 0 : 1));
            if (good)
                QCOMPARE(QImage(target), QImage(before));
            else if (target.endsWith(".foo"))
                QCOMPARE(asker.texts.last(),
                         QString("Figure Save: %1 cannot be written: a figure is saved as %2, not "
                                 "as \"foo\". Give the file one of these endings.")
                             .arg(target, kinds));
            else // the user's to fix, said in words and not as the writer's system error
                QCOMPARE(asker.texts.last(),
                         QString("Figure Save: %1 cannot be written: the folder %2 does not "
                                 "exist. Choose an existing folder and save again.")
                             .arg(target, dir.filePath("no/dir")));
            // Takes the title off again, so the next target starts from the same figure.
            w->fig->get_axes()[0]->set_title("");
        }
        {
            // An unknown ending is told in the user's language.
            test::InChinese zh;
            // The refusal is put into words while the Chinese scope is alive, so the waiting and
            // the check stay inside this block; the part after it runs in English again.
            std::optional<bool> written;
            QVERIFY(
                w->toolbar->saveFigureAs(ValueDict{{"fname", dir.filePath("x.foo").toStdString()},
                                                   {"dpi", 300},
                                                   {"transparent", false}},
                                         [&](bool ok) { written = ok; }));
            QTRY_VERIFY(written.has_value());
            QVERIFY2(asker.texts.last().contains(QStringLiteral("请给文件其中一种扩展名")),
                     qPrintable(asker.texts.last()));
        }
        // Through the dialog: its buttons wait for the export as well.
        QPointer<Figuresave> dlg = w->toolbar->save_figure();
        dlg->ui->path->setText(dir.path());
        dlg->ui->fn->setText("dialog");
        dlg->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        // Right after the click the dialog still exists, hidden and with its buttons disabled, so
        // a second OK cannot start another export.
        QVERIFY(dlg && !dlg->ui->buttonBox->isEnabled() && !dlg->isVisible());
        QTRY_VERIFY(!dlg);
        QVERIFY(QFile::exists(dir.filePath("dialog.png")));
        QCOMPARE(enabled(), all);
    }

    // With ORVANE_SHOTS set: the save dialog, for a look at its browse button and fields.
    void screenshotSaveDialog()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        Figuresave dlg;
        // The folder is just shown and nothing is saved, so it need not exist on the machine that
        // runs the test.
        dlg.init("Line1", "/home/user/figures");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(out + "/figuresave.png"));
    }

    // A save into a folder that does not exist, as the box shows it in Chinese.
    void screenshotSaveRefusal()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        test::InChinese chinese;
        test::ShotAsker shots;
        shots.dir = out;
        shots.name = QStringLiteral("zh_save_no_folder");
        // Replaces the recording asker for this test, so that the message is shown as a real box
        // and can be pictured.
        gui::setAsker(&shots);
        auto w = lineWindow();
        std::optional<bool> written;
        QVERIFY(w->toolbar->saveFigureAs(
            ValueDict{{"fname", "/nonexistent-folder/x.png"}, {"dpi", 100}, {"transparent", false}},
            [&](bool ok) { written = ok; }));
        QTRY_VERIFY(written.has_value());
        qInfo().noquote() << shots.texts.join('\n');
        // `shots` is a local object, so the application's pointer goes back to the member before
        // `shots` is destroyed.
        gui::setAsker(&asker);
    }

    // ---- through the figure window and its file ----

    // Dictionaries from the dialogs become lines and spans, go through a figure file, and come
    // back as the same dictionaries, drawn the same.
    void marksRoundTripThroughTheFigureFile()
    {
        // Filled from dialogs that are not shown: getparm() reads the fields as they stand,
        // without a run and without OK.
        std::vector<ValueDict> lines, spans;
        {
            InfinityLineparm v; // vertical at 0.15 ms over part of the height
            v.ui->parmpos->setValue(0.00015);
            v.ui->parmmin->setValue(0.1);
            v.ui->parmmax->setValue(0.9);
            lines.push_back(v.getparm());
            InfinityLineparm h; // horizontal at 20 pA
            h.ui->comboBox_linetype->setCurrentIndex(1);
            h.ui->parmpos->setValue(2e-11);
            lines.push_back(h.getparm());
            InfinityLineparm s; // sloped, through two data points
            s.ui->comboBox_linetype->setCurrentIndex(2);
            s.ui->comboBox_by->setCurrentIndex(1);
            s.ui->comboBox_trans->setCurrentIndex(1);
            s.ui->parm_x1->setValue(0.5);
            s.ui->parm_y1->setValue(-0.5);
            s.ui->parm_x2->setValue(4.5);
            s.ui->parm_y2->setValue(0.75);
            lines.push_back(s.getparm());
            InfinitySpanparm vs;
            vs.ui->xmin->setValue(1.25);
            // Six decimals on purpose: a box that rounds to two would turn 2.000125 into 2.0, and
            // the compare after loading would miss the difference.
            vs.ui->xmax->setValue(2.000125);
            spans.push_back(vs.getparm());
            InfinitySpanparm hs;
            // The switch comes before the values, because it resets x to 0 to 1 and opens y for
            // data. Set earlier, the xmax of 0.5 would be lost.
            hs.ui->rb_h->click();
            hs.ui->ymin->setValue(-0.25);
            hs.ui->ymax->setValue(0.5);
            hs.ui->xmax->setValue(0.5);
            spans.push_back(hs.getparm());
        }
        // The replaced dialogs hand out the prepared dictionaries one after the other.
        // Dictionaries, counters and lambdas are tied by reference, so these are declared before
        // the window and outlive it.
        size_t nextLine = 0, nextSpan = 0;
        Fig2DCore::Dialogs dialogs;
        dialogs.line = [&](QWidget *) -> std::optional<ValueDict> { return lines[nextLine++]; };
        dialogs.span = [&](QWidget *) -> std::optional<ValueDict> { return spans[nextSpan++]; };
        auto w = lineWindow(std::move(dialogs));
        // The marks are added to the current axes, so these are named before the first call.
        w->current_axobname = "ax0";
        for (size_t i = 0; i < lines.size(); ++i)
            w->addinfline();
        for (size_t i = 0; i < spans.size(); ++i)
            w->addinfspan();
        // Tries the name as a line and otherwise takes it for a span. The casts return null for
        // any other kind, so it is meant for the five names below.
        auto dictOf = [](Fig2DCore &f, const std::string &name) {
            auto a = f.setupio->getartist("ax0", name);
            if (auto l = std::dynamic_pointer_cast<OrvInfLine>(a))
                return l->drawparm().dict();
            return std::dynamic_pointer_cast<OrvInfSpan>(a)->drawparm().dict();
        };
        const std::vector<std::string> names{"infline1", "infline2", "infline3", "infspan1",
                                             "infspan2"};
        // The first three names are lines and the rest spans, so index 3 belongs to spans[0]. The
        // compare covers key order and types, not just the numbers.
        for (size_t i = 0; i < names.size(); ++i)
            QCOMPARE(repr(dictOf(*w, names[i])), repr(i < 3 ? lines[i] : spans[i - 3]));
        QTemporaryDir dir;
        const std::string path = dir.filePath("marks.orvfig").toStdString();
        w->exportorvfig(path);
        // As the window shows it when saved (saving lays it out, as a draw does).
        const QImage before = plot::renderFigure(*w->fig, 72);
        Fig2DCore again;
        {
            // The file is opened in a block of its own, so it is closed again before the loaded
            // figure is compared and drawn.
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            again.loadfig(hf, figureGroups(hf).front().second);
        }
        for (size_t i = 0; i < names.size(); ++i)
            QCOMPARE(repr(dictOf(again, names[i])), repr(i < 3 ? lines[i] : spans[i - 3]));
        // The new window has a figure size of its own; with another size the two pictures would
        // differ even with equal content.
        again.fig->set_size_inches(w->fig->get_size_inches().first,
                                   w->fig->get_size_inches().second);
        // Compares the drawings pixel by pixel at the same 72 dpi, which also covers what the
        // dictionaries do not hold, such as the curve and the axes.
        QCOMPARE(plot::renderFigure(*again.fig, 72), before);
    }

    void figureWindowOpensTheRealDialogs()
    {
        // No replacements are passed in, so the window opens its own dialogs and the timers below
        // have to answer them.
        auto w = lineWindow();
        w->current_axobname = "ax0";
        // Started before addinfline(), which blocks while the dialog is open. The cast doubles as
        // the check that the right dialog came up.
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<InfinityLineparm *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->ui->comboBox_linetype->setCurrentIndex(1);
            dlg->ui->parmpos->setValue(2e-11);
            dlg->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        w->addinfline();
        auto l = std::dynamic_pointer_cast<OrvInfLine>(w->setupio->getartist("ax0", "infline1"));
        QVERIFY(l);
        QCOMPARE(l->drawparm().dict().at("pos").toDouble(), 2e-11);
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<InfinitySpanparm *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
        });
        w->addinfspan();
        // A cancelled dialog must leave no trace: the axes do not get an entry for the first
        // span's name.
        QVERIFY(!w->setupio->figureArtists().at("ax0").contains("infspan1"));
    }

private:
    // Makes the window most tests here work on: one set of axes named "ax0" with a sine curve
    // "line0". Callers may pass dialogs of their own to avoid real ones.
    static std::unique_ptr<Fig2DCore> lineWindow(Fig2DCore::Dialogs dialogs = {})
    {
        auto w = std::make_unique<Fig2DCore>(nullptr, std::move(dialogs));
        // The unique_ptr owns the window. If closing it deleted it as well, it would be destroyed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->closewithoutconfirm = true;
        w->setWindowTitle("Line1");
        w->buildgridspec(1, 1, true);
        std::vector<double> x(50), y(50);
        // Fifty points in steps of 0.1, so x runs from 0 to 4.9 and the marks of the round trip,
        // at 1.25 to 2.000125 for instance, lie among the data.
        for (int i = 0; i < 50; ++i) {
            x[i] = i * 0.1;
            y[i] = std::sin(x[i]);
        }
        auto line = std::make_shared<OrvLine2d>("line0", std::make_shared<XYData>(XYData{x, y}),
                                                w->getaxobject("ax0"), NamePair{"Time", "Current"},
                                                NamePair{"s", "pA"});
        // The line is created before it is handed over, and it is filed under its own name, the
        // key by which getartist() finds an artist.
        line->create();
        w->addartist("ax0", line->name, line);
        w->setupio->get_axparm("ax0");
        w->getfigprops();
        return w;
    }

    // A member and not a local, because the application holds a pointer to it from init() to
    // cleanup().
    RecordingAsker asker;
};

QTEST_MAIN(RefDialogsTest)
#include "refdialogs_test.moc"
