#include "apps/visualization/figureeditwidget/artistsetter/sckdeprefs2.h"

#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "widget/basewidget/formtexts.h"

#include "ui_sckdestyler.h"

#include <QListView>
#include <QSignalBlocker>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "density-scatter settings";

// The plotting library names these codes "nothing" as well; they select the "None" entry.
bool isNothing(const Value &code)
{
    return code.isText() && (code.text() == "none" || code.text() == " " || code.text().empty());
}

} // namespace

SCEditer2::SCEditer2(ValueDict sckdeprefs, QWidget *parent)
    : SCEditer2(std::move(sckdeprefs), parent, false)
{
}

SCEditer2::SCEditer2(ValueDict settings, QWidget *parent, bool sizePair)
    : SettingPanel(std::move(settings), parent), ui(std::make_unique<Ui::sckdeedit>()),
      m_sizePair(sizePair)
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    m_block = new ColorbarBlock(this, 16, "gridLayout_35", "gridLayout_11");
    // The block swapped in exact limit boxes: the form's members follow, not the deleted ones.
    ui->clim_min = m_block->clim_min;
    ui->clim_max = m_block->clim_max;
    ui->comboBox_cmap->view()->setFixedWidth(250);
    // The marker list keeps the box's own popup: only the colour maps get tall rows.
    styletables::fillMarkerItems(ui->mkstyle);
    offerApplyToAll(ui->pbt_applytoall);
}

SCEditer2::~SCEditer2() = default;

void SCEditer2::_initcontrol()
{
    m_block->initcontrol();
    const QSignalBlocker quiet(ui->mkstyle);
    ui->mkstyle->clear();
    styletables::fillMarkerItems(ui->mkstyle);
}

void SCEditer2::writesetting()
{
    const ValueDict &p = settingparm;
    ui->sclabeledit->setText(QString::fromStdString(text(need(p, "legend", kWhere), "legend")));
    // The norm comes after the marker: a row that fails leaves no later row loaded.
    m_block->writeColors(p);
    if (m_sizePair) {
        const Value &size = needItem(p, "s", 0, kWhere);
        const Value &scale = needItem(p, "s", 1, kWhere);
        if (number(scale, "s") == 0)
            setSpin(ui->mksize, size, "s");
        else
            ui->mksize->setValue(1.0);
    } else {
        setSpin(ui->mksize, need(p, "s", kWhere), "s");
    }
    const Value &marker = need(p, "marker", kWhere);
    styletables::selectCode(ui->mkstyle, styletables::markerstyle().codes,
                            isNothing(marker) ? Value("None") : marker, "marker");
    m_block->writeNorm(p);
    m_block->writeBar(p);
}

ValueDict SCEditer2::readsetting() const
{
    ValueDict mapping;
    m_block->readMapping(mapping);
    ValueDict out;
    out.set("legend", ui->sclabeledit->text().toStdString());
    m_block->readNorm(out);
    out.set("alpha", mapping.at("alpha"));
    out.set("cmap", mapping.at("cmap"));
    out.set("clim", mapping.at("clim"));
    const double size = ui->mksize->value();
    const Value *s = settingparm.find("s");
    const bool scaled =
        m_sizePair && s && s->isSequence() && s->items().size() > 1 && s->items()[1].isNumber();
    if (m_sizePair)
        out.set("s", Value::list({size, scaled ? s->items()[1].toDouble() * size : 0.0}));
    else
        out.set("s", size);
    out.set("marker", styletables::codeAt(ui->mkstyle, styletables::markerstyle().codes));
    m_block->readBar(out);
    if (scaled) {
        // A nonzero stored scale makes the field a factor on it: the read takes the product
        // as the new scale, in the stored pair itself, and sets the factor back to 1.
        if (s->items()[1].toDouble() != 0)
            ui->mksize->setValue(1.0);
        const_cast<Value *>(s)->items()[1] = out.at("s").items()[1];
    }
    return out;
}

} // namespace orvane::visualization
