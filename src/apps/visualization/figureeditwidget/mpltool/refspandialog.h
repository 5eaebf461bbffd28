#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class RefspanForm;
}

namespace orvane::visualization {

// "Infinity Span": {"spantype": "vspan" | "hspan", "xmin", "xmax", "ymin", "ymax"}. A vertical
// span has its x pair in data units and its y pair as axes fractions (0 to 1); a horizontal
// span the other way round. Nothing is checked beyond the fields' own ranges.
class InfinitySpanparm : public QDialog {
    Q_OBJECT
public:
    explicit InfinitySpanparm(QWidget *parent = nullptr);
    ~InfinitySpanparm() override;

    // Modal run: getparm() on OK, nothing on Cancel, Escape or close.
    std::optional<ValueDict> getValue();
    ValueDict getparm() const;
    // Entering a mode resets its fraction pair to 0 and 1 and opens its data pair to the
    // data bounds.
    void updateui();

    std::unique_ptr<Ui::RefspanForm> ui;
    // Runs of updateui so far (the construction runs it once).
    int updates = 0;
};

} // namespace orvane::visualization
