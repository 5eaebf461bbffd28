#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/colorbarblock.h"
#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "lib/value/value.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Ui {
class qcsedit;
}

namespace orvane::visualization {

class ColorLayout;
class Fontlayout;

// The settings panel of a contour set ("QuadContourSet") and a filled one
// ("QuadContourSetfill"): label, the colour-bar block, the contour lines (style and width;
// contour lines only) and the contour labels (shown, font, number format and, filled sets
// only, colour). The mode follows the loaded "clineparm": a mapping means contour lines.
class ContourEditer : public SettingPanel, public ColorbarMembers<ContourEditer> {
    Q_OBJECT
public:
    explicit ContourEditer(ValueDict pcmprefs, QWidget *parent = nullptr);
    ~ContourEditer() override;

    void writesetting() override;
    // "legend", the block's keys ending with "norm", then "clineparm" (contour lines) and
    // "clabelparm" (labels shown). Throws std::logic_error before the first load.
    ValueDict readsetting() const override;
    // Fills the choice lists anew, first entries current, running neither colour-bar rule;
    // construction has filled them.
    void _initcontrol();

    // The line-style codes and their captions, position for position.
    static std::pair<std::vector<Value>, QStringList> linestyle();
    // Tries the label format on 5, 0.25, -5 and -0.25 with the %-interpreter; at the first
    // refusal the edit is taken back.
    void checkstringvalid();

    Ui::qcsedit *form() const { return ui.get(); }
    ColorbarBlock *block() const { return m_block; }
    std::optional<bool> isfill;
    Fontlayout *clabelfont = nullptr;
    ColorLayout *clcolor = nullptr;

private:
    std::unique_ptr<Ui::qcsedit> ui;
    ColorbarBlock *m_block = nullptr;
};

} // namespace orvane::visualization
