#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"

#include <memory>

namespace Ui {
class piestylerForm;
}

namespace orvane::visualization {

class ColorLayout;
class ColorListLayout;
class Fontlayout;

// The settings panel of a pie ("pie"): the wedge colours, and the colour and font of the
// wedge labels ("texts") and of the percentages inside the wedges ("autotexts").
class Piestyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Piestyler(const ValueDict &pieprefs, QWidget *parent = nullptr);
    ~Piestyler() override;

    void writesetting() override;
    ValueDict readsetting() const override;
    void _initcontrol() {}

    Ui::piestylerForm *form() const { return ui.get(); }
    ColorListLayout *wedgecolor = nullptr;
    Fontlayout *labelfont = nullptr;
    ColorLayout *labelcolor = nullptr;
    Fontlayout *pctfont = nullptr;
    ColorLayout *pctcolor = nullptr;

private:
    std::unique_ptr<Ui::piestylerForm> ui;
};

} // namespace orvane::visualization
