#pragma once

// Pivot parameters: the index, column and value fields dragged out of the sheet's column
// names, and one aggregation. The window hands the record to the pivot command unchanged.

#include "lib/value/value.h"

#include <QDialog>
#include <QIcon>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class Dialogpivotsetup;
}

class QListWidget;

namespace orvane::gui {

// The texts of a list's items, top to bottom.
ValueList listTexts(const QListWidget *list);

// Where the dialogs' What's-This help points (the reshaping guide).
QUrl reshapingHelpUrl();

class PivotDialog : public QDialog {
    Q_OBJECT
public:
    // Shown name → the aggregation the frame layer runs. numpy's len counts every row of a
    // group, missing values included: the frame's "len"; pandas reads numpy's std as "std".
    static const std::vector<std::pair<QString, std::string>> &aggfunc();

    PivotDialog(QWidget *parent = nullptr, const QStringList &col = {}, const QIcon &ico = {});
    ~PivotDialog() override;

    // "index", "columns", "values" (lists of names) and "aggfunc".
    ValueDict getparm() const;
    std::optional<ValueDict> getValue();

    std::unique_ptr<Ui::Dialogpivotsetup> ui;
    QStringList colnames;

protected:
    bool event(QEvent *event) override;
};

} // namespace orvane::gui
