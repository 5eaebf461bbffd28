#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include <memory>

namespace Ui {
class LineyoffsetstylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of a line drawn with a vertical offset: the line panel's eleven keys,
// then "yoffset". Built from the settings alone, without a parent; no registry row opens it.
class Lineyoffsetstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Lineyoffsetstyler(const ValueDict &lineprefs);
    ~Lineyoffsetstyler() override;

    // The eleven line keys as the line panel loads them, then "yoffset" (a number, held to
    // -1e40 .. 1e47); throws naming the first key missing or refused.
    void writesetting() override;
    ValueDict readsetting() const override;
    // Fills the four choice lists anew, first entries current; construction has filled them.
    void _initcontrol();

    static styletables::CodeTable linestyle() { return styletables::linestyle(); }
    static QStringList drawstyle() { return styletables::drawstyle(); }
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::LineyoffsetstylerForm *form() const { return ui.get(); }
    ColorLayout *linecolor = nullptr;
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;

private:
    std::unique_ptr<Ui::LineyoffsetstylerForm> ui;
};

} // namespace orvane::visualization
