#pragma once

#include "lib/value/value.h"

#include <QItemDelegate>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QTableWidget;

namespace orvane::visualization {

// The cell editor of the one-row list editor: a line edit taking any finite number, written
// back at full precision (a spin box would clamp it to its range and decimals).
class ListCellDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit ListCellDelegate(QObject *parent = nullptr) : QItemDelegate(parent) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // The editor opens on the entry's text, as the cell shows it.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // The list editor redraws the row from its list; the cell is not written here.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

    // The editor made last and its column.
    mutable QPointer<QLineEdit> edit;
    mutable int index = -1;

signals:
    // A finished edit: the column and its new value.
    void dataChanged(int column, double value);

private:
    void emitvalue();
};

// A list of numbers shown as one table row, one cell per entry, edited one cell at a time.
// Entries are ints or floats; an edit writes a float. Cells show an int in decimal digits and
// a float as its shortest round-trip text (0.0, 0.1, 1e-05, 1e+16). Users read datalist()
// when they need the numbers; the editor has no signal of its own.
class Listtablestyler : public QWidget {
    Q_OBJECT
public:
    explicit Listtablestyler(QWidget *parent = nullptr);

    const ValueList &datalist() const { return m_list.items(); }
    // The list held as a value: the very list (or tuple) last given, or the one the last
    // edit made, of the same kind.
    const Value &datalistValue() const { return m_list; }
    // Stores the list and redraws the row; entries that are not numbers are refused with
    // std::invalid_argument naming their position, and the list stays as it was.
    void setDatalist(ValueList list);
    // The same for a list or tuple value, held itself (its items shared, not copied); any
    // other value is refused naming `what`.
    void setDatalist(const Value &list, const std::string &what = "datalist");
    void buildui();
    // A finished edit of `column`: a new list with that entry replaced, then a redraw.
    void updatedata(int column, double value);

    // The text a cell shows for an entry.
    static QString cellText(const Value &entry);

    QTableWidget *htb = nullptr;
    ListCellDelegate *deletaget = nullptr;

private:
    Value m_list = Value(ValueList{});
};

} // namespace orvane::visualization
