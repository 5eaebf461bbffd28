#include "widget/toolwidget/grouperparms.h"

#include "widget/basewidget/asker.h"

#include "ui_grouper.h"

namespace orvane::toolwidget {

namespace {
// The engine's names of the form's two methods, by index.
const char *const kEngineMethods[] = {"kmeans", "DBSCAN"};
} // namespace

Grouperpramget::Grouperpramget(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::GrouperForm>())
{
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::translate("Grouperpramget", "Set cluster parm"));
    setWindowModality(Qt::NonModal);
    gui::connectGuarded(ui->comboBox_method, &QComboBox::currentIndexChanged, this, windowTitle(),
                        [this](int index) { setinput(index); });
}

Grouperpramget::~Grouperpramget() = default;

void Grouperpramget::setinput(int index)
{
    const bool dbscan = index != 0;
    ui->eps->setEnabled(dbscan);
    ui->minsam->setEnabled(dbscan);
}

ValueDict Grouperpramget::getparm() const
{
    const int index = ui->comboBox_method->currentIndex();
    ValueDict parm;
    parm.set("methods", Value(kEngineMethods[index == 1 ? 1 : 0]));
    parm.set("n_clusters", Value(ui->ncluster->value()));
    parm.set("eps", Value(ui->eps->value()));
    parm.set("min_sam", Value(ui->minsam->value()));
    parm.set("norm", Value(ui->checkBox_norm->isChecked()));
    return parm;
}

std::optional<ValueDict> Grouperpramget::getValue()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return getparm();
}

} // namespace orvane::toolwidget
