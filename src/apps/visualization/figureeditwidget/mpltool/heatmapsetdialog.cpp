/*
 * Two dialogs share one form for the label sources and annotation of a heat map or colour mesh.
 * The protected constructor does the common set-up; the heat map hides the transpose box, while
 * the colour mesh keeps it and adds its state to the result. getValue calls the virtual getparm,
 * so one modal run serves both and returns the dictionary of the actual dialog.
 */
#include "apps/visualization/figureeditwidget/mpltool/heatmapsetdialog.h"

#include "ui/stylesheet/theme.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_heatmapform.h"

namespace orvane::visualization {

Heatmapsetdialog::Heatmapsetdialog(QWidget *parent) : Heatmapsetdialog(parent, "Heatmap Init")
{
    // The heat map has no transposed drawing: the box would promise what nothing does.
    ui->checkBox_2->hide();
}

Heatmapsetdialog::Heatmapsetdialog(QWidget *parent, const char *title)
    : QDialog(parent), ui(std::make_unique<Ui::heatmapDialog>())
{
    ui->setupUi(this);
    // The tick-label sources are read back by what they are, in whatever language they show.
    const char *const xs[] = {"Header", "Name", "First Row", "None"};
    const char *const ys[] = {"RowIndex", "First Column"};
    // The tags go by row position, so the form's items must stay in the order of these arrays: the
    // third row is read back as "First Row" whatever its caption says.
    for (int i = 0; i < ui->comboBox->count() && i < 4; ++i)
        ui->comboBox->setItemData(i, QString::fromLatin1(xs[i]));
    for (int i = 0; i < ui->comboBox_2->count() && i < 2; ++i)
        ui->comboBox_2->setItemData(i, QString::fromLatin1(ys[i]));
    setStyleSheet(gui::orvtheme().readstyle());
    gui::setTitleCaption(this, "Heatmapsetdialog", title);
    setWindowIcon(QIcon(QStringLiteral(":/blue/colormesh_blue.svg")));
    // Applies to a plain show(); exec() in getValue still runs the dialog modally.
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
    return ValueDict{{"xlabel", ui->comboBox->currentData().toString().toStdString()},
                     {"ylabel", ui->comboBox_2->currentData().toString().toStdString()},
                     {"annot", ui->checkBox->isChecked()},
                     {"fmt", ui->lineEdit->text().toStdString()}};
}

Coloemeshparm::Coloemeshparm(QWidget *parent) : Heatmapsetdialog(parent, "Colormesh Init")
{
    // Row 3 is the one tagged "None", so "xlabel" starts as "None" until the user picks another
    // source.
    ui->comboBox->setCurrentIndex(3);
    connect(ui->checkBox_2, &QCheckBox::stateChanged, this,
            [this](int) { gui::guarded(this, windowTitle(), [&] { updatelabel(); }); });
}

ValueDict Coloemeshparm::getparm() const
{
    ValueDict d = Heatmapsetdialog::getparm();
    d.set("trs", ui->checkBox_2->isChecked());
    return d;
}

void Coloemeshparm::updatelabel()
{
    // Both captions are set from the box's state, not exchanged with each other, so repeated calls
    // give the same result. Only the captions move: "xlabel" still comes from the first combo box.
    const bool swapped = ui->checkBox_2->isChecked();
    const QString x = QCoreApplication::translate("heatmapDialog", "XticksLabel");
    const QString y = QCoreApplication::translate("heatmapDialog", "YticksLabel");
    ui->label_2->setText(swapped ? y : x);
    ui->label_3->setText(swapped ? x : y);
}

} // namespace orvane::visualization
