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
    // Without entries until setmodel (the join dialog's key pickers).
    explicit CheckCombox(QWidget *parent = nullptr);

    // Replaces the entries; the new boxes start unticked and the shown text stays until the
    // next tick.
    void setmodel(const QStringList &items);

    // Ticked entries in entry order (not tick order).
    QStringList get_selected() const;
    void show_selected();

    QStringList items;
    QList<QCheckBox *> box_list;
    QLineEdit *text;

signals:
    // A box was ticked (true) or unticked; sent before the shown text is refreshed.
    void checkedSignal(bool checked);
};

} // namespace orvane::gui
