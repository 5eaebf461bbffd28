#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include <memory>
#include <vector>

namespace Ui {
class histfitlinestylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// The settings panel of a histogram drawn with its fitted line: the bars under "barparm"
// (label, edge width and style, colours, hatch, fill) and the line with its markers under
// "lineparm". No artist kind opens it yet.
class Histfitlinestyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Histfitlinestyler(const ValueDict &histfitlineprefs, QWidget *parent = nullptr);
    ~Histfitlinestyler() override;

    void writesetting() override;
    ValueDict readsetting() const override;

    static styletables::CodeTable linestyle() { return styletables::linestyle(); }
    static QStringList drawstyle() { return styletables::drawstyle(); }
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }
    static QStringList hatchstyle() { return styletables::hatchstyle(); }

    Ui::histfitlinestylerForm *form() const { return ui.get(); }
    ColorLayout *barec = nullptr;
    ColorLayout *barfc = nullptr;
    ColorLayout *linecolor = nullptr;
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;

private:
    void _initcontrol();

    std::unique_ptr<Ui::histfitlinestylerForm> ui;
    std::vector<Value> m_linestyles, m_markers;
};

} // namespace orvane::visualization
