#include "porecalculator.h"

#include "ui_poresizeform.h"
#include "widget/basewidget/asker.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace orvane::tools {

namespace {

// Python's round(x, n): to the nearest decimal, halves to even, through the exact text.
double roundDecimals(double x, int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", n, x);
    return std::strtod(buf, nullptr);
}

double conductance(double sigma, double length, double d)
{
    return sigma / (4.0 * length / (std::numbers::pi * d * d) + 1.0 / d);
}

} // namespace

std::optional<double> poreDiameterNm(double voltageMv, double currentNa, double thicknessNm,
                                     double conductivity)
{
    if (voltageMv == 0.0)
        return std::nullopt;
    const double g = currentNa / voltageMv * 1e-06;
    const double l = thicknessNm * 1e-09;
    const double s = conductivity;
    if (g == 0.0 || s == 0.0 || !std::isfinite(g))
        return std::nullopt;
    double d = 0.0;
    if (l == 0.0) {
        d = g / s;
    } else {
        const double disc = 1.0 + 16.0 * s * l / (std::numbers::pi * g);
        if (disc < 0.0)
            return std::nullopt;
        // The larger of the two roots (the other is negative for positive inputs).
        d = g / (2.0 * s) * (1.0 + std::sqrt(disc));
    }
    return d * 1e9;
}

std::optional<double> blockadeRatio(double poreNm, double analyteNm, double thicknessNm,
                                    double conductivity)
{
    const double free2 = poreNm * poreNm - analyteNm * analyteNm;
    if (!(free2 > 0.0) || poreNm == 0.0)
        return std::nullopt;
    const double d1 = std::sqrt(free2);
    const double g0 = conductance(conductivity, thicknessNm, poreNm);
    const double g1 = conductance(conductivity, thicknessNm, d1);
    if (g0 == 0.0 || !std::isfinite(g1 / g0))
        return std::nullopt;
    return g1 / g0;
}

Cacl::Cacl(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::CaclNanopore>())
{
    ui->setupUi(this);
    ui->textEdit->setText(QStringLiteral("0"));
    ui->textEdit_lq->setText(QStringLiteral("0"));
    using orvane::gui::connectGuarded;
    connectGuarded(ui->pushButton_11, &QPushButton::clicked, this, tr("Pore size"),
                   [this] { poresize(); });
    for (QDoubleSpinBox *box : {ui->doubleSpinBox_2, ui->doubleSpinBox_3, ui->doubleSpinBox_4,
                                ui->doubleSpinBox_5, ui->doubleSpinBox_lq})
        connectGuarded(box, &QDoubleSpinBox::editingFinished, this, tr("Pore size"),
                       [this] { poresize(); });
}

Cacl::~Cacl() = default;

void Cacl::poresize()
{
    const double x = ui->doubleSpinBox_2->value();
    const double y = ui->doubleSpinBox_3->value();
    const double m = ui->doubleSpinBox_4->value();
    const double n = ui->doubleSpinBox_5->value();
    // No voltage: the inputs give no conductance at all; the last results stay shown.
    if (x == 0.0)
        return;
    const auto d = poreDiameterNm(x, y, m, n);
    d0 = d ? roundDecimals(*d, 2) : 0.0;
    ui->textEdit->setText(d ? QString::number(d0, 'f', 2) : QStringLiteral("0"));

    const double analyte = ui->doubleSpinBox_lq->value();
    if (analyte > 0.0) {
        // An analyte as wide as the pore (or wider) leaves no ratio to show: the last one stays.
        if (const auto ratio = blockadeRatio(d0, analyte, m, n))
            ui->textEdit_lq->setText(QString::number(roundDecimals(*ratio, 3), 'f', 3));
    }
}

} // namespace orvane::tools
