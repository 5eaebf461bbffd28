#include "widget/tablewidget/tabletool/checkcombox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace orvane::gui {

CheckCombox::CheckCombox(const QStringList &items, QWidget *parent) : CheckCombox(parent)
{
    setmodel(items);
}

CheckCombox::CheckCombox(QWidget *parent) : QComboBox(parent), text(new QLineEdit)
{
    text->setReadOnly(true);
}

void CheckCombox::setmodel(const QStringList &newItems)
{
    items = newItems;
    box_list.clear();
    auto *list = new QListWidget;
    for (const QString &entry : items) {
        auto *box = new QCheckBox;
        connect(box, &QCheckBox::stateChanged, this,
                [this](int state) { emit checkedSignal(state == Qt::Checked); });
        box->setText(entry);
        auto *row = new QListWidgetItem(list);
        list->setItemWidget(row, box);
        connect(box, &QCheckBox::stateChanged, this, [this] { show_selected(); });
        box_list << box;
    }
    // The edit field first; the model before the view.
    setLineEdit(text);
    setModel(list->model());
    setView(list);
}

QStringList CheckCombox::get_selected() const
{
    QStringList out;
    for (const QCheckBox *box : box_list)
        if (box->isChecked())
            out << box->text();
    return out;
}

void CheckCombox::show_selected()
{
    text->clear();
    text->setText(get_selected().join("; "));
}

} // namespace orvane::gui
