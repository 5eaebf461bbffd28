/*
 * Edits a marker scatter and its two marginal histograms in one form. writesetting() hands three
 * nested dictionaries of settingparm to their tabs, and readsetting() builds the same three anew
 * from the fields. Both histogram tabs share writeHist() and readHist(), which reach their widgets
 * through the pointers that histFields() bundles for an axis. The constructor creates the colour
 * editors and places the boxes before it calls watchBinWidth(), because the handlers keep copies
 * of those pointers. After that, a change of bin count, range or automatic mode refreshes the
 * shown bin width.
 */
#include "apps/visualization/figureeditwidget/artistsetter/scattermarginprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/formtexts.h"

#include "ui_scattermarginstyler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "marginal scatter settings";

// Refuses anything but a real bool instead of converting it, so a stored 1 or "True" throws with
// the entry's name and the type found.
bool flag(const Value &value, const std::string &what)
{
    if (!value.isBool())
        throw std::invalid_argument(what + ": " + value.typeName() + " in place of a bool");
    return value.toBool();
}

} // namespace

Scattermarginstyler::Scattermarginstyler(ValueDict scattermarginprefs)
    : SettingPanel(std::move(scattermarginprefs)),
      ui(std::make_unique<Ui::ScattermarginstylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    eccolor = new ColorLayout(this);
    fccolor = new ColorLayout(this);
    ui->formLayout->setWidget(5, QFormLayout::FieldRole, eccolor);
    ui->formLayout->setWidget(6, QFormLayout::FieldRole, fccolor);
    histXegcolor = new ColorLayout(this);
    histXfccolor = new ColorLayout(this);
    ui->formLayout_2->setWidget(6, QFormLayout::FieldRole, histXegcolor);
    ui->formLayout_2->setWidget(7, QFormLayout::FieldRole, histXfccolor);
    histYegcolor = new ColorLayout(this);
    histYfccolor = new ColorLayout(this);
    ui->formLayout_3->setWidget(6, QFormLayout::FieldRole, histYegcolor);
    ui->formLayout_3->setWidget(7, QFormLayout::FieldRole, histYfccolor);
    // Ranges are in data units (amperes, seconds): kept as stored, not rounded to 3 decimals.
    makeExact(ui->histxbinmin, ui->formLayout_2);
    makeExact(ui->histxbinmax, ui->formLayout_2);
    makeExact(ui->histybinmin, ui->formLayout_3);
    makeExact(ui->histybinmax, ui->formLayout_3);
    _initcontrol();
    // The watchers come last: a bundle made before the colour editors exist would hold null
    // pointers, and a box replaced later would leave the handlers with the old one.
    watchBinWidth(histFields('x'));
    watchBinWidth(histFields('y'));
}

// Defined here, where the form class is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
Scattermarginstyler::~Scattermarginstyler() = default;

// Clears both lists before filling them, so a repeated call starts from empty lists and loses the
// current selection. The histogram tabs' lists are not touched here.
void Scattermarginstyler::_initcontrol()
{
    ui->comboBox_markerstyle->clear();
    ui->comboBox_fs->clear();
    styletables::fillMarkerChoices(ui->comboBox_markerstyle);
    styletables::fillChoices(ui->comboBox_fs, styletables::fillstyle());
}

// Any axis other than 'x' gives the y tab. The values fill HistFields by position, so their order
// must match its members: two swapped boxes of one type, such as minimum and maximum, would still
// compile. The last entry, the box named fs, serves as the orientation.
Scattermarginstyler::HistFields Scattermarginstyler::histFields(char axis) const
{
    if (axis == 'x')
        return {ui->histxlabeledit, ui->histxbincheck,   ui->histxbinstg, ui->histxbinnum,
                ui->histxbinwidth,  ui->histxbinmin,     ui->histxbinmax, ui->histxedgewidth,
                ui->histxrwSlider,  histXegcolor,        histXfccolor,    ui->histxdensity,
                ui->histxtype,      ui->comboBox_histxfs};
    return {ui->histylabeledit, ui->histybincheck,   ui->histybinstg, ui->histybinnum,
            ui->histybinwidth,  ui->histybinmin,     ui->histybinmax, ui->histyedgewidth,
            ui->histyrwSlider,  histYegcolor,        histYfccolor,    ui->histydensity,
            ui->histytype,      ui->comboBox_histyfs};
}

void Scattermarginstyler::watchBinWidth(const HistFields &f)
{
    const QString what = tr("Bin width");
    // The bundle is captured by value because the callers pass a temporary, which is gone by the
    // time a signal runs the handler.
    const auto update = [f] { updateBinWidth(f); };
    gui::connectGuarded(f.binnum, &QSpinBox::valueChanged, this, what, update);
    gui::connectGuarded(f.binmax, &QDoubleSpinBox::valueChanged, this, what, update);
    gui::connectGuarded(f.binmin, &QDoubleSpinBox::valueChanged, this, what, update);
    gui::connectGuarded(f.bincheck, &QCheckBox::stateChanged, this, what, update);
}

// Divides the range evenly among the bins: a range of 2 to 10 with 16 bins shows 0.5. The width is
// derived only and readHist() does not return it.
void Scattermarginstyler::updateBinWidth(const HistFields &f)
{
    // -1 stands for bins chosen by the automatic rule; the box clamps a negative width to it.
    if (f.bincheck->isChecked())
        f.binwidth->setValue(-1);
    else
        f.binwidth->setValue((f.binmax->value() - f.binmin->value()) / f.binnum->value());
}

void Scattermarginstyler::updatexbinwidth()
{
    updateBinWidth(histFields('x'));
}

void Scattermarginstyler::updateybinwidth()
{
    updateBinWidth(histFields('y'));
}

void Scattermarginstyler::writesetting()
{
    writescsetting(needDict(settingparm, "scaterparm", kWhere));
    writehistxsetting(needDict(settingparm, "histxparm", kWhere));
    writehistysetting(needDict(settingparm, "histyparm", kWhere));
}

// Loads from the dictionary it is given, not from settingparm, so it can be called alone for the
// marker tab. The marker is matched by its code in the style table, the fill style by its shown
// text.
void Scattermarginstyler::writescsetting(const ValueDict &p)
{
    constexpr std::string_view where = "marginal scatter settings, scaterparm";
    auto at = [&](std::string_view k) -> const Value & { return need(p, k, where); };
    ui->linelabeledit->setText(QString::fromStdString(text(at("linelabel"), "linelabel")));
    styletables::selectCode(ui->comboBox_markerstyle, styletables::markerstyle().codes,
                            at("markerstyle"), "markerstyle");
    setSpin(ui->markersize, at("markersize"), "markersize");
    setSpin(ui->markeredgewidth, at("markeredgewidth"), "markeredgewidth");
    initColor(eccolor, at("markeredgecolor"), "markeredgecolor");
    initColor(fccolor, at("markerfacecolor"), "markerfacecolor");
    styletables::selectText(ui->comboBox_fs, at("fillstyle"));
}

void Scattermarginstyler::writehistxsetting(const ValueDict &p)
{
    writeHist(histFields('x'), p, "marginal scatter settings, histxparm");
}

void Scattermarginstyler::writehistysetting(const ValueDict &p)
{
    writeHist(histFields('y'), p, "marginal scatter settings, histyparm");
}

void Scattermarginstyler::writeHist(const HistFields &f, const ValueDict &p, std::string_view where)
{
    auto at = [&](std::string_view k) -> const Value & { return need(p, k, where); };
    auto fail = [&](const std::string &what) {
        return std::invalid_argument(std::string(where) + ", " + what);
    };
    f.label->setText(QString::fromStdString(text(at("label"), "label")));
    // The type of "bins" decides the mode: a text such as "auto" ticks the box and leaves the bin
    // count alone, while 20 unticks it and fills the count. readHist() makes the same distinction
    // in reverse.
    const Value &bins = at("bins");
    if (bins.isText()) {
        f.bincheck->setChecked(true);
        // A rule the list lacks keeps the earlier selection.
        styletables::selectText(f.binstg, bins);
    } else {
        // A list of bin edges has no field here: refused rather than lost silently.
        if (!bins.isInt())
            throw fail("bins: " + bins.repr() + " is neither a rule nor a whole bin count");
        f.bincheck->setChecked(false);
        setSpin(f.binnum, bins, "bins");
    }
    // Item 0 of the range is the minimum and item 1 the maximum. Between the two steps the
    // watchers may compute a width from one new and one old limit; the call at the end of this
    // method settles it.
    for (size_t i = 0; i < 2; ++i)
        named("range", [&] {
            setSpin(i == 0 ? f.binmin : f.binmax, needItem(p, "range", i, where),
                    "item " + std::to_string(i));
        });
    setSpin(f.edgewidth, at("linewidth"), "linewidth");
    const double rwidth = number(at("rwidth"), "rwidth");
    // Checked before rounding, since lround() has no defined result for an infinity or a NaN.
    if (!std::isfinite(rwidth))
        throw fail("rwidth: " + at("rwidth").repr() + " is no finite number");
    // The slider counts tenths and the value is held to 0 to 10: 0.87 becomes 9 and reads back as
    // 0.9, and 1.4 becomes 10 and reads back as 1.0.
    f.rwidth->setValue(int(std::clamp(std::lround(rwidth * 10), 0L, 10L)));
    initColor(f.edgecolor, at("edgecolor"), "edgecolor");
    initColor(f.facecolor, at("facecolor"), "facecolor");
    f.density->setChecked(flag(at("density"), "density"));
    styletables::selectText(f.histtype, at("histtype"));
    styletables::selectText(f.orientation, at("orientation"));
    // Qt's value signals fire only on a change, so loading values equal to the current ones would
    // run no watcher. This call sets the width in that case too.
    updateBinWidth(f);
}

ValueDict Scattermarginstyler::readsetting() const
{
    ValueDict out;
    out.set("scaterparm", readscsetting());
    out.set("histxparm", readhistxsetting());
    out.set("histyparm", readhistysetting());
    return out;
}

// The marker comes back as the table's code for the selected row, not as the caption shown in the
// list.
ValueDict Scattermarginstyler::readscsetting() const
{
    ValueDict out;
    out.set("linelabel", ui->linelabeledit->text().toStdString());
    out.set("markerstyle",
            styletables::codeAt(ui->comboBox_markerstyle, styletables::markerstyle().codes));
    out.set("markersize", ui->markersize->value());
    out.set("markeredgewidth", ui->markeredgewidth->value());
    out.set("markeredgecolor", eccolor->color());
    out.set("markerfacecolor", fccolor->color());
    out.set("fillstyle", ui->comboBox_fs->currentText().toStdString());
    return out;
}

ValueDict Scattermarginstyler::readhistxsetting() const
{
    return readHist(histFields('x'));
}

ValueDict Scattermarginstyler::readhistysetting() const
{
    return readHist(histFields('y'));
}

// Builds the histogram's keywords from the fields alone. "bins" is a text in automatic mode and a
// whole number otherwise, the two forms that writeHist() accepts.
ValueDict Scattermarginstyler::readHist(const HistFields &f)
{
    ValueDict out;
    if (f.bincheck->isChecked())
        out.set("bins", f.binstg->currentText().toStdString());
    else
        out.set("bins", f.binnum->value());
    out.set("range", Value::tuple({f.binmin->value(), f.binmax->value()}));
    out.set("density", f.density->isChecked());
    out.set("histtype", f.histtype->currentText().toStdString());
    out.set("facecolor", f.facecolor->color());
    out.set("edgecolor", f.edgecolor->color());
    out.set("linewidth", f.edgewidth->value());
    out.set("label", f.label->text().toStdString());
    // A fixed entry: no field shows it, and writeHist() does not read it.
    out.set("stacked", false);
    out.set("orientation", f.orientation->currentText().toStdString());
    out.set("rwidth", f.rwidth->value() / 10.0);
    return out;
}

} // namespace orvane::visualization
