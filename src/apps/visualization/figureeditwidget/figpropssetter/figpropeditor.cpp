/*
 * Shows a nested settings record as a two-column tree and turns the edited tree back into a record
 * of the same shape. setRecord() keeps a copy and builds one item per entry; record() walks that
 * copy and the tree side by side, matching children by position. The copy supplies the keys, the
 * container kinds and the type each edited text must parse to, so the tree's structure must not
 * change between the two calls.
 */
#include "apps/visualization/figureeditwidget/figpropssetter/figpropeditor.h"

#include <QCoreApplication>
#include <QHeaderView>

#include <cstdlib>

namespace orvane::visualization {

namespace {

// Text appears without quotes, so a text "None" and the value None look alike in the tree.
// readLeaf() tells them apart by the original's type.
QString leafText(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Text:
        return QString::fromStdString(v.text());
    case Value::Type::None:
        return QStringLiteral("None");
    default:
        return QString::fromStdString(v.repr());
    }
}

bool isContainer(const Value &v)
{
    return v.isDict() || v.isSequence();
}

std::optional<Value> parseNumber(const QString &t)
{
    // The whole-number attempt comes first so that "3" becomes an integer, while "3.5" and "1e3"
    // become floats. Digits too large for 64 bits fail the first attempt and also end up as a
    // float.
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok)
        return Value(int64_t(i));
    const double d = t.toDouble(&ok);
    if (ok)
        return Value(d);
    return std::nullopt;
}

// The edited text as a value of the original's type.
Value readLeaf(const Value &orig, const QString &raw, const std::string &path)
{
    // Numbers, booleans and None are parsed without surrounding spaces; text values use `raw` and
    // keep them.
    const QString t = raw.trimmed();
    // `what` is one of the three texts below, translated as a whole sentence.
    auto fail = [&](const char *what) -> Value {
        throw std::invalid_argument(
            ValueTreeEditor::tr(what).arg(QString::fromStdString(path), raw).toStdString());
    };
    switch (orig.type()) {
    case Value::Type::Text:
        return Value(raw.toStdString());
    case Value::Type::Bool:
        if (t == "True" || t == "true")
            return true;
        if (t == "False" || t == "false")
            return false;
        return fail(
            QT_TRANSLATE_NOOP("ValueTreeEditor", "setting %1: \"%2\" is not True or False"));
    // The type is kept strictly: "3.0" is refused for an integer, while "3" in a float entry
    // becomes 3.0.
    case Value::Type::Int: {
        bool ok = false;
        const qlonglong i = t.toLongLong(&ok);
        return ok ? Value(int64_t(i))
                  : fail(QT_TRANSLATE_NOOP("ValueTreeEditor",
                                           "setting %1: \"%2\" is not a whole number"));
    }
    case Value::Type::Float: {
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? Value(d)
                  : fail(
                        QT_TRANSLATE_NOOP("ValueTreeEditor", "setting %1: \"%2\" is not a number"));
    }
    // None carries no type to parse to, so the text decides: empty or "None" stays None, then the
    // exact words True and False, then a number, and anything else becomes text.
    case Value::Type::None: {
        if (t == "None" || t.isEmpty())
            return Value();
        if (t == "True" || t == "False")
            return t == "True";
        if (auto n = parseNumber(t))
            return *n;
        return Value(raw.toStdString());
    }
    // Kinds without a text form to parse, such as bytes and arrays, return unchanged.
    default:
        return orig;
    }
}

// Adds one item for the value and recurses into containers, with the position as key for sequence
// entries. The order of children is what collect() relies on. Bytes and arrays are shown but
// cannot be edited.
void fill(QTreeWidgetItem *parent, const QString &key, const Value &v)
{
    auto *item = new QTreeWidgetItem(parent, {key});
    if (v.isDict()) {
        for (const auto &[k, child] : v.dict())
            fill(item, QString::fromStdString(k), child);
    } else if (v.isSequence()) {
        const auto &items = v.items();
        for (size_t i = 0; i < items.size(); ++i)
            fill(item, QString::number(i), items[i]);
    } else {
        item->setText(1, leafText(v));
        const bool editable = !v.isBytes() && !v.isArray();
        if (editable)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

// Rebuilds a value from the original and its item. Keys come from the original, not from column 0,
// and a tuple stays a tuple. One leaf that fails to parse throws, so no partial record is
// returned.
Value collect(const QTreeWidgetItem *item, const Value &orig, const std::string &path)
{
    if (orig.isDict()) {
        ValueDict out;
        int i = 0;
        // The counter follows the dictionary's iteration order, the same order in which fill()
        // added the children.
        for (const auto &[k, child] : orig.dict())
            out.set(k, collect(item->child(i++), child, path + "/" + k));
        return out;
    }
    if (orig.isSequence()) {
        ValueList out;
        const auto &items = orig.items();
        for (size_t i = 0; i < items.size(); ++i)
            out.push_back(collect(item->child(int(i)), items[i], path + "/" + std::to_string(i)));
        return orig.isTuple() ? Value::tuple(std::move(out)) : Value::list(std::move(out));
    }
    // Each level puts a slash before its key, so the leaf path "/figsize/0" is reported as
    // "figsize/0". The root is a dictionary, so a leaf's path is never empty here.
    return readLeaf(orig, item->text(1), path.substr(1));
}

} // namespace

ValueTreeEditor::ValueTreeEditor(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({QCoreApplication::translate("ValueTreeEditor", "Setting"),
                     QCoreApplication::translate("ValueTreeEditor", "Value")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
}

void ValueTreeEditor::setRecord(const ValueDict &record)
{
    // The copy is the reference that record() parses against, so it is replaced together with the
    // tree.
    m_record = record;
    clear();
    auto *root = invisibleRootItem();
    for (const auto &[k, v] : record)
        fill(root, QString::fromStdString(k), v);
    // Opens the top-level containers; deeper ones stay collapsed.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (isContainer(record.at(topLevelItem(i)->text(0).toStdString())))
            topLevelItem(i)->setExpanded(true);
}

ValueDict ValueTreeEditor::record() const
{
    return collect(invisibleRootItem(), Value(m_record), "").dict();
}

// Follows slash-separated keys from the root, so "figsize/0" finds the first entry of "figsize".
// Returns null as soon as one part has no matching child.
QTreeWidgetItem *ValueTreeEditor::itemAt(const QString &path) const
{
    QTreeWidgetItem *at = invisibleRootItem();
    for (const QString &part : path.split('/')) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < at->childCount() && !next; ++i)
            if (at->child(i)->text(0) == part)
                next = at->child(i);
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

} // namespace orvane::visualization
