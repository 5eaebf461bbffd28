#pragma once

// Small readers and writers shared by the axes settings panels of this folder: each names the
// key or field it failed on, so a panel's error says what to mend.

#include "lib/value/value.h"

#include <QString>

#include <string>
#include <string_view>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace orvane::visualization::panelfields {

// The dictionary a settings value holds; `what` names it in the error.
const ValueDict &asDict(const Value &value, std::string_view what);
// The entry under `key`; throws std::invalid_argument naming `where` and the key when absent.
const Value &need(const ValueDict &dict, std::string_view key, std::string_view where);
// The entry under `key`, which must be a dictionary.
const ValueDict &needDict(const ValueDict &dict, std::string_view key, std::string_view where);
// Item `index` of the sequence under `key`.
const Value &needItem(const ValueDict &dict, std::string_view key, size_t index,
                      std::string_view where);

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

} // namespace orvane::visualization::panelfields
