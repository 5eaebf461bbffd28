/*
 * Asks for the settings shared by the pies of a new figure, with one explode offset per wedge. The
 * constructor sizes the offset list, updateUI() follows the "None" box, and values() gathers the
 * widgets into a dictionary when getValue() ends with OK.
 */
#include "apps/visualization/figureeditwidget/mpltool/pieinitparm.h"

#include "apps/visualization/figureeditwidget/mpltool/listtablestyler.h"
#include "widget/basewidget/asker.h"

#include "ui_pieinitstyler.h"

#include <stdexcept>

namespace orvane::visualization {

GetPieInitParm::GetPieInitParm(QWidget *parent, int dim)
    : QDialog(parent), ui(std::make_unique<Ui::PieinitDialog>())
{
    // Checked before the cast to size_t below, where -1 would become a huge length.
    if (dim < 0)
        throw std::invalid_argument("pie settings: the number of wedges " + std::to_string(dim) +
                                    " is negative");
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::translate("GetPieInitParm", "Set Plot InitParm"));
    setWindowModality(Qt::NonModal);
    explodlist = new Listtablestyler;
    explodlist->setEnabled(false);
    // Integer zeros, so three wedges start as [0, 0, 0]; the length stays fixed, since the list
    // editor only replaces entries.
    explodlist->setDatalist(ValueList(size_t(dim), Value(0)));
    ui->horizontalLayout->addWidget(explodlist);
    gui::connectGuarded(ui->checkBox, &QCheckBox::stateChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Pie settings"), [this] { updateUI(); });
}

// Defined here because the unique_ptr needs the complete form type, which the header only
// declares.
GetPieInitParm::~GetPieInitParm() = default;

void GetPieInitParm::updateUI()
{
    // Disabling keeps the offsets, so they are there again when the box is cleared.
    explodlist->setEnabled(!ui->checkBox->isChecked());
}

ValueDict GetPieInitParm::values() const
{
    return ValueDict{
        {"explode", ui->checkBox->isChecked() ? Value() : Value(explodlist->datalist())},
        {"autopct", ui->lineEdit->text().toStdString()},
        {"pctdistance", ui->doubleSpinBox->value()},
        {"shadow", ui->checkBox_4->isChecked()},
        {"normalize", ui->checkBox_5->isChecked()},
        {"labeldistance", ui->doubleSpinBox_2->value()},
        {"startangle", ui->doubleSpinBox_3->value()},
        {"radius", ui->doubleSpinBox_4->value()}};
}

std::optional<ValueDict> GetPieInitParm::getValue()
{
    if (exec() == QDialog::Accepted)
        return values();
    return std::nullopt;
}

} // namespace orvane::visualization
