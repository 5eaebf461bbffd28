#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace orvane::visualization::panelfields {

const ValueDict &asDict(const Value &value, std::string_view what)
{
    if (!value.isDict())
        throw std::invalid_argument(std::string(what) + ": " + value.typeName() +
                                    " in place of a dictionary");
    return value.dict();
}

const Value &need(const ValueDict &dict, std::string_view key, std::string_view where)
{
    const Value *v = dict.find(key);
    if (!v)
        throw std::invalid_argument(std::string(where) + ": no key \"" + std::string(key) + "\"");
    return *v;
}

const ValueDict &needDict(const ValueDict &dict, std::string_view key, std::string_view where)
{
    return asDict(need(dict, key, where), std::string(where) + ", \"" + std::string(key) + "\"");
}

const Value &needItem(const ValueDict &dict, std::string_view key, size_t index,
                      std::string_view where)
{
    const Value &v = need(dict, key, where);
    if (!v.isSequence() || v.items().size() <= index)
        throw std::invalid_argument(std::string(where) + ", \"" + std::string(key) +
                                    "\": " + v.repr() + " has no item " + std::to_string(index));
    return v.items()[index];
}

double number(const Value &value, const std::string &what)
{
    if (!value.isNumber())
        throw std::invalid_argument(what + ": " + value.repr() + " is no number");
    return value.toDouble();
}

int wholeNumber(const Value &value, const std::string &what)
{
    if (value.isInt() || value.isBool())
        return int(value.toInt());
    if (value.isFloat() && std::floor(value.toDouble()) == value.toDouble() &&
        std::abs(value.toDouble()) < 2147483647.0)
        return int(value.toDouble());
    throw std::invalid_argument(what + ": " + value.repr() + " is no whole number");
}

std::string text(const Value &value, const std::string &what)
{
    if (!value.isText())
        throw std::invalid_argument(what + ": " + value.repr() + " is no text");
    return value.text();
}

double parseFloat(const QString &entry, const QString &field)
{
    const QString t = entry.trimmed();
    const QByteArray raw = t.toUtf8();
    // Python's float() reads neither hexadecimal nor an empty text; strtod would.
    if (!t.isEmpty() && !t.contains('x', Qt::CaseInsensitive)) {
        char *end = nullptr;
        errno = 0;
        const double v = std::strtod(raw.constData(), &end);
        if (end == raw.constData() + raw.size())
            return v;
    }
    throw std::invalid_argument(field.toStdString() + ": \"" + entry.toStdString() +
                                "\" is no number");
}

QString numberText(double value)
{
    return QString::fromStdString(Value(value).str());
}

bool selectText(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

void setSpin(QDoubleSpinBox *box, const Value &value, const std::string &what)
{
    box->setValue(number(value, what));
}

void setSpin(QSpinBox *box, const Value &value, const std::string &what)
{
    box->setValue(wholeNumber(value, what));
}

} // namespace orvane::visualization::panelfields
