#pragma once

// The item models of the sheet window: the paged data grid, the sheet-name tabs and the
// four-row header grid, all reading the workbook live; and a plain frame model.

#include "lib/frame/frame.h"
#include "utils/func.h"
#include "utils/orvbase/orvarray/geneitem.h"
#include "utils/orvbase/orvtbdict.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QLoggingCategory>

#include <optional>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcFrametablemodel)

namespace orvane::gui {

using orvane::geneItem;
using orvane::iter_all_strings;

// The data grid: one page of at most ROW_BATCH_COUNT rows of the viewed sheet. No copy of the
// data is kept; every answer reads the workbook, so the window resets the model after a change.
// The model never writes sheet data (setData refuses); edits leave through the delegate.
class Frametablemodel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int64_t ROW_BATCH_COUNT = 500;

    // Not owned; must outlive the model. An empty log gets the report heading.
    explicit Frametablemodel(OrvTbModel *model);

    // --- derived from the workbook on every call
    // (first row, end) of the page on show when the sheet has more than one page's rows; no
    // end on the last page; none when currentgroup is past the last page or the sheet fits.
    std::optional<std::pair<int64_t, std::optional<int64_t>>> fetchindex() const;
    int64_t groups() const;
    const OrvArrayPtr &viewdf() const { return model->viewdf(); }
    // The page on show as its own frame (a copy of at most one page).
    frame::Frame maskview() const;
    // Sheet position of a page cell.
    std::pair<int64_t, int64_t> realindex(int64_t row, int64_t col) const;
    QStringList htindex() const { return {"Name", "Unit", "dtype", "Func"}; }
    ValueList rowindex() const;
    std::optional<std::string> currentdataindex() const { return model->currentdataindex; }
    std::vector<std::string> datalist() const { return model->datalist(); }
    // Cell of the page at (row, col) as stored; the delegate reads it too.
    Value pageCell(int row, int col) const;
    bool pageCellMissing(int row, int col) const;
    // The stored column is float32 (the Type row may say otherwise).
    bool pageColumnFloat32(int col) const;

    void reset();
    void resetview();

    // --- reimplemented
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::DropActions supportedDropActions() const override;

    OrvTbModel *model;
    int64_t currentgroup = 0;

signals:
    void viewdatachanged(const QString &sheet, bool full);
    void editeredSignal(const QVariantList &edit);

private:
    // Rows [first, end) of the viewed sheet on show; empty past the last page.
    std::pair<size_t, size_t> pageRows() const;
};

// The sheet tabs: the workbook's sheet names; a rename is checked and announced, never applied.
class ListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ListModel(OrvTbModel *model);

    std::vector<std::string> datalist() const { return model->datalist(); }
    QVariant data(const QModelIndex &index, int role) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Emits editsignal(old, new) when the name is free, non-empty and starts with no digit.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void reset();

    OrvTbModel *model;

signals:
    void editsignal(const QString &oldname, const QString &newname);
};

// The header grid: rows Name, Unit, Type, Func over a snapshot of the viewed sheet's header
// table taken at every reset; the plot role shows in the column titles.
class HeadeTBModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HeadeTBModel(OrvTbModel *model);

    void reset();
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;

    // Header table value at (header row 0 Name, 1 Label, 2 Unit, 3 dtype; column position).
    const Value &htcell(int row, int col) const { return htdf[size_t(row)][size_t(col)]; }

    const QStringList rowindex{"Name", "Unit", "Type", "Func"};
    OrvTbModel *model;
    std::vector<ValueList> htdf; // four rows of n values
    std::vector<std::string> columns;
    ValueList xylabel;

signals:
    void datachanged(const QVariantList &change);
};

// A frame shown as it is: cell texts, labels across and down; edits are discarded.
class Testmodel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Held by reference; must outlive the model.
    explicit Testmodel(const frame::Frame &data);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const frame::Frame &df;
};

// The demonstration: Testmodel over a 256 x 256 frame of standard normal numbers, columns
// lettered A to IV, in a bare table view; the loop's exit code.
int frameModelDemo(int argc, char **argv);

// Text of a value as Python's str() gives it, for cells and editors.
QString textForm(const Value &value);
QString textForm(const Value &value, bool float32);

// A float64 cell's text: four decimals, but pandas' scientific form ("5.0000e-10") for a
// nonzero value four decimals would show as zero and for one of 1e16 and more.
QString floatCellText(double v);

} // namespace orvane::gui
