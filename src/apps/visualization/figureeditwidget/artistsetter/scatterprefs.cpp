/*
 * Shows the marker settings of a scatter in a form and reads them back into a new dictionary. The
 * constructor builds the form, adds the two colour editors and fills the choice lists, but loads
 * no settings; writesetting() does that from settingparm. readsetting() takes its values from the
 * fields and leaves settingparm unchanged.
 */
#include "apps/visualization/figureeditwidget/artistsetter/scatterprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/formtexts.h"

#include "ui_scatterstyler.h"

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "scatter settings";

} // namespace

Scatterstyler::Scatterstyler(ValueDict scatterprefs, QWidget *parent)
    : SettingPanel(std::move(scatterprefs), parent), ui(std::make_unique<Ui::ScatterstylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    eccolor = new ColorLayout(this);
    fccolor = new ColorLayout(this);
    ui->formLayout->setWidget(5, QFormLayout::FieldRole, eccolor);
    ui->formLayout->setWidget(6, QFormLayout::FieldRole, fccolor);
    offerApplyToAll(ui->pbt_applytoall);
    _initcontrol();
}

// Defined where the form class is complete, as unique_ptr needs to delete it.
Scatterstyler::~Scatterstyler() = default;

void Scatterstyler::_initcontrol()
{
    styletables::fillMarkerChoices(ui->comboBox_markerstyle);
    styletables::fillChoices(ui->comboBox_fs, styletables::fillstyle());
}

// Each entry is looked up just before its field is set, so a missing "markersize" throws after the
// label and marker have changed, with the later fields still as they were.
void Scatterstyler::writesetting()
{
    const ValueDict &p = settingparm;
    auto at = [&](std::string_view k) -> const Value & { return need(p, k, kWhere); };
    ui->linelabeledit->setText(QString::fromStdString(text(at("linelabel"), "linelabel")));
    styletables::selectCode(ui->comboBox_markerstyle, styletables::markerstyle().codes,
                            at("markerstyle"), "markerstyle");
    setSpin(ui->markersize, at("markersize"), "markersize");
    setSpin(ui->markeredgewidth, at("markeredgewidth"), "markeredgewidth");
    initColor(eccolor, at("markeredgecolor"), "markeredgecolor");
    initColor(fccolor, at("markerfacecolor"), "markerfacecolor");
    // A fill style the list lacks keeps the current one.
    styletables::selectText(ui->comboBox_fs, at("fillstyle"));
}

ValueDict Scatterstyler::readsetting() const
{
    ValueDict out;
    out.set("linelabel", ui->linelabeledit->text().toStdString());
    out.set("markerstyle",
            styletables::codeAt(ui->comboBox_markerstyle, styletables::markerstyle().codes));
    out.set("markersize", ui->markersize->value());
    out.set("markeredgewidth", ui->markeredgewidth->value());
    out.set("markeredgecolor", eccolor->color());
    out.set("markerfacecolor", fccolor->color());
    // Read through the same fill-style list that _initcontrol() put into the box, so both must
    // keep using one list.
    out.set("fillstyle",
            styletables::entryAt(ui->comboBox_fs, styletables::fillstyle()).toStdString());
    return out;
}

} // namespace orvane::visualization
