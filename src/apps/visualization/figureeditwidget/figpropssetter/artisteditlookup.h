#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "lib/value/value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTreeWidgetItem;

namespace orvane::visualization {

class ValueTreeEditor;

// Builds the settings panel of one artist kind over an artist settings dictionary.
using PanelFactory = std::function<SettingPanel *(const ValueDict &settingparm, QWidget *parent)>;

// One row of the settings-panel registry.
struct PanelKind {
    std::string kind;       // the artist kind, as artists carry it
    std::string panelClass; // the panel class; kinds sharing a panel share the name
    PanelFactory make;
    // The panel cannot stand without its host (a dialog of its own, or a panel that needs
    // its parent): the artist host gives it one, "Figure Options" shows no page for it.
    bool needsHost = false;
    // A kind set up by a dialog of its own before it is drawn: asks for the drawing keywords
    // on the figure's settings {"baseparm", "datalist"}; nothing on Cancel. Empty otherwise.
    using Ask = std::function<std::optional<ValueDict>(const ValueDict &setting, QWidget *parent)>;
    Ask ask;
};

// The registry: the 31 artist kinds with a settings panel, in their fixed order. The
// distribution figure's kind ("SNS_DIS") is set up by its dialog (`ask`); a host asked for
// its panel gets a FallbackPanel.
const std::vector<PanelKind> &artristparmEditer();

// Exact lookup: throws std::out_of_range naming the kind when it has no panel.
const PanelKind &panelKind(const std::string &kind);
// Tolerant lookup: null for a kind without a panel.
const PanelKind *findPanelKind(const std::string &kind);

// The settings of a kind without a panel of its own, as an editable tree behind the panel
// face.
class FallbackPanel : public SettingPanel {
    Q_OBJECT
public:
    explicit FallbackPanel(const ValueDict &settingparm, QWidget *parent = nullptr);
    void writesetting() override;
    ValueDict readsetting() const override;
    ValueTreeEditor *editor = nullptr;

private:
    bool m_loaded = false;
};

} // namespace orvane::visualization
