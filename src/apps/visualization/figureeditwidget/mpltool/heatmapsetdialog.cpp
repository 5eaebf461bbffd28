#include "apps/visualization/figureeditwidget/mpltool/heatmapsetdialog.h"

#include "ui/stylesheet/theme.h"
#include "widget/basewidget/asker.h"

#include "ui_heatmapform.h"

namespace orvane::visualization {

Heatmapsetdialog::Heatmapsetdialog(QWidget *parent) : Heatmapsetdialog(parent, "Heatmap Init")
{
    // The heat map has no transposed drawing: the box would promise what nothing does.
    ui->checkBox_2->hide();
}

Heatmapsetdialog::Heatmapsetdialog(QWidget *parent, const QString &title)
    : QDialog(parent), ui(std::make_unique<Ui::heatmapDialog>())
{
    ui->setupUi(this);
    setStyleSheet(gui::orvtheme().readstyle());
    setWindowTitle(title);
    setWindowIcon(QIcon(QStringLiteral(":/blue/colormesh_blue.svg")));
    setWindowModality(Qt::NonModal);
}

Heatmapsetdialog::~Heatmapsetdialog() = default;

std::optional<ValueDict> Heatmapsetdialog::getValue()
{
    if (exec() == QDialog::Accepted)
        return getparm();
    return std::nullopt;
}

ValueDict Heatmapsetdialog::getparm() const
{
    return ValueDict{{"xlabel", ui->comboBox->currentText().toStdString()},
                     {"ylabel", ui->comboBox_2->currentText().toStdString()},
                     {"annot", ui->checkBox->isChecked()},
                     {"fmt", ui->lineEdit->text().toStdString()}};
}

Coloemeshparm::Coloemeshparm(QWidget *parent) : Heatmapsetdialog(parent, "Colormesh Init")
{
    ui->comboBox->setCurrentIndex(3);
    connect(ui->checkBox_2, &QCheckBox::stateChanged, this, [this](int) {
        gui::guarded(this, QStringLiteral("Colormesh Init"), [&] { updatelabel(); });
    });
}

ValueDict Coloemeshparm::getparm() const
{
    ValueDict d = Heatmapsetdialog::getparm();
    d.set("trs", ui->checkBox_2->isChecked());
    return d;
}

void Coloemeshparm::updatelabel()
{
    const bool swapped = ui->checkBox_2->isChecked();
    ui->label_2->setText(swapped ? QStringLiteral("YticksLabel") : QStringLiteral("XticksLabel"));
    ui->label_3->setText(swapped ? QStringLiteral("XticksLabel") : QStringLiteral("YticksLabel"));
}

} // namespace orvane::visualization
