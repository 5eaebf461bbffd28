/*
 * Feeds two Qt views from data that lives elsewhere: an event table held through a shared pointer
 * and a signal list read through a raw pointer. The views pull everything through the const
 * overrides, which look each value up afresh and keep no cache. A change in the underlying data
 * therefore needs a model reset to make the views ask again: updatedata for the table, resetmodel
 * or update for the list. Header and cell lookups run inside one exception barrier that turns a
 * failure into an empty answer.
 */
#include "widget/divizadeduvovur/manualeventmodel.h"

#include "lib/value/qvariant.h"

#include <QString>

#include <cmath>
#include <cstdio>

Q_LOGGING_CATEGORY(lcManualEventModel, "orvane.widget.divizadeduvovur.manualeventmodel")

namespace orvane {

const QFont &sigFont()
{
    // Built on the first call, not at program start, because a QFont needs the running application
    // for its default family and size.
    static const QFont font = [] {
        QFont f;
        f.setBold(true);
        return f;
    }();
    return font;
}

// The digits split into alpha ff, red e4, green b5 and blue ff, so the tint is fully opaque.
QColor highlightColor()
{
    // Qt reads eight digits as #AARRGGBB.
    return QColor(QStringLiteral("#ffe4b5ff"));
}

namespace {

// Views call these from Qt's event handling, where an exception would end the program.
template <class F> QVariant guarded(const char *what, F &&f)
{
    try {
        return f();
    } catch (const std::exception &e) {
        qCWarning(lcManualEventModel) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcManualEventModel) << what << "failed";
    }
    // An invalid QVariant tells the view that the model has no answer for this role, so it falls
    // back to its own default.
    return {};
}

QString cellText(const frame::Column &column, size_t row, bool toolTip)
{
    const Value v = column.get(row);
    // Booleans are handled first so that they are spelled as words and never reach the
    // missing-value or number branches.
    if (v.isBool())
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (column.isMissing(row) || v.isNone())
        return {};
    if (v.isFloat()) {
        if (toolTip)
            return QString::fromStdString(pythonFloatRepr(v.toDouble()));
        if (!std::isfinite(v.toDouble()))
            return QString::fromStdString(pythonFloatRepr(v.toDouble()));
        char buf[64];
        // Rounds for display: 0.123456 shows as 0.1235, while its tool tip keeps all digits.
        std::snprintf(buf, sizeof buf, "%.4f", v.toDouble());
        return QString::fromLatin1(buf);
    }
    return QString::fromStdString(v.str());
}

} // namespace

// ---- Manualeventmodel --------------------------------------------------------------------

Manualeventmodel::Manualeventmodel() : m_viewdata(std::make_shared<frame::Frame>()) {}

void Manualeventmodel::updatedata(EventTable data)
{
    beginResetModel();
    // m_viewdata is never null, since a null argument is replaced by an empty frame; the other
    // methods dereference it without a check. The swap must stay between the begin and end calls
    // so that views drop their old indexes.
    m_viewdata = data ? std::move(data) : std::make_shared<frame::Frame>();
    endResetModel();
}

QVariant Manualeventmodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return guarded("event table header", [&]() -> QVariant {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // A negative section has to be refused before the casts below, where -1 would turn into a
        // huge size_t.
        if (role != Qt::DisplayRole || section < 0)
            return {};
        const frame::Frame &t = *m_viewdata;
        if (orientation == Qt::Horizontal && size_t(section) < t.columnCount())
            return QString::fromStdString(labelText(t.columns().at(size_t(section))));
        if (orientation == Qt::Vertical && size_t(section) < t.rowCount())
            return toVariant(t.index().at(size_t(section)));
        return {};
    });
}

QVariant Manualeventmodel::data(const QModelIndex &index, int role) const
{
    return guarded("event table cell", [&]() -> QVariant {
        const frame::Frame &t = *m_viewdata;
        if (!index.isValid() || size_t(index.row()) >= t.rowCount() ||
            size_t(index.column()) >= t.columnCount())
            return {};
        const size_t row = size_t(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return cellText(t.columnAt(size_t(index.column())), row, role == Qt::ToolTipRole);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::BackgroundRole: {
            // The bounds check above guarantees at least one column, so columnCount() - 1 cannot
            // wrap. A marker holding the text "1" is not a number and leaves the row untinted.
            const Value marker = t.columnAt(t.columnCount() - 1).get(row);
            if (marker.isNumber() && marker.toDouble() == 1)
                return highlightColor();
            return {};
        }
        default:
            return {};
        }
    });
}

Qt::ItemFlags Manualeventmodel::flags(const QModelIndex &index) const
{
    // The root is no item.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int Manualeventmodel::rowCount(const QModelIndex &parent) const
{
    // A table has no children below its cells.
    return parent.isValid() ? 0 : int(m_viewdata->rowCount());
}

int Manualeventmodel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_viewdata->columnCount());
}

// ---- ManualListModel ---------------------------------------------------------------------

ManualListModel::ManualListModel(SignalModel *signalmodel) : m_signalmodel(signalmodel) {}

void ManualListModel::resetmodel()
{
    // Nothing happens between the two calls because the signal model has already been changed by
    // its owner; the reset only makes the views read it again.
    beginResetModel();
    endResetModel();
}

// The list passed in is ignored: rows come from the signal model alone.
void ManualListModel::update(const QStringList &)
{
    resetmodel();
}

QVariant ManualListModel::data(const QModelIndex &index, int role) const
{
    return guarded("signal list row", [&]() -> QVariant {
        if (!m_signalmodel || !index.isValid() || index.row() < 0 ||
            size_t(index.row()) >= m_signalmodel->size())
            return {};
        const auto &entry = m_signalmodel->items()[size_t(index.row())];
        // An entry counts as analysed once it holds a signal object; tint and bold font both
        // follow from this one test.
        const bool analysed = entry.second.signal() != nullptr;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return QString::fromStdString(entry.first);
        case Qt::BackgroundRole:
            return analysed ? QVariant(highlightColor()) : QVariant();
        case Qt::FontRole:
            return analysed ? QVariant(sigFont()) : QVariant();
        default:
            return {};
        }
    });
}

int ManualListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_signalmodel ? 0 : int(m_signalmodel->size());
}

Qt::ItemFlags ManualListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace orvane
