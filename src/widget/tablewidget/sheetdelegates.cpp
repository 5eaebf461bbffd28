/*
 * Shows table cells as text, opens an editor that fits the type a column stores, and turns what
 * the user leaves in it into a signal. One edit runs createEditor, setEditorData and setModelData
 * in that order. These methods are const and pass their state along in members such as getter,
 * initial, oldvalue and valueindex, so that state describes the editor opened last. The
 * setModelData methods defined here do not write to the model; they emit the edit for a receiver
 * to apply. Typed text becomes numbers through the parsers in the first half, which try a quick
 * route and then a complete one that follows Python's float() and int().
 */
#include "widget/tablewidget/sheetdelegates.h"

#include "lib/frame/column.h"
#include "lib/frame/dtype.h"
#include "lib/value/format.h"
#include "lib/value/shortdecimal.h"
#include "widget/tablewidget/frametablemodel.h"

#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSheetdelegates, "orvane.widget.tablewidget.sheetdelegates")

namespace orvane::gui {

namespace {

// Narrower than the parser: floatOf also reads "5.", "1E5" and "infinity", which this pattern does
// not match. QRegularExpressionValidator matches the whole text, so the pattern needs no anchors.
const char *floatPattern = "[-+]?(([0-9]*[.]?[0-9]+([e][-+]?[0-9]+)?)|(inf)|(nan))";

bool sameValue(const Value &a, const Value &b)
{
    if (a.isNumber() && b.isNumber()) {
        const double x = a.toDouble(), y = b.toDouble();
        // An untouched missing number is no change, although NaN equals nothing.
        if (std::isnan(x) && std::isnan(y))
            return true;
        // Compares the values rather than x and y, because large ints can share a double:
        // 9007199254740993 and 9007199254740992 both convert to the latter.
        return a.equalsNumerically(b);
    }
    return a == b;
}

// An int64 cell as int() gives it: an int whole, a float truncated (0 when no int64 holds it).
int64_t wholeOf(const Value &v)
{
    if (v.isInt() || v.isBool())
        return v.toInt();
    // Text and other values that are no number also end as 0. Truncation goes toward zero, so -2.7
    // gives -2.
    const double d = v.isFloat() ? std::trunc(v.toDouble()) : 0;
    // 2^63 is the first double past the int64 range; NaN fails both tests.
    return d >= -0x1p63 && d < 0x1p63 ? int64_t(d) : 0;
}

// Restores the painter afterwards, so that the text and focus frame drawn next do not inherit the
// missing pen or the fill brush.
void fillCell(QPainter *painter, const QRect &rect, const QBrush &brush)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawRect(rect);
    painter->restore();
}

} // namespace

QStringList typeChoices()
{
    using frame::DType;
    QStringList out;
    // Float32 is not offered here, although the cell delegate shows and edits such columns.
    for (DType t : {DType::Object, DType::Int64, DType::Float64, DType::DateTime64, DType::Bool,
                    DType::Category})
        out << QString::fromStdString(frame::shortDTypeName(t));
    return out;
}

namespace {

// A cell's text as ASCII bytes, blanks trimmed and a sign split off; no non-ASCII character
// reads as a number, so such a text is refused. Short texts stay on the stack.
class NumberText {
public:
    // The pointers may be used only after this returns true. They point into the object's own
    // buffers, so they last as long as it does, and a copy's pointers would still refer to the
    // original.
    bool read(QStringView text)
    {
        const QStringView t = text.trimmed();
        if (t.isEmpty())
            return false;
        char *out = m_small;
        // 64 characters still fit in m_small; 65 go to m_large.
        if (size_t(t.size()) > sizeof m_small) {
            m_large.resize(size_t(t.size()));
            out = m_large.data();
        }
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            if (c > 0x7f)
                return false;
            out[i] = char(c);
        }
        signedFirst = first = out;
        last = out + t.size();
        // Takes one sign at most. "--5" leaves "-5" and a lone "-" leaves an empty range, and both
        // decimalForm and isDigitsOnly refuse these. Reading *first is valid because an empty text
        // has already returned.
        sign = *first == '+' || *first == '-' ? *first++ : 0;
        return true;
    }
    const char *signedFirst = nullptr; // the sign, when there is one
    const char *first = nullptr;       // after the sign
    const char *last = nullptr;
    char sign = 0;

private:
    char m_small[64];
    std::string m_large;
};

// Setting bit 0x20 lowers an ASCII letter, so word must be given in lower-case letters; "NaN" then
// matches "nan".
bool sameWord(const char *first, const char *last, std::string_view word)
{
    if (size_t(last - first) != word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if ((first[i] | 0x20) != word[i])
            return false;
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// [0-9]+[.]?[0-9]*|[.][0-9]+, then an optional e[-+]?[0-9]+, the whole of [first, last).
bool decimalForm(const char *p, const char *last)
{
    const char *digits = p;
    while (p < last && isDigit(*p))
        ++p;
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    bool any = p > digits;
    if (p < last && *p == '.') {
        const char *after = ++p;
        while (p < last && isDigit(*p))
            ++p;
        any = any || p > after;
    }
    if (!any)
        return false;
    if (p < last && (*p | 0x20) == 'e') {
        ++p;
        if (p < last && (*p == '-' || *p == '+'))
            ++p;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused as a
        // whole rather than read as 1.
        const char *exponent = p;
        while (p < last && isDigit(*p))
            ++p;
        if (p == exponent)
            return false;
    }
    return p == last;
}

bool isDigitsOnly(const char *first, const char *last)
{
    // all_of is true for an empty range, so emptiness has to be tested separately.
    return first != last && std::all_of(first, last, isDigit);
}

// Python's float() of the bytes after the sign: digits with an optional point and exponent,
// inf, infinity or nan, any letter case.
std::optional<double> floatOf(const NumberText &t)
{
    const char *first = t.first, *last = t.last;
    // The sign is applied to the finished magnitude, here and at the end, so "-0" gives -0.0.
    if (double quick = 0; readShortDecimal(first, last, quick))
        return t.sign == '-' ? -quick : quick;
    // The form is checked first because from_chars accepts more than wanted here: it would take
    // the second sign in "+-5" and read "nan(abc)".
    if (!decimalForm(first, last) && !sameWord(first, last, "inf") &&
        !sameWord(first, last, "infinity") && !sameWord(first, last, "nan"))
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    // On this error from_chars leaves v unchanged, so the text is read again. The std::string
    // supplies the terminating null that strtod needs and the byte range lacks. 1e400 becomes inf
    // and 1e-400 becomes 0.
    if (ec == std::errc::result_out_of_range) // Python rounds to 0 or inf; so does strtod
        v = std::strtod(std::string(first, last).c_str(), nullptr);
    else if (ec != std::errc() || end != last)
        return std::nullopt;
    return t.sign == '-' ? -v : v;
}

// int() of digits with an optional sign. from_chars reads a minus sign itself, so the int64
// minimum, whose magnitude no int64 holds, reads as well; a plus sign it does not know.
std::optional<int64_t> intOf(const NumberText &t)
{
    if (!isDigitsOnly(t.first, t.last))
        return std::nullopt;
    int64_t v = 0;
    const char *from = t.sign == '-' ? t.signedFirst : t.first;
    const auto [end, ec] = std::from_chars(from, t.last, v);
    // Digits past the range, such as 9223372036854775808, end here; parseNumberView then goes on
    // to read them as a float.
    if (ec != std::errc() || end != t.last)
        return std::nullopt;
    return v;
}

} // namespace

// Empty or unreadable text gives nullopt, while "nan" gives a value that is NaN. Callers have to
// keep the two apart.
std::optional<double> parseFloatView(QStringView text)
{
    NumberText t;
    return t.read(text) ? floatOf(t) : std::nullopt;
}

std::optional<int64_t> parseIntView(QStringView text)
{
    NumberText t;
    return t.read(text) ? intOf(t) : std::nullopt;
}

namespace {

// A sign, digits and at most one point, nothing around them, as most pasted cells are: read
// in one pass over the characters, or none for anything else, which the long way reads.
std::optional<ParsedNumber> plainNumber(QStringView text)
{
    const QChar *p = text.data(), *end = p + text.size();
    const bool negative = p < end && *p == u'-';
    if (p < end && (*p == u'-' || *p == u'+'))
        ++p;
    uint64_t digits = 0;
    // after stays -1 until a point is seen, then counts the digits behind it, which is also how a
    // second point is recognised and refused. For "-12.34" the loop ends with digits 1234, count 4
    // and after 2, so the result is 1234 / 100, negated.
    int count = 0, after = -1;
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        if (c >= u'0' && c <= u'9') {
            // Eighteen nines are below 2^63, so neither the accumulation nor the later cast to
            // int64 can overflow. Leading zeros count too, which merely sends such a text the long
            // way.
            if (++count > 18) // past what int64 always holds
                return std::nullopt;
            digits = digits * 10 + uint64_t(c - u'0');
            if (after >= 0)
                ++after;
        } else if (c == u'.' && after < 0) {
            after = 0;
        } else {
            return std::nullopt;
        }
    }
    // Refuses texts without a digit: an empty one, a lone sign or a lone point.
    if (count == 0)
        return std::nullopt;
    if (after < 0) {
        const int64_t whole = negative ? -int64_t(digits) : int64_t(digits);
        return ParsedNumber{true, whole, whole == 0 && negative ? -0.0 : double(whole)};
    }
    // Up to 15 digits and the matching power of ten are both exact as doubles, so the single
    // division rounds just once and gives the nearest double: "0.1" is 1 / 10. The limit also
    // keeps after, the index into kExactTens, at 15 or below.
    if (count > 15) // past what one division rounds correctly
        return std::nullopt;
    const double real = double(digits) / kExactTens[after];
    return ParsedNumber{false, 0, negative ? -real : real};
}

} // namespace

// Whole numbers are tried before floats, so "12" is flagged as whole while "12." and "1e3" are
// not. The quick and the long route must agree on this, since mere blanks or extra leading zeros
// decide which of them reads a text.
std::optional<ParsedNumber> parseNumberView(QStringView text)
{
    if (const auto quick = plainNumber(text))
        return quick;
    NumberText t;
    if (!t.read(text))
        return std::nullopt;
    if (const auto whole = intOf(t))
        // The same double float() gives: int64 to double rounds to nearest as from_chars does,
        // and "-0" is a negative zero.
        return ParsedNumber{true, *whole, *whole == 0 && t.sign == '-' ? -0.0 : double(*whole)};
    if (const auto real = floatOf(t))
        return ParsedNumber{false, 0, *real};
    return std::nullopt;
}

std::optional<double> parseFloatText(const QString &text)
{
    return parseFloatView(text);
}

std::optional<int64_t> parseIntText(const QString &text)
{
    return parseIntView(text);
}

// --- EditDelegate

EditDelegate::EditDelegate(QObject *parent) : QItemDelegate(parent) {}

// type is the name the model reports and need not fit the value. The number branches therefore
// test the value as well, and a misfit such as text under "float64" falls through to textForm.
// Missing cells and empty texts both give an empty string; paint tells them apart by colour.
QString EditDelegate::cellText(const Value &value, bool missing, const std::string &type,
                               bool float32)
{
    if (missing || (value.isText() && value.text().empty()))
        return {};
    if (type == "float64" && value.isNumber())
        return floatCellText(value.toDouble());
    if (type == "int64" && value.isNumber())
        return QString::number(value.isFloat() ? qlonglong(std::trunc(value.toDouble()))
                                               : qlonglong(value.toInt()));
    if (type == "bool")
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return textForm(value, float32);
}

void EditDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const auto *grid = qobject_cast<const Frametablemodel *>(index.model());
    if (!grid)
        return QItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem opt(option);
    opt.displayAlignment = Qt::AlignVCenter | Qt::AlignHCenter;
    // Qt does not support exceptions passing through its event handling, so a failure ends here as
    // a warning. A background already filled by then stays, without text.
    try {
        const bool missing = grid->pageCellMissing(index.row(), index.column());
        const Value value = grid->pageCell(index.row(), index.column());
        // Missing is tested first, so a missing cell is gray even when its value is an empty text.
        if (missing)
            fillCell(painter, opt.rect, QBrush(Qt::gray));
        else if (value.isText() && value.text().empty())
            fillCell(painter, opt.rect, QBrush(QColor("#D2B48C")));
        // at() below throws when the column has no type entry, and the catch turns that into a
        // warning.
        const auto types = grid->model->dtypes();
        const QString text = cellText(value, missing, types.at(size_t(index.column())),
                                      grid->pageColumnFloat32(index.column()));
        drawDisplay(painter, opt, opt.rect, text);
        drawFocus(painter, opt, opt.rect);
    } catch (const std::exception &e) {
        qCWarning(lcSheetdelegates) << "cannot paint cell:" << e.what();
    }
}

namespace {

// The column as the sheet holds it: the Type row may name a type the data is not (a reader's
// "int32" over int64 cells), and the editor must keep what is there.
const frame::Column &storedColumn(const Frametablemodel *grid, int col)
{
    return grid->viewdf()->data().columnAt(size_t(col));
}

} // namespace

QWidget *EditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    using frame::DType;
    // Cleared before anything can fail. If the fallback editor is returned, no getter for an
    // earlier editor, which may be gone by now, is left behind, and setModelData does nothing.
    getter = nullptr;
    initial.reset();
    try {
        const auto *grid = qobject_cast<const Frametablemodel *>(index.model());
        if (!grid)
            throw std::logic_error("the data grid's model is no page model");
        const frame::Column &col = storedColumn(grid, index.column());
        QWidget *editor = nullptr;
        TypedEditor *typed = nullptr;
        // The same object is kept under two base types: QWidget for Qt and TypedEditor for reading
        // and writing values. Both conversions need the concrete type, which is known only where
        // the editor is created.
        auto make = [&](auto *e) {
            editor = e;
            typed = e;
        };
        switch (col.dtype()) {
        case DType::Int64:
            make(new IntEditer(parent));
            break;
        case DType::Float64:
        case DType::Float32:
            make(new FloatEditer(parent, col.dtype() == DType::Float32));
            break;
        case DType::Bool:
            make(new BoolEditer(parent));
            break;
        case DType::Category:
            make(new CategoryEditer(col.categories().values(), parent));
            break;
        case DType::Object:
        case DType::DateTime64:
            make(new ObjectEditer(parent));
            break;
        }
        // Holds a bare pointer, so the getter may be called only while this editor exists.
        getter = [typed] { return typed->getvalue(); };
        return editor;
    } catch (const std::exception &e) {
        qCWarning(lcSheetdelegates) << e.what();
        return QItemDelegate::createEditor(parent, option, index);
    }
}

void EditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    using frame::DType;
    auto *typed = dynamic_cast<TypedEditor *>(editor);
    const auto *grid = qobject_cast<const Frametablemodel *>(index.model());
    if (!typed || !grid)
        return QItemDelegate::setEditorData(editor, index);
    try {
        // Keeps the cell's value as stored, because the emitted edit carries it as the old value.
        // The editor gets the converted copy in shown.
        oldvalue = grid->pageCell(index.row(), index.column());
        const bool missing = grid->pageCellMissing(index.row(), index.column());
        const DType type = storedColumn(grid, index.column()).dtype();
        // shown must be of a kind the editor's setvalue accepts, since ObjectEditer, for one,
        // throws on anything but text. The word "nan" represents a missing cell outside category
        // columns: FloatEditer reads it back as NaN, and IntEditer finds no int in it and returns
        // nothing.
        Value shown;
        if (type == DType::Category)
            shown = missing ? Value() : oldvalue;
        else if (missing)
            shown = Value("nan");
        else if (type == DType::Int64)
            shown = Value(wholeOf(oldvalue));
        else if (type == DType::Float64 || type == DType::Float32)
            shown = oldvalue.isNumber() ? Value(oldvalue.toDouble()) : Value(0);
        else if (type == DType::Bool)
            shown = Value(oldvalue.toBool());
        else
            shown = Value(oldvalue.str());
        typed->setvalue(shown);
    } catch (const std::exception &e) {
        qCWarning(lcSheetdelegates) << e.what();
    }
    // What the editor gives back untouched: committing that is no edit, whatever the cell
    // held (a number in a text column, a missing category).
    initial = typed->getvalue();
}

void EditDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                const QModelIndex &index) const
{
    const auto *grid = qobject_cast<const Frametablemodel *>(index.model());
    auto *typed = dynamic_cast<TypedEditor *>(editor);
    if (!getter || !grid || !typed)
        return;
    const std::optional<Value> newvalue = getter();
    if (!newvalue) {
        // Having no value is not always worth a message. A lone "-" in an int cell has an empty
        // refusal and is dropped silently, while an out-of-range number is reported with the
        // column's name and stored type.
        if (const QString why = typed->refusal(); !why.isEmpty()) {
            const auto names = grid->model->nameinfo();
            const size_t c = size_t(index.column());
            const QString name = QString::fromStdString(c < names.size() ? names[c] : "");
            const QString type =
                QString::fromStdString(storedColumn(grid, index.column()).dtypeName());
            emit const_cast<EditDelegate *>(this)->refusedSignal(
                tr("Column %1 holds %2 values and cannot hold %3").arg(name, type, why));
        }
        return;
    }
    // initial is what the editor showed and oldvalue what the cell holds; a new value equal to
    // either one is no edit.
    if (initial && sameValue(*newvalue, *initial))
        return;
    if (sameValue(*newvalue, oldvalue))
        return;
    // The index counts within the page that pageCell reads, so realindex converts it before it
    // goes into the edit.
    const auto [row, col] = grid->realindex(index.row(), index.column());
    emit const_cast<EditDelegate *>(this)->editeredSignal(
        SheetEdit{oldvalue, *newvalue, row, col, flag});
}

// --- HeaderviewDelegate

HeaderviewDelegate::HeaderviewDelegate(QObject *parent) : QItemDelegate(parent) {}

void HeaderviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const auto *ht = qobject_cast<const HeadeTBModel *>(index.model());
    if (!index.isValid() || !ht || size_t(index.column()) >= ht->columns.size())
        return;
    QStyleOptionViewItem opt(option);
    opt.displayAlignment = Qt::AlignVCenter | Qt::AlignHCenter;
    const int r = index.row();
    QString text;
    // View rows 1 and 2 read htcell rows 2 and 3, passing over row 1; setEditorData must shift the
    // same way. Row 3 has no stored text and is painted blank in its own colour.
    if (r == 0)
        text = textForm(ht->htcell(0, index.column()));
    else if (r == 1 || r == 2)
        text = textForm(ht->htcell(r + 1, index.column()));
    fillCell(painter, opt.rect, QBrush(QColor(r == 3 ? "#caa0ff" : "#946134")));
    drawDisplay(painter, opt, opt.rect, text);
    drawFocus(painter, opt, opt.rect);
}

QWidget *HeaderviewDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    const int r = index.row();
    if (r == 0 || r == 1 || r == 3) {
        auto *line = new QLineEdit(parent);
        getter = [line] { return line->text(); };
        return line;
    }
    if (r == 2) {
        auto *box = new QComboBox(parent);
        box->addItems(datatype);
        getter = [box] { return box->currentText(); };
        return box;
    }
    // Returning nullptr tells Qt that this row has no editor, and the empty getter makes
    // setModelData return early.
    getter = nullptr;
    return nullptr;
}

void HeaderviewDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const auto *ht = qobject_cast<const HeadeTBModel *>(index.model());
    if (!ht)
        return;
    const int r = index.row(), c = index.column();
    // The function row starts blank each time. oldvalue and valueindex keep whatever an earlier
    // edit left in them, which does no harm because funcsignal carries neither.
    if (r == 3) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(QString());
        return;
    }
    // The same shift as in paint. valueindex keeps the shifted row, so an edit of view row 1 is
    // emitted with row 2.
    const int hrow = r == 0 ? 0 : r + 1;
    oldvalue = ht->htcell(hrow, c);
    valueindex = {hrow, c};
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(textForm(oldvalue));
    else if (auto *box = qobject_cast<QComboBox *>(editor)) {
        const int at =
            oldvalue.isText() ? box->findText(QString::fromStdString(oldvalue.text())) : -1;
        if (at >= 0)
            box->setCurrentIndex(at);
    }
}

void HeaderviewDelegate::setModelData(QWidget *, QAbstractItemModel *,
                                      const QModelIndex &index) const
{
    const auto *ht = qobject_cast<const HeadeTBModel *>(index.model());
    if (!getter || !ht)
        return;
    const QString value = getter();
    const std::string text = value.toStdString();
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    const int r = index.row();
    const QString old = textForm(oldvalue);
    // Qt's setModelData is const; the signals are not.
    auto *self = const_cast<HeaderviewDelegate *>(this);
    if (r == 0) {
        // The list includes the column's own name, so an unchanged name is turned down along with
        // one used by another column. Nothing is emitted in these cases, only the warning is
        // logged.
        const auto names = ht->model->nameinfo();
        if (std::find(names.begin(), names.end(), text) != names.end() || value == old ||
            value.isEmpty()) {
            qCWarning(lcSheetdelegates) << "This name is already existed or name is empty string";
            return;
        }
        emit self->editeredSignal(
            SheetEdit{oldvalue, Value(text), valueindex.first, valueindex.second, flag});
    } else if (r == 2) {
        // A type change has its own signal with the old and new type names, and choosing the type
        // already shown emits nothing.
        if (value != old)
            emit self->updatetypesignal(TypeChange{index.column(), old.toStdString(), text});
    } else if (r == 3) {
        // Emitted for empty text as well, so the receiver has to expect it.
        emit self->funcsignal(FuncEdit{index.column(), text});
    } else {
        // A unit is committed even unchanged: the edit is the user's.
        emit self->editeredSignal(
            SheetEdit{oldvalue, Value(text), valueindex.first, valueindex.second, flag});
    }
}

// --- editors

FloatEditer::FloatEditer(QWidget *parent, bool single) : QLineEdit(parent), m_single(single)
{
    // The validator has the editor as its parent and is deleted with it.
    setValidator(new QRegularExpressionValidator(QRegularExpression(floatPattern), this));
}

void FloatEditer::setvalue(const Value &value)
{
    // A float32 0.1 widened to double is 0.10000000149011612; formatting it as a float32 keeps
    // those extra digits out of the editor.
    if (m_single && value.isNumber())
        return setText(QString::fromStdString(frame::formatFloat32(float(value.toDouble()))));
    setText(textForm(value));
}

QString FloatEditer::refusal() const
{
    const auto v = parseFloatText(text());
    // Tells overflow from a typed infinity. 1e39 is finite as a double but infinite as a float32,
    // so it is refused; "inf" is infinite in both and passes.
    if (m_single && v && std::isinf(float(*v)) && !std::isinf(*v))
        return text().trimmed();
    return {};
}

std::optional<Value> FloatEditer::getvalue() const
{
    const auto v = parseFloatText(text());
    if (!v || !m_single)
        return v ? std::optional<Value>(Value(*v)) : std::nullopt;
    // Rounded to the column's float32, so that it stays one; past its range is no value.
    const float f = float(*v);
    // The same test as in refusal. The two must stay in step, or a value dropped here would go
    // unreported.
    if (std::isinf(f) && !std::isinf(*v))
        return std::nullopt;
    return Value(double(f));
}

IntEditer::IntEditer(QWidget *parent) : QLineEdit(parent)
{
    // Any int64: QIntValidator stops at the 32-bit range; parseIntText checks the rest.
    setValidator(new QRegularExpressionValidator(QRegularExpression("[-+]?[0-9]{0,19}"), this));
}

void IntEditer::setvalue(const Value &value)
{
    setText(textForm(value));
}

QString IntEditer::refusal() const
{
    // Digits that parse as no int64 are past its range (the validator lets only digits in).
    static const QRegularExpression digits("^[-+]?[0-9]+$");
    const QString t = text().trimmed();
    // The validator admits 19 digits, so 9999999999999999999 can be typed although int64 ends at
    // 9223372036854775807; that text is returned as the reason. "12" parses and "-" has no digits,
    // so both give an empty string.
    return digits.match(t).hasMatch() && !parseIntText(t) ? t : QString();
}

std::optional<Value> IntEditer::getvalue() const
{
    const auto v = parseIntText(text());
    return v ? std::optional<Value>(Value(*v)) : std::nullopt;
}

BoolEditer::BoolEditer(QWidget *parent) : QComboBox(parent)
{
    // The order matters: setvalue and getvalue take index 0 as False and index 1 as True.
    addItems({"False", "True"});
}

void BoolEditer::setvalue(const Value &value)
{
    if (value.isBool())
        return setCurrentIndex(value.toBool() ? 1 : 0);
    if (value.isInt() && (value.toInt() == 0 || value.toInt() == 1))
        return setCurrentIndex(int(value.toInt()));
    // Reached by any int other than 0 and 1 as well as by other kinds of value;
    // EditDelegate::setEditorData catches it and logs a warning.
    throw std::invalid_argument("a bool cell cannot show " + value.repr());
}

std::optional<Value> BoolEditer::getvalue() const
{
    return Value(currentIndex() != 0);
}

ObjectEditer::ObjectEditer(QWidget *parent) : QLineEdit(parent) {}

void ObjectEditer::setvalue(const Value &value)
{
    if (!value.isText())
        throw std::invalid_argument("a text cell cannot show " + value.repr());
    setText(QString::fromStdString(value.text()));
}

std::optional<Value> ObjectEditer::getvalue() const
{
    // Always yields a value: a cleared line is an empty text, not a missing cell.
    return Value(text().toStdString());
}

CategoryEditer::CategoryEditer(ValueList categorys, QWidget *parent)
    : QComboBox(parent), categorys(std::move(categorys))
{
    // this-> is needed because the parameter of the same name has been moved from. Items are added
    // in list order, so an index in the box is also an index into categorys.
    for (const Value &c : this->categorys)
        addItem(textForm(c));
}

void CategoryEditer::setvalue(const Value &value)
{
    // A missing cell shows no category, so that committing it untouched keeps it missing.
    if (value.isNone()) {
        setCurrentIndex(-1);
        return;
    }
    // sameValue treats two NaNs as equal, so the extra test keeps a NaN from selecting a category;
    // it ends in the exception instead.
    for (size_t i = 0; i < categorys.size(); ++i)
        if (sameValue(categorys[i], value) && !(value.isFloat() && std::isnan(value.toDouble())))
            return setCurrentIndex(int(i));
    throw std::invalid_argument(value.repr() + " is not among the categories");
}

std::optional<Value> CategoryEditer::getvalue() const
{
    const int i = currentIndex();
    // With nothing selected, as for a missing cell, there is no value, so setModelData returns
    // before emitting an edit.
    if (i < 0 || size_t(i) >= categorys.size())
        return std::nullopt;
    return categorys[size_t(i)];
}

// --- ListDelegate

ListDelegate::ListDelegate(QObject *parent) : QItemDelegate(parent) {}

QWidget *ListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &) const
{
    auto *line = new QLineEdit(parent);
    // Accepts names that start with a letter or underscore, so "df_1" passes while "1df" and an
    // empty line do not.
    line->setValidator(
        new QRegularExpressionValidator(QRegularExpression("^[a-zA-Z_][a-zA-Z0-9_]*$"), line));
    return line;
}

void ListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const auto *list = qobject_cast<const ListModel *>(index.model());
    auto *line = qobject_cast<QLineEdit *>(editor);
    // The text comes from the model's currentdataindex, not from the row in index, which serves
    // only to reach the model. With no current entry the line starts empty.
    if (list && line)
        line->setText(QString::fromStdString(list->model->currentdataindex.value_or("")));
}

} // namespace orvane::gui
