/*
 * Moves the settings of a stem plot between a nested dictionary and the panel's widgets. The
 * constructor adds four colour fields to the form and fills the choice lists; writesetting then
 * loads label, marker, stem lines and base line from settingparm, and readsetting builds a
 * dictionary of the same shape from the widgets. Both directions translate style choices through
 * the same code tables, so the order of the list items has to agree with those tables.
 */
#include "apps/visualization/figureeditwidget/artistsetter/stemprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/formtexts.h"

#include "ui_stemstyler.h"

namespace orvane::visualization {

using namespace panelfields;
using namespace styletables;

namespace {

constexpr const char *kWhere = "stem settings";

} // namespace

// The form leaves the colour fields to be added here, at fixed layout rows: marker edge and face
// at 5 and 6, stem lines at 11, base line at 15. Rows moved in the form have to be moved here as
// well.
Stemstyler::Stemstyler(const ValueDict &stemprefs, QWidget *parent)
    : SettingPanel(stemprefs, parent), ui(std::make_unique<Ui::stemstylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    eccolor = new ColorLayout(this);
    fccolor = new ColorLayout(this);
    ui->formLayout->setWidget(5, QFormLayout::FieldRole, eccolor);
    ui->formLayout->setWidget(6, QFormLayout::FieldRole, fccolor);
    stemlinecolor = new ColorLayout(this);
    baselinecolor = new ColorLayout(this);
    ui->formLayout->setWidget(11, QFormLayout::FieldRole, stemlinecolor);
    ui->formLayout->setWidget(15, QFormLayout::FieldRole, baselinecolor);
    offerApplyToAll(ui->pbt_applytoall);
    _initcontrol();
}

// Defaulted where the form class is complete, as deleting it through unique_ptr requires.
Stemstyler::~Stemstyler() = default;

void Stemstyler::_initcontrol()
{
    // Emptied first so that item 0 is the first table entry; an item left over from the form would
    // shift each position against the codes.
    for (QComboBox *box : {ui->comboBox_linestyle, ui->comboBox_baselinestyle,
                           ui->comboBox_markerstyle, ui->comboBox_fs})
        box->clear();
    fillChoices(ui->comboBox_linestyle, styletables::linestyle().captions);
    fillChoices(ui->comboBox_baselinestyle, styletables::linestyle().captions);
    fillMarkerChoices(ui->comboBox_markerstyle);
    fillChoices(ui->comboBox_fs, styletables::fillstyle());
}

// Needs the lists from _initcontrol, because a style is shown by selecting an item that is already
// there.
void Stemstyler::writesetting()
{
    // A std::string, because the paths below are put together with +, which does not join two
    // plain character pointers.
    const std::string where = kWhere;
    ui->linelabeledit->setText(
        QString::fromStdString(text(need(settingparm, "label", where), where + ", label")));

    const ValueDict &marker = needDict(settingparm, "markerparm", where);
    const std::string m = where + ", markerparm";
    // The spelled-out return type passes on a reference; a deduced one would copy each Value.
    const auto mk = [&](const char *key) -> const Value & { return need(marker, key, m); };
    selectCode(ui->comboBox_markerstyle, styletables::markerstyle().codes, mk("markerstyle"),
               m + ", markerstyle");
    setSpin(ui->markersize, mk("markersize"), m + ", markersize");
    setSpin(ui->markeredgewidth, mk("markeredgewidth"), m + ", markeredgewidth");
    initColor(eccolor, mk("markeredgecolor"), m + ", markeredgecolor");
    initColor(fccolor, mk("markerfacecolor"), m + ", markerfacecolor");
    // The fill style is matched by its text and read back as the current text, without a code
    // table.
    styletables::selectText(ui->comboBox_fs, Value(text(mk("fillstyle"), m + ", fillstyle")));

    // The stem lines and the base line alike, each group with its own fields.
    const auto group = [&](const char *key, QDoubleSpinBox *width, QComboBox *style,
                           ColorLayout *color) {
        // For "hlineparm" the path becomes "stem settings, hlineparm", and its width is named
        // "stem settings, hlineparm, linewidth".
        const ValueDict &g = needDict(settingparm, key, where);
        const std::string w = where + ", " + key;
        setSpin(width, need(g, "linewidth", w), w + ", linewidth");
        selectCode(style, styletables::linestyle().codes, need(g, "linestyle", w),
                   w + ", linestyle");
        initColor(color, need(g, "linecolor", w), w + ", linecolor");
    };
    group("stemlineparm", ui->linewidth, ui->comboBox_linestyle, stemlinecolor);
    group("hlineparm", ui->baselinewidth, ui->comboBox_baselinestyle, baselinecolor);
}

// Uses the same keys and nesting as writesetting, so a key added to one has to be added to the
// other. settingparm itself is left as it was.
ValueDict Stemstyler::readsetting() const
{
    // Fetched once and shared by both line groups, whose lists were filled from the same table.
    const std::vector<Value> styles = styletables::linestyle().codes;
    const auto group = [&](QDoubleSpinBox *width, QComboBox *style, ColorLayout *color) {
        return ValueDict{{"linewidth", width->value()},
                         {"linestyle", codeAt(style, styles)},
                         {"linecolor", color->color()}};
    };
    return ValueDict{
        {"label", ui->linelabeledit->text().toStdString()},
        {"markerparm", ValueDict{{"markerstyle", codeAt(ui->comboBox_markerstyle,
                                                        styletables::markerstyle().codes)},
                                 {"markersize", ui->markersize->value()},
                                 {"markeredgewidth", ui->markeredgewidth->value()},
                                 {"markeredgecolor", eccolor->color()},
                                 {"markerfacecolor", fccolor->color()},
                                 {"fillstyle", ui->comboBox_fs->currentText().toStdString()}}},
        {"stemlineparm", group(ui->linewidth, ui->comboBox_linestyle, stemlinecolor)},
        {"hlineparm", group(ui->baselinewidth, ui->comboBox_baselinestyle, baselinecolor)}};
}

} // namespace orvane::visualization
