#include "utils/orvbase/busydialog.h"

#include "ui_waitform.h"

namespace orvane {

WaitDialog::WaitDialog(const QString &text, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::WaitForm>())
{
    m_ui->setupUi(this);
    retranslateUi();
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->label->setText(text);
}

WaitDialog::~WaitDialog() = default;

QString WaitDialog::text() const
{
    return m_ui->label->text();
}

void WaitDialog::setText(const QString &text)
{
    m_ui->label->setText(text);
}

// The form's captions keep the translation context "Dialog" of the catalogue.
void WaitDialog::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("Dialog", "Dialog"));
    m_ui->label->setText(QCoreApplication::translate("Dialog", "Wait operation"));
}

void WaitDialog::accept()
{
    if (!m_answered) {
        m_answered = true;
        emit applysignal(true);
    }
    QDialog::accept();
}

void WaitDialog::reject()
{
    if (!m_answered) {
        m_answered = true;
        emit applysignal(false);
    }
    QDialog::reject();
}

} // namespace orvane
