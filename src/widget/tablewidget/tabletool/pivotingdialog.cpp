/*
 * Collects the fields of a pivot and one aggregation into a record. The aggfunc table serves both
 * directions: the constructor shows its first column, and getparm turns the shown name back into
 * the second. listTexts reads the field lists here and in the melt dialog.
 */
#include "widget/tablewidget/tabletool/pivotingdialog.h"

#include "ui_pivotsetup.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>

namespace orvane::gui {

// The list must not be null; an empty one gives an empty result.
ValueList listTexts(const QListWidget *list)
{
    ValueList out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(Value(list->item(i)->text().toStdString()));
    return out;
}

QUrl reshapingHelpUrl()
{
    return QUrl("https://pandas.pydata.org/docs/user_guide/reshaping.html");
}

const std::vector<std::pair<QString, std::string>> &PivotDialog::aggfunc()
{
    // Built once, on the first call, and shared by all dialogs. Its order is the order of the
    // combo box.
    static const std::vector<std::pair<QString, std::string>> table{
        {"sum", "sum"}, {"mean", "mean"}, {"max", "max"},
        {"min", "min"}, {"count", "len"}, {"std", "std"}};
    return table;
}

PivotDialog::PivotDialog(QWidget *parent, const QStringList &col, const QIcon &ico)
    : QDialog(parent), ui(std::make_unique<Ui::Dialogpivotsetup>())
{
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::translate("PivotDialog", "Pivot"));
    if (!ico.isNull())
        setWindowIcon(ico);
    colnames = col;
    ui->rawcol->addItems(col);
    for (const auto &entry : aggfunc())
        ui->comboBox_aggfunc->addItem(entry.first);
}

PivotDialog::~PivotDialog() = default;

ValueDict PivotDialog::getparm() const
{
    ValueDict d;
    d.set("index", Value(listTexts(ui->pivotindex)));
    d.set("columns", Value(listTexts(ui->pivotcol)));
    d.set("values", Value(listTexts(ui->pivotvalue)));
    const QString shown = ui->comboBox_aggfunc->currentText();
    // Shown "count" is stored as "len", while "mean" stays "mean". The names must be unique, as a
    // later match would overwrite an earlier one.
    for (const auto &entry : aggfunc())
        if (entry.first == shown)
            d.set("aggfunc", Value(entry.second));
    return d;
}

std::optional<ValueDict> PivotDialog::getValue()
{
    // A cancelled dialog returns before any field is read.
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

bool PivotDialog::event(QEvent *event)
{
    if (event->type() == QEvent::EnterWhatsThisMode)
        QDesktopServices::openUrl(reshapingHelpUrl());
    return QDialog::event(event);
}

} // namespace orvane::gui
