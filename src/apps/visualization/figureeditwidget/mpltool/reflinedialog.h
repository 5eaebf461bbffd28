#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class ReflineForm;
}

namespace orvane::visualization {

// "Infinity Line": the geometry of a new reference line. A vertical or horizontal line gives
// {"linetype", "pos" (data), "min", "max" (axes fractions)}; a line through a point gives
// {"linetype": "slopeline", "tansform", "by", "xy1", and "slope" or "xy2"}. Choice values
// are the items' texts. Nothing is checked beyond the fields' own ranges.
class InfinityLineparm : public QDialog {
    Q_OBJECT
public:
    explicit InfinityLineparm(QWidget *parent = nullptr);
    ~InfinityLineparm() override;

    // Modal run: getparm() on OK, nothing on Cancel, Escape or close.
    std::optional<ValueDict> getValue();
    // The fields as they stand, whether or not the dialog was shown.
    ValueDict getparm() const;
    // Page 0 for "VLine"/"HLine", page 1 for "slopeline".
    void updatetab();
    // "slope" hides the y2 row and captions the shared field "slope"; "coord" shows it as x2.
    void updatelabel();

    std::unique_ptr<Ui::ReflineForm> ui;
};

} // namespace orvane::visualization
