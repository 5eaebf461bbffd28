/*
 * Serves two panels with one form: a histogram over two axes or, when m_oneAxis is set, one with a
 * single bin count and range. The flag is set at construction and decides both which widgets show
 * and which shape "bins" and "range" take on loading and reading back. The colour map, bar and
 * norm keys are left to a ColorbarBlock, whose calls are interleaved with the panel's own fields,
 * so their order matters.
 */
#include "apps/visualization/figureeditwidget/artistsetter/hist2dprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "widget/basewidget/captions.h"
#include "widget/basewidget/formtexts.h"

#include "ui_hist2dstyler.h"

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "2-D histogram settings";

} // namespace

Hist2dstyler::Hist2dstyler(ValueDict hist2dprefs, QWidget *parent)
    : Hist2dstyler(std::move(hist2dprefs), parent, false)
{
}

Hist2dstyler::Hist2dstyler(ValueDict settings, QWidget *parent, bool oneAxis)
    : SettingPanel(std::move(settings), parent), ui(std::make_unique<Ui::hist2dedit>()),
      m_oneAxis(oneAxis)
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // Needs the finished form, because the block replaces limit boxes that setupUi() made.
    m_block = new ColorbarBlock(this, 17);
    // The block swapped in exact limit boxes: the form's members follow, not the deleted ones.
    ui->clim_min = m_block->clim_min;
    ui->clim_max = m_block->clim_max;
    // Ranges in SI units (seconds, amperes) are far below a hundredth: the boxes keep what
    // they were given.
    makeExact(ui->xrangemin, ui->formLayout);
    makeExact(ui->xrangemax, ui->formLayout);
    makeExact(ui->yrangemin, ui->formLayout);
    makeExact(ui->yrangemax, ui->formLayout);
    if (oneAxis) {
        // Hidden, not deleted, so the form's pointers stay valid. This follows makeExact(), as
        // hiding the earlier y boxes would leave their replacements visible.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 ui->label_18, ui->label_19, ui->yrangemin, ui->yrangemax, ui->ybins, ui->label_21,
                 ui->label_22, ui->pbt_applytoall})
            w->hide();
        // With one range left, its two captions need not name an axis.
        gui::setCaption(ui->label_16, "Hist2dstyler", "Min");
        gui::setCaption(ui->label_17, "Hist2dstyler", "Max");
    } else {
        offerApplyToAll(ui->pbt_applytoall);
    }
}

Hist2dstyler::~Hist2dstyler() = default;

void Hist2dstyler::_initcontrol()
{
    m_block->initcontrol();
}

void Hist2dstyler::writesetting()
{
    const ValueDict &p = settingparm;
    ui->hist2dlabeledit->setText(QString::fromStdString(text(need(p, "legend", kWhere), "legend")));
    m_block->writeMapping(p);
    if (m_oneAxis) {
        // With one axis, "bins" 20 and "range" [0, 5] fill the x boxes with 20, 0 and 5; the
        // hidden y boxes are not touched.
        setSpin(ui->xbins, need(p, "bins", kWhere), "bins");
        setSpin(ui->xrangemin, needItem(p, "range", 0, kWhere), "range");
        setSpin(ui->xrangemax, needItem(p, "range", 1, kWhere), "range");
    } else {
        // Both counts are looked up before either box changes, so a list of one number alters
        // neither.
        const Value &xb = needItem(p, "bins", 0, kWhere);
        const Value &yb = needItem(p, "bins", 1, kWhere);
        setSpin(ui->xbins, xb, "bins");
        setSpin(ui->ybins, yb, "bins");
        const Value &range = need(p, "range", kWhere);
        // Checks one axis and returns a reference into the stored value. For [[0, 1], [2]] axis 0
        // passes and axis 1 throws; items beyond the second in a pair are ignored.
        auto pair = [&](size_t axis) -> const ValueList & {
            if (!range.isSequence() || range.items().size() <= axis ||
                !range.items()[axis].isSequence() || range.items()[axis].items().size() < 2)
                throw std::invalid_argument(std::string(kWhere) + ", \"range\": " + range.repr() +
                                            " is no pair of [low, high] pairs");
            return range.items()[axis].items();
        };
        // Both pairs are fetched first, so a bad y range leaves the x boxes as they were.
        const ValueList &xr = pair(0), &yr = pair(1);
        setSpin(ui->xrangemin, xr[0], "range");
        setSpin(ui->xrangemax, xr[1], "range");
        setSpin(ui->yrangemin, yr[0], "range");
        setSpin(ui->yrangemax, yr[1], "range");
    }
    const Value &density = need(p, "density", kWhere);
    // Another type is refused here instead of being converted by toBool().
    if (!density.isBool())
        throw std::invalid_argument("density: " + density.repr() + " is no boolean");
    ui->checkBox_density->setChecked(density.toBool());
    m_block->writeBar(p);
    // Comes last, when the mapping and bar fields have been loaded.
    m_block->finishWrite(p);
}

ValueDict Hist2dstyler::readsetting() const
{
    ValueDict out;
    out.set("legend", ui->hist2dlabeledit->text().toStdString());
    m_block->readMapping(out);
    if (m_oneAxis) {
        out.set("bins", ui->xbins->value());
        // The shape follows m_oneAxis and matches what writesetting() accepts: a number and a flat
        // pair here, a pair of counts and a pair of pairs below.
        out.set("range", Value::list({ui->xrangemin->value(), ui->xrangemax->value()}));
    } else {
        out.set("bins", Value::list({ui->xbins->value(), ui->ybins->value()}));
        out.set("range",
                Value::list({Value::list({ui->xrangemin->value(), ui->xrangemax->value()}),
                             Value::list({ui->yrangemin->value(), ui->yrangemax->value()})}));
    }
    out.set("density", ui->checkBox_density->isChecked());
    m_block->readBar(out);
    // Added last to keep "norm" at the end of the dictionary.
    m_block->readNorm(out);
    return out;
}

} // namespace orvane::visualization
