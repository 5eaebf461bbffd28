/*
 * Collects the settings of a figure export from a modal form and hands them back as a dictionary.
 * The constructor fills the format list and the proposed folder, the path button replaces that
 * folder through choosePath, and getValue reads the widgets once OK is pressed. The widgets hold
 * all the state, so values() reflects whatever the form shows when it is called.
 */
#include "apps/visualization/figureeditwidget/mpltool/figureexport.h"

#include "widget/basewidget/asker.h"

#include "ui_figureexport.h"

#include <QDir>

namespace orvane::visualization {

Figureexport::Figureexport(const QString &defaultsPath, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::FigureexportForm>())
{
    ui->setupUi(this);
    ui->figformat->addItems({".png", ".jpg", ".tif", ".bmp", ".pdf", ".svg", ".eps", ".orvfig"});
    showFolder(defaultsPath);
    connect(ui->pbt_path, &QPushButton::clicked, this, [this] {
        gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure Export"), [&] { choosePath(); });
    });
}

Figureexport::~Figureexport() = default;

void Figureexport::choosePath()
{
    const QString dir = gui::asker().folder(
        this, QCoreApplication::translate("FigureexportForm", "Select Folder"), ui->path->text());
    // An empty answer keeps the folder shown so far instead of blanking the field.
    if (!dir.isEmpty())
        showFolder(dir);
}

void Figureexport::showFolder(const QString &dir)
{
    // The field is narrow: it shows the end of a long path, the tip the whole of it.
    ui->path->setText(dir);
    ui->path->setToolTip(QDir::toNativeSeparators(dir));
}

ValueDict Figureexport::values() const
{
    ValueDict out;
    out.set("path", ui->path->text().toStdString());
    // The check box wins over the name field: with "fig" typed and the box checked, "fname" is
    // still empty.
    out.set("fname",
            ui->checkBox->isChecked() ? std::string() : ui->lineEdit->text().toStdString());
    out.set("format", ui->figformat->currentText().toStdString());
    out.set("dpi", int64_t(ui->dpi->value()));
    out.set("transparent", ui->alpha->isChecked());
    return out;
}

std::optional<ValueDict> Figureexport::getValue()
{
    if (exec() == QDialog::Accepted)
        return values();
    return std::nullopt;
}

} // namespace orvane::visualization
