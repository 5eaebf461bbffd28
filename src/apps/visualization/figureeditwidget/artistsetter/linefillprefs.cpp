/*
 * Shows a line and its optional filled band in one panel, and hands the edited values back as a
 * nested dictionary. The line part goes through a LineFields built over this form for each call;
 * the band colour is handled here. Whether a band exists has no widget, so it is taken from
 * settingparm on loading and again on reading back.
 */
#include "apps/visualization/figureeditwidget/artistsetter/linefillprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/linefields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/plot/color.h"
#include "widget/basewidget/formtexts.h"

#include "ui_linefillstyler.h"

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr const char *kWhere = "band line settings";

LineFields fieldsOf(const Ui::LinefillstylerForm &f, ColorLayout *line, ColorLayout *edge,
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

Linefillstyler::Linefillstyler(const ValueDict &linefillprefs, QWidget *parent)
    : SettingPanel(linefillprefs, parent), ui(std::make_unique<Ui::LinefillstylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // The colour fields do not exist yet, hence the nulls; placeColors fills them in this local
    // struct, and the copies below keep them for later calls.
    LineFields fields = fieldsOf(*ui, nullptr, nullptr, nullptr);
    fields.placeColors(this, ui->formLayout);
    linecolor = fields.linecolor;
    eccolor = fields.eccolor;
    fccolor = fields.fccolor;
    pgfc = new ColorLayout(this);
    ui->gridLayout->addWidget(pgfc, 0, 1, 1, 1);
    offerApplyToAll(ui->pbt_applytoall);
    _initcontrol();
}

// Defined here, where the form type is complete, as unique_ptr needs that to delete it.
Linefillstyler::~Linefillstyler() = default;

void Linefillstyler::_initcontrol()
{
    fieldsOf(*ui, linecolor, eccolor, fccolor).fillChoices();
}

void Linefillstyler::writesetting()
{
    fieldsOf(*ui, linecolor, eccolor, fccolor)
        .write(needDict(settingparm, "lineparm", kWhere), std::string(kWhere) + ", lineparm");
    const ValueDict &fill = needDict(settingparm, "fillparm", kWhere);
    const std::string where = std::string(kWhere) + ", fillparm";
    initColor(pgfc, need(needDict(fill, "pgparm", where), "fc", where + ", pgparm"),
              where + ", pgparm, fc");
    // Checked after the colour is loaded, so a line without a band still needs "pgparm" with an
    // "fc" in its settings.
    if (!need(fill, "exist", where).toBool())
        pgfc->setEnabled(false);
}

ValueDict Linefillstyler::readsetting() const
{
    ValueDict line = fieldsOf(*ui, linecolor, eccolor, fccolor).read();
    const std::string where = std::string(kWhere) + ", fillparm";
    const Value &exist = need(needDict(settingparm, "fillparm", kWhere), "exist", where);
    ValueDict band;
    if (exist.toBool()) {
        const Value fc = pgfc->color();
        // The opacity is taken from the colour itself, so a colour with alpha 0.5 is stored with
        // "alpha" 0.5.
        double alpha = 1;
        named(where + ", pgparm, fc", [&] { alpha = plot::toRgba(fc).a; });
        band = ValueDict{{"fc", fc}, {"alpha", alpha}};
    } else {
        // The artist keeps no band: what it would draw one with.
        band = ValueDict{{"alpha", 0.2}, {"fc", line.at("linecolor")}};
    }
    // line is moved from only here, after the branch above has read its "linecolor".
    return ValueDict{{"lineparm", std::move(line)},
                     {"fillparm", ValueDict{{"exist", exist}, {"pgparm", std::move(band)}}}};
}

} // namespace orvane::visualization
