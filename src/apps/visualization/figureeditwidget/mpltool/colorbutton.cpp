/*
 * Implements the colour, colour list and font fields of the property pages, along with the
 * replaceable choosers they open. Each field keeps the value it was given and returns it unchanged
 * until an edit really alters it, so opening a page does not rewrite settings. A pick runs through
 * the installed chooser, or Qt's dialog for a single colour or a font, is checked, and only then
 * reaches the members, the display and the change signal. Setting a value from code emits no
 * change signal. The choosers are process-wide and shared by all fields.
 */
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "lib/plot/color.h"
#include "lib/plot/fontspec.h"
#include "widget/basewidget/asker.h"

#include <QColorDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace orvane::visualization {

namespace {

// Each slot holds one function for the whole program, created empty on first use. An empty slot
// means that no chooser is installed, and the code that reads it decides what happens then.
ColorPicker &colorPickerSlot()
{
    static ColorPicker picker;
    return picker;
}

ColorListPicker &colorListPickerSlot()
{
    static ColorListPicker picker;
    return picker;
}

FontPicker &fontPickerSlot()
{
    static FontPicker picker;
    return picker;
}

// The answer comes back as the chooser gave it. Both pick() methods check it with tryRgba() before
// they take it.
std::optional<QString> askColor(QWidget *parent, const QString &current)
{
    const ColorPicker &picker = colorPickerSlot();
    return picker ? picker(parent, current) : qtColorPicker(parent, current);
}

// The first name for each numeric weight, used when a picked weight becomes a name.
const char *weightName(int weight)
{
    // Several names may share a weight, so the order of the table decides which one a number turns
    // into.
    for (const plot::FontWeightName &w : plot::fontWeightNames())
        if (w.weight == weight)
            return w.name;
    // Callers take null as "no name for this weight" and keep the number.
    return nullptr;
}

// Gives the weight as a number whatever its form. An unknown name or a value of another kind
// counts as 400, the normal weight, so showing a font never fails on it.
int numericWeight(const Value &weight)
{
    if (weight.isText()) {
        for (const plot::FontWeightName &w : plot::fontWeightNames())
            if (weight.text() == w.name)
                return w.weight;
        return 400;
    }
    if (weight.isNumber())
        return int(std::lround(weight.toDouble()));
    return 400;
}

// matplotlib's relative font sizes (font_manager.font_scalings) over its default of 10 pt.
double pointSize(const Value &size)
{
    // A number passes through as points, even zero or a negative one; toQFont() filters those out.
    if (size.isNumber())
        return size.toDouble();
    // For example "x-large" gives 10 * 1.44 = 14.4 pt. "larger" and "smaller" are also taken from
    // the default 10 pt here, as no surrounding text size is known.
    static const std::array<std::pair<const char *, double>, 9> scalings{{{"xx-small", 0.579},
                                                                          {"x-small", 0.694},
                                                                          {"small", 0.833},
                                                                          {"medium", 1.0},
                                                                          {"large", 1.2},
                                                                          {"x-large", 1.44},
                                                                          {"xx-large", 1.728},
                                                                          {"larger", 1.2},
                                                                          {"smaller", 0.833}}};
    if (size.isText())
        for (const auto &[name, scale] : scalings)
            if (size.text() == name)
                return 10.0 * scale;
    return 10.0;
}

QString familyText(const Value &family)
{
    if (family.isText())
        return QString::fromStdString(family.text());
    // Of a list of fallback families only the first is used, both for the label and for the QFont.
    if (family.isSequence() && !family.items().empty() && family.items().front().isText())
        return QString::fromStdString(family.items().front().text());
    return QStringLiteral("sans-serif");
}

// Needs all four keys in `font`. The result serves display and the start of Qt's dialog; the
// stored settings are never read back from it.
QFont toQFont(const ValueDict &font)
{
    QFont f;
    f.setFamilies({familyText(font.at("family"))});
    const Value &style = font.at("style");
    if (style.isText() && style.text() == "italic")
        f.setStyle(QFont::StyleItalic);
    else if (style.isText() && style.text() == "oblique")
        f.setStyle(QFont::StyleOblique);
    // QFont takes weights from 1 to 1000, so a weight of 0 becomes 1.
    f.setWeight(QFont::Weight(std::clamp(numericWeight(font.at("weight")), 1, 1000)));
    const double pt = pointSize(font.at("size"));
    // QFont accepts only sizes above zero; for others the font keeps its default size.
    if (pt > 0)
        f.setPointSizeF(pt);
    return f;
}

// A picked value given the kind of the one it replaces: a list family stays a list, a
// numeric weight a number and a named one a name where one exists, a whole-number size an int.
ValueDict conformFont(const ValueDict &old, const ValueDict &picked)
{
    // Checked first so that a chooser's incomplete answer is reported with the name of the absent
    // key, before at() is used on it.
    for (const char *key : {"family", "style", "weight", "size"})
        if (!picked.contains(key))
            throw std::invalid_argument(std::string("font chooser: the answer has no \"") + key +
                                        "\"");
    ValueDict out{{"family", picked.at("family")},
                  {"style", picked.at("style")},
                  {"weight", picked.at("weight")},
                  {"size", picked.at("size")}};
    // With an old family ["DejaVu Sans"], a picked "Arial" becomes ["Arial"].
    const Value &oldFamily = old.at("family");
    if (oldFamily.isList() && out.at("family").isText())
        out.set("family", Value::list({out.at("family")}));
    const Value &oldWeight = old.at("weight");
    const Value &newWeight = out.at("weight");
    // If the table maps "bold" to 700, an old 400 and a picked "bold" give 700, while an old
    // "normal" and a picked 700 give a name. A number without a name stays a number.
    if (oldWeight.isNumber() && newWeight.isText()) {
        out.set("weight", numericWeight(newWeight));
    } else if (oldWeight.isText() && newWeight.isNumber()) {
        if (const char *name = weightName(numericWeight(newWeight)))
            out.set("weight", name);
    }
    const Value &oldSize = old.at("size");
    const Value &newSize = out.at("size");
    // With an old size of 10, a picked 12.0 becomes 12, but 10.5 stays a float because an int
    // would lose the half point.
    if (oldSize.isInt() && newSize.isFloat() &&
        std::floor(newSize.toDouble()) == newSize.toDouble())
        out.set("size", int64_t(newSize.toDouble()));
    return out;
}

// A square swatch of `color` over a checker board, so that transparency shows.
QIcon swatchIcon(const std::optional<plot::Rgba> &color, const QSize &size)
{
    // Squares of 4 pixels alternate by the parity of (x + y) / 4: the one at (0, 0) stays white,
    // (4, 0) is grey and (4, 4) is white again.
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const int cell = 4;
    for (int y = 0; y < size.height(); y += cell)
        for (int x = 0; x < size.width(); x += cell)
            if (((x + y) / cell) % 2)
                p.fillRect(x, y, cell, cell, QColor(204, 204, 204));
    // The painter blends the colour over the board, so an opaque colour hides it and a fully
    // transparent one leaves it as it is.
    if (color) {
        p.fillRect(pm.rect(), QColor::fromRgbF(float(color->r), float(color->g), float(color->b),
                                               float(color->a)));
    } else {
        // Not a colour: a red cross says so.
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(0, 0, size.width(), size.height());
        p.drawLine(size.width(), 0, 0, size.height());
    }
    // The frame goes on last so that neither fill nor cross covers it. drawRect() with a thin pen
    // reaches one pixel beyond the given width and height, hence the -1.
    p.setPen(QColor(96, 96, 96));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

// Turns the exception of plot::toRgba() into an empty result. This is the one test of what counts
// as a colour for typed texts, picked texts and swatches alike.
std::optional<plot::Rgba> tryRgba(const QString &text)
{
    try {
        return plot::toRgba(text.toStdString());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QToolButton *makeSwatch(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(false);
    // A click must move the focus too: the line edit then loses it and finishes its editing, so
    // typed() has dealt with a half-entered text before pick() reads the field.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// Hands back the chooser that was installed, so a caller can put it back later. Installing an
// empty one returns to Qt's dialog.
ColorPicker setColorPicker(ColorPicker picker)
{
    return std::exchange(colorPickerSlot(), std::move(picker));
}

// There is no built-in list dialog to fall back on. With an empty chooser pickList() does nothing
// and the list button hides, though a field already built shows or hides it only at its next
// rebuild().
ColorListPicker setColorListPicker(ColorListPicker picker)
{
    return std::exchange(colorListPickerSlot(), std::move(picker));
}

FontPicker setFontPicker(FontPicker picker)
{
    return std::exchange(fontPickerSlot(), std::move(picker));
}

std::optional<QString> qtColorPicker(QWidget *parent, const QString &current)
{
    // A current text that is no colour does not stop the dialog; it opens on black instead.
    QColor start = Qt::black;
    if (const auto rgba = tryRgba(current))
        start = QColor::fromRgbF(float(rgba->r), float(rgba->g), float(rgba->b), float(rgba->a));
    const QColor c = QColorDialog::getColor(start, parent, QObject::tr("Select Color"),
                                            QColorDialog::ShowAlphaChannel);
    // QColorDialog reports Cancel as an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return QString::fromStdString(
        plot::toHex(plot::Rgba{c.redF(), c.greenF(), c.blueF(), c.alphaF()}, true));
}

std::optional<ValueDict> qtFontPicker(QWidget *parent, const ValueDict &current)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, toQFont(current), parent, QObject::tr("Select Font"));
    if (!ok)
        return std::nullopt;
    const char *style = f.style() == QFont::StyleItalic    ? "italic"
                        : f.style() == QFont::StyleOblique ? "oblique"
                                                           : "normal";
    // A name is preferred where the table has one. conformFont() turns it back into a number if
    // the old weight was one, so the form chosen here is not final.
    Value weight = int(f.weight());
    if (const char *name = weightName(int(f.weight())))
        weight = name;
    return ValueDict{{"family", f.family().toStdString()},
                     {"style", style},
                     {"weight", weight},
                     {"size", f.pointSizeF()}};
}

// Gives the text a field shows for a value. A text passes unchecked, so a stored name that is no
// colour can still be loaded and is marked by the swatch's red cross; number sequences must
// convert or they throw.
QString colorText(const Value &color)
{
    if (color.isText())
        return QString::fromStdString(color.text());
    if (color.isSequence()) {
        // to_rgba's own message names what is wrong with the numbers.
        return QString::fromStdString(plot::toHex(plot::toRgba(color), true));
    }
    throw std::invalid_argument("colour field: " + color.repr() +
                                " is no colour (a text, or three or four numbers in 0..1)");
}

// ---- ColorLayout ----

ColorLayout::ColorLayout(QWidget *parent) : QWidget(parent), lineedit(new QLineEdit(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_swatch = makeSwatch(this);
    row->addWidget(m_swatch);
    row->addWidget(lineedit, 1);
    // With the field's text equal to m_givenText, color() returns the given value from the start.
    lineedit->setText(m_givenText);
    showSwatch();
    gui::connectGuarded(m_swatch, &QToolButton::clicked, this, tr("Colour"), [this] { pick(); });
    gui::connectGuarded(lineedit, &QLineEdit::editingFinished, this, tr("Colour"),
                        [this] { typed(); });
}

Value ColorLayout::color() const
{
    // As long as the text is the one set from the value, the value itself goes back. A tuple (1,
    // 0, 0) thus stays a tuple, though the field shows it as hex text.
    if (lineedit->text() == m_givenText)
        return m_given;
    return Value(lineedit->text().toStdString());
}

void ColorLayout::setColor(const Value &color)
{
    // Converted before any member is touched: a value that throws leaves the field with its former
    // colour.
    const QString text = colorText(color);
    m_given = color;
    m_givenText = text;
    m_lastGood = text;
    lineedit->setText(text);
    showSwatch();
}

void ColorLayout::pick()
{
    const std::optional<QString> picked = askColor(this, lineedit->text());
    // Cancel and an unchanged pick both end here, with no signal.
    if (!picked || *picked == lineedit->text())
        return;
    if (!tryRgba(*picked))
        throw std::invalid_argument(
            tr("colour chooser: \"%1\" is no colour").arg(*picked).toStdString());
    // Setting the text from code does not raise editingFinished, so typed() does not run and
    // colorChanged is emitted once. m_lastGood must therefore be updated here too.
    lineedit->setText(*picked);
    m_lastGood = *picked;
    showSwatch();
    emit colorChanged(*picked);
}

// A typed text is taken when matplotlib reads it as a colour; any other is refused and the
// last good text comes back, so the field never holds what the plot cannot apply.
void ColorLayout::typed()
{
    const QString text = lineedit->text().trimmed();
    // Compared before the colour check, so leaving an untouched field is quiet even if the given
    // text does not read as a colour. Typing " red " over "red" just drops the blanks, with no
    // signal.
    if (text == m_lastGood) {
        lineedit->setText(m_lastGood);
        return;
    }
    if (!tryRgba(text)) {
        // The old text has to be back before the throw, since nothing after it runs.
        lineedit->setText(m_lastGood);
        showSwatch();
        throw std::invalid_argument(tr("colour field: \"%1\" is no colour; kept \"%2\"")
                                        .arg(text, m_lastGood)
                                        .toStdString());
    }
    lineedit->setText(text);
    m_lastGood = text;
    showSwatch();
    emit colorChanged(text);
}

void ColorLayout::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Tooltips are set from code, so a language switch has to set them again; showSwatch() does
    // that along with the icon.
    if (event->type() == QEvent::LanguageChange)
        gui::guarded(this, tr("Colour"), [&] { showSwatch(); });
}

void ColorLayout::showSwatch()
{
    m_swatch->setToolTip(tr("Pick a colour"));
    const auto rgba = tryRgba(lineedit->text());
    m_swatch->setIcon(swatchIcon(rgba, m_swatch->iconSize()));
    lineedit->setToolTip(rgba ? QString() : tr("Not a colour matplotlib knows"));
}

// ---- ColorListLayout ----

ColorListLayout::ColorListLayout(QWidget *parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(2);
    m_listButton = new QToolButton(this);
    m_listButton->setText(QStringLiteral("…"));
    m_listButton->setToolTip(tr("Edit the list of colours"));
    // The stretch and the list button form the fixed end of the row; rebuild() inserts the
    // swatches in front of them.
    m_row->addStretch(1);
    m_row->addWidget(m_listButton);
    gui::connectGuarded(m_listButton, &QToolButton::clicked, this, tr("Colours"),
                        [this] { pickList(); });
    rebuild();
}

void ColorListLayout::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        gui::guarded(this, tr("Colours"),
                     [&] { m_listButton->setToolTip(tr("Edit the list of colours")); });
}

Value ColorListLayout::color() const
{
    // An unedited field returns its value as given, including the form of each entry.
    if (!m_edited)
        return m_given;
    // Once edited, the entries are texts and only the outer form is kept: "red" changed to "blue"
    // stays a single text, and a tuple of names stays a tuple. One colour given as (1, 0, 0) comes
    // back as a tuple with one text.
    if (m_given.isText() && m_texts.size() == 1)
        return Value(m_texts.front().toStdString());
    ValueList items;
    for (const QString &t : m_texts)
        items.emplace_back(t.toStdString());
    return m_given.isTuple() ? Value::tuple(std::move(items)) : Value::list(std::move(items));
}

void ColorListLayout::setColor(const Value &colors)
{
    QStringList texts;
    if (colors.isText()) {
        texts << colorText(colors);
    } else if (colors.isSequence()) {
        // A sequence of numbers is one colour, a sequence of anything else a list of them.
        const ValueList &items = colors.items();
        // The first item decides: [0.1, 0.2, 0.3] is one colour and gets one swatch, ["red",
        // "blue"] gets two. An empty sequence is a list without colours and shows no swatch.
        const bool oneColor = !items.empty() && items.front().isNumber();
        if (oneColor) {
            texts << colorText(colors);
        } else {
            for (size_t i = 0; i < items.size(); ++i) {
                // The message of colorText() does not know the position, so the entry's index,
                // counted from 0, is added here.
                try {
                    texts << colorText(items[i]);
                } catch (const std::exception &e) {
                    throw std::invalid_argument("colour list, entry " + std::to_string(i) + ": " +
                                                e.what());
                }
            }
        }
    } else {
        throw std::invalid_argument("colour list: " + colors.repr() +
                                    " is neither a colour nor a list of colours");
    }
    // Reached only when every entry converted, so a bad entry leaves the former list in place.
    // m_edited is cleared because the new value has not been altered yet.
    m_given = colors;
    m_texts = texts;
    m_edited = false;
    rebuild();
}

void ColorListLayout::pick(int index)
{
    // `index` is the position bound to the swatch when rebuild() made it.
    if (index < 0 || index >= m_texts.size())
        throw std::out_of_range("colour list: no entry " + std::to_string(index));
    const std::optional<QString> picked = askColor(this, m_texts[index]);
    if (!picked || *picked == m_texts[index])
        return;
    if (!tryRgba(*picked))
        throw std::invalid_argument(
            tr("colour chooser: \"%1\" is no colour").arg(*picked).toStdString());
    m_texts[index] = *picked;
    m_edited = true;
    rebuild();
    emit colorChanged();
}

// False means only that no list chooser is installed. Cancel, an unchanged list and a taken one
// all give true.
bool ColorListLayout::pickList()
{
    const ColorListPicker &picker = colorListPickerSlot();
    if (!picker)
        return false;
    const std::optional<QStringList> picked = picker(this, m_texts);
    if (!picked || *picked == m_texts)
        return true;
    // All entries are checked before any is taken, so one bad colour drops the whole answer and
    // keeps the old list.
    for (const QString &t : *picked)
        if (!tryRgba(t))
            throw std::invalid_argument(
                tr("colour list chooser: \"%1\" is no colour").arg(t).toStdString());
    m_texts = *picked;
    m_edited = true;
    rebuild();
    emit colorChanged();
    return true;
}

void ColorListLayout::rebuild()
{
    // Swatches are reused, and surplus ones go from the end, so the index each one holds stays
    // right. It also matters for pick(), which gets here from a swatch's own click: the count is
    // unchanged then, and the clicked button is not deleted.
    while (m_swatches.size() > size_t(m_texts.size())) {
        delete m_swatches.back();
        m_swatches.pop_back();
    }
    while (m_swatches.size() < size_t(m_texts.size())) {
        QToolButton *b = makeSwatch(this);
        // Bound by value at creation. New swatches are added only at the end, so it equals both
        // the position in the row and the index into m_texts.
        const int index = int(m_swatches.size());
        m_row->insertWidget(index, b);
        gui::connectGuarded(b, &QToolButton::clicked, this, tr("Colours"),
                            [this, index] { pick(index); });
        m_swatches.push_back(b);
    }
    for (int i = 0; i < m_texts.size(); ++i) {
        m_swatches[i]->setIcon(swatchIcon(tryRgba(m_texts[i]), m_swatches[i]->iconSize()));
        m_swatches[i]->setToolTip(m_texts[i]);
    }
    // Looked up at each rebuild, since a chooser may be installed or removed while the field
    // exists.
    m_listButton->setVisible(bool(colorListPickerSlot()));
}

// ---- Fontlayout ----

Fontlayout::Fontlayout(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(this);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_button->setToolTip(tr("Pick a font"));
    row->addWidget(m_button);
    // matplotlib's default text font.
    m_font = ValueDict{
        {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "normal"}, {"size", 10.0}};
    showFont();
    gui::connectGuarded(m_button, &QToolButton::clicked, this, tr("Font"), [this] { pick(); });
}

void Fontlayout::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        gui::guarded(this, tr("Font"), [&] { m_button->setToolTip(tr("Pick a font")); });
}

// Checks all four parts, then stores and shows them; a bad part throws and leaves the old font.
// Emits nothing, so loading a page does not count as an edit.
void Fontlayout::initFont(const Value &family, const Value &style, const Value &weight,
                          const Value &size)
{
    // An empty list is refused, as there would be no family to show.
    const bool familyOk =
        family.isText() || (family.isSequence() && !family.items().empty() &&
                            std::all_of(family.items().begin(), family.items().end(),
                                        [](const Value &v) { return v.isText(); }));
    if (!familyOk)
        throw std::invalid_argument("font family " + family.repr() +
                                    " is neither a text nor a list of texts");
    if (!style.isText())
        throw std::invalid_argument("font style " + style.repr() + " is no text");
    // A bool is ruled out by name so that true does not pass as a weight; the size is treated the
    // same way.
    if (!(weight.isText() || (weight.isNumber() && !weight.isBool())))
        throw std::invalid_argument("font weight " + weight.repr() +
                                    " is neither a text nor a number");
    if (!(size.isText() || (size.isNumber() && !size.isBool())))
        throw std::invalid_argument("font size " + size.repr() + " is neither a number nor a text");
    // The new dictionary is complete before it replaces the old one, so the arguments may refer to
    // entries of m_font itself.
    m_font = ValueDict{{"family", family}, {"style", style}, {"weight", weight}, {"size", size}};
    showFont();
}

void Fontlayout::setfont(const ValueDict &font)
{
    // Entries beyond these four are not an error, but they are not kept either.
    for (const char *key : {"family", "style", "weight", "size"})
        if (!font.contains(key))
            throw std::invalid_argument(std::string("font: no \"") + key + "\" entry");
    initFont(font.at("family"), font.at("style"), font.at("weight"), font.at("size"));
}

void Fontlayout::setfont(const Value &font)
{
    if (!font.isDict())
        throw std::invalid_argument("font: " + font.repr() + " is no dictionary");
    setfont(font.dict());
}

void Fontlayout::pick()
{
    const FontPicker &picker = fontPickerSlot();
    const std::optional<ValueDict> picked =
        picker ? picker(this, m_font) : qtFontPicker(this, m_font);
    if (!picked)
        return;
    // The form is matched before comparing, so a dialog that answers 12.0 for a stored 12 counts
    // as no change and sends no signal.
    ValueDict next = conformFont(m_font, *picked);
    if (next == m_font)
        return;
    // Goes through the checks of initFont(), so an ill-formed answer throws before fontChanged is
    // emitted and the field keeps its font.
    setfont(next);
    emit fontChanged();
}

// Writes family and size, then weight and style only where they differ from normal, for instance
// "Arial, 12, bold, italic". A numeric weight is written out even when it is 400.
void Fontlayout::showFont()
{
    const Value &size = m_font.at("size");
    const Value &weight = m_font.at("weight");
    QString text =
        familyText(m_font.at("family")) + QStringLiteral(", ") + QString::fromStdString(size.str());
    if (!(weight.isText() && (weight.text() == "normal" || weight.text() == "regular")))
        text += QStringLiteral(", ") + QString::fromStdString(weight.str());
    const Value &style = m_font.at("style");
    if (style.isText() && style.text() != "normal")
        text += QStringLiteral(", ") + QString::fromStdString(style.text());
    m_button->setText(text);
    QFont shown = toQFont(m_font);
    // The face shows the family and weight; the size stays the panel's. A symbol font (the
    // mathematical ones such as cmex10) has no letters for the field's own text: the field
    // then keeps the panel's family and shows the symbol font by name only.
    const QStringList families = shown.families();
    const QList<QFontDatabase::WritingSystem> writes =
        families.isEmpty() ? QList<QFontDatabase::WritingSystem>{}
                           : QFontDatabase::writingSystems(families.front());
    // An empty answer means the font database knows nothing of the family; it is then left in
    // place and Qt picks a substitute. Only a family known to lack Latin letters is replaced, and
    // only on the button, not in m_font.
    if (!writes.isEmpty() && !writes.contains(QFontDatabase::Latin))
        shown.setFamilies({QWidget::font().family()});
    shown.setPointSizeF(QWidget::font().pointSizeF());
    m_button->setFont(shown);
}

} // namespace orvane::visualization
