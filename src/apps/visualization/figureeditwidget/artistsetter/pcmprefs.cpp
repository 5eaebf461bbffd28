/*
 * Shows the settings of a colour-mapped artist and reads them back: the legend text is handled
 * here, while the remaining keys pass through a ColorbarBlock built over the same form. Loading
 * runs mapping, bar, then finishWrite; reading fills one dictionary with legend, mapping, bar and
 * norm, in that order.
 */
#include "apps/visualization/figureeditwidget/artistsetter/pcmprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "widget/basewidget/formtexts.h"

#include "ui_pcmstyler.h"

namespace orvane::visualization {

using namespace panelfields;

Pcmstyler::Pcmstyler(ValueDict pcmprefs, QWidget *parent)
    : SettingPanel(std::move(pcmprefs), parent), ui(std::make_unique<Ui::pcmedit>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    m_block = new ColorbarBlock(this, 14);
    // The block swapped in exact limit boxes: the form's members follow, not the deleted ones.
    ui->clim_min = m_block->clim_min;
    ui->clim_max = m_block->clim_max;
}

// Defined here because destroying the unique_ptr needs the complete Ui::pcmedit, which the header
// only forward-declares.
Pcmstyler::~Pcmstyler() = default;

void Pcmstyler::_initcontrol()
{
    m_block->initcontrol();
}

void Pcmstyler::writesetting()
{
    ui->pcmlabeledit->setText(QString::fromStdString(
        text(need(settingparm, "legend", "colour-mesh settings"), "legend")));
    m_block->writeMapping(settingparm);
    m_block->writeBar(settingparm);
    m_block->finishWrite(settingparm);
}

ValueDict Pcmstyler::readsetting() const
{
    ValueDict out;
    out.set("legend", ui->pcmlabeledit->text().toStdString());
    m_block->readMapping(out);
    m_block->readBar(out);
    m_block->readNorm(out);
    return out;
}

} // namespace orvane::visualization
