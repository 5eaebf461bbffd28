#pragma once

// Painting and editing of the sheet window's cells: the data-cell, header-cell and sheet-name
// delegates and the five typed editors. Delegates never write the workbook: a finished edit
// leaves as a signal, which the window turns into an undoable command.

#include "lib/value/value.h"

#include <QComboBox>
#include <QItemDelegate>
#include <QLineEdit>
#include <QLoggingCategory>

#include <functional>
#include <optional>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(lcSheetdelegates)

namespace orvane::gui {

// One finished cell edit. flag "data": (row, col) is the cell in the whole sheet; flag
// "info": (row, col) is the cell of the four-row header table (0 Name, 2 Unit).
struct SheetEdit {
    Value oldvalue;
    Value newvalue;
    int64_t row = 0;
    int64_t col = 0;
    std::string flag = "data";
};

struct TypeChange {
    int64_t col = 0;
    std::string oldtype;
    std::string newtype;
};

struct FuncEdit {
    int64_t col = 0;
    std::string formula;
};

// The header's type menu: the column types a user converts to most, by their short names
// (float32 is left out).
QStringList typeChoices();

// What the data-cell delegate needs of every typed editor.
class TypedEditor {
public:
    virtual ~TypedEditor() = default;
    // Throws std::invalid_argument when the editor cannot show `value`; nothing changes then.
    virtual void setvalue(const Value &value) = 0;
    // None when the input does not convert to the editor's kind.
    virtual std::optional<Value> getvalue() const = 0;
    // When getvalue gives none for a complete input the column's type cannot hold (a float32
    // past its range), that input; empty otherwise.
    virtual QString refusal() const { return {}; }
};

class EditDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit EditDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    // Leaves the open edit alone: the view's own editor events commit and close it, and an
    // edit leaves only through setModelData.
    void commitAndCloseEditor() {}

    // Text a data cell paints, by the column's type text ("" for missing and empty cells).
    static QString cellText(const Value &value, bool missing, const std::string &type,
                            bool float32 = false);

    const QStringList datatype = typeChoices();
    const QStringList datalabel{"None", "X",     "Y",    "Z",     "yerr",
                                "xerr", "color", "size", "label", "weights"};
    const std::string flag = "data";
    // Set while an edit is open (the view calls these const members).
    mutable std::function<std::optional<Value>()> getter;
    mutable Value oldvalue;
    // The open editor's value before the user touched it.
    mutable std::optional<Value> initial;

signals:
    void editeredSignal(const orvane::gui::SheetEdit &edit);
    void updatetypesignal(const orvane::gui::TypeChange &change);
    void funcsignal(const orvane::gui::FuncEdit &edit);
    // A typed value the column cannot hold, refused; the text names the column and its type.
    void refusedSignal(const QString &message);
};

class HeaderviewDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit HeaderviewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    const QStringList datatype = typeChoices();
    const QStringList datalabel{"None", "X",     "Y",    "Z",     "yerr",
                                "xerr", "color", "size", "label", "weights"};
    const std::string flag = "info";
    mutable std::function<QString()> getter;
    mutable Value oldvalue;
    mutable std::pair<int64_t, int64_t> valueindex{0, 0};

signals:
    void editeredSignal(const orvane::gui::SheetEdit &edit);
    void updatetypesignal(const orvane::gui::TypeChange &change);
    void funcsignal(const orvane::gui::FuncEdit &edit);
};

class FloatEditer : public QLineEdit, public TypedEditor {
    Q_OBJECT
public:
    // `single`: a float32 cell, shown and read back as a float32.
    explicit FloatEditer(QWidget *parent = nullptr, bool single = false);
    void setvalue(const Value &value) override;
    std::optional<Value> getvalue() const override;
    QString refusal() const override;

private:
    bool m_single = false;
};

class IntEditer : public QLineEdit, public TypedEditor {
    Q_OBJECT
public:
    explicit IntEditer(QWidget *parent = nullptr);
    void setvalue(const Value &value) override;
    std::optional<Value> getvalue() const override;
    QString refusal() const override;
};

class BoolEditer : public QComboBox, public TypedEditor {
    Q_OBJECT
public:
    explicit BoolEditer(QWidget *parent = nullptr);
    void setvalue(const Value &value) override;
    std::optional<Value> getvalue() const override;
};

class ObjectEditer : public QLineEdit, public TypedEditor {
    Q_OBJECT
public:
    explicit ObjectEditer(QWidget *parent = nullptr);
    void setvalue(const Value &value) override;
    std::optional<Value> getvalue() const override;
};

class CategoryEditer : public QComboBox, public TypedEditor {
    Q_OBJECT
public:
    explicit CategoryEditer(ValueList categorys, QWidget *parent = nullptr);
    void setvalue(const Value &value) override;
    std::optional<Value> getvalue() const override;

    const ValueList categorys;
};

class ListDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit ListDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

signals:
    void editeredSignal(const QVariantList &edit);
};

// Python's float() / int() of an editor text; none when the text does not convert.
std::optional<double> parseFloatText(const QString &text);
std::optional<int64_t> parseIntText(const QString &text);
// The same on a view, without allocating: a paste reads every cell with them.
std::optional<double> parseFloatView(QStringView text);
std::optional<int64_t> parseIntView(QStringView text);
// Both at once, for a cell read once: an int64 when int() takes the text (its float() value
// beside it), else a float.
struct ParsedNumber {
    bool isInt = false;
    int64_t whole = 0;
    double real = 0;
};
std::optional<ParsedNumber> parseNumberView(QStringView text);

} // namespace orvane::gui
