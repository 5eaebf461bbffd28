#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include <memory>

namespace Ui {
class FormBox;
}

namespace orvane::visualization {

class ColorLayout;
class ColorListLayout;

// The settings panel of a box plot ("box"), group by group: boxes, and where the plot has
// them caps, mean markers, medians and whiskers. A group absent from the settings is neither
// loaded nor read back, whatever its widgets show.
class Boxstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Boxstyler(const ValueDict &boxprefs, QWidget *parent = nullptr);
    ~Boxstyler() override;

    void writesetting() override;
    ValueDict readsetting() const override;
    // Fills the mean marker choice with the 38 markers and their pictures.
    void _initcontrol();
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }

    Ui::FormBox *form() const { return ui.get(); }
    ColorLayout *box_ec = nullptr;
    ColorListLayout *box_fc = nullptr;
    ColorLayout *caps_lc = nullptr;
    ColorLayout *means_ec = nullptr;
    ColorLayout *means_fc = nullptr;
    ColorLayout *medians_lc = nullptr;
    ColorLayout *whiskers_lc = nullptr;

private:
    std::unique_ptr<Ui::FormBox> ui;
    std::vector<Value> m_markers;
};

} // namespace orvane::visualization
