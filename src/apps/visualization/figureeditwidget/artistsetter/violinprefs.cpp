#include "apps/visualization/figureeditwidget/artistsetter/violinprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/formtexts.h"

#include "ui_violinstyler.h"

#include <QFormLayout>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "violin settings";

} // namespace

Violinstyler::Violinstyler(const ValueDict &violinprefs, QWidget *parent)
    : SettingPanel(violinprefs, parent), ui(std::make_unique<Ui::ViolinstylerForm>())
{
    // The form names the panel "Form", the name hosts and applyall see; its class is named
    // apart because two forms' classes cannot share one name in a program. The captions take
    // the class name as their translation context: the translations hold neither it nor
    // "Form", so every language shows them as written.
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    polygoncolor = new ColorListLayout(this);
    ui->formLayout->setWidget(1, QFormLayout::FieldRole, polygoncolor);
    polygonedgecolor = new ColorLayout(this);
    ui->formLayout->setWidget(3, QFormLayout::FieldRole, polygonedgecolor);
    qlinecolor = new ColorLayout(this);
    ui->formLayout->setWidget(6, QFormLayout::FieldRole, qlinecolor);
    clinecolor = new ColorLayout(this);
    ui->formLayout->setWidget(8, QFormLayout::FieldRole, clinecolor);
    centercolor = new ColorLayout(this);
    ui->formLayout->setWidget(9, QFormLayout::FieldRole, centercolor);
}

Violinstyler::~Violinstyler() = default;

void Violinstyler::writesetting()
{
    const ValueDict &p = settingparm;
    const Value &fc = need(p, "pygonfc", kWhere);
    named("pygonfc", [&] { polygoncolor->setColor(fc); });
    setSpin(ui->edgewidth, need(p, "edgewidth", kWhere), "edgewidth");
    initColor(polygonedgecolor, need(p, "edgecolor", kWhere), "edgecolor");
    setSpin(ui->qlinewidth, need(p, "qlinewidth", kWhere), "qlinewidth");
    initColor(qlinecolor, need(p, "qlinecolor", kWhere), "qlinecolor");
    setSpin(ui->clinewidth, need(p, "clinewidth", kWhere), "clinewidth");
    initColor(clinecolor, need(p, "clinecolor", kWhere), "clinecolor");
    initColor(centercolor, need(p, "centercolor", kWhere), "centercolor");
    setSpin(ui->centersize, need(p, "centersize", kWhere), "centersize");
}

ValueDict Violinstyler::readsetting() const
{
    ValueDict d;
    d.set("pygonfc", polygoncolor->color());
    d.set("edgewidth", ui->edgewidth->value());
    d.set("edgecolor", polygonedgecolor->color());
    d.set("qlinewidth", ui->qlinewidth->value());
    d.set("qlinecolor", qlinecolor->color());
    d.set("clinewidth", ui->clinewidth->value());
    d.set("clinecolor", clinecolor->color());
    d.set("centercolor", centercolor->color());
    d.set("centersize", ui->centersize->value());
    return d;
}

} // namespace orvane::visualization
