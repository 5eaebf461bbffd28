#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

// Whether a float's whole part is an int64 (its cast is defined): -2^63 <= d < 2^63, never NaN.
constexpr bool fitsInt64(double d)
{
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

class Value;
using ValueList = std::vector<Value>;

// Insertion-ordered dictionary with text keys, as Python's dict keeps them.
class ValueDict {
public:
    using Entry = std::pair<std::string, Value>;

    ValueDict() = default;
    ValueDict(std::initializer_list<Entry> entries);

    size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const;
    // Pointer to the value under `key`, or null.
    const Value *find(std::string_view key) const;
    Value *find(std::string_view key);
    // Value under `key`; throws std::out_of_range naming the key when absent.
    const Value &at(std::string_view key) const;
    Value &at(std::string_view key);
    // Stores under `key`: a present key keeps its position, a new one is appended.
    void set(std::string key, Value value);
    // Value under `key`, inserting none at the end when absent.
    Value &operator[](std::string_view key);
    // Removes `key`; returns false when it was absent.
    bool erase(std::string_view key);
    // Merges `other` in its order by the rules of set().
    void update(const ValueDict &other);
    std::vector<std::string> keys() const;

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }

    bool operator==(const ValueDict &other) const;

private:
    std::vector<Entry> m_entries;
};

// A numpy array carried inside a value (pickled attributes, object cells).
// Numeric arrays keep their raw little-endian bytes; object arrays keep their elements.
struct NdArray {
    std::string dtype;            // numpy's spelling: "float64", "int64", "bool", "object", "<U20"
    std::vector<int64_t> shape;   // C order
    std::string bytes;            // raw element bytes for numeric and fixed-width text dtypes
    ValueList objects;            // elements for dtype "object"
    bool operator==(const NdArray &other) const = default;
};

// The ordered dynamic value behind every parameter, settings and info dictionary.
// Keeps int apart from float and text, none apart from "", tuple apart from list.
// Copies share lists, dicts and arrays as Python names do; deepCopy() shares nothing.
class Value {
public:
    enum class Type { None, Bool, Int, Float, Text, Bytes, List, Tuple, Dict, Array };

    Value() = default;                       // none
    Value(std::nullptr_t) {}
    Value(bool b) : m_data(b) {}
    Value(int i) : m_data(int64_t(i)) {}
    Value(long i) : m_data(int64_t(i)) {}
    Value(long long i) : m_data(int64_t(i)) {}
    Value(unsigned i) : m_data(int64_t(i)) {}
    Value(double d) : m_data(d) {}
    Value(const char *s) : m_data(std::string(s)) {}
    Value(std::string s) : m_data(std::move(s)) {}
    Value(std::string_view s) : m_data(std::string(s)) {}
    Value(ValueList list) : m_data(ListBox{std::make_shared<ValueList>(std::move(list))}) {}
    Value(ValueDict dict) : m_data(std::make_shared<ValueDict>(std::move(dict))) {}
    Value(NdArray array) : m_data(std::make_shared<NdArray>(std::move(array))) {}

    static Value bytes(std::string raw);
    static Value tuple(ValueList items);
    static Value list(ValueList items) { return Value(std::move(items)); }

    Type type() const;
    bool isNone() const { return type() == Type::None; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isFloat() const { return type() == Type::Float; }
    bool isNumber() const { return isInt() || isFloat() || isBool(); }
    bool isText() const { return type() == Type::Text; }
    bool isBytes() const { return type() == Type::Bytes; }
    bool isList() const { return type() == Type::List; }
    bool isTuple() const { return type() == Type::Tuple; }
    bool isSequence() const { return isList() || isTuple(); }
    bool isDict() const { return type() == Type::Dict; }
    bool isArray() const { return type() == Type::Array; }

    // Accessors throw std::runtime_error naming the expected and the actual type.
    bool toBool() const;           // Python truthiness
    int64_t toInt() const;         // bool and int; float only when integral
    double toDouble() const;       // bool, int, float
    const std::string &text() const;
    const std::string &rawBytes() const;
    const ValueList &items() const;  // list or tuple
    ValueList &items();
    const ValueDict &dict() const;
    ValueDict &dict();
    const NdArray &array() const;
    NdArray &array();

    // Python's repr() and str(): shortest round-trip floats, 'single' quoted texts.
    std::string repr() const;
    // The first `characters` characters of repr(), made without the rest: a value shared
    // many times over costs no more than its cut.
    std::string repr(size_t characters) const;
    std::string str() const;
    // Python's type name: "NoneType", "bool", "int", "float", "str", "bytes", "list", ...
    std::string typeName() const;

    // Deep equality as Python's ==, except that 1 == 1.0 == True holds only via equalsNumerically.
    bool operator==(const Value &other) const;
    bool equalsNumerically(const Value &other) const;

    // Copies that share no list, dict or array with this value.
    Value deepCopy() const;

private:
    struct BytesBox { std::string raw; bool operator==(const BytesBox &) const = default; };
    struct ListBox { std::shared_ptr<ValueList> items; bool tuple = false; };
    std::variant<std::monostate, bool, int64_t, double, std::string, BytesBox, ListBox,
                 std::shared_ptr<ValueDict>, std::shared_ptr<NdArray>>
        m_data;
};

// Defined once Value is complete: some compilers instantiate the entry type in these bodies.
inline size_t ValueDict::size() const
{
    return m_entries.size();
}
inline bool ValueDict::empty() const
{
    return m_entries.empty();
}

// Python's repr() of a float: shortest text that reads back to the same double.
std::string pythonFloatRepr(double d);
// Python's repr() of a str (UTF-8 in; quotes and escapes chosen as CPython does).
std::string pythonTextRepr(std::string_view utf8);
// Python's repr() of a bytes object.
std::string pythonBytesRepr(std::string_view raw);

} // namespace orvane
