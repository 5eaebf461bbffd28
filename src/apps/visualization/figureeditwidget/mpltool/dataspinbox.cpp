#include "apps/visualization/figureeditwidget/mpltool/dataspinbox.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>

namespace orvane::visualization {

DataSpinBox::DataSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    // The most Qt allows: its rounding of set values then keeps every double as it is.
    setDecimals(DBL_MAX_10_EXP + DBL_DIG);
}

QString DataSpinBox::textFromValue(double value) const
{
    // C locale: the text is also what a user copies into a settings file or another field.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> DataSpinBox::parse(const QString &text) const
{
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    t = t.trimmed();
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

double DataSpinBox::valueFromText(const QString &text) const
{
    return parse(text).value_or(value());
}

QValidator::State DataSpinBox::validate(QString &input, int &) const
{
    if (const auto v = parse(input))
        return *v >= minimum() && *v <= maximum() ? QValidator::Acceptable
                                                  : QValidator::Intermediate;
    // What a number may still become while it is typed: "", "-", "1e", "1e-", ".".
    static const QRegularExpression partial(
        QStringLiteral("^[+-]?(\\d*\\.?\\d*)([eE][+-]?\\d*)?$"));
    QString t = input;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    return partial.match(t.trimmed()).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void DataSpinBox::fixup(QString &input) const
{
    // An unfinished or out-of-range text on leaving the field: the nearest allowed value,
    // or the value held before when the text is no number.
    const auto v = parse(input);
    input = textFromValue(v ? std::clamp(*v, minimum(), maximum()) : value());
}

} // namespace orvane::visualization
