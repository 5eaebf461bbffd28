#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include <QString>

#include <memory>

namespace Ui {
class barpatchstylerForm;
}

namespace orvane::visualization {

class ColorLayout;
class Fontlayout;

// The settings panel of a set of bars ("barpatch"): the bars' label, edge, colours, hatch,
// fill and width under "barparm", and the value labels on them under "barlabelparm". A
// number format typed for the value labels is tried on sample numbers and undone when it
// does not format them.
class Barpatchstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Barpatchstyler(const ValueDict &barprefs, QWidget *parent = nullptr);
    ~Barpatchstyler() override;

    void writesetting() override;
    ValueDict readsetting() const override;
    // Undoes the last edit of the format field when the text does not format 5, 0.25, -5
    // and -0.25 as one printf-style conversion.
    void checkstringvalid();
    // Whether `format` formats every sample number.
    static bool formatsNumbers(const QString &format);
    // The choice tables, each built anew (see styletables).
    static QStringList hatchstyle() { return styletables::hatchstyle(); }
    static styletables::CodeTable linestyle() { return styletables::linestyle(); }
    static QStringList drawstyle() { return styletables::drawstyle(); }
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::barpatchstylerForm *form() const { return ui.get(); }
    ColorLayout *barec = nullptr;
    ColorLayout *barfc = nullptr;
    ColorLayout *blcolor = nullptr;
    Fontlayout *blfont = nullptr;

private:
    void _initcontrol();

    std::unique_ptr<Ui::barpatchstylerForm> ui;
};

} // namespace orvane::visualization
