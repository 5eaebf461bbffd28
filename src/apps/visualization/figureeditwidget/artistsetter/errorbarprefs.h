#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include <memory>

namespace Ui {
class errorEditerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of one set of error bars ("errorbar"): "exist", "errorline"
// {"linewidth", "linestyle", "linecolor"} and "errormarker", the caps {"markerstyle",
// "markersize", "markeredgewidth", "markeredgecolor", "markerfacecolor", "fillstyle"}.
// It has no button of its own: a host may call applytoall().
class Errorbarstyler : public SettingPanel {
    Q_OBJECT
public:
    // Refuses settings without "errorline" or "errormarker" dictionaries, naming the key.
    explicit Errorbarstyler(const ValueDict &settings, QWidget *parent = nullptr);
    ~Errorbarstyler() override;

    // Loads the line and then the marker keys of `settingparm` as it stands now; throws
    // naming the first key missing or code refused, the keys before it loaded.
    void writesetting() override;
    // "exist" as loaded (true when the settings hold none: the panel shows bars), then the
    // two groups read from the fields; keys the panel does not show are left out.
    ValueDict readsetting() const override;

    static styletables::CodeTable linestyle() { return styletables::linestyle(); }
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::errorEditerForm *form() const { return ui.get(); }
    // The "errorline" and "errormarker" groups of `settingparm` (the caller's own
    // dictionaries), which writesetting() shows.
    Value errorlineprefs, errormarkersetting;
    ColorLayout *linecolor = nullptr;
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;

private:
    // Fills the three choice lists; called once, by the constructor.
    void _initcontrol();
    // Refuses groups that are missing or no dictionaries, naming the key.
    void takeGroups();
    std::unique_ptr<Ui::errorEditerForm> ui;
};

} // namespace orvane::visualization
