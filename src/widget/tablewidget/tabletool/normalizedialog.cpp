/*
 * Lets the user pick a normalisation method and its reference, and returns both as two strings.
 */
#include "widget/tablewidget/tabletool/normalizedialog.h"

#include "ui_normalizeform.h"
#include "widget/basewidget/asker.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

namespace orvane::gui {

DataNorm::DataNorm(QWidget *parent, const QIcon &ico)
    : QDialog(parent), ui(std::make_unique<Ui::Dialog_normalize>())
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    if (!ico.isNull())
        setWindowIcon(ico);
    connectGuarded(ui->comboBox, &QComboBox::currentIndexChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "Normalize"), [this] { updateui(); });
}

DataNorm::~DataNorm() = default;

// Index 2 must stay the Sigmoid entry of the form's list; reordering the items would grey out the
// choices for another method.
void DataNorm::updateui()
{
    const bool on = ui->comboBox->currentIndex() != 2;
    ui->radioButton_2->setEnabled(on);
    ui->radioButton->setEnabled(on);
}

// The second string is filled in even when the radio buttons are disabled, so the list has two
// entries for each method.
QStringList DataNorm::getparm() const
{
    return {ui->comboBox->currentText(), ui->radioButton_2->isChecked() ? "col" : "all"};
}

std::optional<QStringList> DataNorm::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

} // namespace orvane::gui
