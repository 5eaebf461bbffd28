#pragma once
// The clustering window's base: the form, the page that follows the chosen method, the
// embedded scatter-by-label figure, and the readers that turn a method's page into that
// method's parameter dictionary for ORVCluster.

#include "apps/visualization/plotinput.h"
#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class Clusteringform;
}

namespace orvane::visualization {
class ScatterNlabel;
}

namespace orvane::gui {

class ClusterWidget : public QDialog {
    Q_OBJECT
public:
    // `info` is copied: the window keeps the source's place as it was when it opened.
    explicit ClusterWidget(QWidget *parent = nullptr, ValueDict info = {});
    ~ClusterWidget() override;

    // Shows the parameter page of method `index`.
    void updateui(int index);
    // Empties the embedded figure and draws `data` (roles "X", "Y", "label") on it.
    void updateplot(const visualization::PlotInput &data);

    // The page of `method` read into a new dictionary with the engine's keys, in its order.
    // Throws std::invalid_argument naming the reader ("<method>parm") for an unknown name.
    ValueDict getclusterparm(const std::string &method) const;
    ValueDict kmeansparm() const;
    ValueDict MiniBatchKMeansparm() const;
    ValueDict DBSCANparm() const;
    ValueDict HDBSCANparm() const;
    ValueDict GaussianMixtureparm() const;
    ValueDict BayesianGaussianMixtureparm() const;
    ValueDict OPTICSparm() const;
    ValueDict SpectralClusteringparm() const;
    // "bandwidth" is the decimal shown, or none (the engine estimates it) at 0, "auto".
    ValueDict MeanShiftparm() const;

protected:
    void changeEvent(QEvent *event) override;
    // The idle line as last shown: a switch translates it, other run states stay as they are.
    QString m_idleText;

public:
    std::unique_ptr<Ui::Clusteringform> ui;
    ValueDict info;
    visualization::ScatterNlabel *figwidget = nullptr;
};

} // namespace orvane::gui
