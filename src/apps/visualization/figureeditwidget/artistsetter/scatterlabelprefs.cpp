/*
 * Edits a list of scatter settings with one Scatterstyler tab per entry. Construction checks that
 * the value is a sequence and builds the tabs without loading them; writesetting() then passes
 * each entry to its panel. Reading collects the panels' dictionaries in tab order, and the shared
 * button emits that list together with the widget's object name.
 */
#include "apps/visualization/figureeditwidget/artistsetter/scatterlabelprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/scatterprefs.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/formtexts.h"

#include "ui_scatterlabelstyler.h"

#include "ui_scatterstyler.h"

#include <QPushButton>

#include <stdexcept>

namespace orvane::visualization {

namespace {

// Returns a reference into `v`, so the value must outlive its use.
const ValueList &groups(const Value &v)
{
    if (!v.isSequence())
        throw std::invalid_argument("labelled scatter settings: " + v.typeName() +
                                    " in place of a list of dictionaries");
    return v.items();
}

std::string tab(size_t i)
{
    return "labelled scatter settings, label" + std::to_string(i);
}

} // namespace

Scatterlabelstyler::Scatterlabelstyler(Value scatterlabelprefs, QWidget *parent)
    : QWidget(parent), settingparm(std::move(scatterlabelprefs)),
      ui(std::make_unique<Ui::ScatterlabelstylerForm>())
{
    // Refused before any widget is built.
    groups(settingparm);
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    gui::connectGuarded(ui->pbt_applytoall, &QPushButton::clicked, this, ui->pbt_applytoall->text(),
                        [this] { applytoall(); });
    _initcontrol();
}

void Scatterlabelstyler::_initcontrol()
{
    const ValueList &entries = groups(settingparm);
    for (size_t i = 0; i < entries.size(); ++i) {
        // An entry that is no dictionary still gets a tab, built on an empty one, so tab numbers
        // match list positions; writesetting() reports it later.
        auto *panel = new Scatterstyler(entries[i].isDict() ? entries[i].dict() : ValueDict());
        // The one button of this widget sends all groups together, so the panels' own are hidden.
        panel->form()->pbt_applytoall->hide();
        sclabelEditer.push_back(panel);
        ui->tabWidget->addTab(panel, QStringLiteral("label%1").arg(i));
    }
}

Scatterlabelstyler::~Scatterlabelstyler() = default;

void Scatterlabelstyler::writesetting()
{
    const ValueList &entries = groups(settingparm);
    for (size_t i = 0; i < sclabelEditer.size(); ++i) {
        // With three tabs and two entries, tabs 0 and 1 load and i = 2 throws, naming label2.
        // Entries beyond the last tab are not looked at.
        if (i >= entries.size())
            throw std::invalid_argument(tab(i) + ": the settings hold " +
                                        std::to_string(entries.size()) + " groups for " +
                                        std::to_string(sclabelEditer.size()) + " tabs");
        if (!entries[i].isDict())
            throw std::invalid_argument(tab(i) + ": " + entries[i].typeName() +
                                        " in place of a dictionary");
        // The panel loads from its own settingparm, set at construction, so it is refreshed first;
        // otherwise a list assigned since then would not show.
        sclabelEditer[i]->settingparm = entries[i].dict();
        try {
            sclabelEditer[i]->writesetting();
        } catch (const std::invalid_argument &e) {
            throw std::invalid_argument(tab(i) + ": " + e.what());
        }
    }
}

Value Scatterlabelstyler::readsetting() const
{
    ValueList out;
    // Built from the panels and not from settingparm, so the length is the number of tabs.
    for (const Scatterstyler *panel : sclabelEditer)
        out.emplace_back(panel->readsetting());
    return Value::list(std::move(out));
}

void Scatterlabelstyler::applytoall()
{
    emit applyall(objectName(), readsetting());
}

} // namespace orvane::visualization
