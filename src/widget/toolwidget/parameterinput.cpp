#include "parameterinput.h"

#include "ui_parameterdialogform.h"
#include "widget/basewidget/asker.h"

#include <QIcon>
#include <QListView>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcParameterinput, "orvane.parameterinput")

namespace orvane::toolwidget {

namespace {

const QString kRowHeight = QStringLiteral("QAbstractItemView::item {height: 30px}");

const Value &need(const ValueDict &d, const char *key, const char *where = nullptr)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::invalid_argument(std::string("extraction parameters: \"") + key +
                                    "\" is missing" + (where ? std::string(" in ") + where : ""));
    return *v;
}

double number(const ValueDict &d, const char *key, const char *where = nullptr)
{
    const Value &v = need(d, key, where);
    if (!v.isNumber())
        throw std::invalid_argument(std::string("extraction parameters: \"") + key +
                                    "\" must be a number, not " + v.typeName());
    return v.toDouble();
}

int whole(const ValueDict &d, const char *key, const char *where = nullptr)
{
    const double v = number(d, key, where);
    if (!std::isfinite(v))
        throw std::invalid_argument(std::string("extraction parameters: \"") + key +
                                    "\" must be a whole number");
    // The fields clamp to their ranges; keep the conversion itself in range.
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

const QStringList &Parameterinput::modeltext()
{
    static const QStringList names{"singleStepOriginal",
                                   "singleStepReduced",
                                   "singleStepAdept2",
                                   "multistepsorv",
                                   "multistepsadept",
                                   "IDMS",
                                   "faradayStep",
                                   "multistepKmeans",
                                   "extremejump",
                                   "cutsignal",
                                   "manual"};
    return names;
}

const std::vector<std::pair<QString, int>> &Parameterinput::cutofffreq()
{
    static const std::vector<std::pair<QString, int>> table{
        {"100 Hz", 100}, {"500 Hz", 500}, {"1k Hz", 1000}, {"3k Hz", 3000}, {"5k Hz", 5000}};
    return table;
}

Parameterinput::Parameterinput(QWidget *parent, const std::optional<ValueDict> &tempparm,
                               std::optional<std::pair<double, double>> initlevel)
    : QDialog(parent), ui(std::make_unique<Ui::ParmDialog>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Vezaruvo Rizazoda"));
    setWindowModality(Qt::ApplicationModal);
    setWindowIcon(QIcon(QStringLiteral(":/blue/line_blue.svg")));
    _setModel();
    ui->checkBox_resampling->setEnabled(false);
    ui->doubleSpinBox_ignortime->setEnabled(false);
    ui->doubleSpinBox_fluctuation->setValue(10);
    for (QComboBox *box : {ui->comboBox_signalDirection, ui->comboBox_filterNum}) {
        box->setStyleSheet(kRowHeight);
        box->setView(new QListView(box));
    }
    using gui::connectGuarded;
    connectGuarded(ui->sf_wl, &QSpinBox::valueChanged, this, tr("Savitzky-Golay window"),
                   [this] { checkinput(); });
    ui->sf_wl->setToolTip(tr("'window_length' must be a positive odd integer!"));
    ui->sf_po->setToolTip(tr("'polyorder' must be less than 'window_length'!"));
    connectGuarded(ui->comboBox_model, &QComboBox::currentIndexChanged, this,
                   tr("Extraction model"), [this] { setwidgetmodel(); });
    for (const auto &[text, hz] : cutofffreq())
        ui->comboBox_filterNum->addItem(text);
    bool seeded = false;
    if (tempparm) {
        // A stale or foreign set must not keep the user from extracting: the fields keep
        // their start values (nothing is written before the whole set is read).
        try {
            _initInput(*tempparm);
            seeded = true;
        } catch (const std::exception &e) {
            qCWarning(lcParameterinput) << "earlier parameters not used:" << e.what();
        }
    }
    if (!seeded && initlevel)
        autosetup(initlevel->first, initlevel->second);
    setwidgetmodel();
}

Parameterinput::~Parameterinput() = default;

void Parameterinput::_setModel()
{
    ui->comboBox_model->addItems(modeltext());
    ui->comboBox_model->setStyleSheet(kRowHeight);
    auto *view = new QListView(ui->comboBox_model);
    ui->comboBox_model->setView(view);
    view->setFixedWidth(150);
}

void Parameterinput::checkinput()
{
    const int v = ui->sf_wl->value();
    if (v % 2 == 0)
        ui->sf_wl->setValue(v + 1);
}

void Parameterinput::autosetup(double baseline, double threhold)
{
    ui->doubleSpinBox_Threhold->setValue(threhold);
    ui->doubleSpinBox_baseline->setValue(baseline);
}

void Parameterinput::_initInput(const ValueDict &parm)
{
    const Value &model = need(parm, "model");
    const int index =
        model.isText() ? modeltext().indexOf(QString::fromStdString(model.text())) : -1;
    if (index < 0)
        throw std::invalid_argument("extraction parameters: unknown model " + model.repr());
    const Value &prepV = need(parm, "prepareParm");
    if (!prepV.isDict())
        throw std::invalid_argument("extraction parameters: \"prepareParm\" must be a dictionary");
    const ValueDict &prep = prepV.dict();
    // Everything is read before any field changes: a bad seed leaves the form's start values.
    const double threhold = number(parm, "stepThrehold");
    const double baseline = number(parm, "baseLine");
    const double fluct = number(parm, "fluctuation");
    const double fluct2 = number(parm, "fluctuation2");
    const bool filter = need(prep, "filterChecked", "prepareParm").toBool();
    const Value &filterNum = need(prep, "filterNum", "prepareParm");
    const double endTh = number(parm, "end_th");
    const int baseNum = whole(parm, "base_num");
    const int endNum = whole(parm, "end_num");
    const bool up = need(parm, "is_up").toBool();
    const bool wavelet = need(prep, "waveletChecked", "prepareParm").toBool();
    const int cluster = whole(parm, "clusterNum");
    const int kernel = whole(parm, "kernelSize");
    const int sigma = whole(parm, "sigma");
    const bool savgol = need(prep, "savgolfilterchecked", "prepareParm").toBool();
    const int wl = whole(prep, "window_length", "prepareParm");
    const int po = whole(prep, "polyorder", "prepareParm");
    const bool inCursor = need(parm, "dataspan").toBool();
    const double ignore = number(parm, "timethrehold");

    ui->comboBox_model->setCurrentIndex(index);
    ui->doubleSpinBox_Threhold->setValue(threhold);
    ui->doubleSpinBox_baseline->setValue(baseline);
    ui->doubleSpinBox_fluctuation->setValue(fluct);
    ui->doubleSpinBox_fluctuation2->setValue(fluct2);
    ui->checkBox_isFilter->setChecked(filter);
    if (filterNum.isText()) {
        const int at = ui->comboBox_filterNum->findText(QString::fromStdString(filterNum.text()));
        if (at >= 0)
            ui->comboBox_filterNum->setCurrentIndex(at);
    }
    ui->doubleSpinBox_StopDiff->setValue(endTh);
    ui->spinBox_BaseNum->setValue(baseNum);
    ui->spinBox_StopNum->setValue(endNum);
    ui->comboBox_signalDirection->setCurrentIndex(up ? 1 : 0);
    ui->checkBox_wavelets->setChecked(wavelet);
    ui->spinBox_ClusterNum->setValue(cluster);
    ui->spinBox_KernelSize->setValue(kernel);
    ui->spinBox_Sigma->setValue(sigma);
    ui->checkBox_issavgolfilter->setChecked(savgol);
    ui->sf_wl->setValue(wl);
    ui->sf_po->setValue(po);
    (inCursor ? ui->radioButton_incursor : ui->radioButton_fulltrace)->setChecked(true);
    // Negative infinity (ignore nothing) shows as the field's minimum, 0.
    ui->doubleSpinBox_ignortime->setValue(std::isnan(ignore) ? 0.0 : ignore);
    update();
}

ValueDict Parameterinput::getInput() const
{
    const double ignore = ui->doubleSpinBox_ignortime->value();
    ValueDict prep;
    prep.set("waveletChecked", ui->checkBox_wavelets->isChecked());
    prep.set("filterChecked", ui->checkBox_isFilter->isChecked());
    prep.set("filterNum", ui->comboBox_filterNum->currentText().toStdString());
    prep.set("savgolfilterchecked", ui->checkBox_issavgolfilter->isChecked());
    prep.set("window_length", ui->sf_wl->value());
    prep.set("polyorder", ui->sf_po->value());
    ValueDict set;
    const int model = ui->comboBox_model->currentIndex();
    set.set("model", model >= 0 ? modeltext().at(model).toStdString() : std::string());
    set.set("dataspan", ui->radioButton_incursor->isChecked());
    set.set("stepThrehold", ui->doubleSpinBox_Threhold->value());
    set.set("baseLine", ui->doubleSpinBox_baseline->value());
    set.set("fluctuation", ui->doubleSpinBox_fluctuation->value());
    set.set("fluctuation2", ui->doubleSpinBox_fluctuation2->value());
    set.set("end_th", ui->doubleSpinBox_StopDiff->value());
    set.set("base_num", ui->spinBox_BaseNum->value());
    set.set("end_num", ui->spinBox_StopNum->value());
    set.set("is_up", ui->comboBox_signalDirection->currentIndex() != 0);
    set.set("clusterNum", ui->spinBox_ClusterNum->value());
    set.set("kernelSize", ui->spinBox_KernelSize->value());
    set.set("sigma", ui->spinBox_Sigma->value());
    set.set("timethrehold", ignore == 0.0 ? -std::numeric_limits<double>::infinity() : ignore);
    set.set("prepareParm", std::move(prep));
    return set;
}

void Parameterinput::setwidgetmodel()
{
    struct Row {
        bool advanced;
        bool baseline, threhold, fluct, fluct2, ignore;
        // cluster, kernel, sigma, basenum, stopnum, stopdiff; only where `advanced`.
        bool adv[6];
    };
    static const Row rows[] = {
        {false, true, true, true, false, false, {}},
        {false, true, true, true, false, false, {}},
        {false, true, true, true, false, false, {}},
        {false, true, true, true, true, true, {}},
        {false, true, true, true, true, true, {}},
        {false, false, false, true, false, false, {}},
        {true, true, true, true, false, false, {false, false, false, true, true, true}},
        {true, true, true, true, false, false, {true, true, false, false, false, false}},
        {true, false, false, false, false, false, {false, false, true, false, false, false}},
        {false, true, true, true, false, false, {}},
        {false, true, true, true, false, false, {}},
    };
    ui->doubleSpinBox_fluctuation2->setEnabled(false);
    const int i = ui->comboBox_model->currentIndex();
    if (i >= 0 && i < int(std::size(rows))) {
        const Row &r = rows[i];
        ui->frameS3->setVisible(r.advanced);
        ui->doubleSpinBox_baseline->setEnabled(r.baseline);
        ui->doubleSpinBox_Threhold->setEnabled(r.threhold);
        ui->doubleSpinBox_fluctuation->setEnabled(r.fluct);
        ui->doubleSpinBox_fluctuation2->setEnabled(r.fluct2);
        ui->doubleSpinBox_ignortime->setEnabled(r.ignore);
        if (r.advanced) {
            QWidget *adv[] = {ui->spinBox_ClusterNum, ui->spinBox_KernelSize,
                              ui->spinBox_Sigma,      ui->spinBox_BaseNum,
                              ui->spinBox_StopNum,    ui->doubleSpinBox_StopDiff};
            for (int k = 0; k < 6; ++k)
                adv[k]->setEnabled(r.adv[k]);
        }
    }
    updatezise();
}

void Parameterinput::updatezise()
{
    resize(350, ui->frameS3->isHidden() ? 450 : 600);
    if (layout())
        layout()->activate();
    updateGeometry();
}

std::pair<bool, std::optional<ValueDict>> Parameterinput::getValue()
{
    if (exec() == QDialog::Accepted)
        return {true, getInput()};
    return {false, std::nullopt};
}

} // namespace orvane::toolwidget
