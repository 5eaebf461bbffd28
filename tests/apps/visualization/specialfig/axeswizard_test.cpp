/*
 * Drives an AxesWizard the way a user would and checks what comes out of it. The path is the grid
 * size first, then blocks marked in the table on page 1, a kind per block in comboxlist on page 2,
 * and the preview on page 3, after which layout(), flag() and preview() are read. Names, colours
 * and the cell array belong to one wizard, so the tests build their own. The asker and the
 * translator are set for the whole process, so a test that installs one has to take it away again
 * before its local object dies.
 */
#include "apps/visualization/specialfig/customwidget/gridlayoutbuilder.h"
#include "lang/translations.h"
#include "lib/plot/figure.h"
#include "widget/basewidget/asker.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace orvane::visualization;

namespace {

// Keeps what the wizard tells the user, as "title|text", and answers Ok.
struct Recording : orvane::gui::Asker {
    // Grows with each notice, and the tests compare the whole list, so a notice given twice fails
    // as well as a missing one.
    QStringList told;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        told << title + "|" + text;
        return QMessageBox::Ok;
    }
};

} // namespace

class AxesWizardTest : public QObject {
    Q_OBJECT

    template <typename T> static T *child(AxesWizard &w, const char *name)
    {
        T *c = w.findChild<T *>(name);
        // Callers use the result without a null check, so a wrong object name ends the whole run
        // here with that name.
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    static QTableWidget *table(AxesWizard &w) { return child<QTableWidget>(w, "tableWidget"); }

    // Selects the block and presses "Add Axes".
    static void mark(AxesWizard &w, int r0, int c0, int r1, int c1)
    {
        // Bounds are inclusive: (1, 0, 1, 1) is the two left cells of row 1. The range is added to
        // the current selection and does not replace it.
        table(w)->setRangeSelected(QTableWidgetSelectionRange(r0, c0, r1, c1), true);
        child<QPushButton>(w, "pbt_set")->click();
    }
    // Closes the next message box (the free-cell check is modal).
    static void dismissNextMessage(int *seen)
    {
        // Must be armed before the call that opens the box, because that call blocks; the box's
        // own event loop then runs the timer. If no box opens, the timer waits for the next event
        // processing, so the int behind seen has to live until then.
        QTimer::singleShot(0, [seen] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    ++*seen;
                    box->accept();
                }
        });
    }

private slots:
    void formAndDefaults()
    {
        AxesWizard w;
        QCOMPARE(w.windowTitle(), QString("Axes Builder"));
        QCOMPARE(w.size(), QSize(471, 406));
        QCOMPARE(w.wizardStyle(), QWizard::ModernStyle);
        QCOMPARE(w.page(0)->title(), QString("Asexgrid "));
        QCOMPARE(w.page(1)->title(), QString("Add Axes"));
        QCOMPARE(w.page(3)->title(), QString("Preview"));
        QCOMPARE(child<QDoubleSpinBox>(w, "figwidth")->value(), 20.0);
        QCOMPARE(child<QDoubleSpinBox>(w, "figheight")->value(), 15.0);
        QCOMPARE(child<QDoubleSpinBox>(w, "figwidth")->maximum(), 99.99);
        QCOMPARE(child<QSpinBox>(w, "spinBox_row")->value(), 2);
        QCOMPARE(child<QPushButton>(w, "pbt_set")->text(), QString("Add Axes"));
        QCOMPARE(table(w)->horizontalHeaderItem(0)->text(), QString("新建列"));
    }

    void blocksBecomeAxesInNumberOrder()
    {
        AxesWizard w;
        // A QWizard has no current page until it is shown, so next() before show() would go
        // nowhere.
        w.show();
        w.next(); // page 1: the grid is built
        QCOMPARE(table(w)->rowCount(), 2);
        // The first real block still being ax0 below is what proves that this click took no name.
        child<QPushButton>(w, "pbt_set")->click(); // nothing selected: no name used up
        mark(w, 1, 0, 1, 1);                       // bottom row first: ax0
        mark(w, 0, 0, 0, 1);                       // top row: ax1
        QCOMPARE(table(w)->item(1, 0)->text(), QString("ax0"));
        QVERIFY(!w.temp_arr());
        w.next(); // page 2
        // Cells hold the number of their axes, row by row: the bottom row was marked first and
        // holds 0, the top row holds 1.
        QCOMPARE(*w.temp_arr(), (std::vector<std::vector<int>>{{1, 1}, {0, 0}}));
        QCOMPARE(int(w.comboxlist.size()), 2);
        w.comboxlist[1]->setCurrentText("polar");
        w.next(); // page 3: preview
        QVERIFY(w.flag());
        const auto l = w.layout();
        QCOMPARE(int(l.axesinfo.size()), 2);
        QCOMPARE(l.axesinfo[0].name, std::string("ax0"));
        // Row and column pairs are half-open: a block in row 1 alone is (1, 2), and columns 0 to 1
        // are (0, 2).
        QCOMPARE(l.axesinfo[0].rows, std::make_pair(1, 2));
        QCOMPARE(l.axesinfo[1].rows, std::make_pair(0, 1));
        QCOMPARE(l.axesinfo[1].cols, std::make_pair(0, 2));
        QCOMPARE(l.axtype, (std::vector<std::string>{"default", "polar"}));
        QCOMPARE(l.gridspec, std::make_pair(2, 2));
        QCOMPARE(l.figsize, std::make_pair(20.0, 15.0));
        QCOMPARE(w.axesinfo()[1].name, std::string("ax1"));
        QCOMPARE(w.axtype(), l.axtype);
        QCOMPARE(w.gridspec(), std::make_pair(2, 2));
        // Two blocks used two names and two colours; the third of each comes next.
        QCOMPARE(w.axname().next(), std::string("ax2"));
        // A second cycle moved on by two gives the expected third colour, so no colour value is
        // written down here.
        cycolors fresh;
        fresh.next();
        fresh.next();
        QCOMPARE(w.colors().next(), fresh.next());
        // Pictures are written only when the variable names a folder; no check depends on them.
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS")) {
            QTest::qWait(50); // the preview is laid out and drawn
            w.grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/axeswizard_preview.png");
        }

        // Back to page 1 starts afresh.
        w.back();
        w.back();
        QCOMPARE(table(w)->item(0, 0)->text(), QString(""));
        QVERIFY(w.axesinfo().empty() && !w.temp_arr());
        QCOMPARE(w.colors().next(), cycolors().next());
        QCOMPARE(w.gridspec(), std::make_pair(2, 2)); // kept by the reset
        w.clear();
        // Getting ax0 again shows that the numbering restarted; ax0 to ax2 had already been handed
        // out above.
        mark(w, 0, 0, 1, 1);
        QCOMPARE(table(w)->item(0, 0)->text(), QString("ax0"));
    }

    // The preview draws each axes in the kind chosen for it.
    void previewDrawsEachAxesOfItsKind_data()
    {
        // The first column is the text picked in the combo box, the second the name the drawn axes
        // reports. They differ only for "default", which is drawn as "rectilinear".
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("default") << "default"
                                 << "rectilinear";
        QTest::newRow("3d") << "3d"
                            << "3d";
        QTest::newRow("polar") << "polar"
                               << "polar";
    }
    void previewDrawsEachAxesOfItsKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, drawn);
        AxesWizard w;
        w.show();
        w.next();
        // The two rows together fill the default 2 by 2 grid, so no cell is free. Only the second
        // block gets the kind; the first shows that its neighbour's choice leaves it alone.
        mark(w, 0, 0, 0, 1);
        mark(w, 1, 0, 1, 1);
        w.next();
        w.comboxlist[1]->setCurrentText(kind);
        w.next();
        QVERIFY(w.preview());
        const auto &axes = w.preview()->get_axes();
        QCOMPARE(int(axes.size()), 2);
        QCOMPARE(QString(axes[0]->name()), QString("rectilinear"));
        QCOMPARE(QString(axes[1]->name()), drawn);
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS")) {
            QTest::qWait(50);
            w.grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/axeswizard_preview_" +
                          kind + ".png");
        }
    }

    void overwrittenBlocksAreRenumberedAndFreeCellsRefused()
    {
        AxesWizard w;
        // Set before next(), since the grid is built on entering page 1; with the default two rows
        // it becomes 2 by 3.
        child<QSpinBox>(w, "spinBox_col")->setValue(3);
        w.show();
        w.next();
        mark(w, 0, 0, 1, 0); // ax0
        mark(w, 0, 1, 1, 1); // ax1
        mark(w, 0, 2, 1, 2); // ax2
        // No cell holds ax1 any more, so numbers 0, 2 and 3 close up to 0, 1 and 2, and three
        // kinds are offered instead of four.
        mark(w, 0, 1, 1, 1); // ax3 over all of ax1
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS"))
            w.grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/axeswizard_grid.png");
        w.next();
        QCOMPARE(int(w.comboxlist.size()), 3);
        w.next();
        const auto l = w.layout();
        QCOMPARE(l.axesinfo[1].cols, std::make_pair(2, 3)); // the former ax2
        QCOMPARE(l.axesinfo[2].cols, std::make_pair(1, 2)); // the former ax3

        AxesWizard free;
        free.show();
        free.next();
        // One of four cells is taken, which leaves three free and brings up the notice.
        mark(free, 0, 0, 0, 0);
        int seen = 0;
        dismissNextMessage(&seen);
        free.next();
        QCOMPARE(seen, 1);
        QVERIFY(free.comboxlist.empty());
        free.next();
        QVERIFY(!free.flag());
    }

    // The free-cell notice goes to the asker in use, so a test asker answers it and no box
    // opens.
    void freeCellNoticeGoesToTheAsker()
    {
        Recording asker;
        orvane::gui::setAsker(&asker);
        AxesWizard free;
        free.show();
        free.next();
        mark(free, 0, 0, 0, 0);
        int boxes = 0;
        dismissNextMessage(&boxes);
        free.next();
        // Lets the pending timer run while boxes still exists; without this the count would be 0
        // even if a box were open.
        QTest::qWait(0);
        // Comes before the checks because a failing QCOMPARE returns at once and would leave a
        // pointer to the dead local asker.
        orvane::gui::setAsker(nullptr);
        QCOMPARE(boxes, 0);
        QCOMPARE(asker.told, QStringList{"Error|There are empty cell without axes in the grid"});
        QVERIFY(!free.flag());
    }

    // In Chinese the free-cell notice and the kinds read in Chinese, and the kind chosen is
    // still the one the figure is built in.
    void chineseCaptionsKeepTheKinds()
    {
        orvane::lang::Translator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/lang/zh-CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        // A guard, because a failing check leaves the function early and later tests expect
        // English texts.
        const auto english = qScopeGuard([&] { QCoreApplication::removeTranslator(&chinese); });
        Recording asker;
        orvane::gui::setAsker(&asker);
        // Declared after asker, so it runs before asker is destroyed.
        const auto unset = qScopeGuard([] { orvane::gui::setAsker(nullptr); });

        AxesWizard w;
        w.show();
        w.next();
        mark(w, 0, 0, 0, 0);
        w.next();
        QCOMPARE(asker.told, QStringList{"错误|网格中有未分配坐标轴的空单元格"});
        // The notice does not hold the wizard on page 1, so one step back is needed to reach the
        // table again.
        w.back();
        mark(w, 0, 0, 0, 1);
        mark(w, 1, 0, 1, 1);
        w.next();
        QCOMPARE(int(w.comboxlist.size()), 2);
        QComboBox *kind = w.comboxlist[1];
        QStringList shown;
        for (int i = 0; i < kind->count(); ++i)
            shown << kind->itemText(i);
        QCOMPARE(shown, (QStringList{"默认", "三维", "极坐标"}));
        // Picked by position, as the shown text is translated: index 2 reads "极坐标", yet the layout
        // below must say "polar".
        kind->setCurrentIndex(2);
        w.next();
        QCOMPARE(w.layout().axtype, (std::vector<std::string>{"default", "polar"}));
        QCOMPARE(QString(w.preview()->get_axes()[1]->name()), QString("polar"));
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS")) {
            // Page 2 with the kinds is the one to picture, so this step back comes after the
            // checks on the preview.
            w.back();
            QTest::qWait(50); // the rows are laid out
            w.grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/axeswizard_kinds_zh.png");
        }
    }
};

// Supplies main() with the application object that widgets need and runs the private slots as
// tests. The generated moc file is included after it because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(AxesWizardTest)
#include "axeswizard_test.moc"
