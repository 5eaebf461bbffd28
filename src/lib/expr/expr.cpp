/*
 * Turns an expression string into an Array by parsing it, compiling the single statement into a
 * program and running that program. A one-shot call does all of this at once, while Compiled keeps
 * the program behind a shared pointer so that it can be run repeatedly without parsing again.
 * Arrays pair a raw data pointer with a kind tag, a length and a shared owner that keeps the
 * memory alive, and typed access checks the tag first. Errors in the expression text carry a kind
 * string and, where known, a position that can be drawn as a caret.
 */
#include "lib/expr/expr.h"

#include "lib/expr/program_p.h"
#include "lib/memory/hugemap.h"

#include <algorithm>
#include <cstring>

namespace orvane::expr {

// The switch has no default label; a value outside the enumerators falls through to "?".
std::string_view kindName(Kind kind)
{
    switch (kind) {
    case Kind::Bool:
        return "bool";
    case Kind::Int32:
        return "int32";
    case Kind::Int64:
        return "int64";
    case Kind::Float32:
        return "float32";
    case Kind::Float64:
        return "float64";
    case Kind::Object:
        return "object";
    }
    return "?";
}

// Every cell starts as zero, or as a default-constructed Value for objects. The vector lives on in
// m_owner and m_data points into its buffer, so the vector must never be resized.
Array Array::allocate(Kind kind, size_t n)
{
    Array a;
    a.m_kind = kind;
    a.m_size = n;
    switch (kind) {
    case Kind::Bool: {
        auto v = std::make_shared<std::vector<uint8_t>>(n, 0);
        a.m_data = v->data();
        a.m_owner = v;
        break;
    }
    case Kind::Int32: {
        auto v = std::make_shared<std::vector<int32_t>>(n, 0);
        a.m_data = v->data();
        a.m_owner = v;
        break;
    }
    case Kind::Int64: {
        auto v = std::make_shared<std::vector<int64_t>>(n, 0);
        a.m_data = v->data();
        a.m_owner = v;
        break;
    }
    case Kind::Float32: {
        auto v = std::make_shared<std::vector<float>>(n, 0.0f);
        a.m_data = v->data();
        a.m_owner = v;
        break;
    }
    case Kind::Float64: {
        auto v = std::make_shared<std::vector<double>>(n, 0.0);
        a.m_data = v->data();
        a.m_owner = v;
        break;
    }
    case Kind::Object: {
        auto v = std::make_shared<std::vector<Value>>(n);
        a.m_data = v->data();
        a.m_owner = v;
        break;
    }
    }
    return a;
}

// The cells hold indeterminate values, so the caller must write each one before anything reads it.
// Object cells are refused because a Value needs its constructor run.
Array Array::allocateUnset(Kind kind, size_t n)
{
    if (kind == Kind::Object)
        throw std::logic_error("object cells must be constructed");
    // Sizes round up to whole doubles: three int32 cells take 12 bytes, and (12 + 7) / 8 gives 2
    // doubles. A zero length still allocates one double.
    const size_t bytes = n * (kind == Kind::Bool                             ? 1
                              : kind == Kind::Int32 || kind == Kind::Float32 ? 4
                                                                             : 8);
    // Default-initialised doubles are not written; doubles keep every kind aligned.
    std::shared_ptr<double[]> cells(new double[std::max<size_t>(1, (bytes + 7) / 8)]);
    // Faulting a long result in 2 MiB pages spares the writers most of the page faults, which
    // they would otherwise queue for one after another.
    memory::adviseHugePages(cells.get(), bytes);
    Array a;
    a.m_kind = kind;
    a.m_size = n;
    // The pointer must be taken before the move below, which leaves cells empty.
    a.m_data = cells.get();
    a.m_owner = std::move(cells);
    return a;
}

namespace {
[[noreturn]] void wrongKind(Kind have, Kind want)
{
    throw std::logic_error("array holds " + std::string(kindName(have)) + ", not " +
                           std::string(kindName(want)));
}
} // namespace

// Each accessor demands an exact kind match and converts nothing, since the cast from the untyped
// pointer is valid only for the stored type. The span borrows the memory and does not extend its
// life.
#define ORVANE_EXPR_SPAN(fn, T, K)                                                                 \
    std::span<const T> Array::fn() const                                                           \
    {                                                                                              \
        if (m_kind != K)                                                                           \
            wrongKind(m_kind, K);                                                                  \
        return {static_cast<const T *>(m_data), m_size};                                           \
    }
ORVANE_EXPR_SPAN(f64, double, Kind::Float64)
ORVANE_EXPR_SPAN(f32, float, Kind::Float32)
ORVANE_EXPR_SPAN(i64, int64_t, Kind::Int64)
ORVANE_EXPR_SPAN(i32, int32_t, Kind::Int32)
ORVANE_EXPR_SPAN(b8, uint8_t, Kind::Bool)
ORVANE_EXPR_SPAN(obj, Value, Kind::Object)
#undef ORVANE_EXPR_SPAN

std::vector<double> Array::toDoubles() const
{
    std::vector<double> out(m_size);
    for (size_t i = 0; i < m_size; ++i) {
        switch (m_kind) {
        case Kind::Bool:
            out[i] = static_cast<const uint8_t *>(m_data)[i];
            break;
        case Kind::Int32:
            out[i] = static_cast<const int32_t *>(m_data)[i];
            break;
        case Kind::Int64:
            // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
            out[i] = double(static_cast<const int64_t *>(m_data)[i]);
            break;
        case Kind::Float32:
            out[i] = static_cast<const float *>(m_data)[i];
            break;
        case Kind::Float64:
            out[i] = static_cast<const double *>(m_data)[i];
            break;
        case Kind::Object:
            wrongKind(m_kind, Kind::Float64);
        }
    }
    return out;
}

// The result points into the map's own entry, so it must not be used after the map is gone. Null
// means the name is absent.
const Array *ArrayMap::find(std::string_view name) const
{
    auto it = m_arrays.find(name);
    return it == m_arrays.end() ? nullptr : &it->second;
}

namespace {
std::string placed(const std::string &message, int line, int column)
{
    if (column <= 0)
        return message;
    if (line > 0)
        return message + " at line " + std::to_string(line) + ", column " + std::to_string(column);
    return message + " at column " + std::to_string(column);
}
} // namespace

// what() returns the text with the position added, while m_message keeps the bare text.
ExprError::ExprError(std::string kind, const std::string &message, std::string source, int line,
                     int column)
    : std::runtime_error(placed(message, line, column)), m_kind(std::move(kind)),
      m_message(message), m_source(std::move(source)), m_line(line), m_column(column)
{
}

std::string ExprError::caret() const
{
    // Columns count from 1, so column 3 puts two spaces before the caret. Without this check,
    // column 0 would wrap to a huge space count.
    if (m_column <= 0 || m_source.empty())
        return {};
    // Columns count bytes; the caret lines up for ASCII text.
    return m_source + "\n" + std::string(size_t(m_column - 1), ' ') + "^";
}

Array evaluate(std::string_view expression, const NameTable &names, const Options &options)
{
    return detail::run(detail::compileExpression(expression, names, options));
}

Compiled Compiled::compile(std::string_view expression, const NameTable &names,
                           const Options &options)
{
    if (options.dialect != Dialect::Numexpr)
        throw std::logic_error("a compiled expression is for the numexpr dialect only");
    Compiled c;
    // The program is const and shared, so copies of a Compiled refer to the same one.
    c.m_program = std::make_shared<const detail::Program>(
        detail::compileExpression(expression, names, options));
    return c;
}

Array Compiled::run() const
{
    if (!m_program)
        throw std::logic_error("the expression was never compiled");
    return detail::run(*m_program);
}

detail::Program detail::compileExpression(std::string_view expression, const NameTable &names,
                                          const Options &options)
{
    auto statements = detail::parseStatements(expression, options.dialect);
    if (statements.size() > 1)
        throw ExprError("ValueError", "multi-line expressions are only valid in the context of "
                                      "data, use DataFrame.eval");
    // Relies on the parser returning at least one statement.
    const detail::Statement &st = statements.front();
    if (st.target)
        detail::fail(options.dialect == Dialect::Numexpr ? "SyntaxError" : "ValueError",
                     "cannot assign without a target object", st, st.targetPos);
    detail::Context ctx;
    ctx.dialect = options.dialect;
    // The context stores only the address of the name table, which must stay alive while the
    // statement compiles.
    ctx.names = &names;
    ctx.locals = options.locals;
    return detail::compileStatement(st, ctx);
}

namespace {
// Visits a node before its kids, so names come out in order of first appearance. Kids a, b, a
// yield a, b.
void collectNames(const detail::Node &n, std::vector<std::string> &out)
{
    if (n.type == detail::Node::Type::Name &&
        std::find(out.begin(), out.end(), n.name) == out.end())
        out.push_back(n.name);
    for (const auto &k : n.kids)
        collectNames(*k, out);
}
} // namespace

std::vector<std::string> readNames(std::string_view expression, Dialect dialect)
{
    std::vector<std::string> out;
    // Several statements are accepted here, unlike in compileExpression, and share one list, so a
    // name repeated across them appears once. Only the expression side is walked: a target is not
    // listed unless some expression also reads it.
    for (const auto &st : detail::parseStatements(expression, dialect))
        collectNames(*st.expr, out);
    return out;
}

} // namespace orvane::expr
