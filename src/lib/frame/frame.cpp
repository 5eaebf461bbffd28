/*
 * Implements a table whose columns and row labels sit behind shared pointers: copies, selections
 * and series share storage, and a write first detaches it or swaps in a new pointer. Building a
 * frame from parts ends in one constructor that checks that columns, column labels and row labels
 * agree in length, and the mutators keep to that. Row work funnels into a few primitives: sorting
 * computes an order of positions for take, and dropping incomplete rows builds a mask for filter.
 * Transposing, describing, concatenating and splitting text assemble new columns and pass them
 * through the same constructor.
 */
#include "lib/frame/frame.h"

#include "lib/frame/cellcache_p.h"
#include "lib/frame/frame_p.h"
#include "lib/frame/hugevector_p.h"
#include "lib/frame/pyregex.h"
#include "lib/frame/sort_p.h"
#include "lib/numpy/sum.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace orvane::frame {

using detail::isMissingValue;
using detail::sameKey;

// Sets `groups` and gives every row an id. describe sizes its counters by `groups` and indexes
// them with the ids of rows that are not missing, so those ids must lie in [0, groups).
std::vector<int64_t> columnGroupIds(const Column &c, size_t &groups);
// Takes a single id per row, so several key columns have to be folded into one id first, as
// Frame::duplicated does.
std::vector<uint8_t> duplicatedFromIds(const std::vector<int64_t> &ids, size_t groups,
                                       std::string_view keep);

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string lengthMismatch(size_t expected, size_t got)
{
    return "Length mismatch: Expected axis has " + std::to_string(expected) +
           " elements, new values have " + std::to_string(got) + " elements";
}

// Prefetch distance in bytes. A mask word covers 64 cells, so 8-byte cells are asked for 4096 /
// 512 = 8 words ahead and 1-byte cells 64 words ahead.
constexpr size_t kAhead = 4096;

// Cells of the kept rows of words [b, e) copied to `to` from position `at` on (T: the cells'
// width, bits copied as they are).
template <class T>
void gatherKept(const void *from, void *to, const uint64_t *words, size_t b, size_t e, size_t at)
{
    const T *src = static_cast<const T *>(from);
    // `at` must be the number of kept rows before word b. Ranges run by different threads then
    // write adjoining, never overlapping, parts of the result, and no lock is needed.
    T *dst = static_cast<T *>(to) + at;
    for (size_t w = b; w < e; ++w) {
        const T *s = src + w * 64;
        // The hardware's streams stop at page ends; most lines hold a kept row, so the lines a
        // page ahead are asked for now (a prefetch past the column's end does no harm).
        for (size_t line = 0; line < 64 * sizeof(T); line += 64)
            __builtin_prefetch(reinterpret_cast<const char *>(s) + kAhead + line);
        // Bits past the column's last row must be clear in the final word, or the loop would read
        // cells beyond the end.
        uint64_t bits = words[w];
        // Takes the set bits from the lowest up, which keeps row order: 0b10100 copies row 2 of
        // the word, then row 4. The test also keeps zero away from ctz, whose result is undefined
        // for it.
        while (bits != 0) {
            *dst++ = s[__builtin_ctzll(bits)];
            // Clears the lowest set bit, 0b10100 & 0b10011 = 0b10000, so the loop runs once per
            // kept row and not 64 times per word.
            bits &= bits - 1;
        }
    }
}

// A filter's source and result cells, of a width gatherKept copies.
struct RangedCells {
    // Borrowed pointers: the source column and the result column must both stay alive, with their
    // cells in place, until the last range has been gathered.
    const void *from;
    void *to;
    void (*gather)(const void *, void *, const uint64_t *, size_t, size_t, size_t);
};

// The result must have the source's dtype and already hold as many cells as rows are kept, because
// the gather writes through a raw pointer without a bounds check. Types are grouped by width
// alone, so doubles, integers and dates share one instantiation.
RangedCells rangedCells(const Column &source, Column &result)
{
    switch (source.dtype()) {
    case DType::Float64:
        return {source.f64().data(), result.f64().data(), &gatherKept<uint64_t>};
    case DType::Float32:
        return {source.f32().data(), result.f32().data(), &gatherKept<uint32_t>};
    case DType::Int64:
        return {source.i64().data(), result.i64().data(), &gatherKept<uint64_t>};
    case DType::Bool:
        return {source.b8().data(), result.b8().data(), &gatherKept<uint8_t>};
    case DType::DateTime64:
        return {source.dt().data(), result.dt().data(), &gatherKept<uint64_t>};
    // Just the codes are gathered; the categories they refer to must already be in the result.
    case DType::Category:
        return {source.codes().data(), result.codes().data(), &gatherKept<uint32_t>};
    // Object cells hold values such as texts, which need a real copy and not a copy of their bits.
    case DType::Object:
        break;
    }
    throw std::logic_error("object cells are not gathered by range");
}

// Labels start + row * step of the kept rows of words [b, e), from position `at` on.
void keptLabels(int64_t *to, int64_t start, int64_t step, const uint64_t *words, size_t b, size_t e,
                size_t at)
{
    int64_t *dst = to + at;
    for (size_t w = b; w < e; ++w) {
        // Label of the word's first row. With start 10 and step 2, word 1 begins at 10 + 64 * 2 =
        // 138, and bit 3 of that word gives 138 + 3 * 2 = 144.
        const int64_t first = start + int64_t(w * 64) * step;
        uint64_t bits = words[w];
        while (bits != 0) {
            *dst++ = first + int64_t(__builtin_ctzll(bits)) * step;
            bits &= bits - 1;
        }
    }
}

// The kept rows before any word of a mask: sums per block of words, the rest counted.
class KeptOffsets {
public:
    explicit KeptOffsets(const detail::RowMask &rows) : m_words(rows.words.data())
    {
        const size_t n = rows.words.size();
        m_blocks.reserve(n / kBlock + 1);
        size_t sum = 0;
        // The sum is stored before the word's own bits are added, so block k holds the rows kept
        // in words 0 to k * 64 - 1.
        for (size_t w = 0; w < n; ++w) {
            if (w % kBlock == 0)
                m_blocks.push_back(sum);
            sum += size_t(__builtin_popcountll(m_words[w]));
        }
    }
    // Adds at most 63 popcounts to a stored sum: for word 130 it starts from block 2 and counts
    // words 128 and 129. The word must be one of the mask's own, as a word past the end may have
    // no block.
    size_t before(size_t word) const
    {
        size_t sum = m_blocks.empty() ? 0 : m_blocks[word / kBlock];
        for (size_t w = word / kBlock * kBlock; w < word; ++w)
            sum += size_t(__builtin_popcountll(m_words[w]));
        return sum;
    }

private:
    static constexpr size_t kBlock = 64;
    // Not owned: the mask has to outlive this object, since before() still reads its words.
    const uint64_t *m_words;
    std::vector<size_t> m_blocks;
};

Index makeObjectIndex(ValueList labels)
{
    // Index(ValueList) turns all-int labels into int64; keep that inference.
    return Index(std::move(labels));
}
} // namespace

// ---------------------------------------------------------------- construction

Frame::Frame() : m_index(std::make_shared<Index>()) {}

Frame::Frame(std::vector<std::shared_ptr<const Column>> columns, Index columnLabels,
             Index rowLabels)
    : m_columns(std::move(columns)), m_columnLabels(std::move(columnLabels)),
      m_index(std::make_shared<Index>(std::move(rowLabels)))
{
    // With this check passed, column i and label i belong together, and other methods use one
    // position for both lists.
    if (m_columnLabels.size() != m_columns.size())
        throw std::invalid_argument(std::to_string(m_columns.size()) +
                                    " columns passed, passed data had " +
                                    std::to_string(m_columnLabels.size()) + " column labels");
    // Null pointers are refused here, which lets the other methods dereference columns without a
    // test.
    for (const auto &c : m_columns) {
        if (!c)
            throw std::invalid_argument("column storage missing");
        if (c->size() != m_index->size())
            throw std::invalid_argument("Length of values (" + std::to_string(c->size()) +
                                        ") does not match length of index (" +
                                        std::to_string(m_index->size()) + ")");
    }
}

namespace {
// Moves each column into storage of its own, so no cells are copied on the way into a frame.
std::vector<std::shared_ptr<const Column>> share(std::vector<Column> columns)
{
    std::vector<std::shared_ptr<const Column>> out;
    out.reserve(columns.size());
    for (auto &c : columns)
        out.push_back(std::make_shared<Column>(std::move(c)));
    return out;
}
} // namespace

Frame::Frame(std::vector<Column> columns, Index columnLabels, Index rowLabels)
    : Frame(share(std::move(columns)), std::move(columnLabels), std::move(rowLabels))
{
}

// The first column sets the row count; a later column of another length is refused by the
// constructor this ends in. No columns give no rows.
Frame::Frame(std::vector<Column> columns, Index columnLabels)
{
    // The row count is read before the columns move: the arguments of one call may be
    // evaluated in any order.
    const size_t rows = columns.empty() ? 0 : columns.front().size();
    *this = Frame(share(std::move(columns)), std::move(columnLabels), Index::range(rows));
}

Frame Frame::fromMatrix(std::span<const double> data, size_t rows, size_t cols, bool rowMajor)
{
    if (data.size() != rows * cols)
        throw std::invalid_argument("Shape of passed values is (" + std::to_string(data.size()) +
                                    ", 1), indices imply (" + std::to_string(rows) + ", " +
                                    std::to_string(cols) + ")");
    std::vector<Column> columns;
    for (size_t c = 0; c < cols; ++c) {
        std::vector<double> v(rows);
        // For 2 rows and 3 columns, the cell at row 1, column 0 is data[1 * 3 + 0] = data[3] in
        // row-major order and data[0 * 2 + 1] = data[1] in column-major order.
        for (size_t r = 0; r < rows; ++r)
            v[r] = rowMajor ? data[r * cols + c] : data[c * rows + r];
        columns.push_back(Column::float64(std::move(v)));
    }
    return Frame(std::move(columns), Index::range(cols), Index::range(rows));
}

Frame Frame::fromColumns(std::vector<std::pair<Value, Column>> columns)
{
    std::vector<Column> cols;
    ValueList labels;
    for (auto &[label, col] : columns) {
        labels.push_back(label);
        cols.push_back(std::move(col));
    }
    // Comparing lengths here reports unequal arrays as such, before the constructor would report
    // values that do not fit an index.
    size_t n = cols.empty() ? 0 : cols.front().size();
    for (const auto &c : cols)
        if (c.size() != n)
            throw std::invalid_argument("All arrays must be of the same length");
    return Frame(std::move(cols), makeObjectIndex(std::move(labels)), Index::range(n));
}

Frame Frame::fromRows(const std::vector<ValueList> &rows, Index columnLabels)
{
    // The widest row sets the number of columns. Rows {1, 2} and {3} give width 2, and the second
    // row gets an empty value in column 1.
    size_t width = 0;
    for (const auto &r : rows)
        width = std::max(width, r.size());
    // Given labels must match the widest row. Without rows there is no width to compare, so the
    // labels alone decide it; rows without labels are numbered from 0.
    if (!columnLabels.empty() || rows.empty()) {
        if (!rows.empty() && columnLabels.size() != width)
            throw std::invalid_argument(std::to_string(columnLabels.size()) +
                                        " columns passed, passed data had " +
                                        std::to_string(width) + " columns");
        width = columnLabels.size();
    } else {
        columnLabels = Index::range(width);
    }
    std::vector<Column> cols;
    for (size_t c = 0; c < width; ++c) {
        ValueList cells(rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
            cells[r] = c < rows[r].size() ? rows[r][c] : Value();
        // With no rows there are no values to infer a type from, so the columns become empty
        // object columns.
        if (rows.empty())
            cols.emplace_back(DType::Object, 0);
        else
            cols.push_back(Column::fromValues(cells));
    }
    return Frame(std::move(cols), std::move(columnLabels), Index::range(rows.size()));
}

// ---------------------------------------------------------------- labels and columns

void Frame::setColumns(Index labels)
{
    if (labels.size() != m_columns.size())
        throw std::invalid_argument(lengthMismatch(m_columns.size(), labels.size()));
    m_columnLabels = std::move(labels);
}

// A new index replaces the pointer and the old one is left unchanged, so frames and series that
// share it keep their labels.
void Frame::setIndex(Index labels)
{
    if (labels.size() != rowCount())
        throw std::invalid_argument(lengthMismatch(rowCount(), labels.size()));
    m_index = std::make_shared<Index>(std::move(labels));
}

void Frame::setIndexName(Value name)
{
    // detach gives this frame an index of its own if others hold it too; renaming the shared one
    // would rename theirs.
    detail::detach(m_index).setName(std::move(name));
}

std::vector<DType> Frame::dtypes() const
{
    std::vector<DType> out;
    for (const auto &c : m_columns)
        out.push_back(c->dtype());
    return out;
}

namespace {
void checkPos(size_t pos, size_t n)
{
    if (pos >= n)
        throw std::out_of_range("index " + std::to_string(pos) +
                                " is out of bounds for axis 0 with size " + std::to_string(n));
}
} // namespace

// Detaches first, so a write does not reach frames or series sharing the column. Fetch the
// reference anew for each round of writes: after a shallow copy of the frame, an older reference
// points at storage that is shared again.
Column &Frame::mutableColumnAt(size_t pos)
{
    checkPos(pos, m_columns.size());
    return detail::detach(m_columns[pos]);
}
const Column &Frame::columnAt(size_t pos) const
{
    checkPos(pos, m_columns.size());
    return *m_columns[pos];
}
const std::shared_ptr<const Column> &Frame::columnPtr(size_t pos) const
{
    checkPos(pos, m_columns.size());
    return m_columns[pos];
}

Series Frame::column(const Value &label) const
{
    return columnSeries(columnPosition(label));
}

// Passes on the shared pointers of the column and the index, so making a series costs no copy of
// the cells.
Series Frame::columnSeries(size_t pos) const
{
    checkPos(pos, m_columns.size());
    return Series(m_columns[pos], m_index, m_columnLabels.at(pos));
}

void Frame::setColumnAt(size_t pos, Column column)
{
    setColumnAt(pos, std::make_shared<Column>(std::move(column)));
}

// A null pointer is refused even when the frame has no rows, and the message counts it as length
// 0. The check comes before the assignment, so a refused column leaves the frame as it was.
void Frame::setColumnAt(size_t pos, std::shared_ptr<const Column> column)
{
    checkPos(pos, m_columns.size());
    if (!column || column->size() != rowCount())
        throw std::invalid_argument(
            "Length of values (" + std::to_string(column ? column->size() : 0) +
            ") does not match length of index (" + std::to_string(rowCount()) + ")");
    m_columns[pos] = std::move(column);
}

namespace {

// `old` is packed in row order, so k advances once per set bit and pairs each bit with its cell.
// With begin 131072, bit 3 of word 1 restores row 131072 + 64 + 3 = 131139. A range that never
// started has no words and restores nothing.
void putBackRange(double *cells, const Frame::WrittenCells &w)
{
    size_t k = 0;
    for (size_t word = 0; word < w.changed.size(); ++word)
        for (uint64_t bits = w.changed[word]; bits; bits &= bits - 1)
            cells[w.begin + word * 64 + size_t(std::countr_zero(bits))] = w.old[k++];
}

// The rewrite of rows [b, e) from `in` to `out`, keeping the cells that changed in `kept` when
// given. Everything a range keeps is allocated before its first write, so a failed allocation
// leaves its cells as they were.
void rewriteRange(const Frame::FloatRewrite &write, const double *in, double *out, size_t b,
                  size_t e, Frame::WrittenCells *kept)
{
    // Nothing is recorded here, and the function may be handed the same address for input and
    // output, so it must work in place.
    if (!kept) {
        write(in + b, out + b, e - b);
        return;
    }
    kept->begin = b;
    // One bit per row, rounded up to whole words: 130 rows take (130 + 63) / 64 = 3 words.
    kept->changed.assign((e - b + 63) / 64, 0);
    // Room for the case that every cell changes. The appends below then cannot allocate, so none
    // can fail between marking a group as changed and storing its old cells.
    kept->old.reserve(e - b);
    constexpr size_t kBlock = 2048;
    // New values land here first, which leaves `in` with the old ones for the comparison even when
    // input and output are the same array.
    double block[kBlock];
    for (size_t s = b; s < e; s += kBlock) {
        const size_t m = std::min(kBlock, e - s);
        write(in + s, block, m);
        for (size_t g = 0; g < m; g += 64) {
            const size_t k = std::min<size_t>(64, m - g);
            // Bits, not values: NaN payloads and signed zeros come back as they were.
            const auto *was = reinterpret_cast<const unsigned char *>(in + s + g);
            const auto *now = reinterpret_cast<const unsigned char *>(block + g);
            // Runs of cells all kept or all written are the usual case: told apart first by
            // a test that vectorises, bit by bit only when mixed.
            uint64_t any = 0, all = 1;
            for (size_t r = 0; r < k; ++r) {
                uint64_t a, c;
                std::memcpy(&a, was + r * 8, 8);
                std::memcpy(&c, now + r * 8, 8);
                const uint64_t differs = a != c;
                any |= differs;
                all &= differs;
            }
            // An unchanged group needs no record. In place there is nothing to write either, and a
            // separate output gets it with the whole block below.
            if (!any)
                continue;
            uint64_t word = ~uint64_t(0);
            // A short last group takes the bitwise path even if all of it changed: 10 changed
            // cells must give 0x3FF, because 64 set bits would make putBackRange run past the
            // range's end.
            if (!all || k < 64) {
                word = 0;
                for (size_t r = 0; r < k; ++r) {
                    uint64_t a, c;
                    std::memcpy(&a, was + r * 8, 8);
                    std::memcpy(&c, now + r * 8, 8);
                    word |= uint64_t(a != c) << r;
                }
            }
            const size_t row = s + g - b; // a multiple of 64 from the range's start
            kept->changed[row / 64] = word;
            const size_t had = kept->old.size();
            if (word == ~uint64_t(0)) {
                kept->old.resize(had + 64);
                std::memcpy(kept->old.data() + had, in + s + g, 64 * sizeof(double));
            } else {
                for (uint64_t bits = word; bits; bits &= bits - 1)
                    kept->old.push_back(in[s + g + size_t(std::countr_zero(bits))]);
            }
            // In place, changed cells are written singly or by whole groups, and not before their
            // old values have been stored above; the reverse order would store the new ones.
            if (in == out) {
                if (word == ~uint64_t(0))
                    std::memcpy(out + s + g, block + g, 64 * sizeof(double));
                else
                    for (uint64_t bits = word; bits; bits &= bits - 1) {
                        const size_t r = g + size_t(std::countr_zero(bits));
                        out[s + r] = block[r];
                    }
            }
        }
        // Separate output starts without the old cells, so the whole block is copied, changed or
        // not.
        if (in != out)
            std::memcpy(out + s, block, m * sizeof(double));
    }
}

} // namespace

// Runs `write` over the column in parallel ranges: in place when this frame alone holds the
// column, else into new storage. `written`, if given, receives the old value of each changed cell,
// in the form putBackFloat64 takes to undo the rewrite; it is left alone when the rewrite throws.
void Frame::rewriteFloat64(size_t pos, const FloatRewrite &write,
                           std::vector<WrittenCells> *written)
{
    checkPos(pos, m_columns.size());
    const auto old = m_columns[pos]->f64();
    const size_t n = old.size();
    // A column of a few hundred thousand cells is done before the pool's threads would wake.
    constexpr size_t kChunk = size_t(1) << 17;
    // Ranges are kChunk rows or more, so each starts in a slot of its own.
    std::vector<WrittenCells> kept(written ? n / kChunk + 1 : 0);
    // A range finds its slot from its first row. For n = 300000 there are 300000 / 131072 + 1 = 3
    // slots, and a range starting at row 262144 uses slot 2, so threads do not share a slot.
    auto range = [&](const double *in, double *out) {
        parallel::forChunks(n, kChunk, [&](size_t b, size_t e) {
            rewriteRange(write, in, out, b, e, written ? &kept[b / kChunk] : nullptr);
        });
    };
    // The count says that no one else can see the cells change. It is a snapshot, so no other
    // thread may copy this frame during the rewrite.
    if (m_columns[pos].use_count() == 1) {
        double *cells = detail::detach(m_columns[pos]).f64().data();
        // Ranges that kept their cells were written; on a failure they are put back.
        try {
            range(cells, cells);
        } catch (...) {
            // Old cells exist only if the caller asked for them, so an in-place rewrite can be
            // rolled back in that case alone.
            if (written)
                for (const WrittenCells &w : kept)
                    putBackRange(cells, w);
            throw;
        }
    } else {
        // The new column enters the frame once it is complete. Until then m_columns[pos] keeps the
        // old cells alive for reading, and an exception leaves the frame unchanged.
        std::vector<double> out = detail::hugeVectorFaultedOnPool<double>(n);
        range(old.data(), out.data());
        m_columns[pos] = std::make_shared<Column>(Column::float64(std::move(out)));
    }
    if (written) {
        // Earlier contents are discarded, and ranges in which no cell changed are left out, so an
        // empty list means the rewrite changed nothing.
        written->clear();
        for (WrittenCells &w : kept)
            if (!w.old.empty())
                written->push_back(std::move(w));
    }
}

// `written` must come from a rewrite of this same column with the same rows since: the stored row
// numbers are used without a check.
void Frame::putBackFloat64(size_t pos, const std::vector<WrittenCells> &written)
{
    checkPos(pos, m_columns.size());
    // Returning here also avoids detaching a shared column when there is nothing to restore.
    if (written.empty())
        return;
    double *cells = mutableColumnAt(pos).f64().data();
    // The entries cover separate row ranges, so they can be restored in any order and at the same
    // time.
    parallel::run(written.size(), [&](size_t i) { putBackRange(cells, written[i]); });
}

void Frame::setColumn(const Value &label, Column column)
{
    if (auto pos = m_columnLabels.find(label)) {
        setColumnAt(*pos, std::move(column));
        return;
    }
    // The look-up above has just failed, so allowing duplicates merely skips a second search for
    // the same label.
    insert(m_columns.size(), label, std::move(column), true);
}

void Frame::insert(size_t loc, const Value &label, Column column, bool allowDuplicates)
{
    // A position equal to the number of columns is valid and appends.
    if (loc > m_columns.size())
        throw std::out_of_range("index " + std::to_string(loc) +
                                " is out of bounds for axis 0 with size " +
                                std::to_string(m_columns.size()));
    if (!allowDuplicates && m_columnLabels.contains(label))
        throw std::invalid_argument("cannot insert " + label.str() + ", already exists");
    // A frame with neither columns nor rows takes its rows from the first column put in. One
    // without columns but with three row labels keeps them and accepts a column of three cells
    // only.
    if (m_columns.empty() && rowCount() == 0 && column.size() > 0)
        m_index = std::make_shared<Index>(Index::range(column.size()));
    if (column.size() != rowCount())
        throw std::invalid_argument("Length of values (" + std::to_string(column.size()) +
                                    ") does not match length of index (" +
                                    std::to_string(rowCount()) + ")");
    // Column and label go in at the same position, which keeps the two lists in step.
    m_columns.insert(m_columns.begin() + loc, std::make_shared<Column>(std::move(column)));
    m_columnLabels = m_columnLabels.insert(loc, label);
}

// Removes every column whose label matches, so a label that occurs twice takes both columns with
// it.
void Frame::drop(const ValueList &labels)
{
    std::vector<size_t> pos;
    ValueList missing;
    for (const auto &l : labels) {
        bool found = false;
        for (size_t i = 0; i < m_columnLabels.size(); ++i)
            if (sameKey(m_columnLabels.at(i), l)) {
                pos.push_back(i);
                found = true;
            }
        if (!found)
            missing.push_back(l);
    }
    // Unknown labels are gathered over the whole list and reported together before anything is
    // removed, so a failed drop leaves the frame whole.
    if (!missing.empty())
        throw std::out_of_range("KeyError: \"" + Value(missing).repr() + " not found in axis\"");
    dropAt(pos);
}

void Frame::dropAt(std::span<const size_t> positions)
{
    // All positions are checked before the first change, as the labels are replaced ahead of the
    // columns.
    for (size_t p : positions)
        checkPos(p, m_columns.size());
    m_columnLabels = m_columnLabels.drop(positions);
    std::vector<uint8_t> gone(m_columns.size(), 0);
    for (size_t p : positions)
        gone[p] = 1;
    std::vector<std::shared_ptr<const Column>> keep;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (!gone[i])
            keep.push_back(m_columns[i]);
    // The index is not touched: a frame that loses its last column still has its row labels.
    m_columns = std::move(keep);
}

// Positions may come in any order and may repeat: {2, 0, 2} gives three columns, the first and
// last of which share storage. Labels are gathered by the same positions, and the row index is
// shared too.
Frame Frame::selectColumns(std::span<const size_t> positions) const
{
    std::vector<std::shared_ptr<const Column>> cols;
    std::vector<int64_t> lp;
    for (size_t p : positions) {
        checkPos(p, m_columns.size());
        cols.push_back(m_columns[p]);
        lp.push_back(int64_t(p));
    }
    Frame f;
    f.m_columns = std::move(cols);
    f.m_columnLabels = m_columnLabels.isRange() || m_columnLabels.kind() == Index::Kind::Int64
                           ? m_columnLabels.take(lp)
                           : m_columnLabels.take(lp);
    f.m_index = m_index;
    return f;
}

// Each known label adds one column, even if the frame holds that label twice; drop, in contrast,
// acts on all matches.
Frame Frame::selectColumns(const ValueList &labels) const
{
    std::vector<size_t> pos;
    ValueList missing;
    for (const auto &l : labels) {
        auto p = m_columnLabels.find(l);
        if (!p)
            missing.push_back(l);
        else
            pos.push_back(*p);
    }
    if (!missing.empty())
        throw std::out_of_range("KeyError: \"None of [Index(" + Value(missing).repr() +
                                ", dtype='object')] are in the [columns]\"");
    return selectColumns(pos);
}

Value Frame::iat(size_t row, size_t col) const
{
    return columnAt(col).get(row);
}
// Writing one cell of a shared column first copies the whole column through detach; later writes
// go straight to this frame's own storage.
void Frame::setIat(size_t row, size_t col, const Value &v)
{
    mutableColumnAt(col).set(row, v);
}

Frame Frame::copy(bool deep) const
{
    Frame f;
    f.m_columnLabels = m_columnLabels;
    // A shallow copy costs pointers alone. It can share because the writing methods either detach
    // a column or replace its pointer.
    if (!deep) {
        f.m_columns = m_columns;
        f.m_index = m_index;
        return f;
    }
    for (const auto &c : m_columns)
        f.m_columns.push_back(std::make_shared<Column>(*c));
    f.m_index = std::make_shared<Index>(*m_index);
    return f;
}

// ---------------------------------------------------------------- rows

Frame Frame::take(std::span<const int64_t> positions) const
{
    // takeColumns checks the positions, so it runs before the index is gathered with them.
    Frame f = takeColumns(positions);
    f.m_index = std::make_shared<Index>(m_index->take(positions));
    return f;
}

Frame Frame::take(std::vector<int64_t> &&positions) const
{
    // The columns must be gathered first, since the positions may be overwritten with labels
    // below.
    Frame f = takeColumns(positions);
    if (!m_index->isRange()) {
        f.m_index = std::make_shared<Index>(m_index->take(positions));
        return f;
    }
    // A sort's whole order is as long as a column: its labels need no second array.
    const int64_t start = m_index->start(), step = m_index->step();
    // Row p of a range index has the label start + p * step: with start 10 and step 5, positions
    // {3, 0} become labels {25, 10}. For start 0 and step 1 the positions already are the labels.
    if (start != 0 || step != 1)
        parallel::forChunks(positions.size(), 1 << 16, [&](size_t b, size_t e) {
            for (size_t i = b; i < e; ++i)
                positions[i] = start + positions[i] * step;
        });
    f.m_index = std::make_shared<Index>(std::move(positions), m_index->name());
    return f;
}

void Frame::reorderRows(std::span<const int64_t> positions)
{
    if (positions.size() != rowCount())
        throw std::invalid_argument("reorderRows needs " + std::to_string(rowCount()) +
                                    " positions, got " + std::to_string(positions.size()));
    // Every position is tested before any column moves, because reorderChecked is then called
    // without a further test and a failure halfway would leave columns in different orders.
    for (int64_t p : positions)
        if (p < 0 || size_t(p) >= rowCount())
            throw std::out_of_range("positional indexers are out-of-bounds");
    // New labels are gathered before the columns change and stored after the last one, so the old
    // index serves until the end.
    Index labels = m_index->take(positions);
    // One column at a time, each gathered by every thread: one buffer serves them all.
    Column::ReorderScratch scratch;
    for (auto &column : m_columns) {
        // A column held by this frame alone is reordered in its own storage; a shared one is
        // replaced by a gathered copy, and its other holders keep their row order.
        if (column.use_count() == 1)
            detail::detach(column).reorderChecked(positions, scratch);
        else
            column = std::make_shared<Column>(column->take(positions));
    }
    m_index = std::make_shared<Index>(std::move(labels));
}

// The frame returned has columns and column labels but still the empty default index, so the
// caller has to set m_index to match.
Frame Frame::takeColumns(std::span<const int64_t> positions) const
{
    size_t n = rowCount();
    // Negative positions are refused here, although indexer uses -1 for rows that a frame lacks
    // and concat passes those to Column::take directly.
    for (int64_t p : positions)
        if (p < 0 || size_t(p) >= n)
            throw std::out_of_range("positional indexers are out-of-bounds");
    Frame f;
    f.m_columnLabels = m_columnLabels;
    // The slots exist before the tasks start, and each task fills its own, so threads never resize
    // or share an element.
    f.m_columns.resize(m_columns.size());
    // Wide frames gather a column per thread, so that the new columns' pages are also
    // faulted in on every core; narrow ones spread each gather over the cores instead.
    auto gather = [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            f.m_columns[i] = std::make_shared<Column>(m_columns[i]->take(positions));
    };
    if (m_columns.size() >= 4)
        parallel::forChunks(m_columns.size(), 1, gather);
    else
        gather(0, m_columns.size());
    return f;
}

Frame Frame::filter(std::span<const uint8_t> mask) const
{
    if (mask.size() != rowCount())
        throw std::invalid_argument("Item wrong length " + std::to_string(mask.size()) +
                                    " instead of " + std::to_string(rowCount()) + ".");
    return filterRows(detail::rowMask(mask));
}

Frame Frame::filter(const MaskFill &fill, bool concurrent) const
{
    return filterRows(detail::rowMask(rowCount(), fill, concurrent));
}

// Sorts the columns into those written by ranges and those filled whole, runs the two groups one
// after the other, then builds the index. Row labels go through the same choice, as one more array
// to write.
Frame Frame::filterRows(const detail::RowMask &rows) const
{
    Frame f;
    f.m_columnLabels = m_columnLabels;
    // Below 65536 rows no sized storage is asked for and no cached labels are taken, so the range
    // pass is skipped and all columns are filled on the calling thread.
    const bool concurrent = rows.rows >= (size_t(1) << 16);
    // Results that reuse a freed column's resident cells are written a range of rows at a
    // time, every column in turn: ranges share out evenly over the cores, where a column per
    // thread leaves threads idle once the columns run out. Fresh room is filled a column per
    // thread, so its pages fault in on many cores at once.
    std::vector<Column> cols;
    // Room for all columns up front keeps finished ones in place while pointers to their cells are
    // collected in `ranged`.
    cols.reserve(m_columns.size());
    std::vector<RangedCells> ranged;
    std::vector<size_t> fresh;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        bool sized = false;
        // `sized` reports that the column returned already has its final length and can be written
        // by position; the others are left to fillFiltered.
        cols.push_back(m_columns[i]->filterStorage(rows, concurrent ? &sized : nullptr));
        if (sized)
            ranged.push_back(rangedCells(*m_columns[i], cols.back()));
        else
            fresh.push_back(i);
    }
    const bool rangeLabels = m_index->isRange();
    // Start 0 and step 1 turn the "labels" of any other index into plain row positions, which is
    // what m_index->take needs below. A range from 100 by 10 gives row 3 its real label, 130.
    const int64_t start = rangeLabels ? m_index->start() : 0;
    const int64_t step = rangeLabels ? m_index->step() : 1;
    std::vector<int64_t> labels =
        concurrent ? detail::takeCachedCells<int64_t>(rows.kept) : std::vector<int64_t>();
    // An empty vector would also match a result without rows, so that case is sent to the append
    // path.
    const bool labelsRanged = rows.kept > 0 && labels.size() == rows.kept;
    if (!labelsRanged)
        detail::reserveKeptRows(labels, rows);
    // Tasks below fresh.size() are columns and the one after them is the labels: with three fresh
    // columns, task 3 appends the labels.
    auto work = [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            if (i < fresh.size())
                cols[fresh[i]].fillFiltered(*m_columns[fresh[i]], rows);
            else
                detail::appendKeptRows(labels, rows,
                                       [=](size_t r) { return start + int64_t(r) * step; });
        }
    };
    const size_t freshTasks = fresh.size() + (labelsRanged ? 0 : 1);
    if (concurrent)
        parallel::forChunks(freshTasks, 1, work);
    else
        work(0, freshTasks);
    if (!ranged.empty() || labelsRanged) {
        const KeptOffsets offsets(rows);
        parallel::forChunks(rows.words.size(), 1 << 10, [&](size_t b, size_t e) {
            // Counting the kept rows before the range gives its place in every result. If every
            // second row is kept, the range from word 1024 starts at 1024 * 32 = 32768.
            const size_t at = offsets.before(b);
            for (const RangedCells &c : ranged)
                c.gather(c.from, c.to, rows.words.data(), b, e, at);
            if (labelsRanged)
                keptLabels(labels.data(), start, step, rows.words.data(), b, e, at);
        });
    }
    // For a range index the array holds finished labels and can be moved in; for other indexes it
    // holds the positions to gather labels by.
    if (rangeLabels)
        f.m_index = std::make_shared<Index>(std::move(labels), m_index->name());
    else
        f.m_index = std::make_shared<Index>(m_index->take(labels));
    detail::detach(f.m_index).m_keepLabels = true;
    // After a gather from another kind of index the positions are no longer needed, and their
    // buffer is offered to the cell cache. With a range index the array has already been handed
    // over.
    detail::cacheCells(std::move(labels));
    for (auto &c : cols) {
        c.m_keepCells = true;
        f.m_columns.push_back(std::make_shared<Column>(std::move(c)));
    }
    return f;
}

Frame Frame::slice(size_t begin, size_t end) const
{
    // `end` is cut to the row count before `begin` is cut to `end`, so odd bounds give an empty
    // frame: with 10 rows, (12, 20) becomes (10, 10) and (5, 3) becomes (3, 3).
    end = std::min(end, rowCount());
    begin = std::min(begin, end);
    Frame f;
    f.m_columnLabels = m_columnLabels;
    for (const auto &c : m_columns)
        f.m_columns.push_back(std::make_shared<Column>(c->slice(begin, end)));
    f.m_index = std::make_shared<Index>(m_index->slice(begin, end));
    return f;
}

void Frame::insertRows(size_t pos, size_t count, const Index &labels)
{
    // Position and label count are checked before any column grows, and a position equal to the
    // row count appends.
    if (pos > rowCount())
        throw std::out_of_range("row position " + std::to_string(pos) + " is past the end");
    if (labels.size() != count)
        throw std::invalid_argument(lengthMismatch(count, labels.size()));
    // Each column grows in place when this frame alone holds it, else into a copy of its own.
    for (auto &c : m_columns)
        detail::detach(c).insertMissing(pos, count);
    // Labels a, b, c with x put in at position 1 are rebuilt as the head a, then x, then the tail
    // b, c.
    Index head = m_index->slice(0, pos), tail = m_index->slice(pos, rowCount());
    m_index = std::make_shared<Index>(head.append(labels).append(tail));
}

void Frame::eraseRows(std::span<const size_t> positions)
{
    size_t n = rowCount();
    std::vector<uint8_t> gone(n, 0);
    for (size_t p : positions) {
        checkPos(p, n);
        gone[p] = 1;
    }
    // Flags turn positions given in any order into an ascending list of survivors: of 5 rows,
    // erasing {3, 1} keeps {0, 2, 4}.
    std::vector<int64_t> keep;
    for (size_t i = 0; i < n; ++i)
        if (!gone[i])
            keep.push_back(int64_t(i));
    // New storage for every column and the labels: copies taken before keep their rows.
    for (auto &c : m_columns)
        c = std::make_shared<Column>(c->take(keep));
    m_index = std::make_shared<Index>(m_index->drop(positions));
}

// ---------------------------------------------------------------- cell-wise

Frame Frame::astype(DType type) const
{
    // The shallow copy supplies labels and column slots; each pointer is then replaced by a
    // converted column, so this frame's cells are neither copied as they are nor changed.
    Frame f = copy(false);
    for (auto &c : f.m_columns)
        c = std::make_shared<Column>(c->astype(type));
    f.m_index = std::make_shared<Index>(*m_index);
    return f;
}

Frame Frame::astype(std::string_view typeName) const
{
    Frame f = copy(false);
    for (auto &c : f.m_columns)
        c = std::make_shared<Column>(c->astype(typeName));
    f.m_index = std::make_shared<Index>(*m_index);
    return f;
}

Frame Frame::isna() const
{
    Frame f = copy(false);
    for (auto &c : f.m_columns)
        c = std::make_shared<Column>(Column::boolean(c->isna()));
    f.m_index = std::make_shared<Index>(*m_index);
    return f;
}

Frame Frame::fillna(const Value &v) const
{
    Frame f = copy(false);
    for (auto &c : f.m_columns)
        c = std::make_shared<Column>(c->fillna(v));
    f.m_index = std::make_shared<Index>(*m_index);
    return f;
}

Frame Frame::dropna(int axis, std::string_view how, const ValueList &subset) const
{
    if (how != "any" && how != "all")
        throw std::invalid_argument("invalid how option: " + std::string(how));
    if (axis == 0) {
        std::vector<size_t> cols;
        if (subset.empty()) {
            cols.resize(m_columns.size());
            std::iota(cols.begin(), cols.end(), 0);
        } else {
            for (const auto &l : subset) {
                auto p = m_columnLabels.find(l);
                if (!p)
                    throw std::out_of_range("KeyError: " + Value(ValueList{l}).repr());
                cols.push_back(*p);
            }
        }
        size_t n = rowCount();
        // Counts missing cells per row over the chosen columns, which answers both modes with one
        // pass.
        std::vector<int> missing(n, 0);
        for (size_t c : cols) {
            auto m = m_columns[c]->isna();
            for (size_t i = 0; i < n; ++i)
                missing[i] += m[i];
        }
        std::vector<uint8_t> keep(n);
        // With 3 columns and 2 cells missing, `any` drops the row and `all` keeps it. If no
        // columns were looked at, `all` would compare 0 < 0 and drop every row, so that case is
        // let through explicitly.
        for (size_t i = 0; i < n; ++i)
            keep[i] =
                how == "any" ? missing[i] == 0 : (cols.empty() || missing[i] < int(cols.size()));
        return filter(keep);
    }
    if (axis != 1)
        throw std::invalid_argument("No axis named " + std::to_string(axis) +
                                    " for object type DataFrame");
    std::vector<size_t> keep;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        size_t valid = m_columns[c]->countValid();
        bool drop = how == "any" ? valid < rowCount() : (valid == 0 && rowCount() > 0);
        // Without rows no column has a valid cell, so `all` drops every column, while `any` finds
        // 0 < 0 false and keeps them.
        if (how == "all" && rowCount() == 0)
            drop = true;
        if (!drop)
            keep.push_back(c);
    }
    // The selection shares its columns with this frame; the deep copy gives the result storage of
    // its own.
    Frame f = selectColumns(keep).copy(true);
    return f;
}

Series Frame::duplicated(const ValueList &subset, std::string_view keep) const
{
    std::vector<size_t> cols;
    if (subset.empty()) {
        cols.resize(m_columns.size());
        std::iota(cols.begin(), cols.end(), 0);
    } else {
        for (const auto &l : subset)
            cols.push_back(columnPosition(l));
    }
    size_t n = rowCount();
    // All rows start in one group, and every key column splits the groups further. Rows still
    // sharing an id at the end agree in all the columns.
    std::vector<int64_t> ids(n, 0);
    size_t groups = n ? 1 : 0;
    for (size_t c : cols) {
        size_t g = 0;
        auto cid = columnGroupIds(*m_columns[c], g);
        // Combine group ids pairwise into dense ids, as pandas' get_group_index does.
        std::unordered_map<uint64_t, int64_t> dense;
        std::vector<int64_t> next(n);
        for (size_t i = 0; i < n; ++i) {
            // Packs two ids into one number: with g = 3, old id 2 and column id 1 give 2 * 4 + 1 =
            // 9. Column ids from 0 to g cannot run into the numbers of the next old id.
            uint64_t key = uint64_t(ids[i]) * uint64_t(g + 1) + uint64_t(cid[i]);
            // The map's size is read before the insertion, so a new key gets the next free number
            // and a known one keeps its own. Renumbering after every column holds ids below the
            // row count, so the packed keys do not grow with the number of columns.
            auto [it, fresh] = dense.emplace(key, int64_t(dense.size()));
            next[i] = it->second;
        }
        ids = std::move(next);
        groups = dense.size();
    }
    return Series(Column::boolean(duplicatedFromIds(ids, groups, keep)), *m_index);
}

// ---------------------------------------------------------------- sorting

std::vector<int64_t> Frame::sortOrder(const ValueList &by, const std::vector<bool> &ascending,
                                      NaPosition na, std::string_view kind) const
{
    // An empty `ascending` means ascending for every key; otherwise it needs one entry per key.
    if (!ascending.empty() && ascending.size() != by.size() &&
        !(ascending.size() == 1 && by.size() == 1))
        throw std::invalid_argument("Length of ascending (" + std::to_string(ascending.size()) +
                                    ") != length of by (" + std::to_string(by.size()) + ")");
    if (kind != "quicksort" && kind != "mergesort" && kind != "heapsort" && kind != "stable")
        throw std::invalid_argument("sort kind must be 'stable' or None");
    std::vector<const Column *> keys;
    for (const auto &l : by)
        keys.push_back(m_columns[columnPosition(l)].get());
    size_t n = rowCount();
    // Without keys the rows keep their order.
    if (keys.empty()) {
        std::vector<int64_t> id(n);
        std::iota(id.begin(), id.end(), 0);
        return id;
    }
    // A single key goes to nargsort, whose last argument is false for quicksort and heapsort and
    // true for mergesort and stable.
    if (keys.size() == 1) {
        bool asc = ascending.empty() ? true : ascending[0];
        return detail::nargsort(*keys[0], asc, na == NaPosition::Last,
                                kind != "quicksort" && kind != "heapsort");
    }
    // With several keys `kind` has been validated but plays no further part.
    std::vector<bool> asc = ascending.empty() ? std::vector<bool>(keys.size(), true) : ascending;
    return detail::lexsortIndexer(keys, asc, na == NaPosition::Last);
}

Frame Frame::sortValues(const ValueList &by, const std::vector<bool> &ascending, NaPosition na,
                        std::string_view kind) const
{
    // The order is a temporary, so this calls the take that may turn the array itself into the new
    // labels.
    return take(sortOrder(by, ascending, na, kind));
}

Frame Frame::sortIndex(bool ascending) const
{
    // Float labels sort as they are stored; boxing a million of them costs more than sorting.
    const auto &ix = *m_index;
    Column labels = ix.kind() == Index::Kind::Float64
                        ? Column::float64(std::vector<double>(ix.float64Values().begin(),
                                                              ix.float64Values().end()))
                        : Column::fromValues(ix.values());
    // Already ordered labels come back unchanged, as pandas short-cuts monotonic indexes.
    if (ascending && m_index->isMonotonicIncreasing())
        return copy(true);
    // Missing labels go last in both directions.
    return take(detail::nargsort(labels, ascending, true, false));
}

// ---------------------------------------------------------------- replace

Frame Frame::replace(const ValueList &toReplace, const ValueList &values, bool regex) const
{
    if (values.size() != toReplace.size() && values.size() != 1)
        throw std::invalid_argument("Replacement lists must match in length. Expecting " +
                                    std::to_string(toReplace.size()) + " got " +
                                    std::to_string(values.size()) + " ");
    Frame f = copy(true);
    // The pairs are applied in turn, each to the outcome of the one before.
    for (size_t k = 0; k < toReplace.size(); ++k) {
        const Value &pat = toReplace[k];
        const Value &val = values.size() == 1 ? values[0] : values[k];
        for (auto &cp : f.m_columns) {
            Column &c = detail::detach(cp);
            size_t n = c.size();
            if (regex) {
                if (!pat.isText())
                    throw std::invalid_argument("'" + pat.typeName() +
                                                "' object is not a valid regular expression");
                if (c.dtype() != DType::Object && c.dtype() != DType::Category)
                    continue;
                const PyRegex rx(pat.text());
                // A faulty template is reported before the cells are scanned, even if none of them
                // would match.
                if (val.isText())
                    rx.checkTemplate(val.text());
                // The cells are read from a copy while `c` is written. A category column becomes
                // an object column first, as a replacement need not be one of its categories, and
                // it stays one even if no cell matches.
                Column src = c.dtype() == DType::Category ? c.astype(DType::Object) : c;
                if (c.dtype() == DType::Category)
                    c = src;
                for (size_t i = 0; i < n; ++i) {
                    Value cell = src.get(i);
                    if (!cell.isText())
                        continue;
                    const std::string &s = cell.text();
                    if (!rx.contains(s))
                        continue;
                    // A text replaces the matching parts inside the cell, any other value the
                    // whole cell: for pattern b+ and cell "abbc", "X" gives "aXc" and 5 gives 5.
                    if (val.isText())
                        c.set(i, Value(rx.sub(val.text(), s)));
                    else
                        c.set(i, val);
                }
                continue;
            }
            Column src = c;
            bool patMissing = isMissingValue(pat);
            for (size_t i = 0; i < n; ++i) {
                // A missing pattern hits every missing cell, and any other pattern hits none of
                // them. In object columns a bool matches nothing but a bool, so pattern 1 leaves
                // True alone.
                bool hit;
                if (patMissing)
                    hit = src.isMissing(i);
                else if (src.dtype() == DType::Bool && !pat.isBool())
                    hit = false; // pandas does not match 1 against True in bool columns
                else
                    hit = !src.isMissing(i) && detail::pyEquals(src.get(i), pat) &&
                          !(src.get(i).isBool() != pat.isBool() && src.dtype() == DType::Object);
                if (hit)
                    c.set(i, val);
            }
        }
    }
    return f;
}

Frame Frame::replace(const Value &toReplace, const Value &value, bool regex) const
{
    // A list paired with a single value passes that one value on, and the list form applies it to
    // every entry.
    if (toReplace.isSequence())
        return replace(toReplace.items(), value.isSequence() ? value.items() : ValueList{value},
                       regex);
    return replace(ValueList{toReplace}, ValueList{value}, regex);
}

// ---------------------------------------------------------------- transpose

Frame Frame::transpose() const
{
    size_t rows = rowCount(), cols = m_columns.size();
    // One dtype for the whole result: the columns' common type (numpy's result type of the
    // blocks), object as soon as kinds mix.
    DType common = cols ? m_columns[0]->dtype() : DType::Object;
    bool sameAll = true;
    for (const auto &c : m_columns)
        sameAll &= c->dtype() == common;
    // Codes have a meaning within one set of categories only: code 0 may stand for different texts
    // in two columns. Unless all the sets are equal, the result falls back to object.
    if (sameAll && common == DType::Category) {
        bool sameCats = true;
        for (const auto &c : m_columns)
            sameCats &= c->categories().equals(m_columns[0]->categories());
        if (!sameCats)
            common = DType::Object;
    }
    if (!sameAll) {
        // Mixed numbers start from Int64 and become Float64 once a float column is present. A
        // bool, date, category or object column among them makes the result object.
        common = DType::Int64;
        bool anyFloat64 = false, anyFloat32 = false, other = false;
        for (const auto &c : m_columns) {
            switch (c->dtype()) {
            case DType::Float64:
                anyFloat64 = true;
                break;
            case DType::Float32:
                anyFloat32 = true;
                break;
            case DType::Int64:
                break;
            default:
                other = true;
            }
        }
        if (other)
            common = DType::Object;
        else if (anyFloat64 || anyFloat32)
            common = (anyFloat32 && !anyFloat64 && false) ? DType::Float32 : DType::Float64;
    }
    std::vector<Column> out;
    out.reserve(rows);
    std::vector<Column> conv;
    // Each column is converted once, ahead of the loop over the rows.
    for (const auto &c : m_columns)
        conv.push_back(common == DType::Category ? *c : c->astype(common));
    for (size_t r = 0; r < rows; ++r) {
        if (common == DType::Category) {
            std::vector<int32_t> codes(cols);
            for (size_t c = 0; c < cols; ++c)
                codes[c] = conv[c].codes()[r];
            out.push_back(
                Column::category(std::move(codes), conv[0].categories(), conv[0].ordered()));
            continue;
        }
        // Every cell is taken as a column of one row and the pieces are joined, so values keep the
        // common dtype without passing through generic values.
        std::vector<int64_t> one{int64_t(r)};
        std::vector<const Column *> parts;
        std::vector<Column> cells;
        cells.reserve(cols);
        for (size_t c = 0; c < cols; ++c)
            cells.push_back(conv[c].take(one));
        // Pointers are collected after `cells` is complete, so no later growth can move the
        // columns they point at.
        for (const auto &cell : cells)
            parts.push_back(&cell);
        out.push_back(cols ? Column::concat(parts)
                           : Column(common == DType::Object ? DType::Object : common, 0));
    }
    // The two label sets change places: the row labels now name the columns.
    return Frame(std::move(out), *m_index, m_columnLabels);
}

// ---------------------------------------------------------------- describe

namespace {
// numpy's linear percentile with its lerp (the second form for t >= 0.5).
double percentile(const std::vector<double> &sorted, double q)
{
    // Expects ascending values without NaN. For {1, 2, 3, 4} and q = 0.25 the virtual position is
    // 0.75, so a = 1, b = 2, t = 0.75, and the second form gives 2 - 1 * 0.25 = 1.75.
    size_t n = sorted.size();
    if (n == 0)
        return kNaN;
    double virt = q * double(n - 1);
    double prev = std::floor(virt);
    // The upper neighbour is held at the last element, which covers q = 1 and a single value.
    size_t lo = size_t(prev), hi = std::min(lo + 1, n - 1);
    double t = virt - prev;
    double a = sorted[lo], b = sorted[hi];
    double diff = b - a;
    double r = a + diff * t;
    // Both forms are equal in exact arithmetic but round differently, so using one for all t could
    // differ from numpy in the last digit.
    if (t >= 0.5)
        r = b - diff * (1 - t);
    return r;
}
} // namespace

Frame Frame::describe() const
{
    std::vector<size_t> numeric;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        DType t = m_columns[c]->dtype();
        if (t == DType::Float64 || t == DType::Float32 || t == DType::Int64)
            numeric.push_back(c);
    }
    // Without a float or integer column, each column is summed up by its distinct values instead.
    // Bool columns do not count as numeric here.
    if (numeric.empty()) {
        if (m_columns.empty())
            throw std::invalid_argument("Cannot describe a DataFrame without columns");
        std::vector<Column> out;
        for (const auto &cp : m_columns) {
            const Column &c = *cp;
            size_t groups = 0;
            auto ids = columnGroupIds(c, groups);
            auto miss = c.isna();
            // Cells a, b, b, None lead to count 3, unique 2, top b and freq 2.
            std::vector<int64_t> count(groups, 0), first(groups, -1);
            size_t valid = 0;
            for (size_t i = 0; i < ids.size(); ++i) {
                if (miss[i])
                    continue;
                ++valid;
                // The count is tested before it is raised, so `first` records the first row of
                // each group, from which the top value is read later.
                if (count[size_t(ids[i])]++ == 0)
                    first[size_t(ids[i])] = int64_t(i);
            }
            int64_t best = -1;
            size_t uniq = 0;
            for (size_t g = 0; g < groups; ++g) {
                // A group left without counted rows, such as one formed by missing cells, must not
                // add to the number of unique values.
                if (count[g] == 0)
                    continue;
                ++uniq;
                // The strict comparison leaves a tie with the group of the lowest id.
                if (best < 0 || count[g] > count[size_t(best)])
                    best = int64_t(g);
            }
            ValueList cells{Value(int64_t(valid)), Value(int64_t(uniq)),
                            best < 0 ? Value(kNaN) : c.get(size_t(first[size_t(best)])),
                            best < 0 ? Value(kNaN) : Value(int64_t(count[size_t(best)]))};
            out.push_back(Column::object(std::move(cells)));
        }
        return Frame(std::move(out), m_columnLabels,
                     Index::texts({"count", "unique", "top", "freq"}));
    }
    std::vector<Column> out;
    ValueList labels;
    for (size_t c : numeric) {
        const Column &col = *m_columns[c];
        std::vector<double> v = col.toDoubles();
        // Missing cells are summed as 0.0 and not left out: the sum then meets every value at its
        // own position, and leaving cells out could round differently.
        std::vector<double> filled(v.size());
        std::vector<double> present;
        size_t count = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            bool m = std::isnan(v[i]);
            filled[i] = m ? 0.0 : v[i];
            if (!m) {
                ++count;
                present.push_back(v[i]);
            }
        }
        double mean = count ? numpy::bufferedSum(filled) / double(count) : kNaN;
        double stdv = kNaN;
        // The divisor is count - 1, so fewer than two values leave NaN. For {1, NaN, 3} the mean
        // is 2, the squares are 1, 0, 1 and the result is sqrt(2 / 1), about 1.414.
        if (count > 1) {
            // nanvar: the mean from a plain float64 sum, squares zeroed where missing.
            double avg = numpy::bufferedSum(filled) / double(count);
            std::vector<double> sq(v.size());
            for (size_t i = 0; i < v.size(); ++i)
                sq[i] = std::isnan(v[i]) ? 0.0 : (avg - filled[i]) * (avg - filled[i]);
            stdv = std::sqrt(numpy::bufferedSum(sq) / double(count - 1));
        }
        // NaN was kept out of `present`, since it has no place in the ordering std::sort relies
        // on. The percentiles and both extremes need the sorted values.
        std::sort(present.begin(), present.end());
        std::vector<double> cells{double(count),
                                  mean,
                                  stdv,
                                  count ? present.front() : kNaN,
                                  percentile(present, 0.25),
                                  percentile(present, 0.5),
                                  percentile(present, 0.75),
                                  count ? present.back() : kNaN};
        if (col.dtype() == DType::Float32) {
            // Reductions of float32 stay float32 in numpy; describe then holds float64 of them.
            for (size_t k = 1; k < cells.size(); ++k)
                cells[k] = double(float(cells[k]));
        }
        out.push_back(Column::float64(std::move(cells)));
        labels.push_back(m_columnLabels.at(c));
    }
    return Frame(std::move(out), Index(std::move(labels)),
                 Index::texts({"count", "mean", "std", "min", "25%", "50%", "75%", "max"}));
}

Series Frame::min() const
{
    ValueList v;
    for (const auto &c : m_columns)
        v.push_back(c->min());
    return Series(Column::fromValues(v), m_columnLabels);
}

Series Frame::max() const
{
    ValueList v;
    for (const auto &c : m_columns)
        v.push_back(c->max());
    return Series(Column::fromValues(v), m_columnLabels);
}

std::vector<double> Frame::toDoubles() const
{
    size_t rows = rowCount(), cols = m_columns.size();
    // Cells are laid out row by row: with 2 columns, row 1 of column 0 lands at 1 * 2 + 0 = 2.
    std::vector<double> out(rows * cols);
    for (size_t c = 0; c < cols; ++c) {
        auto d = m_columns[c]->toDoubles();
        for (size_t r = 0; r < rows; ++r)
            out[r * cols + c] = d[r];
    }
    return out;
}

// ---------------------------------------------------------------- concat

namespace {
// Puts the key in front of each label: key x with labels 0 and 1 gives (x, 0) and (x, 1).
Index withKeys(const Index &labels, const Value &key)
{
    ValueList out;
    for (size_t i = 0; i < labels.size(); ++i)
        out.push_back(Value::tuple({key, labels.at(i)}));
    return Index(std::move(out));
}

// Union of label sets in order of appearance, or their intersection in the first's order.
Index combineLabels(const std::vector<Index> &all, bool inner)
{
    // Needs at least one label set, which concat ensures. Equal sets are returned as they are, so
    // repeated labels survive in that case.
    bool same = true;
    for (const auto &ix : all)
        same &= ix.equals(all[0]);
    if (same)
        return all[0];
    // Inner keeps the first set's labels that all the others contain: {a, b, c} and {c, a} give
    // {a, c}. Outer appends what is new: {a, b} and {c, a} give {a, b, c}.
    if (inner) {
        ValueList out;
        for (size_t i = 0; i < all[0].size(); ++i) {
            Value l = all[0].at(i);
            bool everywhere = true;
            for (const auto &ix : all)
                everywhere &= ix.contains(l);
            if (everywhere)
                out.push_back(l);
        }
        return Index(std::move(out));
    }
    ValueList out;
    Index acc(ValueList{});
    for (const auto &ix : all)
        for (size_t i = 0; i < ix.size(); ++i) {
            Value l = ix.at(i);
            bool seen = false;
            // Each label is compared with all those collected so far, so the cost grows with the
            // square of the number of distinct labels.
            for (const auto &v : out)
                if (sameKey(v, l)) {
                    seen = true;
                    break;
                }
            if (!seen)
                out.push_back(l);
        }
    return Index(std::move(out));
}

// Position in `from` of each label of `to`, or -1 where it is absent: from {a, b} to {b, c} gives
// {1, -1}.
std::vector<int64_t> indexer(const Index &from, const Index &to)
{
    std::vector<int64_t> pos(to.size());
    for (size_t i = 0; i < to.size(); ++i) {
        auto p = from.find(to.at(i));
        pos[i] = p ? int64_t(*p) : -1;
    }
    return pos;
}
} // namespace

Frame concat(const std::vector<Frame> &frames, const ConcatOptions &options)
{
    if (frames.empty())
        throw std::invalid_argument("No objects to concatenate");
    if (options.join != "outer" && options.join != "inner")
        throw std::invalid_argument(
            "Only can inner (intersect) or outer (union) join the other axis");
    if (!options.keys.empty() && options.keys.size() != frames.size())
        throw std::invalid_argument("keys must give one label per frame");
    bool inner = options.join == "inner";
    // Along axis 0 rows are stacked and columns are matched by label, not by position.
    if (options.axis == 0) {
        std::vector<Index> colSets;
        for (const auto &f : frames)
            colSets.push_back(f.columns());
        Index cols = combineLabels(colSets, inner);
        std::vector<Column> outCols;
        for (size_t c = 0; c < cols.size(); ++c) {
            // Columns present decide the dtype; absent ones then force a type that holds missing
            // values (int64 -> float64, bool -> object), as pandas' join units do.
            std::vector<const Column *> present;
            bool absent = false;
            for (const auto &f : frames) {
                auto p = f.columns().find(cols.at(c));
                if (p)
                    present.push_back(&f.columnAt(*p));
                else
                    absent |= f.rowCount() > 0;
            }
            // `present` cannot be empty, since every combined label comes from one of the frames.
            // The joined column is used as it is when no cells are missing; otherwise it just
            // supplies the dtype, and the parts are joined again with fillers.
            Column joined = Column::concat(present);
            DType common = joined.dtype();
            if (absent && common == DType::Int64)
                common = DType::Float64;
            else if (absent && (common == DType::Bool || common == DType::Category))
                common = DType::Object;
            std::vector<Column> filled;
            for (const auto &f : frames) {
                auto p = f.columns().find(cols.at(c));
                filled.push_back(p ? f.columnAt(*p).astype(common) : Column(common, f.rowCount()));
            }
            // The pointers are taken once `filled` has stopped growing.
            std::vector<const Column *> ptrs;
            for (const auto &p : filled)
                ptrs.push_back(&p);
            outCols.push_back(absent ? Column::concat(ptrs) : std::move(joined));
        }
        size_t total = 0;
        for (const auto &f : frames)
            total += f.rowCount();
        Index rows;
        if (options.ignoreIndex) {
            rows = Index::range(total);
        } else {
            for (size_t k = 0; k < frames.size(); ++k)
                rows = rows.append(options.keys.empty()
                                       ? frames[k].index()
                                       : withKeys(frames[k].index(), options.keys[k]));
            if (!options.keys.empty() || frames.size() > 1) {
                // Appending named or keyed labels keeps values; a lone frame keeps its own index.
            }
        }
        return Frame(std::move(outCols), cols, rows);
    }
    if (options.axis != 1)
        throw std::invalid_argument("No axis named " + std::to_string(options.axis) +
                                    " for object type DataFrame");
    std::vector<Index> rowSets;
    for (const auto &f : frames)
        rowSets.push_back(f.index());
    Index rows = combineLabels(rowSets, inner);
    std::vector<Column> outCols;
    Index labels;
    size_t total = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const Frame &f = frames[k];
        // A frame that already has the combined rows gives its columns unchanged. Any other is
        // gathered by position, with -1 for rows it does not have.
        bool same = f.index().equals(rows);
        std::vector<int64_t> pos = same ? std::vector<int64_t>() : indexer(f.index(), rows);
        for (size_t c = 0; c < f.columnCount(); ++c)
            outCols.push_back(same ? f.columnAt(c) : f.columnAt(c).take(pos));
        labels = labels.append(options.keys.empty() ? f.columns()
                                                    : withKeys(f.columns(), options.keys[k]));
        total += f.columnCount();
    }
    // Along axis 1 it is the column labels that are replaced by 0 to total - 1; the row labels
    // stay.
    if (options.ignoreIndex)
        labels = Index::range(total);
    return Frame(std::move(outCols), labels, rows);
}

// ---------------------------------------------------------------- str.split

Frame strSplit(const Series &values, std::string_view pat, int n)
{
    const Column &col = values.column();
    Column src = col.dtype() == DType::Category ? col.astype(DType::Object) : col;
    bool anyText = false, allMissing = true;
    if (src.dtype() == DType::Object) {
        for (const auto &v : src.obj()) {
            anyText |= v.isText();
            allMissing &= isMissingValue(v);
        }
    }
    // An object column passes with at least one text, with nothing but missing cells, or when
    // empty. Object cells 1 and 2 are refused, and so is any other dtype.
    if (src.dtype() != DType::Object || (!anyText && !allMissing) || src.empty())
        if (!(src.dtype() == DType::Object && src.empty()))
            throw std::invalid_argument("Can only use .str accessor with string values!");
    // A pattern of one byte is taken as it stands, so "." splits at dots and does not match every
    // character.
    bool literal = pat.size() == 1;
    std::optional<PyRegex> rx;
    if (!pat.empty() && !literal)
        rx.emplace(pat);
    size_t rows = src.size();
    // An unmatched group of a pattern splits off None, as in re.split.
    std::vector<std::vector<std::optional<std::string>>> parts(rows);
    std::vector<uint8_t> isText(rows, 0);
    size_t width = 0;
    for (size_t r = 0; r < rows; ++r) {
        const Value &v = src.obj()[r];
        if (!v.isText())
            continue;
        isText[r] = 1;
        const std::string &s = v.text();
        auto &out = parts[r];
        int splits = 0;
        // Zero or a negative n means no limit.
        bool limit = n > 0;
        if (pat.empty()) {
            // Python's str.split(): runs of whitespace, no empty parts.
            size_t i = 0;
            while (i < s.size()) {
                // The cast matters for bytes above 127, as in UTF-8 text: isspace is undefined for
                // negative values.
                while (i < s.size() && isspace((unsigned char)s[i]))
                    ++i;
                if (i >= s.size())
                    break;
                // Once n parts are split off, the rest stays in one piece without its trailing
                // whitespace: "a b  c " with n = 1 gives "a" and "b  c".
                if (limit && splits == n) {
                    size_t e = s.size();
                    while (e > i && isspace((unsigned char)s[e - 1]))
                        --e;
                    out.push_back(s.substr(i, e - i));
                    break;
                }
                size_t b = i;
                while (i < s.size() && !isspace((unsigned char)s[i]))
                    ++i;
                out.push_back(s.substr(b, i - b));
                ++splits;
            }
        } else if (literal) {
            size_t b = 0;
            for (;;) {
                // Neighbouring separators leave empty parts, unlike the whitespace split: "a,,b"
                // gives "a", "", "b", and with n = 1 "a" and ",b".
                size_t p = (limit && splits == n) ? std::string::npos : s.find(pat[0], b);
                if (p == std::string::npos) {
                    out.push_back(s.substr(b));
                    break;
                }
                out.push_back(s.substr(b, p - b));
                b = p + 1;
                ++splits;
            }
        } else {
            // re.split: empty matches split too (Python 3.7+), groups are not kept.
            out = rx->split(s, limit ? n : 0);
        }
        width = std::max(width, out.size());
    }
    std::vector<Column> cols;
    // Rows with fewer parts than the widest are filled with None: "a b" and "c" give columns {a,
    // c} and {b, None}. Cells that are not text fill their whole row, None as None and others as
    // NaN.
    for (size_t k = 0; k < width; ++k) {
        ValueList cells(rows);
        for (size_t r = 0; r < rows; ++r) {
            if (!isText[r])
                cells[r] = src.obj()[r].isNone() ? Value() : Value(kNaN);
            else if (k < parts[r].size())
                cells[r] = parts[r][k] ? Value(*parts[r][k]) : Value();
        }
        cols.push_back(Column::object(std::move(cells)));
    }
    // If no row yields a part the width is 0, and the result has no columns but keeps the row
    // labels.
    return Frame(std::move(cols), Index::range(width), values.index());
}

} // namespace orvane::frame
