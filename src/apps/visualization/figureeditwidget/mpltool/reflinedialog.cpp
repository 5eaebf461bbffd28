/*
 * Collects the geometry of a new reference line in one of two shapes, chosen by the line type. The
 * type box switches the page through updatetab(), the "by" box relabels the second half of the
 * slope page through updatelabel(), and getparm() reads just the fields that belong to the current
 * choice.
 */
#include "apps/visualization/figureeditwidget/mpltool/reflinedialog.h"

#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_reflineform.h"

#include <QIcon>
#include <QTabBar>

namespace orvane::visualization {

InfinityLineparm::InfinityLineparm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ReflineForm>())
{
    ui->setupUi(this);
    // The kind is read back by what it is, in whatever language it shows.
    const char *const kinds[] = {"VLine", "HLine", "slopeline"};
    // The order of `kinds` must match the form's items: updatetab() and getparm() both take index
    // 2 for the slope line.
    for (int i = 0; i < ui->comboBox_linetype->count() && i < 3; ++i)
        ui->comboBox_linetype->setItemData(i, QString::fromLatin1(kinds[i]));
    gui::setTitleCaption(this, "InfinityLineparm", "Infinity Line");
    setWindowIcon(QIcon(QStringLiteral(":/blue/line_blue.svg")));
    setWindowModality(Qt::NonModal);
    // With the tabs hidden, the page can follow only the type box, so it cannot disagree with what
    // getparm() reads.
    ui->tabWidget->tabBar()->hide();
    gui::connectGuarded(ui->comboBox_linetype, &QComboBox::currentIndexChanged, this,
                        tr("Infinity Line"), [this] { updatetab(); });
    gui::connectGuarded(ui->comboBox_by, &QComboBox::currentIndexChanged, this, tr("Infinity Line"),
                        [this] { updatelabel(); });
    // Puts the form in the state updatelabel() gives for index 0, as the constructor does not run
    // that method itself.
    ui->label_10->hide();
    ui->parm_y2->hide();
}

InfinityLineparm::~InfinityLineparm() = default;

void InfinityLineparm::updatetab()
{
    ui->tabWidget->setCurrentIndex(ui->comboBox_linetype->currentIndex() == 2 ? 1 : 0);
}

void InfinityLineparm::updatelabel()
{
    const bool slope = ui->comboBox_by->currentIndex() == 0;
    ui->label_7->setText(slope ? QStringLiteral("slope") : QStringLiteral("x2"));
    ui->label_10->setVisible(!slope);
    ui->parm_y2->setVisible(!slope);
}

ValueDict InfinityLineparm::getparm() const
{
    ValueDict out;
    out.set("linetype", ui->comboBox_linetype->currentData().toString().toStdString());
    // Vertical and horizontal lines share one set of keys, and "linetype" alone tells them apart.
    if (ui->comboBox_linetype->currentIndex() != 2) {
        out.set("pos", ui->parmpos->value());
        out.set("min", ui->parmmin->value());
        out.set("max", ui->parmmax->value());
        return out;
    }
    const std::string by = ui->comboBox_by->currentText().toStdString();
    out.set("tansform", ui->comboBox_trans->currentText().toStdString());
    out.set("by", by);
    out.set("xy1", Value::tuple({ui->parm_x1->value(), ui->parm_y1->value()}));
    // parm_x2 serves both cases: holding 2, it gives "slope": 2, or the first number of "xy2". The
    // test goes by the item's text while updatelabel() goes by index 0, so the first item must
    // read "slope".
    if (by == "slope")
        out.set("slope", ui->parm_x2->value());
    else
        out.set("xy2", Value::tuple({ui->parm_x2->value(), ui->parm_y2->value()}));
    return out;
}

std::optional<ValueDict> InfinityLineparm::getValue()
{
    if (exec() == QDialog::Accepted)
        return getparm();
    return std::nullopt;
}

} // namespace orvane::visualization
