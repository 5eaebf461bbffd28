#pragma once

#include "lib/frame/column.h"
#include "lib/frame/index.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::frame {

enum class NaPosition { Last, First };

// A column with row labels and a name, as pandas.Series. The column and the index are held
// by shared_ptr and shared for reading only, as Frame's: a Series taken from a Frame shares
// the frame's storage until either writes, so setIat() through it leaves the frame as it was.
class Series {
public:
    Series();
    explicit Series(Column column, Value name = {});
    Series(Column column, Index index, Value name = {});
    // Shares `column` and `index`; throws std::invalid_argument when their lengths differ.
    Series(std::shared_ptr<const Column> column, std::shared_ptr<const Index> index,
           Value name = {});

    size_t size() const { return m_column->size(); }
    DType dtype() const { return m_column->dtype(); }
    const Column &column() const { return *m_column; }
    // The column for writing, made this series' own first when it is shared.
    Column &mutableColumn();
    const std::shared_ptr<const Column> &columnPtr() const { return m_column; }
    const Index &index() const { return *m_index; }
    const std::shared_ptr<const Index> &indexPtr() const { return m_index; }
    const Value &name() const { return m_name; }
    void setName(Value name) { m_name = std::move(name); }
    void setIndex(Index index);

    // By position (iat) and by label (loc, first match; KeyError text when absent).
    Value iat(size_t i) const { return m_column->get(i); }
    void setIat(size_t i, const Value &v) { mutableColumn().set(i, v); }
    Value loc(const Value &label) const;

    // Deep copy (own column and index) or shallow (shares both).
    Series copy(bool deep = true) const;

    Series astype(DType type) const;
    Series astype(std::string_view typeName) const;
    Series isna() const;
    Series notna() const;
    Series fillna(const Value &v) const;
    Series dropna() const;
    Series take(std::span<const int64_t> positions) const;
    Series filter(std::span<const uint8_t> mask) const;
    // Stable for kind "mergesort"/"stable"; the default "quicksort" reproduces numpy's
    // introsort order of ties (see sort.cpp), as pandas 1.5 returns it.
    Series sortValues(bool ascending = true, NaPosition na = NaPosition::Last,
                      std::string_view kind = "quicksort") const;
    Series sortIndex(bool ascending = true) const;
    Series duplicated(std::string_view keep = "first") const;
    Column unique() const { return m_column->unique(); }
    Value min() const { return m_column->min(); }
    Value max() const { return m_column->max(); }

private:
    std::shared_ptr<const Column> m_column;
    std::shared_ptr<const Index> m_index;
    Value m_name;
};

// pandas.to_numeric. errors: "raise" (std::invalid_argument 'Unable to parse string "x" at
// position 3'), "coerce" (unparsable -> NaN), "ignore" (input returned unchanged).
// downcast: "" (none), "integer"/"signed" (smallest int type; reported as int64 here because
// columns hold int64 only — values and dtype name stay those of the astype("int64") that
// callers apply next), "unsigned" (as "integer"), "float" (float32 when every value survives
// the round trip within numpy's allclose tolerance, as pandas' maybe_downcast_numeric).
Column toNumeric(const Column &values, std::string_view errors = "raise",
                 std::string_view downcast = "");
Series toNumeric(const Series &values, std::string_view errors = "raise",
                 std::string_view downcast = "");

// pandas.to_datetime for ISO-8601 texts ("2021-03-04", "2021-03-04 05:06:07.25",
// "2021-03-04T05:06:07Z"), "2021/03/04", month-first "03/04/2021", numbers as nanoseconds.
// errors "raise" (std::invalid_argument naming the text) or "coerce" (NaT).
// `format` uses strftime directives (%Y %m %d %H %M %S %f %y %b); empty infers.
Column toDatetime(const Column &values, std::string_view errors = "raise",
                  std::string_view format = "");
Series toDatetime(const Series &values, std::string_view errors = "raise",
                  std::string_view format = "");

struct CutOptions {
    // Labels for the bins (one fewer than the edges); empty gives interval texts
    // "(0.0, 1.0]" as categories (pandas gives Interval objects; cells compare by their text).
    ValueList labels;
    // labels=False: integer codes instead of a categorical (float64 when any is missing).
    bool codesOnly = false;
    bool right = true;
    bool includeLowest = false;
    // "raise" (std::invalid_argument "Bin edges must be unique: [...]"), or "drop".
    std::string duplicates = "raise";
    int precision = 3;
};
// pandas.cut with explicit, increasing bin edges ("bins must increase monotonically." when not).
Series cut(const Series &values, std::vector<double> bins, const CutOptions &options = {});

} // namespace orvane::frame
