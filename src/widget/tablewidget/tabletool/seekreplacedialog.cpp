/*
 * Builds the search conditions and replacement for columns of one data type. The chosen type
 * drives the rest: updatefind switches the condition page and validators and stores the type in
 * aimtype, and getaimcolnums picks the columns whose dtype fits. getparm then assembles the
 * record, warning the user and returning nothing when no column fits or a number cannot be read.
 */
#include "widget/tablewidget/tabletool/seekreplacedialog.h"

#include "ui_seekreplace.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/itemvalues.h"
#include "widget/tablewidget/tabletool/checkcombox.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QUrl>

namespace orvane::gui {
namespace {

// The context is spelled out because a free function has no tr() of its own; it must match the
// context in the translation files.
QString trDialog(const char *text)
{
    return QCoreApplication::translate("SeekreplaceDialog", text);
}

} // namespace

SeekreplaceDialog::SeekreplaceDialog(QWidget *parent, const QStringList &cols,
                                     const QStringList &dtypes, const QIcon &ico)
    : HelpDialog(parent,
                 {QUrl("https://pandas.pydata.org/docs/reference/api/pandas.Series.replace.html")}),
      ui(std::make_unique<Ui::Seekreplace>()), colnames(cols), dtypes(dtypes)
{
    ui->setupUi(this);
    // The operators and types are values of the sheet operation, whatever the captions say.
    setItemValues(ui->comboBox_range, {"All Sheet", "custom columns"});
    // updatefind, getaimtype and getaimcolnums compare against these exact strings, so a changed
    // value here has to be changed there too.
    setItemValues(ui->comboBox_datatype, {"str", "int", "float"});
    for (QComboBox *box : {ui->comboBox_numcond1, ui->comboBox_numcond2})
        setItemValues(box, {"=", "!=", ">", ">=", "<", "<="});
    for (QComboBox *box : {ui->comboBox_strcond1, ui->comboBox_strcond2})
        setItemValues(box, {"regex", "=", "!=", "startwith", "not startwith", "endwith",
                            "not endwith", "contain", "not contain"});
    setWindowTitle(trDialog("Find and Replace"));
    setWindowModality(Qt::NonModal);
    if (!ico.isNull())
        setWindowIcon(ico);
    comboBox_cols = new CheckCombox(colnames);
    comboBox_cols->setObjectName("comboBox_cols");
    comboBox_cols->setEnabled(false);
    ui->gridLayout_3->addWidget(comboBox_cols, 1, 1, 1, 1);
    // The page follows the data type, so the user must not switch it by hand: the visible
    // conditions would no longer be the ones getparm reads.
    ui->tabWidget->tabBar()->hide();
    // These three calls bring the widgets into line with the form's initial choices before any
    // signal is connected.
    updateselect();
    updatefind();
    updatemorecondition();
    connectGuarded(ui->comboBox_range, &QComboBox::currentIndexChanged, this, windowTitle(),
                   [this] { updateselect(); });
    connectGuarded(ui->comboBox_datatype, &QComboBox::currentIndexChanged, this, windowTitle(),
                   [this] { updatefind(); });
    // buttonClicked reports user clicks only; code that checks one of these buttons itself must
    // call updatemorecondition afterwards.
    connectGuarded(ui->buttonGroup_num, &QButtonGroup::buttonClicked, this, windowTitle(),
                   [this] { updatemorecondition(); });
    connectGuarded(ui->buttonGroup_str, &QButtonGroup::buttonClicked, this, windowTitle(),
                   [this] { updatemorecondition(); });
}

SeekreplaceDialog::~SeekreplaceDialog() = default;

void SeekreplaceDialog::updateselect()
{
    comboBox_cols->setEnabled(itemValue(ui->comboBox_range) == "custom columns");
}

// Changing the type discards the typed replacement: numeric types start again from "0", text from
// an empty field. Both kinds share the one replacement field.
void SeekreplaceDialog::updatefind()
{
    const QString type = itemValue(ui->comboBox_datatype);
    if (type == "int" || type == "float") {
        ui->tabWidget->setCurrentIndex(0);
        // Each call makes a new validator with the dialog as parent, since a line edit does not
        // own the one it is given.
        auto validator = [&]() -> QValidator * {
            if (type == "int")
                return new QIntValidator(this);
            return new QDoubleValidator(this);
        };
        ui->lineEdit_numcond1->setValidator(validator());
        ui->lineEdit_replace->setValidator(validator());
        ui->lineEdit_replace->clear();
        ui->lineEdit_replace->setText("0");
    } else {
        ui->tabWidget->setCurrentIndex(1);
        // Takes the place of the numeric validator that an earlier int or float choice left on
        // this field.
        ui->lineEdit_replace->setValidator(new QRegularExpressionValidator(this));
        ui->lineEdit_replace->clear();
    }
    // getparm parses by aimtype while getaimtype reads the combo box, so this has to be updated on
    // each change of type.
    aimtype = type;
}

// Both pages are updated whichever one is showing, so the hidden page is already right when the
// type changes.
void SeekreplaceDialog::updatemorecondition()
{
    const bool num = !ui->radioButton_numnone->isChecked();
    ui->comboBox_numcond2->setEnabled(num);
    ui->lineEdit_numcond2->setEnabled(num);
    const bool str = !ui->radioButton_strnone->isChecked();
    ui->comboBox_strcond2->setEnabled(str);
    ui->lineEdit_strcond2->setEnabled(str);
}

// The names are compared with the dtypes as whole strings: an "int32" column is not found under
// "int".
QStringList SeekreplaceDialog::getaimtype() const
{
    const QString type = itemValue(ui->comboBox_datatype);
    if (type == "int")
        return {"int64"};
    if (type == "float")
        return {"float64"};
    return {"object", "datetime64"};
}

std::optional<QStringList> SeekreplaceDialog::getaimcolnums() const
{
    const QStringList aim = getaimtype();
    QStringList found;
    // The two lists are matched by position, and entries beyond the shorter one are ignored.
    for (qsizetype i = 0; i < dtypes.size() && i < colnames.size(); ++i)
        if (aim.contains(dtypes[i]))
            found << colnames[i];
    if (found.isEmpty())
        return std::nullopt;
    // With A and C of the right type and A and B ticked, only A remains. The result follows the
    // sheet's column order, not the order of ticking.
    if (itemValue(ui->comboBox_range) == "custom columns") {
        const QStringList ticked = comboBox_cols->get_selected();
        QStringList both;
        for (const QString &c : found)
            if (ticked.contains(c))
                both << c;
        if (both.isEmpty())
            return std::nullopt;
        return both;
    }
    return found;
}

// Not const, unlike the two lookups it builds on, because its warnings need the dialog as their
// parent.
std::optional<ValueDict> SeekreplaceDialog::getparm()
{
    const auto cols = getaimcolnums();
    if (!cols) {
        asker().message(this, QMessageBox::Warning, trDialog("Warning"),
                        trDialog("no meets columns\xef\xbc\x81"),
                        QMessageBox::Yes | QMessageBox::No);
        return std::nullopt;
    }
    // A numeric field that does not read is named, and nothing is returned.
    auto number = [&](const QString &text, const char *field) -> Value {
        bool ok = false;
        // "12" is read as an integer, but "2.5" or an empty field fails and ends in the exception
        // below. Validators do not prevent this, as they let unfinished text stand.
        if (aimtype == "int") {
            const qlonglong v = text.toLongLong(&ok);
            if (ok)
                return Value(int64_t(v));
        } else {
            const double v = text.toDouble(&ok);
            if (ok)
                return Value(v);
        }
        // Both placeholders are filled in one arg call, so a "%1" or "%2" typed by the user is not
        // replaced in turn.
        throw std::invalid_argument((aimtype == "int" ? trDialog("%1: '%2' is not an integer")
                                                      : trDialog("%1: '%2' is not a number"))
                                        .arg(trDialog(field), text)
                                        .toStdString());
    };
    ValueList colList;
    for (const QString &c : *cols)
        colList.push_back(Value(c.toStdString()));
    ValueDict d;
    d.set("cols", Value(std::move(colList)));
    d.set("type", Value(aimtype.toStdString()));
    try {
        const bool str = aimtype == "str";
        // useCase is null for numeric conditions and is touched only in the text branch.
        auto cond = [&](QComboBox *op, QLineEdit *value, QCheckBox *useCase, const char *field) {
            ValueDict c;
            c.set("cond", Value(itemValue(op).toStdString()));
            if (str) {
                c.set("value", Value(value->text().toStdString()));
                c.set("case", Value(useCase->isChecked()));
            } else {
                c.set("value", number(value->text(), field));
            }
            return Value(std::move(c));
        };
        if (str) {
            d.set("cond1", cond(ui->comboBox_strcond1, ui->lineEdit_strcond1, ui->checkBox_strcase,
                                "first condition"));
            // With the "none" button checked, "bool" and "cond2" are left out altogether, so a
            // reader of the record must test for them.
            if (!ui->radioButton_strnone->isChecked()) {
                d.set("bool", Value(ui->radioButton_strand->isChecked() ? "and" : "or"));
                d.set("cond2", cond(ui->comboBox_strcond2, ui->lineEdit_strcond2,
                                    ui->checkBox_strcase_2, "second condition"));
            }
            // This key exists for text only; numeric records have no "replacetype".
            d.set("replacetype", Value(ui->re_matched->isChecked() ? "match" : "cell"));
            d.set("newvalue", Value(ui->lineEdit_replace->text().toStdString()));
        } else {
            d.set("cond1",
                  cond(ui->comboBox_numcond1, ui->lineEdit_numcond1, nullptr, "first condition"));
            if (!ui->radioButton_numnone->isChecked()) {
                d.set("bool", Value(ui->radioButton_numand->isChecked() ? "and" : "or"));
                d.set("cond2", cond(ui->comboBox_numcond2, ui->lineEdit_numcond2, nullptr,
                                    "second condition"));
            }
            d.set("newvalue", number(ui->lineEdit_replace->text(), "replacement"));
        }
    } catch (const std::invalid_argument &e) {
        asker().message(this, QMessageBox::Warning, trDialog("Warning"),
                        QString::fromUtf8(e.what()), QMessageBox::Ok);
        return std::nullopt;
    }
    return d;
}

std::optional<ValueDict> SeekreplaceDialog::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

} // namespace orvane::gui
