#pragma once

// Find-and-replace parameters over columns of the viewed sheet of one data type.

#include "lib/value/value.h"

#include <QDialog>
#include <QIcon>

#include <optional>

namespace Ui {
class Seekreplace;
}

namespace orvane::gui {

class CheckCombox;

class SeekreplaceDialog : public QDialog {
    Q_OBJECT
public:
    SeekreplaceDialog(QWidget *parent, const QStringList &cols, const QStringList &dtypes,
                      const QIcon &ico = {});
    ~SeekreplaceDialog() override;

    // Header type names searched under the chosen data type.
    QStringList getaimtype() const;
    // Offered columns of that type (ticked ones only under "custom columns"); none if empty.
    std::optional<QStringList> getaimcolnums() const;
    // The record for the sheet's find and replace; none (after a warning) when no column
    // qualifies or a number does not read.
    std::optional<ValueDict> getparm();
    std::optional<ValueDict> getValue();

    void updateselect();
    void updatefind();
    void updatemorecondition();

    std::unique_ptr<Ui::Seekreplace> ui;
    QString aimtype = "str";
    QStringList colnames;
    QStringList dtypes;
    CheckCombox *comboBox_cols;

protected:
    bool event(QEvent *event) override;
};

} // namespace orvane::gui
