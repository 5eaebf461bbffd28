#pragma once

#include <QColor>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

namespace orvane::gui {

// Dark text on a row the model tints: the tint is light in every theme, and the dark theme's
// light text would not read on it.
class TintedTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::BackgroundRole).isValid())
            option->palette.setColor(QPalette::Text, Qt::black);
    }
};

} // namespace orvane::gui
