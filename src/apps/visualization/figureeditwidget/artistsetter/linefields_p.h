#pragma once

// The eleven line and marker keys that the line panels, the line dialog and the panels that
// embed a line share, on whichever form holds the widgets: one loader and one reader, so
// that every one of them takes and gives the same dictionary.

#include "lib/value/value.h"

#include <string>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace orvane::visualization {

class ColorLayout;

struct LineFields {
    QLineEdit *linelabeledit = nullptr;
    QDoubleSpinBox *linewidth = nullptr;
    QComboBox *comboBox_linestyle = nullptr;
    QComboBox *comboBox_drawstyle = nullptr;
    ColorLayout *linecolor = nullptr;
    QComboBox *comboBox_markerstyle = nullptr;
    QDoubleSpinBox *markersize = nullptr;
    QDoubleSpinBox *markeredgewidth = nullptr;
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;
    QComboBox *comboBox_fs = nullptr;

    // Makes the three colour fields on `owner` and puts them into rows 5, 10 and 11 of
    // `layout`, the rows the line forms leave empty for them.
    void placeColors(QWidget *owner, QFormLayout *layout);
    // Fills the four choice boxes from the style tables.
    void fillChoices() const;
    // Loads the keys "linelabel" to "fillstyle" in their order; throws std::invalid_argument
    // at the first key that is missing or holds a code its table lacks, naming `where` and
    // the key, the widgets before it loaded. A fill style not listed leaves its box as it is.
    void write(const ValueDict &prefs, const std::string &where) const;
    // The eleven keys, in their order, in a new dictionary.
    ValueDict read() const;
};

} // namespace orvane::visualization
