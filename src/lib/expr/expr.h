#pragma once

#include "lib/value/value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::expr {

// Element types the evaluator computes in, with numpy's names (kindName). Int32 arises from
// small integer constants, as numexpr types them; Object holds frame object cells (texts).
enum class Kind : uint8_t { Bool, Int32, Int64, Float32, Float64, Object };
std::string_view kindName(Kind kind);

// A one-dimensional typed array: either a view on storage the caller keeps alive during
// evaluation, or owning its cells. Bool cells are bytes 0/1. A scalar array has one cell and
// stands for the 0-d result of a constant expression or a reduction.
class Array {
public:
    Array() = default;

    static Array view(std::span<const double> v) { return make(Kind::Float64, v.data(), v.size()); }
    static Array view(std::span<const float> v) { return make(Kind::Float32, v.data(), v.size()); }
    static Array view(std::span<const int64_t> v) { return make(Kind::Int64, v.data(), v.size()); }
    static Array view(std::span<const int32_t> v) { return make(Kind::Int32, v.data(), v.size()); }
    static Array view(std::span<const Value> v) { return make(Kind::Object, v.data(), v.size()); }
    static Array viewBool(std::span<const uint8_t> v)
    {
        return make(Kind::Bool, v.data(), v.size());
    }
    // An owning array of n cells of `kind`, zero-filled (None for Object).
    static Array allocate(Kind kind, size_t n);
    // The same for a writer that sets every cell: the cells start undefined, so the pages are
    // first touched by the threads that write them. Not for Object.
    static Array allocateUnset(Kind kind, size_t n);

    Kind kind() const { return m_kind; }
    size_t size() const { return m_size; }
    bool isScalar() const { return m_scalar; }
    void setScalar(bool scalar) { m_scalar = scalar; }
    const void *data() const { return m_data; }
    // Writable cells of an array made by allocate().
    void *mutableData() const { return const_cast<void *>(m_data); }

    // Typed cells; throw std::logic_error when the kind differs.
    std::span<const double> f64() const;
    std::span<const float> f32() const;
    std::span<const int64_t> i64() const;
    std::span<const int32_t> i32() const;
    std::span<const uint8_t> b8() const;
    std::span<const Value> obj() const;

    // Cells as double (bool 0/1); Object throws std::logic_error.
    std::vector<double> toDoubles() const;

private:
    static Array make(Kind kind, const void *data, size_t n)
    {
        Array a;
        a.m_kind = kind;
        a.m_data = data;
        a.m_size = n;
        return a;
    }
    Kind m_kind = Kind::Float64;
    size_t m_size = 0;
    const void *m_data = nullptr;
    std::shared_ptr<void> m_owner;
    bool m_scalar = false;
};

// The names an expression may refer to: columns of a frame, channels of a recording.
// Nothing else is reachable from an expression.
class NameTable {
public:
    virtual ~NameTable() = default;
    // The array under `name`, or null when there is none.
    virtual const Array *find(std::string_view name) const = 0;
};

class ArrayMap : public NameTable {
public:
    void set(std::string name, Array array) { m_arrays[std::move(name)] = std::move(array); }
    const Array *find(std::string_view name) const override;

private:
    std::map<std::string, Array, std::less<>> m_arrays;
};

// Pandas: DataFrame.eval/query with the pandas parser and the numexpr engine (`&`/`|` bind as
// `and`/`or`, chained comparisons, `in`, text comparisons, pandas' casts and result dtypes).
// Numexpr: numexpr.evaluate itself (bitwise `&`/`|` precedence, no `and`/`or`/`not`/`in`,
// numexpr's longer function list with where and the reductions).
enum class Dialect { Pandas, Numexpr };

struct Options {
    Dialect dialect = Dialect::Pandas;
    // Names written `@name` (Pandas dialect); none when null.
    const NameTable *locals = nullptr;
};

// A refused or failed expression. kind() is the Python exception class the reference raises
// ("SyntaxError", "UndefinedVariableError", "TypeError", "ValueError", "NotImplementedError",
// "ZeroDivisionError", "KeyError", ...); what() is the message followed by the position.
class ExprError : public std::runtime_error {
public:
    ExprError(std::string kind, const std::string &message, std::string source = {}, int line = 0,
              int column = 0);
    const std::string &kind() const { return m_kind; }
    const std::string &message() const { return m_message; }
    // 1-based; 0 when the fault has no place in the text.
    int line() const { return m_line; }
    int column() const { return m_column; }
    // The faulty line and a caret under the column ("A + Q\n    ^"); empty without position.
    std::string caret() const;

private:
    std::string m_kind, m_message, m_source;
    int m_line, m_column;
};

// Evaluates one expression (no assignment) over equally long arrays. Throws ExprError.
Array evaluate(std::string_view expression, const NameTable &names, const Options &options = {});

namespace detail {
struct Program;
}

// One expression parsed and compiled once, for callers that evaluate it many times over the
// same storage with new cells (a model evaluated at every step of a fit): run() reads the
// arrays `names` gave at compile time, as they hold then, so that storage must stay alive and
// keep its size. Numexpr dialect only (a pandas `in` reads its set when compiled). Throws
// ExprError as evaluate does.
class Compiled {
public:
    static Compiled compile(std::string_view expression, const NameTable &names,
                            const Options &options = {});
    Array run() const;

private:
    std::shared_ptr<const detail::Program> m_program;
};

// The names an expression reads, in order of first appearance; called function names are not
// among them. Throws ExprError on a syntax error.
std::vector<std::string> readNames(std::string_view expression, Dialect dialect = Dialect::Pandas);

// Function names a dialect accepts, in the order of its reference table (numexpr's
// expressions.functions for Numexpr; pandas' math operations for Pandas).
const std::vector<std::string> &functionNames(Dialect dialect);

} // namespace orvane::expr
