/*
 * Shows the parameter table in a modal dialog with Ok and Cancel. Accepted edits reach the
 * caller's set at once through the model, so Cancel does not undo them there; it is the returned
 * copy that tells the caller which values to use.
 */
#include "apps/curveFitting/fitparmtable.h"

#include "widget/basewidget/asker.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace orvane::curveFitting {

LMFitParmsWidget::LMFitParmsWidget(fit::Parameters &parms, QWidget *parent)
    : QDialog(parent), parmdata(parms)
{
    resize(500, 500);
    setWindowIcon(QIcon(QStringLiteral(":/blue/line_blue.svg")));
    setWindowTitle(tr("Curve Parms Setting"));
    view = new QTableView();
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    message = new QLabel();
    message->setStyleSheet(QStringLiteral("color: #c0392b;"));
    layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(message);
    layout->addWidget(buttons);
    // Bound to the caller's `parms`, not to the `parmdata` copy. The view does not own its model,
    // hence the unique_ptr in the dialog.
    model = std::make_unique<LMFPModel>(parms);
    view->setModel(model.get());
    gui::connectGuarded(model.get(), &LMFPModel::refused, this, tr("Curve Parms Setting"),
                        [this](const QString &why) { message->setText(why); });
    view->resizeColumnsToContents();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

std::pair<bool, fit::Parameters> LMFitParmsWidget::valueFor(bool accepted) const
{
    if (accepted)
        return {true, model->viewparm};
    return {false, parmdata};
}

std::pair<bool, fit::Parameters> LMFitParmsWidget::getValue()
{
    // exec() blocks until the dialog closes; closing it by the window frame counts as Cancel.
    return valueFor(exec() == QDialog::Accepted);
}

} // namespace orvane::curveFitting
