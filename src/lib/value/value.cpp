/*
 * Implements an insertion-ordered dictionary and a dynamic value that follow Python's rules for
 * truth, conversion, printing and equality. A value holds one alternative of a variant, and type()
 * turns the variant's index into the tag that the switches here branch on; the typed accessors
 * read the alternative and throw through wrongType() on a mismatch. Lists, dictionaries and arrays
 * sit behind shared pointers, so a change made through one copy of a value shows in the others
 * until deepCopy() separates them. Printing and comparing walk nested values recursively: printing
 * carries one context that stops cycles and limits output, and comparing carries a compile-time
 * flag that says whether 1 equals 1.0.
 */
#include "lib/value/value.h"
#include "lib/value/characters.h"

#include "lib/value/dtype_p.h"
#include "lib/value/utf8_p.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace orvane {

// ---- ValueDict ----

ValueDict::ValueDict(std::initializer_list<Entry> entries)
{
    // Going through set() keeps keys unique: {a: 1, b: 2, a: 3} becomes {a: 3, b: 2}, the last
    // value in the first position.
    for (const Entry &e : entries)
        set(e.first, e.second);
}

bool ValueDict::contains(std::string_view key) const
{
    return find(key) != nullptr;
}

// A linear scan in insertion order, so the cost grows with the number of entries. The pointer
// leads into m_entries and is good only until an entry is added or erased, since either can move
// the others.
const Value *ValueDict::find(std::string_view key) const
{
    for (const Entry &e : m_entries)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

Value *ValueDict::find(std::string_view key)
{
    for (Entry &e : m_entries)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

// The key goes through pythonTextRepr(), so the message shows it quoted, with control characters
// escaped.
const Value &ValueDict::at(std::string_view key) const
{
    if (const Value *v = find(key))
        return *v;
    throw std::out_of_range("key " + pythonTextRepr(key) + " is not in the dictionary");
}

Value &ValueDict::at(std::string_view key)
{
    if (Value *v = find(key))
        return *v;
    throw std::out_of_range("key " + pythonTextRepr(key) + " is not in the dictionary");
}

// Both arguments are taken by value, so storing a copy of a value from this same dictionary works:
// the copy exists before the vector can grow and move its entries.
void ValueDict::set(std::string key, Value value)
{
    if (Value *v = find(key)) {
        *v = std::move(value);
        return;
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

// The returned reference points into the vector, so a later insertion or erase can leave it
// dangling.
Value &ValueDict::operator[](std::string_view key)
{
    if (Value *v = find(key))
        return *v;
    m_entries.emplace_back(std::string(key), Value());
    return m_entries.back().second;
}

bool ValueDict::erase(std::string_view key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            // The iterator is invalid after the erase, so the loop must end here; as keys are
            // unique, there is no second match to look for.
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

// Values are copied as Value copies, so a list or dictionary stored in `other` is shared with this
// one afterwards.
void ValueDict::update(const ValueDict &other)
{
    if (&other == this)
        return;
    for (const Entry &e : other.m_entries)
        set(e.first, e.second);
}

std::vector<std::string> ValueDict::keys() const
{
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.push_back(e.first);
    return out;
}

// Python's dict == ignores order.
bool ValueDict::operator==(const ValueDict &other) const
{
    // With equal sizes and unique keys on both sides, finding each key of one in the other is
    // enough; no reverse pass is needed.
    if (size() != other.size())
        return false;
    for (const Entry &e : m_entries) {
        const Value *v = other.find(e.first);
        if (!v || !(*v == e.second))
            return false;
    }
    return true;
}

// ---- Value ----

Value Value::bytes(std::string raw)
{
    Value v;
    // The box makes bytes a separate variant alternative from text, although both are held in a
    // std::string.
    v.m_data = BytesBox{std::move(raw)};
    return v;
}

// Tuples and lists use the same storage; only the flag set here tells them apart when type() is
// asked.
Value Value::tuple(ValueList items)
{
    Value v;
    v.m_data = ListBox{std::make_shared<ValueList>(std::move(items)), true};
    return v;
}

Value::Type Value::type() const
{
    // The case numbers are positions in the variant declared for m_data, so reordering or
    // inserting an alternative there means renumbering here. Index 6 alone stands for two types,
    // split by the tuple flag.
    switch (m_data.index()) {
    case 0:
        return Type::None;
    case 1:
        return Type::Bool;
    case 2:
        return Type::Int;
    case 3:
        return Type::Float;
    case 4:
        return Type::Text;
    case 5:
        return Type::Bytes;
    case 6:
        return std::get<ListBox>(m_data).tuple ? Type::Tuple : Type::List;
    case 7:
        return Type::Dict;
    default:
        return Type::Array;
    }
}

namespace {

// Never returns, which is why the accessors can end with a call to it and no return statement. The
// message holds the value's whole repr, however long.
[[noreturn]] void wrongType(const char *expected, const Value &v)
{
    throw std::runtime_error(std::string("expected ") + expected + ", got " + v.typeName() + " " +
                             v.repr());
}

} // namespace

bool Value::toBool() const
{
    switch (type()) {
    case Type::None:
        return false;
    case Type::Bool:
        return std::get<bool>(m_data);
    case Type::Int:
        return std::get<int64_t>(m_data) != 0;
    case Type::Float:
        // NaN differs from 0.0 and so counts as true, as in Python; -0.0 counts as false.
        return std::get<double>(m_data) != 0.0;
    case Type::Text:
        return !std::get<std::string>(m_data).empty();
    case Type::Bytes:
        return !std::get<BytesBox>(m_data).raw.empty();
    case Type::List:
    case Type::Tuple:
        return !items().empty();
    case Type::Dict:
        return !dict().empty();
    // As in numpy, only an array of one element has a truth value of its own, which is that
    // element's; an empty one is false and a longer one throws.
    case Type::Array: {
        const NdArray &a = array();
        const int64_t n = detail::elementCount(a.shape);
        if (n == 0)
            return false;
        if (n > 1)
            throw std::runtime_error("The truth value of an array with more than one element is "
                                     "ambiguous. Use a.any() or a.all()");
        return detail::arrayElement(a, 0).toBool();
    }
    }
    return false;
}

// 3.0 gives 3, while 2.5, NaN, infinity and 1e19 throw. The range is tested before the cast
// because casting a double that does not fit is undefined behaviour.
int64_t Value::toInt() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_data) ? 1 : 0;
    case Type::Int:
        return std::get<int64_t>(m_data);
    case Type::Float: {
        const double d = std::get<double>(m_data);
        // 2^63 is the first double beyond int64.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
        wrongType("an integral number", *this);
    }
    default:
        wrongType("int", *this);
    }
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_data) ? 1.0 : 0.0;
    case Type::Int:
        // Integers beyond 2^53 in magnitude may be rounded here, which is why numbersEqual() does
        // not compare an int with a float this way.
        return static_cast<double>(std::get<int64_t>(m_data));
    case Type::Float:
        return std::get<double>(m_data);
    default:
        wrongType("float", *this);
    }
}

const std::string &Value::text() const
{
    if (const auto *s = std::get_if<std::string>(&m_data))
        return *s;
    wrongType("str", *this);
}

const std::string &Value::rawBytes() const
{
    if (const auto *b = std::get_if<BytesBox>(&m_data))
        return b->raw;
    wrongType("bytes", *this);
}

const ValueList &Value::items() const
{
    if (const auto *l = std::get_if<ListBox>(&m_data))
        return *l->items;
    wrongType("list or tuple", *this);
}

// Gives the shared list itself, not a copy: appending to it is seen by every Value copied from
// this one. The mutable dict() and array() behave the same way.
ValueList &Value::items()
{
    if (auto *l = std::get_if<ListBox>(&m_data))
        return *l->items;
    wrongType("list or tuple", *this);
}

const ValueDict &Value::dict() const
{
    if (const auto *d = std::get_if<std::shared_ptr<ValueDict>>(&m_data))
        return **d;
    wrongType("dict", *this);
}

ValueDict &Value::dict()
{
    if (auto *d = std::get_if<std::shared_ptr<ValueDict>>(&m_data))
        return **d;
    wrongType("dict", *this);
}

const NdArray &Value::array() const
{
    if (const auto *a = std::get_if<std::shared_ptr<NdArray>>(&m_data))
        return **a;
    wrongType("ndarray", *this);
}

NdArray &Value::array()
{
    if (auto *a = std::get_if<std::shared_ptr<NdArray>>(&m_data))
        return **a;
    wrongType("ndarray", *this);
}

std::string Value::typeName() const
{
    switch (type()) {
    case Type::None:
        return "NoneType";
    case Type::Bool:
        return "bool";
    case Type::Int:
        return "int";
    case Type::Float:
        return "float";
    case Type::Text:
        return "str";
    case Type::Bytes:
        return "bytes";
    case Type::List:
        return "list";
    case Type::Tuple:
        return "tuple";
    case Type::Dict:
        return "dict";
    case Type::Array:
        return "ndarray";
    }
    return "?";
}

// ---- repr ----

std::string pythonFloatRepr(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "inf" : "-inf";
    char buf[64];
    // Without a precision argument to_chars writes the fewest digits that read back to the same
    // double. At most 17 digits, a sign, a point and an exponent are written, so the buffer cannot
    // run out.
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    const std::string_view sci(buf, res.ptr - buf);
    // "-d.ddde+XX" -> sign, digits, exponent
    size_t pos = 0;
    std::string out;
    if (sci[0] == '-') {
        out += '-';
        pos = 1;
    }
    const size_t e = sci.find('e');
    std::string digits;
    for (size_t i = pos; i < e; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    int exp = 0;
    // from_chars accepts a minus but not a plus, so only a plus is stepped over.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
    const int n = static_cast<int>(digits.size());
    // Where the decimal point falls, counted from the start of `digits`. 1234.5 arrives as
    // 1.2345e+03, so digits is 12345, exp is 3 and decpt is 4: four digits go before the point and
    // one after.
    const int decpt = exp + 1;
    // CPython's repr switches to exponent form outside 1e-4 <= |d| < 1e16.
    if (decpt <= -4 || decpt > 16) {
        // 1e16 has decpt 17 and prints as 1e+16; 0.00001 has decpt -4 and prints as 1e-05, the
        // exponent padded to two digits.
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += exp < 0 ? '-' : '+';
        const int a = exp < 0 ? -exp : exp;
        if (a < 10)
            out += '0';
        out += std::to_string(a);
    } else if (decpt <= 0) {
        // 0.0001 has decpt -3, so three zeros follow the point before its single digit.
        out += "0.";
        out.append(size_t(-decpt), '0');
        out += digits;
    } else if (decpt >= n) {
        // The digits end before the point, so zeros fill the gap: 1500 has digits 15 and decpt 4
        // and becomes 1500.0. The trailing .0 keeps a whole float from reading as an int.
        out += digits;
        out.append(size_t(decpt - n), '0');
        out += ".0";
    } else {
        out.append(digits, 0, size_t(decpt));
        out += '.';
        out.append(digits, size_t(decpt));
    }
    return out;
}

namespace {

// Writes exactly `width` hex digits, highest first, with leading zeros: value 0x1B with prefix x
// and width 2 gives \x1b. Bits above the width are dropped, so callers choose a width that holds
// the value.
void appendHexEscape(std::string &out, char prefix, uint32_t value, int width)
{
    static const char hex[] = "0123456789abcdef";
    out += '\\';
    out += prefix;
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

// Double quotes are used only when the text has a single quote and no double one. With both
// present, single quotes are used and the inner ones escaped. Searching bytes is enough for UTF-8,
// where an ASCII byte is never part of a longer sequence.
char chooseQuote(std::string_view s)
{
    const bool single = s.find('\'') != std::string_view::npos;
    const bool dbl = s.find('"') != std::string_view::npos;
    return single && !dbl ? '"' : '\'';
}

} // namespace

std::string pythonTextRepr(std::string_view utf8)
{
    const char quote = chooseQuote(utf8);
    std::string out;
    out.reserve(utf8.size() + 2);
    out += quote;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = detail::nextCodePoint(utf8, pos);
        // Tested before the ASCII branch, which would write these characters unescaped. Only the
        // chosen quote is escaped; the other kind passes through.
        if (cp == char32_t(quote) || cp == '\\') {
            out += '\\';
            out += char(cp);
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp < 0x20 || cp == 0x7F) {
            appendHexEscape(out, 'x', cp, 2);
        } else if (cp < 0x7F) {
            out += char(cp);
        } else if (!detail::isPrintable(cp)) {
            if (cp <= 0xFF)
                appendHexEscape(out, 'x', cp, 2);
            else if (cp <= 0xFFFF)
                appendHexEscape(out, 'u', cp, 4);
            else
                appendHexEscape(out, 'U', cp, 8);
        } else {
            detail::appendUtf8(out, cp);
        }
    }
    out += quote;
    return out;
}

// Works on single bytes with no decoding: whatever lies outside printable ASCII is written as
// \xNN, even where the bytes would form valid UTF-8.
std::string pythonBytesRepr(std::string_view raw)
{
    const char quote = chooseQuote(raw);
    std::string out = "b";
    out += quote;
    for (const char ch : raw) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == static_cast<unsigned char>(quote) || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            appendHexEscape(out, 'x', c, 2);
        } else {
            out += ch;
        }
    }
    out += quote;
    return out;
}

namespace {

// Containers on the current repr path, so a list that holds itself prints [...] as Python's does.
struct ReprContext {
    // Addresses are removed again when a container is finished, so a list that appears twice side
    // by side prints in full both times; only one nested in itself is shortened.
    std::unordered_set<const void *> active;
    // Output past this many bytes is not made.
    size_t budget = std::numeric_limits<size_t>::max();
    // Tested between elements, not within one, so the output can pass the budget by a long text
    // and by closing brackets; repr(characters) makes the exact cut.
    bool spent(const std::string &out) const { return out.size() >= budget; }
};

void reprInto(const Value &v, std::string &out, ReprContext &ctx);

// Leaves out the three dtypes listed first and quotes the others by name: a <U20 array ends in
// dtype='<U20'.
std::string dtypeReprSuffix(const NdArray &a)
{
    if (a.dtype == "float64" || a.dtype == "int64" || a.dtype == "bool")
        return "";
    if (a.dtype == "object")
        return ", dtype=object";
    return ", dtype='" + a.dtype + "'";
}

void arrayReprInto(const NdArray &a, std::string &out, ReprContext &ctx)
{
    // numpy's layout for one dimension; higher ranks are shown flat with their shape.
    int64_t n = 0;
    // A shape whose element count cannot be computed is shown as such instead of throwing, because
    // wrongType() builds its error messages from this text.
    try {
        n = detail::elementCount(a.shape);
    } catch (const std::exception &) {
        out += "array(<bad shape>)";
        return;
    }
    out += "array([";
    const bool object = a.dtype == "object";
    for (int64_t i = 0; i < n && !ctx.spent(out); ++i) {
        if (i)
            out += ", ";
        if (object) {
            // The shape may promise more elements than are stored; the missing ones print as
            // nothing between the commas.
            if (size_t(i) < a.objects.size())
                reprInto(a.objects[size_t(i)], out, ctx);
            continue;
        }
        try {
            const Value e = detail::arrayElement(a, i);
            if (e.isBool())
                out += e.toBool() ? " True" : "False";
            else if (e.isFloat())
                out += pythonFloatRepr(e.toDouble());
            else
                reprInto(e, out, ctx);
        } catch (const std::exception &) {
            // An element that cannot be decoded becomes a question mark, and the rest of the array
            // is still printed.
            out += "?";
        }
    }
    out += "]";
    if (a.shape.size() != 1) {
        out += ", shape=(";
        for (size_t i = 0; i < a.shape.size(); ++i)
            out += (i ? ", " : "") + std::to_string(a.shape[i]);
        out += a.shape.size() == 1 ? ",)" : ")";
    }
    out += dtypeReprSuffix(a) + ")";
}

void reprInto(const Value &v, std::string &out, ReprContext &ctx)
{
    if (ctx.spent(out))
        return;
    switch (v.type()) {
    case Value::Type::None:
        out += "None";
        return;
    case Value::Type::Bool:
        out += v.toBool() ? "True" : "False";
        return;
    case Value::Type::Int:
        out += std::to_string(v.toInt());
        return;
    case Value::Type::Float:
        out += pythonFloatRepr(v.toDouble());
        return;
    case Value::Type::Text:
        out += pythonTextRepr(v.text());
        return;
    case Value::Type::Bytes:
        out += pythonBytesRepr(v.rawBytes());
        return;
    case Value::Type::List:
    case Value::Type::Tuple: {
        const ValueList &items = v.items();
        const bool tuple = v.isTuple();
        // The key is the address of the shared list, not of the Value, so another Value that
        // shares this list is recognised too. A list whose only item is itself prints as [[...]].
        if (!ctx.active.insert(&items).second) {
            out += tuple ? "(...)" : "[...]";
            return;
        }
        out += tuple ? '(' : '[';
        for (size_t i = 0; i < items.size() && !ctx.spent(out); ++i) {
            if (i)
                out += ", ";
            reprInto(items[i], out, ctx);
        }
        // A tuple of one needs its comma, (1,), or it would read as a parenthesised value.
        if (tuple && items.size() == 1)
            out += ',';
        out += tuple ? ')' : ']';
        ctx.active.erase(&items);
        return;
    }
    case Value::Type::Dict: {
        const ValueDict &d = v.dict();
        if (!ctx.active.insert(&d).second) {
            out += "{...}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto &[key, item] : d) {
            if (ctx.spent(out))
                break;
            if (!first)
                out += ", ";
            first = false;
            out += pythonTextRepr(key);
            out += ": ";
            reprInto(item, out, ctx);
        }
        out += '}';
        ctx.active.erase(&d);
        return;
    }
    case Value::Type::Array: {
        const NdArray &a = v.array();
        if (!ctx.active.insert(&a).second) {
            out += "array(...)";
            return;
        }
        arrayReprInto(a, out, ctx);
        ctx.active.erase(&a);
        return;
    }
    }
}

} // namespace

std::string Value::repr() const
{
    std::string out;
    ReprContext ctx;
    reprInto(*this, out, ctx);
    return out;
}

std::string Value::repr(size_t characters) const
{
    std::string out;
    ReprContext ctx;
    // A character is at most four bytes.
    ctx.budget =
        characters > (std::numeric_limits<size_t>::max() - 4) / 4 ? ctx.budget : characters * 4 + 4;
    reprInto(*this, out, ctx);
    return leftCharacters(out, characters);
}

// Only a text at the top level loses its quotes; texts inside a list or dictionary keep them,
// since those go through repr().
std::string Value::str() const
{
    if (isText())
        return text();
    return repr();
}

// ---- equality ----

namespace {

bool sameFloat(double a, double b)
{
    // NaN equals NaN here, as Python's containers find the same float object equal to itself.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Bools take part as 0 and 1. Both arguments must be numbers, or the conversions throw.
bool numbersEqual(const Value &a, const Value &b)
{
    if (a.isFloat() || b.isFloat()) {
        if (a.isFloat() && b.isFloat())
            return sameFloat(a.toDouble(), b.toDouble());
        // int vs float: exact, as Python compares them (no rounding of the int).
        const double d = a.isFloat() ? a.toDouble() : b.toDouble();
        const int64_t i = a.isFloat() ? b.toInt() : a.toInt();
        // Rules out what no int64 can equal, and keeps the cast below defined.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0)
            return false;
        // Casting the float keeps the test exact: 9007199254740993 differs from
        // 9007199254740992.0, though turning the int into a double would round it to the same
        // number.
        return static_cast<int64_t>(d) == i;
    }
    return a.toInt() == b.toInt();
}

// Declared ahead because equalLists() and equalValues() call each other. Numeric is passed down
// unchanged, so the chosen rule holds at every depth.
template <bool Numeric> bool equalValues(const Value &a, const Value &b);

template <bool Numeric> bool equalLists(const ValueList &a, const ValueList &b)
{
    // A list shared by both sides is equal to itself without a walk, in keeping with NaN counting
    // as equal to NaN.
    if (&a == &b)
        return true;
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!equalValues<Numeric>(a[i], b[i]))
            return false;
    return true;
}

template <bool Numeric> bool equalValues(const Value &a, const Value &b)
{
    if (Numeric && a.isNumber() && b.isNumber())
        return numbersEqual(a, b);
    // Reached under the strict rule or when a side is not a number. A list never equals a tuple
    // with the same items, nor text equal bytes.
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Value::Type::None:
        return true;
    case Value::Type::Bool:
        return a.toBool() == b.toBool();
    case Value::Type::Int:
        return a.toInt() == b.toInt();
    case Value::Type::Float:
        return sameFloat(a.toDouble(), b.toDouble());
    case Value::Type::Text:
        return a.text() == b.text();
    case Value::Type::Bytes:
        return a.rawBytes() == b.rawBytes();
    case Value::Type::List:
    case Value::Type::Tuple:
        return equalLists<Numeric>(a.items(), b.items());
    case Value::Type::Dict: {
        const ValueDict &x = a.dict();
        const ValueDict &y = b.dict();
        if (&x == &y)
            return true;
        if (x.size() != y.size())
            return false;
        // Compares entries here instead of with ValueDict's own ==, which would apply the strict
        // rule to the items even when Numeric is true. Order is ignored, as there.
        for (const auto &[key, item] : x) {
            const Value *other = y.find(key);
            if (!other || !equalValues<Numeric>(item, *other))
                return false;
        }
        return true;
    }
    case Value::Type::Array: {
        const NdArray &x = a.array();
        const NdArray &y = b.array();
        if (&x == &y)
            return true;
        // Element bytes are compared as stored and dtypes must match even when Numeric is true. So
        // 0.0 and -0.0 are equal as floats but not inside numeric arrays, and an int64 array never
        // equals a float64 one.
        return x.dtype == y.dtype && x.shape == y.shape && x.bytes == y.bytes &&
               equalLists<Numeric>(x.objects, y.objects);
    }
    }
    return false;
}

} // namespace

bool Value::operator==(const Value &other) const
{
    return equalValues<false>(*this, other);
}

bool Value::equalsNumerically(const Value &other) const
{
    return equalValues<true>(*this, other);
}

// Each occurrence is copied on its own: a list held twice by this value becomes two separate lists
// in the copy.
Value Value::deepCopy() const
{
    switch (type()) {
    case Type::List:
    case Type::Tuple: {
        ValueList copy;
        copy.reserve(items().size());
        for (const Value &item : items())
            copy.push_back(item.deepCopy());
        return isTuple() ? Value::tuple(std::move(copy)) : Value(std::move(copy));
    }
    case Type::Dict: {
        ValueDict copy;
        for (const auto &[key, item] : dict())
            copy.set(key, item.deepCopy());
        return Value(std::move(copy));
    }
    case Type::Array: {
        NdArray copy = array();
        // Copying the array duplicates its bytes and its vector of elements, but those elements
        // still share their own lists and dictionaries until each is replaced by a deep copy.
        for (Value &item : copy.objects)
            item = item.deepCopy();
        return Value(std::move(copy));
    }
    default:
        // The remaining types live inside the variant itself, so a plain copy already shares
        // nothing.
        return *this;
    }
}

} // namespace orvane
