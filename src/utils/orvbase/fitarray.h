#pragma once

// The fit array an event extraction attaches to its result sheet: one row per sample of the
// analysed stretch, column 0 the time in ms, 1 the measured current, 2 the fitted levels and,
// for the two-curve models, 3 a second fit.

#include "lib/frame/frame.h"
#include "utils/orvbase/samplearray.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane {

namespace h5 {
class HDFStore;
struct StreamedFrame;
} // namespace h5

// One write of a fitted column over its base: samples [first, first + count) become `value`,
// or `values` when those are given (then count == values.size()).
struct FitWrite {
    size_t first = 0, count = 0;
    double value = 0;
    std::vector<double> values;
};

// A long extraction's fit array is never held as whole columns (24 bytes a sample): the time
// is worked out from the rate, the current is a view of the channel's samples (a snapshot that
// shares them) and each fitted column is the trace it was fitted over with the levels written
// in, read chunk by chunk. A long fit array read from a file is read from the file's chunks
// as it is asked for; a short one, or one stacked by a merge, keeps its frame.
// Every read gives the values the whole float64 columns would hold, and a save writes their
// datasets, streamed from the chunks.
//
// Never changed once made, so one array may be shared and read from several threads at once.
class FitArray;
using FitArrayPtr = std::shared_ptr<const FitArray>;

class FitArray {
public:
    // The frame's columns as they stand; reads convert numeric cells to double.
    explicit FitArray(frame::Frame frame);
    // Columns read in chunks from `stored` (a long table in a file, decoded as it is read),
    // labelled 0, 1, ... whatever the file called them.
    explicit FitArray(h5::StreamedFrame stored);
    // The fit array stored under `key`: read as it is asked for when it is long, whole when
    // it is small or of a layout read only whole.
    static FitArrayPtr fromStore(const h5::HDFStore &store, const std::string &key);

    // What a fitted column is made of: the trace it was fitted over, either `samples` or a
    // float64 span kept alive by `owner`, and the writes over it in the order they were made
    // (a later write wins where two overlap). A column without base is `samples` alone.
    struct FittedColumn {
        SampleArray samples;
        std::span<const double> base;
        std::shared_ptr<const void> owner;
        std::vector<FitWrite> writes;
    };
    // An extraction's array of `current.size()` rows: time t0Ms + i / fs * 1000, the current
    // and the fitted columns, each as long as the current. Throws std::invalid_argument for a
    // rate that is not positive, a fitted column of another length, or a write past the end.
    static FitArrayPtr fromExtraction(double t0Ms, double fs, SampleArray current,
                                      std::vector<FittedColumn> fits);

    size_t rowCount() const { return m_rows; }
    size_t columnCount() const { return m_columns.size(); }
    std::pair<size_t, size_t> shape() const { return {m_rows, m_columns.size()}; }
    // True while the columns are chunks rather than a frame.
    bool isStreamed() const { return !m_frame; }
    // A long array read from a file reads from a private copy of its chunks from then on, so
    // that the file can close while the array is still shown; nothing for one in memory.
    // Throws when the copy cannot be made (it then keeps reading the file).
    void keepOwnCopy() const;

    // Rows [first, first + out.size()) of column `col` as double; throws std::out_of_range
    // past the array.
    void read(size_t col, size_t first, std::span<double> out) const;
    double at(size_t row, size_t col) const;
    // The cell as a value (Float), as a frame's iat gives it.
    Value iat(size_t row, size_t col) const;

    // The whole array as a frame: the frame it keeps, or float64 columns labelled 0, 1, ...
    // (the caller takes the memory: 8 bytes a cell).
    frame::Frame toFrame() const;
    // Stores the array under `key` as the store's put of toFrame() would, byte for byte, with
    // no whole column in memory.
    void put(h5::HDFStore &store, const std::string &key) const;

    // How a file the columns view (the recording the current and its fits were read from)
    // changed on disk since it was opened, in a sentence naming it; nothing when none did.
    std::optional<std::string> changedOnDisk() const;
    // Bytes this array holds of its own (the writes of the fitted columns; a kept frame's
    // cells), beside the samples it views.
    size_t ownBytes() const;

private:
    FitArray() = default;

    // One disjoint stretch of written samples of a fitted column.
    struct Segment {
        size_t first = 0, count = 0;
        double value = 0;
        std::vector<double> values; // empty for a constant stretch
    };
    struct Column {
        enum class Kind { Frame, Time, Samples, Fitted, Stored } kind = Kind::Frame;
        size_t frameColumn = 0;
        // Kind::Samples, or a fitted column's base when `base` is empty.
        SampleArray samples;
        std::span<const double> base;
        std::shared_ptr<const void> owner;
        std::vector<Segment> segments; // sorted by first, disjoint
    };
    static std::vector<Segment> resolve(std::vector<FitWrite> writes, size_t rows);
    void readBase(const Column &c, size_t first, std::span<double> out) const;

    std::optional<frame::Frame> m_frame;
    std::function<void(size_t, size_t, std::span<double>)> m_stored;
    std::function<void()> m_keepOwnCopy;
    std::vector<Column> m_columns;
    size_t m_rows = 0;
    double m_t0 = 0, m_fs = 1;
};

} // namespace orvane
