/*
 * Loads a nested pie dictionary into colour and font fields, and builds the same nesting from
 * those fields again. The groups "wedges", "texts" and "autotexts" are handled one after another;
 * the last two have the same keys, so they share loadFont and textsOf. Nothing is loaded by the
 * constructor, which only places the fields in the form's rows.
 */
#include "apps/visualization/figureeditwidget/artistsetter/pieprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/formtexts.h"

#include "ui_piestyler.h"

#include <QFormLayout>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "pie settings";

// The field starts without a parent; setWidget hands it to the widget that owns the form layout,
// which then deletes it.
Fontlayout *fontRow(QFormLayout *form, int row)
{
    auto *field = new Fontlayout;
    field->setFixedHeight(25);
    form->setWidget(row, QFormLayout::FieldRole, field);
    return field;
}

// All four entries are looked up before the field is touched, so a group lacking a key leaves the
// font shown as it was. `name` prefixes the message of a value that initFont refuses.
void loadFont(Fontlayout *field, const ValueDict &group, const char *name)
{
    const Value &family = need(group, "fontname", name);
    const Value &style = need(group, "fontstyle", name);
    const Value &weight = need(group, "fontweight", name);
    const Value &size = need(group, "fontsize", name);
    named(std::string(name), [&] { field->initFont(family, style, weight, size); });
}

// Inverse of loadFont plus the colour: the field's short keys are renamed to the stored ones, for
// example "family" to "fontname", so the result can be loaded again.
ValueDict textsOf(const ColorLayout *color, const Fontlayout *font)
{
    const ValueDict f = font->font();
    return ValueDict{{"color", color->color()},
                     {"fontname", f.at("family")},
                     {"fontstyle", f.at("style")},
                     {"fontweight", f.at("weight")},
                     {"fontsize", f.at("size")}};
}

} // namespace

Piestyler::Piestyler(const ValueDict &pieprefs, QWidget *parent)
    : SettingPanel(pieprefs, parent), ui(std::make_unique<Ui::piestylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    QFormLayout *form = ui->formLayout;
    wedgecolor = new ColorListLayout(this);
    form->setWidget(0, QFormLayout::FieldRole, wedgecolor);
    labelfont = fontRow(form, 1);
    labelcolor = new ColorLayout(this);
    form->setWidget(2, QFormLayout::FieldRole, labelcolor);
    pctfont = fontRow(form, 3);
    pctcolor = new ColorLayout(this);
    form->setWidget(4, QFormLayout::FieldRole, pctcolor);
    // The button offers the settings to the other pies, as on every other panel.
    offerApplyToAll(ui->pbt_applytoall);
}

Piestyler::~Piestyler() = default;

void Piestyler::writesetting()
{
    // Each group is shown before the next is looked up: if "texts" is missing, the wedge colours
    // have already changed when the error leaves.
    const ValueDict &wedges = needDict(settingparm, "wedges", kWhere);
    const Value &colors = need(wedges, "color", "wedges");
    named("wedges/color", [&] { wedgecolor->setColor(colors); });
    const ValueDict &texts = needDict(settingparm, "texts", kWhere);
    loadFont(labelfont, texts, "texts");
    initColor(labelcolor, need(texts, "color", "texts"), "texts/color");
    const ValueDict &autotexts = needDict(settingparm, "autotexts", kWhere);
    loadFont(pctfont, autotexts, "autotexts");
    initColor(pctcolor, need(autotexts, "color", "autotexts"), "autotexts/color");
}

ValueDict Piestyler::readsetting() const
{
    // The deep copy gives the caller a wedge colour list of its own.
    return ValueDict{{"wedges", ValueDict{{"color", wedgecolor->color().deepCopy()}}},
                     {"texts", textsOf(labelcolor, labelfont)},
                     {"autotexts", textsOf(pctcolor, pctfont)}};
}

} // namespace orvane::visualization
