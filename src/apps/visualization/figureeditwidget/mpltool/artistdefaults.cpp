/*
 * Collects the options of a new box plot through a small form: getValue() runs the dialog and
 * turns its state into a ValueDict through choices(), which has the same keys as defaults().
 */
#include "apps/visualization/figureeditwidget/mpltool/artistdefaults.h"

#include "ui_boxdefaults.h"

namespace orvane::visualization {

GetboxInitParm::GetboxInitParm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::BoxdefaultsForm>())
{
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::translate("GetboxInitParm", "Set Plot InitParm"));
    setWindowModality(Qt::NonModal);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

GetboxInitParm::~GetboxInitParm() = default;

ValueDict GetboxInitParm::defaults()
{
    return ValueDict{{"notch", false}, {"showmeans", false}, {"vert", true}};
}

ValueDict GetboxInitParm::choices() const
{
    // vert follows a single radio button, so false stands for any other selection in the form.
    return ValueDict{{"notch", ui->checkBox->isChecked()},
                     {"showmeans", ui->checkBox_2->isChecked()},
                     {"vert", ui->radioButton->isChecked()}};
}

std::optional<ValueDict> GetboxInitParm::getValue()
{
    // exec() blocks and makes the dialog modal in spite of the NonModal set at construction.
    if (exec() == QDialog::Accepted)
        return choices();
    return std::nullopt;
}

} // namespace orvane::visualization
