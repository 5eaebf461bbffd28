#include "apps/visualization/figureeditwidget/artistsetter/eventprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cfloat>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr const char *kWhere = "event raster settings";

// Cells are edited as exact numbers: a data value keeps its digits and is not held to a
// spin box's default range.
class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *box = new ExactDoubleSpinBox(parent);
        box->setRange(-DBL_MAX, DBL_MAX);
        box->setFrame(false);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QDoubleSpinBox *>(editor)->setValue(index.data(Qt::UserRole).toDouble());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *box = static_cast<QDoubleSpinBox *>(editor);
        box->interpretText();
        model->setData(index, box->value(), Qt::UserRole);
    }
};

} // namespace

NumberRowEditor::NumberRowEditor(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    htb = new QTableWidget(1, 0, this);
    htb->horizontalHeader()->hide();
    htb->verticalHeader()->hide();
    // The one row fills the table's height rather than leaving a blank band below it.
    htb->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    htb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    htb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    htb->setSelectionMode(QAbstractItemView::SingleSelection);
    htb->setShowGrid(true);
    htb->setGridStyle(Qt::SolidLine);
    htb->setFrameShape(QFrame::Panel);
    htb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    htb->setMinimumHeight(25);
    htb->setMaximumHeight(50);
    htb->setItemDelegate(new NumberDelegate(htb));
    row->addWidget(htb);
    gui::connectGuarded(htb, &QTableWidget::itemChanged, this, QStringLiteral("Number list"),
                        [this](QTableWidgetItem *item) { edited(item->column()); });
}

void NumberRowEditor::setDatalist(const Value &list, const std::string &what)
{
    if (!list.isSequence())
        throw std::invalid_argument(what + ": " + list.repr() + " is no list");
    m_list = list;
    rebuild();
}

void NumberRowEditor::rebuild()
{
    const QSignalBlocker quiet(htb);
    htb->clearContents();
    const ValueList &items = m_list.items();
    htb->setColumnCount(int(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        auto *cell = new QTableWidgetItem(QString::fromStdString(items[i].str()));
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setData(Qt::UserRole,
                      items[i].isNumber() ? QVariant(items[i].toDouble()) : QVariant());
        htb->setItem(0, int(i), cell);
    }
}

void NumberRowEditor::edited(int column)
{
    QTableWidgetItem *cell = htb->item(0, column);
    const QVariant v = cell ? cell->data(Qt::UserRole) : QVariant();
    if (!v.isValid())
        return;
    // A new list: the one given stays as it was.
    ValueList items = m_list.items();
    items.at(size_t(column)) = Value(v.toDouble());
    const QString shown = QString::fromStdString(items[size_t(column)].str());
    m_list = m_list.isTuple() ? Value::tuple(std::move(items)) : Value::list(std::move(items));
    // The cell is being committed: change its text in place rather than rebuild the row.
    const QSignalBlocker quiet(htb);
    cell->setText(shown);
}

EventEditer::EventEditer(const ValueDict &settings, QWidget *parent)
    : SettingPanel(settings, parent)
{
    setMinimumSize(400, 0);
    setMaximumSize(450, 600);
    formLayout = new QFormLayout;
    formLayout->setObjectName("formLayout");
    formLayout->setContentsMargins(2, 2, 2, 2);
    const auto label = [this](int row, const char *caption) {
        auto *l = new QLabel(this);
        l->setMinimumSize(0, 25);
        l->setMaximumSize(16777215, 25);
        l->setObjectName(QString::fromLatin1(caption));
        l->setText(QCoreApplication::translate("EventEditer", caption));
        formLayout->setWidget(row, QFormLayout::LabelRole, l);
        return l;
    };
    label_0 = label(0, "linestyles");
    ls = new QComboBox(this);
    ls->addItems(linestyles());
    ls->setMinimumHeight(25);
    ls->setMaximumHeight(25);
    formLayout->setWidget(0, QFormLayout::FieldRole, ls);
    label_s = label(1, "linewidth");
    lw = new QDoubleSpinBox(this);
    lw->setMinimum(0.1);
    lw->setMaximum(10);
    lw->setMinimumHeight(25);
    lw->setMaximumHeight(25);
    formLayout->setWidget(1, QFormLayout::FieldRole, lw);
    label_1 = label(2, "color");
    coloredit = new ColorListLayout(this);
    formLayout->setWidget(2, QFormLayout::FieldRole, coloredit);
    label_2 = label(3, "lineoffsets");
    lineoffsetsedit = new NumberRowEditor(this);
    formLayout->setWidget(3, QFormLayout::FieldRole, lineoffsetsedit);
    label_3 = label(4, "linelengths");
    linelengthsedit = new NumberRowEditor(this);
    formLayout->setWidget(4, QFormLayout::FieldRole, linelengthsedit);
    setLayout(formLayout);
}

QStringList EventEditer::linestyles()
{
    return {"solid", "dashed", "dashdot", "dotted", "-", "--", "-.", ":"};
}

void EventEditer::writesetting()
{
    const auto at = [this](const char *key) -> const Value & {
        return need(settingparm, key, kWhere);
    };
    const auto key = [](const char *k) { return std::string(kWhere) + ", " + k; };
    styletables::selectText(ls, Value(text(at("linestyles"), key("linestyles"))));
    setSpin(lw, at("linewidths"), key("linewidths"));
    named(key("colors"), [&] { coloredit->setColor(at("colors")); });
    lineoffsetsedit->setDatalist(at("lineoffsets"), key("lineoffsets"));
    linelengthsedit->setDatalist(at("linelengths"), key("linelengths"));
}

ValueDict EventEditer::readsetting() const
{
    return ValueDict{{"linestyles", ls->currentText().toStdString()},
                     {"linewidths", lw->value()},
                     {"colors", coloredit->color()},
                     {"lineoffsets", lineoffsetsedit->datalist()},
                     {"linelengths", linelengthsedit->datalist()}};
}

} // namespace orvane::visualization
