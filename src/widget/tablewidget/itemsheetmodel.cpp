/*
 * Implements a check-list table whose cell texts are worked out from their position, and a small
 * demonstration of it. The row count is the length of checkList and the column count comes from
 * the first row of iteminfo; the constructor and update set both together, which keeps them
 * equally long. One check box is stored through setData, while a click on the check-box header
 * reaches headerClick and rewrites all flags in a model reset.
 */
#include "widget/tablewidget/itemsheetmodel.h"

#include "utils/orvbase/orvmodelview.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QApplication>
#include <QTableView>

namespace orvane::gui {

// The size comes from the member iteminfo, already filled from the parameter; this relies on
// iteminfo being declared before checkList.
ItemModel::ItemModel(std::vector<QVariantList> info, QObject *parent)
    : QAbstractTableModel(parent), iteminfo(std::move(info)), checkList(iteminfo.size(), true)
{
}

void ItemModel::update(std::vector<QVariantList> info)
{
    // Both counts may change here, so views must drop the indexes they hold.
    beginResetModel();
    iteminfo = std::move(info);
    checkList.assign(iteminfo.size(), true);
    endResetModel();
}

int ItemModel::rowCount(const QModelIndex &) const
{
    return int(checkList.size());
}

int ItemModel::columnCount(const QModelIndex &) const
{
    // An empty item info has no first row to measure: no columns.
    return iteminfo.empty() ? 0 : int(iteminfo.front().size());
}

QVariant ItemModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row(), column = index.column();
    // Views ask only inside the counts; anything else has no value.
    if (row < 0 || size_t(row) >= checkList.size())
        return {};
    if (role == Qt::DisplayRole)
        return QStringLiteral("Row %1, Column %2").arg(row + 1).arg(column + 1);
    // An invalid value outside column 0 keeps views from drawing a box there.
    if (role == Qt::CheckStateRole)
        return column == 0 ? QVariant(checkList[size_t(row)] ? Qt::Checked : Qt::Unchecked)
                           : QVariant();
    if (role == Qt::ToolTipRole)
        return column == 0 ? QVariant(bool(checkList[size_t(row)])) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

bool ItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    // Qt::Unchecked is 0, so a partial check (1) is stored as checked, like a full one (2).
    if (role == Qt::CheckStateRole && index.column() == 0 && row >= 0 &&
        size_t(row) < checkList.size())
        checkList[size_t(row)] = value.toInt() != Qt::Unchecked;
    return true;
}

Qt::ItemFlags ItemModel::flags(const QModelIndex &index) const
{
    if (index.column() == 0)
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled;
}

QVariant ItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Title 1");
    if (section == 1)
        return QStringLiteral("Title 2");
    return {};
}

void ItemModel::headerClick(bool isOn)
{
    beginResetModel();
    checkList.assign(size_t(rowCount()), isOn);
    endResetModel();
}

int itemSheetDemo(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTableView view;
    ItemModel model({QVariantList{1, 2, 3, 4}});
    view.setModel(&model);
    // Made without a parent: setHorizontalHeader hands it to the view, which deletes it.
    auto *header = new CheckBoxHeader();
    view.setHorizontalHeader(header);
    QObject::connect(header, qOverload<bool>(&CheckBoxHeader::clicked), &model,
                     &ItemModel::headerClick);
    view.show();
    return execDemo(app);
}

} // namespace orvane::gui
