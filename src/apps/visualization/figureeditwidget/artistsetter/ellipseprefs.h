#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include <memory>
#include <vector>

namespace Ui {
class ellipsestylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of points drawn with their covariance ellipse ("ellipse"): the marker
// keys of the points, the ellipse's outline and face, and its size "nstd" where the artist
// has one. Twelve flat keys.
class Ellipsestyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Ellipsestyler(const ValueDict &scatterprefs, QWidget *parent = nullptr);
    ~Ellipsestyler() override;

    void writesetting() override;
    ValueDict readsetting() const override;
    // The choice tables, each built anew (see styletables).
    static styletables::CodeTable linestyle() { return styletables::linestyle(); }
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::ellipsestylerForm *form() const { return ui.get(); }
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;
    ColorLayout *eccolor2 = nullptr;
    ColorLayout *fccolor2 = nullptr;

private:
    void _initcontrol();

    std::unique_ptr<Ui::ellipsestylerForm> ui;
    std::vector<Value> m_markers, m_linestyles;
};

} // namespace orvane::visualization
