#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <utility>

namespace Ui {
class ParmDialog;
}

namespace orvane::toolwidget {

// The event-extraction parameters: model, data range, levels, tolerances, the advanced
// values of three models and the preprocessing switches, as one extraction parameter set
// (keys in the engine's names, "prepareParm" nested). Only the fields the chosen model uses
// are enabled; the Savitzky-Golay window length is kept odd.
class Parameterinput : public QDialog {
    Q_OBJECT
public:
    static const QStringList &modeltext();
    // The low-pass cut-offs by their texts, which the set carries.
    static const std::vector<std::pair<QString, int>> &cutofffreq();

    // `tempparm` (an earlier set) seeds every field; without it `initlevel` (baseline,
    // threshold) seeds those two. A set that names an unknown model or lacks a key is logged
    // and passed over, as if none had been given.
    explicit Parameterinput(QWidget *parent = nullptr,
                            const std::optional<ValueDict> &tempparm = std::nullopt,
                            std::optional<std::pair<double, double>> initlevel = std::nullopt);
    ~Parameterinput() override;

    // Modal run: (true, set) on OK, (false, nothing) otherwise.
    std::pair<bool, std::optional<ValueDict>> getValue();
    // A new set read from every field, enabled or not.
    ValueDict getInput() const;
    void autosetup(double baseline, double threhold);

    std::unique_ptr<Ui::ParmDialog> ui;

private:
    void _initInput(const ValueDict &parm);
    void _setModel();
    void checkinput();
    void setwidgetmodel();
    void updatezise();
};

} // namespace orvane::toolwidget
