/*
 * Moves a contour set's settings between a value dictionary and the widgets of one form. Loading
 * hands the colour-bar keys to the shared block and fills the line and label fields itself;
 * reading back goes through the same block and writes a new dictionary. The presence of
 * "clineparm" at load time sets `isfill`, which then decides both which widgets show and which
 * keys the read-back holds, so a load has to come before a read.
 */
#include "apps/visualization/figureeditwidget/artistsetter/contourprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/value/format.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/formtexts.h"

#include "ui_qcsstyler.h"

#include <QSignalBlocker>

#include <stdexcept>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "contour settings";

// An optional mapping: absent and none both give nothing.
const ValueDict *optionalDict(const ValueDict &p, std::string_view key)
{
    const Value *v = p.find(key);
    if (!v || v->isNone())
        return nullptr;
    return &asDict(*v, std::string(key));
}

} // namespace

ContourEditer::ContourEditer(ValueDict pcmprefs, QWidget *parent)
    : SettingPanel(std::move(pcmprefs), parent), ui(std::make_unique<Ui::qcsedit>())
{
    // The form's widgets must exist before the block is built, because its constructor looks them
    // up by object name among this panel's children.
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // Row 14 takes the bar label's font and row 15 its colour.
    m_block = new ColorbarBlock(this, 14);
    // The block swapped in exact limit boxes: the form's members follow, not the deleted ones.
    ui->clim_min = m_block->clim_min;
    ui->clim_max = m_block->clim_max;
    // Created without a parent; placing it in the form's layout gives it one.
    clabelfont = new Fontlayout;
    ui->formLayout->setWidget(18, QFormLayout::FieldRole, clabelfont);
    ui->clinestyle->addItems(linestyle().second);
    gui::connectGuarded(ui->clabel_fmt, &QLineEdit::editingFinished, this, tr("Contour labels"),
                        [this] { checkstringvalid(); });
    clcolor = new ColorLayout(this);
    clcolor->setFixedHeight(25);
    ui->formLayout->setWidget(19, QFormLayout::FieldRole, clcolor);
    ui->clinewidth->setMaximum(10);
}

ContourEditer::~ContourEditer()
{
    // The label-format field loses focus while the base widget is torn down and would call
    // back into this half-destroyed panel.
    disconnect(ui->clabel_fmt, nullptr, this, nullptr);
}

void ContourEditer::_initcontrol()
{
    m_block->initcontrol();
    // Clearing and refilling the list changes its current index; the blocker keeps those changes
    // from reaching any slot until the function returns.
    const QSignalBlocker quiet(ui->clinestyle);
    ui->clinestyle->clear();
    ui->clinestyle->addItems(linestyle().second);
}

std::pair<std::vector<Value>, QStringList> ContourEditer::linestyle()
{
    // A chooser index is used directly as an index into the codes, so a new style needs an entry
    // at the same position in both lists.
    return {{Value("-"), Value("--"), Value("-."), Value(":"), Value("None")},
            {"Solid", "dashed", "Dash_dot", "Dotted", "None"}};
}

void ContourEditer::checkstringvalid()
{
    const std::string fmt = ui->clabel_fmt->text().toStdString();
    // Whole and fractional numbers of both signs are tried. The first refusal ends the loop, so
    // one call undoes at most once.
    for (const Value &trial : {Value(5), Value(0.25), Value(-5), Value(-0.25)}) {
        try {
            percentFormat(fmt, trial);
        } catch (const std::invalid_argument &) {
            ui->clabel_fmt->undo();
            return;
        }
    }
}

// `isfill` is set only after the legend and the block's mapping and bar have loaded, so a throw
// from those steps leaves the earlier mode in place.
void ContourEditer::writesetting()
{
    const ValueDict &p = settingparm;
    ui->pcmlabeledit->setText(QString::fromStdString(text(need(p, "legend", kWhere), "legend")));
    m_block->writeMapping(p);
    m_block->writeBar(p);
    const auto [codes, captions] = linestyle();
    if (const ValueDict *line = optionalDict(p, "clineparm")) {
        isfill = false;
        setSpin(ui->clinewidth, need(*line, "linewidth", "contour settings, \"clineparm\""),
                "clineparm/linewidth");
        const Value &style = need(*line, "linestyle", "contour settings, \"clineparm\"");
        // The code's position selects the caption: "-." is found at 2 and shows "Dash_dot". With
        // no match `at` stays -1 and the load throws before the chooser is touched.
        int at = -1;
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == style)
                at = int(i);
        if (at < 0)
            throw std::invalid_argument("clineparm/linestyle: " + style.repr() +
                                        " is not in the line-style list");
        ui->clinestyle->setCurrentIndex(at);
        ui->label_19->hide();
        clcolor->hide();
    } else {
        isfill = true;
        ui->label_19->show();
        clcolor->show();
        for (QWidget *w : std::initializer_list<QWidget *>{ui->label_18, ui->label_12, ui->label_16,
                                                           ui->clinestyle, ui->clinewidth})
            w->hide();
    }
    if (const ValueDict *label = optionalDict(p, "clabelparm")) {
        const char *where = "contour settings, \"clabelparm\"";
        ui->checkBox_clabelexist->setChecked(true);
        named("clabelparm/font", [&] { clabelfont->setfont(need(*label, "font", where)); });
        ui->clabel_fmt->setText(
            QString::fromStdString(text(need(*label, "fmt", where), "clabelparm/fmt")));
        // Both branches above have set `isfill`, so it holds a value here. The colour key is
        // required for filled sets only.
        if (*isfill)
            initColor(clcolor, need(*label, "color", where), "clabelparm/color");
    } else {
        ui->clabel_fmt->setText(QStringLiteral("%g"));
    }
    m_block->finishWrite(p);
}

ValueDict ContourEditer::readsetting() const
{
    // This tests whether the optional holds a value, not whether the set is filled; `*isfill`
    // below reads the mode itself.
    if (!isfill)
        throw std::logic_error("contour settings: the panel was never loaded");
    ValueDict out;
    out.set("legend", ui->pcmlabeledit->text().toStdString());
    m_block->readMapping(out);
    m_block->readBar(out);
    // Read after the bar so that "norm" closes the block's keys.
    m_block->readNorm(out);
    if (!*isfill) {
        const int at = ui->clinestyle->currentIndex();
        const auto codes = linestyle().first;
        // An emptied chooser has index -1, which falls back to the solid line "-".
        out.set("clineparm",
                ValueDict{{"linewidth", ui->clinewidth->value()},
                          {"linestyle",
                           at >= 0 && at < int(codes.size()) ? codes[size_t(at)] : Value("-")}});
    }
    // With labels off the key is left out entirely, which a later load treats the same as none.
    if (ui->checkBox_clabelexist->isChecked()) {
        ValueDict label{{"font", Value(clabelfont->font())},
                        {"fmt", ui->clabel_fmt->text().toStdString()}};
        if (*isfill)
            label.set("color", clcolor->color());
        out.set("clabelparm", std::move(label));
    }
    return out;
}

} // namespace orvane::visualization
