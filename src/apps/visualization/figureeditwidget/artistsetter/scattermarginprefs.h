#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "lib/value/value.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSlider;
class QSpinBox;

namespace Ui {
class ScattermarginstylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of a scatter with marginal histograms: one tab for the markers
// ("scaterparm") and one for each histogram ("histxparm", "histyparm", the keyword names of
// the plotting library's histogram). Each histogram tab shows its bin width, read-only,
// from its bin count and range, or -1 while the bins follow an automatic rule.
class Scattermarginstyler : public SettingPanel {
    Q_OBJECT
public:
    // Built from the settings alone, without a parent; no registry row opens it.
    explicit Scattermarginstyler(ValueDict scattermarginprefs);
    ~Scattermarginstyler() override;

    // The three tabs in order; a missing key or a marker code the table lacks stops the load
    // there, naming the tab's key and the entry.
    void writesetting() override;
    void writescsetting(const ValueDict &settingparm);
    void writehistxsetting(const ValueDict &settingparm);
    void writehistysetting(const ValueDict &settingparm);

    // "scaterparm", "histxparm", "histyparm": seven and eleven keys, read from the fields.
    ValueDict readsetting() const override;
    ValueDict readscsetting() const;
    ValueDict readhistxsetting() const;
    ValueDict readhistysetting() const;

    void updatexbinwidth();
    void updateybinwidth();
    // Fills the marker and fill-style lists anew, first entries current; construction has
    // filled them.
    void _initcontrol();
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::ScattermarginstylerForm *form() const { return ui.get(); }
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;
    ColorLayout *histXegcolor = nullptr;
    ColorLayout *histXfccolor = nullptr;
    ColorLayout *histYegcolor = nullptr;
    ColorLayout *histYfccolor = nullptr;

private:
    // The fields of one histogram tab, so both tabs share one loader and one reader.
    struct HistFields {
        QLineEdit *label;
        QCheckBox *bincheck;
        QComboBox *binstg;
        QSpinBox *binnum;
        QDoubleSpinBox *binwidth;
        QDoubleSpinBox *binmin;
        QDoubleSpinBox *binmax;
        QDoubleSpinBox *edgewidth;
        QSlider *rwidth;
        ColorLayout *edgecolor;
        ColorLayout *facecolor;
        QCheckBox *density;
        QComboBox *histtype;
        QComboBox *orientation;
    };
    HistFields histFields(char axis) const;
    void writeHist(const HistFields &f, const ValueDict &p, std::string_view where);
    static ValueDict readHist(const HistFields &f);
    static void updateBinWidth(const HistFields &f);
    void watchBinWidth(const HistFields &f);

    std::unique_ptr<Ui::ScattermarginstylerForm> ui;
};

} // namespace orvane::visualization
