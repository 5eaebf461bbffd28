/*
 * Moves box plot settings between a dictionary of groups and one form. The boxes are always
 * handled, while caps, means, medians and whiskers are handled when the stored settings contain
 * them. Writing and reading both ask the stored settings which groups exist, so the dictionary
 * read back has the same groups as the one loaded. The keys are spelled out separately in the two
 * directions and have to be changed together.
 */
#include "apps/visualization/figureeditwidget/artistsetter/boxprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/formtexts.h"

#include "ui_boxstyler.h"

#include <QFormLayout>

namespace orvane::visualization {

using namespace panelfields;

namespace {

// Puts a colour field into a row of the form. The constructor's row numbers must name free cells,
// since QFormLayout does not replace a widget that is already there.
ColorLayout *colorRow(QWidget *panel, QFormLayout *form, int row)
{
    auto *field = new ColorLayout(panel);
    form->setWidget(row, QFormLayout::FieldRole, field);
    return field;
}

// "box/linewidth": the key inside its group, as errors name it.
std::string inGroup(const char *group, const char *key)
{
    return std::string(group) + "/" + key;
}

} // namespace

Boxstyler::Boxstyler(const ValueDict &boxprefs, QWidget *parent)
    : SettingPanel(boxprefs, parent), ui(std::make_unique<Ui::FormBox>()),
      m_markers(styletables::markerstyle().codes)
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    QFormLayout *form = ui->formLayout;
    box_ec = colorRow(this, form, 2);
    // The face colour of the boxes has its own field type, which is why it is placed by hand and
    // loaded through setColor instead of initColor.
    box_fc = new ColorListLayout(this);
    form->setWidget(3, QFormLayout::FieldRole, box_fc);
    caps_lc = colorRow(this, form, 6);
    means_ec = colorRow(this, form, 11);
    means_fc = colorRow(this, form, 12);
    medians_lc = colorRow(this, form, 15);
    whiskers_lc = colorRow(this, form, 18);
    _initcontrol();
}

// Stands here because deleting the form needs the complete Ui::FormBox, which the header only
// declares.
Boxstyler::~Boxstyler() = default;

// The combo's order has to match m_markers, because readsetting() turns the selected index into a
// code through that table.
void Boxstyler::_initcontrol()
{
    styletables::fillMarkerChoices(ui->comboBox_markerstyle);
}

void Boxstyler::writesetting()
{
    const ValueDict &p = settingparm;
    // The return types of both helpers are written out because a lambda without one would return a
    // copy; the references below point into the stored settings.
    const auto group = [&](const char *name) -> const ValueDict & {
        return needDict(p, name, "box plot settings");
    };
    const auto key = [](const ValueDict &g, const char *gname, const char *k) -> const Value & {
        return need(g, k, gname);
    };
    // Fetched without a contains() check, unlike the other groups: a box plot has to bring its
    // "box" group.
    const ValueDict &box = group("box");
    setSpin(ui->box_lw, key(box, "box", "linewidth"), inGroup("box", "linewidth"));
    initColor(box_ec, key(box, "box", "ec"), inGroup("box", "ec"));
    const Value &fc = key(box, "box", "fc");
    named(inGroup("box", "fc"), [&] { box_fc->setColor(fc); });
    // A missing group leaves its widgets as they were. That does no harm to the result, because
    // readsetting() makes the same check and skips them.
    if (p.contains("caps")) {
        const ValueDict &caps = group("caps");
        setSpin(ui->cap_lw, key(caps, "caps", "linewidth"), inGroup("caps", "linewidth"));
        initColor(caps_lc, key(caps, "caps", "lc"), inGroup("caps", "lc"));
    }
    if (p.contains("means")) {
        const ValueDict &means = group("means");
        styletables::selectCode(ui->comboBox_markerstyle, m_markers, key(means, "means", "marker"),
                                inGroup("means", "marker"));
        setSpin(ui->markersize, key(means, "means", "markersize"), inGroup("means", "markersize"));
        setSpin(ui->markeredgewidth, key(means, "means", "ew"), inGroup("means", "ew"));
        initColor(means_ec, key(means, "means", "ec"), inGroup("means", "ec"));
        initColor(means_fc, key(means, "means", "fc"), inGroup("means", "fc"));
    }
    if (p.contains("medians")) {
        const ValueDict &medians = group("medians");
        // Medians and whiskers call their width "lw", boxes and caps call it "linewidth".
        // readsetting() repeats these spellings.
        setSpin(ui->medians_lw, key(medians, "medians", "lw"), inGroup("medians", "lw"));
        initColor(medians_lc, key(medians, "medians", "lc"), inGroup("medians", "lc"));
    }
    if (p.contains("whiskers")) {
        const ValueDict &whiskers = group("whiskers");
        setSpin(ui->whiskers_lw, key(whiskers, "whiskers", "lw"), inGroup("whiskers", "lw"));
        initColor(whiskers_lc, key(whiskers, "whiskers", "lc"), inGroup("whiskers", "lc"));
    }
}

// The stored settings decide which groups appear, the widgets supply the values. Settings with
// "box" and "medians" give a dictionary with exactly these two, even though the cap and whisker
// widgets hold numbers too.
ValueDict Boxstyler::readsetting() const
{
    const ValueDict &p = settingparm;
    ValueDict d;
    d.set("box", ValueDict{{"linewidth", ui->box_lw->value()},
                           {"ec", box_ec->color()},
                           {"fc", box_fc->color()}});
    if (p.contains("caps"))
        d.set("caps", ValueDict{{"linewidth", ui->cap_lw->value()}, {"lc", caps_lc->color()}});
    if (p.contains("means"))
        d.set("means",
              ValueDict{{"marker", styletables::codeAt(ui->comboBox_markerstyle, m_markers)},
                        {"markersize", ui->markersize->value()},
                        {"ew", ui->markeredgewidth->value()},
                        {"ec", means_ec->color()},
                        {"fc", means_fc->color()}});
    if (p.contains("medians"))
        d.set("medians", ValueDict{{"lw", ui->medians_lw->value()}, {"lc", medians_lc->color()}});
    if (p.contains("whiskers"))
        d.set("whiskers",
              ValueDict{{"lw", ui->whiskers_lw->value()}, {"lc", whiskers_lc->color()}});
    return d;
}

} // namespace orvane::visualization
