#pragma once

#include <QHeaderView>
#include <QItemDelegate>

namespace orvane {

// Item delegate of the workspace's item table: a workbook's name can only be edited into an
// identifier ("^[a-zA-Z_][a-zA-Z0-9_]*$"); every editor starts from the model's stored value.
class ORVDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit ORVDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
};

// A horizontal header whose first section carries a check box; a press on the box flips it
// and emits clicked(bool) with the new state (a request to check or uncheck every row).
class CheckBoxHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit CheckBoxHeader(Qt::Orientation orientation = Qt::Horizontal,
                            QWidget *parent = nullptr);

    bool isOn = false;
    static constexpr int _x_offset = 3;
    static constexpr int _width = 25;
    static constexpr int _height = 25;
    // Set by every section paint: where the box starts below the section's top.
    int _y_offset = 0;

signals:
    void clicked(bool isOn);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The item table demonstration: a fresh project's item table under the check-box header.
int itemTableDemo(int argc, char **argv);

} // namespace orvane
