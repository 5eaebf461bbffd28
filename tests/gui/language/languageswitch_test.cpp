// A language switch reaches every open window, both ways: with each kind of window open the
// interface goes to Chinese, where no caption a person reads is left in English but for the
// names and units that stay as they are, and back to English, where no Chinese is left.
#include "apps/clustering/orvclusterentrance.h"
#include "apps/curveFitting/fittingentry.h"
#include "gui/showntexts.h"
#include "lib/frame/frame.h"
#include "orvanegui.h"
#include "ui/stylesheet/theme.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include "support/qtestmain.h"

#include <cmath>

using namespace orvane;
using namespace orvane::gui;

namespace {

// Names and units shown as they are in both languages: column, sheet, channel and file
// names, units, the method names the catalogue keeps English, the theme and plot style
// names, the sheet's header row titles and the status bar's memory placeholder.
const QSet<QString> kept{"time", "current", "Sheet1", "A", "B", "pA", "mV", "ms", "s", "nA", "PSD",
                         "STFT", "Superlets", "superlets", "TimeSum", "Export ORVLog", "x", "y",
                         "0.1x", "0.2x", "0.5x", "1x", "2x", "lightblue", "light", "dark",
                         "default", "Name", "Unit", "Type", "Func", "Test",
                         // The clustering methods and their parameters, as the engine names them.
                         "kemans", "MiniBatchKMeans", "DBSCAN", "HDBSCAN", "GaussianMixture",
                         "BayesianGaussianMixture", "OPTICS", "SpectralClustering", "MeanShift",
                         "max_iter", "init", "n_clusters", "algorithm", "n_init"};

bool keptAsIs(const QString &text)
{
    static const QRegularExpression file(QStringLiteral("\\.(abf|orv|csv)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Item names the project gives ("Data1", "Table1", "Hist1").
    static const QRegularExpression item(QStringLiteral("^[A-Za-z]+[0-9]+$"));
    // A toolbox's title names it by its window id or model file.
    return kept.contains(text) || text.contains(file) || text.startsWith("2018_12_09") ||
           text.startsWith(QLatin1String("Nanopore Toolbox ")) || item.match(text).hasMatch();
}

bool hasChinese(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

} // namespace

class LanguageSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void init() { setAsker(&m_asker); }
    void cleanup() { setAsker(nullptr); }
    void everyOpenWindowFollowsBothWays();

private:
    test::ScriptedAsker m_asker;
};

void LanguageSwitchTest::everyOpenWindowFollowsBothWays()
{
    Orvane w(false);
    w.resize(1400, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A recording with its viewer.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance(
        {QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf"});
    w.tableWidget_PE->selectRow(0);
    w.allentranceOfrawdatafig();
    // A sheet of two columns, a figure of it and the curve fitting on it.
    w.createNewTable();
    auto *sheet = w.mdiMain->findChild<ORVTableWidget *>();
    QVERIFY(sheet);
    std::vector<double> x, y;
    for (int i = 0; i < 60; ++i) {
        x.push_back(i * 0.1);
        y.push_back(std::exp(-(i * 0.1 - 3) * (i * 0.1 - 3)));
    }
    auto data = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value(std::string("time")), frame::Column::float64(x)},
                                   {Value(std::string("current")), frame::Column::float64(y)}}));
    sheet->data->set(sheet->currentsheet(), data);
    sheet->data->setViewdf(data);
    w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(sheet->parentWidget()));
    sheet->htview->selectionModel()->select(sheet->htview->model()->index(0, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Columns);
    w.allfigureentry("actionHistchart");
    w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(sheet->parentWidget()));
    w.curvefitting();
    QVERIFY(w.fitobj);
    // The clustering window on the same sheet, an empty nanopore toolbox and a spectrum viewer.
    w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(sheet->parentWidget()));
    w.cluster();
    QVERIFY(w.clusterobj);
    QVERIFY(w.actionContainer.contains("actionnanoporetoolbox"));
    w.actionContainer.value("actionnanoporetoolbox")->trigger();
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance({QString(ORVANE_TEST_DATA_DIR) + "/fileio/spe/lf.spe"});
    w.tableWidget_PE->selectRow(1);
    w.allentranceOfrawdatafig();
    QCoreApplication::processEvents();

    // Every window the workbench has open: the main window, its item windows, tool windows.
    auto windows = [&w] {
        QList<QPointer<QWidget>> out{&w};
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            out << sub->widget();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &w && top->isVisible() && !top->inherits("QMenu") &&
                !top->inherits("QTipLabel"))
                out << top;
        return out;
    };
    QStringList kinds;
    for (const QPointer<QWidget> &win : windows())
        kinds << win->metaObject()->className();
    for (const char *kind : {"Orvane", "Traceviewer", "ORVTableWidget", "NonlinearFitting",
                             "Clustering", "DivizadeDuvoVur", "Spectra"})
        QVERIFY2(kinds.join(' ').contains(kind), qPrintable(kinds.join(' ')));
    QVERIFY2(kinds.size() >= 8, qPrintable(kinds.join(' '))); // and a figure

    auto leftOver = [&](bool chinese) {
        QStringList out;
        for (const QPointer<QWidget> &win : windows()) {
            QStringList texts;
            for (const QString &t : test::shownCaptions(win))
                if (chinese ? test::plainEnglish(t) && !keptAsIs(t) : hasChinese(t))
                    texts << t;
            texts.removeDuplicates();
            if (!texts.isEmpty())
                out << QString::fromLatin1(win->metaObject()->className()) + ": " +
                           texts.join(" | ");
        }
        return out;
    };
    w._toChinese();
    QCoreApplication::processEvents();
    const QStringList english = leftOver(true);
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS"); !shots.isEmpty()) {
        // For a person to look at: every window in Chinese, in the dark theme.
        w.theme->style = QStringLiteral("dark");
        w.update_theme_event();
        QCoreApplication::processEvents();
        int n = 0;
        for (const QPointer<QWidget> &win : windows())
            win->grab().save(QStringLiteral("%1/zh-dark-%2-%3.png")
                                 .arg(shots)
                                 .arg(n++)
                                 .arg(win->metaObject()->className()));
    }
    QVERIFY2(english.isEmpty(), qPrintable(english.join('\n')));
    w._toEnglish();
    QCoreApplication::processEvents();
    const QStringList chinese = leftOver(false);
    QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join('\n')));
    w.unsaved = false;
}

ORVANE_QTEST_MAIN(LanguageSwitchTest)
#include "languageswitch_test.moc"
