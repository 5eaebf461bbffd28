#pragma once

// Melt parameters: the identifier columns to keep and the value columns to turn into rows.

#include "lib/value/value.h"

#include <QDialog>
#include <QIcon>

#include <optional>

namespace Ui {
class Dialogmeltsetup;
}

namespace orvane::gui {

class UnPivotDialog : public QDialog {
    Q_OBJECT
public:
    UnPivotDialog(QWidget *parent = nullptr, const QStringList &col = {}, const QIcon &ico = {});
    ~UnPivotDialog() override;

    // "id_vars" (a list, maybe empty) and "value_vars" (none when empty: every other column).
    ValueDict getparm() const;
    std::optional<ValueDict> getValue();

    std::unique_ptr<Ui::Dialogmeltsetup> ui;
    QStringList colnames;

protected:
    bool event(QEvent *event) override;
};

} // namespace orvane::gui
