#pragma once

#include "lib/fit/parameters.h"

#include <QAbstractTableModel>
#include <QString>

#include <string>
#include <vector>

namespace orvane::curveFitting {

// The start values and bounds of a fit's parameters as a table (name, start, lower, upper),
// editing the given parameter set in place. Cells show four decimals; the editor gets the
// full value, so committing an untouched editor changes nothing.
class LMFPModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `parmdata` must outlive the model; its parameters, not their number, may change.
    explicit LMFPModel(fit::Parameters &parmdata);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Reads a number (inf and -inf included). Refuses, returning false and keeping the old
    // value, text that is no number, a lower bound above the upper one and a start value
    // outside the bounds; lastError() then says why.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    const QString &lastError() const { return m_error; }

    fit::Parameters &viewparm;
    std::vector<std::string> parmkey;
    const QStringList header{"parm name", "start Point", "Lower", "Upper"};

signals:
    void viewdatachanged(const QString &text);
    // An edit was refused; the text says why.
    void refused(const QString &why);

private:
    QString m_error;
};

// The shortest decimal text that reads back to `v` (Python's repr of a float).
QString floatRepr(double v);

} // namespace orvane::curveFitting
