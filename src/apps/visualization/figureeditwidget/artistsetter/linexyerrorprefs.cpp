/*
 * Combines a line panel with up to two error-bar panels in tabs and joins their results into one
 * dictionary. The constructor checks the parts and keeps them as members, from which _initui
 * builds the panels; writesetting passes the parts on to the panels, and readsetting collects from
 * them. Which error tabs exist is settled at construction, and a null yerrediter or xerrediter
 * marks a direction without one.
 */
#include "apps/visualization/figureeditwidget/artistsetter/linexyerrorprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/errorbarprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "widget/basewidget/formtexts.h"

#include "ui_linestyler.h"
#include "ui_linexyerrorstyler.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr const char *kWhere = "line with error bars settings";

} // namespace

LineXYerrEditer::LineXYerrEditer(const ValueDict &settings)
    : SettingPanel(settings), ui(std::make_unique<Ui::LinexyerrorstylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    lineprefs = need(settingparm, "lineparm", kWhere);
    // Called for its check alone: _initui and writesetting call dict() on this part later without
    // testing it.
    asDict(lineprefs, std::string(kWhere) + ", lineparm");
    const ValueDict &errors = needDict(settingparm, "errorparm", kWhere);
    const std::string where = std::string(kWhere) + ", errorparm";
    xerrorsetting = need(errors, "xerr", where);
    yerrorsetting = need(errors, "yerr", where);
    asDict(xerrorsetting, where + ", xerr");
    asDict(yerrorsetting, where + ", yerr");
    _initui();
    offerApplyToAll(ui->pbt_applytoall);
}

LineXYerrEditer::~LineXYerrEditer() = default;

void LineXYerrEditer::_initui()
{
    linestyler = new Linestyler(lineprefs.dict());
    // This panel has its own button for the whole setting, so the one inside the line tab is
    // hidden.
    linestyler->form()->pbt_applytoall->hide();
    ui->tabWidget->addTab(linestyler, QStringLiteral("Line"));
    const std::string where = std::string(kWhere) + ", errorparm";
    const auto part = [&](const Value &setting, const char *key, const char *tab) {
        if (!need(setting.dict(), "exist", where + ", " + key).toBool())
            return static_cast<Errorbarstyler *>(nullptr);
        auto *panel = new Errorbarstyler(setting.dict());
        ui->tabWidget->addTab(panel, QString::fromLatin1(tab));
        return panel;
    };
    // Tabs appear in the order of these calls, y before x, though the dictionary lists "xerr"
    // first.
    yerrediter = part(yerrorsetting, "yerr", "yError");
    xerrediter = part(xerrorsetting, "xerr", "xError");
    auto *pages = new QVBoxLayout(ui->tabWidget);
    pages->setContentsMargins(0, 0, 0, 0);
}

void LineXYerrEditer::writesetting()
{
    // The embedded panels show the parts as they stand now, changed in place or not.
    linestyler->settingparm = lineprefs.dict();
    linestyler->writesetting();
    if (yerrediter) {
        yerrediter->settingparm = yerrorsetting.dict();
        yerrediter->writesetting();
    }
    if (xerrediter) {
        xerrediter->settingparm = xerrorsetting.dict();
        xerrediter->writesetting();
    }
}

ValueDict LineXYerrEditer::readsetting() const
{
    ValueDict line = linestyler->readsetting();
    // A direction without a panel passes its stored part through unchanged, so "exist" and the
    // rest of its keys survive a load and read back.
    const Value y = yerrediter ? Value(yerrediter->readsetting()) : yerrorsetting;
    const Value x = xerrediter ? Value(xerrediter->readsetting()) : xerrorsetting;
    return ValueDict{{"lineparm", std::move(line)},
                     {"errorparm", ValueDict{{"xerr", x}, {"yerr", y}}}};
}

} // namespace orvane::visualization
