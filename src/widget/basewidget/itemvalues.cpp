/*
 * Ties the items of a choice box to untranslated values in their item data; setItemValues stores
 * them, itemValue and selectItemValue read them back and fall back to the text of an item without
 * data.
 */
#include "widget/basewidget/itemvalues.h"

#include <QComboBox>

#include <stdexcept>

namespace orvane::gui {

void setItemValues(QComboBox *box, const QStringList &values)
{
    // Checked before the first item is touched, so a refused list changes nothing.
    if (box->count() != values.size())
        throw std::logic_error(QStringLiteral("%1: %2 values for %3 items")
                                   .arg(box->objectName())
                                   .arg(values.size())
                                   .arg(box->count())
                                   .toStdString());
    for (int i = 0; i < values.size(); ++i)
        box->setItemData(i, values[i]);
}

QString itemValue(const QComboBox *box)
{
    const QVariant data = box->currentData();
    return data.isValid() ? data.toString() : box->currentText();
}

bool selectItemValue(QComboBox *box, const QString &value)
{
    int i = box->findData(value);
    if (i < 0) {
        // Items without values match by their text.
        i = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An item that has data but matched by its text stands for another value.
        if (i >= 0 && box->itemData(i).isValid())
            i = -1;
    }
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    return true;
}

} // namespace orvane::gui
