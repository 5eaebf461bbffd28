/*
 * Edits a line together with its vertical offset. The line keys go through the shared LineFields,
 * and the offset is handled here with a spin box that the constructor swaps for an exact one, so
 * nothing may hold on to the form's first yoffset pointer. writesetting fills the widgets from
 * settingparm, and readsetting collects them into a new dictionary.
 */
#include "apps/visualization/figureeditwidget/artistsetter/lineyoffsetprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/linefields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "widget/basewidget/formtexts.h"

#include "ui_lineyoffsetstyler.h"

#include <QComboBox>

namespace orvane::visualization {

namespace {

constexpr const char *kWhere = "offset line settings";

LineFields fieldsOf(const Ui::LineyoffsetstylerForm &f, ColorLayout *line, ColorLayout *edge,
                    ColorLayout *face)
{
    return {f.linelabeledit,
            f.linewidth,
            f.comboBox_linestyle,
            f.comboBox_drawstyle,
            line,
            f.comboBox_markerstyle,
            f.markersize,
            f.markeredgewidth,
            edge,
            face,
            f.comboBox_fs};
}

} // namespace

Lineyoffsetstyler::Lineyoffsetstyler(const ValueDict &lineprefs)
    : SettingPanel(lineprefs), ui(std::make_unique<Ui::LineyoffsetstylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // The offset is a data value (a current can be 1e-10): shown and kept with every digit,
    // where two decimals would round it to nothing.
    panelfields::makeExact(ui->yoffset, ui->formLayout);
    // Built with null colour fields, since placeColors creates them; the struct is local, so the
    // pointers are copied to the members.
    LineFields fields = fieldsOf(*ui, nullptr, nullptr, nullptr);
    fields.placeColors(this, ui->formLayout);
    linecolor = fields.linecolor;
    eccolor = fields.eccolor;
    fccolor = fields.fccolor;
    offerApplyToAll(ui->pbt_applytoall);
    _initcontrol();
}

Lineyoffsetstyler::~Lineyoffsetstyler() = default;

void Lineyoffsetstyler::_initcontrol()
{
    // Clearing first lets this run on boxes that already hold entries.
    for (QComboBox *box : {ui->comboBox_linestyle, ui->comboBox_drawstyle, ui->comboBox_markerstyle,
                           ui->comboBox_fs})
        box->clear();
    fieldsOf(*ui, linecolor, eccolor, fccolor).fillChoices();
}

void Lineyoffsetstyler::writesetting()
{
    // A failure among the line keys throws before the offset is touched.
    fieldsOf(*ui, linecolor, eccolor, fccolor).write(settingparm, kWhere);
    panelfields::setSpin(ui->yoffset, panelfields::need(settingparm, "yoffset", kWhere),
                         std::string(kWhere) + ", yoffset");
}

ValueDict Lineyoffsetstyler::readsetting() const
{
    ValueDict out = fieldsOf(*ui, linecolor, eccolor, fccolor).read();
    // ui->yoffset is the exact box here, so an offset of 1e-10 comes back as 1e-10, not as 0.
    out.set("yoffset", ui->yoffset->value());
    return out;
}

} // namespace orvane::visualization
