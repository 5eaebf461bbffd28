#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "lib/value/value.h"

#include <memory>

namespace Ui {
class ScatterstylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of a marker scatter ("scatter", "scatter3d"): label, marker style,
// size, edge width, edge and face colour, fill style; it offers its settings to its
// siblings.
class Scatterstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Scatterstyler(ValueDict scatterprefs, QWidget *parent = nullptr);
    ~Scatterstyler() override;

    // The seven keys in order; a marker or fill style the tables lack is refused naming it.
    void writesetting() override;
    // The seven keys; a marker code comes back as the table holds it (4 stays an integer,
    // "4" a text).
    ValueDict readsetting() const override;

    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::ScatterstylerForm *form() const { return ui.get(); }
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;

private:
    // Fills the two choice lists; called once, by the constructor.
    void _initcontrol();

    std::unique_ptr<Ui::ScatterstylerForm> ui;
};

} // namespace orvane::visualization
