#pragma once

#include "lib/frame/dtype.h"
#include "lib/value/value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace orvane::frame {

namespace detail {
struct RowMask;
}

// One typed, contiguous column, as a pandas block column. Storage by dtype:
//   Float64 vector<double> (NaN missing), Float32 vector<float> (NaN missing),
//   Int64 vector<int64_t> and Bool vector<uint8_t> (no missing value, as numpy),
//   Object vector<Value> (None or float NaN missing, texts are Text values),
//   DateTime64 vector<int64_t> nanoseconds since the epoch (NaT missing),
//   Category vector<int32_t> codes (-1 missing) into a categories column, plus an ordered flag.
// Columns are values: copying copies the cells (categories are shared, never mutated).
// Writers that need a missing value in int64 or bool upcast the column in place as pandas
// does (int64 -> float64, bool -> object). Frames and series share columns read-only and
// copy one before writing it (Frame::mutableColumnAt), so only the writer sees the change.
class Column {
public:
    // n cells of the dtype's missing value (NaN, NaT, float NaN for object, code -1; 0 for
    // int64, false for bool).
    explicit Column(DType type = DType::Float64, size_t n = 0);
    // A frame filter's result keeps its long cells for the next one's when it is freed (see
    // cellcache_p.h); other columns free them.
    ~Column();
    Column(const Column &) = default;
    Column(Column &&) = default;
    Column &operator=(const Column &) = default;
    Column &operator=(Column &&) = default;

    static Column float64(std::vector<double> values);
    static Column float32(std::vector<float> values);
    static Column int64(std::vector<int64_t> values);
    static Column boolean(std::vector<uint8_t> values);
    static Column object(ValueList values);
    static Column datetime64(std::vector<int64_t> nanoseconds);
    // Codes index `categories` (-1 missing); throws std::invalid_argument for codes out of range.
    static Column category(std::vector<int32_t> codes, Column categories, bool ordered = false);
    // Categorical of `values` with categories sorted as pandas does (missing left out).
    static Column categorical(const Column &values, bool ordered = false);
    // pandas' inference for a list of values (Series(list)): all bool -> bool, ints -> int64,
    // ints and floats (or None among numbers) -> float64 with NaN, anything with text or
    // other values -> object; an empty list -> object (pandas 1.5 warns and keeps float64
    // for Series(); here the caller picks, see Frame::fromRows).
    static Column fromValues(const ValueList &values);

    DType dtype() const { return DType(m_data.index()); }
    std::string dtypeName() const { return frame::dtypeName(dtype()); }
    size_t size() const;
    bool empty() const { return size() == 0; }

    // Typed spans over the storage; throw std::logic_error when the dtype differs.
    std::span<double> f64();
    std::span<const double> f64() const;
    std::span<float> f32();
    std::span<const float> f32() const;
    std::span<int64_t> i64();
    std::span<const int64_t> i64() const;
    std::span<uint8_t> b8();
    std::span<const uint8_t> b8() const;
    std::span<Value> obj();
    std::span<const Value> obj() const;
    std::span<int64_t> dt();
    std::span<const int64_t> dt() const;
    std::span<int32_t> codes();
    std::span<const int32_t> codes() const;
    // Category dtype only.
    const Column &categories() const;
    bool ordered() const;

    // Cell as a value: Float for floats (NaN kept), Int, Bool, the stored object, for
    // datetime64 the Timestamp's text "2021-03-04 05:06:07" (fractional seconds when present)
    // or None for NaT, for category the category's value or Float NaN when missing.
    Value get(size_t i) const;
    // Stores v as pandas' iloc setitem does, upcasting this column in place when v does not
    // fit: int64 <- fractional float or NaN -> float64 (an integral float stays int64),
    // number column <- text -> object, bool <- non-bool -> object, datetime64 <- text parsed
    // (unparsable -> object), category <- value not among the categories ->
    // std::invalid_argument ("Cannot setitem on a Categorical with a new category").
    // Throws std::out_of_range for i >= size().
    void set(size_t i, const Value &v);

    bool isMissing(size_t i) const;
    bool hasMissing() const;
    std::vector<uint8_t> isna() const;
    size_t countValid() const;

    // Cells at `positions`; -1 gives a missing cell (upcasting int64/bool as pandas' reindex).
    // Throws std::out_of_range for other positions outside the column.
    Column take(std::span<const int64_t> positions) const;
    Column filter(std::span<const uint8_t> mask) const;
    Column slice(size_t begin, size_t end) const;
    // Columns one after the other with the common dtype pandas' DataFrame concat finds
    // (numpy promotion: bool+int64 -> int64, int64+float -> float64, float32+float64 -> float64;
    // equal categories -> category, other categories -> object, text or datetime mixed with
    // anything else -> object).
    static Column concat(std::span<const Column *const> parts);
    // Grows with missing cells (upcasting) or shrinks.
    void resize(size_t n);
    // Inserts `count` missing cells before `pos` (upcasting), or erases cells.
    void insertMissing(size_t pos, size_t count);
    void erase(size_t pos, size_t count);

    // pandas' astype, errors as pandas words them, for example
    // "Cannot convert non-finite values (NA or inf) to integer",
    // "could not convert string to float: 'abc'", "invalid literal for int() with base 10: 'x'".
    Column astype(DType type) const;
    Column astype(std::string_view typeName) const;
    // Missing cells replaced by v (int64/bool have none; floats upcast to object for text v).
    Column fillna(const Value &v) const;

    // Smallest / largest present value (NaN skipped); Float NaN (NaT: None) when none is present.
    // Object columns compare as Python does; mixed text and numbers throw std::invalid_argument
    // "'<' not supported between instances of 'str' and 'float'".
    Value min() const;
    Value max() const;
    // Distinct values in order of first appearance, missing kept once, as Series.unique.
    Column unique() const;
    // keep: "first", "last" or "false" (every repeat marked), as Series.duplicated.
    std::vector<uint8_t> duplicated(std::string_view keep = "first") const;

    ValueList values() const;
    // Cells as float64 (bool 0/1, int converted, NaT/None -> NaN); object cells must be
    // numbers or missing, else std::invalid_argument.
    std::vector<double> toDoubles() const;
    // The same, moving a float64 column's cells out and leaving it empty (for a reader that
    // keeps only the cells).
    std::vector<double> releaseDoubles();

    // Same dtype, same cells; missing equals missing (pandas' equals).
    bool equals(const Column &other) const;

    // Buffers a run of reorder() calls shares, one per cell width, so that only the first
    // column of a width touches new memory.
    struct ReorderScratch {
        std::vector<double> f64;
        std::vector<float> f32;
        std::vector<int64_t> i64;
        std::vector<uint8_t> b8;
        std::vector<int32_t> i32;
    };
    // Becomes take(positions) in place, for `positions` naming size() rows (none missing):
    // the cells are gathered into `scratch` and copied back, so the column keeps its storage.
    // Object columns are taken anew.
    void reorder(std::span<const int64_t> positions, ReorderScratch &scratch);

private:
    // A frame's filter prepares the mask once for all its columns, and takes each result's
    // room on its own thread (so memory comes from, and goes back to, that thread's heap
    // rather than one heap per worker) before workers fill the kept cells of `source`.
    friend class Frame;
    Column filter(const detail::RowMask &rows) const;
    // reorder() for positions the frame has checked once for all its columns.
    void reorderChecked(std::span<const int64_t> positions, ReorderScratch &scratch);
    // Room for the kept rows: empty with the room reserved, or with `sized`, when a freed
    // column's cells fit, those cells resized to the kept rows (to be overwritten every one)
    // and *sized set.
    Column filterStorage(const detail::RowMask &rows, bool *sized = nullptr) const;
    // astype from the storage held (From) to the dtype To.
    template <DType To, class From> Column castTo(const From &cells) const;
    void fillFiltered(const Column &source, const detail::RowMask &rows);

    struct Categorical {
        std::vector<int32_t> codes;
        std::shared_ptr<const Column> categories;
        bool ordered = false;
    };
    struct DateTimes {
        std::vector<int64_t> ns;
    };
    // Cells by dtype, each alternative named for what it holds, in DType's order: the
    // alternative held is the dtype (DType::Float64 -> F64, ..., DType::Category ->
    // Categorical).
    using F64 = std::vector<double>;
    using F32 = std::vector<float>;
    using I64 = std::vector<int64_t>;
    using B8 = std::vector<uint8_t>;
    using Storage = std::variant<F64, F32, I64, B8, ValueList, DateTimes, Categorical>;
    template <DType T, class C>
    static constexpr bool holds = std::is_same_v<std::variant_alternative_t<size_t(T), Storage>, C>;
    static_assert(holds<DType::Float64, F64> && holds<DType::Float32, F32> &&
                  holds<DType::Int64, I64> && holds<DType::Bool, B8> &&
                  holds<DType::Object, ValueList> && holds<DType::DateTime64, DateTimes> &&
                  holds<DType::Category, Categorical>);
    Storage m_data;
    // Set on a frame filter's results: only a filter takes kept cells, so other columns'
    // would only add to what is resident.
    bool m_keepCells = false;
};

// Python's float repr (shortest round trip: "1.0", "0.1", "1e-05", "inf", "nan").
std::string formatFloat(double v);
// The same for a float32: the shortest text that reads back as the same float32 ("5e-10").
std::string formatFloat32(float v);
// pandas' text of a Timestamp ("2021-03-04 05:06:07", "2021-03-04 05:06:07.250000").
std::string formatTimestamp(int64_t ns);

} // namespace orvane::frame
