#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include <memory>

namespace Ui {
class stemstylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of a stem plot ("stem"): "label"; "markerparm" {"markerstyle",
// "markersize", "markeredgewidth", "markeredgecolor", "markerfacecolor", "fillstyle"};
// "stemlineparm" and "hlineparm" (the base line), each {"linewidth", "linestyle",
// "linecolor"}. The two line groups take the same line-style table; there is no draw style.
class Stemstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Stemstyler(const ValueDict &stemprefs, QWidget *parent = nullptr);
    ~Stemstyler() override;

    // Loads the four groups in order; throws naming the first key missing or code refused,
    // the keys before it loaded. A fill style not listed leaves its choice as it was.
    void writesetting() override;
    ValueDict readsetting() const override;
    // Fills the four choice lists anew, first entries current; construction has filled them.
    void _initcontrol();

    static styletables::CodeTable linestyle() { return styletables::linestyle(); }
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::stemstylerForm *form() const { return ui.get(); }
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;
    ColorLayout *stemlinecolor = nullptr;
    ColorLayout *baselinecolor = nullptr;

private:
    std::unique_ptr<Ui::stemstylerForm> ui;
};

} // namespace orvane::visualization
