#include "lib/plot/siunits.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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

namespace {

// The power of ten of a unit that already carries an SI prefix ("ms" is 1e-3 s), and its
// base unit; any other unit is its own base.
std::pair<int, QString> splitPrefix(const QString &units)
{
    static const QString prefixes = QStringLiteral("yzafpn\u00b5m kMGTPEZY");
    static const QStringList bases{"s", "A",      "V", "Hz", "W", "C", "F",
                                   "S", "\u03a9", "g", "m",  "J", "N", "Pa"};
    if (units.size() < 2 || units.at(0) == ' ' || !bases.contains(units.mid(1)))
        return {0, units};
    const qsizetype at = prefixes.indexOf(units.at(0));
    if (at < 0)
        return {0, units};
    return {3 * int(at - 8), units.mid(1)};
}

} // namespace

SiAxisUnits::SiAxisUnits(QCPAxis *axis, QString name, QString units)
    : QObject(axis), m_axis(axis), m_name(std::move(name)), m_units(std::move(units)),
      m_ticker(QSharedPointer<SiTicker>::create())
{
    std::tie(m_exponent, m_units) = splitPrefix(m_units);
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
    // Values in a prefixed unit are scaled as the base unit: 200000 ms read as 200 s.
    const double toBase = std::pow(10.0, m_exponent);
    m_scale = siScale(std::max(std::abs(range.lower), std::abs(range.upper)) * toBase);
    m_scale.scale *= toBase;
    m_ticker->scale = m_scale.scale;
    m_axis->setLabel(QStringLiteral("%1 (%2%3)").arg(m_name, m_scale.prefix, m_units));
}

} // namespace orvane::plot
