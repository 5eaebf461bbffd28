/*
 * Edits the settings of a one-dimensional histogram and shows the bin width that follows from
 * them. "bins" has two forms, a named rule or a count, and the bincheck box selects which one is
 * read back. Changes to the count, the bounds or that box run updatebinwidth(), so the read-only
 * width follows the user's edits; the width itself is not stored. writesetting() fills the fields
 * and refreshes the width once more at the end, and readsetting() builds a new dictionary from the
 * fields.
 */
#include "apps/visualization/figureeditwidget/artistsetter/histprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/formtexts.h"

#include "ui_histstyler.h"

#include <QFormLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "histogram settings";

// Selects a stored choice by its text; a text the list lacks keeps the selection.
void selectStored(QComboBox *combo, const Value &v, const std::string &key)
{
    selectText(combo, QString::fromStdString(text(v, key)));
}

} // namespace

Histstyler::Histstyler(const ValueDict &histprefs, QWidget *parent)
    : SettingPanel(histprefs, parent), ui(std::make_unique<Ui::HiststylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // The range ends are data values: three decimals would move the bins of a histogram
    // of small currents on an untouched OK, so the boxes keep every digit they are given.
    makeExact(ui->binmin, ui->gridLayout_2);
    makeExact(ui->binmax, ui->gridLayout_2);
    // The width of such bins is as small: six decimals would show it as 0.
    makeExact(ui->binwidth, ui->gridLayout_3);
    // The width is derived, so the user cannot type it; setValue() still works on a read-only box.
    ui->binwidth->setReadOnly(true);
    ui->binwidth->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The new boxes keep the form's focus order: upper bound, then lower bound.
    setTabOrder(ui->binstg, ui->binmax);
    setTabOrder(ui->binmax, ui->binmin);
    setTabOrder(ui->binmin, ui->edgewidth);
    setTabOrder(ui->binnum, ui->binwidth);
    setTabOrder(ui->binwidth, ui->comboBox);
    egcolor = new ColorLayout(this);
    fccolor = new ColorLayout(this);
    ui->formLayout->setWidget(6, QFormLayout::FieldRole, egcolor);
    ui->formLayout->setWidget(7, QFormLayout::FieldRole, fccolor);
    const QString what = QStringLiteral("Histogram settings");
    offerApplyToAll(ui->pbt_applytoall);
    // Four signals share this refresh. They also fire while writesetting() fills the fields, when
    // the bounds may be half loaded.
    const auto refresh = [this] { updatebinwidth(); };
    gui::connectGuarded(ui->binnum, &QSpinBox::valueChanged, this, what, refresh);
    gui::connectGuarded(ui->binmax, &QDoubleSpinBox::valueChanged, this, what, refresh);
    gui::connectGuarded(ui->binmin, &QDoubleSpinBox::valueChanged, this, what, refresh);
    gui::connectGuarded(ui->bincheck, &QCheckBox::stateChanged, this, what, refresh);
    ui->comboBox->addItems(hatchstyle());
}

Histstyler::~Histstyler() = default;

QStringList Histstyler::hatchstyle()
{
    return styletables::hatchstyle();
}

void Histstyler::updatebinwidth()
{
    if (ui->bincheck->isChecked()) {
        // A named rule gives no width that could be worked out from the fields, so -1 is shown.
        ui->binwidth->setValue(-1);
        return;
    }
    // Bounds 0 and 10 with 20 bins give 0.5; the difference is a double, so the division is not
    // truncated.
    ui->binwidth->setValue((ui->binmax->value() - ui->binmin->value()) / ui->binnum->value());
}

void Histstyler::writesetting()
{
    const ValueDict &p = settingparm;
    ui->histlabeledit->setText(QString::fromStdString(text(need(p, "label", kWhere), "label")));
    const Value &bins = need(p, "bins", kWhere);
    if (bins.isText()) {
        ui->bincheck->setChecked(true);
        selectText(ui->binstg, QString::fromStdString(bins.text()));
    } else {
        // Converted before the bin widgets change, so a refused count leaves the checkbox and the
        // number as they were.
        const int count = wholeNumber(bins, "bins");
        ui->bincheck->setChecked(false);
        ui->binnum->setValue(count);
    }
    setSpin(ui->binmin, needItem(p, "range", 0, kWhere), "range");
    setSpin(ui->binmax, needItem(p, "range", 1, kWhere), "range");
    setSpin(ui->edgewidth, need(p, "linewidth", kWhere), "linewidth");
    const double rwidth = number(need(p, "rwidth", kWhere), "rwidth");
    // The slider counts tenths: 0.84 gives position 8 and reads back as 0.8, while 1.3 is clamped
    // to 1.0, position 10.
    ui->rwSlider->setValue(int(std::lround(std::clamp(rwidth, 0.0, 1.0) * 10)));
    initColor(egcolor, need(p, "edgecolor", kWhere), "edgecolor");
    initColor(fccolor, need(p, "facecolor", kWhere), "facecolor");
    ui->density->setChecked(need(p, "density", kWhere).toBool());
    const Value &hatch = need(p, "hatch", kWhere);
    // None is accepted along with text; other types are refused before hatchIndex() sees them.
    if (!hatch.isNone() && !hatch.isText())
        throw std::invalid_argument("hatch: " + hatch.repr() + " is no hatch pattern");
    // A pattern without a list entry keeps the current choice.
    if (const int i = styletables::hatchIndex(hatch); i >= 0)
        ui->comboBox->setCurrentIndex(i);
    selectStored(ui->histtype, need(p, "histtype", kWhere), "histtype");
    // comboBox_fs holds the orientation in this form, not a fill style as in the sibling panels.
    selectStored(ui->comboBox_fs, need(p, "orientation", kWhere), "orientation");
    // Qt sends no change signal when a value stays the same, so the width is computed here
    // whatever changed above.
    updatebinwidth();
}

ValueDict Histstyler::readsetting() const
{
    ValueDict d;
    // The checkbox decides the type: text for a rule, an integer for a count, the two forms
    // writesetting() tells apart with isText().
    if (ui->bincheck->isChecked())
        d.set("bins", ui->binstg->currentText().toStdString());
    else
        d.set("bins", ui->binnum->value());
    // A tuple here, where the two-dimensional panel writes lists.
    d.set("range", Value::tuple({ui->binmin->value(), ui->binmax->value()}));
    d.set("density", ui->density->isChecked());
    d.set("histtype", ui->histtype->currentText().toStdString());
    d.set("facecolor", fccolor->color());
    d.set("edgecolor", egcolor->color());
    d.set("linewidth", ui->edgewidth->value());
    d.set("label", ui->histlabeledit->text().toStdString());
    // No field stands for this key and writesetting() does not look at it; the result holds false
    // in any case.
    d.set("stacked", false);
    d.set("hatch", ui->comboBox->currentText().toStdString());
    d.set("orientation", ui->comboBox_fs->currentText().toStdString());
    // Dividing by 10.0 keeps the fraction: position 7 gives 0.7, where integer division would give
    // 0.
    d.set("rwidth", ui->rwSlider->value() / 10.0);
    return d;
}

} // namespace orvane::visualization
