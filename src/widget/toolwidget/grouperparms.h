#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class GrouperForm;
}

namespace orvane::toolwidget {

// "Set cluster parm": method (k-means or DBSCAN), number of clusters, the two DBSCAN values
// and normalisation, as {"methods", "n_clusters", "eps", "min_sam", "norm"}. "methods"
// carries the clustering engine's own name ("kmeans", "DBSCAN"), so the dictionary goes to
// ORVCluster unchanged.
class Grouperpramget : public QDialog {
    Q_OBJECT
public:
    explicit Grouperpramget(QWidget *parent = nullptr);
    ~Grouperpramget() override;

    // Modal run: the parameters on OK, nothing on Cancel or close (a declined dialog must
    // not start a run on defaults). "methods" is the engine's name, "kmeans" or "DBSCAN".
    std::optional<ValueDict> getValue();
    // Reads the fields (the DBSCAN values also while they are disabled).
    ValueDict getparm() const;
    // Index 0 (k-means) disables the DBSCAN-only fields, any other enables them.
    void setinput(int index);

    std::unique_ptr<Ui::GrouperForm> ui;
};

} // namespace orvane::toolwidget
