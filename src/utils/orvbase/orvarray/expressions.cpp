// Row queries and column formulas over the column letters.
#include "utils/orvbase/formulafault.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvarray/printfailure.h"

#include "lib/expr/expr.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <deque>
#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

namespace {

// The frame's columns under their letters; nothing else is reachable from an expression.
class ColumnNames : public expr::ArrayMap {
public:
    // Columns of the five types named below are registered as views on the frame's storage, not as
    // copies. The frame must therefore outlive this map, and its columns must not be replaced
    // while an expression is being evaluated over them.
    explicit ColumnNames(const Frame &df)
    {
        for (size_t c = 0; c < df.columnCount(); ++c) {
            const Column &col = df.columnAt(c);
            const std::string name = labelText(df.columns().at(c));
            switch (col.dtype()) {
            case DType::Float64:
                set(name, expr::Array::view(col.f64()));
                break;
            case DType::Float32:
                set(name, expr::Array::view(col.f32()));
                break;
            case DType::Int64:
                set(name, expr::Array::view(col.i64()));
                break;
            case DType::Bool:
                set(name, expr::Array::viewBool(col.b8()));
                break;
            case DType::Object:
                set(name, expr::Array::view(col.obj()));
                break;
            default:
                // Dates and categories take part as their values.
                m_kept.push_back(col.values());
                set(name, expr::Array::view(std::span<const Value>(m_kept.back())));
                break;
            }
        }
    }

private:
    // The views made for dates and categories point into these lists, so they have to live as long
    // as the map. A deque leaves its elements where they are when it grows, which keeps the
    // earlier views valid.
    std::deque<ValueList> m_kept;
};

// The result of an expression as a column of `rows` cells (a scalar is repeated).
Column toColumn(const expr::Array &a, size_t rows)
{
    const size_t n = a.isScalar() ? rows : a.size();
    // Only a scalar is stretched to the sheet's length. An array of one cell is not a scalar and
    // is refused for a sheet of three rows.
    if (!a.isScalar() && a.size() != rows)
        throw std::invalid_argument("Length of values (" + std::to_string(a.size()) +
                                    ") does not match length of index (" + std::to_string(rows) +
                                    ")");
    // Each row of a scalar reads cell 0, so the formula D = 5 on three rows gives the cells 5, 5,
    // 5. The cells are copied in every case below, which leaves the column independent of the
    // storage the expression read.
    auto at = [&](size_t i) { return a.isScalar() ? 0 : i; };
    switch (a.kind()) {
    case expr::Kind::Float64: {
        std::vector<double> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = a.f64()[at(i)];
        return Column::float64(std::move(v));
    }
    case expr::Kind::Float32: {
        std::vector<float> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = a.f32()[at(i)];
        return Column::float32(std::move(v));
    }
    case expr::Kind::Int64: {
        std::vector<int64_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = a.i64()[at(i)];
        return Column::int64(std::move(v));
    }
    // 32-bit whole numbers are widened and stored as an int64 column, which holds each of them
    // exactly.
    case expr::Kind::Int32: {
        std::vector<int64_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = a.i32()[at(i)];
        return Column::int64(std::move(v));
    }
    case expr::Kind::Bool: {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = a.b8()[at(i)];
        return Column::boolean(std::move(v));
    }
    case expr::Kind::Object: {
        ValueList v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = a.obj()[at(i)];
        return Column::object(std::move(v));
    }
    }
    throw std::logic_error("unknown result kind");
}

std::string trimmed(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of nothing but white space becomes empty, which isIdentifier then refuses as a target.
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Position of the assignment "=" (not part of ==, !=, <=, >=), or npos.
size_t assignmentAt(const std::string &s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '=')
            continue;
        const char prev = i ? s[i - 1] : '\0';
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        // Both characters of "==" are skipped together, so the second is not taken for an
        // assignment. In "D = A == B" the result is 2, the first "="; "A == B" alone gives npos.
        if (next == '=') {
            ++i;
            continue;
        }
        if (prev == '!' || prev == '<' || prev == '>' || prev == '=')
            continue;
        return i;
    }
    return std::string::npos;
}

bool isIdentifier(const std::string &s)
{
    // The cast matters because isalpha and isalnum are undefined for negative values, which the
    // bytes of non-ASCII text can be where char is signed.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

} // namespace

// Standard exceptions do not leave this method: they are logged and returned as a failed result
// with a null sheet and the text from formulaFault. The queried sheet itself is not changed.
SheetResult OrvArray::rowquery(const std::string &exper) const
{
    try {
        const Frame &df = data();
        const ColumnNames names(df);
        const expr::Array mask = expr::evaluate(exper, names);
        // The mask must be an array of truth values as long as the sheet. "A > 0" passes, "A + 1"
        // gives numbers and is refused, and so is "1 > 0", whose single value belongs to no row.
        if (mask.kind() != expr::Kind::Bool || mask.isScalar() || mask.size() != df.rowCount())
            throw std::invalid_argument(
                QCoreApplication::translate("Formula",
                                            "the query '%1' does not give one true/false value "
                                            "per row: write a condition, such as A > 0")
                    .arg(QString::fromStdString(exper))
                    .toStdString());
        // The filter's result is already a frame of its own: the new sheet takes it as it is.
        auto sheet = std::make_shared<OrvArray>(df.filter(mask.b8()), htinfo().copy(true));
        // The attributes are set one by one in a new dictionary, and the header was copied above,
        // so the new sheet's header can be edited without touching this one.
        ValueDict attrs;
        for (const auto &[k, v] : attrinfo())
            attrs.set(k, v);
        sheet->setAttrinfo(attrs);
        qCInfo(lcOrvArray).noquote() << QString::fromStdString("Data query:[" + exper + "]");
        return {true, sheet};
    } catch (const std::exception &e) {
        qCCritical(lcOrvArray).noquote() << e.what();
        return {false, nullptr, formulaFault(exper, e)};
    }
}

OpResult OrvArray::dataeval(const std::string &exper)
{
    try {
        const size_t eq = assignmentAt(exper);
        if (eq == std::string::npos)
            throw std::invalid_argument(
                QCoreApplication::translate("Formula", "the formula '%1' assigns to no column: "
                                                       "write it as D = A + B")
                    .arg(QString::fromStdString(exper))
                    .toStdString());
        std::string target = trimmed(exper.substr(0, eq));
        // Backquotes allow a target that is no identifier: `my col` in them names the column my
        // col. A bare pair of backquotes has length 2, falls through to the identifier test and is
        // refused.
        if (target.size() > 2 && target.front() == '`' && target.back() == '`')
            target = target.substr(1, target.size() - 2);
        else if (!isIdentifier(target))
            throw std::invalid_argument(
                QCoreApplication::translate("Formula",
                                            "the formula '%1' cannot assign to %2: write a "
                                            "column's name before the =")
                    .arg(QString::fromStdString(exper), QString::fromStdString(target))
                    .toStdString());
        Frame &df = data();
        // Evaluated in full before anything is written: a failure leaves the sheet as it was.
        const ColumnNames names(df);
        expr::Array result;
        try {
            result = expr::evaluate(exper.substr(eq + 1), names);
        } catch (const expr::ExprError &e) {
            // The evaluator saw only the text after the "=", so its positions start there. The
            // number of characters cut off goes along with the whole formula: 3 for "D = A + B",
            // where the "=" is at 2.
            throw std::invalid_argument(formulaFault(exper, e, int(eq + 1)));
        }
        // The result is turned into a column of its own before the sheet is written, so a formula
        // such as "A = A + 1" has read all of A by the time A is replaced.
        Column column = toColumn(result, df.rowCount());
        // The type name has to be read now, because the column is moved away in either branch
        // below.
        const std::string typeName = column.dtypeName();
        if (auto pos = df.columns().find(Value(target))) {
            df.setColumnAt(*pos, std::move(column));
            // An existing column keeps its name, unit and other header values; only the type in
            // row 3 follows the new cells.
            htinfo().setIat(3, *pos, Value(typeName));
        } else {
            df.setColumn(Value(target), std::move(column));
            // A new column needs its header column as well, or data and header would no longer
            // match position by position. The target serves as its first header value, and
            // resetcolumns runs only after both have been added.
            htinfo().insert(
                htinfo().columnCount(), Value(target),
                Column::object({Value(target), Value("None"), Value(""), Value(typeName)}), true);
            resetcolumns();
        }
        return {true};
    } catch (const std::exception &e) {
        printFailure(e.what());
        qCCritical(lcOrvArray).noquote() << e.what();
        return {false, e.what()};
    }
}

} // namespace orvane
