#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class BoxdefaultsForm;
}

namespace orvane::visualization {

// "Set Plot InitParm": the drawing options of a new box plot, {"notch", "showmeans", "vert"},
// all booleans, keys in this order.
class GetboxInitParm : public QDialog {
    Q_OBJECT
public:
    explicit GetboxInitParm(QWidget *parent = nullptr);
    ~GetboxInitParm() override;

    // What the dialog shows at opening (and OK right away returns): plain vertical boxes.
    static ValueDict defaults();
    // Modal run: the choices on OK, nothing on Cancel, Escape or close.
    std::optional<ValueDict> getValue();

    std::unique_ptr<Ui::BoxdefaultsForm> ui;

private:
    ValueDict choices() const;
};

} // namespace orvane::visualization
