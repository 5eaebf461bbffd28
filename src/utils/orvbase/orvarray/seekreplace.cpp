// Find and replace under numeric or text conditions.
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvarray/printfailure.h"

#include "lib/frame/pyregex.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

namespace {

// None and a float NaN both count as missing; an empty text does not.
bool isMissing(const Value &v)
{
    return v.isNone() || (v.isFloat() && std::isnan(v.toDouble()));
}

// Returns a reference into the dictionary, so it is valid only as long as the dictionary lives and
// keeps that entry.
const Value &required(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range(std::string("KeyError: '") + key + "'");
    return *v;
}

// An absent condition and one set to None both give a null pointer, which is how seekreplace knows
// that there is no second condition. A result that is not null points into parm.
const ValueDict *condition(const ValueDict &parm, const char *key)
{
    const Value *v = parm.find(key);
    if (!v || v->isNone())
        return nullptr;
    if (!v->isDict())
        throw std::invalid_argument(std::string("the condition ") + key + " is not a dictionary");
    return &v->dict();
}

// An absent or non-text comparison gives an empty string. The numeric tests then fall through to
// equality, while the text path of seekreplace refuses it as unknown.
std::string condText(const ValueDict &cond)
{
    const Value *c = cond.find("cond");
    return c && c->isText() ? c->text() : std::string();
}

// The comparisons querystr knows.
bool isTextTest(const std::string &op)
{
    static const char *const known[] = {"startwith",   "not startwith", "endwith",
                                        "not endwith", "contain",       "not contain"};
    return op == "=" || op == "!=" ||
           std::find(std::begin(known), std::end(known), op) != std::end(known);
}

// Tests one cell, for columns and values that numericMask does not take. An operator it does not
// know ends up as equality.
bool numericTest(const std::string &op, const Value &cell, const Value &value)
{
    // Must come before the comparisons: a missing cell is found by "!=" alone, so even an ordering
    // test against a text does not throw for it.
    if (isMissing(cell))
        return op == "!=";
    if (cell.isNumber() && value.isNumber()) {
        const double a = cell.toDouble(), b = value.toDouble();
        if (op == "!=")
            return a != b;
        if (op == ">")
            return a > b;
        if (op == ">=")
            return a >= b;
        if (op == "<")
            return a < b;
        if (op == "<=")
            return a <= b;
        return a == b;
    }
    if (op == "!=")
        return !(cell == value);
    if (op == ">" || op == ">=" || op == "<" || op == "<=") {
        if (cell.isText() && value.isText()) {
            // Texts are ordered by their bytes, so "Z" comes before "a" and "10" before "9".
            const int c = cell.text().compare(value.text());
            return op == ">" ? c > 0 : op == ">=" ? c >= 0 : op == "<" ? c < 0 : c <= 0;
        }
        // Ordering a number against a text is an error, while "=" and "!=" between them merely
        // give an answer.
        throw std::invalid_argument("'" + op + "' not supported between instances of '" +
                                    cell.typeName() + "' and '" + value.typeName() + "'");
    }
    return cell == value;
}

// A guarded write edits copies of the chosen columns and installs them only when every cell
// took the new value, so a refused value (a category without it, say) changes nothing.
std::vector<Column> editableCopies(const Frame &df, const std::vector<size_t> &positions)
{
    std::vector<Column> out;
    out.reserve(positions.size());
    for (size_t pos : positions)
        out.push_back(df.columnAt(pos));
    return out;
}

// Expects edited to run parallel to positions, and empties it by moving the columns into the
// frame.
void commit(Frame &df, const std::vector<size_t> &positions, std::vector<Column> edited)
{
    for (size_t c = 0; c < positions.size(); ++c)
        df.setColumnAt(positions[c], std::move(edited[c]));
}

std::vector<std::string> letterList(const Value &cols)
{
    std::vector<std::string> out;
    for (const Value &v : cols.items())
        out.push_back(labelText(v));
    return out;
}

} // namespace

namespace {

// numericTest over a column of numbers and a number, read from the cells as they are stored.
template <class T>
void numericMask(const std::string &op, std::span<const T> cells, double b, uint8_t *out)
{
    const auto each = [&](auto test) {
        for (size_t r = 0; r < cells.size(); ++r) {
            const double a = double(cells[r]);
            // NaN is missing: only != finds it, as every comparison with NaN but != fails.
            out[r] = test(a);
        }
    };
    if (op == "!=")
        each([b](double a) { return a != b; });
    else if (op == ">")
        each([b](double a) { return a > b; });
    else if (op == ">=")
        each([b](double a) { return a >= b; });
    else if (op == "<")
        each([b](double a) { return a < b; });
    else if (op == "<=")
        each([b](double a) { return a <= b; });
    else
        each([b](double a) { return a == b; });
}

// A number written over the float64 cells a test of numbers finds, a block at a time, so the
// found cells are never held for the whole column: one read of the cells, on the pool.
void replaceFoundNumbers(Frame &df, size_t pos, const std::string &op1, double b1,
                         const std::string *op2, double b2, bool both, double d,
                         std::vector<Frame::WrittenCells> *written)
{
    df.rewriteFloat64(
        pos,
        [&](const double *in, double *out, size_t n) {
            // Both buffers are locals of the call, so calls running at the same time do not share
            // them. With n = 10000 the blocks hold 4096, 4096 and 1808 cells.
            constexpr size_t kBlock = 4096;
            uint8_t hit[kBlock], second[kBlock];
            for (size_t s = 0; s < n; s += kBlock) {
                const size_t m = std::min(kBlock, n - s);
                const std::span<const double> cells(in + s, m);
                numericMask(op1, cells, b1, hit);
                if (op2) {
                    // Runs before the block is written, so when in and out are the same memory the
                    // second test still sees the old values.
                    numericMask(*op2, cells, b2, second);
                    for (size_t r = 0; r < m; ++r)
                        hit[r] = both ? (hit[r] & second[r]) : (hit[r] | second[r]);
                }
                // When writing in place, cells that were not found already hold their value. A
                // separate output needs every cell filled, so the other branch copies them over.
                if (in == out) {
                    for (size_t r = 0; r < m; ++r)
                        if (hit[r])
                            out[s + r] = d;
                } else {
                    for (size_t r = 0; r < m; ++r)
                        out[s + r] = hit[r] ? d : in[s + r];
                }
            }
        },
        written);
}

} // namespace

// Gives a frame of booleans with the shape, labels and index of df, so mask and data match by
// position. The condition must have a "value"; a missing one throws.
Frame querynumeric(const Frame &df, const ValueDict &cond)
{
    const std::string op = condText(cond);
    const Value &value = required(cond, "value");
    std::vector<Column> masks;
    for (size_t c = 0; c < df.columnCount(); ++c) {
        std::vector<uint8_t> m(df.rowCount());
        const Column &col = df.columnAt(c);
        // The three stored types read directly here give the same answers as numericTest, without
        // building a Value for each cell. Other types, or a value that is not a number, take the
        // loop at the end.
        if (value.isNumber() && col.dtype() == DType::Float64)
            numericMask(op, col.f64(), value.toDouble(), m.data());
        else if (value.isNumber() && col.dtype() == DType::Float32)
            numericMask(op, col.f32(), value.toDouble(), m.data());
        else if (value.isNumber() && col.dtype() == DType::Int64)
            numericMask(op, col.i64(), value.toDouble(), m.data());
        else
            for (size_t r = 0; r < df.rowCount(); ++r)
                m[r] = numericTest(op, col.get(r), value);
        masks.push_back(Column::boolean(std::move(m)));
    }
    return Frame(std::move(masks), df.columns(), df.index());
}

// Gives one byte per row, or nullopt for a comparison it does not know, which seekreplace treats
// as nothing found.
std::optional<std::vector<uint8_t>> querystr(const frame::Series &pdser, const ValueDict &cond)
{
    const std::string op = condText(cond);
    const Value &value = required(cond, "value");
    const std::string text = labelText(value);
    const Column &col = pdser.column();
    const size_t n = col.size();
    std::vector<uint8_t> out(n, 0);
    if (op == "=" || op == "!=") {
        // Compares with the text form of the value, even if a number was given. This branch
        // returns before the column type is checked, so equality does not require a text column.
        for (size_t i = 0; i < n; ++i)
            out[i] = (col.get(i) == Value(text)) == (op == "=");
        return out;
    }
    if (!isTextTest(op))
        return std::nullopt;
    if (col.dtype() != DType::Object && col.dtype() != DType::Category)
        throw std::invalid_argument(
            QCoreApplication::translate("ORVTableWidget",
                                        "the text tests need columns of text: choose "
                                        "columns of text, or a test of numbers")
                .toStdString());
    const bool negate = op.rfind("not ", 0) == 0;
    // The four characters cut off are "not " with its blank, so "not contain" becomes "contain"
    // and the result is inverted further down.
    const std::string base = negate ? op.substr(4) : op;
    std::optional<frame::PyRegex> pattern;
    if (base == "contain") {
        const Value *cs = cond.find("case");
        // Case matters unless the condition says otherwise. The flag is inverted because the
        // pattern's second argument asks for case to be ignored.
        const bool caseSensitive = !cs || cs->toBool();
        pattern.emplace(text, !caseSensitive);
    }
    for (size_t i = 0; i < n; ++i) {
        const Value cell = col.get(i);
        // Cells without text are never found, also by the negated tests.
        if (!cell.isText())
            continue;
        const std::string &s = cell.text();
        bool found;
        if (base == "startwith")
            found = s.rfind(text, 0) == 0;
        else if (base == "endwith")
            found = s.size() >= text.size() &&
                    s.compare(s.size() - text.size(), text.size(), text) == 0;
        else
            found = pattern->contains(s);
        out[i] = negate ? !found : found;
    }
    return out;
}

// Replaces the cells found in the chosen columns by newvalue, through one of four routes: numbers
// over float64 cells in place, other numeric tests by mask, whole-value or regex replacement, and
// text tests by mask. Errors from writing in the numeric mask route, and from the whole-value and
// regex route, are printed and give false; others reach the caller.
bool OrvArray::seekreplace(const ValueDict &parm, KeptColumns *kept)
{
    const std::vector<std::string> cols = letterList(required(parm, "cols"));
    const Value *type = parm.find("type");
    // Only the exact text "str" selects the text tests; an absent or different type means the
    // numeric ones.
    const bool textFamily = type && type->isText() && type->text() == "str";
    const ValueDict *cond1 = condition(parm, "cond1");
    if (!cond1)
        throw std::out_of_range("KeyError: 'cond1'");
    const ValueDict *cond2 = condition(parm, "cond2");
    const Value *boolOp = parm.find("bool");
    // Anything but "and", including an absent entry, joins the two conditions with or.
    const bool both = boolOp && boolOp->isText() && boolOp->text() == "and";
    const Value &newvalue = required(parm, "newvalue");
    Frame &df = data();
    ValueList labels;
    std::vector<size_t> positions;
    for (const auto &c : cols) {
        labels.push_back(c);
        positions.push_back(df.columnPosition(Value(c)));
    }

    if (!textFamily) {
        const bool number = newvalue.isNone() || newvalue.isInt() || newvalue.isFloat();
        const Value &value1 = required(*cond1, "value");
        const Value *value2 = cond2 ? &required(*cond2, "value") : nullptr;
        // This route needs every chosen column to be float64. One column of another type sends
        // them all through the masks and copies below.
        if (number && value1.isNumber() && (!value2 || value2->isNumber()) &&
            std::all_of(positions.begin(), positions.end(),
                        [&](size_t pos) { return df.columnAt(pos).dtype() == DType::Float64; })) {
            // A number is never refused by float64 cells: written as set() stores it, with no
            // copy to guard the write.
            const double d = newvalue.isNone() ? std::nan("") : newvalue.toDouble();
            const std::string op1 = condText(*cond1);
            const std::string op2 = cond2 ? condText(*cond2) : std::string();
            // Under a few million rows a new column costs no more than keeping what is
            // written over, and the undo keeps the whole column.
            constexpr size_t kKeptCellsRows = size_t(1) << 21;
            // The kept columns must match the chosen ones in number, since both are addressed by
            // the same c. The row limit is 2^21 = 2097152.
            const bool keeps =
                kept && kept->columns.size() == positions.size() && df.rowCount() >= kKeptCellsRows;
            // Sized before the loop, so the pointers to its elements passed below are not
            // invalidated by growth.
            if (keeps)
                kept->written.resize(positions.size());
            for (size_t c = 0; c < positions.size(); ++c) {
                // The undo keeps what is written over instead of the column.
                if (keeps)
                    kept->columns[c].reset();
                replaceFoundNumbers(df, positions[c], op1, value1.toDouble(),
                                    cond2 ? &op2 : nullptr, value2 ? value2->toDouble() : 0.0, both,
                                    d, keeps ? &kept->written[c] : nullptr);
            }
            return true;
        }
        Frame found;
        {
            // Dropped before the writes, so the columns written are not shared with it.
            const Frame block = df.selectColumns(labels);
            // Both conditions are evaluated on unchanged data before any write. This stands
            // outside the try block, so an ordering test between number and text throws to the
            // caller instead of giving false.
            found = querynumeric(block, *cond1);
            if (cond2) {
                const Frame second = querynumeric(block, *cond2);
                for (size_t c = 0; c < found.columnCount(); ++c) {
                    auto a = found.mutableColumnAt(c).b8();
                    const auto b = second.columnAt(c).b8();
                    // Masks 1, 1, 0 and 0, 1, 1 give 0, 1, 0 with "and" and 1, 1, 1 with "or".
                    for (size_t r = 0; r < a.size(); ++r)
                        a[r] = both ? (a[r] && b[r]) : (a[r] || b[r]);
                }
            }
        }
        try {
            std::vector<Column> edited = editableCopies(df, positions);
            for (size_t c = 0; c < positions.size(); ++c) {
                const auto mask = found.columnAt(c).b8();
                for (size_t r = 0; r < mask.size(); ++r)
                    if (mask[r])
                        edited[c].set(r, newvalue);
            }
            // Reached when every set has succeeded, so a refused value in the last column also
            // discards the edits to the first.
            commit(df, positions, std::move(edited));
        } catch (const std::exception &e) {
            printFailure(e.what());
            return false;
        }
        return true;
    }

    const std::string op = condText(*cond1);
    if (op == "regex" || op == "=" || op == "!=") {
        try {
            const Value &value = required(*cond1, "value");
            if (op == "!=") {
                std::vector<Column> edited = editableCopies(df, positions);
                // Compares with the value as given, not with its text form as querystr does.
                for (auto &column : edited)
                    for (size_t r = 0; r < column.size(); ++r)
                        if (!(column.get(r) == value))
                            column.set(r, newvalue);
                commit(df, positions, std::move(edited));
                return true;
            }
            // The replacement works on a deep copy and is complete before the first column is
            // installed, so an error in the pattern leaves the sheet as it was.
            const Frame replaced =
                df.selectColumns(labels).copy(true).replace(value, newvalue, op == "regex");
            for (size_t c = 0; c < positions.size(); ++c)
                df.setColumnAt(positions[c], replaced.columnAt(c));
            return true;
        } catch (const std::exception &e) {
            printFailure(e.what());
            return false;
        }
    }
    // A comparison the text tests do not know would silently find nothing: name the field.
    // A second "regex", which the dialog offers, still finds nothing.
    for (const auto &[field, cond] : {std::pair{"cond1", cond1}, std::pair{"cond2", cond2}}) {
        if (!cond)
            continue;
        const std::string name = condText(*cond);
        // A first "regex" has already returned above, so this exception matters for cond2 alone.
        // querystr then answers nullopt, which becomes a mask of zeros: "and" finds nothing, "or"
        // leaves what cond1 found.
        if (name != "regex" && !isTextTest(name))
            throw std::invalid_argument(std::string(field) + ": unknown text comparison '" + name +
                                        "'");
    }
    // Unguarded: errors reach the caller, but only after every column was tested and written
    // on a copy, so a failing column leaves the ones before it untouched.
    std::vector<Column> edited = editableCopies(df, positions);
    for (size_t c = 0; c < positions.size(); ++c) {
        // The tests read the sheet's own column while the writes go to the copy, so a new value
        // cannot affect what either condition finds.
        const frame::Series column = df.columnSeries(positions[c]);
        std::vector<uint8_t> found =
            querystr(column, *cond1).value_or(std::vector<uint8_t>(df.rowCount(), 0));
        if (cond2) {
            const std::vector<uint8_t> second =
                querystr(column, *cond2).value_or(std::vector<uint8_t>(df.rowCount(), 0));
            for (size_t r = 0; r < found.size(); ++r)
                found[r] = both ? (found[r] && second[r]) : (found[r] || second[r]);
        }
        for (size_t r = 0; r < found.size(); ++r)
            if (found[r])
                edited[c].set(r, newvalue);
    }
    commit(df, positions, std::move(edited));
    return true;
}

} // namespace orvane
