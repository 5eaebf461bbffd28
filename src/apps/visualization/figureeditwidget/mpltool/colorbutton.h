#pragma once

#include "lib/value/value.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QToolButton;
class QHBoxLayout;

namespace orvane::visualization {

// The colour and font fields that every settings panel and dialog of the figure editor puts
// into its forms. A field keeps the value it was given: read back untouched it returns that
// very value, type and all ("C0" stays "C0", a size of 10 stays int 10), so that an unedited
// panel hands back what it loaded. Only what the user picks is converted: colours to
// "#rrggbbaa", fonts to matplotlib's family, style, weight and size.
//
// The choosers behind the fields are replaceable hooks; by default a colour field opens Qt's
// colour dialog and a font field Qt's font dialog.

// Asks for a colour, starting from the colour text shown; nothing on Cancel. The answer is
// any colour text that matplotlib accepts.
using ColorPicker = std::function<std::optional<QString>(QWidget *parent, const QString &current)>;
// Asks for a whole list of colours, starting from the list shown; nothing on Cancel.
using ColorListPicker =
    std::function<std::optional<QStringList>(QWidget *parent, const QStringList &current)>;
// Asks for a font, starting from the one shown (keys "family", "style", "weight", "size");
// nothing on Cancel. The answer holds the same four keys.
using FontPicker =
    std::function<std::optional<ValueDict>(QWidget *parent, const ValueDict &current)>;

// Installs a chooser; an empty function restores the default. Each returns the previous one.
ColorPicker setColorPicker(ColorPicker picker);
ColorListPicker setColorListPicker(ColorListPicker picker);
FontPicker setFontPicker(FontPicker picker);

// The default choosers: Qt's colour dialog (with alpha) and font dialog.
std::optional<QString> qtColorPicker(QWidget *parent, const QString &current);
std::optional<ValueDict> qtFontPicker(QWidget *parent, const ValueDict &current);

// The text a field shows for a stored colour: a text as it is, a tuple or list of three or
// four fractions as "#rrggbbaa". Throws std::invalid_argument for anything else.
QString colorText(const Value &color);

// One colour: a swatch that opens the colour chooser and a line edit holding the colour text.
class ColorLayout : public QWidget {
    Q_OBJECT
public:
    explicit ColorLayout(QWidget *parent = nullptr);

    // The colour shown: the value last given while the text is unchanged, else the text.
    Value color() const;
    // Shows a stored colour (see colorText); emits nothing.
    void setColor(const Value &color);
    void _initsetcolor(const Value &color) { setColor(color); }
    // Opens the colour chooser, as a click on the swatch does.
    void pick();

    // Holds the colour text; the user may type a colour here. Owned by the field.
    QLineEdit *const lineedit;

signals:
    // The user changed the colour (typed or picked); the text is the new colour.
    void colorChanged(const QString &text);

protected:
    // Sets the tips again in the language switched to.
    void changeEvent(QEvent *event) override;

private:
    void typed();
    void showSwatch();

    QToolButton *m_swatch = nullptr;
    Value m_given = Value("#000000ff");
    QString m_givenText = QStringLiteral("#000000ff");
    QString m_lastGood = QStringLiteral("#000000ff");
};

// An ordered list of colours: one swatch per colour, each opening the colour chooser, and,
// once a list chooser is installed, a button that edits the whole list.
class ColorListLayout : public QWidget {
    Q_OBJECT
public:
    explicit ColorListLayout(QWidget *parent = nullptr);

    // The colours shown: the value last given while no swatch was changed; else the same kind
    // of value (list, tuple, or a single text) holding the colour texts.
    Value color() const;
    // Shows a list or tuple of colours, or a single colour. Throws std::invalid_argument
    // naming the entry that is no colour; the field is unchanged then.
    void setColor(const Value &colors);
    // The colour texts shown.
    QStringList colorTexts() const { return m_texts; }
    // Opens the colour chooser on entry `index`, as a click on its swatch does.
    void pick(int index);
    // Opens the list chooser; false when none is installed.
    bool pickList();

signals:
    void colorChanged();

protected:
    // Sets the tips again in the language switched to.
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QHBoxLayout *m_row = nullptr;
    QToolButton *m_listButton = nullptr;
    std::vector<QToolButton *> m_swatches;
    Value m_given = Value(ValueList{});
    QStringList m_texts;
    bool m_edited = false;
};

// A font: a button showing family, size and weight that opens the font chooser.
class Fontlayout : public QWidget {
    Q_OBJECT
public:
    explicit Fontlayout(QWidget *parent = nullptr);

    // Shows a stored font; the values are kept as given. Throws std::invalid_argument naming
    // the part that is of the wrong kind (family: text or list of texts; style: text;
    // weight: text or number; size: number or text), the field unchanged then.
    void initFont(const Value &family, const Value &style, const Value &weight, const Value &size);
    // The same from a dictionary with the keys "family", "style", "weight", "size".
    void setfont(const ValueDict &font);
    void setfont(const Value &font);
    // The font shown, under "family", "style", "weight", "size".
    ValueDict font() const { return m_font; }
    ValueDict _font() const { return m_font; }
    // Opens the font chooser, as a click on the button does.
    void pick();

signals:
    void fontChanged();

protected:
    // Sets the tips again in the language switched to.
    void changeEvent(QEvent *event) override;

private:
    void showFont();

    QToolButton *m_button = nullptr;
    ValueDict m_font;
};

} // namespace orvane::visualization
