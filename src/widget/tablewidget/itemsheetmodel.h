#pragma once

#include <QAbstractTableModel>
#include <QVariant>

#include <vector>

namespace orvane::gui {

// The check-list example: every row carries a check box in its first column, and the
// check-box header (orvmodelview.h) checks or clears every row at once. Cells show their own
// position ("Row r, Column c", from 1); the item info gives only the row count and, by its
// first row, the column count. No window of the workbench shows it: its demonstration does.
class ItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Every row starts checked. The item info needs a first row (it gives the column count).
    explicit ItemModel(std::vector<QVariantList> iteminfo, QObject *parent = nullptr);

    // A reset: the new item info, every row checked again.
    void update(std::vector<QVariantList> iteminfo);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = -1) const override;
    // A check state on column 0 stores that row's flag, silently; true in every case.
    bool setData(const QModelIndex &index, const QVariant &value, int role = -1) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = -1) const override;

    // The header's clicked(bool): every row checked (true) or cleared, in a reset.
    void headerClick(bool isOn);

    std::vector<QVariantList> iteminfo;
    std::vector<bool> checkList;
};

// The demonstration: a table view of one row (1, 2, 3, 4) under the check-box header; the
// loop's exit code.
int itemSheetDemo(int argc, char **argv);

} // namespace orvane::gui
