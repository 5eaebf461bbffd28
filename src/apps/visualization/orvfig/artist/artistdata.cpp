/*
 * Carries the points of an x/y line between plain double vectors and the forms they are stored or
 * handed on in: array values, two-column tables and frame blocks. Reading a table moves its cells
 * into a fresh XYData where nobody else holds them. Writing goes the other way through readXY,
 * which copies requested row ranges straight from the vectors, so the vectors must outlive the
 * write. One writer borrows the data from its caller, the other keeps a share of it. The remaining
 * functions build labels and check a settings argument.
 */
#include "apps/visualization/orvfig/artist/artistdata.h"

#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>

namespace orvane::visualization {

Value float64Array(const std::vector<double> &values)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(values.size())};
    // The bytes are the raw doubles: 3 values give shape {3} and 24 bytes.
    a.bytes.resize(values.size() * sizeof(double));
    // An empty vector may return a null data(), which memcpy must not be given even for a length
    // of 0.
    if (!values.empty())
        std::memcpy(a.bytes.data(), values.data(), a.bytes.size());
    return Value(std::move(a));
}

Value fitEntry(const std::string &name, const std::vector<double> &data)
{
    return Value(ValueDict{{"name", name}, {"data", float64Array(data)}});
}

// "time" with unit "s" gives "time/s"; with an empty unit it stays "time", without a trailing
// slash.
std::string axisLabel(const std::string &name, const std::string &unit)
{
    return unit.empty() ? name : name + "/" + unit;
}

Value checkedParm(const Value &plotparm)
{
    if (!plotparm.isNone() && !plotparm.isDict())
        throw std::invalid_argument("TypeError: plotparm must be a dict or None, not " +
                                    plotparm.typeName());
    return plotparm;
}

std::shared_ptr<XYData> readXYTable(h5::HDFStore &hf, const h5::Group &artistgroup,
                                    const std::string &key)
{
    const std::string path = artistgroup.path() + "/" + key;
    // The row labels are 0..n-1 as written and serve no line: they are not read.
    frame::Frame table = hf.getColumns(path);
    if (table.columnCount() != 2)
        throw std::runtime_error(path + ": expected 2 columns (x, y), found " +
                                 std::to_string(table.columnCount()));
    auto data = std::make_shared<XYData>();
    for (size_t c = 0; c < 2; ++c) {
        // Bound by reference: a copy of this pointer would lift the use count above 1, and the
        // move below would never be chosen.
        const std::shared_ptr<const frame::Column> &col = table.columnPtr(c);
        if (col->dtype() == frame::DType::Object || col->dtype() == frame::DType::Category ||
            col->dtype() == frame::DType::DateTime64)
            throw std::runtime_error(path + ": column " + std::to_string(c) + " is " +
                                     col->dtypeName() + ", not numeric");
        // The table is this reader's own: its cells move into the line's data, whose pages
        // the store has already touched.
        (c == 0 ? data->x : data->y) =
            col.use_count() == 1 ? table.mutableColumnAt(c).releaseDoubles() : col->toDoubles();
    }
    return data;
}

namespace {

// Streamed from the line's own vectors: the same datasets as a frame of their copies.
void readXY(const XYData &data, size_t col, size_t first, std::span<double> out)
{
    // Column 0 is x and any other index is y. The length of out sets how many rows are copied:
    // first = 100 with room for 50 fills rows 100 to 149, which must exist in the vector.
    const std::vector<double> &cells = col == 0 ? data.x : data.y;
    std::memcpy(out.data(), cells.data() + first, out.size() * sizeof(double));
}

} // namespace

void writeXYTable(h5::HDFStore &hf, const h5::Group &artistgroup, const std::string &key,
                  const XYData &data)
{
    // The row count below comes from x alone, so a shorter y would be read past its end.
    if (data.x.size() != data.y.size())
        throw std::invalid_argument(artistgroup.path() + ": x and y differ in length");
    // The callback and the last field only borrow data, so the table must not be used after the
    // caller's object is gone.
    const h5::StreamedFrame table{
        frame::Index::range(2), data.x.size(),
        [&data](size_t col, size_t first, std::span<double> out) { readXY(data, col, first, out); },
        &data};
    hf.put(artistgroup.path() + "/" + key, table);
}

void writeXYTable(StoredForm &hf, const StoredGroup &artistgroup, const std::string &key,
                  std::shared_ptr<const XYData> data)
{
    if (!data)
        throw std::logic_error(artistgroup.path() + ": the line has no data to save");
    if (data->x.size() != data->y.size())
        throw std::invalid_argument(artistgroup.path() + ": x and y differ in length");
    // Taken before the lambda moves the pointer away: braced initialisers run left to right, so
    // data.get() in the last place would already be null.
    const void *source = data.get();
    const size_t rows = data->x.size();
    // holds the data for as long as the form lives
    hf.put(artistgroup.path() + "/" + key,
           h5::StreamedFrame{
               frame::Index::range(2), rows,
               [data = std::move(data)](size_t col, size_t first, std::span<double> out) {
                   readXY(*data, col, first, out);
               },
               source});
}

std::string legendLabel(const std::string &yname, const std::string &name)
{
    return yname.empty() ? name : yname;
}

// Each vector is expected to hold rows cells. The row labels are built from rows alone, so they
// are complete even when the list of columns is empty.
frame::Frame float64Block(const std::vector<const std::vector<double> *> &columns, size_t rows)
{
    std::vector<frame::Column> cols;
    for (const std::vector<double> *c : columns)
        cols.push_back(frame::Column::float64(*c));
    return frame::Frame(std::move(cols), frame::Index::range(columns.size()),
                        frame::Index::range(rows));
}

frame::Frame float64Block(const std::vector<std::vector<double>> &columns, size_t rows)
{
    // Pointers into the caller's vectors, which stay alive for the whole call, so the cells are
    // not copied an extra time here.
    std::vector<const std::vector<double> *> cols;
    for (const auto &c : columns)
        cols.push_back(&c);
    return float64Block(cols, rows);
}

std::vector<std::vector<double>> doubleColumns(const frame::Frame &block)
{
    std::vector<std::vector<double>> out;
    for (size_t c = 0; c < block.columnCount(); ++c)
        out.push_back(block.columnAt(c).toDoubles());
    return out;
}

// The surplus of the longer vector is dropped: x = {1, 2, 3} and y = {10, 20} give {1, 10, 2, 20}.
std::vector<double> interleavedXY(const std::vector<double> &x, const std::vector<double> &y)
{
    std::vector<double> out;
    out.reserve(2 * std::min(x.size(), y.size()));
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        out.push_back(x[i]);
        out.push_back(y[i]);
    }
    return out;
}

} // namespace orvane::visualization
