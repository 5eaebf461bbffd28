#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include <memory>

namespace Ui {
class LinefillstylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of a line that may carry a filled band ("Line2d_fill": bands, shared-x,
// twin and side-histogram lines): "lineparm", the line panel's eleven keys, then "fillparm"
// {"exist", "pgparm" {"fc", "alpha"}}, whether there is a band and its colour and opacity.
class Linefillstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Linefillstyler(const ValueDict &linefillprefs, QWidget *parent = nullptr);
    ~Linefillstyler() override;

    // The line part as the line panel loads it, then the band colour; a line without a band
    // disables the band colour field (nothing enables it again). Throws naming the first key
    // missing or refused; a failure in the line part leaves the band part unloaded.
    void writesetting() override;
    // With a band: "fc" the band colour, "alpha" that colour's alpha (1.0 when it has none).
    // Without: "alpha" 0.2 and "fc" the line colour, as the line's artist keeps them.
    ValueDict readsetting() const override;

    static styletables::CodeTable linestyle() { return styletables::linestyle(); }
    static QStringList drawstyle() { return styletables::drawstyle(); }
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::LinefillstylerForm *form() const { return ui.get(); }
    ColorLayout *linecolor = nullptr;
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;
    // The band colour, beside "facecolor" in the "Polygon" row.
    ColorLayout *pgfc = nullptr;

private:
    // Fills the choice lists; called once, by the constructor.
    void _initcontrol();

    std::unique_ptr<Ui::LinefillstylerForm> ui;
};

} // namespace orvane::visualization
