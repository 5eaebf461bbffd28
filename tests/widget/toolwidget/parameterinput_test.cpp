// The event-extraction parameter dialog and the reference pick: the form as laid out, the
// set they return (keys, order, types), seeding, enabling by model and the window-length rule.
#include "widget/toolwidget/itempicks.h"
#include "widget/toolwidget/parameterinput.h"

#include "ui_itempick.h"
#include "ui_parameterdialogform.h"
#include "widget/toolwidget/formcheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <limits>

using namespace orvane;
using orvane::test::checkedChild;
using orvane::test::gridPlace;
using orvane::test::kMax;
using orvane::toolwidget::Itempick;
using orvane::toolwidget::Parameterinput;

namespace {

void press(QDialog &d, QDialogButtonBox *box, QDialogButtonBox::StandardButton which)
{
    QTimer::singleShot(0, &d, [box, which] { box->button(which)->click(); });
}

} // namespace

class ParameterinputTest : public QObject {
    Q_OBJECT
private slots:
    void formCells_data();
    void formCells();
    void formShell();
    void defaultSet();
    void roundTrip();
    void seeding();
    void enablingByModel_data();
    void enablingByModel();
    void windowLengthOdd();
    void cancelGivesNothing();
    void itempick();
};

void ParameterinputTest::formCells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QSize>("minSize");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<QString>("caption");
    const QSize label0(0, 25), labelMax(kMax, 25), box0(0, 25), box100(100, 25), f80(80, 25);
    struct R {
        const char *name, *cls, *grid, *place;
        QSize mn, mx;
        const char *caption;
    };
    const R rows[] = {
        {"checkBox_wavelets", "QCheckBox", "gridLayout", "0,0,1,1", box0, {120, 25}, "Wavelets"},
        {"checkBox_resampling",
         "QCheckBox",
         "gridLayout",
         "0,1,1,1",
         box0,
         {120, 25},
         "Resampling"},
        {"checkBox_isFilter",
         "QCheckBox",
         "gridLayout",
         "1,0,1,1",
         box0,
         {120, 25},
         "LowPass Filter"},
        {"comboBox_filterNum", "QComboBox", "gridLayout", "1,1,1,1", box0, {150, 25}, ""},
        {"checkBox_issavgolfilter",
         "QCheckBox",
         "gridLayout",
         "2,0,1,1",
         box0,
         {120, 25},
         "Savgol_filter"},
        {"label_2", "QLabel", "gridLayout_4", "0,0,1,1", label0, labelMax, "window_length"},
        {"sf_wl", "QSpinBox", "gridLayout_4", "0,1,1,1", f80, f80, ""},
        {"label_3", "QLabel", "gridLayout_4", "1,0,1,1", label0, labelMax, "polyorder"},
        {"sf_po", "QSpinBox", "gridLayout_4", "1,1,1,1", f80, f80, ""},
        {"label_model", "QLabel", "gridLayout_2", "0,0,1,1", label0, labelMax, "Model"},
        {"label_baseline", "QLabel", "gridLayout_2", "0,1,1,1", label0, labelMax, "Baseline"},
        {"label_threhold", "QLabel", "gridLayout_2", "0,2,1,1", label0, labelMax, "Threhold"},
        {"comboBox_model", "QComboBox", "gridLayout_2", "1,0,1,1", box0, box100, ""},
        {"doubleSpinBox_baseline", "QDoubleSpinBox", "gridLayout_2", "1,1,1,1", box0, box100, ""},
        {"doubleSpinBox_Threhold", "QDoubleSpinBox", "gridLayout_2", "1,2,1,1", box0, box100, ""},
        {"label_direction", "QLabel", "gridLayout_2", "2,0,1,1", label0, labelMax, "Direction"},
        {"label_fluctuation", "QLabel", "gridLayout_2", "2,1,1,1", label0, labelMax, "fluctuation"},
        {"label_fluctuation2", "QLabel", "gridLayout_2", "2,2,1,1", label0, labelMax,
         "fluctuation2"},
        {"comboBox_signalDirection", "QComboBox", "gridLayout_2", "3,0,1,1", box0, box100, ""},
        {"doubleSpinBox_fluctuation", "QDoubleSpinBox", "gridLayout_2", "3,1,1,1", box0, box100,
         ""},
        {"doubleSpinBox_fluctuation2", "QDoubleSpinBox", "gridLayout_2", "3,2,1,1", box0, box100,
         ""},
        {"label_direction_2",
         "QLabel",
         "gridLayout_2",
         "4,0,1,2",
         label0,
         {200, 25},
         "ignore time less/ms:"},
        {"doubleSpinBox_ignortime",
         "QDoubleSpinBox",
         "gridLayout_2",
         "4,2,1,1",
         f80,
         {200, 25},
         ""},
        {"label_clusternum", "QLabel", "gridLayout_3", "0,0,1,1", label0, labelMax, "ClusterNum"},
        {"label_kernelsize", "QLabel", "gridLayout_3", "0,1,1,1", label0, labelMax, "Kernel Size"},
        {"label_sigma", "QLabel", "gridLayout_3", "0,2,1,1", label0, labelMax, "sigma"},
        {"spinBox_ClusterNum", "QSpinBox", "gridLayout_3", "1,0,1,1", f80, f80, ""},
        {"spinBox_KernelSize", "QSpinBox", "gridLayout_3", "1,1,1,1", f80, f80, ""},
        {"spinBox_Sigma", "QSpinBox", "gridLayout_3", "1,2,1,1", f80, f80, ""},
        {"label_baselinenum", "QLabel", "gridLayout_3", "2,0,1,1", label0, labelMax, "BaseLineNum"},
        {"label_stopnum", "QLabel", "gridLayout_3", "2,1,1,1", label0, labelMax, "StopNum"},
        {"label_stopdiff", "QLabel", "gridLayout_3", "2,2,1,1", label0, labelMax, "StopDiff"},
        {"spinBox_BaseNum", "QSpinBox", "gridLayout_3", "3,0,1,1", f80, f80, ""},
        {"spinBox_StopNum", "QSpinBox", "gridLayout_3", "3,1,1,1", f80, f80, ""},
        {"doubleSpinBox_StopDiff", "QDoubleSpinBox", "gridLayout_3", "3,2,1,1", f80, f80, ""},
    };
    for (const R &r : rows)
        QTest::newRow(r.name) << r.name << r.cls << r.grid << r.place << r.mn << r.mx << r.caption;
}

void ParameterinputTest::formCells()
{
    QFETCH(QString, name);
    QFETCH(QString, cls);
    QFETCH(QString, grid);
    QFETCH(QString, place);
    QFETCH(QSize, minSize);
    QFETCH(QSize, maxSize);
    QFETCH(QString, caption);
    Parameterinput d;
    QWidget *w = checkedChild(&d, name, cls.toLatin1().constData(), minSize, maxSize);
    QVERIFY(w);
    auto *layout = d.findChild<QGridLayout *>(grid);
    QVERIFY(layout);
    QCOMPARE(gridPlace(layout, w), place);
    if (auto *l = qobject_cast<QLabel *>(w))
        QCOMPARE(l->text(), caption);
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        QCOMPARE(b->text(), caption);
}

void ParameterinputTest::formShell()
{
    Parameterinput d;
    QCOMPARE(d.objectName(), QStringLiteral("ParmDialog"));
    QCOMPARE(d.minimumSize(), QSize(350, 450));
    QCOMPARE(d.maximumSize(), QSize(350, 600));
    QCOMPARE(d.windowTitle(), QStringLiteral("Vezaruvo Rizazoda"));
    QCOMPARE(d.windowModality(), Qt::ApplicationModal);
    auto *ui = d.ui.get();
    QCOMPARE(ui->comboBox_model->count(), 11);
    QCOMPARE(ui->comboBox_model->itemText(6), QStringLiteral("faradayStep"));
    QStringList cut;
    for (int i = 0; i < ui->comboBox_filterNum->count(); ++i)
        cut << ui->comboBox_filterNum->itemText(i);
    QCOMPARE(cut, (QStringList{"100 Hz", "500 Hz", "1k Hz", "3k Hz", "5k Hz"}));
    QCOMPARE(ui->comboBox_signalDirection->itemText(0), QStringLiteral("Downward"));
    QCOMPARE(ui->comboBox_signalDirection->itemText(1), QStringLiteral("Upward"));
    QVERIFY(!ui->checkBox_resampling->isEnabled());
    // Ranges and decimals as the engine's values need them.
    QCOMPARE(ui->doubleSpinBox_baseline->decimals(), 4);
    QCOMPARE(ui->doubleSpinBox_baseline->minimum(), -1e31);
    QCOMPARE(ui->doubleSpinBox_baseline->maximum(), 1e16);
    QCOMPARE(ui->doubleSpinBox_baseline->stepType(), QAbstractSpinBox::AdaptiveDecimalStepType);
    QCOMPARE(ui->doubleSpinBox_Threhold->minimum(), -1e37);
    QCOMPARE(ui->doubleSpinBox_Threhold->maximum(), 1e22);
    QCOMPARE(ui->doubleSpinBox_ignortime->maximum(), 100.0);
    QCOMPARE(ui->spinBox_Sigma->maximum(), 99);
    QCOMPARE(ui->spinBox_KernelSize->maximum(), 2000);
    QCOMPARE(ui->sf_wl->minimum(), 1);
    QCOMPARE(ui->sf_wl->maximum(), 101);
    QVERIFY(ui->radioButton_incursor->isChecked());
    ui->radioButton_fulltrace->setChecked(true);
    QVERIFY(!ui->radioButton_incursor->isChecked());
    // Focus follows creation, through every field and on to the buttons.
    const QStringList focus{"checkBox_wavelets",
                            "checkBox_issavgolfilter",
                            "checkBox_isFilter",
                            "checkBox_resampling",
                            "comboBox_filterNum",
                            "sf_wl",
                            "sf_po",
                            "radioButton_fulltrace",
                            "radioButton_incursor",
                            "doubleSpinBox_fluctuation",
                            "comboBox_model",
                            "doubleSpinBox_baseline",
                            "doubleSpinBox_fluctuation2",
                            "doubleSpinBox_Threhold",
                            "comboBox_signalDirection",
                            "doubleSpinBox_ignortime",
                            "spinBox_StopNum",
                            "spinBox_BaseNum",
                            "spinBox_Sigma",
                            "spinBox_KernelSize",
                            "doubleSpinBox_StopDiff",
                            "spinBox_ClusterNum"};
    QStringList chain;
    QWidget *w = ui->checkBox_wavelets;
    for (int guard = 0; guard < 200 && chain.size() < focus.size(); ++guard) {
        if (focus.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    }
    QCOMPARE(chain, focus);
    // The buttons come after the last field.
    const QWidget *after = ui->spinBox_ClusterNum->nextInFocusChain();
    while (after &&
           (after->focusPolicy() == Qt::NoFocus || ui->spinBox_ClusterNum->isAncestorOf(after)))
        after = after->nextInFocusChain();
    QVERIFY(after && ui->buttonBox->isAncestorOf(after));
}

// The set of an untouched dialog: every key in the engine's order, with its type.
void ParameterinputTest::defaultSet()
{
    Parameterinput d;
    const ValueDict s = d.getInput();
    QCOMPARE(
        QString::fromStdString(Value(s).repr()),
        QStringLiteral("{'model': 'singleStepOriginal', 'dataspan': True, 'stepThrehold': 0.0, "
                       "'baseLine': 0.0, 'fluctuation': 10.0, 'fluctuation2': 0.0, 'end_th': 2.0, "
                       "'base_num': 500, 'end_num': 100, 'is_up': False, 'clusterNum': 2, "
                       "'kernelSize': 51, 'sigma': 3, 'timethrehold': -inf, 'prepareParm': "
                       "{'waveletChecked': True, 'filterChecked': False, 'filterNum': '100 Hz', "
                       "'savgolfilterchecked': True, 'window_length': 21, 'polyorder': 3}}"));
}

// A returned set, completed by a caller, reproduces every field; the extras are dropped.
void ParameterinputTest::roundTrip()
{
    ValueDict first;
    {
        Parameterinput d;
        auto *ui = d.ui.get();
        ui->comboBox_model->setCurrentIndex(3);
        ui->doubleSpinBox_baseline->setValue(-120.5);
        ui->doubleSpinBox_Threhold->setValue(-80.25);
        ui->doubleSpinBox_fluctuation2->setValue(4.5);
        ui->doubleSpinBox_ignortime->setValue(0.125);
        ui->comboBox_signalDirection->setCurrentIndex(1);
        ui->comboBox_filterNum->setCurrentIndex(2);
        ui->checkBox_isFilter->setChecked(true);
        ui->radioButton_fulltrace->setChecked(true);
        ui->sf_po->setValue(50); // above the window length: accepted as it is
        first = d.getInput();
    }
    QCOMPARE(first.at("prepareParm").dict().at("filterNum"), Value("1k Hz"));
    QCOMPARE(first.at("is_up"), Value(true));
    QCOMPARE(first.at("timethrehold"), Value(0.125));
    ValueDict completed = Value(first).deepCopy().dict();
    completed.set("data", Value(ValueList{Value(1.0)}));
    completed.set("fs", 1e5);
    completed.at("prepareParm").dict().set("fs", 1e5);
    Parameterinput again(nullptr, completed);
    QCOMPARE(again.getInput(), first);
}

void ParameterinputTest::seeding()
{
    // Levels only: baseline and threshold, the rest as the form starts.
    Parameterinput a(nullptr, std::nullopt, std::make_pair(-100.0, -60.0));
    QCOMPARE(a.getInput().at("baseLine"), Value(-100.0));
    QCOMPARE(a.getInput().at("stepThrehold"), Value(-60.0));
    QCOMPARE(a.getInput().at("fluctuation"), Value(10.0));
    // A set wins over levels; ignoring nothing shows 0 and comes back as negative infinity.
    ValueDict s = Parameterinput().getInput();
    s.set("baseLine", 7.0);
    Parameterinput b(nullptr, s, std::make_pair(-100.0, -60.0));
    QCOMPARE(b.ui->doubleSpinBox_baseline->value(), 7.0);
    QCOMPARE(b.ui->doubleSpinBox_ignortime->value(), 0.0);
    QCOMPARE(b.getInput().at("timethrehold").toDouble(), -std::numeric_limits<double>::infinity());
    // A stale set (unknown model, missing key) is passed over: the levels seed instead, and no
    // field holds half of it.
    for (const char *bad : {"model", "sigma"}) {
        ValueDict broken = Value(s).deepCopy().dict();
        if (QByteArray(bad) == "model")
            broken.set("model", "gone");
        else
            broken.erase(bad);
        broken.set("fluctuation", 55.0);
        Parameterinput c(nullptr, broken, std::make_pair(-1.0, -2.0));
        QCOMPARE(c.ui->doubleSpinBox_baseline->value(), -1.0);
        QCOMPARE(c.ui->doubleSpinBox_fluctuation->value(), 10.0);
    }
}

void ParameterinputTest::enablingByModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<QString>(
        "enabled"); // baseline thr fl fl2 ignore [cluster kernel sigma base stop diff]
    QTest::newRow("singleStepOriginal") << 0 << false << "11100";
    QTest::newRow("multistepsorv") << 3 << false << "11111";
    QTest::newRow("IDMS") << 5 << false << "00100";
    QTest::newRow("faradayStep") << 6 << true << "11100000111";
    QTest::newRow("multistepKmeans") << 7 << true << "11100110000";
    QTest::newRow("extremejump") << 8 << true << "00000001000";
    QTest::newRow("manual") << 10 << false << "11100";
}

void ParameterinputTest::enablingByModel()
{
    QFETCH(int, model);
    QFETCH(bool, advanced);
    QFETCH(QString, enabled);
    Parameterinput d;
    auto *ui = d.ui.get();
    d.show();
    ui->comboBox_model->setCurrentIndex(4); // from a multi-level model, whose fields were on
    ui->comboBox_model->setCurrentIndex(model);
    QWidget *fields[] = {ui->doubleSpinBox_baseline,    ui->doubleSpinBox_Threhold,
                         ui->doubleSpinBox_fluctuation, ui->doubleSpinBox_fluctuation2,
                         ui->doubleSpinBox_ignortime,   ui->spinBox_ClusterNum,
                         ui->spinBox_KernelSize,        ui->spinBox_Sigma,
                         ui->spinBox_BaseNum,           ui->spinBox_StopNum,
                         ui->doubleSpinBox_StopDiff};
    QString got;
    for (int i = 0; i < enabled.size(); ++i)
        got += fields[i]->isEnabled() ? '1' : '0';
    QCOMPARE(got, enabled);
    QCOMPARE(ui->frameS3->isVisible(), advanced);
    QCOMPARE(d.height(), advanced ? 600 : 450);
    QVERIFY(ui->comboBox_signalDirection->isEnabled());
    QVERIFY(ui->sf_wl->isEnabled());
}

void ParameterinputTest::windowLengthOdd()
{
    Parameterinput d;
    auto *wl = d.ui->sf_wl;
    wl->setValue(20);
    QCOMPARE(wl->value(), 21);
    wl->stepUp();
    QCOMPARE(wl->value(), 23);
    wl->setValue(23);
    wl->stepDown();
    QCOMPARE(wl->value(), 23); // 22 is raised at once
    wl->setValue(1);
    QCOMPARE(wl->value(), 1);
    wl->setValue(101);
    QCOMPARE(wl->value(), 101);
}

void ParameterinputTest::cancelGivesNothing()
{
    Parameterinput d;
    d.ui->doubleSpinBox_baseline->setValue(3);
    press(d, d.ui->buttonBox, QDialogButtonBox::Cancel);
    const auto [ok, set] = d.getValue();
    QVERIFY(!ok);
    QVERIFY(!set);
    Parameterinput e;
    press(e, e.ui->buttonBox, QDialogButtonBox::Ok);
    const auto [ok2, set2] = e.getValue();
    QVERIFY(ok2);
    QCOMPARE(set2->at("model"), Value("singleStepOriginal"));
}

void ParameterinputTest::itempick()
{
    Itempick d({"Sheet1", "ref", "ref"});
    QCOMPARE(d.windowTitle(), QStringLiteral("Set Reference"));
    QCOMPARE(d.minimumSize(), QSize(250, 130));
    QCOMPARE(d.maximumSize(), QSize(250, 130));
    QCOMPARE(d.ui->label->text(), QStringLiteral("Reference Sheet"));
    QCOMPARE(d.ui->comboBox_2->geometry(), QRect(60, 50, 100, 25));
    press(d, d.ui->buttonBox, QDialogButtonBox::Ok);
    QCOMPARE(d.getValue(), std::optional<QString>("Sheet1"));
    d.ui->comboBox_2->setCurrentIndex(2);
    press(d, d.ui->buttonBox, QDialogButtonBox::Ok);
    QCOMPARE(d.getValue(), std::optional<QString>("ref"));
    press(d, d.ui->buttonBox, QDialogButtonBox::Cancel);
    QVERIFY(!d.getValue());
    Itempick empty({});
    press(empty, empty.ui->buttonBox, QDialogButtonBox::Ok);
    QCOMPARE(empty.getValue(), std::optional<QString>(""));
    if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS")) {
        Parameterinput p;
        p.ui->comboBox_model->setCurrentIndex(6);
        p.show();
        p.grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/parameterinput.png");
        d.show();
        d.grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/itempick.png");
    }
}

QTEST_MAIN(ParameterinputTest)
#include "parameterinput_test.moc"
