#include "itempicks.h"

#include "ui_itempick.h"

#include <QCoreApplication>

namespace orvane::toolwidget {

Itempick::Itempick(const QStringList &sheets, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ItempickForm>())
{
    ui->setupUi(this);
    retranslateUi();
    setWindowTitle(QCoreApplication::translate("Itempick", "Set Reference"));
    setWindowModality(Qt::NonModal);
    ui->comboBox_2->addItems(sheets);
}

Itempick::~Itempick() = default;

// The form's texts under its own context, "Dialog".
void Itempick::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("Dialog", "Dialog"));
    ui->label->setText(QCoreApplication::translate("Dialog", "Reference Sheet"));
}

std::optional<QString> Itempick::getValue()
{
    if (exec() == QDialog::Accepted)
        return ui->comboBox_2->currentText();
    return std::nullopt;
}

} // namespace orvane::toolwidget
