/*
 * Shows a list of numbers as a one-row table and turns finished cell edits into new lists. The
 * stored list is the source and the cells are only its picture: setDatalist() checks and stores a
 * list, then buildui() draws the row from it. An edit travels from the delegate's line edit
 * through emitvalue() and the dataChanged signal to updatedata(), which builds a changed list and
 * hands it to setDatalist() again.
 */
#include "apps/visualization/figureeditwidget/mpltool/listtablestyler.h"

#include "widget/basewidget/asker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QValidator>

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

namespace {

// Accepts the text of a finite number in the C locale; anything on the way to one is
// intermediate, so the edit can go on.
class FiniteNumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        bool ok = false;
        const double v = input.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? Acceptable : Intermediate;
    }
};

} // namespace

QWidget *ListCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index_) const
{
    auto *e = new QLineEdit(parent);
    e->setValidator(new FiniteNumberValidator(e));
    e->setAlignment(Qt::AlignCenter);
    // The members are mutable because Qt declares createEditor() const. They hold one editor only,
    // so a later call replaces the pair that emitvalue() reads.
    edit = e;
    index = index_.column();
    gui::connectGuarded(e, &QLineEdit::editingFinished, this,
                        QT_TRANSLATE_NOOP("Barrier", "List entry"),
                        [this] { const_cast<ListCellDelegate *>(this)->emitvalue(); });
    return e;
}

void ListCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index_) const
{
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->setText(index_.data(Qt::DisplayRole).toString());
}

void ListCellDelegate::emitvalue()
{
    // The QPointer is null once Qt has destroyed the editor, and text the validator does not
    // accept is dropped, which leaves the list as it was.
    if (!edit || !edit->hasAcceptableInput())
        return;
    emit dataChanged(index, edit->text().trimmed().toDouble());
}

QString Listtablestyler::cellText(const Value &entry)
{
    return QString::fromStdString(entry.repr());
}

Listtablestyler::Listtablestyler(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    htb = new QTableWidget(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(htb->sizePolicy().hasHeightForWidth());
    htb->setSizePolicy(policy);
    htb->setMinimumSize(0, 25);
    htb->setMaximumSize(16777215, 25);
    htb->setFrameShape(QFrame::Panel);
    htb->setFrameShadow(QFrame::Plain);
    htb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    htb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    htb->setDragDropOverwriteMode(false);
    htb->setSelectionMode(QAbstractItemView::SingleSelection);
    htb->setGridStyle(Qt::SolidLine);
    htb->setRowCount(1);
    htb->horizontalHeader()->setVisible(false);
    htb->verticalHeader()->setVisible(false);
    // Owned by this widget, since a view does not take over its delegate. It is attached to the
    // table in buildui(), so after the first list is set.
    deletaget = new ListCellDelegate(this);
    gui::connectGuarded(deletaget, &ListCellDelegate::dataChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "List entry"),
                        [this](int column, double value) { updatedata(column, value); });
    // Replaces the 25-pixel maximum height set above, so the row may be 25 to 50 pixels high.
    htb->setMaximumHeight(50);
    layout->addWidget(htb);
    setLayout(layout);
}

void Listtablestyler::setDatalist(ValueList list)
{
    setDatalist(Value(std::move(list)), "list editor");
}

void Listtablestyler::setDatalist(const Value &list, const std::string &what)
{
    if (!list.isSequence())
        throw std::invalid_argument(what + ": " + list.repr() + " is no list");
    const ValueList &items = list.items();
    // Booleans are tested apart, so they are refused even if they count as ints. The whole loop
    // runs before m_list is touched; an entry refused at the end still leaves the old list and row
    // in place.
    for (size_t i = 0; i < items.size(); ++i)
        if (!(items[i].isInt() || items[i].isFloat()) || items[i].isBool())
            throw std::invalid_argument(what + ": entry " + std::to_string(i) + " (" +
                                        items[i].repr() + ") is not a number");
    m_list = list;
    buildui();
}

void Listtablestyler::buildui()
{
    const ValueList &items = m_list.items();
    htb->clearContents();
    // An empty list gives zero columns. The old items were deleted by clearContents(), and the
    // table owns the new ones passed to setItem().
    htb->setColumnCount(int(items.size()));
    for (size_t p = 0; p < items.size(); ++p) {
        auto *item = new QTableWidgetItem(cellText(items[p]));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // The entry itself, an int staying an int.
        item->setData(Qt::UserRole, items[p].isInt() ? QVariant(qlonglong(items[p].toInt()))
                                                     : QVariant(items[p].toDouble()));
        htb->setItem(0, int(p), item);
    }
    htb->setItemDelegate(deletaget);
}

void Listtablestyler::updatedata(int column, double value)
{
    // Covers the delegate's starting column of -1 as well as a column that a shorter list no
    // longer has.
    if (column < 0 || size_t(column) >= m_list.items().size())
        return;
    // A new list of the same kind: the one given stays as it was.
    ValueList next = m_list.items();
    // The entry becomes a float whatever it was: typing 2 into column 1 of [0, 0] gives [0, 2.0],
    // and the untouched entry stays an int.
    next[size_t(column)] = Value(value);
    setDatalist(m_list.isTuple() ? Value::tuple(std::move(next)) : Value::list(std::move(next)));
}

} // namespace orvane::visualization
