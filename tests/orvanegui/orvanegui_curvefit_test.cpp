// Curve fitting from the main window: a Gaussian fitted to two sheet columns comes back as
// the next "{sheet}_fit{n}" sheet with its report, undoably; a Gaussian fitted to a histogram
// figure drawn from a sheet comes back as a histogram-with-fit figure and a new workbook. With
// ORVANE_SHOTS set, the windows are saved there as PNGs.
#include "apps/curveFitting/fittingentry.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/plotterprotocol.h"
#include "orvanegui.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/guitestsupport.h"
#include "widget/tablewidget/orvtablewidget.h"
#include "widget/tablewidget/tabletool/markdowneditor/markdownpreview.h"

#include "ui_fittingform.h"

#include <QMdiSubWindow>
#include <QTest>
#include <QTextBrowser>
#include <QUndoStack>

#include <cmath>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::ScriptedAsker;

namespace {

// Returns n evenly spaced values with both ends included, so n must be at least 2 because the step
// divides by n - 1. For -4, 4 and 160 the step is 8 / 159, about 0.05.
std::vector<double> linspace(double a, double b, int n)
{
    std::vector<double> x;
    for (int i = 0; i < n; ++i)
        x.push_back(a + (b - a) * i / (n - 1));
    return x;
}

// Saves a picture of the widget under the given name, and returns at once when ORVANE_SHOTS is
// unset or empty, so ordinary runs spend no time here.
void shot(QWidget *w, const QString &name)
{
    const QString out = qEnvironmentVariable("ORVANE_SHOTS");
    if (out.isEmpty())
        return;
    // qWait runs the event loop, which gives pending layout and paint events a chance to finish
    // before the grab.
    QTest::qWait(150);
    w->grab().save(out + "/" + name);
}

} // namespace

// Both tests follow the same road: make the source window active, call curvefitting(), then
// runfit(), waitForFit() and applyfit(). They differ in the source, a sheet or a figure, and so in
// where the result must land.
class OrvaneCurveFitTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_asker = ScriptedAsker();
        setAsker(&m_asker);
    }
    void cleanup() { setAsker(nullptr); }

    void sheetFitAppliesAsTheNextFitSheet()
    {
        Orvane w(false);
        w.resize(1500, 950);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.createNewTable();
        auto *sheet = w.mdiMain->findChild<ORVTableWidget *>();
        QVERIFY(sheet);
        const std::string name = sheet->currentsheet();
        QCOMPARE(name, std::string("Sheet1"));
        // The curve is a Gaussian of height 1.5 centred on 0.5 with a sigma of 0.6. The sine
        // ripple of 0.01 is below one percent of the peak: it keeps the fit from being exact, yet
        // is identical on each run, unlike random noise.
        const auto x = linspace(-4, 4, 160);
        std::vector<double> y;
        for (double v : x)
            y.push_back(1.5 * std::exp(-(v - 0.5) * (v - 0.5) / (2 * 0.6 * 0.6)) +
                        0.01 * std::sin(37 * v));
        auto data = std::make_shared<OrvArray>(frame::Frame::fromColumns(
            {{Value(std::string("time")), frame::Column::float64(x)},
             {Value(std::string("current")), frame::Column::float64(y)}}));
        // The same array goes in twice, as the stored sheet and as the one in view, so that both
        // refer to one object.
        sheet->data->set(name, data);
        sheet->data->setViewdf(data);
        // The fit takes its data from the active window of the MDI area, so the sheet's window is
        // made active before each curvefitting() call.
        w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(sheet->parentWidget()));

        w.curvefitting();
        QVERIFY(w.fitobj);
        // The plain pointer keeps hold of this first window, since w.fitobj refers to another one
        // after the next curvefitting() call.
        auto *fit = w.fitobj.data();
        QCOMPARE(sheet->info.at("sheetname").str(), name);
        QCOMPARE(fit->fitdata.at(0).name, std::string("time"));
        QVERIFY(QTest::qWaitForWindowExposed(fit));
        // runfit() starts the fit and waitForFit() blocks until it has ended. The label holds the
        // outcome only after that, so the order matters.
        fit->runfit();
        fit->waitForFit();
        QCOMPARE(fit->form()->labelmsg->text(), QStringLiteral("fitting success!"));
        shot(fit, "fit_sheet_window.png");

        // The count is taken before applying, because the new sheet and its report must together
        // form exactly one undo step.
        const int before = sheet->undoStack->count();
        fit->applyfit();
        QVERIFY(sheet->data->contains("Sheet1_fit0"));
        QCOMPARE(sheet->data->at("Sheet1_fit0")->names().at(2), std::string("x_fit"));
        // The title names the columns by their letters, A and B, and not by their headings "time"
        // and "current". The log holds Markdown source, whereas the pane checked below shows it
        // rendered, without the hash signs.
        QVERIFY(sheet->data->orvlog.find("## Fitting Report (col:A_B)") != std::string::npos);
        QVERIFY(sheet->preview->isVisible());
        // The pane shows the report: its title, the statistics with R-squared, the table.
        const QString pane = sheet->preview->toPlainText();
        QVERIFY2(pane.contains("Fitting Report (col:A_B)"), qPrintable(pane.left(300)));
        QVERIFY(pane.contains("R-squared"));
        QVERIFY(pane.contains("amplitude") && pane.contains("stderr"));
        QCOMPARE(sheet->undoStack->count(), before + 1);
        shot(&w, "fit_sheet_applied.png");

        // A second window on the same sheet takes the next free number, not a "Sheet" name.
        QCOMPARE(sheet->currentsheet(), std::string("Sheet1_fit0")); // the new sheet is shown
        // Applying switched the view to the fit sheet. Without going back to Sheet1 the second
        // window would open on Sheet1_fit0 and fit the fit's own output.
        QVERIFY(sheet->data->updateViewsheet("Sheet1"));
        w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(sheet->parentWidget()));
        w.curvefitting();
        auto *second = w.fitobj.data();
        QVERIFY(second != fit);
        second->runfit();
        second->waitForFit();
        QCOMPARE(second->form()->labelmsg->text(), QStringLiteral("fitting success!"));
        second->applyfit();
        QVERIFY2(sheet->data->contains("Sheet1_fit1"),
                 qPrintable(QString::fromStdString(sheet->data->datalist().back())));

        // The results come off in reverse order of applying, Sheet1_fit1 first and then
        // Sheet1_fit0, one undo step each.
        sheet->undoStack->undo();
        QVERIFY(!sheet->data->contains("Sheet1_fit1"));
        sheet->undoStack->undo();
        QVERIFY(!sheet->data->contains("Sheet1_fit0"));

        // A window on a sheet deleted meanwhile does not fit it, though the undo stack or the
        // window may still hold the sheet itself.
        sheet->data->addsheet(std::string("Other"), std::make_shared<OrvArray>(data->data()));
        QVERIFY(sheet->data->updateViewsheet("Other"));
        w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(sheet->parentWidget()));
        w.curvefitting();
        auto *third = w.fitobj.data();
        QVERIFY(third != second);
        // The view leaves "Other" before the sheet is deleted, while the third window still refers
        // to it.
        QVERIFY(sheet->data->updateViewsheet("Sheet1"));
        QVERIFY(sheet->data->deletesheet("Other"));
        // The refusal comes as an exception straight from runfit(), and no fit may be left marked
        // as running after it.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, third->runfit());
        QVERIFY(!third->fitRunning());
        third->close();
        fit->close();
        second->close();
    }

    void histogramFitOpensAFittedFigureAndAWorkbook()
    {
        Orvane w(false);
        w.resize(1500, 950);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Normally spread values in a sheet column, drawn by the histogram entry.
        std::vector<double> values;
        // The loop runs from 1 to 1999, so u stays strictly between 0 and 1 and the logarithm
        // below does not receive zero.
        for (int i = 1; i < 2000; ++i) {
            const double u = i / 2000.0;
            // The normal quantile by a rational approximation is plenty for a histogram.
            const double t = std::sqrt(-2 * std::log(u < 0.5 ? u : 1 - u));
            // The formula gives the positive quantile for the smaller tail, and the sign is put
            // back when the value is stored. For i = 1950, u is 0.975, t is about 2.716 and z
            // about 1.96; i = 50 mirrors it to -1.96. The sample is thus symmetric around 0 with a
            // spread close to 1.
            const double z = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                                     (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
            values.push_back(u < 0.5 ? -z : z);
        }
        w.createNewTable();
        auto *sheet = w.mdiMain->findChild<ORVTableWidget *>();
        QVERIFY(sheet);
        auto data = std::make_shared<OrvArray>(frame::Frame::fromColumns(
            {{Value(std::string("Dwell")), frame::Column::float64(values)}}));
        sheet->data->set(sheet->currentsheet(), data);
        sheet->data->setViewdf(data);
        // The Columns flag widens the single index to its whole column, which is the selection the
        // histogram entry draws from.
        sheet->htview->selectionModel()->select(sheet->htview->model()->index(0, 0),
                                                QItemSelectionModel::Select |
                                                    QItemSelectionModel::Columns);
        w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(sheet->parentWidget()));
        // Collects the figure windows anew at each call and skips sheet windows through the failed
        // cast, so the same helper finds the histogram now and the fitted figure later.
        auto figures = [&] {
            QList<visualization::Fig2DCore *> out;
            for (QMdiSubWindow *s : w.mdiMain->subWindowList())
                if (auto *f = qobject_cast<visualization::Fig2DCore *>(s->widget()))
                    out << f;
            return out;
        };
        w.allfigureentry("actionHistchart");
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
        QCOMPARE(figures().size(), 1);
        visualization::Fig2DCore *fig = figures().first();
        QCOMPARE(fig->tag.at("figtype").str(), std::string("1DHist"));
        // The histogram must be the active window here, otherwise the fit could take the sheet's
        // raw column instead of the bins and densities.
        w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(fig->parentWidget()));
        const size_t tablesBefore = w.model().project().at("Folder1").Table.size();

        w.curvefitting();
        QVERIFY(w.fitobj);
        auto *fit = w.fitobj.data();
        QCOMPARE(fit->fitdata.at(0).name, std::string("bins"));
        QCOMPARE(fit->fitdata.at(1).name, std::string("density"));
        fit->runfit();
        fit->waitForFit();
        QCOMPARE(fit->form()->labelmsg->text(), QStringLiteral("fitting success!"));
        // The values were built with a sigma of 1. Binning and the approximated quantiles shift it
        // a little, hence the tolerance of 0.1.
        QVERIFY(std::fabs(fit->parms.at("sigma").value() - 1.0) < 0.1);
        shot(fit, "fit_hist_window.png");
        fit->applyfit();
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
        QCOMPARE(w.model().project().at("Folder1").Table.size(), tablesBefore + 1);
        // The workbook just added is taken to be the last key, which holds as long as the table
        // keeps its entries in order of insertion.
        const std::string book = w.model().project().at("Folder1").Table.keys().back();
        const auto wb = w.model().getTableItem("Folder1", book);
        QVERIFY(wb->contains("sheet1"));
        // The data, the fitted curve and the residual come first, then the parameter table, all
        // side by side in one sheet. The names are compared in order, so moving a column fails the
        // test.
        const std::vector<std::string> layout{"x",        "y",        "x_fit", "y_fit",
                                              "residual", "parmname", "value", "stderr"};
        QCOMPARE(wb->at("sheet1")->names(), layout);
        QVERIFY(wb->orvlog.find("## Fitting Report (") != std::string::npos);
        // The histogram comes back with its fitted line as a figure of its own.
        visualization::Fig2DCore *fitted = nullptr;
        // The source histogram is still open, so it is skipped by pointer. Other figures are asked
        // for the tag before it is read, as a figure need not have one.
        for (visualization::Fig2DCore *f : figures())
            if (f != fig && f->tag.contains("figtype") &&
                f->tag.at("figtype").str() == "Histfitline1ax")
                fitted = f;
        QVERIFY(fitted);
        QVERIFY(fitted->windowTitle().startsWith("Histfit"));
        // The name stored with the figure must match its window title, or the project and the
        // window would call one item by two names.
        QCOMPARE(fitted->info.at("itemname").str(), fitted->windowTitle().toStdString());
        // The source histogram stays in the project next to the fitted one, which makes two
        // figures.
        QCOMPARE(w.model().project().at("Folder1").Figure.size(), size_t(2));
        w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(fitted->parentWidget()));
        shot(&w, "fit_hist_applied.png");
        fit->close();
    }

private:
    ScriptedAsker m_asker;
};

QTEST_MAIN(OrvaneCurveFitTest)
#include "orvanegui_curvefit_test.moc"
