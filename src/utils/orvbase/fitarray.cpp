/*
 * Serves the rows of a fit array as doubles, whatever backs them: a kept frame, a reader over a
 * stored table, or the samples and writes of an extraction. Each constructor or factory gives
 * every column a kind, and read() checks the range once and then dispatches on that kind. The
 * other accessors go through read(), except that iat, toFrame and put use a kept frame directly.
 * Overlapping writes are settled once by resolve(), so a read only lays sorted, disjoint segments
 * over the base. Reads change no member, they only fill the caller's span.
 */
#include "utils/orvbase/fitarray.h"

#include "lib/h5/hdfstore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <stdexcept>

namespace orvane {

FitArray::FitArray(frame::Frame frame) : m_rows(frame.rowCount())
{
    m_columns.resize(frame.columnCount());
    for (size_t k = 0; k < m_columns.size(); ++k)
        m_columns[k].frameColumn = k;
    m_frame = std::move(frame);
}

FitArray::FitArray(h5::StreamedFrame stored) : m_rows(stored.rows)
{
    m_columns.resize(stored.columns.size());
    for (Column &c : m_columns)
        c.kind = Column::Kind::Stored;
    m_stored = std::move(stored.read);
    m_keepOwnCopy = std::move(stored.keepOwnCopy);
}

void FitArray::keepOwnCopy() const
{
    // Only the constructor for stored columns sets this function, and calling an empty
    // std::function would throw std::bad_function_call.
    if (m_keepOwnCopy)
        m_keepOwnCopy();
}

FitArrayPtr FitArray::fromStore(const h5::HDFStore &store, const std::string &key)
{
    // Below this a table is read whole, as it always was: a few megabytes.
    constexpr uint64_t kStreamedCells = uint64_t(1) << 20;
    if (std::optional<h5::StreamedFrame> stored = store.getStreamed(key, kStreamedCells))
        return std::make_shared<FitArray>(std::move(*stored));
    return std::make_shared<FitArray>(store.get(key));
}

// Keeps a map of disjoint stretches keyed by their first sample, and makes room in it for each new
// write. With [0, 10) = 1 followed by [3, 5) = 2, the old stretch is taken out and put back as [0,
// 3) and [5, 10), then [3, 5) goes between them.
std::vector<FitArray::Segment> FitArray::resolve(std::vector<FitWrite> writes, size_t rows)
{
    // Later writes cut what earlier ones left where they overlap, as writing them in order
    // over one array would.
    std::map<size_t, Segment> byFirst;
    for (FitWrite &w : writes) {
        // Skipped before the range check, so a write of no samples is accepted wherever it starts.
        if (w.count == 0)
            continue;
        // Compared by subtraction, because first + count could wrap round and pass.
        if (w.first > rows || w.count > rows - w.first)
            throw std::invalid_argument("fit array: samples " + std::to_string(w.first) + " to " +
                                        std::to_string(w.first + w.count) + " written over " +
                                        std::to_string(rows));
        const size_t a = w.first, b = w.first + w.count;
        auto it = byFirst.lower_bound(a);
        // The stretches are disjoint, so at most one that starts before a can reach past it.
        if (it != byFirst.begin() && std::prev(it)->second.first + std::prev(it)->second.count > a)
            --it;
        while (it != byFirst.end() && it->first < b) {
            Segment s = std::move(it->second);
            it = byFirst.erase(it);
            const size_t s0 = s.first, s1 = s.first + s.count;
            if (s1 > b) {
                // The right remainder is copied out before the left one is cut: the resize below
                // drops the tail it needs, and the move empties s.
                Segment right{b, s1 - b, s.value, {}};
                if (!s.values.empty())
                    right.values.assign(s.values.begin() + std::ptrdiff_t(b - s0), s.values.end());
                byFirst.emplace(b, std::move(right));
            }
            if (s0 < a) {
                s.count = a - s0;
                if (!s.values.empty())
                    s.values.resize(s.count);
                byFirst.emplace(s0, std::move(s));
            }
            // Disjoint: the next stretch that may overlap starts at or after this one's end.
            it = byFirst.lower_bound(s1);
        }
        byFirst.emplace(a, Segment{a, w.count, w.value, std::move(w.values)});
    }
    std::vector<Segment> out;
    out.reserve(byFirst.size());
    for (auto &[first, s] : byFirst)
        out.push_back(std::move(s));
    return out;
}

FitArrayPtr FitArray::fromExtraction(double t0Ms, double fs, SampleArray current,
                                     std::vector<FittedColumn> fits)
{
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(fs > 0) || !std::isfinite(fs))
        throw std::invalid_argument("fit array: sampling rate " + std::to_string(fs) +
                                    " Hz is not a positive number");
    // make_shared cannot reach the private default constructor, hence the plain new.
    std::shared_ptr<FitArray> a(new FitArray());
    // Taken before current is moved into its column below; the fitted columns are measured against
    // it.
    a->m_rows = current.size();
    a->m_t0 = t0Ms;
    a->m_fs = fs;
    a->m_columns.resize(2);
    a->m_columns[0].kind = Column::Kind::Time;
    a->m_columns[1].kind = Column::Kind::Samples;
    a->m_columns[1].samples = std::move(current);
    for (FittedColumn &f : fits) {
        // The same choice as readBase makes: a non-empty base is the trace, otherwise the samples
        // are.
        const size_t n = f.base.empty() ? f.samples.size() : f.base.size();
        if (n != a->m_rows)
            throw std::invalid_argument("fit array: a fitted column of " + std::to_string(n) +
                                        " samples beside " + std::to_string(a->m_rows) +
                                        " of current");
        Column c;
        c.kind = Column::Kind::Fitted;
        c.samples = std::move(f.samples);
        c.base = f.base;
        // The span in base does not own its doubles, so owner has to live as long as the column
        // does.
        c.owner = std::move(f.owner);
        c.segments = resolve(std::move(f.writes), n);
        a->m_columns.push_back(std::move(c));
    }
    return a;
}

std::optional<std::string> FitArray::changedOnDisk() const
{
    // Stops at the first column that reports a change. Columns that view no samples hold a default
    // SampleArray.
    for (const Column &c : m_columns)
        if (auto change = c.samples.changedOnDisk())
            return change;
    return std::nullopt;
}

// Fills out with the column's unwritten trace. It checks no range itself and relies on read()
// having done so.
void FitArray::readBase(const Column &c, size_t first, std::span<double> out) const
{
    if (!c.base.empty()) {
        std::memcpy(out.data(), c.base.data() + first, out.size() * sizeof(double));
        return;
    }
    c.samples.visitChunks(first, out.size(), [&](size_t at, auto chunk) {
        // at counts from the start of the column, while out starts at first.
        std::copy(chunk.begin(), chunk.end(), out.begin() + std::ptrdiff_t(at - first));
    });
}

void FitArray::read(size_t col, size_t first, std::span<double> out) const
{
    if (col >= m_columns.size())
        throw std::out_of_range("fit array: no column " + std::to_string(col) + " of " +
                                std::to_string(m_columns.size()));
    // Testing first on its own keeps m_rows - first from wrapping below zero.
    if (first > m_rows || out.size() > m_rows - first)
        throw std::out_of_range("fit array: rows " + std::to_string(first) + " to " +
                                std::to_string(first + out.size()) + " of " +
                                std::to_string(m_rows));
    // Comes after the checks, so an empty read of a missing column still throws.
    if (out.empty())
        return;
    const Column &c = m_columns[col];
    switch (c.kind) {
    case Column::Kind::Frame: {
        const frame::Column &fc = m_frame->columnAt(c.frameColumn);
        if (fc.dtype() == frame::DType::Float64) {
            std::memcpy(out.data(), fc.f64().data() + first, out.size() * sizeof(double));
        } else if (fc.dtype() == frame::DType::Float32) {
            const auto v = fc.f32().subspan(first, out.size());
            std::copy(v.begin(), v.end(), out.begin());
        } else {
            // Other types are converted cell by cell, and a cell that is no number reads as NaN.
            for (size_t i = 0; i < out.size(); ++i) {
                const Value v = fc.get(first + i);
                out[i] = v.isNumber() ? v.toDouble() : std::nan("");
            }
        }
        return;
    }
    case Column::Kind::Time:
        // The expression the whole column was filled with, so every value is the same double.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = m_t0 + double(first + i) / m_fs * 1000;
        return;
    case Column::Kind::Samples:
        readBase(c, first, out);
        return;
    case Column::Kind::Stored:
        m_stored(col, first, out);
        return;
    case Column::Kind::Fitted: {
        // The base fills the whole span first, then the segments overwrite their parts of it.
        readBase(c, first, out);
        const size_t last = first + out.size();
        // Finds the first segment starting after first, then steps back to the one before, which
        // may cover it. For segments [0, 3) and [5, 8) and a read of rows 4 to 6, the search lands
        // on [5, 8) and steps back to [0, 3). That one gives a = 4, b = 3 and is skipped; the next
        // gives a = 5, b = 7 and fills out[1] and out[2].
        auto it = std::upper_bound(c.segments.begin(), c.segments.end(), first,
                                   [](size_t v, const Segment &s) { return v < s.first; });
        if (it != c.segments.begin())
            --it;
        for (; it != c.segments.end() && it->first < last; ++it) {
            const size_t a = std::max(first, it->first);
            const size_t b = std::min(last, it->first + it->count);
            if (a >= b)
                continue;
            if (it->values.empty())
                std::fill(out.begin() + std::ptrdiff_t(a - first),
                          out.begin() + std::ptrdiff_t(b - first), it->value);
            else
                std::copy(it->values.begin() + std::ptrdiff_t(a - it->first),
                          it->values.begin() + std::ptrdiff_t(b - it->first),
                          out.begin() + std::ptrdiff_t(a - first));
        }
        return;
    }
    }
}

double FitArray::at(size_t row, size_t col) const
{
    double v = 0;
    read(col, row, std::span<double>(&v, 1));
    return v;
}

Value FitArray::iat(size_t row, size_t col) const
{
    if (m_frame) {
        if (row >= m_rows || col >= m_columns.size())
            throw std::out_of_range("fit array: no cell (" + std::to_string(row) + ", " +
                                    std::to_string(col) + ")");
        // Taken from the frame itself, so the cell is not turned into a double as at() would do.
        return m_frame->iat(row, col);
    }
    return Value(at(row, col));
}

frame::Frame FitArray::toFrame() const
{
    if (m_frame)
        return *m_frame;
    std::vector<std::pair<Value, frame::Column>> cols;
    for (size_t k = 0; k < m_columns.size(); ++k) {
        std::vector<double> v(m_rows);
        // Each column is read whole into its own vector, so a streamed array is fully in memory
        // here.
        read(k, 0, v);
        cols.emplace_back(int64_t(k), frame::Column::float64(std::move(v)));
    }
    return frame::Frame::fromColumns(std::move(cols));
}

void FitArray::put(h5::HDFStore &store, const std::string &key) const
{
    if (m_frame)
        return store.put(key, *m_frame);
    // The labels fromColumns gives the whole frame, with no rows behind them.
    std::vector<std::pair<Value, frame::Column>> labels;
    for (size_t k = 0; k < m_columns.size(); ++k)
        labels.emplace_back(int64_t(k), frame::Column());
    h5::StreamedFrame streamed{
        frame::Frame::fromColumns(std::move(labels)).columns(), m_rows,
        [this](size_t col, size_t first, std::span<double> out) { read(col, first, out); }};
    store.put(key, streamed);
}

size_t FitArray::ownBytes() const
{
    // Counts 8 bytes a cell whatever the column's type is.
    if (m_frame)
        return m_frame->rowCount() * m_frame->columnCount() * sizeof(double);
    size_t bytes = 0;
    for (const Column &c : m_columns)
        for (const Segment &s : c.segments)
            bytes += sizeof(Segment) + s.values.size() * sizeof(double);
    return bytes;
}

} // namespace orvane
