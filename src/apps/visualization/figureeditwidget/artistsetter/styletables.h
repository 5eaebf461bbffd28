#pragma once

// The style choices every artist settings panel offers, fixed once: line styles, draw styles,
// markers, marker fill styles and hatches, each a list of codes (what the settings dictionary
// holds) beside the captions a choice box shows; the position links the two. Each function
// builds its lists anew, so a caller may change what it got.

#include "lib/value/value.h"

#include <QStringList>

#include <string>
#include <vector>

class QComboBox;

namespace orvane::visualization::styletables {

// Codes and their captions, position by position.
struct CodeTable {
    std::vector<Value> codes;
    QStringList captions;
};

// "-", "--", "-.", ":", "None" shown as "Solid", "dashed", "Dash_dot", "Dotted", "None".
CodeTable linestyle();
// "default", "steps-mid", "steps-pre", "steps-post", "steps": codes and captions alike.
QStringList drawstyle();
// The 38 markers in the plotting library's order: text codes, then the tick and caret markers
// whose codes are the integers 0 to 11 (not the texts "0" to "11"), last "None" ("nothing").
CodeTable markerstyle();
// "full", "left", "right", "bottom", "top", "none".
QStringList fillstyle();
// The 21 hatch patterns: first no pattern (shown as the empty item), then the twenty texts.
QStringList hatchstyle();
// The position of a stored hatch: none and "" are the first entry; -1 for a text not listed.
int hatchIndex(const Value &hatch);

// The position of `code` among `codes`: a text matches only the same text, a number only a
// number of equal value (the integer 1 and the text "1" are different markers). -1 if absent.
int codeIndex(const std::vector<Value> &codes, const Value &code);
// The same position, or std::invalid_argument naming `key` and the refused value, as
// writesetting reports a code its table lacks.
int needCode(const std::vector<Value> &codes, const Value &code, const std::string &key);
// The same for the plain lists (drawstyle, fillstyle, hatchstyle): a text equal to an entry.
int needEntry(const QStringList &entries, const Value &code, const std::string &key);

// Fills an empty choice box with the captions of a table.
void fillChoices(QComboBox *combo, const QStringList &captions);
// Fills an empty choice box with the 38 marker captions, each item with its picture
// ":/marker/<caption>.svg" (drawn once per process and shared by every box), items 30 pixels
// high in a list view.
void fillMarkerChoices(QComboBox *combo);
// The same captions and pictures in the box's own popup, rows at their natural height.
void fillMarkerItems(QComboBox *combo);

// Selects the position of `code` in `table` on `combo`; throws as needCode does.
void selectCode(QComboBox *combo, const std::vector<Value> &codes, const Value &code,
                const std::string &key);
// Selects the entry equal to the text `code`; throws as needEntry does.
void selectEntry(QComboBox *combo, const QStringList &entries, const Value &code,
                 const std::string &key);
// Selects the item whose text equals `code` when there is one; any other value (another text,
// a number, none) leaves the selection as it is, as a choice box given an unknown text does.
void selectText(QComboBox *combo, const Value &code);
// The code at the combo's current position (the first when nothing is current).
Value codeAt(const QComboBox *combo, const std::vector<Value> &codes);
QString entryAt(const QComboBox *combo, const QStringList &entries);

} // namespace orvane::visualization::styletables
