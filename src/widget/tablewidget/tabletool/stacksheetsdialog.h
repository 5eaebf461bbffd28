#pragma once

// Parameters for stacking two or more sheets of the workbook into a new sheet.

#include "lib/value/value.h"

#include "widget/tablewidget/tabletool/helpdialog.h"

#include <QDialog>
#include <QIcon>
#include <QRegularExpressionValidator>

#include <optional>

namespace Ui {
class Stacksheets;
}

namespace orvane::gui {

class CheckCombox;

class Stacksheets : public HelpDialog {
    Q_OBJECT
public:
    Stacksheets(QWidget *parent, const QStringList &sheetlist, const QIcon &ico = {});
    ~Stacksheets() override;

    // "sheetlist", "colindex", "ignore_index", "axis", "join", "keys"; none (after a warning)
    // with fewer than two sheets ticked.
    std::optional<ValueDict> getparm();
    std::optional<ValueDict> getValue();

    std::unique_ptr<Ui::Stacksheets> ui;
    QStringList sheetlist;
    CheckCombox *comboBox_sheetlist;
    // The keys field's validator: letters and digits in runs separated by single commas.
    QRegularExpressionValidator *valid;
};

} // namespace orvane::gui
