#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include <memory>

namespace Ui {
class LinestylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of one line ("Line2d", "line3d", the reference lines): label, line
// width, style, draw style and colour, marker style, size, edge width, edge and face colours
// and fill style, the eleven keys in that order. Its button "Applied to all Lines" offers the
// settings to every line of the kind.
class Linestyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Linestyler(const ValueDict &lineprefs, QWidget *parent = nullptr);
    ~Linestyler() override;

    // Loads "linelabel" to "fillstyle" in order; a missing key or a line-style, draw-style
    // or marker code not in its table stops it, naming the key, the keys before it loaded.
    // A fill style not listed leaves the fill-style choice as it was.
    void writesetting() override;
    ValueDict readsetting() const override;
    // Fills the four choice lists anew, first entries current; construction has filled them.
    void _initcontrol();

    static styletables::CodeTable linestyle() { return styletables::linestyle(); }
    static QStringList drawstyle() { return styletables::drawstyle(); }
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::LinestylerForm *form() const { return ui.get(); }
    // The line, marker edge and marker face colours, in rows 5, 10 and 11 of the form.
    ColorLayout *linecolor = nullptr;
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;

private:
    std::unique_ptr<Ui::LinestylerForm> ui;
};

} // namespace orvane::visualization
