/*
 * Holds the checks and conversions that setting panels use between dictionary values and widgets.
 * A value that does not fit ends in std::invalid_argument naming the place given by the caller.
 * Two classes remember what a widget cannot show: StoredNumbers the number behind a rounded spin
 * box, UnlistedKinds the text that a choice box does not list. ExactDoubleSpinBox avoids the
 * rounding instead, and makeExact puts one in place of a form's ordinary box.
 */
#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace orvane::visualization::panelfields {

// Each '@' in the pattern becomes the letter: key('x', "@min") gives "xmin", and a pattern without
// '@' comes back as it is.
std::string key(char letter, std::string_view pattern)
{
    std::string k(pattern);
    for (char &c : k)
        if (c == '@')
            c = letter;
    return k;
}

bool isOneOf(const QString &s, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (s == QLatin1String(n))
            return true;
    return false;
}

const ValueDict &asDict(const Value &value, std::string_view what)
{
    if (!value.isDict())
        throw std::invalid_argument(std::string(what) + ": " + value.typeName() +
                                    " in place of a dictionary");
    return value.dict();
}

// Returns a reference into dict, so the caller must not use it after dict is changed or gone.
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
    // A sequence of two items has the indexes 0 and 1, so index 2 is refused here.
    if (!v.isSequence() || v.items().size() <= index)
        throw std::invalid_argument(std::string(where) + ", \"" + std::string(key) +
                                    "\": " + v.repr() + " has no item " + std::to_string(index));
    return v.items()[index];
}

void initColor(ColorLayout *field, const Value &color, const std::string &key)
{
    named(key, [&] { field->_initsetcolor(color); });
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
    // 2.0 becomes 2, while 2.5 and NaN fail the floor test, and infinity fails the bound, which
    // also keeps the cast within int.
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
        // The whole text has to be used up: for "1.5 mm" strtod stops after 1.5 and the entry is
        // refused. end points into raw, which is why raw is a named variable.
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
    // number() throws before the box changes; Qt then rounds to the box's decimals and holds the
    // value to its range.
    box->setValue(number(value, what));
}

void setSpin(QSpinBox *box, const Value &value, const std::string &what)
{
    box->setValue(wholeNumber(value, what));
}

void StoredNumbers::setSpin(QDoubleSpinBox *box, const Value &value, const std::string &what)
{
    // Forgotten first, so that a value refused below leaves no older number behind for read().
    m_kept.erase(box);
    panelfields::setSpin(box, value, what);
    const double d = value.toDouble();
    // With two decimals, 0.123456 shows as 0.12, and both are kept. A number outside the range is
    // not kept, since the box then holds its limit instead, and read() gives that limit.
    if (d >= box->minimum() && d <= box->maximum())
        m_kept[box] = Kept{value, box->value()};
}

void StoredNumbers::setSpin(QSpinBox *box, const Value &value, const std::string &what)
{
    m_kept.erase(box);
    panelfields::setSpin(box, value, what);
    const double d = value.toDouble();
    if (d >= box->minimum() && d <= box->maximum())
        m_kept[box] = Kept{value, double(box->value())};
}

Value StoredNumbers::read(const QDoubleSpinBox *box) const
{
    const auto it = m_kept.find(box);
    // While the box still holds 0.12 the stored 0.123456 is returned; once it is set to 0.13, that
    // is returned.
    if (it != m_kept.end() && it->second.shown == box->value())
        return it->second.stored;
    return Value(box->value());
}

Value StoredNumbers::read(const QSpinBox *box) const
{
    const auto it = m_kept.find(box);
    if (it != m_kept.end() && it->second.shown == double(box->value()))
        return it->second.stored;
    return Value(box->value());
}

ExactDoubleSpinBox::ExactDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    // The most decimals Qt takes: setValue() then rounds nothing away.
    setDecimals(323);
}

QString ExactDoubleSpinBox::textFromValue(double value) const
{
    // The base class would write fixed notation with all 323 decimals.
    return numberText(value);
}

double ExactDoubleSpinBox::valueFromText(const QString &text) const
{
    try {
        return parseFloat(text, objectName());
    } catch (const std::exception &) {
        // Text that cannot be read yet, such as "1e", keeps the current value.
        return value();
    }
}

QValidator::State ExactDoubleSpinBox::validate(QString &input, int &) const
{
    try {
        const double v = parseFloat(input, objectName());
        return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    } catch (const std::exception &) {
        // Never Invalid, because Qt would then reject the keystroke: "1e-" has to pass on the way
        // to "1e-10".
        return QValidator::Intermediate;
    }
}

void makeExact(QDoubleSpinBox *&box, QLayout *layout)
{
    auto *exact = new ExactDoubleSpinBox(box->parentWidget());
    exact->setObjectName(box->objectName());
    exact->setMinimumSize(box->minimumSize());
    exact->setMaximumSize(box->maximumSize());
    exact->setSizePolicy(box->sizePolicy());
    // Before setValue, which would otherwise hold the value to the new box's default range.
    exact->setRange(box->minimum(), box->maximum());
    exact->setSingleStep(box->singleStep());
    exact->setValue(box->value());
    // The new box takes the old one's place in the Tab order too, not the end of the chain:
    // after the nearest widget before it that takes focus (Qt orders only those).
    QWidget *before = box->previousInFocusChain();
    while (before && before != box &&
           (before->focusPolicy() == Qt::NoFocus || box->isAncestorOf(before)))
        before = before->previousInFocusChain();
    // replaceWidget hands back the old layout item, which the caller owns; the old box itself is
    // deleted separately below.
    delete layout->replaceWidget(box, exact);
    if (before && before != box)
        QWidget::setTabOrder(before, exact);
    delete box;
    // box is a reference to the caller's pointer, so the form now points to the new widget; copies
    // of the pointer made earlier no longer point to a live box.
    box = exact;
}

void UnlistedKinds::watch(QComboBox *combo, QWidget *context)
{
    // A new choice in the box overrides the remembered text. The lambda holds this, so the object
    // must outlive the connection.
    gui::connectGuarded(combo, &QComboBox::currentIndexChanged, context,
                        QT_TRANSLATE_NOOP("Barrier", "Axes settings"),
                        [this, combo] { m_kinds.erase(combo); });
}

// Call this after setting the combo's index: the index change would run the lambda from watch()
// and erase a text noted before it.
void UnlistedKinds::selected(QComboBox *combo, const QString &kind, bool found)
{
    if (found)
        m_kinds.erase(combo);
    else
        m_kinds[combo] = kind;
}

QString UnlistedKinds::kind(const QComboBox *combo) const
{
    const auto it = m_kinds.find(combo);
    return it != m_kinds.end() ? it->second : combo->currentText();
}

} // namespace orvane::visualization::panelfields
