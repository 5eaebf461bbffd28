#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"

#include <memory>

namespace Ui {
class LinexyerrorstylerForm;
}

namespace orvane::visualization {

class Errorbarstyler;
class Linestyler;

// The settings panel of a line drawn with error bars in y and x: "lineparm", the line
// panel's eleven keys, and "errorparm" {"xerr", "yerr"}, each an error-bar panel's settings
// whose "exist" says whether that direction has bars. A tab "Line" holds a line panel, tabs
// "yError" and "xError" an error-bar panel each, only for a direction that exists when the
// panel is built. Built from the settings alone, without a parent.
class LineXYerrEditer : public SettingPanel {
    Q_OBJECT
public:
    // Refuses settings without "lineparm", "errorparm", its "xerr" and "yerr", or an error
    // part without "exist", naming the key (and an existing part that the error-bar panel
    // refuses).
    explicit LineXYerrEditer(const ValueDict &settings);
    ~LineXYerrEditer() override;

    // Loads the line part, then the y and the x part, from the dictionaries found at
    // construction as they stand now; stops at the first failure.
    void writesetting() override;
    // The line panel's read-back and, per direction, its panel's read-back or, without a
    // panel, the stored part itself.
    ValueDict readsetting() const override;

    Ui::LinexyerrorstylerForm *form() const { return ui.get(); }
    // The parts found at construction (shared with the caller's dictionary).
    Value lineprefs, xerrorsetting, yerrorsetting;
    Linestyler *linestyler = nullptr;
    Errorbarstyler *yerrediter = nullptr;
    Errorbarstyler *xerrediter = nullptr;

private:
    void _initui();
    std::unique_ptr<Ui::LinexyerrorstylerForm> ui;
};

} // namespace orvane::visualization
