#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;

namespace orvane::visualization {

class ColorListLayout;
class Listtablestyler;

// The settings panel of an event raster ("ev"): one line style and one width for every row,
// a colour, an offset and a tick length per row. No form: the panel lays its five rows out
// itself. Keys, in order: "linestyles", "linewidths", "colors", "lineoffsets", "linelengths".
class EventEditer : public SettingPanel {
    Q_OBJECT
public:
    explicit EventEditer(const ValueDict &settings, QWidget *parent = nullptr);

    // Loads the five keys in order; a missing key or a value its field refuses stops it,
    // naming the key, the fields before it loaded. A style text not listed leaves the style
    // choice as it was.
    void writesetting() override;
    // The five keys, in order, read from the fields; other stored keys are left out.
    ValueDict readsetting() const override;

    // The style texts the style choice offers: the four names, then the four short codes;
    // each is stored as it is chosen.
    static QStringList linestyles();

    QFormLayout *formLayout = nullptr;
    // The row captions, top to bottom.
    QLabel *label_0 = nullptr, *label_s = nullptr, *label_1 = nullptr, *label_2 = nullptr,
           *label_3 = nullptr;
    QComboBox *ls = nullptr;
    QDoubleSpinBox *lw = nullptr;
    ColorListLayout *coloredit = nullptr;
    // The one-row list editors of the pie dialog; each holds the very list loaded.
    Listtablestyler *lineoffsetsedit = nullptr;
    Listtablestyler *linelengthsedit = nullptr;
};

} // namespace orvane::visualization
