// The clustering window: its starting state, page switching, the page readers, runs of every
// method on a worker, Break, Record and Apply with the result sheet's layout, and refusals.
#include "apps/clustering/orvclusterentrance.h"

#include "apps/clustering/orvcluster.h"
#include "apps/visualization/orvfig/ploter/scatterlabelled.h"
#include "lang/translations.h"
#include "support/chineseshots.h"
#include "support/testsupport.h"
#include "ui_clusteringform.h"
#include "utils/orvbase/busywork.h"
#include "widget/basewidget/asker.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

using namespace orvane;
using orvane::gui::Clustering;
using orvane::gui::ClusterRecord;
using orvane::gui::ClusterSource;

// Lets the two arguments that QSignalSpy stores as QVariant be taken out again with
// value<ValueDict>() and value<ClusterRecord>(). The macro has to stand outside any namespace, so
// it comes before the anonymous one.
Q_DECLARE_METATYPE(orvane::ValueDict)
Q_DECLARE_METATYPE(orvane::gui::ClusterRecord)

namespace {

// Stands in for the message box, so a test can answer a question without a dialog blocking it. It
// keeps what was asked in `messages` and returns whatever the test has put in `answer`.
class FakeAsker : public gui::Asker {
public:
    // Ignores the offered buttons and returns `answer` as it stands; a test has to choose a button
    // that makes sense for the question.
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        messages << title + ": " + text;
        return answer;
    }
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
};

const std::string kLongName = "a_current_name_of_25_char"; // cut to 20 in the result header

// Two well-separated blobs in columns A and B, and a third column C; `n` rows.
OrvArrayPtr blobSheet(std::size_t n = 120)
{
    // Row-major: each turn of the loop appends one row as A, B, C, the shape fromMatrix(cells, n,
    // 3) takes apart again.
    std::vector<double> cells;
    for (std::size_t i = 0; i < n; ++i) {
        // With n = 120, rows 0 to 59 lie around 0 and rows 60 to 119 around 10. Sine and cosine
        // add at most 1 either way, so column A stays within -1 to 1 or 9 to 11, and the sample is
        // the same on each run without a random seed.
        const double c = i < n / 2 ? 0.0 : 10.0;
        cells.push_back(c + std::sin(double(i) * 1.7));
        cells.push_back(c + std::cos(double(i) * 2.3));
        cells.push_back(double(i));
    }
    // Four header rows in order: names, axis labels, units, data types. The first unit text has 23
    // characters, so it is cut in the result header just as the long name is.
    HeaderRows header{{Value(kLongName), Value("volts"), Value("index")},
                      {Value(""), Value(""), Value("")},
                      {Value("pA_and_a_long_unit_text"), Value("mV"), Value("")},
                      {Value("float64"), Value("float64"), Value("float64")}};
    OrvArrayPtr s = OrvArray::fromMatrix(cells, n, 3, header);
    s->setSheetname("Sheet1");
    return s;
}

// The folder, part and item texts come back joined by underscores in the window's source field,
// "Folder1_Table_Table1".
ValueDict sourceInfo()
{
    return {{"rootitem", "Folder1"},
            {"childitem", "Table"},
            {"itemname", "Table1"},
            {"sheetname", "Sheet1"}};
}

// Keys of the artists on the window's first axes, in the order the group holds them. A figure
// without "Figure" or "ax0" gives an empty list, so a comparison fails instead of a null pointer
// being followed.
std::vector<std::string> artistNames(Clustering &w)
{
    std::vector<std::string> out;
    const auto *figure = w.figwidget->setupio->figobj.find("Figure");
    if (const auto *group = figure ? figure->find("ax0") : nullptr)
        out = group->keys();
    return out;
}

// Runs the current method to its end.
void fit(Clustering &w)
{
    // The click returns while the worker may still be busy; waiting here is what lets the caller
    // read fitresult, the log and the button states straight afterwards.
    w.ui->pbt_fit->click();
    QVERIFY(w.waitForRun());
}

} // namespace

// Qt Test runs each private slot as a test, in the order declared, and feeds a slot from the one
// of the same name ending in _data. Most tests build their own window over blobSheet; what they
// share is the asker below.
class ClusteringTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. cleanup takes the pointer out again, so
    // the program's asker is never left pointing at this object after a test.
    void init() { gui::setAsker(&m_asker); }
    void cleanup() { gui::setAsker(nullptr); }
    void opensOnTheFirstTwoColumns();
    void refusesSheetsWithoutTwoColumns();
    void modelChoiceTurnsThePage();
    void focusFollowsCreation_data();
    void focusFollowsCreation();
    void countsPastTheLimitAreTold();
    void rangeTipsFollowTheLanguage();
    void screenshotRangeTip();
    void readers_data();
    void readers();
    void readersFollowTheControls();
    void everyMethodRunsOnTheWorker_data();
    void everyMethodRunsOnTheWorker();
    void recordAndApplyBuildTheResultSheet();
    void resultSheetLaysOutAsPandasConcat();
    void breakStopsALongRun();
    void failuresAreShownAndChangeNothing();
    void aWorkerThatCannotStartIsAFailure();
    void theSheetIsCheckedAtFitAndRecord();
    void closingWithAPendingResultAsks();
    void closingStopsARun();

private:
    // One object for the whole run: `answer` and `messages` carry over from test to test, so a
    // test that depends on the answer sets it first.
    FakeAsker m_asker;
};

// No tab order is set: focus follows the order in which the form creates the fields, which is
// not their order on the page.
void ClusteringTest::focusFollowsCreation_data()
{
    QTest::addColumn<QStringList>("fields");
    // Each row covers one group of fields. The test picks just that group's names out of the focus
    // chain, so the order between groups is not pinned, and fields of other groups may lie in
    // between.
    QTest::newRow("data panel") << QStringList{"comboBox_xdata",      "comboBox_ydata",
                                               "lineEdit_datasource", "textBrowser",
                                               "comboBox_model",      "pushButton"};
    QTest::newRow("k-means") << QStringList{"kmeans_n_init", "kmeans_max_iter", "kmeans_init",
                                            "kmeans_ncluster", "kmeans_algm"};
    QTest::newRow("DBSCAN") << QStringList{"DBSCAN_algm", "DBSCAN_min_samples", "DBSCAN_eps"};
    QTest::newRow("HDBSCAN") << QStringList{"HDBSCAN_min_cluster_size", "HDBSCAN_algm",
                                            "HDBSCAN_min_samples"};
    QTest::newRow("GaussianMixture") << QStringList{"GMM_init_params", "GMM_max_iter",
                                                    "GMM_n_components", "GMM_covariance_type"};
    QTest::newRow("OPTICS") << QStringList{"OPTICS_min_samples",
                                           "OPTICS_cluster_method",
                                           "OPTICS_min_cluster_size",
                                           "OPTICS_eps",
                                           "OPTICS_xi",
                                           "OPTICS_algm"};
    QTest::newRow("action bar") << QStringList{"pbt_apply", "pbt_record", "pbt_cancel", "pbt_fit",
                                               "pbt_break"};
}

void ClusteringTest::focusFollowsCreation()
{
    QFETCH(QStringList, fields);
    Clustering w(nullptr, blobSheet(), sourceInfo());
    QStringList chain;
    // The focus chain is a ring that leads back to the window, which ends the walk. Widgets
    // outside the group, such as the inner parts of a spin box, are passed over.
    for (QWidget *f = w.nextInFocusChain(); f != &w; f = f->nextInFocusChain())
        if (fields.contains(f->objectName()) && !chain.contains(f->objectName()))
            chain << f->objectName();
    // A renamed or removed field fails here too, since it would be absent from the collected list.
    QCOMPARE(chain, fields);
}

void ClusteringTest::opensOnTheFirstTwoColumns()
{
    const OrvArrayPtr sheet = blobSheet();
    Clustering w(nullptr, sheet, sourceInfo());
    QCOMPARE(w.windowTitle(), QStringLiteral("Clustering Tools"));
    QCOMPARE(w.size(), QSize(1024, 768));
    QVERIFY(w.testAttribute(Qt::WA_DeleteOnClose));
    // The tabs are hidden because the method box turns the pages, as modelChoiceTurnsThePage
    // checks.
    QVERIFY(w.ui->tabWidget->tabBar()->isHidden());
    QCOMPARE(w.ui->lineEdit_datasource->text(), QStringLiteral("Folder1_Table_Table1"));
    QCOMPARE(w.ui->comboBox_model->count(), 9);
    // The order matters, not just the set: the index in the box also selects the parameter page
    // and is used as the method's index by the tests below.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(w.ui->comboBox_model->itemText(i).toStdString(), Clustering::clustermethods()[i]);
    for (QComboBox *c : {w.ui->comboBox_xdata, w.ui->comboBox_ydata}) {
        QCOMPARE(c->count(), 3);
        QCOMPARE(c->itemText(2), QStringLiteral("C"));
    }
    QCOMPARE(w.ui->comboBox_xdata->currentText(), QStringLiteral("A"));
    QCOMPARE(w.ui->comboBox_ydata->currentText(), QStringLiteral("B"));
    // Fit, Break, Record, Apply.
    QCOMPARE((std::vector<bool>{w.ui->pbt_fit->isEnabled(), w.ui->pbt_break->isEnabled(),
                                w.ui->pbt_record->isEnabled(), w.ui->pbt_apply->isEnabled()}),
             (std::vector<bool>{true, false, false, false}));
    // Before a run there is a single unlabelled scatter, "sc0"; a finished run puts one
    // "label_..." artist per cluster in its place.
    QCOMPARE(artistNames(w), std::vector<std::string>{"sc0"});
    // The number is asked of the figure rather than written out, so the test does not depend on
    // how many figures were numbered before it.
    QCOMPARE(w.figwidget->windowTitle(),
             QStringLiteral("ScatterN%1").arg(w.figwidget->figureNumber()));
    QCOMPARE(w.figwidget->tag.at("figtype").text(), std::string("Scatternlabel"));
    // The window holds its own copy of the source's place.
    QCOMPARE(w.info.at("itemname").text(), std::string("Table1"));
}

void ClusteringTest::refusesSheetsWithoutTwoColumns()
{
    std::vector<double> one{1, 2, 3};
    // Three rows but one column: there would be nothing to choose for Y, so the constructor
    // throws.
    OrvArrayPtr narrow = OrvArray::fromMatrix(one, 3, 1);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Clustering(nullptr, narrow, sourceInfo()));
    // A null sheet is refused with the same exception type, before it can be used.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Clustering(nullptr, nullptr, sourceInfo()));
}

void ClusteringTest::modelChoiceTurnsThePage()
{
    const OrvArrayPtr sheet = blobSheet();
    Clustering w(nullptr, sheet, sourceInfo());
    // Counts down because the box starts at index 0: choosing 8 first makes each step, including
    // the last one to 0, a real change that has to turn the page.
    for (int i = 8; i >= 0; --i) {
        w.ui->comboBox_model->setCurrentIndex(i);
        QCOMPARE(w.ui->tabWidget->currentIndex(), i);
    }
}

// Typing 500 into a field that holds at most 100 keeps 50, as a spin box does; the limit is
// said where the digit was refused, and the field's tip names its range.
void ClusteringTest::countsPastTheLimitAreTold()
{
    Clustering w(nullptr, blobSheet(), sourceInfo());
    w.show();
    // The typing and the tip need a window that is really on screen, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSpinBox *box = w.ui->kmeans_ncluster;
    QCOMPARE(box->toolTip(), QString("n_clusters: 2 to 100"));
    box->setFocus();
    // Selecting the old text makes the typed digits replace the 2 instead of being added to it.
    box->selectAll();
    // "5" and "50" are accepted; the last 0 would make 500, over the limit of 100, so that key is
    // refused and 50 stays.
    QTest::keyClicks(box, "500");
    QCOMPARE(box->value(), 50);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("n_clusters: at most 100"));
    // The tip is global to the application; hiding it keeps it from showing into the next test.
    QToolTip::hideText();
}

// A field's range tip after a switch to Chinese.
void ClusteringTest::screenshotRangeTip()
{
    // Names the folder for the picture. Without it the test is skipped, so ordinary runs write no
    // file.
    const QString out = qEnvironmentVariable("ORVANE_SHOTS");
    if (out.isEmpty())
        QSKIP("ORVANE_SHOTS is not set");
    Clustering w(nullptr, blobSheet(), sourceInfo());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    test::InChinese chinese;
    // The language change reaches the widgets through the event loop, so the tip is polled until
    // it holds the Chinese word between the two limits.
    QTRY_VERIFY(w.ui->kmeans_ncluster->toolTip().contains(QString::fromUtf8("至")));
    qInfo().noquote() << w.ui->kmeans_ncluster->toolTip();
    test::grabTip(w.ui->kmeans_ncluster, out + "/zh_cluster_range_tip.png");
}

// The range tips are set in code: a switch of language sets them again, both ways.
void ClusteringTest::rangeTipsFollowTheLanguage()
{
    // Comes before the load below, which reads the translation from a resource path.
    lang::qInitResources();
    Clustering w(nullptr, blobSheet(), sourceInfo());
    QSpinBox *box = w.ui->kmeans_ncluster;
    QCOMPARE(box->toolTip(), QString("n_clusters: 2 to 100"));
    {
        // Lives in its own block and is taken out of the application before the block ends. The
        // removal is itself a language change, and the check after the block relies on it to bring
        // back the English tip.
        lang::Translator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/lang/zh-CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        QTRY_COMPARE(box->toolTip(), QString::fromUtf8("n_clusters：2 至 100"));
        QCoreApplication::removeTranslator(&chinese);
    }
    QTRY_COMPARE(box->toolTip(), QString("n_clusters: 2 to 100"));
}

void ClusteringTest::readers_data()
{
    // The expected text is the parameter dictionary written out in order, so moving a key in a
    // reader fails the test just as a wrong value does.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("expected"); // key=value;... with the value types of the engine
    // n_init comes last because the engine's table does not name it: the second half of the test
    // compares keys position by position, so extras have to follow the shared ones. batch_size is
    // last in the next row for the same reason.
    QTest::newRow("kmeans") << "kmeans"
                            << "n_clusters=2;init=k-means++;max_iter=300;algorithm=lloyd;n_init=10";
    QTest::newRow("MiniBatchKMeans") << "MiniBatchKMeans"
                                     << "n_clusters=2;init=k-means++;max_iter=300;batch_size=1024";
    QTest::newRow("DBSCAN") << "DBSCAN"
                            << "eps=0.5;min_samples=5;algorithm=auto";
    QTest::newRow("HDBSCAN") << "HDBSCAN"
                             << "min_cluster_size=2;min_samples=2;algorithm=best";
    QTest::newRow("GaussianMixture")
        << "GaussianMixture"
        << "n_components=2;covariance_type=full;init_params=kmeans;max_iter=300";
    QTest::newRow("BayesianGaussianMixture")
        << "BayesianGaussianMixture"
        << "n_components=2;covariance_type=full;init_params=kmeans;max_iter=300";
    QTest::newRow("OPTICS") << "OPTICS"
                            << "min_samples=5;cluster_method=xi;xi=0.05;eps=0.05;"
                               "min_cluster_size=0.05;algorithm=auto";
    QTest::newRow("SpectralClustering") << "SpectralClustering"
                                        << "n_clusters=2;assign_labels=kmeans;random_state=2";
    // The text form shows the type: "2.0" is a float, while the "2" of n_clusters above is an
    // integer.
    QTest::newRow("MeanShift") << "MeanShift"
                               << "bandwidth=2.0;max_iter=300";
}

void ClusteringTest::readers()
{
    QFETCH(QString, method);
    QFETCH(QString, expected);
    const OrvArrayPtr sheet = blobSheet();
    Clustering w(nullptr, sheet, sourceInfo());
    QStringList got;
    for (const auto &[key, value] : w.getclusterparm(method.toStdString()))
        got << QString::fromStdString(key + "=" + value.str());
    QCOMPARE(got.join(';'), expected);
    // Every default the engine's table names is read, under the same key and in its order
    // (k-means and mini-batch k-means read n_init and batch_size besides).
    cluster::Points pts;
    // Two points of two columns are just enough to construct an engine. It is never run here; it
    // serves to read clusterinfo, whose table covers the other methods too.
    pts.rows = 2;
    pts.cols = 2;
    pts.values = {0, 1, 2, 3};
    const ORVCluster engine(pts, {{"methods", "kmeans"}, {"fitparm", ValueDict{}}});
    const ValueDict defaults =
        engine.clusterinfo().at(method.toStdString()).dict().at("parm").dict();
    QStringList keys;
    for (const auto &[key, value] : defaults)
        keys << QString::fromStdString(key);
    QVERIFY2(got.join(';').startsWith(keys.first()), qPrintable(keys.join(',')));
    // The "=" belongs to the comparison: without it the key "init" would also match "init_params".
    for (int i = 0; i < keys.size(); ++i)
        QVERIFY(got[i].startsWith(keys[i] + "="));
}

void ClusteringTest::readersFollowTheControls()
{
    const OrvArrayPtr sheet = blobSheet();
    Clustering w(nullptr, sheet, sourceInfo());
    w.ui->kmeans_n_init->setValue(7);
    w.ui->MBK_batch_size->setValue(300);
    // Zero in the bandwidth field stands for no bandwidth: the reader hands over None, not 0,
    // which is checked below.
    w.ui->MeanShift_bandwidth->setValue(0);
    w.ui->OPTICS_cluster_method->setCurrentIndex(1);
    w.ui->SPEC_assign_labels->setCurrentIndex(1);
    QCOMPARE(w.getclusterparm("kmeans").at("n_init").toInt(), 7);
    QCOMPARE(w.getclusterparm("MiniBatchKMeans").at("batch_size").toInt(), 300);
    QVERIFY(w.getclusterparm("MeanShift").at("bandwidth").isNone());
    QCOMPARE(w.getclusterparm("OPTICS").at("cluster_method").text(), std::string("dbscan"));
    QCOMPARE(w.getclusterparm("SpectralClustering").at("assign_labels").text(),
             std::string("discretize"));
    // xi is still read as a float although the cluster method was switched to "dbscan" above; the
    // reader does not drop parameters by the choice of another control.
    QVERIFY(w.getclusterparm("OPTICS").at("xi").isFloat());
    // Two reads are two dictionaries.
    ValueDict a = w.getclusterparm("OPTICS");
    // Changes the returned dictionary alone; the next read has to hold eps again, so a reader may
    // not hand out shared storage.
    a.erase("eps");
    QVERIFY(w.getclusterparm("OPTICS").find("eps"));
    // Names are matched exactly, including case: "kmeans" and "MeanShift" are valid, "KMeans" and
    // "meanshift" are not.
    for (const char *bad : {"KMeans", "", "meanshift"})
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.getclusterparm(bad));
}

void ClusteringTest::everyMethodRunsOnTheWorker_data()
{
    QTest::addColumn<int>("index");
    // The row carries the index and is named after the method, so a failure names the method that
    // caused it.
    for (int i = 0; i < 9; ++i)
        QTest::newRow(Clustering::clustermethods()[std::size_t(i)].c_str()) << i;
}

void ClusteringTest::everyMethodRunsOnTheWorker()
{
    QFETCH(int, index);
    const OrvArrayPtr sheet = blobSheet();
    Clustering w(nullptr, sheet, sourceInfo());
    w.ui->comboBox_model->setCurrentIndex(index);
    // Density methods on this small, even sample: a neighbourhood that spans one blob.
    w.ui->HDBSCAN_min_cluster_size->setValue(20);
    // Raised from the form's 0.05, as the minimum cluster size above is raised from 2 to 20, which
    // is still well under the 60 points of a blob. Both are set in each row, but a method reads
    // the controls of its own page.
    w.ui->OPTICS_eps->setValue(0.5);
    w.ui->pbt_fit->click();
    QVERIFY(w.running());
    QVERIFY(!w.ui->pbt_fit->isEnabled() && w.ui->pbt_break->isEnabled());
    // The column choice is locked while a run is under way, so the labels coming back still belong
    // to the columns shown.
    QVERIFY(!w.ui->comboBox_xdata->isEnabled());
    QVERIFY(w.waitForRun());
    // The window's log is the failure text, since the engine's error message ends up there.
    QVERIFY2(w.fitresult, qPrintable(w.ui->textBrowser->toPlainText()));
    QCOMPARE(w.fitresult->data.size(), std::size_t(120));
    // The two blobs are two clusters, whatever the method numbers them.
    const std::set<int64_t> first(w.fitresult->data.begin(), w.fitresult->data.begin() + 60);
    // The split at 60 is where blobSheet changes centre. One stray or noise label within a half
    // would make its set larger than one.
    const std::set<int64_t> second(w.fitresult->data.begin() + 60, w.fitresult->data.end());
    QCOMPARE(first.size(), std::size_t(1));
    QCOMPARE(second.size(), std::size_t(1));
    // Without this, a method that put all 120 points into one cluster would pass the two size
    // checks.
    QVERIFY(*first.begin() != *second.begin());
    QCOMPARE(artistNames(w).size(), std::size_t(2));
    QVERIFY(artistNames(w)[0].rfind("label_", 0) == 0);
    QVERIFY(w.ui->pbt_record->isEnabled() && w.ui->pbt_fit->isEnabled());
    QVERIFY(!w.ui->pbt_break->isEnabled());
    const QString log = w.ui->textBrowser->toPlainText();
    // The number is the count of runs started in this window, so a fresh window logs 1; the
    // finishing line has to follow directly.
    QVERIFY2(log.startsWith(QStringLiteral("start fitting: 1; method: %1\nFitting finished!")
                                .arg(w.ui->comboBox_model->currentText())),
             qPrintable(log));
}

void ClusteringTest::recordAndApplyBuildTheResultSheet()
{
    OrvArrayPtr sheet = blobSheet();
    Clustering w(nullptr, sheet, sourceInfo());
    // Set up before the first press, so no emission can be missed.
    QSignalSpy applied(&w, &Clustering::applysignal);
    fit(w);
    w.ui->pbt_record->click();
    QVERIFY(!w.ui->pbt_record->isEnabled() && w.ui->pbt_apply->isEnabled());
    // Index 2 is DBSCAN, as the log check at the end confirms. Record was switched off by the
    // press above, and choosing another method or column must not switch it on again: that takes a
    // new run.
    w.ui->comboBox_model->setCurrentIndex(2);
    w.ui->comboBox_ydata->setCurrentIndex(2); // X = A, Y = C
    QVERIFY(!w.ui->pbt_record->isEnabled());
    fit(w);
    w.ui->pbt_record->click();
    QVERIFY(w.record);
    // The method of the first run and a number from 0 to 99 drawn at the first Record; the
    // name stays with later groups.
    const std::string name = w.record->name;
    QVERIFY2(QRegularExpression("^cluster_kmeans_([0-9]|[1-9][0-9])$")
                 .match(QString::fromStdString(name))
                 .hasMatch(),
             name.c_str());
    // Refers into w.record, which Apply empties further down, so `r` may be read only before that
    // press.
    const OrvArray &r = *w.record->sheet;
    // Each recorded run adds three columns, X, Y and label. Two runs give six, lettered anew from
    // A to F whatever the source columns were called.
    QCOMPARE(r.columns(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    // The first 20 of the 25 characters: "a_current_name_of_25".
    const std::string cut = kLongName.substr(0, 20);
    // The second group comes from A and C, so its X repeats the cut name and its Y is "index".
    QCOMPARE(r.names(), (std::vector<std::string>{cut, "volts", "label", cut, "index", "label"}));
    QCOMPARE(r.units(), (std::vector<std::string>{"pA_and_a_long_unit_t", "mV", "",
                                                  "pA_and_a_long_unit_t", "", ""}));
    // The source's second header row is empty text, but the result reads "None" in each of its six
    // columns.
    QCOMPARE(r.xylabel(), std::vector<std::string>(6, "None"));
    QCOMPARE(r.dtypes(), (std::vector<std::string>{"float64", "float64", "int64", "float64",
                                                   "float64", "int64"}));
    QCOMPARE(r.rowcount(), std::size_t(120));
    QCOMPARE(r.attrinfo().at("range").toInt(), 0);
    QCOMPARE(r.attrinfo().at("model").text(), std::string("customized"));
    // The result and its source hold the same cells until one is written: an edit of either
    // stays in it.
    const double kept = r.data().iat(0, 0).toDouble();
    sheet->data().setIat(0, 0, Value(kept + 1000));
    QCOMPARE(r.data().iat(0, 0).toDouble(), kept);
    w.record->sheet->data().setIat(1, 1, Value(-1000.0));
    QVERIFY(sheet->data().iat(1, 1).toDouble() != -1000.0);
    sheet->data().setIat(0, 0, Value(kept));
    // Record again does nothing; Apply hands the sheet over once and stays enabled, and a
    // second press with nothing recorded emits nothing.
    w.ui->pbt_record->click();
    // Still six columns; a second copy of the last run would have made nine.
    QCOMPARE(w.record->sheet->colcount(), std::size_t(6));
    w.ui->pbt_apply->click();
    QCOMPARE(applied.count(), 1);
    // Apply moves the record out but leaves its button enabled, so the second press does reach the
    // handler, which has to find nothing and stay silent.
    QVERIFY(!w.record && w.ui->pbt_apply->isEnabled());
    w.ui->pbt_apply->click();
    QCOMPARE(applied.count(), 1);
    // The spy holds its own copy of the arguments, so the record can be checked after the window
    // has let go of it. Argument 0 is the source's place, argument 1 the record.
    const auto rec = applied.at(0).at(1).value<ClusterRecord>();
    QCOMPARE(rec.name, name);
    QCOMPARE(applied.at(0).at(0).value<ValueDict>().at("rootitem").text(), std::string("Folder1"));
    // The numbering counts every press.
    QVERIFY(w.ui->textBrowser->toPlainText().contains("start fitting: 2; method: DBSCAN"));
}

// Fixture: tools/oracles/cluster_record.py (pandas 1.5.3, numpy "U20" header cells).
void ClusteringTest::resultSheetLaysOutAsPandasConcat()
{
    const nlohmann::json d =
        nlohmann::json::parse(test::readFile(test::dataPath("cluster/record_layout.json")));
    const auto &src = d["source"];
    // B is an integer column on purpose: its type has to survive the joining, which a sheet made
    // of one matrix of doubles could not show.
    std::vector<frame::Column> cols{
        frame::Column::float64(src["columns"]["A"].get<std::vector<double>>()),
        frame::Column::int64(src["columns"]["B"].get<std::vector<int64_t>>()),
        frame::Column::float64(src["columns"]["C"].get<std::vector<double>>())};
    // Filled column by column in the same four rows as blobSheet: names, empty axis labels, units,
    // data types.
    HeaderRows header(4);
    for (int c = 0; c < 3; ++c) {
        header[0].emplace_back(src["names"][c].get<std::string>());
        header[1].emplace_back("");
        header[2].emplace_back(src["units"][c].get<std::string>());
        header[3].emplace_back(src["dtypes"][c].get<std::string>());
    }
    const auto sheet = std::make_shared<OrvArray>(
        frame::Frame(std::move(cols), frame::Index::texts({"A", "B", "C"})), HeaderSource(header));
    Clustering w(nullptr, sheet, sourceInfo());
    for (const auto &run : d["runs"]) {
        w.ui->comboBox_xdata->setCurrentText(QString::fromStdString(run["x"].get<std::string>()));
        w.ui->comboBox_ydata->setCurrentText(QString::fromStdString(run["y"].get<std::string>()));
        // Planted in place of a real run, so that the labels are exactly the fixture's and not
        // whatever a fit would number them.
        w.fitresult =
            Clustering::FitResult{false, run["labels"].get<std::vector<int64_t>>(), "kmeans"};
        // Called directly because no run has finished to enable the Record button, and a click on
        // a disabled button does nothing.
        w.recordresult();
    }
    QVERIFY(w.record);
    const OrvArray &r = *w.record->sheet;
    QCOMPARE(r.columns(), d["columns"].get<std::vector<std::string>>());
    QCOMPARE(r.dtypes(), d["dtypes"].get<std::vector<std::string>>());
    QCOMPARE(r.names(), d["header"][0].get<std::vector<std::string>>());
    QCOMPARE(r.xylabel(), d["header"][1].get<std::vector<std::string>>());
    QCOMPARE(r.units(), d["header"][2].get<std::vector<std::string>>());
    for (std::size_t c = 0; c < r.colcount(); ++c) {
        const auto &expected = d["values"][r.columns()[c]];
        // Labels and integer cells are compared as doubles as well, so one loop serves columns of
        // each type; the types themselves were checked above.
        for (std::size_t row = 0; row < r.rowcount(); ++row)
            QCOMPARE(r.data().iat(row, c).toDouble(), expected[row].get<double>());
    }
}

void ClusteringTest::breakStopsALongRun()
{
    const OrvArrayPtr sheet = blobSheet(4000);
    Clustering w(nullptr, sheet, sourceInfo());
    // 4000 rows and a million starts keep the worker busy far longer than the test lasts.
    w.ui->kmeans_n_init->setValue(1000000);
    w.ui->pbt_fit->click();
    QVERIFY(w.running());
    // Lets events run for 50 ms and then checks that the run is still going, so Break is pressed
    // in the middle of it and not before it has begun.
    QTest::qWait(50);
    QVERIFY(w.running());
    w.ui->pbt_break->click();
    // A million starts run far past this wait: the run ended because it was stopped.
    QVERIFY(w.waitForRun(120000));
    // A stopped run leaves no partial labels behind, and therefore nothing to record.
    QVERIFY(!w.fitresult);
    QVERIFY(w.ui->textBrowser->toPlainText().endsWith("Fitting stopped."));
    QVERIFY(w.ui->pbt_fit->isEnabled() && !w.ui->pbt_break->isEnabled());
    QVERIFY(!w.ui->pbt_record->isEnabled());
}

void ClusteringTest::failuresAreShownAndChangeNothing()
{
    OrvArrayPtr sheet = blobSheet();
    // Row 5 of column B, the default Y. The window still opens over such a sheet; the missing
    // value is refused when the fit is asked for.
    sheet->data().setIat(5, 1, Value(std::nan("")));
    Clustering w(nullptr, sheet, sourceInfo());
    fit(w);
    QVERIFY(!w.fitresult);
    // A failed run counts as well, so the numbers in the log match the presses of Fit.
    QCOMPARE(w.fitcounts, 1);
    QVERIFY(w.ui->textBrowser->toPlainText().contains(
        "Fitting Error: the Y column holds 1 missing or non-numeric value(s)"));
    QCOMPARE(w.ui->labelmsg->text(), QStringLiteral("Fitting Error!"));
    // A parameter the engine refuses comes back from the worker as an error.
    sheet->data().setIat(5, 1, Value(1.0));
    w.ui->comboBox_model->setCurrentIndex(0);
    w.ui->kmeans_ncluster->setValue(100);
    // 20 rows cannot make 50 clusters. The form accepts 50, being within its own limit of 100, so
    // it is left to the engine to refuse.
    OrvArrayPtr few = blobSheet(20);
    Clustering small(nullptr, few, sourceInfo());
    small.ui->kmeans_ncluster->setValue(50);
    fit(small);
    QVERIFY(!small.fitresult);
    QVERIFY(small.ui->textBrowser->toPlainText().contains("should be >= n_clusters=50"));
    QVERIFY(small.ui->pbt_fit->isEnabled());
}

void ClusteringTest::aWorkerThatCannotStartIsAFailure()
{
    setThreadStartsFail(true);
    // A failed check returns from the test at once. The guard resets the switch on that path too;
    // otherwise the workers of later tests would not start either.
    const auto restore = qScopeGuard([] { setThreadStartsFail(false); });
    ClusterSource source;
    // Answers that the sheet is still held, so the failure seen below comes from the thread and
    // not from the check of the source.
    source.holds = [](const OrvArray *) { return true; };
    const OrvArrayPtr sheet = blobSheet();
    Clustering w(nullptr, sheet, sourceInfo(), {}, source);
    // The wait inside has to end even though no worker ever ran: the failed start must be reported
    // as a finished run.
    fit(w);
    QVERIFY(!w.fitresult);
    QVERIFY2(w.ui->textBrowser->toPlainText().contains("Fitting Error: " + threadStartFailed()),
             qPrintable(w.ui->textBrowser->toPlainText()));
    QVERIFY(w.ui->pbt_fit->isEnabled());
}

void ClusteringTest::theSheetIsCheckedAtFitAndRecord()
{
    bool held = true;
    ClusterSource source;
    // Captures `held` by reference, so the test can take the sheet away under an open window.
    // `held` is declared before the window and so outlives it.
    source.holds = [&held](const OrvArray *) { return held; };
    const OrvArrayPtr sheet = blobSheet();
    Clustering w(nullptr, sheet, sourceInfo(), {}, source);
    fit(w);
    QVERIFY(w.fitresult);
    // Flipped after a good run: the labels exist, yet Record has to ask about the sheet again
    // instead of relying on the check made at Fit.
    held = false;
    const int before = gui::reportedFailures();
    w.ui->pbt_record->click();
    QVERIFY(!w.record);
    // Record tells the refusal in a message box, while Fit, below, writes it to the window's log
    // and starts no worker.
    QVERIFY(m_asker.messages.join('\n').contains("no longer in its workbook"));
    (void)before;
    w.ui->pbt_fit->click();
    QVERIFY(!w.running());
    QVERIFY(w.ui->textBrowser->toPlainText().contains("no longer in its workbook"));
}

void ClusteringTest::closingWithAPendingResultAsks()
{
    const OrvArrayPtr sheet = blobSheet();
    // On the heap because the window deletes itself on close (WA_DeleteOnClose); a local object
    // would be destroyed twice. The QPointer turns null when that happens.
    auto *w = new Clustering(nullptr, sheet, sourceInfo());
    QPointer<Clustering> guard(w);
    w->show();
    fit(*w);
    // Recorded but not applied: this is the state that makes closing ask.
    w->ui->pbt_record->click();
    m_asker.answer = QMessageBox::Cancel;
    w->close();
    QVERIFY(w->isVisible());
    QVERIFY(m_asker.messages.last().contains("has not been applied"));
    m_asker.answer = QMessageBox::Discard;
    w->close();
    // The deletion is deferred to the event loop, so the pointer is polled rather than checked at
    // once.
    QTRY_VERIFY(!guard);
}

void ClusteringTest::closingStopsARun()
{
    const OrvArrayPtr sheet = blobSheet(4000);
    auto *w = new Clustering(nullptr, sheet, sourceInfo());
    QPointer<Clustering> guard(w);
    w->show();
    w->ui->kmeans_n_init->setValue(1000000);
    w->ui->pbt_fit->click();
    QVERIFY(w->running());
    // Nothing has been recorded, so there is no pending result to ask about; closing has to stop
    // the worker itself.
    w->close();
    // The window goes away well within two minutes only if the run was stopped, since a million
    // starts would not be done by then.
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 120000);
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ClusteringTest)
#include "clustering_test.moc"
