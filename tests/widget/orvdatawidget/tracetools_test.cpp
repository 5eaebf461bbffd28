// The recording processing dialogs: what each sends, and that the engines take it.
#include "widget/orvdatawidget/tracetools.h"

#include "apps/preprocessing/baseline.h"
#include "apps/signalfrequency/filter.h"
#include "lib/dsp/wavelet.h"
#include "lib/expr/expr.h"
#include "ui_baselineadjust.h"
#include "ui_dataspan.h"
#include "ui_denoise.h"
#include "ui_dropspans.h"
#include "ui_expressionform.h"
#include "ui_filter.h"
#include "ui_ivcurveform.h"
#include "utils/orvbase/orvdata.h"
#include "widget/guitestsupport.h"
#include "widget/toolwidget/formcheck.h"

#include <QAction>
#include <QButtonGroup>
#include <QCompleter>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTimer>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include "support/qtestmain.h"
#include <cmath>
#include <random>

using namespace orvane;
using namespace orvane::orvdatawidget;
using orvane::test::gridPlace;
using orvane::test::kMax;

namespace {

// "key:type" after the five common keys, fields at their starting values; type is the Python
// type name's first letter (int, float, bool, str, N for none).
struct MethodRow {
    // The keys string lists the entries in the order in which getValue stores them, joined by
    // single blanks, because the test compares it as one string. The method also serves as the
    // data row's name, so it has to be unique over the whole table.
    const char *category, *method, *keys;
};
// The rows follow the iteration order of Orvbaseline::funcs(), since baselineTableCoversEngine
// compares the two position by position. A new engine method therefore needs its row at the
// matching place, not at the end. half_window:N means that the untouched field sends None, while
// half_window:i means that it sends a number.
const MethodRow kMethods[] = {
    {"poly", "poly", "poly_order:i"},
    {"poly", "modpoly", "poly_order:i max_iter:i use_original:b mask_initial_peaks:b"},
    {"poly", "imodpoly", "poly_order:i max_iter:i use_original:b mask_initial_peaks:b num_std:f"},
    {"poly", "penalized_poly", "poly_order:i max_iter:i cost_function:s"},
    {"poly", "loess", "poly_order:i fraction:f scale:f use_original:b"},
    {"poly", "quant_reg", "poly_order:i max_iter:i quantile:f"},
    {"poly", "goldindec", "poly_order:i cost_function:s peak_ratio:f max_iter:i"},
    {"whittaker", "asls", "lam:i max_iter:i p:f diff_order:i"},
    {"whittaker", "iasls", "lam:i max_iter:i p:f"},
    {"whittaker", "airpls", "lam:i max_iter:i diff_order:i"},
    {"whittaker", "arpls", "lam:i max_iter:i diff_order:i"},
    {"whittaker", "drpls", "lam:i max_iter:i eta:f"},
    {"whittaker", "iarpls", "lam:i max_iter:i diff_order:i"},
    {"whittaker", "aspls", "lam:i max_iter:i diff_order:i"},
    {"whittaker", "psalsa", "lam:i max_iter:i p:f diff_order:i"},
    {"whittaker", "derpsalsa", "lam:i max_iter:i p:f diff_order:i num_smooths:i"},
    {"morphological", "mpls",
     "half_window:N increment:i max_hits:i lam:i p:f diff_order:i max_iter:i"},
    {"morphological", "mor", "half_window:N increment:i max_hits:i"},
    {"morphological", "imor", "half_window:N increment:i max_hits:i max_iter:i"},
    {"morphological", "mormol",
     "half_window:N increment:i max_hits:i smooth_half_window:i max_iter:i"},
    {"morphological", "amormol", "half_window:N increment:i max_hits:i max_iter:i"},
    {"morphological", "rolling_ball", "half_window:N increment:i max_hits:i"},
    {"morphological", "mwmv", "half_window:N increment:i max_hits:i"},
    {"morphological", "tophat", "half_window:N increment:i max_hits:i"},
    {"morphological", "mpspline",
     "half_window:N increment:i max_hits:i lam:i lam_smooth:f p:f num_knots:i spline_degree:i "
     "diff_order:i"},
    {"morphological", "jbcd",
     "half_window:N increment:i max_hits:i alpha:f beta:f gamma:f max_iter:i diff_order:i"},
    {"spline", "mixture_model", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i p:f"},
    {"spline", "irsqr", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i quantile:f"},
    {"spline", "corner_cutting", "max_iter:i"},
    {"spline", "pspline_asls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i p:f"},
    {"spline", "pspline_iasls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i p:f"},
    {"spline", "pspline_airpls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i"},
    {"spline", "pspline_arpls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i"},
    {"spline", "pspline_drpls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i eta:f"},
    {"spline", "pspline_iarpls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i"},
    {"spline", "pspline_aspls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i"},
    {"spline", "pspline_psalsa", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i p:f"},
    {"spline", "pspline_derpsalsa",
     "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i p:f num_smooths:i "
     "smooth_half_window:N"},
    {"smooth", "noise_median", "half_window:i"},
    {"smooth", "snip", "max_half_window:i decreasing:b filter_order:i"},
    {"smooth", "swima", "smooth_half_window:N max_half_window:N min_half_window:i"},
    {"smooth", "ipsa", "half_window:N"},
    {"smooth", "ria", "half_window:N side:s width_scale:f"},
    {"classification", "dietrich",
     "smooth_half_window:N num_std:i interp_half_window:i poly_order:i max_iter:i"},
    {"classification", "golotvin", "half_window:N num_std:i sections:i interp_half_window:i"},
    {"classification", "std_distribution", "half_window:N interp_half_window:i fill_half_window:i"},
    {"classification", "fastchrom", "half_window:N interp_half_window:i min_fwhm:N max_iter:i"},
    {"classification", "cwt_br", "symmetric:b poly_order:i num_std:f max_iter:i"},
    {"classification", "fabc", "lam:i num_std:f diff_order:i"},
};

// Builds one comparable string from the keys that follow the first skip entries. For the starting
// baseline record, skip 0 gives "method:s func:s index:b applyremove:b segment:i poly_order:i" and
// skip 5 leaves "poly_order:i". A skip at or past the end gives an empty string. It must not be
// negative, because it is converted to an unsigned index.
QString keyTypes(const ValueDict &d, int skip)
{
    QStringList out;
    const auto keys = d.keys();
    for (size_t i = skip; i < keys.size(); ++i) {
        const Value &v = d.at(keys[i]);
        // None gets its letter before the type name is asked for, so an unset field can be told
        // from one that holds a number.
        const QString t = v.isNone() ? "N" : QString::fromStdString(v.typeName()).left(1);
        out << QString::fromStdString(keys[i]) + ":" + t;
    }
    return out.join(' ');
}

// The category has to be set first, because it decides which methods the second box lists. Setting
// a text that a fixed list does not hold changes nothing, so both boxes are read back. A failed
// comparison returns from this helper only, and the calling test goes on with the failure
// recorded.
void choose(Baselineadjust &d, const QString &category, const QString &method)
{
    d.ui->comboBox->setCurrentText(category);
    QCOMPARE(d.ui->comboBox->currentText(), category);
    d.ui->comboBox_2->setCurrentText(method);
    QCOMPARE(d.ui->comboBox_2->currentText(), method);
}

// A small trace: slow drift, Gaussian noise (some methods estimate it) and a few peaks.
std::pair<std::vector<double>, std::vector<double>> smallSignal()
{
    // The fixed seed gives the same noise on every run of a build, so a method that fails on this
    // trace fails again when it is run alone.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<double> x(1000), y(1000);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i) * 1e-3;
        // The remainder repeats every 250 samples, which puts four peaks at samples 125, 375, 625
        // and 875. Six samples off a centre the factor is exp(-1), about 0.37, so the peak, scaled
        // by 3 below, has dropped from 3 to about 1.1 there.
        const double peak = std::exp(-std::pow((double(i % 250) - 125.0) / 6.0, 2));
        y[i] = 2.0 + 0.5 * x[i] + 0.2 * std::sin(6 * x[i]) + 3.0 * peak + noise(rng);
    }
    return {x, y};
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, and a slot ending in _data
// supplies the rows for the slot of the same name without that ending. The tests share no dialog.
// What they share is m_asker, which stands in for the user wherever the code under test shows a
// message or opens a page.
class TracetoolsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void baselineOpens();
    void baselineMethods_data();
    void baselineMethods();
    void baselineTableCoversEngine();
    void baselineEdges();
    void baselineProtocol();
    void baselineSegmentRefusal();
    void smallForms_data();
    void smallForms();
    void ownForms_data();
    void ownForms();
    void ivCurve();
    void dataSelect();
    void denoiseRecord();
    void denoiseReachesDenoisers();
    void denoiseProtocol();
    void evalDialog();
    void dropDialog();
    void filterRecord();
    void filterEngineTakesEveryChoice();
    void screenshots();

private:
    // Records the help pages instead of starting a browser.
    struct Asker : test::ScriptedAsker {
        // Pages in the order they were asked for. Returning true below tells the caller that the
        // page was opened.
        QList<QUrl> opened;
        bool openUrl(QWidget *, const QUrl &url) override
        {
            opened << url;
            return true;
        }
    } m_asker;
};

// Runs before each test and before each data row. The lists are emptied here because the tests
// check exact counts, such as one message after one refused click, and entries left by an earlier
// test would shift them.
void TracetoolsTest::init()
{
    m_asker.asked.clear();
    m_asker.opened.clear();
    gui::setAsker(&m_asker);
}

// The asker is a member of this object, so the global pointer is taken back once a test ends and
// does not outlive it.
void TracetoolsTest::cleanup()
{
    gui::setAsker(nullptr);
}

void TracetoolsTest::baselineOpens()
{
    // The dialog lives on the stack although it carries WA_DeleteOnClose. That works as long as
    // nothing closes it: closing would make Qt delete an object that was not allocated with new.
    // The tests that close this dialog create it on the heap.
    Baselineadjust d;
    QCOMPARE(d.windowTitle(), QString("Baseline Fit"));
    QCOMPARE(d.windowModality(), Qt::NonModal);
    QVERIFY(d.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(d.ui->lineEdit_segment->text(), QString("500000"));
    QStringList cats;
    for (int i = 0; i < d.ui->comboBox->count(); ++i)
        cats << d.ui->comboBox->itemText(i);
    QCOMPARE(cats, (QStringList{"poly", "whittaker", "morphological", "spline", "smooth",
                                "classification"}));
    QCOMPARE(d.ui->comboBox_2->currentText(), QString("poly"));
    QCOMPARE(d.ui->comboBox_2->count(), 7);
    QCOMPARE(d.ui->tabWidget->currentIndex(), 0);
    QCOMPARE(d.ui->tabWidget_poly->currentIndex(), 0);
    // With the tab bars hidden, the pages can be turned by the two combo boxes but not by hand, so
    // the visible page and the chosen method stay together.
    for (QTabWidget *t : d.findChildren<QTabWidget *>())
        QVERIFY2(t->tabBar()->isHidden(), qPrintable(t->objectName()));
    auto *box = d.ui->buttonBox;
    QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QString("Apply"));
    QCOMPARE(box->button(QDialogButtonBox::Apply)->text(), QString("Preview"));
    // Reading the optional without a check is allowed here because the starting state has a known
    // category, "poly", and a segment of 500000. An unknown category gives no record, and an empty
    // segment field throws.
    const ValueDict v = *d.getValue();
    QCOMPARE(keyTypes(v, 0), QString("method:s func:s index:b applyremove:b segment:i "
                                     "poly_order:i"));
    QCOMPARE(v.at("index").toBool(), false);
    QCOMPARE(v.at("applyremove").toBool(), true);
    QCOMPARE(v.at("segment").toInt(), 500000);
    // Choosing a method shows its page: the outer page by category, the inner by position.
    choose(d, "spline", "pspline_drpls");
    // Index 3 is the fourth category, "spline", counted from zero in the list checked above.
    QCOMPARE(d.ui->tabWidget->currentIndex(), 3);
    QCOMPARE(d.ui->tabWidget_spline->currentWidget()->objectName(), QString("pspline_drpls"));
    // The page for aspls has the object name "tab" and not the method's name, so finding pages by
    // name would miss it. This holds the dialog to the position of the method in its list.
    choose(d, "whittaker", "aspls");
    QCOMPARE(d.ui->tabWidget_whittaker->currentWidget()->objectName(), QString("tab"));
}

void TracetoolsTest::baselineMethods_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("keys");
    // Naming a row after its method allows a single one to be run from the command line, for
    // example baselineMethods:asls.
    for (const MethodRow &r : kMethods)
        QTest::newRow(r.method) << r.category << r.method << r.keys;
}

void TracetoolsTest::baselineMethods()
{
    QFETCH(QString, category);
    QFETCH(QString, method);
    QFETCH(QString, keys);
    Baselineadjust d;
    choose(d, category, method);
    QCOMPARE(d.ui->tabWidget->currentWidget()->objectName(), category);
    std::optional<ValueDict> v = d.getValue();
    QVERIFY(v);
    // The five entries skipped are method, func, index, applyremove and segment. What remains
    // belongs to the chosen method.
    QCOMPARE(keyTypes(*v, 5), keys);
    QCOMPARE(QString::fromStdString(v->at("method").text()), category);
    QCOMPARE(QString::fromStdString(v->at("func").text()), method);

    // What the viewer and the data core take out, then the engine fits the rest.
    ValueDict parm = *v;
    parm.erase("applyremove");
    parm.erase("index");
    auto [x, y] = smallSignal();
    Orvbaseline engine(SampleView::owning(x), SampleView::owning(y), Value(parm));
    engine.setMaxThreads(1);
    QVariantList result;
    // Without a receiver object the lambda is called directly at the moment of the emit, so no
    // event loop is needed and result is filled from within run().
    QObject::connect(&engine, &Orvbaseline::resultsignal,
                     [&](const QVariantList &r) { result = r; });
    engine.run();
    // The size is checked before the entries are read, because an engine that emitted nothing
    // leaves the list empty. The first entry tells whether the fit succeeded. The second is then a
    // list with one value per sample, and otherwise its text is shown as the reason for the
    // failure.
    QCOMPARE(result.size(), 2);
    QVERIFY2(result[0].toBool(), qPrintable(result[1].toString()));
    QCOMPARE(result[1].toList().size(), qsizetype(y.size()));
}

void TracetoolsTest::baselineTableCoversEngine()
{
    // Every method of the engine's table has its row above, in the engine's order.
    int i = 0;
    for (const auto &[category, family] : Orvbaseline::funcs())
        for (const auto &[method, fn] : family) {
            // The bound comes first, so an engine with more methods than the table fails here
            // instead of reading past the end of kMethods.
            QVERIFY(i < int(std::size(kMethods)));
            QCOMPARE(QString::fromStdString(category), QString(kMethods[i].category));
            QCOMPARE(QString::fromStdString(method), QString(kMethods[i].method));
            ++i;
        }
    // The loop alone would accept an engine that had lost its last methods, since it compares only
    // what the engine still lists. The count closes that gap: 7 + 9 + 10 + 12 + 5 + 6 = 49 over
    // the six categories. Adding a method means changing this number along with the table.
    QCOMPARE(i, 49);
    // The parameter table refers to its fields by object name, which the compiler cannot check. A
    // widget renamed in the form without its entry in the table is caught here.
    for (const auto &p : Baselineadjust::paramtable()) {
        Baselineadjust d;
        QVERIFY2(d.findChild<QWidget *>(p.field), p.field);
    }
}

void TracetoolsTest::baselineEdges()
{
    Baselineadjust d;
    choose(d, "morphological", "mormol");
    // mormol has a half window field apart from the one that mor reads. Setting them to 3 and 7
    // shows which one is taken: 7 for mormol, and 3 after switching back to mor. Zero in the
    // mormol field is sent as None.
    d.ui->spinBox_mor_half_window->setValue(3);
    d.ui->spinBox_mormol_half_window->setValue(7);
    ValueDict v = *d.getValue();
    QCOMPARE(keyTypes(v, 5),
             QString("half_window:i increment:i max_hits:i smooth_half_window:i max_iter:i"));
    QCOMPARE(v.at("half_window").toInt(), 7);
    d.ui->spinBox_mormol_half_window->setValue(0);
    QVERIFY(d.getValue()->at("half_window").isNone());
    choose(d, "morphological", "mor");
    QCOMPARE(d.getValue()->at("half_window").toInt(), 3);

    choose(d, "classification", "dietrich");
    // Zero is a real value for this field and is sent as the number 0. Its untouched state is the
    // one that gives None, as the dietrich row of kMethods says. The rule for mormol must not be
    // carried over to it.
    d.ui->spinBox_dietrich_smooth_half_window->setValue(0);
    QCOMPARE(d.getValue()->at("smooth_half_window").toInt(), 0);
    choose(d, "smooth", "snip");
    // The choice is picked from a list of texts but has to reach the engine as the integer 6, not
    // as the string "6".
    d.ui->comboBox_snip_filter_order->setCurrentText("6");
    QCOMPARE(d.getValue()->at("filter_order"), Value(6));
    choose(d, "poly", "goldindec");
    d.ui->comboBox_goldindec_costfunction->setCurrentText("asymmetric_huber");
    QCOMPARE(d.getValue()->at("cost_function").text(), std::string("asymmetric_huber"));

    // A method outside the category sends the shared keys; a category outside the table none.
    d.ui->comboBox->setCurrentText("spline");
    // The entry is added first because setCurrentText ignores a text that a fixed list does not
    // hold. The five keys that come back are those common to the spline methods, without an extra
    // such as p, eta or quantile.
    d.ui->comboBox_2->addItem("nosuch");
    d.ui->comboBox_2->setCurrentText("nosuch");
    QCOMPARE(keyTypes(*d.getValue(), 5),
             QString("lam:i num_knots:i spline_degree:i max_iter:i diff_order:i"));
    d.ui->comboBox->addItem("misc");
    d.ui->comboBox->setCurrentText("misc");
    QVERIFY(!d.getValue());

    // Unchanged fields give equal, separate dictionaries.
    choose(d, "whittaker", "asls");
    ValueDict a = *d.getValue(), b = *d.getValue();
    QVERIFY(a == b);
    // Erasing from one dictionary must leave the other whole, which shows that two calls do not
    // hand out the same storage.
    a.erase("lam");
    QVERIFY(b.contains("lam"));
}

void TracetoolsTest::baselineProtocol()
{
    // The dialog deletes itself when closed, so it is made with new and watched through a
    // QPointer, which turns null at that moment. A plain pointer would be left dangling.
    QPointer<Baselineadjust> d = new Baselineadjust;
    d->show();
    QList<int> flags;
    QList<bool> visible;
    // The visibility is noted inside the handler, because after the click it could no longer be
    // told whether the signal came before or after the closing. A failed QVERIFY in here leaves
    // the lambda only, yet still marks the test as failed.
    QObject::connect(d, &Baselineadjust::applysignal, [&](int flag, const ValueDict &parm) {
        flags << flag;
        visible << d->isVisible();
        QVERIFY(parm.contains("segment"));
    });
    d->ui->radioButton->setChecked(true);
    d->ui->buttonBox->button(QDialogButtonBox::Apply)->click();
    d->ui->buttonBox->button(QDialogButtonBox::Apply)->click();
    // The flag tells the receiver which button was pressed: -1 for Preview, which may be repeated
    // and keeps the dialog open, 1 for Apply, which closes it, and 0 for Cancel or Escape.
    QCOMPARE(flags, (QList<int>{-1, -1}));
    QVERIFY(d->isVisible());
    d->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(flags, (QList<int>{-1, -1, 1}));
    QCOMPARE(visible, (QList<bool>{true, true, true})); // sent before it closes
    QVERIFY(!d->isVisible());
    // The deletion waits for the event loop, so the check is retried while events are processed.
    // Testing the pointer once, straight after the click, would be too early.
    QTRY_VERIFY(d.isNull()); // deleted on close

    QPointer<Baselineadjust> c = new Baselineadjust;
    c->show();
    QSignalSpy spy(c.data(), &Baselineadjust::applysignal);
    QTest::keyClick(c, Qt::Key_Escape);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toInt(), 0);
    QTRY_VERIFY(c.isNull());
}

void TracetoolsTest::baselineSegmentRefusal()
{
    QPointer<Baselineadjust> d = new Baselineadjust;
    d->show();
    QList<int> flags;
    QObject::connect(d, &Baselineadjust::applysignal,
                     [&](int flag, const ValueDict &) { flags << flag; });
    d->ui->lineEdit_segment->clear();
    // getValue throws on the empty field when it is called directly. When a button starts the same
    // reading, the dialog turns the failure into a message, sends no signal and stays open. Two
    // clicks therefore give two messages and an empty list of flags.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, d->getValue());
    d->ui->buttonBox->button(QDialogButtonBox::Apply)->click();
    d->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    QVERIFY(flags.isEmpty());
    QVERIFY(d->isVisible());
    QCOMPARE(m_asker.asked.size(), 2);
    QVERIFY2(m_asker.asked[0].contains("segmentation"), qPrintable(m_asker.asked[0]));
    // Cancel is never blocked by the field.
    d->ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(flags, QList<int>{0});
    QTRY_VERIFY(d.isNull());
}

namespace {

// Presses a button of the modal dialog that opens next.
template <class D> void pressLater(D *d, QDialogButtonBox::StandardButton b)
{
    // Has to be called before getValue, which blocks in the dialog's own event loop. The zero
    // timer cannot fire until that loop runs, and by then the dialog is open. Passing d as the
    // context drops the click if the dialog is destroyed first.
    QTimer::singleShot(0, d, [d, b] { d->ui->buttonBox->button(b)->click(); });
}

} // namespace

void TracetoolsTest::smallForms_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QSize>("lo");
    QTest::addColumn<QSize>("hi");
    QTest::addColumn<QString>("caption");
    // Lower and upper size bounds shared by many rows. h25 with wide fixes the height at 25 and
    // leaves the width open, and h25 with {120, 25} also limits the width to 120.
    const QSize h25(0, 25), none(0, 0), free(kMax, kMax), wide(kMax, 25);
    struct Row {
        const char *form, *name, *cls, *cell;
        QSize lo, hi;
        const char *caption;
    };
    // A cell reads row, column, row span, column span: "2,1,1,2" puts lineEdit_expr in the third
    // row, starting at the second column and covering two. An empty cell skips the grid check.
    // Captions are compared letter by letter, so a text changed in a form has to be changed here
    // too.
    const Row rows[] = {
        {"iv", "label_2", "QLabel", "0,0,1,1", h25, free, "Voltage Channel"},
        {"iv", "comboBox_vols", "QComboBox", "0,1,1,1", h25, free, ""},
        {"iv", "label", "QLabel", "1,0,1,1", h25, free, "Curent Channel"},
        {"iv", "comboBox_curr", "QComboBox", "1,1,1,1", h25, free, ""},
        {"iv", "radioButton", "QRadioButton", "2,0,1,1", h25, free, "between Curose"},
        {"iv", "radioButton_2", "QRadioButton", "2,1,1,1", h25, free, "Full Trace"},
        {"span", "label_15", "QLabel", "0,0,1,1", none, {80, kMax}, "Data Range:"},
        {"span", "radioButton", "QRadioButton", "0,1,1,1", h25, {120, 25}, "between curose"},
        {"span", "radioButton_2", "QRadioButton", "0,2,1,1", h25, {120, 25}, "Full Trace"},
        {"expr", "label_2", "QLabel", "1,0,1,1", none, free, "dataspan"},
        {"expr", "radioButton_incursor", "QRadioButton", "1,1,1,1", h25, wide, "In cursor"},
        {"expr", "radioButton_fulltrace", "QRadioButton", "1,2,1,1", h25, wide, "Full trace"},
        {"expr", "label", "QLabel", "2,0,1,1", h25, wide, "expression"},
        {"expr", "lineEdit_expr", "QLineEdit", "2,1,1,2", h25, wide, ""},
        {"expr", "pbt_localvar", "QPushButton", "3,0,1,1", h25, {200, 25}, "local var"},
        {"expr", "pbt_operate", "QPushButton", "3,1,1,1", h25, {200, 25}, "Operator"},
        {"expr", "pbt_func", "QPushButton", "3,2,1,1", h25, wide, "Functions"},
        {"drop", "pushButton", "QPushButton", "", h25, wide, "Add Data Range"},
        {"drop", "buttonBox", "QDialogButtonBox", "", h25, wide, ""},
    };
    // The form is part of the row name because object names such as radioButton and label occur in
    // more than one form.
    for (const Row &r : rows)
        QTest::newRow(qPrintable(QString(r.form) + " " + r.name))
            << r.form << r.name << r.cls << r.cell << r.lo << r.hi << r.caption;
}

void TracetoolsTest::smallForms()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QString, cls);
    QFETCH(QString, cell);
    QFETCH(QSize, lo);
    QFETCH(QSize, hi);
    QFETCH(QString, caption);
    QDialog d;
    QString context;
    QSize size, minSize(0, 0), maxSize(kMax, kMax);
    // Only the object that belongs to the current row is filled by setupUi. The widget pointers of
    // the other three are not set, so later code may use them only under the same test of form.
    Ui::DialogIV iv;
    Ui::Dialog_dataspan span;
    Ui::DateEvalDialog ex;
    Ui::Dialog_dropdata drop;
    if (form == "iv")
        iv.setupUi(&d), context = "DialogIV", size = {321, 139};
    else if (form == "span")
        span.setupUi(&d), context = "Dialog_dataspan", size = {294, 101}, maxSize = {345, 110};
    else if (form == "expr")
        ex.setupUi(&d), context = "DateEvalDialog", size = {385, 162}, minSize = {385, 162},
                        maxSize = {390, 170};
    else
        drop.setupUi(&d), context = "Dialog_dropdata", size = {200, 84}, minSize = {200, 84},
                          maxSize = {300, 84};
    // The fresh dialog has no object name, so setupUi gives it the one from the form. The end of
    // this test covers the other case, where a name set beforehand is kept.
    QCOMPARE(d.objectName(), context);
    QCOMPARE(d.windowTitle(), QString("Dialog"));
    QCOMPARE(d.size(), size);
    QCOMPARE(d.minimumSize(), minSize);
    QCOMPARE(d.maximumSize(), maxSize);
    QWidget *w = test::checkedChild(&d, name, cls.toLatin1(), lo, hi);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), &d);
    if (!cell.isEmpty()) {
        auto *grid = d.findChild<QGridLayout *>("gridLayout");
        QCOMPARE(gridPlace(grid, w), cell);
    }
    if (auto *l = qobject_cast<QLabel *>(w)) {
        QCOMPARE(l->text(), caption);
        if (form != "iv")
            QCOMPARE(l->alignment(), Qt::Alignment(Qt::AlignCenter));
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        QCOMPARE(b->text(), caption);
    }
    auto *box = d.findChild<QDialogButtonBox *>("buttonBox");
    QCOMPARE(box->standardButtons(), QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    QVERIFY(box->centerButtons());
    // The range pairs start as the forms say and exclude each other.
    if (form == "iv") {
        QVERIFY(iv.radioButton->isChecked() && !iv.radioButton_2->isChecked());
        iv.radioButton_2->setChecked(true);
        QVERIFY(!iv.radioButton->isChecked());
        // The form brings empty channel lists. IvCurve fills them from the names passed to its
        // constructor.
        QCOMPARE(iv.comboBox_vols->count() + iv.comboBox_curr->count(), 0);
    } else if (form == "span") {
        QVERIFY(span.radioButton_2->isChecked() && !span.radioButton->isChecked());
    } else if (form == "expr") {
        // Neither button is checked in the bare form. The starting choice is made by DataEvalDia,
        // where evalDialog expects "In cursor" to be checked.
        QVERIFY(!ex.radioButton_incursor->isChecked() && !ex.radioButton_fulltrace->isChecked());
    }
    QDialog named;
    named.setObjectName("kept");
    Ui::DialogIV again;
    again.setupUi(&named);
    QCOMPARE(named.objectName(), QString("kept"));
}

void TracetoolsTest::ownForms_data()
{
    // The denoise and filter forms: fields, ranges and starting values, lists.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("items");
    // One row layout serves three kinds of widget. Spin boxes use lo, hi and value and leave items
    // empty, while combo boxes use items and have zeros that are not looked at.
    struct Row {
        const char *form, *name, *cls;
        double lo, hi, value;
        QStringList items;
    };
    const Row rows[] = {
        {"denoise", "spinBox_wl", "QSpinBox", 1, 1000001, 11, {}},
        {"denoise", "spinBox_poly", "QSpinBox", 0, 50, 3, {}},
        {"denoise", "spinBox_deriv", "QSpinBox", 0, 50, 0, {}},
        {"denoise", "spinBox_delta", "QDoubleSpinBox", 0.001, 1e9, 1, {}},
        {"denoise",
         "comboBox_sfmode",
         "QComboBox",
         0,
         0,
         0,
         {"interp", "mirror", "constant", "nearest", "wrap"}},
        {"denoise", "spinBox_wavelevel", "QSpinBox", 0, 30, 0, {}},
        {"denoise", "lowessfrac", "QSpinBox", 1, 100, 5, {}},
        {"denoise", "spinBox_kernelsize", "QSpinBox", 1, 1000001, 3, {}},
        {"denoise", "spinBox_block_size_sec", "QDoubleSpinBox", 0.001, 1e6, 0.1, {}},
        {"denoise", "spinBox_clip_size", "QSpinBox", 1, 100000000, 100, {}},
        {"denoise", "spinBox_whitening_pctvar", "QDoubleSpinBox", 0.01, 100, 90, {}},
        {"denoise", "spinBox_denom_threshold", "QDoubleSpinBox", 0, 1e9, 1, {}},
        {"filter",
         "comboBox_filtertype",
         "QComboBox",
         0,
         0,
         0,
         {"butter", "cheby1", "cheby2", "ellip", "bessel"}},
        {"filter", "comboBox_method", "QComboBox", 0, 0, 0, {"odd", "even", "constant", "none"}},
        {"filter", "spinBox_low", "QDoubleSpinBox", 0, 1e9, 1000, {}},
        {"filter", "spinBox_high", "QDoubleSpinBox", 0, 1e9, 10000, {}},
        {"filter", "spinBox_order", "QSpinBox", 1, 40, 4, {}},
    };
    // The object name is enough as a row name here, since no name in the table occurs in both
    // forms.
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.form << r.name << r.cls << r.lo << r.hi << r.value << r.items;
}

void TracetoolsTest::ownForms()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QString, cls);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, value);
    QFETCH(QStringList, items);
    QDialog d;
    Ui::DenoiseDialog dn;
    Ui::FDialog fl;
    if (form == "denoise")
        dn.setupUi(&d);
    else
        fl.setupUi(&d);
    auto *w = d.findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->metaObject()->className(), cls.toLatin1());
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        // The table keeps its limits as doubles, which hold whole numbers of this size exactly, so
        // the conversion to int loses nothing.
        QCOMPARE(s->minimum(), int(lo));
        QCOMPARE(s->maximum(), int(hi));
        QCOMPARE(s->value(), int(value));
    } else if (auto *s = qobject_cast<QDoubleSpinBox *>(w)) {
        // A QDoubleSpinBox rounds its limits to the decimals it shows. A minimum of 0.001
        // therefore also proves that the field keeps at least three places.
        QCOMPARE(s->minimum(), lo);
        QCOMPARE(s->maximum(), hi);
        QCOMPARE(s->value(), value);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        QStringList t;
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
        QCOMPARE(t, items);
    }
    auto *box = d.findChild<QDialogButtonBox *>("buttonBox");
    QCOMPARE(box->standardButtons(),
             QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    if (form == "filter") {
        // One band button is always checked; its caption is the band type sent.
        QStringList bands;
        for (QAbstractButton *b : fl.buttonGroup->buttons())
            bands << b->text();
        QCOMPARE(bands, (QStringList{"lowpass", "highpass", "bandpass", "bandstop"}));
        QVERIFY(fl.buttonGroup->checkedButton() && fl.buttonGroup->exclusive());
        QVERIFY(fl.radioButton_8->isChecked() && !fl.radioButton_7->isChecked());
    } else {
        QVERIFY(dn.radioButton_2->isChecked() && !dn.radioButton->isChecked());
    }
}

void TracetoolsTest::ivCurve()
{
    const QStringList chns{"a", "b", "c"};
    {
        IvCurve d(nullptr, chns);
        QCOMPARE(d.windowTitle(), QString("IV Curve"));
        pressLater(&d, QDialogButtonBox::Ok);
        const auto v = d.getValue();
        QVERIFY(v);
        QCOMPARE(keyTypes(*v, 0), QString("vch:s Ich:s dataspan:b"));
        // With several channels the dialog starts with the second as the voltage channel and the
        // first as the current channel, hence "b" and "a".
        QCOMPARE(v->at("vch").text(), std::string("b"));
        QCOMPARE(v->at("Ich").text(), std::string("a"));
        QCOMPARE(v->at("dataspan").toBool(), true);
    }
    {
        IvCurve d(nullptr, chns);
        d.ui->radioButton_2->setChecked(true);
        pressLater(&d, QDialogButtonBox::Ok);
        QCOMPARE(d.getValue()->at("dataspan").toBool(), false);
    }
    {
        IvCurve d(nullptr, chns);
        pressLater(&d, QDialogButtonBox::Cancel);
        QVERIFY(!d.getValue());
    }
    {
        // One channel: no second entry, so the voltage channel reads empty.
        IvCurve d(nullptr, {"a"});
        // value() reads the fields without opening the dialog, so no button press has to be queued
        // here.
        QCOMPARE(d.value().at("vch").text(), std::string());
        QCOMPARE(d.value().at("Ich").text(), std::string("a"));
    }
}

void TracetoolsTest::dataSelect()
{
    {
        DataSelect d;
        pressLater(&d, QDialogButtonBox::Ok);
        // The optional separates three outcomes: true for the range between the cursors, false for
        // the full trace, which is the starting choice, and empty for Cancel. Callers must test
        // for a value before they read it, since false is a valid answer.
        QCOMPARE(d.getValue(), std::optional<bool>(false));
    }
    {
        DataSelect d;
        d.ui->radioButton->setChecked(true);
        pressLater(&d, QDialogButtonBox::Ok);
        QCOMPARE(d.getValue(), std::optional<bool>(true));
    }
    {
        DataSelect d;
        pressLater(&d, QDialogButtonBox::Cancel);
        QVERIFY(!d.getValue().has_value());
    }
}

void TracetoolsTest::denoiseRecord()
{
    Denoise d;
    QCOMPARE(d.windowTitle(), QString("Denoise"));
    QCOMPARE(d.ui->comboBox_wavelet->currentText(), QString("db4"));
    QCOMPARE(d.ui->comboBox_wavemode->currentText(), QString("symmetric"));
    QVERIFY(d.ui->tabWidget->tabBar()->isHidden());
    QStringList methods;
    for (int i = 0; i < d.ui->comboBox_method->count(); ++i)
        methods << d.ui->comboBox_method->itemText(i);
    QCOMPARE(methods, (QStringList{"savgol_filter", "wavelets", "lowess", "medfilt", "nlm"}));
    // Only wavelets the discrete transform takes; the continuous ones are not offered.
    QVERIFY(d.ui->comboBox_wavelet->count() > 50);
    QCOMPARE(d.ui->comboBox_wavelet->findText("morl"), -1);
    QCOMPARE(d.ui->comboBox_wavelet->findText("cmor"), -1);
    // The objects are thrown away at once. The point is that the constructor accepts each name in
    // the list, as an exception would fail the test.
    for (int i = 0; i < d.ui->comboBox_wavelet->count(); ++i)
        dsp::Wavelet(d.ui->comboBox_wavelet->itemText(i).toStdString());
    QCOMPARE(d.ui->comboBox_wavemode->count(), int(dsp::modes().size()));

    // The record is nested: method and index on the outside, and the fields of the chosen page in
    // a dictionary of their own under parm.
    QCOMPARE(keyTypes(d.getValue(), 0), QString("method:s index:b parm:d"));
    QCOMPARE(keyTypes(d.getValue().at("parm").dict(), 0),
             QString("window_length:i polyorder:i deriv:i delta:f mode:s"));
    d.ui->comboBox_method->setCurrentText("wavelets");
    QCOMPARE(d.ui->tabWidget->currentIndex(), 1);
    QCOMPARE(keyTypes(d.getValue().at("parm").dict(), 0), QString("wavelet:s mode:s level:N"));
    // The level steps over 1 both ways; 1 cannot be typed either.
    QSpinBox *level = d.ui->spinBox_wavelevel;
    // From 0, one step up lands on 2, and one step down from there returns to 0. Zero is sent as
    // None, as the type string above shows, and a level such as 3 is sent as that number.
    level->stepBy(1);
    QCOMPARE(level->value(), 2);
    level->stepBy(-1);
    QCOMPARE(level->value(), 0);
    level->setValue(3);
    QCOMPARE(d.getValue().at("parm").dict().at("level").toInt(), 3);
    level->setValue(1);
    QVERIFY(level->value() != 1);
    d.ui->comboBox_method->setCurrentText("lowess");
    d.ui->lowessfrac->setValue(5);
    // The field holds a percentage and the record a fraction: 5 becomes 0.05 and 100 becomes 1.0.
    QCOMPARE(d.getValue().at("parm").dict().at("frac").toDouble(), 0.05);
    d.ui->lowessfrac->setValue(100);
    QCOMPARE(d.getValue().at("parm").dict().at("frac").toDouble(), 1.0);
    d.ui->comboBox_method->setCurrentText("medfilt");
    QCOMPARE(keyTypes(d.getValue().at("parm").dict(), 0), QString("kernel_size:i"));
    d.ui->comboBox_method->setCurrentText("nlm");
    QCOMPARE(keyTypes(d.getValue().at("parm").dict(), 0),
             QString("block_size_sec:f clip_size:i whitening_pctvar:f denom_threshold:f"));
    // For a method without a page of its own the parm entry is left out altogether, not sent as an
    // empty dictionary.
    d.ui->comboBox_method->addItem("other");
    d.ui->comboBox_method->setCurrentText("other");
    QCOMPARE(keyTypes(d.getValue(), 0), QString("method:s index:b"));
}

void TracetoolsTest::denoiseReachesDenoisers()
{
    // The starting values of each page are taken by the denoisers, one value per sample.
    std::vector<double> y(512), t(512);
    for (size_t i = 0; i < y.size(); ++i)
        t[i] = double(i) * 1e-4, y[i] = std::sin(double(i) / 20) + 0.1 * std::cos(double(i));
    Denoise d;
    for (const char *m : {"savgol_filter", "wavelets", "lowess", "medfilt"}) {
        d.ui->comboBox_method->setCurrentText(m);
        // Copied into a local because getValue returns a temporary, which is gone at the end of
        // this statement.
        const ValueDict p = d.getValue().at("parm").dict();
        std::vector<double> out;
        if (QString(m) == "savgol_filter")
            out = savgol_filter(y, p);
        else if (QString(m) == "wavelets")
            out = wavelet_denoising(y, p);
        else if (QString(m) == "lowess")
            out = lowess(y, t, p);
        else
            out = medfilt(y, p);
        QCOMPARE(out.size(), y.size());
        // A coarse check on purpose. The input has a sum of squares of about 250, so the limit of
        // 1.0 rejects an output that is zero or nearly so and says nothing about the quality of
        // the smoothing.
        double energy = 0;
        for (double v : out)
            energy += v * v;
        QVERIFY2(energy > 1.0, m); // not zeroed
    }
}

void TracetoolsTest::denoiseProtocol()
{
    QPointer<Denoise> d = new Denoise;
    d->show();
    QList<int> flags;
    QList<std::optional<ValueDict>> sent;
    QObject::connect(d, &Denoise::applysignal, [&](int f, const std::optional<ValueDict> &p) {
        flags << f;
        sent << p;
        QVERIFY(d->isVisible());
    });
    d->ui->buttonBox->button(QDialogButtonBox::Apply)->click();
    d->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(flags, (QList<int>{-1, 1}));
    // Nothing is edited between the two clicks, so Preview and Apply must send equal records. Both
    // optionals are tested before they are read.
    QVERIFY(sent[0] && sent[1] && *sent[0] == *sent[1]);
    QTRY_VERIFY(d.isNull());

    // A field the method cannot take is refused by name; the dialog stays; Cancel sends none.
    QPointer<Denoise> e = new Denoise;
    e->show();
    flags.clear();
    sent.clear();
    QObject::connect(e, &Denoise::applysignal, [&](int f, const std::optional<ValueDict> &p) {
        flags << f;
        sent << p;
    });
    e->ui->comboBox_method->setCurrentText("medfilt");
    // The spin box itself allows 4, as its range runs from 1 to 1000001. The refusal therefore
    // comes when the record is sent, and the message has to name kernel_size so the user can find
    // the field. The window length of 10 below goes the same way.
    e->ui->spinBox_kernelsize->setValue(4);
    e->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    QVERIFY(flags.isEmpty() && e->isVisible());
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY2(m_asker.asked[0].contains("kernel_size"), qPrintable(m_asker.asked[0]));
    e->ui->comboBox_method->setCurrentText("savgol_filter");
    e->ui->spinBox_wl->setValue(10);
    e->ui->buttonBox->button(QDialogButtonBox::Apply)->click();
    QVERIFY2(m_asker.asked.last().contains("window_length"), qPrintable(m_asker.asked.last()));
    QTest::keyClick(e, Qt::Key_Escape);
    // The only flag is the 0 from Escape, which shows that neither refused click sent a signal.
    // Its record is empty, unlike those of Preview and Apply.
    QCOMPARE(flags, QList<int>{0});
    QVERIFY(!sent[0]);
    QTRY_VERIFY(e.isNull());
}

void TracetoolsTest::evalDialog()
{
    const QStringList funcs = DataEvalDia::functionNames();
    QVERIFY(funcs.contains("sin") && funcs.contains("arctan2"));
    QCOMPARE(funcs.size(), int(expr::functionNames(expr::Dialect::Numexpr).size()));
    {
        // The variable "sin" has the same name as a function on purpose. Names are not merged: the
        // completer lists it twice, once from the functions and once from the variables, and the
        // variable menu keeps its own entry.
        DataEvalDia d(nullptr, {}, {"I", "sin"});
        QCOMPARE(d.windowTitle(), QString("Data Eval"));
        QVERIFY(d.ui->radioButton_incursor->isChecked());
        QVERIFY(d.ui->lineEdit_expr->isClearButtonEnabled());
        QStringList words;
        for (int i = 0; i < d.compModel->rowCount(); ++i)
            words << d.compModel->item(i)->text();
        QCOMPARE(words, funcs + QStringList({"I", "sin"}));
        auto texts = [](QMenu *m) {
            QStringList t;
            for (QAction *a : m->actions())
                t << a->text();
            return t;
        };
        QStringList called;
        for (const QString &f : funcs)
            called << f + "()";
        QCOMPARE(texts(d.funmenu), called);
        // The positions matter below: actions()[3] is the division entry, whose text starts with a
        // blank.
        QCOMPARE(texts(d.opmenu), (QStringList{"+", "-", "*", " /", "**", "%", "<<", ">>"}));
        QCOMPARE(texts(d.varmenu), (QStringList{"I", "sin"}));
        QCOMPARE(d.ui->pbt_func->menu(), d.funmenu);
        QCOMPARE(d.linecompleter->filterMode(), Qt::MatchContains);
        QCOMPARE(d.linecompleter->caseSensitivity(), Qt::CaseSensitive);
        QCOMPARE(d.ui->lineEdit_expr->completer(), d.linecompleter);

        // Insertion at the cursor, over a selection; division keeps its blank.
        QLineEdit *line = d.ui->lineEdit_expr;
        d.varmenu->actions()[0]->trigger();
        d.opmenu->actions()[3]->trigger();
        QCOMPARE(line->text(), QString("I /"));
        // Selects the "I" of "I /", which the function call then replaces, giving "sin() /". The
        // cursor ends at position 5, just behind the closing bracket.
        line->setSelection(0, 1);
        // The menu was compared with funcs above and has the same order, so an index into funcs
        // also finds the matching action.
        d.funmenu->actions()[funcs.indexOf("sin")]->trigger();
        QCOMPARE(line->text(), QString("sin() /"));
        QCOMPARE(line->cursorPosition(), 5);

        d.ui->radioButton_fulltrace->setChecked(true);
        line->clear();
        pressLater(&d, QDialogButtonBox::Ok);
        const auto v = d.getValue();
        QVERIFY(v);
        QCOMPARE(keyTypes(*v, 0), QString("index:b expr:s"));
        QCOMPARE(v->at("index").toBool(), false);
        // An empty expression is not refused. It arrives as an empty string inside a record, which
        // is different from Cancel, where there is no record.
        QCOMPARE(v->at("expr").text(), std::string());
    }
    {
        DataEvalDia d;
        QVERIFY(d.varmenu->actions().isEmpty());
        d.ui->lineEdit_expr->setText("a + b");
        pressLater(&d, QDialogButtonBox::Cancel);
        QVERIFY(!d.getValue());
    }
    {
        DataEvalDia d;
        // The event is sent directly to the dialog, as no title bar button can be pressed here.
        // The asker records the address, so the test can tell which help page each dialog asks for
        // without starting a browser.
        QEvent e(QEvent::EnterWhatsThisMode);
        QApplication::sendEvent(&d, &e);
        QCOMPARE(m_asker.opened.size(), 1);
        QVERIFY(m_asker.opened[0].toString().contains("numexpr"));
        Baselineadjust b;
        QApplication::sendEvent(&b, &e);
        QCOMPARE(m_asker.opened.size(), 2);
        QVERIFY(m_asker.opened[1].toString().contains("pybaselines"));
    }
}

void TracetoolsTest::dropDialog()
{
    QPointer<WaitDropdata> d = new WaitDropdata("Wait Drop data");
    QCOMPARE(d->windowTitle(), QString("Wait Drop data"));
    QVERIFY(d->testAttribute(Qt::WA_DeleteOnClose));
    d->show();
    // Its title fits beside the title bar's buttons; a short one keeps the form's width.
    QVERIFY(d->width() >= d->fontMetrics().horizontalAdvance(d->windowTitle()) + 150);
    QSignalSpy add(d.data(), &WaitDropdata::addsignal);
    QStringList order;
    // Both handlers write to the same list, which makes the order of the two signals visible:
    // applysignal has to come before accepted.
    QObject::connect(d, &WaitDropdata::applysignal,
                     [&](bool a) { order << (a ? "apply" : "drop"); });
    QObject::connect(d, &QDialog::accepted, [&] { order << "accepted"; });
    for (int i = 0; i < 3; ++i)
        d->ui->pushButton->click();
    QCOMPARE(add.count(), 3);
    QVERIFY(add[0][0].toBool());
    QVERIFY(d->isVisible());
    d->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(order, (QStringList{"apply", "accepted"}));
    QTRY_VERIFY(d.isNull());

    QPointer<WaitDropdata> e = new WaitDropdata("x");
    e->show();
    // The form's own width is 200, and the title "x" is too short to widen the dialog.
    QCOMPARE(e->width(), 200);
    QSignalSpy apply(e.data(), &WaitDropdata::applysignal);
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(apply.count(), 1);
    QCOMPARE(apply[0][0].toBool(), false);
    QTRY_VERIFY(e.isNull());
}

void TracetoolsTest::filterRecord()
{
    QPointer<DataFilter> d = new DataFilter;
    QCOMPARE(d->windowTitle(), QString("Filter"));
    QCOMPARE(d->ui->buttonBox->button(QDialogButtonBox::Ok)->text(), QString("Apply"));
    QCOMPARE(d->ui->buttonBox->button(QDialogButtonBox::Apply)->text(), QString("Preview"));
    QCOMPARE(keyTypes(d->getValue(), 0),
             QString("filtertype:s padmethod:s btype:s low:f high:f order:i index:b"));
    d->show();
    QList<int> flags;
    QList<std::optional<ValueDict>> sent;
    QObject::connect(d, &DataFilter::applysignal, [&](int f, const std::optional<ValueDict> &p) {
        flags << f;
        sent << p;
    });
    auto *preview = d->ui->buttonBox->button(QDialogButtonBox::Apply);
    // The order is changed between clicks to show that each Preview reads the fields anew while
    // the dialog stays open. The records sent carry 2, 3 and 4.
    for (int order : {2, 3, 4}) {
        d->ui->spinBox_order->setValue(order);
        preview->click();
    }
    QCOMPARE(flags, (QList<int>{-1, -1, -1}));
    QCOMPARE(sent[0]->at("order").toInt(), 2);
    QCOMPARE(sent[2]->at("order").toInt(), 4);
    // A band whose edges cross is refused, naming the field.
    d->ui->radioButton_3->setChecked(true);
    // The low edge of 500 lies above the high edge of 100, so this click sends nothing and the
    // count of flags stays at 3. With 900 as the high edge the same fields are accepted.
    d->ui->spinBox_low->setValue(500);
    d->ui->spinBox_high->setValue(100);
    preview->click();
    QCOMPARE(flags.size(), 3);
    // value(0) gives an empty string when no message was shown, so the check fails in the normal
    // way instead of reading past the end of the list.
    QVERIFY2(m_asker.asked.value(0).contains("high"), qPrintable(m_asker.asked.value(0)));
    d->ui->spinBox_high->setValue(900);
    d->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(flags.last(), 1);
    QCOMPARE(sent.last()->at("btype").text(), std::string("bandpass"));
    QCOMPARE(sent.last()->at("high").toDouble(), 900.0);
    QVERIFY(!d->isVisible());
    // Deletes the dialog by hand after it was closed. Were it already gone, the QPointer would be
    // null and the delete would do nothing.
    delete d;

    // This dialog is on the stack and gets closed by Cancel below, which is valid only while
    // DataFilter does not delete itself on closing. Giving it WA_DeleteOnClose would mean creating
    // it with new here.
    DataFilter c;
    c.show();
    QSignalSpy spy(&c, &DataFilter::applysignal);
    c.ui->buttonBox->button(QDialogButtonBox::Apply)->click();
    c.ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy[1][0].toInt(), 0);
    QVERIFY(!spy[1][1].value<std::optional<ValueDict>>());
}

void TracetoolsTest::filterEngineTakesEveryChoice()
{
    std::vector<double> y(2000);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = std::sin(double(i) / 5) + std::sin(double(i) / 50);
    const SampleArray samples = SampleArray::fromVector(y);
    DataFilter d;
    // The low edge lies below the high edge, so bandpass and bandstop have a valid range as well.
    // The loops then try 5 filter types, 4 padding methods and 4 bands, 80 combinations in all.
    d.ui->spinBox_low->setValue(500);
    d.ui->spinBox_high->setValue(2000);
    for (int t = 0; t < d.ui->comboBox_filtertype->count(); ++t)
        for (int m = 0; m < d.ui->comboBox_method->count(); ++m)
            for (QAbstractButton *b : d.ui->buttonGroup->buttons()) {
                d.ui->comboBox_filtertype->setCurrentIndex(t);
                d.ui->comboBox_method->setCurrentIndex(m);
                // The group is exclusive, so checking one button releases the previous one.
                b->setChecked(true);
                const ValueDict parm = d.getValue();
                OrvFilter f(samples, parm, 10000.0);
                QCOMPARE(f.run().size(), y.size());
            }
}

// Pictures of every dialog for a look by eye: ORVANE_SHOT_DIR=dir, under a real display.
void TracetoolsTest::screenshots()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("ORVANE_SHOT_DIR not set");
    // A failed check in the lambda ends only this picture, and the following ones are still taken.
    auto shoot = [&](QDialog *d, const QString &name) {
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QTest::qWait(50);
        QVERIFY(d->grab().save(dir + "/" + name + ".png"));
        // Hidden rather than closed: the baseline dialog is on the stack and deletes itself on
        // closing, and it is needed again for the next picture.
        d->hide();
    };
    Baselineadjust b;
    shoot(&b, "baseline_poly");
    choose(b, "morphological", "mpspline");
    shoot(&b, "baseline_mpspline");
    choose(b, "classification", "cwt_br");
    shoot(&b, "baseline_cwt_br");
    IvCurve iv(nullptr, {"Vm", "Im"});
    shoot(&iv, "ivcurve");
    DataSelect span;
    shoot(&span, "dataspan");
    Denoise dn;
    shoot(&dn, "denoise_savgol");
    dn.ui->comboBox_method->setCurrentText("wavelets");
    shoot(&dn, "denoise_wavelets");
    DataEvalDia ev(nullptr, {}, {"Im", "Vm"});
    shoot(&ev, "expression");
    WaitDropdata drop("Wait Drop data");
    shoot(&drop, "dropdata");
    DataFilter f;
    shoot(&f, "filter");
}

// The moc output included below has to follow the class, because the class with Q_OBJECT is
// defined in this source file and not in a header.
ORVANE_QTEST_MAIN(TracetoolsTest)
#include "tracetools_test.moc"
