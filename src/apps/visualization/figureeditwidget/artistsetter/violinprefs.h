#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"

#include <memory>

namespace Ui {
class ViolinstylerForm;
}

namespace orvane::visualization {

class ColorLayout;
class ColorListLayout;

// The settings panel of a violin plot ("violin"): body face colours, outline width and
// colour, quartile and centre lines, centre point colour and size. Nine flat keys.
class Violinstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Violinstyler(const ValueDict &violinprefs, QWidget *parent = nullptr);
    ~Violinstyler() override;

    void writesetting() override;
    ValueDict readsetting() const override;
    // The panel has no choice list to fill.
    void _initcontrol() {}

    Ui::ViolinstylerForm *form() const { return ui.get(); }
    ColorListLayout *polygoncolor = nullptr;
    ColorLayout *polygonedgecolor = nullptr;
    ColorLayout *qlinecolor = nullptr;
    ColorLayout *clinecolor = nullptr;
    ColorLayout *centercolor = nullptr;

private:
    std::unique_ptr<Ui::ViolinstylerForm> ui;
};

} // namespace orvane::visualization
