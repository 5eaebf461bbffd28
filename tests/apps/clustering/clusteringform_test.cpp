// The clustering form: every named control's class, page and cell, size limits, range, step,
// opening value, items and caption, with the values the engine refuses mended (OPTICS
// min_cluster_size a fraction from 0.01, DBSCAN eps from 0.01, a decimal mean-shift bandwidth
// whose 0 reads "auto").
#include "ui_clusteringform.h"

#include "widget/toolwidget/formcheck.h"

#include <QDialog>
#include <QSpacerItem>
#include <QTest>

#include <cmath>

namespace {

constexpr int M = orvane::test::kMax;

// The table rows are brace-initialised by position, so a new or moved field has to be matched in
// each of them.
struct Control {
    const char *name;
    const char *cls;
    const char *page;  // object name of the page (or panel) the control sits on
    // An empty string skips the position check in controls(), as the row of label_9 does.
    const char *place; // grid cell "r,c,rs,cs", or "#n" for the n-th item of a row layout
    QSize min, max;
    // Spin boxes: "lo..hi/step=value"; combo boxes: items joined by "|"; labels: the caption.
    const char *content;
};

// Size shorthands, used in min and max pairs. L25 with M25 pins the height to 25 and leaves the
// width free up to M, C100 with M25 adds a minimum width of 100, and S60 given twice fixes the
// size.
const QSize F0(0, 0), FM(M, M), L25(0, 25), M25(M, 25), C100(100, 25), S60(60, 25);

// Row order has no effect, as each control is looked up by object name. A cell is relative to the
// grid that holds the control, so label_10 and labelmsg can both expect 0,0,1,1 on widget_2.
const Control controls[] = {
    // frame
    {"comboBox_xdata", "QComboBox", "widget", "1,1,1,1", L25, M25, ""},
    {"comboBox_ydata", "QComboBox", "widget", "2,1,1,1", L25, M25, ""},
    {"label", "QLabel", "widget", "0,0,1,1", L25, M25, "DataSource"},
    {"label_4", "QLabel", "widget", "2,0,1,1", L25, M25, "Ydata"},
    {"label_3", "QLabel", "widget", "1,0,1,1", L25, M25, "Xdata"},
    {"label_9", "QLabel", "widget", "", L25, M25, "Results"},
    // At least as wide as "Model:", as wide as its caption needs in any language.
    {"label_10", "QLabel", "widget_2", "0,0,1,1", QSize(30, 25), M25, "Model:"},
    {"comboBox_model", "QComboBox", "widget_2", "0,1,1,1", QSize(200, 25), QSize(300, 25), ""},
    {"pushButton", "QPushButton", "widget_2", "0,3,1,1", L25, M25, "HELP"},
    // k-means
    {"kmeans_n_init", "QSpinBox", "Tab1", "0,5,1,1", C100, M25, "2..1000000000/1=10"},
    {"label_11", "QLabel", "Tab1", "1,0,1,1", F0, FM, "max_iter"},
    {"kmeans_max_iter", "QSpinBox", "Tab1", "1,1,1,1", C100, M25, "300..10000/10=300"},
    {"label_8", "QLabel", "Tab1", "0,2,1,1", L25, M25, "init"},
    {"kmeans_init", "QComboBox", "Tab1", "0,3,1,1", C100, M25, "k-means++|random"},
    {"kmeans_ncluster", "QSpinBox", "Tab1", "0,1,1,1", C100, M25, "2..100/1=2"},
    {"kmeans_algm", "QComboBox", "Tab1", "1,3,1,1", C100, M25, "lloyd|elkan"},
    {"label_2", "QLabel", "Tab1", "0,0,1,1", L25, M25, "n_clusters"},
    {"label_18", "QLabel", "Tab1", "1,2,1,1", L25, M25, "algorithm"},
    {"label_38", "QLabel", "Tab1", "0,4,1,1", L25, M25, "n_init"},
    // mini-batch k-means
    {"MBK_max_iter", "QSpinBox", "tab8", "1,1,1,1", C100, M25, "300..10000/10=300"},
    {"label_40", "QLabel", "tab8", "1,2,1,1", L25, M25, "batch_size"},
    {"label_16", "QLabel", "tab8", "0,0,1,1", L25, M25, "n_clusters"},
    {"label_15", "QLabel", "tab8", "1,0,1,1", F0, FM, "max_iter"},
    {"label_17", "QLabel", "tab8", "0,2,1,1", L25, M25, "init"},
    {"MBK_ncluster", "QSpinBox", "tab8", "0,1,1,1", C100, M25, "2..20/1=2"},
    {"MBK_init", "QComboBox", "tab8", "0,3,1,1", C100, M25, "k-means++|random"},
    {"MBK_batch_size", "QSpinBox", "tab8", "1,3,1,1", C100, M25, "256..1024000000/1=1024"},
    // DBSCAN (eps from 0.01: the engine refuses 0)
    {"label_20", "QLabel", "Tab2", "1,0,1,1", C100, M25, "algorithm"},
    {"label_7", "QLabel", "Tab2", "0,0,1,1", C100, M25, "eps"},
    {"label_19", "QLabel", "Tab2", "0,2,1,1", C100, M25, "min_samples"},
    {"DBSCAN_algm", "QComboBox", "Tab2", "1,1,1,1", C100, M25, "auto|ball_tree|kd_tree|brute"},
    {"DBSCAN_min_samples", "QSpinBox", "Tab2", "0,3,1,1", C100, M25, "2..20/1=5"},
    {"DBSCAN_eps", "QDoubleSpinBox", "Tab2", "0,1,1,1", C100, M25, "0.01..99.99/1=0.5"},
    // HDBSCAN
    {"label_23", "QLabel", "Tab3", "1,0,1,1", C100, M25, "algorithm"},
    {"HDBSCAN_min_cluster_size", "QSpinBox", "Tab3", "0,3,1,1", C100, M25, "2..20/1=2"},
    {"label_22", "QLabel", "Tab3", "0,2,1,1", C100, M25, "min_cluster_size"},
    {"label_21", "QLabel", "Tab3", "0,0,1,1", C100, M25, "min_samples"},
    {"HDBSCAN_algm", "QComboBox", "Tab3", "1,1,1,1", C100, M25,
     "best|generic|prims_kdtree|prims_balltree|boruvka_kdtree|boruvka_balltree"},
    {"HDBSCAN_min_samples", "QSpinBox", "Tab3", "0,1,1,1", C100, M25, "2..20/1=2"},
    // Gaussian mixtures
    {"GMM_init_params", "QComboBox", "tab4", "1,3,1,1", C100, M25, "kmeans|random"},
    {"GMM_max_iter", "QSpinBox", "tab4", "1,1,1,1", C100, M25, "300..10000/10=300"},
    {"GMM_n_components", "QSpinBox", "tab4", "0,1,1,1", C100, M25, "2..20/1=2"},
    {"label_27", "QLabel", "tab4", "1,0,1,1", F0, FM, "max_iter"},
    {"label_25", "QLabel", "tab4", "0,2,1,1", C100, M25, "covariance_type"},
    {"label_24", "QLabel", "tab4", "0,0,1,1", C100, M25, "n_components"},
    {"GMM_covariance_type", "QComboBox", "tab4", "0,3,1,1", C100, M25, "full|tied|diag|spherical"},
    {"label_26", "QLabel", "tab4", "1,2,1,1", C100, M25, "init_params"},
    {"BGM_init_params", "QComboBox", "tab", "1,3,1,1", C100, M25, "kmeans|random"},
    {"BGM_max_iter", "QSpinBox", "tab", "1,1,1,1", C100, M25, "300..10000/10=300"},
    {"BGM_n_components", "QSpinBox", "tab", "0,1,1,1", C100, M25, "2..20/1=2"},
    {"label_34", "QLabel", "tab", "1,0,1,1", F0, FM, "max_iter"},
    {"label_35", "QLabel", "tab", "0,2,1,1", C100, M25, "covariance_type"},
    {"label_36", "QLabel", "tab", "0,0,1,1", C100, M25, "n_components"},
    {"BGM_covariance_type", "QComboBox", "tab", "0,3,1,1", C100, M25, "full|tied|diag|spherical"},
    {"label_37", "QLabel", "tab", "1,2,1,1", C100, M25, "init_params"},
    // OPTICS (min_cluster_size a fraction of the points, 0.05 by default)
    {"label_29", "QLabel", "tab5", "0,2,1,1", QSize(90, 25), QSize(90, 25), "cluster_method"},
    {"label_30", "QLabel", "tab5", "1,4,1,1", S60, S60, "algorithm"},
    {"label_14", "QLabel", "tab5", "1,0,1,1", QSize(50, 25), M25, "min_cluster_size"},
    {"label_12", "QLabel", "tab5", "0,4,1,1", S60, S60, "xi"},
    {"OPTICS_min_samples", "QSpinBox", "tab5", "0,1,1,1", S60, S60, "2..20/1=5"},
    {"OPTICS_cluster_method", "QComboBox", "tab5", "0,3,1,1", S60, S60, "xi|dbscan"},
    {"OPTICS_min_cluster_size", "QDoubleSpinBox", "tab5", "1,1,1,1", S60, S60, "0.01..1/0.05=0.05"},
    {"OPTICS_eps", "QDoubleSpinBox", "tab5", "1,3,1,1", S60, S60, "0..99.99/1=0.05"},
    {"OPTICS_xi", "QDoubleSpinBox", "tab5", "0,5,1,1", S60, S60, "0..1/1=0.05"},
    {"OPTICS_algm", "QComboBox", "tab5", "1,5,1,1", S60, S60, "auto|ball_tree|kd_tree|brute"},
    {"label_28", "QLabel", "tab5", "0,0,1,1", QSize(50, 25), M25, "min_samples"},
    {"label_13", "QLabel", "tab5", "1,2,1,1", QSize(90, 25), QSize(90, 25), "eps"},
    // spectral
    {"label_5", "QLabel", "tab6", "#0", L25, M25, "n_clusters"},
    {"SPEC_ncluster", "QSpinBox", "tab6", "#1", C100, M25, "2..20/1=2"},
    {"label_31", "QLabel", "tab6", "#2", QSize(90, 25), QSize(90, 25), "assign_labels"},
    {"SPEC_assign_labels", "QComboBox", "tab6", "#3", QSize(80, 25), QSize(80, 25),
     "kmeans|discretize"},
    {"label_6", "QLabel", "tab6", "#4", L25, M25, "random_state"},
    {"SPEC_random_state", "QSpinBox", "tab6", "#5", C100, M25, "2..20/1=2"},
    // mean shift (a decimal bandwidth; 0 reads "auto")
    {"label_33", "QLabel", "tab7", "#0", F0, FM, "bandwidth"},
    {"MeanShift_bandwidth", "QDoubleSpinBox", "tab7", "#1", C100, M25, "0..100/0.1=2"},
    {"label_32", "QLabel", "tab7", "#2", F0, FM, "max_iter"},
    {"MeanShift_max_iter", "QSpinBox", "tab7", "#3", C100, M25, "300..10000/10=300"},
    // action bar
    {"pbt_apply", "QPushButton", "widget_2", "0,8,1,1", QSize(80, 30), QSize(80, 30), "Apply"},
    {"pbt_record", "QPushButton", "widget_2", "0,7,1,1", QSize(80, 30), QSize(80, 30), "Record"},
    {"pbt_cancel", "QPushButton", "widget_2", "0,9,1,1", QSize(80, 30), QSize(80, 30), "Cancel"},
    {"pbt_fit", "QPushButton", "widget_2", "0,4,1,1", QSize(80, 30), QSize(80, 30), "Fit"},
    {"pbt_break", "QPushButton", "widget_2", "0,5,1,1", QSize(80, 30), QSize(80, 30), "Break"},
    {"labelmsg", "QLabel", "widget_2", "0,0,1,1", F0, FM, "idle..."},
};

// Gives up to 12 significant digits without trailing zeros, so the table can say 0.5 or 100
// whatever number of decimals the box displays. Binary rounding stays hidden: the double nearest
// 0.05 prints as 0.05.
QString number(double v)
{
    return QString::number(v, 'g', 12);
}

// Where `w` sits in the layouts under `page`: its grid cell, or "#n" in a row layout.
QString placeOf(QWidget *page, QWidget *w)
{
    // findChildren() descends through nested widgets and layouts, so the control may sit in an
    // inner layout. The first layout that holds it decides the answer.
    for (QLayout *l : page->findChildren<QLayout *>()) {
        if (auto *g = qobject_cast<QGridLayout *>(l)) {
            const QString p = orvane::test::gridPlace(g, w);
            if (!p.isEmpty())
                return p;
        } else if (auto *b = qobject_cast<QBoxLayout *>(l); b && b->indexOf(w) >= 0) {
            // A horizontal box with more than one item yields an index; a vertical box, or a row
            // of one, gives an empty string. On tab6 label_5 expects #0 and SPEC_random_state #5.
            return b->count() > 1 && qobject_cast<QHBoxLayout *>(b)
                       ? QStringLiteral("#%1").arg(b->indexOf(w))
                       : QString();
        }
    }
    // No layout under the page holds the control. The mark equals no place in the table, so the
    // comparison in controls() fails and shows it.
    return QStringLiteral("?");
}

// Turns a control's state into the notation of Control::content, so one string comparison covers
// range, step and value, or the whole item list.
QString contentOf(QWidget *w)
{
    // QSpinBox and QDoubleSpinBox are siblings under QAbstractSpinBox, so neither cast catches the
    // other's boxes. A box from 300 to 10000 with step 10 and value 300 gives 300..10000/10=300.
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return QStringLiteral("%1..%2/%3=%4")
            .arg(s->minimum())
            .arg(s->maximum())
            .arg(s->singleStep())
            .arg(s->value());
    // A double spin box rounds its limits and value to its decimals, so an expected 0.01..99.99
    // also requires at least two decimals.
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        return QStringLiteral("%1..%2/%3=%4")
            .arg(number(d->minimum()), number(d->maximum()), number(d->singleStep()),
                 number(d->value()));
    // Items are joined in list order, so a reordered list fails too. An empty box gives an empty
    // string, which is what comboBox_xdata, comboBox_ydata and comboBox_model expect.
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items.join('|');
    }
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, in declaration order. Each one builds its own dialog,
// so values changed in one do not reach the next.
class ClusteringformTest : public QObject {
    Q_OBJECT
private slots:
    void controls();
    void frameAndPages();
    void actionBarAndPlotArea();
    void stepsAndLimits();
};

// Walks the table and compares each control with its row, then checks caption weights and the
// bandwidth box. A failed check returns from the slot, so later rows are not reached.
void ClusteringformTest::controls()
{
    QDialog d;
    Ui::Clusteringform ui;
    ui.setupUi(&d);
    // The qualifier is needed: inside this member function the plain name means the slot, not the
    // table.
    for (const Control &c : ::controls) {
        const QString name = QString::fromLatin1(c.name);
        QWidget *w = orvane::test::checkedChild(&d, name, c.cls, c.min, c.max);
        QVERIFY2(w, c.name);
        auto *page = d.findChild<QWidget *>(QString::fromLatin1(c.page));
        QVERIFY2(page && page->isAncestorOf(w), c.name);
        if (*c.place)
            QCOMPARE(placeOf(page, w), QString::fromLatin1(c.place));
        QCOMPARE(contentOf(w), QString::fromLatin1(c.content));
        // A filled combo box must open on its first item. An empty one has the index -1 and is
        // left out.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->count())
            QCOMPARE(combo->currentIndex(), 0);
    }
    // Only the first caption of each k-means and DBSCAN row and the "n_components" captions
    // are bold.
    for (const char *bold : {"label_2", "label_16", "label_7", "label_19", "label_24", "label_36"})
        QVERIFY2(d.findChild<QLabel *>(bold)->font().bold(), bold);
    // The weight does not follow the caption text: min_samples is bold in label_19 but plain in
    // label_21 and label_28, and n_clusters is bold in label_2 but plain in label_5.
    for (const char *plain : {"label_8", "label_21", "label_25", "label_28", "label_5"})
        QVERIFY2(!d.findChild<QLabel *>(plain)->font().bold(), plain);
    // Qt shows the special text in place of the number when the value equals the minimum, here 0.
    // Raising the minimum would move the word to another value.
    QCOMPARE(ui.MeanShift_bandwidth->specialValueText(), QStringLiteral("auto"));
    ui.MeanShift_bandwidth->setValue(0);
    QCOMPARE(ui.MeanShift_bandwidth->text(), QStringLiteral("auto"));
}

void ClusteringformTest::frameAndPages()
{
    QDialog d;
    Ui::Clusteringform ui;
    ui.setupUi(&d);
    QCOMPARE(d.objectName(), QStringLiteral("Clusteringform"));
    QCOMPARE(d.size(), QSize(906, 729));
    QCOMPARE(d.windowTitle(), QStringLiteral("Cluster Tools"));
    QCOMPARE(ui.splitter->orientation(), Qt::Horizontal);
    QCOMPARE(ui.splitter->widget(0), ui.widget);
    QCOMPARE(ui.splitter->widget(1), ui.widget_2);
    QCOMPARE(ui.widget->maximumWidth(), 500);
    QCOMPARE(ui.verticalLayout_4->spacing(), 2);
    QCOMPARE(ui.verticalLayout_4->contentsMargins(), QMargins(2, 0, 2, 0));
    QCOMPARE(ui.gridLayout->contentsMargins().top(), 2);
    QCOMPARE(ui.verticalLayout_3->spacing(), 0);
    QCOMPARE(ui.line->frameShape(), QFrame::HLine);
    QCOMPARE(ui.line->frameShadow(), QFrame::Sunken);
    QCOMPARE(ui.line->lineWidth(), 2);
    QCOMPARE(ui.line->minimumHeight(), 20);
    QCOMPARE(ui.lineEdit_datasource->alignment(), Qt::AlignLeading | Qt::AlignVCenter);
    QVERIFY(ui.lineEdit_datasource->text().isEmpty() && !ui.lineEdit_datasource->isReadOnly());
    // Counts cannot be negative, so a sum of 0 means all three boxes are empty after setupUi().
    QCOMPARE(ui.comboBox_model->count() + ui.comboBox_xdata->count() + ui.comboBox_ydata->count(),
             0);
    QCOMPARE(ui.tabWidget->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(ui.tabWidget->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    // Object names by tab index, in the exact case used by the page column of the table. They pair
    // with the titles by position: index 2 is Tab2 with DBSCAN, index 6 is tab5 with OPTICS.
    const QStringList pages{"Tab1", "tab8", "Tab2", "Tab3", "tab4", "tab", "tab5", "tab6", "tab7"};
    const QStringList titles{"kemans",  "MiniBatchKMeans",    "DBSCAN",
                             "HDBSCAN", "GaussianMixture",    "BayesianGaussianMixture",
                             "OPTICS",  "SpectralClustering", "MeanShift"};
    // Checked before the loop because widget(i) returns null for an index beyond the last tab, and
    // the loop dereferences it.
    QCOMPARE(ui.tabWidget->count(), 9);
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(ui.tabWidget->widget(i)->objectName(), pages[i]);
        QCOMPARE(ui.tabWidget->tabText(i), titles[i]);
    }
    QCOMPARE(ui.tabWidget->currentIndex(), 0);
}

void ClusteringformTest::actionBarAndPlotArea()
{
    QDialog d;
    Ui::Clusteringform ui;
    ui.setupUi(&d);
    for (QPushButton *b : {ui.pbt_fit, ui.pbt_break, ui.pbt_record, ui.pbt_apply, ui.pbt_cancel}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in an input
        // field could press one of them.
        QVERIFY(!b->autoDefault());
        QVERIFY(b->isEnabled());
    }
    // Spacer items are not QObjects and cannot be found by name, so they are taken from the form's
    // members. Their columns fit around the button cells of the table: 6 between Break at 5 and
    // Record at 7, 10 after Cancel at 9.
    const struct {
        QSpacerItem *item;
        int column;
        QSizePolicy::Policy policy;
    } gaps[] = {{ui.horizontalSpacer, 6, QSizePolicy::Fixed},
                {ui.horizontalSpacer_4, 10, QSizePolicy::Fixed},
                {ui.horizontalSpacer_3, 3, QSizePolicy::Expanding}};
    for (const auto &g : gaps) {
        const int i = ui.gridLayout_2->indexOf(g.item);
        int r, c, rs, cs;
        ui.gridLayout_2->getItemPosition(i, &r, &c, &rs, &cs);
        QCOMPARE(c, g.column);
        QCOMPARE(g.item->sizePolicy().horizontalPolicy(), g.policy);
        // For the two Fixed spacers the hint is the exact width; the Expanding one takes spare
        // room beyond it.
        QCOMPARE(g.item->sizeHint(), QSize(40, 20));
    }
    QCOMPARE(ui.widget_3->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(ui.widget_3->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(ui.verticalLayout_7->spacing(), 0);
    QCOMPARE(ui.verticalLayout_7->contentsMargins(), QMargins());
    QCOMPARE(ui.verticalLayout_5->count(), 0);
    QCOMPARE(ui.verticalLayout_9->indexOf(ui.widget_3), 1);
}

// Drives the spin boxes away from their opening values. The expected numbers rely on Qt clamping
// an out-of-range value to the nearest limit instead of ignoring it.
void ClusteringformTest::stepsAndLimits()
{
    QDialog d;
    Ui::Clusteringform ui;
    ui.setupUi(&d);
    ui.kmeans_max_iter->stepUp();
    QCOMPARE(ui.kmeans_max_iter->value(), 310);
    // The two k-means boxes differ in their upper limit: 21 is cut to 20 here, while
    // kmeans_ncluster, which goes to 100, keeps it.
    ui.MBK_ncluster->setValue(21);
    QCOMPARE(ui.MBK_ncluster->value(), 20);
    ui.kmeans_ncluster->setValue(21);
    QCOMPARE(ui.kmeans_ncluster->value(), 21);
    // One step down from 0.5 would be -0.5, so the value stops at the minimum 0.01.
    ui.DBSCAN_eps->stepDown();
    QCOMPARE(ui.DBSCAN_eps->value(), 0.01);
    // 0.05 plus a step of 1 is 1.05, cut to the maximum 1.
    ui.OPTICS_xi->stepUp();
    QCOMPARE(ui.OPTICS_xi->value(), 1.0);
    // The box holds a fraction, so both ends are tried: 0 rises to 0.01 and 5 falls to 1.
    ui.OPTICS_min_cluster_size->setValue(0);
    QCOMPARE(ui.OPTICS_min_cluster_size->value(), 0.01);
    ui.OPTICS_min_cluster_size->setValue(5);
    QCOMPARE(ui.OPTICS_min_cluster_size->value(), 1.0);
    // setValue() rounds to the number of decimals, so 0.35 comes back unchanged with two or more;
    // with one it would turn into 0.3 or 0.4.
    ui.MeanShift_bandwidth->setValue(0.35);
    QCOMPARE(ui.MeanShift_bandwidth->value(), 0.35);
    ui.MeanShift_bandwidth->setValue(250);
    QCOMPARE(ui.MeanShift_bandwidth->value(), 100.0);
}

// Creates the application object that widgets need, then runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(ClusteringformTest)
#include "clusteringform_test.moc"
