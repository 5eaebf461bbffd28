#pragma once

// The two item models of the nanopore toolbox window: the event table of the current signal
// and the list of signals. Both hold references, not copies, and are used on the interface
// thread only.

#include "widget/divizadeduvovur/poresignalmodel.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcManualEventModel)

namespace orvane {

// The bold font of analysed signals, one object for every request.
const QFont &sigFont();
// The tint of marked events and analysed signals.
QColor highlightColor();

// One event table cell by cell: floats to four decimals (tool tips in full), every cell
// centred, rows whose last column (the marker) equals 1 tinted.
class Manualeventmodel : public QAbstractTableModel {
    Q_OBJECT
public:
    Manualeventmodel();

    // The table shown (the caller's frame itself); none shows an empty table.
    void updatedata(EventTable data);
    const EventTable &viewdata() const { return m_viewdata; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

private:
    EventTable m_viewdata;
};

// The signal keys of one signal model in its order; analysed signals bold on the tint.
class ManualListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // `signalmodel` is shared with the window, which keeps it alive as long as this model.
    explicit ManualListModel(SignalModel *signalmodel);

    SignalModel *signalmodel() const { return m_signalmodel; }
    void resetmodel();
    void update(const QStringList &datalist = {});

    QVariant data(const QModelIndex &index, int role) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // Declared for the window's use; items are not editable, so it is never emitted.
    void editsignal(const QString &oldname, const QString &newname);

private:
    SignalModel *m_signalmodel;
};

} // namespace orvane
