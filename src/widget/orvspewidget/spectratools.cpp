/*
 * Shows the extraction options and turns the widgets' state into the dictionary that the
 * extraction reads. getValue() runs the dialog and calls value() only after OK.
 */
#include "widget/orvspewidget/spectratools.h"

#include "ui_fetchdata.h"
#include "widget/basewidget/asker.h"

#include <QPointer>

namespace orvane::gui {

CrossSectionTool::CrossSectionTool(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogFetchdata>())
{
    ui->setupUi(this);
    setWindowTitle(tr("Extract Spectrum"));
    setWindowModality(Qt::NonModal);
    // The spectrum reads the unit back as "quantity / unit": each item keeps its English
    // text as its data, in every language.
    static const char *const units[] = {"wavelength / nm", "Raman shift / cm^{-1}",
                                        "Wavenumber / cm^{-1}"};
    // The second bound keeps the index inside units should the form hold more than three items.
    for (int i = 0; i < ui->comboBox->count() && i < 3; ++i)
        ui->comboBox->setItemData(i, QString::fromLatin1(units[i]));
    connectGuarded(ui->comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                   tr("X unit"), [this] { updateui(); });
}

// Defaulted here because the unique_ptr needs the complete Ui::DialogFetchdata, which the header
// only declares.
CrossSectionTool::~CrossSectionTool() = default;

void CrossSectionTool::updateui()
{
    // Index 1 is "Raman shift / cm^{-1}" in the units list of the constructor, so the two must
    // keep the same order.
    ui->doubleSpinBox->setEnabled(ui->comboBox->currentIndex() == 1);
}

ValueDict CrossSectionTool::value() const
{
    ValueDict out;
    out.set("sectionrange", Value(ui->radioButton->isChecked() ? "full" : "roi"));
    out.set("framerange", Value(ui->radioButton_4->isChecked() ? "current" : "all"));
    // The index picks the conversion and the text names the axis: the second item gives [1, "Raman
    // shift / cm^{-1}"].
    out.set("xunit", Value(ValueList{Value(int64_t(ui->comboBox->currentIndex())),
                                     Value(ui->comboBox->currentData().toString().toStdString())}));
    out.set("laser", Value(ui->doubleSpinBox->value()));
    out.set("method", Value(ui->comboBox_2->currentText().toStdString()));
    out.set("removerf", Value(ui->checkBox_rf->isChecked()));
    return out;
}

std::optional<ValueDict> CrossSectionTool::getValue()
{
    // The dialog's own event loop may see it deleted (its window closed meanwhile).
    const QPointer<CrossSectionTool> self(this);
    const int result = exec();
    // self is tested first, since value() reads widgets that are gone once the dialog is deleted.
    if (!self || result != QDialog::Accepted)
        return std::nullopt;
    return value();
}

} // namespace orvane::gui
