#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace orvane::gui {

// Choices whose text an operation reads back as a value carry that value as item data: the
// text may be translated, the value never is.
//
// Gives the items of `box`, in order, the values; a list of another length than the box's
// items is a fault of the caller and is refused naming the box.
void setItemValues(QComboBox *box, const QStringList &values);

// The value of the current item: its data, or its text where the item carries none.
QString itemValue(const QComboBox *box);

// Selects the item whose value is `value`; false, leaving the choice as it was, when no item
// has it.
bool selectItemValue(QComboBox *box, const QString &value);

} // namespace orvane::gui
