/*
 * Gathers the columns to keep and the columns to unfold for a melt. The form's two target lists
 * are read through listTexts once the dialog is accepted, and entering What's-This mode opens the
 * reshaping guide.
 */
#include "widget/tablewidget/tabletool/meltingdialog.h"

#include "ui_meltsetup.h"
#include "widget/tablewidget/tabletool/pivotingdialog.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>

namespace orvane::gui {

UnPivotDialog::UnPivotDialog(QWidget *parent, const QStringList &col, const QIcon &ico)
    : QDialog(parent), ui(std::make_unique<Ui::Dialogmeltsetup>())
{
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::translate("UnPivotDialog", "UnPivot"));
    if (!ico.isNull())
        setWindowIcon(ico);
    colnames = col;
    ui->rawcol->addItems(col);
}

UnPivotDialog::~UnPivotDialog() = default;

ValueDict UnPivotDialog::getparm() const
{
    ValueDict d;
    d.set("id_vars", Value(listTexts(ui->idvars)));
    ValueList values = listTexts(ui->valuevars);
    // An empty list becomes none, which stands for every other column; "id_vars" stays a list even
    // when empty.
    d.set("value_vars", values.empty() ? Value() : Value(std::move(values)));
    return d;
}

std::optional<ValueDict> UnPivotDialog::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

// The event goes on to QDialog whether or not the guide was opened.
bool UnPivotDialog::event(QEvent *event)
{
    if (event->type() == QEvent::EnterWhatsThisMode)
        QDesktopServices::openUrl(reshapingHelpUrl());
    return QDialog::event(event);
}

} // namespace orvane::gui
