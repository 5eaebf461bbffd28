#pragma once

#include <QDoubleSpinBox>

namespace orvane::visualization {

// A double spin box for axis limits, which may be currents in amperes (1e-12): it shows and
// takes a number as Python writes it ("1e-05", "2.5", "-3e+40") and, given the most decimals
// Qt allows, keeps every double as set instead of rounding it to a few decimals.
class LimitSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit LimitSpinBox(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
};

} // namespace orvane::visualization
