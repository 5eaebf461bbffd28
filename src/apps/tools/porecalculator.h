#pragma once

#include <QMainWindow>

#include <memory>
#include <optional>

namespace Ui {
class CaclNanopore;
}

namespace orvane::tools {

// Diameter of a cylindrical pore with access resistance, G = sigma [4L/(pi d^2) + 1/d]^-1,
// from an open-pore measurement: the positive root of sigma pi d^2 - G pi d - 4 G L = 0.
// Voltage in mV, current in nA, thickness in nm, conductivity in S/m; nothing when there is
// no positive root (no current, no conductivity, no voltage).
std::optional<double> poreDiameterNm(double voltageMv, double currentNa, double thicknessNm,
                                     double conductivity);

// I/I0 while an analyte of `analyteNm` occupies a pore of `poreNm`: the free cross-section as
// a circle of equal area. Nothing when the analyte fills or exceeds the pore.
std::optional<double> blockadeRatio(double poreNm, double analyteNm, double thicknessNm,
                                    double conductivity);

class Cacl : public QMainWindow {
    Q_OBJECT

public:
    explicit Cacl(QWidget *parent = nullptr);
    ~Cacl() override;

    Ui::CaclNanopore *form() const { return ui.get(); }
    // Diameter of the last computation, nm, rounded to two decimals; 0 without a solution.
    double d0 = 0.0;

public slots:
    void poresize();

private:
    std::unique_ptr<Ui::CaclNanopore> ui;
};

} // namespace orvane::tools
