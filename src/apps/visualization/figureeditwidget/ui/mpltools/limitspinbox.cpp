#include "apps/visualization/figureeditwidget/ui/mpltools/limitspinbox.h"

#include "lib/value/value.h"

#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace orvane::visualization {

namespace {

// What a number may look like while it is being typed: sign, digits, point, exponent.
const QRegularExpression &partialNumber()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*[+-]?(\d*\.?\d*)([eE][+-]?\d*)?\s*$)"));
    return re;
}

bool parse(const QString &text, double *out)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

} // namespace

LimitSpinBox::LimitSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    // Qt rounds every value to the decimals; with its largest count nothing is lost.
    setDecimals(DBL_MAX_10_EXP + DBL_DIG);
}

QString LimitSpinBox::textFromValue(double value) const
{
    return QString::fromStdString(pythonFloatRepr(value));
}

double LimitSpinBox::valueFromText(const QString &text) const
{
    double v = value();
    parse(text, &v);
    return v;
}

QValidator::State LimitSpinBox::validate(QString &input, int &) const
{
    if (!partialNumber().match(input).hasMatch())
        return QValidator::Invalid;
    double v = 0;
    if (!parse(input, &v))
        return QValidator::Intermediate;
    return v < minimum() || v > maximum() ? QValidator::Intermediate : QValidator::Acceptable;
}

} // namespace orvane::visualization
