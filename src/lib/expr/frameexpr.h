#pragma once

#include "lib/expr/expr.h"
#include "lib/frame/frame.h"

#include <deque>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::expr {

// The frame's columns under their text labels, `index` (and the index's name) for int
// labels, as DataFrame.eval and DataFrame.query resolve names. Views: the frame must outlive
// the table and stay unchanged while it is used. Names are resolved when first asked for, so
// an expression pays only for the columns (and the index) it mentions.
class FrameNames : public NameTable {
public:
    explicit FrameNames(const frame::Frame &df);
    const Array *find(std::string_view name) const override;

private:
    const frame::Frame *m_frame;
    mutable ArrayMap m_resolved;
    mutable std::deque<std::vector<int64_t>> m_indexValues;
    mutable std::deque<ValueList> m_converted;
};

// An expression result as a frame column of `rows` cells; a scalar is repeated. int32 results
// become int64 as pandas stores them.
frame::Column toColumn(const Array &a, size_t rows);

// DataFrame.query(expression): the rows where the expression holds, with their labels, or
// the mask itself. A result that is not one bool per row is refused (std ExprError
// "ValueError").
std::vector<uint8_t> queryMask(const frame::Frame &df, std::string_view expression);
frame::Frame query(const frame::Frame &df, std::string_view expression);

struct EvalResult {
    // Expression without assignment: its value (a column, or a scalar for a constant).
    std::optional<frame::Column> column;
    std::optional<Array> scalar;
    // Assignments without inplace: the changed copy of the frame.
    std::optional<frame::Frame> frame;
};

// DataFrame.eval(expression, engine="numexpr", inplace). Lines "C = A + B" assign: an
// existing column is replaced where it stands, a new one is appended; later lines see the
// earlier assignments. With inplace the frame itself changes and the result is empty.
EvalResult eval(frame::Frame &df, std::string_view expression, bool inplace = false);

} // namespace orvane::expr
