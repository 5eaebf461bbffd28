#pragma once

#include <qcustomplot.h>

#include <QString>

namespace orvane::plot {

class SiTicker;

// The factor that brings |x| into [1, 1000) and its SI prefix ("m" for 1e3, "k" for 1e-3,
// "µ", "n", ...; beyond yocto and yotta the exponent as "e27"). Zero, values below minVal
// and non-finite values give (1, "").
struct SiScale {
    double scale = 1;
    QString prefix;
};
SiScale siScale(double x, double minVal = 1e-25);

// Axis units with an automatic SI prefix: the label reads "name (prefix units)" and the tick
// labels are the values in that unit, the prefix chosen from the larger end of the visible
// range. Units that carry a prefix already ("ms", "pA") take a new one for their base unit.
// Without units the axis is left as it is. Owned by the axis.
class SiAxisUnits : public QObject {
    Q_OBJECT
public:
    SiAxisUnits(QCPAxis *axis, QString name, QString units);
    const SiScale &current() const { return m_scale; }

private:
    void update(const QCPRange &range);
    QCPAxis *m_axis;
    QString m_name;
    QString m_units;
    int m_exponent = 0; // of the prefix the given units carried
    SiScale m_scale;
    QSharedPointer<SiTicker> m_ticker;
};

} // namespace orvane::plot
