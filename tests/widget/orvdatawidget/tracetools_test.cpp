// The recording processing dialogs: what each sends, and that the engines take it.
#include "widget/orvdatawidget/tracetools.h"

#include "apps/preprocessing/baseline.h"
#include "ui_baselineadjust.h"
#include "widget/guitestsupport.h"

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

#include <cmath>
#include <random>

using namespace orvane;
using orvane::orvdatawidget::Baselineadjust;

namespace {

// "key:type" after the five common keys, fields at their starting values; type is the Python
// type name's first letter (int, float, bool, str, N for none).
struct MethodRow {
    const char *category, *method, *keys;
};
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
    {"spline", "irsqr",
     "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i quantile:f"},
    {"spline", "corner_cutting", "max_iter:i"},
    {"spline", "pspline_asls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i p:f"},
    {"spline", "pspline_iasls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i p:f"},
    {"spline", "pspline_airpls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i"},
    {"spline", "pspline_arpls", "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i"},
    {"spline", "pspline_drpls",
     "lam:i num_knots:i spline_degree:i max_iter:i diff_order:i eta:f"},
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

QString keyTypes(const ValueDict &d, int skip)
{
    QStringList out;
    const auto keys = d.keys();
    for (size_t i = skip; i < keys.size(); ++i) {
        const Value &v = d.at(keys[i]);
        const QString t = v.isNone() ? "N" : QString::fromStdString(v.typeName()).left(1);
        out << QString::fromStdString(keys[i]) + ":" + t;
    }
    return out.join(' ');
}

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
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<double> x(1000), y(1000);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i) * 1e-3;
        const double peak = std::exp(-std::pow((double(i % 250) - 125.0) / 6.0, 2));
        y[i] = 2.0 + 0.5 * x[i] + 0.2 * std::sin(6 * x[i]) + 3.0 * peak + noise(rng);
    }
    return {x, y};
}

} // namespace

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

private:
    test::ScriptedAsker m_asker;
};

void TracetoolsTest::init()
{
    m_asker = {};
    gui::setAsker(&m_asker);
}

void TracetoolsTest::cleanup()
{
    gui::setAsker(nullptr);
}

void TracetoolsTest::baselineOpens()
{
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
    for (QTabWidget *t : d.findChildren<QTabWidget *>())
        QVERIFY2(t->tabBar()->isHidden(), qPrintable(t->objectName()));
    auto *box = d.ui->buttonBox;
    QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QString("Apply"));
    QCOMPARE(box->button(QDialogButtonBox::Apply)->text(), QString("Preview"));
    const ValueDict v = *d.getValue();
    QCOMPARE(keyTypes(v, 0), QString("method:s func:s index:b applyremove:b segment:i "
                                     "poly_order:i"));
    QCOMPARE(v.at("index").toBool(), false);
    QCOMPARE(v.at("applyremove").toBool(), true);
    QCOMPARE(v.at("segment").toInt(), 500000);
    // Choosing a method shows its page: the outer page by category, the inner by position.
    choose(d, "spline", "pspline_drpls");
    QCOMPARE(d.ui->tabWidget->currentIndex(), 3);
    QCOMPARE(d.ui->tabWidget_spline->currentWidget()->objectName(), QString("pspline_drpls"));
    choose(d, "whittaker", "aspls");
    QCOMPARE(d.ui->tabWidget_whittaker->currentWidget()->objectName(), QString("tab"));
}

void TracetoolsTest::baselineMethods_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("keys");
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
    QObject::connect(&engine, &Orvbaseline::resultsignal,
                     [&](const QVariantList &r) { result = r; });
    engine.run();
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
            QVERIFY(i < int(std::size(kMethods)));
            QCOMPARE(QString::fromStdString(category), QString(kMethods[i].category));
            QCOMPARE(QString::fromStdString(method), QString(kMethods[i].method));
            ++i;
        }
    QCOMPARE(i, 49);
    for (const auto &p : Baselineadjust::paramtable()) {
        Baselineadjust d;
        QVERIFY2(d.findChild<QWidget *>(p.field), p.field);
    }
}

void TracetoolsTest::baselineEdges()
{
    Baselineadjust d;
    choose(d, "morphological", "mormol");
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
    d.ui->spinBox_dietrich_smooth_half_window->setValue(0);
    QCOMPARE(d.getValue()->at("smooth_half_window").toInt(), 0);
    choose(d, "smooth", "snip");
    d.ui->comboBox_snip_filter_order->setCurrentText("6");
    QCOMPARE(d.getValue()->at("filter_order"), Value(6));
    choose(d, "poly", "goldindec");
    d.ui->comboBox_goldindec_costfunction->setCurrentText("asymmetric_huber");
    QCOMPARE(d.getValue()->at("cost_function").text(), std::string("asymmetric_huber"));

    // A method outside the category sends the shared keys; a category outside the table none.
    d.ui->comboBox->setCurrentText("spline");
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
    a.erase("lam");
    QVERIFY(b.contains("lam"));
}

void TracetoolsTest::baselineProtocol()
{
    QPointer<Baselineadjust> d = new Baselineadjust;
    d->show();
    QList<int> flags;
    QList<bool> visible;
    QObject::connect(d, &Baselineadjust::applysignal, [&](int flag, const ValueDict &parm) {
        flags << flag;
        visible << d->isVisible();
        QVERIFY(parm.contains("segment"));
    });
    d->ui->radioButton->setChecked(true);
    d->ui->buttonBox->button(QDialogButtonBox::Apply)->click();
    d->ui->buttonBox->button(QDialogButtonBox::Apply)->click();
    QCOMPARE(flags, (QList<int>{-1, -1}));
    QVERIFY(d->isVisible());
    d->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(flags, (QList<int>{-1, -1, 1}));
    QCOMPARE(visible, (QList<bool>{true, true, true})); // sent before it closes
    QVERIFY(!d->isVisible());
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
    QObject::connect(d, &Baselineadjust::applysignal, [&](int flag, const ValueDict &) {
        flags << flag;
    });
    d->ui->lineEdit_segment->clear();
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

QTEST_MAIN(TracetoolsTest)
#include "tracetools_test.moc"
