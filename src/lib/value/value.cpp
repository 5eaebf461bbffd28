#include "lib/value/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace orvane {

// ---------------------------------------------------------------- ValueDict

ValueDict::ValueDict(std::initializer_list<Entry> entries)
{
    for (const auto &e : entries)
        set(e.first, e.second);
}

bool ValueDict::contains(std::string_view key) const
{
    return find(key) != nullptr;
}

const Value *ValueDict::find(std::string_view key) const
{
    for (const auto &e : m_entries)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

Value *ValueDict::find(std::string_view key)
{
    for (auto &e : m_entries)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

const Value &ValueDict::at(std::string_view key) const
{
    if (const Value *v = find(key))
        return *v;
    throw std::out_of_range("KeyError: '" + std::string(key) + "'");
}

Value &ValueDict::at(std::string_view key)
{
    if (Value *v = find(key))
        return *v;
    throw std::out_of_range("KeyError: '" + std::string(key) + "'");
}

void ValueDict::set(std::string key, Value value)
{
    if (Value *v = find(key)) {
        *v = std::move(value);
        return;
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

Value &ValueDict::operator[](std::string_view key)
{
    if (Value *v = find(key))
        return *v;
    m_entries.emplace_back(std::string(key), Value());
    return m_entries.back().second;
}

bool ValueDict::erase(std::string_view key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->first == key) {
            m_entries.erase(it);
            return true;
        }
    return false;
}

void ValueDict::update(const ValueDict &other)
{
    for (const auto &e : other.m_entries)
        set(e.first, e.second);
}

std::vector<std::string> ValueDict::keys() const
{
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const auto &e : m_entries)
        out.push_back(e.first);
    return out;
}

bool ValueDict::operator==(const ValueDict &other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    // Python's dict equality ignores order.
    for (const auto &e : m_entries) {
        const Value *o = other.find(e.first);
        if (!o || !(*o == e.second))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- Value

Value Value::bytes(std::string raw)
{
    Value v;
    v.m_data = BytesBox{std::move(raw)};
    return v;
}

Value Value::tuple(ValueList items)
{
    Value v;
    v.m_data = ListBox{std::make_shared<ValueList>(std::move(items)), true};
    return v;
}

Value::Type Value::type() const
{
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
    case 8:
        return Type::Array;
    }
    return Type::None;
}

namespace {
[[noreturn]] void typeError(const char *want, const Value &v)
{
    throw std::runtime_error(std::string("expected ") + want + ", got " + v.typeName());
}

std::string floatRepr(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    char buf[64];
    auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string e(buf, sci.ptr);
    size_t ep = e.find('e');
    int exp10 = std::stoi(e.substr(ep + 1));
    // Python switches to exponent notation below 1e-4 and from 1e16 on.
    if (exp10 < -4 || exp10 >= 16) {
        std::string ex = std::to_string(std::abs(exp10));
        if (ex.size() < 2)
            ex = "0" + ex;
        return e.substr(0, ep) + "e" + (exp10 < 0 ? "-" : "+") + ex;
    }
    auto fx = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, fx.ptr);
    if (s.find('.') == std::string::npos)
        s += ".0";
    return s;
}

std::string quoteText(const std::string &s, bool isBytes)
{
    bool hasSingle = s.find('\'') != std::string::npos,
         hasDouble = s.find('"') != std::string::npos;
    char q = hasSingle && !hasDouble ? '"' : '\'';
    std::string out = isBytes ? "b" : "";
    out.push_back(q);
    for (unsigned char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == (unsigned char)q)
            out += std::string("\\") + char(q);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f || (isBytes && c >= 0x80)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out.push_back(char(c));
    }
    out.push_back(q);
    return out;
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
        return std::get<double>(m_data) != 0.0;
    case Type::Text:
        return !std::get<std::string>(m_data).empty();
    case Type::Bytes:
        return !std::get<BytesBox>(m_data).raw.empty();
    case Type::List:
    case Type::Tuple:
        return !std::get<ListBox>(m_data).items->empty();
    case Type::Dict:
        return !std::get<std::shared_ptr<ValueDict>>(m_data)->empty();
    case Type::Array: {
        const auto &a = *std::get<std::shared_ptr<NdArray>>(m_data);
        int64_t n = 1;
        for (int64_t d : a.shape)
            n *= d;
        return n != 0;
    }
    }
    return false;
}

int64_t Value::toInt() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_data) ? 1 : 0;
    case Type::Int:
        return std::get<int64_t>(m_data);
    case Type::Float: {
        double d = std::get<double>(m_data);
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2233720368547758e18)
            return int64_t(d);
        throw std::runtime_error("expected an integral number, got float " + floatRepr(d));
    }
    default:
        typeError("int", *this);
    }
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_data) ? 1.0 : 0.0;
    case Type::Int:
        return double(std::get<int64_t>(m_data));
    case Type::Float:
        return std::get<double>(m_data);
    default:
        typeError("float", *this);
    }
}

const std::string &Value::text() const
{
    if (type() != Type::Text)
        typeError("str", *this);
    return std::get<std::string>(m_data);
}

const std::string &Value::rawBytes() const
{
    if (type() != Type::Bytes)
        typeError("bytes", *this);
    return std::get<BytesBox>(m_data).raw;
}

const ValueList &Value::items() const
{
    if (m_data.index() != 6)
        typeError("list or tuple", *this);
    return *std::get<ListBox>(m_data).items;
}

ValueList &Value::items()
{
    if (m_data.index() != 6)
        typeError("list or tuple", *this);
    return *std::get<ListBox>(m_data).items;
}

const ValueDict &Value::dict() const
{
    if (type() != Type::Dict)
        typeError("dict", *this);
    return *std::get<std::shared_ptr<ValueDict>>(m_data);
}

ValueDict &Value::dict()
{
    if (type() != Type::Dict)
        typeError("dict", *this);
    return *std::get<std::shared_ptr<ValueDict>>(m_data);
}

const NdArray &Value::array() const
{
    if (type() != Type::Array)
        typeError("ndarray", *this);
    return *std::get<std::shared_ptr<NdArray>>(m_data);
}

std::string Value::repr() const
{
    switch (type()) {
    case Type::None:
        return "None";
    case Type::Bool:
        return std::get<bool>(m_data) ? "True" : "False";
    case Type::Int:
        return std::to_string(std::get<int64_t>(m_data));
    case Type::Float:
        return floatRepr(std::get<double>(m_data));
    case Type::Text:
        return quoteText(std::get<std::string>(m_data), false);
    case Type::Bytes:
        return quoteText(std::get<BytesBox>(m_data).raw, true);
    case Type::List:
    case Type::Tuple: {
        const auto &box = std::get<ListBox>(m_data);
        std::string out = box.tuple ? "(" : "[";
        for (size_t i = 0; i < box.items->size(); ++i) {
            if (i)
                out += ", ";
            out += (*box.items)[i].repr();
        }
        if (box.tuple && box.items->size() == 1)
            out += ",";
        out += box.tuple ? ")" : "]";
        return out;
    }
    case Type::Dict: {
        std::string out = "{";
        bool first = true;
        for (const auto &e : *std::get<std::shared_ptr<ValueDict>>(m_data)) {
            if (!first)
                out += ", ";
            first = false;
            out += quoteText(e.first, false) + ": " + e.second.repr();
        }
        return out + "}";
    }
    case Type::Array: {
        const auto &a = *std::get<std::shared_ptr<NdArray>>(m_data);
        std::string shape;
        for (size_t i = 0; i < a.shape.size(); ++i)
            shape += (i ? ", " : "") + std::to_string(a.shape[i]);
        if (a.shape.size() == 1)
            shape += ",";
        return "array(shape=(" + shape + "), dtype=" + a.dtype + ")";
    }
    }
    return "None";
}

std::string Value::str() const
{
    if (type() == Type::Text)
        return std::get<std::string>(m_data);
    return repr();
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
    return "NoneType";
}

bool Value::operator==(const Value &other) const
{
    Type t = type();
    if (t != other.type())
        return false;
    switch (t) {
    case Type::None:
        return true;
    case Type::Bool:
        return std::get<bool>(m_data) == std::get<bool>(other.m_data);
    case Type::Int:
        return std::get<int64_t>(m_data) == std::get<int64_t>(other.m_data);
    case Type::Float:
        return std::get<double>(m_data) == std::get<double>(other.m_data);
    case Type::Text:
        return std::get<std::string>(m_data) == std::get<std::string>(other.m_data);
    case Type::Bytes:
        return std::get<BytesBox>(m_data) == std::get<BytesBox>(other.m_data);
    case Type::List:
    case Type::Tuple: {
        const auto &a = *std::get<ListBox>(m_data).items,
                   &b = *std::get<ListBox>(other.m_data).items;
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }
    case Type::Dict:
        return *std::get<std::shared_ptr<ValueDict>>(m_data) ==
               *std::get<std::shared_ptr<ValueDict>>(other.m_data);
    case Type::Array:
        return *std::get<std::shared_ptr<NdArray>>(m_data) ==
               *std::get<std::shared_ptr<NdArray>>(other.m_data);
    }
    return false;
}

bool Value::equalsNumerically(const Value &other) const
{
    if (isNumber() && other.isNumber()) {
        if (!isFloat() && !other.isFloat())
            return toInt() == other.toInt();
        return toDouble() == other.toDouble();
    }
    if (isSequence() && other.isSequence() && type() == other.type()) {
        const auto &a = items(), &b = other.items();
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!a[i].equalsNumerically(b[i]))
                return false;
        return true;
    }
    return *this == other;
}

Value Value::deepCopy() const
{
    switch (type()) {
    case Type::List:
    case Type::Tuple: {
        const auto &box = std::get<ListBox>(m_data);
        ValueList copy;
        copy.reserve(box.items->size());
        for (const auto &v : *box.items)
            copy.push_back(v.deepCopy());
        return box.tuple ? tuple(std::move(copy)) : Value(std::move(copy));
    }
    case Type::Dict: {
        ValueDict copy;
        for (const auto &e : *std::get<std::shared_ptr<ValueDict>>(m_data))
            copy.set(e.first, e.second.deepCopy());
        return Value(std::move(copy));
    }
    case Type::Array: {
        NdArray copy = *std::get<std::shared_ptr<NdArray>>(m_data);
        for (auto &v : copy.objects)
            v = v.deepCopy();
        return Value(std::move(copy));
    }
    default:
        return *this;
    }
}

} // namespace orvane
