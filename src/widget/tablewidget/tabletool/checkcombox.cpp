/*
 * Builds two drop-downs whose rows are live buttons: check boxes for several choices, radio
 * buttons for one. Each entry becomes a button laid over an empty list item, and that one list
 * serves the combo box as both model and popup view. A toggle leads to show_selected, which asks
 * get_selected for the buttons' present state and writes it to the read-only edit field.
 */
#include "widget/tablewidget/tabletool/checkcombox.h"

#include "widget/basewidget/asker.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace orvane::gui {

CheckCombox::CheckCombox(const QStringList &items, QWidget *parent) : CheckCombox(parent)
{
    setmodel(items);
}

CheckCombox::CheckCombox(QWidget *parent) : QComboBox(parent), text(new QLineEdit(this))
{
    // Owned by the box from the start: a box never given items still frees its edit field.
    text->setReadOnly(true);
}

void CheckCombox::setmodel(const QStringList &newItems)
{
    items = newItems;
    // Only the pointers are dropped here; the boxes themselves belong to the list that showed
    // them.
    box_list.clear();
    auto *list = new QListWidget;
    for (const QString &entry : items) {
        auto *box = new QCheckBox;
        connectGuarded(box, &QCheckBox::stateChanged, this, QT_TRANSLATE_NOOP("Barrier", "Choose"),
                       [this](int state) { emit checkedSignal(state == Qt::Checked); });
        box->setText(entry);
        auto *row = new QListWidgetItem(list);
        list->setItemWidget(row, box);
        // Connected after the signal above, so a checkedSignal listener already gets the new state
        // from get_selected but still sees the old text.
        connectGuarded(box, &QCheckBox::stateChanged, this, QT_TRANSLATE_NOOP("Barrier", "Choose"),
                       [this] { show_selected(); });
        box_list << box;
    }
    // The edit field first; the model before the view.
    setLineEdit(text);
    // With the list's own model already set, setView finds nothing to change; a QListWidget does
    // not accept another model.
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

radioButtonCombox::radioButtonCombox(const QStringList &items, QWidget *parent)
    : QComboBox(parent), items(items), text(new QLineEdit)
{
    text->setReadOnly(true);
    auto *list = new QListWidget;
    for (const QString &entry : items) {
        // Siblings in the list's viewport, so they exclude each other.
        auto *button = new QRadioButton(entry);
        auto *row = new QListWidgetItem(list);
        list->setItemWidget(row, button);
        // A switch sends toggled from the button going off as well as the one going on, so the
        // text is written twice.
        connectGuarded(button, &QRadioButton::toggled, this, QT_TRANSLATE_NOOP("Barrier", "Choose"),
                       [this] { show_selected(); });
        box_list << button;
    }
    setLineEdit(text);
    setModel(list->model());
    setView(list);
}

QStringList radioButtonCombox::get_selected() const
{
    for (const QRadioButton *button : box_list)
        if (button->isChecked())
            return {button->text()};
    return {};
}

void radioButtonCombox::show_selected()
{
    text->clear();
    text->setText(get_selected().join("; "));
}

} // namespace orvane::gui
