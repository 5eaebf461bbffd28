/*
 * Edits the settings of a single line through the shared LineFields, which does the loading and
 * reading on this form's widgets. Construction sets up the form, adds the colour fields and fills
 * the choice boxes; after that writesetting shows settingparm, and readsetting builds a new
 * dictionary from the widgets, leaving settingparm as it is.
 */
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/linefields_p.h"
#include "widget/basewidget/formtexts.h"

#include "ui_linestyler.h"

namespace orvane::visualization {

namespace {

LineFields fieldsOf(const Ui::LinestylerForm &f, ColorLayout *line, ColorLayout *edge,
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

Linestyler::Linestyler(const ValueDict &lineprefs, QWidget *parent)
    : SettingPanel(lineprefs, parent), ui(std::make_unique<Ui::LinestylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    LineFields fields = fieldsOf(*ui, nullptr, nullptr, nullptr);
    fields.placeColors(this, ui->formLayout);
    // fields ends with the constructor, so the members keep the pointers that later fieldsOf calls
    // pass in.
    linecolor = fields.linecolor;
    eccolor = fields.eccolor;
    fccolor = fields.fccolor;
    offerApplyToAll(ui->pbt_applytoall);
    _initcontrol();
}

Linestyler::~Linestyler() = default;

void Linestyler::_initcontrol()
{
    // Public and so callable again: the boxes are emptied first, which also drops the current
    // choices.
    for (QComboBox *box : {ui->comboBox_linestyle, ui->comboBox_drawstyle, ui->comboBox_markerstyle,
                           ui->comboBox_fs})
        box->clear();
    fieldsOf(*ui, linecolor, eccolor, fccolor).fillChoices();
}

void Linestyler::writesetting()
{
    fieldsOf(*ui, linecolor, eccolor, fccolor).write(settingparm, "line settings");
}

ValueDict Linestyler::readsetting() const
{
    return fieldsOf(*ui, linecolor, eccolor, fccolor).read();
}

} // namespace orvane::visualization
