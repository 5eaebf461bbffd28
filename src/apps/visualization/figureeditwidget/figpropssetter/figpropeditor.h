#pragma once

#include "lib/value/value.h"

#include <QTreeWidget>

namespace orvane::visualization {

// A settings dictionary as an editable tree: one row per key (nested dictionaries, lists and
// tuples open below), plain values edited in place. Edited values keep their type.
class ValueTreeEditor : public QTreeWidget {
    Q_OBJECT
public:
    explicit ValueTreeEditor(QWidget *parent = nullptr);
    void setRecord(const ValueDict &record);
    // The record with the edits; throws std::invalid_argument naming the key whose text does
    // not read as a value of its type.
    ValueDict record() const;
    // The row of a key path ("faceparm/title"), or null.
    QTreeWidgetItem *itemAt(const QString &path) const;

private:
    ValueDict m_record;
};

} // namespace orvane::visualization
