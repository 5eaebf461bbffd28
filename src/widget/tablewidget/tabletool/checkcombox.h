#pragma once

// A drop-down of check boxes: any number of fixed entries ticked, shown joined by "; ".

#include <QComboBox>

class QCheckBox;
class QLineEdit;

namespace orvane::gui {

class CheckCombox : public QComboBox {
    Q_OBJECT
public:
    explicit CheckCombox(const QStringList &items, QWidget *parent = nullptr);

    // Ticked entries in entry order (not tick order).
    QStringList get_selected() const;
    void show_selected();

    QStringList items;
    QList<QCheckBox *> box_list;
    QLineEdit *text;
};

} // namespace orvane::gui
