#pragma once

#include <QDoubleSpinBox>

#include <optional>

namespace orvane::visualization {

// A real spin box for values in data units (positions, limits): it shows the shortest text
// that reads back as the same double ("0.00015", "2e-11") and returns what was typed, where
// a plain QDoubleSpinBox rounds to its two decimals and turns 0.00015 into 0.
class DataSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DataSpinBox(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    // The number in `text` (prefix and suffix removed); nothing when it is no number yet.
    std::optional<double> parse(const QString &text) const;
};

} // namespace orvane::visualization
