#pragma once

// The extraction options dialog of the spectrum viewer: cross section, frames, x unit with
// the laser wavelength the Raman shift needs, mean or sum, and background removal.

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class DialogFetchdata;
}

namespace orvane::gui {

class CrossSectionTool : public QDialog {
    Q_OBJECT
public:
    explicit CrossSectionTool(QWidget *parent = nullptr);
    ~CrossSectionTool() override;

    // The laser field is editable only under the Raman shift.
    void updateui();
    // The six options as the widgets hold them now, in the order "sectionrange",
    // "framerange", "xunit" ([index, text]), "laser", "method", "removerf".
    ValueDict value() const;
    // Runs the dialog; the options on OK, nothing on Cancel.
    std::optional<ValueDict> getValue();

    std::unique_ptr<Ui::DialogFetchdata> ui;
};

} // namespace orvane::gui
