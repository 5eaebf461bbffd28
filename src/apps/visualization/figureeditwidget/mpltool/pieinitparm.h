#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class PieinitDialog;
}

namespace orvane::visualization {

class Listtablestyler;

// "Set Plot InitParm": the first-draw settings every pie of a new pie figure shares. The keys,
// in this order: "explode" (None while "None" is checked, else the offsets, one per wedge),
// "autopct" (as typed, possibly empty), "pctdistance", "shadow", "normalize",
// "labeldistance", "startangle", "radius".
class GetPieInitParm : public QDialog {
    Q_OBJECT
public:
    // `dim`: the number of wedges, the length of the explode list (integer zeros at first).
    explicit GetPieInitParm(QWidget *parent = nullptr, int dim = 0);
    ~GetPieInitParm() override;

    // Modal run: the settings on OK, nothing on Cancel, Escape or close.
    std::optional<ValueDict> getValue();
    // The settings the widgets hold now.
    ValueDict values() const;
    // Enables the explode offsets exactly while "None" is off.
    void updateUI();

    std::unique_ptr<Ui::PieinitDialog> ui;
    Listtablestyler *explodlist = nullptr;
};

} // namespace orvane::visualization
