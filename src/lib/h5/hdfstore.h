#pragma once

#include "lib/frame/frame.h"
#include "lib/frame/series.h"
#include "lib/h5/h5object.h"
#include "lib/io/replacefile.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::h5 {

// An HDF5 file in the layout of pandas' HDFStore with PyTables' bookkeeping: frames are put in
// pandas' fixed format (axis0 = column labels, axis1 = row labels, blockN_items and
// blockN_values per dtype, text and other Python objects as a pickled object array), every
// data array chunked and compressed with blosc (BloscLZ, level 9, shuffle); series likewise as
// "index" and "values". Files written here
// open in pandas 1.5 / PyTables 3.7 and theirs open here.
//
// Keys are paths of groups ("Sheet1/df" or "/Sheet1/df"); the groups on the way are created
// as PyTables groups. Attributes of the root, of any group and of a key's group ("storer")
// are read and written through Object (plain values natively, others pickled).
//
// Saving is atomic: mode Write builds the file as a temporary in the target's folder and
// close() renames it over the target; a store that is destroyed or discarded before close()
// leaves the previous file untouched.
//
// Reading refuses a damaged or foreign file with Error naming the key, array and what was
// wrong; every size, type and shape is checked against what the file holds before allocating.
//
// Thread: one store from one thread at a time; different stores may be used from different
// threads (calls into HDF5 are serialised).
// A frame of float64 columns too long to hold whole, read in chunks as it is written: the
// column labels, rows labelled 0..rows-1, and the reader of rows [first, first + out.size())
// of column `col`, which is called from several threads at once.
struct StreamedFrame {
    frame::Index columns;
    size_t rows = 0;
    std::function<void(size_t col, size_t first, std::span<double> out)> read;
    // What `read` reads (its owner's data), when that names the content: a frame announced by
    // codeAhead() is taken by put() only from the same source.
    const void *source = nullptr;
    // Hands `read` over to a private copy of what it reads from a file, so that the file is
    // no longer held (getStreamed() sets it); throws Error when the copy cannot be made.
    std::function<void()> keepOwnCopy = {};
};

class CodeAhead;
class ReadAhead;

class HDFStore {
public:
    enum class Mode { Read, Write };

    HDFStore() = default;
    HDFStore(const std::string &path, Mode mode);
    // A read-only store over the bytes [offset, offset + length) of the file `path`, read in
    // place (a store inside an archive).
    static HDFStore fromRange(const std::string &path, uint64_t offset, uint64_t length);
    // A read-only store over a file image in memory.
    static HDFStore fromImage(const void *data, size_t size);
    HDFStore(HDFStore &&other) noexcept;
    HDFStore &operator=(HDFStore &&other) noexcept;
    ~HDFStore();

    bool isOpen() const { return m_file.isOpen(); }
    const std::string &path() const { return m_path; }

    // Keys of the stored frames (and other pandas nodes) as absolute paths ("/Sheet1/df"),
    // in name order depth first, as pandas lists them.
    std::vector<std::string> keys() const;
    bool contains(const std::string &key) const;

    // Stores `frame` under `key` in fixed format, replacing what was there. Category columns,
    // which pandas' fixed format refuses, are stored as their values' plain dtype.
    // Throws Error for repeated column labels or labels of other kinds than int or text.
    void put(const std::string &key, const frame::Frame &frame);
    // Stores `series` under `key` as pandas' fixed format lays out a Series: pandas_type
    // "series", the row labels as "index", the cells as the one-dimensional "values", the
    // series' name as the attribute "name". Category cells are stored in their values' dtype.
    void put(const std::string &key, const frame::Series &series);
    // The same datasets, byte for byte, that put() writes for the frame of those float64
    // columns and a RangeIndex, with no whole column in memory.
    void put(const std::string &key, const StreamedFrame &frame);
    // Starts coding, in the background, the arrays a later put(key, frame) of this frame
    // writes, so that the save writes them without waiting for their compression; the file
    // is the same. `frame.read` must stay callable until that put(), dropAhead(), close() or
    // discard(). Does nothing for a frame without a source, one too large to hold coded, or a
    // store not open for writing.
    void codeAhead(const std::string &key, const StreamedFrame &frame);
    // Forgets the frames announced by codeAhead() and not put yet; returns once their readers
    // are no longer called.
    void dropAhead() noexcept;
    // The frame stored under `key`; a series reads as pandas' to_frame() gives it, one column
    // labelled by its name (0 without one).
    frame::Frame get(const std::string &key) const;
    // The series stored under `key`; a one-column frame, as earlier files hold, reads as its
    // column, named by its label. Throws Error for frames of other widths.
    frame::Series getSeries(const std::string &key) const;
    // The same with row labels 0..n-1 in place of the stored ones, whose layout is checked
    // but whose values are not read: for readers that use only the columns.
    frame::Frame getColumns(const std::string &key) const;
    // Starts reading, in the background, the frames under `keys` that getColumns() will be
    // asked for, so that it returns them without waiting for their decoding; the frames are
    // the same. Only float64 frames of at least kReadAheadCells cells that getStreamed()
    // would read are read ahead, up to a bound; keys absent or of another layout are left to
    // getColumns() as before. Does nothing for a store not open for reading.
    void readAhead(const std::vector<std::string> &keys);
    static constexpr uint64_t kReadAheadCells = uint64_t(1) << 14;
    // The float columns of the frame under `key` read from the file chunk by chunk as they
    // are asked for, its rows labelled 0..n-1 (the stored labels are not read), when the frame
    // holds at least `minCells` cells and every block is a float blosc array of whole-row
    // chunks; nullopt otherwise (read it with get()). The reader keeps the file open and stays
    // valid after the store is closed.
    std::optional<StreamedFrame> getStreamed(const std::string &key, uint64_t minCells) const;

    Group root() const;
    // Group at `path`; throws Error when absent.
    Group group(const std::string &path) const;
    // Group at `path`, created with its parents when absent (Write mode only).
    Group ensureGroup(const std::string &path);
    // The group that holds the frame under `key` (pandas' get_storer(key).attrs).
    Group storer(const std::string &key) const;

    // Write mode: finishes the file and renames it over the target. Read mode: closes.
    // A save that fails throws Error "could not save '<target>': <cause>".
    void close();
    // Writes a new store at `path` with `fill` and close(). Whatever fails, in `fill` or in
    // closing, throws Error naming `path`; when a write of the file failed, that is the cause,
    // at whichever call it surfaced, so that the same failure always reads the same. The
    // previous file stays as it was.
    static void save(const std::string &path, const std::function<void(HDFStore &)> &fill);
    // Write mode: drops the temporary file and keeps the previous target.
    void discard();

private:
    void requireOpen() const;
    void requireWritable() const;
    // The failure of this store's save that `e` reports, naming the target.
    Error saveFailure(const std::exception &e) const;
    // The fixed-format group of a frame or series under `key`, made anew with pandas'
    // attributes.
    Group frameGroup(const std::string &key, const char *pandasType = "frame");
    frame::Frame read(const std::string &key, bool rowLabels) const;

    File m_file;
    std::string m_path;
    std::optional<io::ReplaceFile> m_replace;
    Mode m_mode = Mode::Read;
    std::unique_ptr<CodeAhead> m_ahead;
    std::unique_ptr<ReadAhead> m_readAhead;
};

// Key in the store's absolute form: "Sheet1/df" -> "/Sheet1/df"; throws Error for an empty key
// or an empty, "." or ".." component.
std::string normaliseKey(const std::string &key);

} // namespace orvane::h5
