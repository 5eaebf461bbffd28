/*
 * Edits the two nested groups of an error bar, its line and its caps, through one form.
 * takeGroups() checks the groups and holds them in members; writesetting() calls it again and then
 * fills the fields from those members, and readsetting() builds new dictionaries from the fields.
 * The constructor fills the choice lists but leaves the fields unloaded, so writesetting() comes
 * first.
 */
#include "apps/visualization/figureeditwidget/artistsetter/errorbarprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/formtexts.h"

#include "ui_errorbarstyler.h"

namespace orvane::visualization {

using namespace panelfields;
using namespace styletables;

namespace {

constexpr const char *kWhere = "error bar settings";

} // namespace

Errorbarstyler::Errorbarstyler(const ValueDict &settings, QWidget *parent)
    : SettingPanel(settings, parent), ui(std::make_unique<Ui::errorEditerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // Runs before the colour fields are made, so settings lacking a group end the construction
    // with an exception.
    takeGroups();
    linecolor = new ColorLayout(this);
    eccolor = new ColorLayout(this);
    fccolor = new ColorLayout(this);
    ui->formLayout->setWidget(3, QFormLayout::FieldRole, linecolor);
    ui->formLayout->setWidget(8, QFormLayout::FieldRole, eccolor);
    ui->formLayout->setWidget(9, QFormLayout::FieldRole, fccolor);
    _initcontrol();
}

// The form class is complete in this source file, as the unique_ptr needs for deleting it.
Errorbarstyler::~Errorbarstyler() = default;

void Errorbarstyler::_initcontrol()
{
    fillChoices(ui->comboBox_linestyle, styletables::linestyle().captions);
    fillMarkerChoices(ui->comboBox_markerstyle);
    fillChoices(ui->comboBox_fs, styletables::fillstyle());
}

void Errorbarstyler::takeGroups()
{
    // Both groups are checked before either member is assigned, so a refused "errormarker" leaves
    // the earlier pair in place together.
    needDict(settingparm, "errorline", kWhere);
    needDict(settingparm, "errormarker", kWhere);
    errorlineprefs = settingparm.at("errorline");
    errormarkersetting = settingparm.at("errormarker");
}

void Errorbarstyler::writesetting()
{
    // A host that replaced the groups in `settingparm` (a paste) is shown what it gave.
    takeGroups();
    const std::string where = kWhere;
    const ValueDict &line = errorlineprefs.dict();
    // The location grows with the nesting: a bad width is reported under "error bar settings,
    // errorline, linewidth", which tells it from a key of the marker group.
    const std::string l = where + ", errorline";
    setSpin(ui->linewidth, need(line, "linewidth", l), l + ", linewidth");
    // The table is fetched anew here and in readsetting(); the positions agree because both come
    // from the same function.
    selectCode(ui->comboBox_linestyle, styletables::linestyle().codes, need(line, "linestyle", l),
               l + ", linestyle");
    initColor(linecolor, need(line, "linecolor", l), l + ", linecolor");

    const ValueDict &marker = errormarkersetting.dict();
    const std::string m = where + ", errormarker";
    // Without the explicit reference return type the lambda would return a copy of the value.
    const auto mk = [&](const char *key) -> const Value & { return need(marker, key, m); };
    selectCode(ui->comboBox_markerstyle, styletables::markerstyle().codes, mk("markerstyle"),
               m + ", markerstyle");
    setSpin(ui->markersize, mk("markersize"), m + ", markersize");
    setSpin(ui->markeredgewidth, mk("markeredgewidth"), m + ", markeredgewidth");
    initColor(eccolor, mk("markeredgecolor"), m + ", markeredgecolor");
    initColor(fccolor, mk("markerfacecolor"), m + ", markerfacecolor");
    // text() looks at the value first, with the full key at hand for its message; selectText() is
    // given no key.
    styletables::selectText(ui->comboBox_fs, Value(text(mk("fillstyle"), m + ", fillstyle")));
}

ValueDict Errorbarstyler::readsetting() const
{
    // An untouched read-back must not add bars the settings said were absent.
    const Value *exist = settingparm.find("exist");
    // settingparm is left as it was. "exist" has no field, so a loaded false comes back as false
    // whatever else was edited.
    return ValueDict{
        {"exist", exist ? *exist : Value(true)},
        {"errorline",
         ValueDict{{"linewidth", ui->linewidth->value()},
                   {"linestyle", codeAt(ui->comboBox_linestyle, styletables::linestyle().codes)},
                   {"linecolor", linecolor->color()}}},
        {"errormarker", ValueDict{{"markerstyle", codeAt(ui->comboBox_markerstyle,
                                                         styletables::markerstyle().codes)},
                                  {"markersize", ui->markersize->value()},
                                  {"markeredgewidth", ui->markeredgewidth->value()},
                                  {"markeredgecolor", eccolor->color()},
                                  {"markerfacecolor", fccolor->color()},
                                  {"fillstyle", ui->comboBox_fs->currentText().toStdString()}}}};
}

} // namespace orvane::visualization
