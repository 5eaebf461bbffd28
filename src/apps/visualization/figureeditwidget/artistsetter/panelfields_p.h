#pragma once

// Small readers and writers shared by the axes settings panels of this folder: each names the
// key or field it failed on, so a panel's error says what to mend.

#include "lib/value/value.h"

#include <QDoubleSpinBox>
#include <QString>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

class QAbstractSpinBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace orvane::visualization {
class ColorLayout;
}

namespace orvane::visualization::panelfields {

// The key of axis `letter` for a pattern whose '@' stands for the axis letter ("pad_@l").
std::string key(char letter, std::string_view pattern);
bool isOneOf(const QString &s, std::initializer_list<const char *> names);

// The dictionary a settings value holds; `what` names it in the error.
const ValueDict &asDict(const Value &value, std::string_view what);
// The entry under `key`; throws std::invalid_argument naming `where` and the key when absent.
const Value &need(const ValueDict &dict, std::string_view key, std::string_view where);
// The entry under `key`, which must be a dictionary.
const ValueDict &needDict(const ValueDict &dict, std::string_view key, std::string_view where);
// Item `index` of the sequence under `key`.
const Value &needItem(const ValueDict &dict, std::string_view key, size_t index,
                      std::string_view where);

// Runs `body`, putting `what` (the key) before the message of a value it refused.
template <class F> void named(const std::string &what, F &&body)
{
    try {
        std::forward<F>(body)();
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument(what + ": " + e.what());
    }
}

// Shows a stored colour in a colour field; a value that is no colour is refused naming `key`.
void initColor(ColorLayout *field, const Value &color, const std::string &key);

// Number and whole-number forms that a spin box takes; `what` names the key in the error.
double number(const Value &value, const std::string &what);
int wholeNumber(const Value &value, const std::string &what);
std::string text(const Value &value, const std::string &what);

// Python's float() of a field's text (blanks around the number allowed); throws
// std::invalid_argument naming `field` and the text otherwise.
double parseFloat(const QString &entry, const QString &field);
// The text a number field shows: Python's str of the float ("1e-05", "2.5", "0.0").
QString numberText(double value);

// Selects the item with exactly this text, running the combo's handlers only when the current
// item moves; an absent text changes nothing. False when no item has the text.
bool selectText(QComboBox *combo, const QString &text);

// Sets a spin box from a stored number (a whole number for QSpinBox); Qt clamps to the range.
void setSpin(QDoubleSpinBox *box, const Value &value, const std::string &what);
void setSpin(QSpinBox *box, const Value &value, const std::string &what);

// A number box that shows and keeps every double as Python's str shows it ("1e-05",
// "2.5"): no rounding to a count of decimals, so small limits (currents in amperes) survive.
class ExactDoubleSpinBox : public QDoubleSpinBox {
public:
    explicit ExactDoubleSpinBox(QWidget *parent = nullptr);
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
};

// Puts an ExactDoubleSpinBox with the same name, range, sizes and value in the place of `box`
// inside `layout` (searched with its nested layouts), deletes the old box and points `box`
// at the new one.
void makeExact(QDoubleSpinBox *&box, QLayout *layout);

// Remembers the number each box was given while the box still shows what it was set to: an
// untouched box reads back the stored value with its type (1 stays 1, 0.0 stays 0.0). A value
// outside the box's range is clamped, as the range means, and reads back clamped.
class StoredNumbers {
public:
    // As panelfields::setSpin, remembering the value.
    void setSpin(QDoubleSpinBox *box, const Value &value, const std::string &what);
    void setSpin(QSpinBox *box, const Value &value, const std::string &what);
    Value read(const QDoubleSpinBox *box) const;
    Value read(const QSpinBox *box) const;

private:
    struct Kept {
        Value stored;
        double shown;
    };
    std::map<const QAbstractSpinBox *, Kept> m_kept;
};

// Remembers, per choice, a stored kind that its list lacks, while the choice stays where the
// writer left it: a read-back then gives the stored kind rather than the item shown.
class UnlistedKinds {
public:
    // Clears the memory of `combo` whenever its current item moves.
    void watch(QComboBox *combo, QWidget *context);
    // After a selection by text: remembers `kind` when the combo lacks it, else forgets.
    void selected(QComboBox *combo, const QString &kind, bool found);
    // The kind to read back: the remembered one, else the current text.
    QString kind(const QComboBox *combo) const;

private:
    std::map<const QComboBox *, QString> m_kinds;
};

} // namespace orvane::visualization::panelfields
