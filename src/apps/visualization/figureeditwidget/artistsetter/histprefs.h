#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"

#include <QStringList>

#include <memory>

namespace Ui {
class HiststylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of one histogram ("histpatch"): label, bin rule or count with the bin
// width that follows, range, edge width, relative bar width, colours, density, hatch, type
// and orientation. Its button offers the settings to every histogram of the figure.
class Histstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Histstyler(const ValueDict &histprefs, QWidget *parent = nullptr);
    ~Histstyler() override;

    void writesetting() override;
    // The twelve keys the histogram draws with, "stacked" always false.
    ValueDict readsetting() const override;

    // (upper - lower) / count, or -1 while a bin rule decides the bins.
    void updatebinwidth();
    // The 21 hatch choices, the first (no hatch) as an empty text.
    static QStringList hatchstyle();

    Ui::HiststylerForm *form() const { return ui.get(); }
    ColorLayout *egcolor = nullptr;
    ColorLayout *fccolor = nullptr;

private:
    std::unique_ptr<Ui::HiststylerForm> ui;
};

} // namespace orvane::visualization
