#include "widget/tablewidget/tabletool/stacksheetsdialog.h"

#include "ui_stacksheets.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/itemvalues.h"
#include "widget/tablewidget/tabletool/checkcombox.h"
#include "widget/tablewidget/tabletool/joinsheetsdialog.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include <QRegularExpressionValidator>
#include <QUrl>

namespace orvane::gui {

Stacksheets::Stacksheets(QWidget *parent, const QStringList &sheetlist, const QIcon &ico)
    : HelpDialog(parent, {mergingHelpUrl()}), ui(std::make_unique<Ui::Stacksheets>()),
      sheetlist(sheetlist)
{
    ui->setupUi(this);
    setItemValues(ui->comboBox_join, {"inner", "outer"});
    setWindowTitle(QCoreApplication::translate("Stacksheets", "Concat Sheet"));
    setWindowModality(Qt::NonModal);
    if (!ico.isNull())
        setWindowIcon(ico);
    valid =
        new QRegularExpressionValidator(QRegularExpression("([A-Za-z0-9]+)(,[A-Za-z0-9]+)*"), this);
    ui->lineEdit_keys->setValidator(valid);
    ui->lineEdit_keys->clear();
    comboBox_sheetlist = new CheckCombox(sheetlist);
    comboBox_sheetlist->setObjectName("comboBox_sheetlist");
    ui->gridLayout_2->addWidget(comboBox_sheetlist, 0, 1, 1, 2);
}

Stacksheets::~Stacksheets() = default;

std::optional<ValueDict> Stacksheets::getparm()
{
    const QStringList ticked = comboBox_sheetlist->get_selected();
    if (ticked.size() < 2) {
        asker().message(
            this, QMessageBox::Warning, QCoreApplication::translate("Stacksheets", "Warning"),
            QCoreApplication::translate("Stacksheets", "Only one sheet is selected\xef\xbc\x81"),
            QMessageBox::Yes | QMessageBox::No);
        return std::nullopt;
    }
    auto texts = [](const QStringList &l) {
        ValueList out;
        for (const QString &t : l)
            out.push_back(Value(t.toStdString()));
        return Value(std::move(out));
    };
    ValueDict d;
    d.set("sheetlist", texts(ticked));
    d.set("colindex", Value(ui->radioButton->isChecked() ? "Header" : "Name"));
    d.set("ignore_index", Value(ui->checkBox_ignorindex->isChecked()));
    d.set("axis", Value(ui->comboBox_axis->currentIndex()));
    d.set("join", Value(itemValue(ui->comboBox_join).toStdString()));
    if (!ui->checkBox_keys->isChecked()) {
        d.set("keys", Value());
    } else {
        // A count that does not match falls back to the sheet names, as the workbook expects.
        const QStringList fields = ui->lineEdit_keys->text().split(',');
        d.set("keys", texts(fields.size() == ticked.size() ? fields : ticked));
    }
    return d;
}

std::optional<ValueDict> Stacksheets::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

} // namespace orvane::gui
