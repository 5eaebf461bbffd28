#include "lib/plot/siunits.h"

#include <algorithm>
#include <cmath>

namespace orvane::plot {

SiScale siScale(double x, double minVal)
{
    if (!std::isfinite(x) || std::abs(x) < minVal)
        return {};
    const int m = int(std::clamp(std::floor(std::log(std::abs(x)) / std::log(1000.0)), -9.0, 9.0));
    if (m == 0)
        return {};
    static const QString prefixes = QStringLiteral("yzafpn\u00b5m kMGTPEZY");
    const QString prefix =
        m < -8 || m > 8 ? QStringLiteral("e%1").arg(m * 3) : QString(prefixes.at(m + 8));
    return {std::pow(10.0, -3.0 * m), prefix};
}

// Tick positions as the default ticker places them; labels in the prefixed unit.
class SiTicker : public QCPAxisTicker {
public:
    double scale = 1;

protected:
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar,
                         int precision) override
    {
        return QCPAxisTicker::getTickLabel(tick * scale, locale, formatChar, precision);
    }
};

SiAxisUnits::SiAxisUnits(QCPAxis *axis, QString name, QString units)
    : QObject(axis), m_axis(axis), m_name(std::move(name)), m_units(std::move(units)),
      m_ticker(QSharedPointer<SiTicker>::create())
{
    if (m_units.isEmpty()) {
        m_axis->setLabel(m_name);
        return;
    }
    m_axis->setTicker(m_ticker);
    connect(m_axis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &SiAxisUnits::update);
    update(m_axis->range());
}

void SiAxisUnits::update(const QCPRange &range)
{
    m_scale = siScale(std::max(std::abs(range.lower), std::abs(range.upper)));
    m_ticker->scale = m_scale.scale;
    m_axis->setLabel(QStringLiteral("%1 (%2%3)").arg(m_name, m_scale.prefix, m_units));
}

} // namespace orvane::plot
