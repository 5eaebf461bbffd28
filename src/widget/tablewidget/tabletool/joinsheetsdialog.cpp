/*
 * Collects the settings for merging two sheets and returns them as a record of merge keywords.
 * Choosing another sheet or label kind runs updateon, which refills the three key lists; ticking a
 * shared key runs unpatesubOnenable, which decides whether the per-side lists are usable. getValue
 * shows the dialog and, once accepted, lets getparm read the widgets.
 */
#include "widget/tablewidget/tabletool/joinsheetsdialog.h"

#include "ui_joinsheets.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/itemvalues.h"
#include "widget/tablewidget/tabletool/checkcombox.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include <QCheckBox>
#include <QUrl>

namespace orvane::gui {

Joinsheets::Joinsheets(QWidget *parent, const QStringList &sheetlist,
                       const std::map<QString, Labels> &colinfo, const QIcon &ico)
    : HelpDialog(parent, {mergingHelpUrl()}), ui(std::make_unique<Ui::Joinsheets>()),
      sheetlist(sheetlist), colinfo(colinfo)
{
    ui->setupUi(this);
    setItemValues(ui->comboBox_how, {"inner", "outer", "left", "right", "cross"});
    setWindowTitle(QCoreApplication::translate("Joinsheets", "Merge Sheet"));
    setWindowModality(Qt::NonModal);
    if (!ico.isNull())
        setWindowIcon(ico);
    // Both boxes are filled before their signals are connected: the first item added changes the
    // current index, and updateon would then use key lists that do not exist yet.
    ui->comboBox_left->addItems(sheetlist);
    ui->comboBox_right->addItems(sheetlist);
    for (QComboBox *c : {ui->comboBox_left, ui->comboBox_right})
        connectGuarded(c, &QComboBox::currentIndexChanged, this, windowTitle(),
                       [this] { updateon(); });
    for (QRadioButton *r : {ui->radioButton, ui->radioButton_2})
        connectGuarded(r, &QRadioButton::toggled, this, windowTitle(), [this] { updateon(); });
    combox_on = new CheckCombox;
    combox_on->setObjectName("combox_on");
    combox_lefton = new CheckCombox;
    combox_lefton->setObjectName("combox_lefton");
    combox_righton = new CheckCombox;
    combox_righton->setObjectName("combox_righton");
    // Adding the lists to the grid gives them the dialog as parent, which is why they are created
    // without one.
    ui->gridLayout->addWidget(combox_on, 2, 3, 1, 1);
    ui->gridLayout->addWidget(combox_lefton, 3, 1, 1, 1);
    ui->gridLayout->addWidget(combox_righton, 3, 3, 1, 1);
    // Does the first fill by hand, since nothing was connected when the sheet names went in.
    updateon();
    connectGuarded(combox_on, &CheckCombox::checkedSignal, this, windowTitle(),
                   [this] { unpatesubOnenable(); });
}

Joinsheets::~Joinsheets() = default;

void Joinsheets::updateon()
{
    const bool header = ui->radioButton->isChecked();
    // A sheet missing from colinfo yields no labels, so its key list offers just "None".
    auto labelsOf = [&](const QString &sheet) {
        const auto at = colinfo.find(sheet);
        if (at == colinfo.end())
            return QStringList();
        return header ? at->second.cols : at->second.names;
    };
    const QStringList left = labelsOf(ui->comboBox_left->currentText());
    const QStringList right = labelsOf(ui->comboBox_right->currentText());
    // Labels both sides could share, each once; left first, then what only the right has.
    QStringList both;
    // With A, B on the left and B, C on the right the list becomes A, B, C.
    for (const QString &l : left + right)
        if (!both.contains(l))
            both << l;
    combox_lefton->setmodel(QStringList{"None"} + left);
    combox_righton->setmodel(QStringList{"None"} + right);
    combox_on->setmodel(QStringList{"None"} + both);
    // Index 0 is "None" because the setmodel calls above put it first; keep the two in step.
    for (CheckCombox *c : {combox_on, combox_lefton, combox_righton})
        c->box_list[0]->setChecked(true);
    unpatesubOnenable();
}

// Per-side keys can be chosen only while the shared list has "None" ticked, the same rule getparm
// applies when it fills "left_on" and "right_on".
void Joinsheets::unpatesubOnenable()
{
    const bool perSide = combox_on->get_selected().contains("None");
    combox_lefton->setEnabled(perSide);
    combox_righton->setEnabled(perSide);
}

std::optional<ValueDict> Joinsheets::getparm() const
{
    const QString left = ui->comboBox_left->currentText();
    const QString right = ui->comboBox_right->currentText();
    if (left == right)
        return std::nullopt;
    // A ticked "None" wins over other ticks in the same list and gives a none value instead of a
    // list.
    auto keys = [](const CheckCombox *c) {
        const QStringList picked = c->get_selected();
        if (picked.contains("None"))
            return Value();
        ValueList out;
        for (const QString &t : picked)
            out.push_back(Value(t.toStdString()));
        return Value(std::move(out));
    };
    ValueDict d;
    d.set("left", Value(left.toStdString()));
    d.set("right", Value(right.toStdString()));
    d.set("colindex", Value(ui->radioButton_2->isChecked() ? "Name" : "Header"));
    d.set("how", Value(itemValue(ui->comboBox_how).toStdString()));
    const Value on = keys(combox_on);
    d.set("on", on);
    // Shared keys exclude per-side ones: a tick left in a greyed-out list is not passed on.
    d.set("left_on", on.isNone() ? keys(combox_lefton) : Value());
    d.set("right_on", on.isNone() ? keys(combox_righton) : Value());
    d.set("left_index", Value(ui->checkBox_leftindex->isChecked()));
    d.set("right_index", Value(ui->checkBox_rightindex->isChecked()));
    d.set("sort", Value(ui->checkBox_sort->isChecked()));
    d.set("indicator", Value(ui->checkBox_indicator->isChecked()));
    // Left first, as in ("S1", "S2"). The two differ because equal sheets were turned away above.
    d.set("suffixes", Value::tuple({Value(left.toStdString()), Value(right.toStdString())}));
    return d;
}

std::optional<ValueDict> Joinsheets::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

} // namespace orvane::gui
