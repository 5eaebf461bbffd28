#include "lib/expr/frameexpr.h"

#include "lib/expr/program_p.h"

namespace orvane::expr {

using frame::Column;
using frame::DType;
using frame::Frame;

FrameNames::FrameNames(const Frame &df) : m_frame(&df) {}

const Array *FrameNames::find(std::string_view name) const
{
    if (const Array *a = m_resolved.find(name))
        return a;
    const Frame &df = *m_frame;
    // A later column under the same label wins, as pandas' resolvers keep the last one.
    for (size_t c = df.columnCount(); c-- > 0;) {
        const Value label = df.columns().at(c);
        if (!label.isText() || label.text() != name)
            continue; // pandas leaves non-text labels out of the resolvers
        const Column &col = df.columnAt(c);
        Array a;
        switch (col.dtype()) {
        case DType::Float64:
            a = Array::view(col.f64());
            break;
        case DType::Float32:
            a = Array::view(col.f32());
            break;
        case DType::Int64:
            a = Array::view(col.i64());
            break;
        case DType::Bool:
            a = Array::viewBool(col.b8());
            break;
        case DType::Object:
            a = Array::view(col.obj());
            break;
        default:
            // Categories and dates take part through their cell values.
            m_converted.push_back(col.values());
            a = Array::view(std::span<const Value>(m_converted.back()));
            break;
        }
        m_resolved.set(std::string(name), a);
        return m_resolved.find(name);
    }
    const frame::Index &index = df.index();
    if (index.kind() == frame::Index::Kind::Object)
        return nullptr;
    if (name != "index" && !(index.name().isText() && index.name().text() == name))
        return nullptr;
    if (index.kind() == frame::Index::Kind::Float64) {
        m_resolved.set(std::string(name), Array::view(index.float64Values()));
        return m_resolved.find(name);
    }
    m_indexValues.push_back(index.int64Values());
    m_resolved.set(std::string(name), Array::view(std::span<const int64_t>(m_indexValues.back())));
    return m_resolved.find(name);
}

Column toColumn(const Array &a, size_t rows)
{
    const size_t n = a.isScalar() ? rows : a.size();
    if (!a.isScalar() && a.size() != rows)
        throw ExprError("ValueError", "Length of values (" + std::to_string(a.size()) +
                                          ") does not match length of index (" +
                                          std::to_string(rows) + ")");
    auto fill = [&](auto span, auto make) {
        using T = typename decltype(span)::value_type;
        std::vector<std::remove_const_t<T>> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = span[a.isScalar() ? 0 : i];
        return make(std::move(v));
    };
    switch (a.kind()) {
    case Kind::Float64:
        return fill(a.f64(), [](auto v) { return Column::float64(std::move(v)); });
    case Kind::Float32:
        return fill(a.f32(), [](auto v) { return Column::float32(std::move(v)); });
    case Kind::Int64:
        return fill(a.i64(), [](auto v) { return Column::int64(std::move(v)); });
    case Kind::Int32: {
        std::vector<int64_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = a.i32()[a.isScalar() ? 0 : i];
        return Column::int64(std::move(v));
    }
    case Kind::Bool:
        return fill(a.b8(), [](auto v) { return Column::boolean(std::move(v)); });
    case Kind::Object:
        return fill(a.obj(), [](auto v) { return Column::object(ValueList(v.begin(), v.end())); });
    }
    throw std::logic_error("unknown result kind");
}

namespace {
// The one expression of a query, as parsed.
std::vector<detail::Statement> queryStatement(std::string_view expression)
{
    auto statements = detail::parseStatements(expression, Dialect::Pandas);
    if (statements.size() > 1)
        throw ExprError("ValueError", "a query is one expression, not several lines");
    const detail::Statement &st = statements.front();
    if (st.target)
        detail::fail("ValueError", "a query cannot assign a column", st, st.targetPos);
    return statements;
}

// The query's result, which must be one bool per row.
const Array &checkedMask(const Array &r, const Frame &df)
{
    // pandas would take other results as row labels (loc[values]); a query means a filter.
    if (r.kind() != Kind::Bool || r.isScalar() || r.size() != df.rowCount())
        throw ExprError("ValueError",
                        "the query does not give one True/False value per row (it gives " +
                            std::string(r.isScalar() ? "a single " : "") +
                            std::string(kindName(r.kind())) + ")");
    return r;
}
} // namespace

std::vector<uint8_t> queryMask(const Frame &df, std::string_view expression)
{
    const auto statements = queryStatement(expression);
    FrameNames names(df);
    detail::Context ctx;
    ctx.names = &names;
    const Array r = detail::run(detail::compileStatement(statements.front(), ctx));
    auto b = checkedMask(r, df).b8();
    return std::vector<uint8_t>(b.begin(), b.end());
}

Frame query(const Frame &df, std::string_view expression)
{
    const auto statements = queryStatement(expression);
    FrameNames names(df);
    detail::Context ctx;
    ctx.names = &names;
    const detail::Program p = detail::compileStatement(statements.front(), ctx);
    // A bool per row is made and used a range at a time, never as a mask of every row.
    if (p.hasLength && p.reduce == detail::Reduction::None && p.resultKind == Kind::Bool &&
        p.length == df.rowCount())
        return df.filter([&](size_t b, size_t e, uint8_t *out) { detail::runRows(p, b, e, out); },
                         detail::runsConcurrently(p));
    // Anything else is refused, after its evaluation's own errors.
    const Array r = detail::run(p);
    return df.filter(checkedMask(r, df).b8());
}

EvalResult eval(Frame &df, std::string_view expression, bool inplace)
{
    auto statements = detail::parseStatements(expression, Dialect::Pandas);
    const bool multiLine = statements.size() > 1;
    detail::Context ctx;
    std::optional<Frame> copy;
    EvalResult out;
    for (const detail::Statement &st : statements) {
        Frame &target = inplace || !copy ? df : *copy;
        FrameNames names(target);
        ctx.names = &names;
        Array r = detail::run(detail::compileStatement(st, ctx));
        if (!st.target) {
            if (multiLine)
                throw ExprError("ValueError", "Multi-line expressions are only valid if all "
                                              "expressions contain an assignment");
            if (inplace)
                throw ExprError("ValueError", "Cannot operate inplace if there is no assignment");
            if (r.isScalar())
                out.scalar = r;
            else
                out.column = toColumn(r, df.rowCount());
            return out;
        }
        if (r.kind() == Kind::Object)
            detail::fail("ValueError", "unknown type object", st, detail::Pos{st.line, 1});
        Column col = toColumn(r, target.rowCount());
        if (!inplace && !copy) {
            copy = df.copy(true);
        }
        Frame &dst = inplace ? df : *copy;
        dst.setColumn(Value(*st.target), std::move(col));
        // The assigned values replace whatever cast the name had picked up.
        ctx.castToFloat.erase(*st.target);
    }
    if (!inplace)
        out.frame = std::move(copy);
    return out;
}

} // namespace orvane::expr
