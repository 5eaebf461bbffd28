// The curve-fitting window: its form as laid out, the model-kind switch, the start-value table,
// model building, the fit range, fits on the worker (status, Stop, Apply from the snapshot),
// and the report chunks against pandas/lmfit (tools/oracles/fit_window.py).
#include "apps/curveFitting/fitparmmodel.h"
#include "apps/curveFitting/fitparmtable.h"
#include "apps/curveFitting/fittingentry.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "lib/parallel/threads.h"
#include "lib/plot/figure.h"
#include "support/chineseshots.h"
#include "support/testsupport.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/guitestsupport.h"

#include "ui_fittingform.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <qcustomplot.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>

using namespace orvane;
using namespace orvane::curveFitting;

namespace {

// The function-local static parses the reference data on the first call and keeps it until the
// program ends, so the reference returned here, and references taken into it as in
// resultSheetLaidOutAsPandas, stay valid for the whole run.
const nlohmann::json &fixture()
{
    static const nlohmann::json j =
        nlohmann::json::parse(test::readFile(test::dataPath("curveFitting/fitwindow.json")));
    return j;
}

// JSON has no literal for NaN or infinity, so such values arrive as strings. "nan" and "inf" are
// matched by name and every other string becomes negative infinity. Anything that is not a string
// must be a number: a null makes get<double> throw, so callers sort nulls out first.
double jnum(const nlohmann::json &v)
{
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        return s == "nan" ? std::nan("") : s == "inf" ? HUGE_VAL : -HUGE_VAL;
    }
    return v.get<double>();
}

// Rebuilds a parameter set from its JSON list, in list order. The value must be a plain number,
// while the standard error may also be "nan" or "inf" because it goes through jnum. A null
// standard error leaves stdErr as add() made it.
fit::Parameters paramsOf(const nlohmann::json &list)
{
    fit::Parameters p;
    for (const auto &e : list) {
        // q refers to the entry inside p, so it is used up before the next add().
        fit::Parameter &q = p.add(e["name"].get<std::string>(), e["value"].get<double>());
        if (!e["stderr"].is_null())
            q.stdErr = jnum(e["stderr"]);
    }
    return p;
}

std::vector<double> nums(const nlohmann::json &v)
{
    std::vector<double> out;
    for (const auto &e : v)
        out.push_back(jnum(e));
    return out;
}

// A sheet of the given columns, named by the Name row "x", "y", "z", ...
OrvArrayPtr sheetOf(const std::vector<std::vector<double>> &cols)
{
    // There are labels for four columns, so callers pass at most four. The second one, "current",
    // is what theSheetIsCheckedAtFit expects to find as the name of the y series. The window's
    // combo boxes address the same columns by the letters A, B, C.
    std::vector<std::pair<Value, frame::Column>> c;
    const char *names[] = {"time", "current", "third", "fourth"};
    for (size_t i = 0; i < cols.size(); ++i)
        c.emplace_back(Value(std::string(names[i])), frame::Column::float64(cols[i]));
    return std::make_shared<OrvArray>(frame::Frame::fromColumns(std::move(c)));
}

// The first three entries, joined by underscores, give the data-source text "Folder1_Table_Book1"
// that kindSwitchShowsPagesAndUnticksAutoParms checks. The sheet name is the stem of the result
// names, as in "Sheet1_fit0".
ValueDict sheetInfo()
{
    return ValueDict{{"rootitem", std::string("Folder1")},
                     {"childitem", std::string("Table")},
                     {"itemname", std::string("Book1")},
                     {"sheetname", std::string("Sheet1")}};
}
// Both entries matter to the window's constructor: sourcesTheWindowRefuses changes one or the
// other and expects an exception.
ValueDict sheetTag()
{
    return ValueDict{{"widgettype", std::string("Table")}, {"fitenabled", true}};
}

// A Gaussian of area 2, center 0.3 and sigma 0.7 without noise. The 0.98 is 2 * 0.7 * 0.7, and the
// peak is 2 / (0.7 * 2.5066), about 1.14. Since the curve is exact, the tests can ask for center
// and sigma to within 1e-6 and for an R-squared above 0.9999.
std::vector<double> gaussianY(const std::vector<double> &x)
{
    std::vector<double> y;
    for (double v : x)
        y.push_back(2.0 / (0.7 * std::sqrt(2 * M_PI)) * std::exp(-(v - 0.3) * (v - 0.3) / 0.98));
    return y;
}

// Both ends are included: for -4, 4 and 120 points the step is 8 / 119 and the last point is
// exactly b. n must be at least 2, because n - 1 is the divisor.
std::vector<double> linspace(double a, double b, int n)
{
    std::vector<double> x;
    for (int i = 0; i < n; ++i)
        x.push_back(a + (b - a) * i / (n - 1));
    return x;
}

// The third column repeats x. It gives the tests another y column to choose, so that they can
// change the selection after a fit.
std::unique_ptr<NonlinearFitting> gaussianWindow(int n = 120)
{
    const auto x = linspace(-4, 4, n);
    auto w = std::make_unique<NonlinearFitting>(nullptr, sheetOf({x, gaussianY(x), x}), sheetInfo(),
                                                sheetTag());
    // The unique_ptr owns the window. With delete-on-close left on, close() would destroy it
    // behind the pointer's back, the tests that go on using the window after closing it would
    // touch freed memory, and the pointer would delete it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

// Runs one whole fit. It expects runfit to have the worker going when it returns, so it does not
// suit a fit that fails to start. Labels, buttons and the snapshot can be read as soon as it
// returns. A QVERIFY that fails in here is recorded but leaves just this helper; the calling test
// carries on.
void fitAndWait(NonlinearFitting &w)
{
    w.runfit();
    QVERIFY(w.fitRunning());
    w.waitForFit();
    QVERIFY(!w.fitRunning());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one of the same name. The tests build their own windows and so share no fit state. What they do
// share is process-wide: the clipboard, the asker, the failure hook and the switch that makes
// thread starts fail. A test that sets one of the last three has to put it back.
class FittingEntryTest : public QObject {
    Q_OBJECT

private slots:
    // The canvas's base queued a drawing when made, which ran before the window's layout gave
    // the canvas its size; the first paint then drew the preview again.
    void previewDrawnOnceWhenShown()
    {
        auto w = gaussianWindow();
        QCustomPlot *canvas = w->findChild<QCustomPlot *>();
        QVERIFY(canvas);
        // The spy has to exist before show(), or a drawing made while the window is being shown
        // would go uncounted.
        QSignalSpy drawn(canvas, &QCustomPlot::afterReplot);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The first check waits for the count to reach one. The events still queued are then
        // served and the count is read again, since a second drawing would arrive just after the
        // first.
        QTRY_COMPARE_WITH_TIMEOUT(drawn.count(), 1, 60000);
        QCoreApplication::processEvents();
        QCOMPARE(drawn.count(), 1);
    }

    // A refit draws the preview once and shows it in one paint of the canvas: the refresh the
    // drawing queued showed the same buffers a second time.
    void aRefitPaintsThePreviewOnce()
    {
        auto w = gaussianWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCustomPlot *canvas = w->findChild<QCustomPlot *>();
        QVERIFY(canvas);
        // Adds one for each paint event the canvas gets and returns false so that the event still
        // reaches the canvas. It needs no Q_OBJECT, which a local class could not have, because it
        // merely overrides a virtual function.
        struct Counter : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        canvas->installEventFilter(&counter);
        QSignalSpy drawn(canvas, &QCustomPlot::afterReplot);
        // Every event the fit leaves behind is served, however many passes that takes.
        const auto settle = [] {
            // Serving one event can post another, so a single pass might end with a repaint still
            // queued and the counts below would come out too low.
            for (int i = 0; i < 20; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
        };
        settle();
        for (int fit = 0; fit < 3; ++fit) {
            const QImage before = canvas->grab().toImage();
            // The grab on the line before paints the canvas itself, so the counter is cleared
            // after it and before the fit. For the same reason the closing grab comes after both
            // counts have been compared.
            counter.paints = 0;
            drawn.clear();
            fitAndWait(*w);
            settle();
            QCOMPARE(drawn.count(), 1);
            QCOMPARE(counter.paints, 1);
            // What the paint showed is the drawing: a grab (which draws nothing new) agrees.
            if (fit > 0)
                QCOMPARE(canvas->grab().toImage(), before);
        }
    }

    // The form's objects: kind, parent, sizes, ranges, captions, first state.
    void formAsLaidOut()
    {
        QDialog host;
        Ui::Fittingform f;
        // The form is set up on a bare dialog, so these checks see it before NonlinearFitting
        // changes anything. The window, for one, starts with Auto Parms ticked and the tab bar
        // hidden, which is tested separately.
        f.setupUi(&host);
        QCOMPARE(host.objectName(), QStringLiteral("Fittingform"));
        QCOMPARE(host.size(), QSize(906, 729));
        QCOMPARE(host.windowTitle(), QStringLiteral("Curve Fit Tools"));
        struct Sized {
            QWidget *w;
            QSize min, max;
        };
        // This is Qt's QWIDGETSIZE_MAX, 2^24 - 1, the maximum a widget has when no limit was set.
        // An M in the table therefore means unlimited in that direction.
        const int M = 16777215;
        const Sized sized[] = {{f.widget, {0, 0}, {500, M}},
                               {f.comboBox_model, {200, 25}, {300, 25}},
                               {f.comboBox_degree, {200, 25}, {300, 25}},
                               {f.comboBox_mm1, {200, 25}, {200, 25}},
                               {f.comboBox_mm2, {200, 25}, {200, 25}},
                               {f.pushButton_4, {30, 25}, {30, 25}},
                               {f.checkBox, {0, 25}, {200, 25}},
                               {f.RangeTo, {0, 25}, {100, M}},
                               {f.rangeFrom, {0, 25}, {100, 25}},
                               {f.comboBox_methods, {80, 25}, {80, 25}},
                               {f.pbt_apply, {80, 30}, {80, 30}},
                               {f.pbt_fit, {80, 30}, {80, 30}},
                               {f.pbt_cancel, {80, 30}, {80, 30}},
                               {f.label_6, {0, 40}, {M, 40}},
                               {f.line, {0, 20}, {M, M}}};
        for (const Sized &s : sized) {
            QCOMPARE(s.w->minimumSize(), s.min);
            QCOMPARE(s.w->maximumSize(), s.max);
        }
        QCOMPARE(f.rangeFrom->decimals(), 4);
        QCOMPARE(f.rangeFrom->minimum(), -1e10);
        QCOMPARE(f.rangeFrom->maximum(), 1e12);
        QCOMPARE(f.RangeTo->decimals(), 4);
        QCOMPARE(f.RangeTo->minimum(), -1e23);
        QCOMPARE(f.RangeTo->maximum(), 1e33);
        QCOMPARE(f.checkBox->locale(), QLocale(QLocale::Chinese, QLocale::China));
        for (QPushButton *b : {f.pbt1, f.pbt2, f.pbt3}) {
            // In a dialog, Return can press an autoDefault button. With that off, confirming a
            // formula with Return cannot press one of these three and switch the model kind.
            QVERIFY(b->isCheckable() && b->isFlat() && !b->autoDefault());
            // The buttons do not exclude each other at form level and none starts checked. The
            // window manages them through its buttonGroup, where modelBuilding finds them under
            // the ids 0, 1 and 2.
            QVERIFY(!b->autoExclusive() && !b->isChecked());
        }
        const std::pair<QWidget *, const char *> captions[] = {{f.label_2, "Data of FigObj"},
                                                               {f.label, "DataSource"},
                                                               {f.label_3, "Xdata"},
                                                               {f.label_4, "Ydata"},
                                                               {f.label_9, "Results"},
                                                               {f.pbt1, "Build-in Model"},
                                                               {f.pbt2, "Multi Model"},
                                                               {f.pbt3, "Customed Model"},
                                                               {f.label_10, "Model:"},
                                                               {f.label_12, "Degree:"},
                                                               {f.label_13, "Equation:"},
                                                               {f.label_7, "+"},
                                                               {f.label_14, "From"},
                                                               {f.pushButton_4, "..."},
                                                               {f.checkBox, "Auto Parms"},
                                                               {f.checkBox_setrange, "FitRange:"},
                                                               {f.label_15, "To"},
                                                               {f.labelmsg, "idle..."},
                                                               {f.pbt_apply, "Apply"},
                                                               {f.pbt_fit, "Fit"},
                                                               {f.pbt_cancel, "Cancel"},
                                                               {f.label_8, "Method"}};
        for (const auto &[w, text] : captions) {
            // Labels, push buttons and check boxes have no common base class with a text() method,
            // so the caption is read as a property by name. A widget without that property gives
            // an empty string and fails the comparison.
            const QString shown = w->property("text").toString();
            QCOMPARE(shown, QString::fromLatin1(text));
        }
        QCOMPARE(f.tabWidget->count(), 3);
        QCOMPARE(f.tabWidget->tabText(2), QStringLiteral("Tab3"));
        QCOMPARE(f.tabWidget->currentIndex(), 0);
        QVERIFY(f.label_6->text().contains("Customed Model need set the initial value!"));
        QCOMPARE(f.label_6->font().pointSize(), 12);
        // The form's own connection: Auto Parms disables the start-value button.
        QVERIFY(f.pushButton_4->isEnabled());
        f.checkBox->setChecked(true);
        QVERIFY(!f.pushButton_4->isEnabled());
        // The field cell of the third row, counted as 2 from zero, and verticalLayout_6 are left
        // empty by the form.
        QVERIFY(f.formLayout->itemAt(2, QFormLayout::FieldRole) == nullptr);
        QCOMPARE(f.verticalLayout_6->count(), 0);
        int row = -1, col = -1, rs, cs;
        // If the widget were not in this layout, indexOf would give -1, getItemPosition would
        // leave row and col as they are, and the comparison would fail on their starting value of
        // -1. QPoint serves here as a pair, row first.
        f.gridLayout->getItemPosition(f.gridLayout->indexOf(f.comboBox_ydata), &row, &col, &rs,
                                      &cs);
        QCOMPARE(QPoint(row, col), QPoint(3, 1));
        // The same variables are filled again, this time for the button row: Cancel sits in row 0,
        // column 8.
        f.gridLayout_2->getItemPosition(f.gridLayout_2->indexOf(f.pbt_cancel), &row, &col, &rs,
                                        &cs);
        QCOMPARE(QPoint(row, col), QPoint(0, 8));
    }

    // A column the sheet lost after the window listed it is refused by name, not failed.
    // No tab order is set: in the window, focus passes the form's fields in the order the form
    // creates them, so the second model of a sum comes before the first and To before From.
    void focusFollowsCreation()
    {
        const QStringList expected{"comboBox_figobj",
                                   "lineEdit_datasource",
                                   "comboBox_xdata",
                                   "comboBox_ydata",
                                   "textBrowser",
                                   "pbt1",
                                   "pbt2",
                                   "pbt3",
                                   "tabWidget",
                                   "comboBox_model",
                                   "comboBox_degree",
                                   "comboBox_mm2",
                                   "comboBox_mm1",
                                   "lineEdit_func",
                                   "pushButton_4",
                                   "checkBox",
                                   "checkBox_setrange",
                                   "RangeTo",
                                   "rangeFrom",
                                   "comboBox_methods",
                                   "pbt_apply",
                                   "pbt_fit",
                                   "pbt_cancel"};
        auto w = gaussianWindow();
        QStringList chain;
        // The focus chain is a ring, so the walk starts after the window and stops on coming back
        // to it. The chain also holds the container and helper widgets inside the fields, so just
        // the expected names are gathered, each at its first appearance.
        for (QWidget *f = w->nextInFocusChain(); f != w.get(); f = f->nextInFocusChain())
            if (expected.contains(f->objectName()) && !chain.contains(f->objectName()))
                chain << f->objectName();
        QCOMPARE(chain, expected);
    }

    void lostColumnIsRefused()
    {
        const auto x = linspace(-4, 4, 50);
        const auto sheet = sheetOf({x, gaussianY(x), x});
        // The combo boxes are filled with the letters A, B and C here, while the sheet still has
        // those columns.
        NonlinearFitting w(nullptr, sheet, sheetInfo(), sheetTag());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        test::ScriptedAsker asker;
        // Both the asker and the failure hook are global and point at locals of this test. They
        // are reset before the first QCOMPARE, because a failed comparison returns at once and
        // would leave them pointing at destroyed objects.
        orvane::gui::setAsker(&asker);
        QStringList refused, failed;
        orvane::gui::setFailureHook([&](const QString &, const QString &detail, bool refusal) {
            (refusal ? refused : failed) << detail;
        });
        // Renames the columns behind the window's back: the list still offers C, but the sheet now
        // answers to A, X and Y. Choosing C then makes the window look up a column that is gone.
        sheet->setColumns({"A", "X", "Y"});
        w.form()->comboBox_ydata->setCurrentText(QStringLiteral("C"));
        orvane::gui::setFailureHook(nullptr);
        orvane::gui::setAsker(nullptr);
        // The failures are compared first, so an error reported under the wrong heading shows its
        // text instead of just an empty refusal list.
        QCOMPARE(failed, QStringList());
        QCOMPARE(refused, QStringList{QStringLiteral("the sheet has no column C")});
    }

    // The window's first state, and the model-kind buttons.
    void kindSwitchShowsPagesAndUnticksAutoParms()
    {
        auto w = gaussianWindow();
        auto *f = w->form();
        QCOMPARE(w->windowTitle(), QStringLiteral("Curve Fitting Tools"));
        QCOMPARE(f->comboBox_methods->count(), 22);
        QStringList methods;
        for (int i = 0; i < f->comboBox_methods->count(); ++i)
            methods << f->comboBox_methods->itemText(i);
        QCOMPARE(methods, QStringList({"leastsq",       "least_squares", "differential_evolution",
                                       "brute",         "basinhopping",  "ampgo",
                                       "nelder",        "lbfgsb",        "cg",
                                       "newton",        "cobyla",        "bfgs",
                                       "tnc",           "trust-ncg",     "trust-exact",
                                       "trust-krylov",  "trust-constr",  "dogleg",
                                       "slsqp",         "emcee",         "shgo",
                                       "dual_annealing"}));
        QCOMPARE(f->comboBox_methods->currentText(), QStringLiteral("least_squares"));
        // The pages are switched by the three kind buttons, so the tabs themselves are not offered
        // to the user.
        QVERIFY(f->tabWidget->tabBar()->isHidden());
        QVERIFY(f->checkBox->isChecked());
        QVERIFY(!f->pbt_apply->isEnabled());
        QCOMPARE(f->lineEdit_datasource->text(), QStringLiteral("Folder1_Table_Book1"));
        QCOMPARE(f->comboBox_model->currentText(), QStringLiteral("Gaussian"));
        QCOMPARE(f->comboBox_degree->count(), 7);
        QCOMPARE(w->applycount, 0);
        QTest::mouseClick(f->pbt3, Qt::LeftButton);
        QCOMPARE(w->modeltype, QStringLiteral("customedmodel"));
        QCOMPARE(f->tabWidget->currentIndex(), 2);
        // Switching to the formula page unticks Auto Parms, and going back to the built-in models
        // does not tick it again, as the same check after the click on pbt1 shows.
        QVERIFY(!f->checkBox->isChecked());
        QTest::mouseClick(f->pbt1, Qt::LeftButton);
        QCOMPARE(w->modeltype, QStringLiteral("buildinmodel"));
        QCOMPARE(f->tabWidget->currentIndex(), 0);
        QVERIFY(!f->checkBox->isChecked());
        QTest::mouseClick(f->pbt2, Qt::LeftButton);
        QCOMPARE(w->modeltype, QStringLiteral("multimodel"));
        // The plot menu: exactly three entries in order; the bitmap is 600 dpi.
        QMenu *menu = w->buildFigureMenu();
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Copy as Bitmap"));
        // Both copies are drawn on a worker and land on the clipboard when it ends.
        w->copyasbitmap();
        // The bitmap has to be on the clipboard before the next copy begins, because the SVG text
        // replaces it.
        QTRY_VERIFY_WITH_TIMEOUT(!visualization::exportsRunning(w.get()), 120000);
        // The width in pixels is the figure's width in inches times 600, rounded to the nearest
        // integer: a figure 6 inches wide gives 3600.
        QCOMPARE(QGuiApplication::clipboard()->image().width(),
                 int(std::lround(w->figure->get_size_inches().first * 600)));
        w->copytoAi();
        QTRY_VERIFY_WITH_TIMEOUT(!visualization::exportsRunning(w.get()), 120000);
        QVERIFY(QGuiApplication::clipboard()->text().contains("<svg"));
    }

    void sourcesTheWindowRefuses()
    {
        // Three sources are refused in the constructor: a sheet with a single column, which cannot
        // supply both x and y, a sheet whose tag has fitenabled off, and a figure source with an
        // empty dictionary. They throw std::invalid_argument, so no half-built window is left
        // behind.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            NonlinearFitting(nullptr, sheetOf({{1, 2, 3}}), sheetInfo(), sheetTag()));
        ValueDict off = sheetTag();
        off.set("fitenabled", false);
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            NonlinearFitting(nullptr, sheetOf({{1, 2}, {3, 4}}), sheetInfo(), off));
        ValueDict figtag{{"widgettype", std::string("figure")}, {"fitenabled", true}};
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 NonlinearFitting(nullptr, ValueDict{}, sheetInfo(), figtag));
    }

    // The window copies info and the pair; at Fit it asks whether the workbook still holds
    // the sheet, and a sheet gone from it is not fitted.
    void theSheetIsCheckedAtFit()
    {
        const auto x = linspace(-4, 4, 50);
        OrvArrayPtr sheet = sheetOf({x, gaussianY(x)});
        ValueDict info = sheetInfo();
        auto w = std::make_unique<NonlinearFitting>(nullptr, sheet, info, sheetTag());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Changing the caller's dictionary after construction must not reach the window, which the
        // next line confirms by still reading "Sheet1".
        info.set("sheetname", std::string("Other"));
        QCOMPARE(w->info.at("sheetname").str(), std::string("Sheet1"));
        bool held = true;
        // Stands in for the workbook's answer. The sheet is recognised by its address, and
        // clearing held makes it look removed from the workbook while the object itself stays
        // alive in this test.
        w->holdsSheet = [&](const OrvArray *s) { return held && s == sheet.get(); };
        fitAndWait(*w);
        QCOMPARE(w->form()->labelmsg->text(), QStringLiteral("fitting success!"));
        held = false;
        // The refusal comes before a worker is started, so runfit throws on the calling thread and
        // no fit is left running.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w->runfit());
        QVERIFY(!w->fitRunning());
        // The copied pair still draws and reports: the last fit stays applicable.
        QCOMPARE(w->fitdata.at(1).name, std::string("current"));
        QVERIFY(w->snapshot.has_value());
    }

    // A column of text opens as gaps, not as an error, so the other columns can be chosen.
    void textCellsAreGaps()
    {
        // Text and an empty cell become NaN, the float stays 2.5 and the integer 3 is widened to
        // 3.0. Each cell keeps its place, so a column with text in it still lines up row by row
        // with the x column.
        const FitSeries s{"label", frame::Column::object({Value(std::string("newCol1")), Value(2.5),
                                                          Value(int64_t(3)), Value()})};
        const auto v = s.values();
        QVERIFY(std::isnan(v[0]) && std::isnan(v[3]));
        QCOMPARE(v[1], 2.5);
        QCOMPARE(v[2], 3.0);
    }

    // Kind x model x degree -> parameter names and formula label.
    void modelBuilding_data()
    {
        // The degree column holds the index in the combo box, which is one less than the degree:
        // index 0 is degree 1. formulaCopies says how often the model's formula must appear in the
        // label, and 0 skips that check.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("degree");
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("formulaCopies");
        QTest::newRow("polynomial 1") << "buildinmodel"
                                      << "Polynomial" << 0 << "" << QStringList{"c0", "c1"} << 1;
        // Index 6 is degree 7, which has eight coefficients, c0 to c7. The label still shows the
        // polynomial's formula once, whatever the degree.
        QTest::newRow("polynomial 7")
            << "buildinmodel"
            << "Polynomial" << 6 << ""
            << QStringList{"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"} << 1;
        QTest::newRow("linear ignores degree")
            << "buildinmodel"
            << "Linear" << 4 << "" << QStringList{"slope", "intercept"} << 1;
        // For a Gaussian the degree box gives the number of peaks: index 2 makes three components
        // with five parameters each, 15 names in all. With several components the names carry a
        // comp prefix, while a single Gaussian keeps plain names such as "center".
        QTest::newRow("three gaussians")
            << "buildinmodel"
            << "Gaussian" << 2 << ""
            << QStringList{"comp1_amplitude", "comp1_center",    "comp1_sigma",     "comp1_fwhm",
                           "comp1_height",    "comp2_amplitude", "comp2_center",    "comp2_sigma",
                           "comp2_fwhm",      "comp2_height",    "comp3_amplitude", "comp3_center",
                           "comp3_sigma",     "comp3_fwhm",      "comp3_height"}
            << 3;
        // The same model is chosen on both sides, so the names would clash without the comp1_ and
        // comp2_ prefixes.
        QTest::newRow("sum of two")
            << "multimodel"
            << "Linear" << 0 << ""
            << QStringList{"comp1_slope", "comp1_intercept", "comp2_slope", "comp2_intercept"} << 0;
        // The parameters are the names in the formula other than the variable x and the function
        // exp, in the order they first appear: a, then t, then c.
        QTest::newRow("expression")
            << "customedmodel"
            << "" << 0 << "a*exp(-x/t)+c" << QStringList{"a", "t", "c"} << 0;
    }
    void modelBuilding()
    {
        QFETCH(QString, kind);
        QFETCH(QString, model);
        QFETCH(int, degree);
        QFETCH(QString, expr);
        QFETCH(QStringList, names);
        QFETCH(int, formulaCopies);
        auto w = gaussianWindow();
        auto *f = w->form();
        int asked = 0;
        // Takes the place of the start-value dialog, which would otherwise wait for a user. The
        // parameters go back unchanged, so what is tested below is the model as built.
        w->askStartValues = [&](const fit::Parameters &p) {
            ++asked;
            return p;
        };
        QAbstractButton *b = w->buttonGroup->button(kind == "buildinmodel" ? 0
                                                    : kind == "multimodel" ? 1
                                                                           : 2);
        // A real click is sent, as a user would, so that the window's own reaction to the button
        // sets the model kind and the page.
        QTest::mouseClick(b, Qt::LeftButton);
        if (kind == "multimodel") {
            f->comboBox_mm1->setCurrentText(model);
            f->comboBox_mm2->setCurrentText(model);
        } else if (kind == "buildinmodel") {
            f->comboBox_model->setCurrentText(model);
            f->comboBox_degree->setCurrentIndex(degree);
        } else {
            f->lineEdit_func->setText(expr);
            QTest::keyClick(f->lineEdit_func, Qt::Key_Return);
            QCOMPARE(asked, 1);
        }
        // The built-in and summed models are built by this call from what the widgets show. For a
        // formula, Return has already built it and asked for start values once, which was checked
        // before this second build.
        QVERIFY(w->buildmodel());
        QStringList got;
        for (const auto &n : w->parms.names())
            got << QString::fromStdString(n);
        QCOMPARE(got, names);
        if (formulaCopies > 0) {
            QString one;
            // Looks up the formula text the window itself uses for this model, so the row need not
            // repeat it.
            for (const auto &[n, formula] : NonlinearFitting::orvmodelstr())
                if (QString::fromStdString(n) == model)
                    one = QString::fromStdString(formula);
            QCOMPARE(w->mathText->text().count(one), formulaCopies);
        }
        if (kind == "customedmodel")
            QCOMPARE(w->mathText->text(), expr);
    }

    // A formula that cannot be read, as the window says it in Chinese.
    void screenshotFormulaRefusal()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        // This runs only when the variable names an output folder. An ordinary test run skips it
        // and writes no picture.
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        // Declared before the window, so the language setting outlives it.
        test::InChinese chinese;
        auto w = gaussianWindow();
        w->resize(1100, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::mouseClick(w->form()->pbt3, Qt::LeftButton);
        w->form()->lineEdit_func->setText("a*x+*");
        QVERIFY(!w->buildmodel(true));
        QCoreApplication::processEvents();
        qInfo().noquote() << w->form()->labelmsg->text();
        QVERIFY(w->grab().save(out + "/zh_formula_refused.png"));
    }

    // A build that fails says why and keeps the model it had.
    void failedBuildKeepsTheOldModel()
    {
        auto w = gaussianWindow();
        // These are the names of the Gaussian model the window starts with. After each refused
        // formula the label must have changed while this list has not, so a later fit still has a
        // complete model to work with.
        const auto before = w->parms.names();
        QTest::mouseClick(w->form()->pbt3, Qt::LeftButton);
        // Said in words, with the formula as typed and where to correct it.
        w->form()->lineEdit_func->setText("a*x+*");
        QVERIFY(!w->buildmodel(true));
        // Columns are counted from 1. In a*x+* the characters a, *, x and + take columns 1 to 4,
        // and the second *, which has nothing to its right, is at column 5.
        QCOMPARE(w->form()->labelmsg->text(),
                 QString("Model Error: the formula 'a*x+*' is wrong at column 5: correct it"));
        QCOMPARE(w->parms.names(), before);
        // This formula can be read, but its value does not depend on x, so there would be no curve
        // to fit.
        w->form()->lineEdit_func->setText("a*b");
        QVERIFY(!w->buildmodel());
        QCOMPARE(w->form()->labelmsg->text(),
                 QString("Model Error: the formula 'a*b' has no x: write it in x"));
        QCOMPARE(w->parms.names(), before);
        // An unknown name followed by a parenthesis is reported as a call to an unknown function.
        // It is not taken as a new parameter, as a bare unknown name such as a would be.
        w->form()->lineEdit_func->setText("a*x+foo(x)");
        QVERIFY(!w->buildmodel());
        QCOMPARE(w->form()->labelmsg->text(),
                 QString("Model Error: the formula 'a*x+foo(x)' calls foo, which is no function "
                         "it knows: correct the name"));
        QCOMPARE(w->parms.names(), before);
        // The opposite case: a known function name without a call would have to be a parameter,
        // and the window refuses that instead of fitting a value named sin.
        w->form()->lineEdit_func->setText("sin*x");
        QVERIFY(!w->buildmodel());
        QCOMPARE(w->form()->labelmsg->text(),
                 QString("Model Error: the formula 'sin*x' uses the function sin as a parameter: "
                         "call it, as sin(x), or name the parameter otherwise"));
        QCOMPARE(w->parms.names(), before);
    }

    void fitRange_data()
    {
        // Each row gives the range switch, its two ends and the x values that must remain. The
        // last x in the data is NaN: an active range drops it, since NaN lies in no interval,
        // while a range that does not apply keeps it.
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<std::vector<double>>("kept");
        QTest::newRow("inside, ends kept") << true << 2.0 << 5.0 << std::vector<double>{2, 3.5, 5};
        // Equal ends count as no range at all, not as a range of one point, so even x = 1 and the
        // NaN row remain.
        QTest::newRow("from = to: all")
            << true << 3.0 << 3.0 << std::vector<double>{1, 2, 3.5, 5, 6, NAN};
        QTest::newRow("off: all") << false << 2.0 << 5.0
                                  << std::vector<double>{1, 2, 3.5, 5, 6, NAN};
        // A range that holds no data gives empty vectors and no error.
        QTest::newRow("empty") << true << 10.0 << 20.0 << std::vector<double>{};
    }
    void fitRange()
    {
        QFETCH(bool, on);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(std::vector<double>, kept);
        // y is ten times x, so the test can tell from each kept x which y belongs to it: 3.5 must
        // come with 35. The row with the NaN x has 70, so it can be recognised as well.
        const FitData d{{"x", frame::Column::float64({1, 2, 3.5, 5, 6, NAN})},
                        {"y", frame::Column::float64({10, 20, 35, 50, 60, 70})}};
        const auto [x, y] = cutToRange(d, on, from, to);
        QCOMPARE(x.size(), kept.size());
        for (size_t i = 0; i < x.size(); ++i) {
            // NaN does not compare equal to itself, so a kept gap is accepted through isnan on
            // both sides.
            QVERIFY(x[i] == kept[i] || (std::isnan(x[i]) && std::isnan(kept[i])));
            QCOMPARE(y[i], std::isnan(x[i]) ? 70.0 : x[i] * 10);
        }
    }

    void startValueTable()
    {
        fit::Parameters p;
        // The arguments after the value are the vary flag, the lower bound and the upper bound.
        // "cen" is given none of them and so starts without bounds.
        p.add("amp", 0.123456789, true, 0.0, 10.0);
        p.add("cen", 1.0);
        // The model edits p itself and not a copy, which is why the checks below read the results
        // straight from p.
        LMFPModel m(p);
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.columnCount(), 4);
        QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("start Point"));
        QCOMPARE(m.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("1"));
        // The cell shows four digits after the point while the tooltip and the editor carry the
        // full value, so the rounding stays a matter of display.
        QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("0.1235"));
        QCOMPARE(m.data(m.index(0, 1), Qt::ToolTipRole).toString(), QStringLiteral("0.123456789"));
        // The editor starts from the full value: committing it unchanged changes nothing.
        QCOMPARE(m.data(m.index(0, 1), Qt::EditRole).toString(), QStringLiteral("0.123456789"));
        QVERIFY(m.setData(m.index(0, 1), m.data(m.index(0, 1), Qt::EditRole), Qt::EditRole));
        QCOMPARE(p.at("amp").value(), 0.123456789);
        QCOMPARE(m.data(m.index(1, 2)).toString(), QStringLiteral("-inf"));
        QCOMPARE(m.data(m.index(1, 3)).toString(), QStringLiteral("inf"));
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(m.flags(m.index(0, 3)) & Qt::ItemIsEditable);
        // Edits count only under the edit role. Under any other role setData must return false and
        // change nothing.
        QVERIFY(!m.setData(m.index(0, 1), "2", Qt::DisplayRole));
        QVERIFY(m.setData(m.index(1, 3), "1e3", Qt::EditRole));
        QCOMPARE(p.at("cen").max(), 1000.0);
        // "inf" typed as a bound removes it again, so a limit set by mistake can be taken back in
        // the table.
        QVERIFY(m.setData(m.index(1, 3), "inf", Qt::EditRole));
        QVERIFY(std::isinf(p.at("cen").max()));
        struct Refused {
            int row, col;
            const char *text, *why;
        };
        // "amp" is about 0.1235 with the bounds 0 and 10. A lower bound of 20 lies above the upper
        // one, a value of 11 lies above 10, and an upper bound of 0.1 would leave the present
        // value outside. The texts "abc" and "" are no numbers.
        const Refused refused[] = {{0, 1, "abc", "is not a number"},
                                   {0, 1, "", "is not a number"},
                                   {0, 2, "20", "above the upper bound"},
                                   {0, 1, "11", "outside"},
                                   {0, 3, "0.1", "outside"}};
        for (const Refused &r : refused) {
            const double before = p.at("amp").value();
            // A refused edit returns false, leaves its reason in lastError() and changes neither
            // the value nor either bound. Nothing may be half applied, such as a new bound stored
            // next to a value it excludes.
            QVERIFY(!m.setData(m.index(r.row, r.col), r.text, Qt::EditRole));
            QVERIFY2(m.lastError().contains(r.why), qPrintable(m.lastError()));
            QCOMPARE(p.at("amp").value(), before);
            QCOMPARE(p.at("amp").min(), 0.0);
            QCOMPARE(p.at("amp").max(), 10.0);
        }
    }

    void startValueDialogCancelRestores()
    {
        fit::Parameters p;
        p.add("a", 1.0);
        LMFitParmsWidget d(p);
        QCOMPARE(d.windowTitle(), QStringLiteral("Curve Parms Setting"));
        // The edit reaches p at once, while the dialog is still open. The dialog therefore keeps
        // the values it was opened with, and a caller takes the outcome from valueFor: false gives
        // the old value 1 and true the edited 5, with the first half of the pair false on cancel.
        QVERIFY(d.model->setData(d.model->index(0, 1), "5", Qt::EditRole));
        QCOMPARE(p.at("a").value(), 5.0);
        QCOMPARE(d.valueFor(false).second.at("a").value(), 1.0);
        QVERIFY(!d.valueFor(false).first);
        QCOMPARE(d.valueFor(true).second.at("a").value(), 5.0);
    }

    // A Gaussian fitted on the worker: status, report, Apply; the snapshot is what Apply writes.
    void fitOnWorkerThenApplyTheSnapshot()
    {
        auto w = gaussianWindow();
        auto *f = w->form();
        // A marker text: if the fit itself wrote to the clipboard, the later comparison would no
        // longer find it.
        QApplication::clipboard()->setText("untouched");
        fitAndWait(*w);
        QCOMPARE(f->labelmsg->text(), QStringLiteral("fitting success!"));
        QCOMPARE(f->pbt_fit->text(), QStringLiteral("Fit"));
        QVERIFY(f->pbt_apply->isEnabled());
        QVERIFY(f->textBrowser->toPlainText().contains("rsquared: "));
        QVERIFY(w->rsquared > 0.9999);
        QVERIFY(std::fabs(w->parms.at("center").value() - 0.3) < 1e-6);
        // Only "Copy fit result parm" writes the clipboard.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("untouched"));
        w->copyresulttoclipboard();
        // The text is separated by tabs and has a row number in front, as pandas copies a table.
        // The header therefore begins with a tab, above the column of row numbers.
        QVERIFY(
            QApplication::clipboard()->text().startsWith("\tname\tvalue\tstderr\n0\tamplitude"));

        std::vector<ApplyResult> got;
        // Connected before the first apply. Sender and receiver live on the same thread, so each
        // result is in the vector by the time applyfit returns.
        connect(w.get(), &NonlinearFitting::applysignal, this,
                [&](const ApplyResult &r) { got.push_back(r); });
        w->applyfit();
        w->applyfit();
        QCOMPARE(got.size(), size_t(2));
        // The number goes up with each apply although the fit is the same, so a second apply does
        // not reuse the first one's sheet name.
        QCOMPARE(got[0].sheetname, std::string("Sheet1_fit0"));
        QCOMPARE(got[1].sheetname, std::string("Sheet1_fit1"));
        // A_B are the letters of the chosen x and y columns.
        QVERIFY(got[0].report.starts_with("## Fitting Report (col:A_B)\n"));
        QCOMPARE(got[0].info.at("sheetname").str(), std::string("Sheet1"));
        const auto names = got[0].sheet->names();
        QCOMPARE(names.front(), std::string("x"));
        QCOMPARE(names.back(), std::string("stderr"));
        // The sheet is as long as the data, 120 rows; the parameter table beside it has far fewer.
        QCOMPARE(got[0].sheet->rowcount(), size_t(120));
        // The window keeps the five series of the last apply, as the sheet's first columns.
        QCOMPARE(w->resultdata.size(), size_t(5));
        const char *letters[] = {"A", "B", "C", "D", "E"};
        for (size_t i = 0; i < 5; ++i) {
            const auto col = got[1].sheet->getcolitem(letters[i]).values();
            QCOMPARE(w->resultdata[i].size(), col.size());
            // Row 7 serves as a sample. The printed forms are compared, so cells that may hold
            // different kinds of value can be checked in one way.
            QCOMPARE(w->resultdata[i].get(7).repr(), col[7].repr());
        }

        // Changing the selection, the model or the range disables Apply.
        f->comboBox_ydata->setCurrentIndex(2);
        // Index 2 is the third column. The snapshot belongs to the former y column, so Apply must
        // stay off until a new fit matches what the window shows.
        QVERIFY(!f->pbt_apply->isEnabled());
        fitAndWait(*w);
        QVERIFY(f->pbt_apply->isEnabled());
        f->checkBox_setrange->setChecked(true);
        QVERIFY(!f->pbt_apply->isEnabled());
        fitAndWait(*w);
        f->comboBox_model->setCurrentText("Lorentzian");
        QVERIFY(!f->pbt_apply->isEnabled());
    }

    // Auto Parms off: Fit keeps the start values as edited (a fixed parameter stays fixed).
    void autoParmsOffKeepsEditedStartValues()
    {
        auto w = gaussianWindow();
        auto *f = w->form();
        // This has to come before the click on "...", because that button is disabled while Auto
        // Parms is ticked.
        f->checkBox->setChecked(false);
        w->askStartValues = [](const fit::Parameters &p) {
            fit::Parameters q = p;
            q.at("sigma").setValue(0.5);
            // Held fixed at 0.5, away from the true 0.7. If Fit estimated the start values again
            // or let sigma vary, the result would move towards 0.7.
            q.at("sigma").setVary(false);
            return q;
        };
        QTest::mouseClick(f->pushButton_4, Qt::LeftButton);
        fitAndWait(*w);
        QCOMPARE(w->parms.at("sigma").value(), 0.5);
        // With Auto Parms on, Fit estimates afresh.
        f->checkBox->setChecked(true);
        // The new estimate replaces the fixed flag as well as the value: sigma can reach 0.7 only
        // if it varies again.
        fitAndWait(*w);
        QVERIFY(std::fabs(w->parms.at("sigma").value() - 0.7) < 1e-6);
    }

    // A typed formula asks for its start values on Return, on "..." and when Fit meets a
    // formula not built yet; never again on Fit. New start values disable Apply.
    void formulaDialogOnReturnOrEllipsisOnly()
    {
        auto w = gaussianWindow();
        auto *f = w->form();
        int asked = 0;
        // Counts the questions and gives the three parameters of the first formula usable values.
        // s starts at 1 because the formula divides by 2*s*s, which is 0 at s = 0. A parameter
        // added later, such as c, goes back as it came.
        w->askStartValues = [&](const fit::Parameters &p) {
            ++asked;
            fit::Parameters q = p;
            q.at("a").setValue(1.0);
            q.at("m").setValue(0.0);
            q.at("s").setValue(1.0);
            return q;
        };
        QTest::mouseClick(f->pbt3, Qt::LeftButton);
        QVERIFY(!f->checkBox->isChecked());
        f->lineEdit_func->setText("a*exp(-(x-m)*(x-m)/(2*s*s))");
        QTest::keyClick(f->lineEdit_func, Qt::Key_Return);
        QCOMPARE(asked, 1);
        // Fitting twice shows that a formula already built is used as it is, with the start values
        // given earlier.
        fitAndWait(*w);
        fitAndWait(*w);
        QCOMPARE(asked, 1);
        QCOMPARE(f->labelmsg->text(), QStringLiteral("fitting success!"));
        QVERIFY(std::fabs(w->parms.at("m").value() - 0.3) < 1e-6);
        QVERIFY(f->pbt_apply->isEnabled());
        QTest::mouseClick(f->pushButton_4, Qt::LeftButton);
        QCOMPARE(asked, 2);
        // The start values have changed, so the last result no longer matches the window, even
        // though the formula is the same.
        QVERIFY(!f->pbt_apply->isEnabled());
        // An edited formula, not confirmed by Return, is built and asked for once by Fit.
        QTest::keyClicks(f->lineEdit_func, "+c");
        // The keystrokes alone turn Apply off, before the new formula is built. setText left the
        // cursor at the end, so "+c" was appended there.
        QVERIFY(!f->pbt_apply->isEnabled());
        fitAndWait(*w);
        QCOMPARE(asked, 3);
        QVERIFY(w->parms.contains("c"));
        fitAndWait(*w);
        QCOMPARE(asked, 3);
    }

    // Stop ends a long fit at once; the window then shows it stopped and keeps Apply off.
    // The preview is redrawn once per fit: the curve of the last fit stays while the next one
    // runs and goes when that one is stopped (or fails, below), as it went when Fit was pressed.
    void stopEndsARunningFit()
    {
        auto w = gaussianWindow(2000);
        auto *f = w->form();
        // The starting number of artists is the baseline, so the test looks at what a fit adds,
        // one curve, and not at how many things the axes begin with.
        const size_t dataOnly = w->ax->artists().size();
        fitAndWait(*w);
        QCOMPARE(w->ax->artists().size(), dataOnly + 1);
        // With 2000 points this sampling method runs long enough to be caught in the middle.
        f->comboBox_methods->setCurrentText("emcee");
        w->runfit();
        QCOMPARE(f->pbt_fit->text(), QStringLiteral("Stop"));
        QCOMPARE(w->ax->artists().size(), dataOnly + 1);
        // Gives the worker a moment to get into the fit, so that Stop meets a computation under
        // way and not one that is about to begin.
        QTest::qWait(30);
        // Fit and Stop are the same button, and its caption tells which of the two a click does.
        QTest::mouseClick(f->pbt_fit, Qt::LeftButton);
        w->waitForFit();
        QCOMPARE(f->labelmsg->text(), QStringLiteral("fit stopped"));
        QCOMPARE(w->ax->artists().size(), dataOnly);
        QVERIFY(!f->pbt_apply->isEnabled());
        // Closing a window in mid-fit stops the fit before the window goes.
        w->runfit();
        QVERIFY(w->fitRunning());
        w.reset();
    }

    // Closing the window asks a running fit to stop; it ends stopped, nothing to apply.
    void closingStopsTheFit()
    {
        auto w = gaussianWindow(2000);
        w->form()->comboBox_methods->setCurrentText("emcee");
        w->show();
        w->runfit();
        QVERIFY(w->fitRunning());
        // A running fit must not make the window refuse to close. The object is still there
        // afterwards, because gaussianWindow turned delete-on-close off, so the test can wait for
        // the worker and read the label.
        QVERIFY(w->close());
        w->waitForFit();
        QVERIFY(!w->fitRunning());
        QCOMPARE(w->form()->labelmsg->text(), QStringLiteral("fit stopped"));
        QVERIFY(!w->form()->pbt_apply->isEnabled());
    }

    // line1 is the data line, line2 the fitted curve over the fit's x; a failed fit takes the
    // curve off and keeps the data line.
    void previewLinesAreTheDataAndTheFit()
    {
        auto w = gaussianWindow();
        QVERIFY(w->line1());
        // Without a fit there is no curve, so line2() gives null, and callers have to check it
        // before use.
        QVERIFY(!w->line2());
        fitAndWait(*w);
        const auto *data = dynamic_cast<const plot::Line2D *>(w->line1());
        const auto *fit = dynamic_cast<const plot::Line2D *>(w->line2());
        QVERIFY(data && fit);
        QVERIFY(w->snapshot);
        QCOMPARE(fit->ydata.size(), w->snapshot->result.bestFit.size());
        QCOMPARE(fit->ydata[0], w->snapshot->result.bestFit[0]);
        QCOMPARE(data->ydata.size(), w->fitdata.at(1).values().size());
        // Counts the artists of the axes that are one of the two lines. Two hits mean that both
        // pointers refer to things actually drawn there.
        size_t shown = 0;
        for (const auto &a : w->ax->artists())
            shown += a.get() == w->line1() || a.get() == w->line2();
        QCOMPARE(shown, size_t(2));
        w->form()->comboBox_methods->setCurrentText("brute");
        fitAndWait(*w);
        // The same pointer as before the failure: the data line is kept, not removed and made
        // again.
        QCOMPARE(w->line1(), static_cast<const plot::Artist *>(data));
        QVERIFY(!w->line2());
    }

    void failuresAndStatusTexts()
    {
        // On success the second argument is ignored. Otherwise it is appended as the reason, so a
        // fit that ended without converging reads differently from one that raised an error, which
        // the window reports as "Fitting Error!".
        QCOMPARE(fitStatusText(true, "ok"), std::string("fitting success!"));
        QCOMPARE(fitStatusText(false, "Fit aborted: number of function evaluations > 50000"),
                 std::string("fit not converged: Fit aborted: number of function evaluations "
                             "> 50000"));
        auto w = gaussianWindow();
        const size_t dataOnly = w->ax->artists().size();
        fitAndWait(*w);
        QCOMPARE(w->ax->artists().size(), dataOnly + 1);
        w->form()->comboBox_methods->setCurrentText("brute");
        fitAndWait(*w);
        QCOMPARE(w->form()->labelmsg->text(), QStringLiteral("Fitting Error!"));
        QCOMPARE(w->ax->artists().size(), dataOnly);
        QVERIFY(!w->form()->pbt_apply->isEnabled());
        // The error does not leave the pane blank, so the user has something to read next to the
        // short status.
        QVERIFY(!w->form()->textBrowser->toPlainText().isEmpty());
    }

    // A fit whose thread the system will not make fails as such; the next fit makes it.
    void aFitThreadThatCannotStartIsAFailure()
    {
        auto w = gaussianWindow();
        // The switch applies to the whole process. The guard turns it off again even when a check
        // fails and returns early, or later tests could not start threads either.
        parallel::setThreadStartsFail(true);
        const auto restore = qScopeGuard([] { parallel::setThreadStartsFail(false); });
        // fitAndWait does not fit here, since it expects a running fit. The failure is already
        // reported when runfit returns.
        w->runfit();
        QVERIFY(!w->fitRunning());
        QCOMPARE(w->form()->labelmsg->text(), QStringLiteral("Fitting Error!"));
        QVERIFY(w->form()->textBrowser->toPlainText().contains(threadStartFailed()));
        // Turned off by hand here because the rest of the test needs working threads before the
        // guard's scope ends. The guard then merely sets the same value again.
        parallel::setThreadStartsFail(false);
        fitAndWait(*w);
        QCOMPARE(w->form()->labelmsg->text(), QStringLiteral("fitting success!"));
        // A second success shows that the thread made after the failure serves further fits too.
        fitAndWait(*w);
        QCOMPARE(w->form()->labelmsg->text(), QStringLiteral("fitting success!"));
    }

    // A refit to the same report leaves the pane's document as it is, back at the top with no
    // selection and the cursor where a rewritten pane has it; a report that differs is written
    // anew.
    void aRefitToTheSameReportKeepsThePane()
    {
        auto w = gaussianWindow();
        QTextBrowser *pane = w->form()->textBrowser;
        // So low that the report cannot fit. Without something to scroll, the return to the top
        // could not be seen, and the check on the scroll bar's maximum makes sure of it.
        pane->setFixedHeight(60);
        w->show();
        fitAndWait(*w);
        const QString html = pane->toHtml();
        // The document's revision goes up with every edit. Equal HTML alone would not tell an
        // untouched document from one rewritten with the same text.
        const int revision = pane->document()->revision();
        const int cursorAt = pane->textCursor().position();
        QApplication::processEvents();
        QVERIFY(pane->verticalScrollBar()->maximum() > 0);
        // Scrolls to the end and selects everything, so that the refit has both a position and a
        // selection to put back.
        pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
        pane->selectAll();
        fitAndWait(*w);
        QCOMPARE(pane->document()->revision(), revision);
        QCOMPARE(pane->toHtml(), html);
        QCOMPARE(pane->verticalScrollBar()->value(), 0);
        QVERIFY(!pane->textCursor().hasSelection());
        QCOMPARE(pane->textCursor().position(), cursorAt);
        // The report names the fitting method, so this alone makes it differ even when the fitted
        // numbers agree.
        w->form()->comboBox_methods->setCurrentText("leastsq");
        fitAndWait(*w);
        QVERIFY(pane->document()->revision() != revision);
        QVERIFY(pane->toPlainText().contains("fitting method   = leastsq"));
        // After an error the same report as before is written again.
        w->form()->comboBox_methods->setCurrentText("brute");
        // The pane now holds the error. If the window compared the next report only with the last
        // one that succeeded, it would find them equal and leave the error standing.
        fitAndWait(*w);
        w->form()->comboBox_methods->setCurrentText("leastsq");
        fitAndWait(*w);
        QVERIFY(pane->toPlainText().contains("fitting method   = leastsq"));
    }

    // A refit whose report differs in some lines replaces only those lines, and the pane then
    // holds and shows exactly what a window fitted once to the same report shows: after lines
    // changed in turn, after the method changed, after an error, with the pane scrolled.
    void aRefitReplacesOnlyTheLinesThatChanged()
    {
        struct Step {
            double amplitude, center, sigma;
            const char *method;
        };
        // The steps change the start values, return to earlier ones, change just the method, run
        // into an error with "brute" and come out of it again, so the pane is updated from several
        // different earlier contents.
        const Step steps[] = {{1.5, 0.0, 1.2, "least_squares"}, {2.5, 0.6, 0.6, "least_squares"},
                              {1.5, 0.0, 1.2, "least_squares"}, {1.5, 0.0, 1.2, "leastsq"},
                              {1.5, 0.0, 1.2, "brute"},         {2.5, 0.6, 0.6, "leastsq"},
                              {1.0, -0.5, 1.5, "leastsq"}};
        const auto fitStep = [](NonlinearFitting &w, const Step &s) {
            // With Auto Parms on, Fit would make its own estimates and the start values of the
            // step would have no effect.
            w.form()->checkBox->setChecked(false);
            w.form()->comboBox_methods->setCurrentText(s.method);
            // A new window may have no model yet, and the start values can only be asked for once
            // its parameters exist. In the lambda, a failed QVERIFY leaves just the lambda.
            if (!w.fitmodel)
                QVERIFY(w.buildmodel());
            w.askStartValues = [&](const fit::Parameters &p) {
                fit::Parameters edited = p;
                edited.at("amplitude").setValue(s.amplitude);
                edited.at("center").setValue(s.center);
                edited.at("sigma").setValue(s.sigma);
                return edited;
            };
            // Makes the window ask for start values, which the function set just above answers
            // with those of the step.
            w.cuntomedparm();
            fitAndWait(w);
        };
        // With a little noise the table's digits do not depend on where the fit started.
        const auto noisy = [] {
            const auto x = linspace(-4, 4, 400);
            auto y = gaussianY(x);
            for (size_t i = 0; i < y.size(); ++i) {
                // A fixed formula instead of a random generator: v less its floor lies between 0
                // and 1, so the noise stays within 0.005 on either side. It depends only on the
                // row, so every window made here fits the same data.
                const double v = std::sin(double(i) * 12.9898) * 43758.5453;
                y[i] += 0.01 * (v - std::floor(v) - 0.5);
            }
            auto w = std::make_unique<NonlinearFitting>(nullptr, sheetOf({x, y}), sheetInfo(),
                                                        sheetTag());
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            // One fixed size for all of them, since the panes are compared pixel by pixel below.
            w->resize(900, 700);
            w->show();
            return w;
        };
        auto w = noisy();
        QTextBrowser *pane = w->form()->textBrowser;
        QTextDocument *doc = pane->document();
        // What each refit edits in the pane, as (position, removed, added).
        std::vector<std::array<int, 3>> edits;
        connect(doc, &QTextDocument::contentsChange, this, [&](int at, int removed, int added) {
            edits.push_back({at, removed, added});
        });
        const QString note = QStringLiteral("rsquared: 1 - var(residual) / var(y)");
        bool inPlace = false;
        for (size_t i = 0; i < std::size(steps); ++i) {
            const QString before = pane->toPlainText();
            // Cleared just before the refit, so that the list holds the edits of this step alone.
            edits.clear();
            pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
            fitStep(*w, steps[i]);
            QApplication::processEvents();
            // The reference is a new window whose pane is written once, for this step. The
            // long-lived window must end up with the same HTML, scroll position, cursor and
            // picture, whatever its pane held before.
            auto fresh = noisy();
            fitStep(*fresh, steps[i]);
            QApplication::processEvents();
            QTextBrowser *theirs = fresh->form()->textBrowser;
            QCOMPARE(pane->toHtml(), theirs->toHtml());
            QCOMPARE(pane->toPlainText(), theirs->toPlainText());
            QCOMPARE(pane->verticalScrollBar()->value(), theirs->verticalScrollBar()->value());
            QCOMPARE(pane->textCursor().position(), theirs->textCursor().position());
            QVERIFY(!pane->textCursor().hasSelection());
            QCOMPARE(pane->grab().toImage(), theirs->grab().toImage());
            // Lines of one count that differ: only they were written, the note and the table
            // after them stay as they were.
            const QString after = pane->toPlainText();
            const int noteAt = int(after.indexOf(note));
            // The stricter check applies when the text changed, the number of lines did not, the
            // note is in both texts and everything from the note on is the same. An error text has
            // no note, so indexOf gives -1 and the step is left out.
            if (i > 0 && before != after && before.count('\n') == after.count('\n') && noteAt > 0 &&
                before.indexOf(note) > 0 && before.mid(before.indexOf(note)) == after.mid(noteAt)) {
                QVERIFY(!edits.empty());
                for (const auto &[at, removed, added] : edits) {
                    // An edit reaches from its position to the longer of its old and new text. One
                    // at 120 that turns 6 characters into 8 ends at 128 and must lie before the
                    // note, otherwise lines that had not changed were written again.
                    QVERIFY2(at + std::max(removed, added) < noteAt,
                             qPrintable(QString("edit at %1 (%2 -> %3) reaches the note at %4")
                                            .arg(at)
                                            .arg(removed)
                                            .arg(added)
                                            .arg(noteAt)));
                }
                inPlace = true;
            }
        }
        // Makes sure that the stricter check ran for at least one step. Without it the test could
        // pass with the condition never met.
        QVERIFY(inPlace);
        // With undo off, the document does not store every refit's edits for as long as the window
        // lives.
        QVERIFY(!doc->isUndoRedoEnabled());
    }

    // R-squared of a constant y is undefined and said so, not shown as NaN.
    void constantDataHasNoRSquared()
    {
        const std::vector<double> y(5, 2.0), r{0.1, -0.1, 0, 0.2, 0};
        QVERIFY(constantData(y));
        // A constant y has variance 0, so 1 - var(residual) / var(y) would divide by zero. The
        // function returns NaN for this case, and rsquaredLine turns the NaN into the word
        // "undefined".
        QVERIFY(std::isnan(rsquaredOf(r, y)));
        QVERIFY(QString::fromStdString(rsquaredLine(rsquaredOf(r, y), true)).contains("undefined"));
        const auto x = linspace(0, 1, 20);
        auto w = std::make_unique<NonlinearFitting>(
            nullptr, sheetOf({x, std::vector<double>(20, 3.0)}), sheetInfo(), sheetTag());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->form()->comboBox_model->setCurrentText("Linear");
        fitAndWait(*w);
        const QString report = w->form()->textBrowser->toPlainText();
        QVERIFY(report.contains("rsquared: undefined"));
        // These are the two forms the raw number could take in print, NaN or minus infinity.
        // Neither may reach the report.
        QVERIFY(!report.contains("rsquared: nan"));
        QVERIFY(!report.contains("rsquared: -inf"));
    }

    // R-squared by the window's formula and the report chunks, byte for byte against pandas.
    void reportMatchesPandas()
    {
        const auto j = fixture();
        const auto &g = j["gaussian"];
        const auto x = nums(g["x"]), y = nums(g["y"]);
        auto w =
            std::make_unique<NonlinearFitting>(nullptr, sheetOf({x, y}), sheetInfo(), sheetTag());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        fitAndWait(*w);
        // The fit runs here and is not copied from the fixture, so its R-squared is compared with
        // a relative tolerance, while the text checks below use the fixture's own numbers and can
        // be exact.
        QVERIFY(test::relClose(w->rsquared, g["rsquared"].get<double>(), 1e-9));
        const std::string report = w->buildlog();
        QVERIFY(report.starts_with(g["title"].get<std::string>() + "\n"));
        const std::string line = rsquaredLine(g["rsquared"].get<double>(), false);
        QCOMPARE(line, g["rsquared_line"].get<std::string>());
        // The fitted table printed as pandas prints lmfit's (numbers within %g's digits).
        QCOMPARE(markdownTable(parameterTable(paramsOf(g["params"]), g["rsquared"].get<double>())),
                 g["markdown"].get<std::string>());
        QCOMPARE(clipboardText(parameterTable(paramsOf(g["params"]), g["rsquared"].get<double>())),
                 g["clipboard"].get<std::string>());
        // The report must end with the very table copyresult gives, so that what is read in the
        // pane and what is copied agree.
        QVERIFY(report.ends_with(markdownTable(w->copyresult())));
        // Further parameter lists, to test the table's number formats and gaps without running a
        // fit.
        for (const auto &t : j["tables"]) {
            const frame::Frame table = parameterTable(paramsOf(t["params"]), t["rsquared"]);
            QCOMPARE(markdownTable(table), t["markdown"].get<std::string>());
            QCOMPARE(clipboardText(table), t["clipboard"].get<std::string>());
        }
    }

    // The result sheet's layout and dtypes as pd.concat(axis=1) gives them.
    void resultSheetLaidOutAsPandas()
    {
        const auto &c = fixture()["sheet"];
        // The snapshot is filled by hand, so the layout is tested without a window or a fit.
        FitSnapshot s;
        std::vector<int64_t> xi;
        for (const auto &v : c["x"])
            xi.push_back(v.get<int64_t>());
        // x goes in as integers on purpose: the type names compared below show what joining
        // columns of different lengths makes of them.
        s.fitdata = {{"x", frame::Column::int64(xi)}, {"y", frame::Column::float64(nums(c["y"]))}};
        s.result.x = nums(c["x_fit"]);
        s.result.bestFit = nums(c["y_fit"]);
        s.uncertainty = nums(c["unc"]);
        s.table = parameterTable(paramsOf(c["params"]), c["rsquared"].get<double>());
        const frame::Frame block = resultBlock(s);
        // The row count is checked first, because the loops below use the block's own size to
        // index into the expected cells.
        QCOMPARE(block.rowCount(), c["rows"].get<size_t>());
        for (size_t i = 0; i < block.columnCount(); ++i)
            QCOMPARE(block.columnAt(i).dtypeName(), c["dtypes"][i].get<std::string>());
        for (size_t r = 0; r < block.rowCount(); ++r)
            for (size_t col = 0; col < block.columnCount(); ++col) {
                const auto &want = c["cells"][r][col];
                const Value got = block.iat(r, col);
                // An absent cell may be None or NaN depending on the column's type, and either
                // counts as the null of the fixture.
                if (want.is_null())
                    QVERIFY(got.isNone() || std::isnan(got.toDouble()));
                else if (want.is_string())
                    QCOMPARE(got.str(), want.get<std::string>());
                else
                    QCOMPARE(got.toDouble(), want.get<double>());
            }
        const OrvArrayPtr sheet = resultSheet(s);
        // Five series come first, the data, the fit and the residual, followed by the three
        // columns of the parameter table.
        QCOMPARE(sheet->names(), (std::vector<std::string>{"x", "y", "x_fit", "y_fit", "residual",
                                                           "parmname", "value", "stderr"}));
        QCOMPARE(sheet->columns().front(), std::string("A"));
    }

    void nextFreeFitSheetName()
    {
        OrvTbModel book;
        book.addsheet(std::string("Sheet1"), sheetOf({{1, 2}, {3, 4}}));
        book.addsheet(std::string("Sheet1_fit0"), sheetOf({{1, 2}, {3, 4}}));
        book.addsheet(std::string("Sheet1_fit1"), sheetOf({{1, 2}, {3, 4}}));
        // The number given is where the search begins, and taken names are passed over: from 0,
        // both _fit0 and _fit1 exist, so the result is _fit2. From 5 it is _fit5, although 2 is
        // free, so lower gaps are not filled.
        QCOMPARE(nextFitSheetName(book, "Sheet1", 0), std::string("Sheet1_fit2"));
        QCOMPARE(nextFitSheetName(book, "Sheet1", 5), std::string("Sheet1_fit5"));
    }
};

// The macro makes the application object the widgets need and runs the slots. The .moc include
// after it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(FittingEntryTest)
#include "fittingentry_test.moc"
