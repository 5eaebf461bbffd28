// Construction, state and item access of the sheet.
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvarray/printfailure.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

// Holds a table of data beside a four-row header table and keeps the two matched column by column.
// Building a sheet runs builddf, then buildht or buildemptyht, then resetcolumns, so that both
// frames end up labelled with the same letters and the original labels live on in the Name row
// when no usable header was given. Column lookups go by letter, by name or by position, and a
// letter picks the matching column out of both frames. Most access passes through data() and
// htinfo(), which throw when the sheet lacks that frame, as it does when built from attributes
// alone. The attributes sit behind a shared pointer, which getitem hands on to the sheets it
// selects.
Q_LOGGING_CATEGORY(lcOrvArray, "orvane.utils.orvbase.orvarray")

namespace orvane {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

namespace {

// The order fixes the row numbers used throughout: 0 is read by names(), 1 by xylabel(), 2 by
// units() and 3 by dtypes(). Moving an entry means changing those numbers too.
const std::vector<std::string> kHeaderRows = {"Name", "Label", "Unit", "dtype"};

Index headerRowLabels()
{
    return Index::texts(kHeaderRows);
}

// A table of object cells, as DataFrame(x, dtype=object) makes it.
Frame objectFrame(const HeaderRows &rows)
{
    // The longest row sets the width and shorter ones are filled up with empty values: rows of 3
    // and 2 cells give 3 columns, with a blank at the end of the second row.
    size_t width = 0;
    for (const auto &r : rows)
        width = std::max(width, r.size());
    std::vector<Column> cols;
    cols.reserve(width);
    for (size_t c = 0; c < width; ++c) {
        ValueList cells;
        cells.reserve(rows.size());
        for (const auto &r : rows)
            cells.push_back(c < r.size() ? r[c] : Value());
        cols.push_back(Column::object(std::move(cells)));
    }
    // The row labels are counted from rows and not from the columns, so the row count is still
    // passed on when there are no columns.
    return Frame(std::move(cols), Index::range(width), Index::range(rows.size()));
}

// Turns typed columns into object columns, so that a header given as a frame holds the same kind
// of cells as one that objectFrame builds from rows.
Frame asObjectFrame(const Frame &table)
{
    std::vector<Column> cols;
    for (size_t c = 0; c < table.columnCount(); ++c)
        cols.push_back(table.columnAt(c).astype(DType::Object));
    return Frame(std::move(cols), table.columns(), table.index());
}

void requireHeaderRows(size_t rows)
{
    if (rows != kHeaderRows.size())
        throw std::invalid_argument("Length mismatch: Expected axis has " + std::to_string(rows) +
                                    " elements, new values have 4 elements");
}

std::string cellText(const Value &v)
{
    return labelText(v);
}

} // namespace

// Flushes after writing, so the text shows at once even where stdout is buffered.
void printFailure(const std::string &text)
{
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string labelText(const Value &label)
{
    return label.isText() ? label.text() : label.str();
}

// Flattens tuple labels on a frame that is not yet a sheet: ("a", "b") becomes "a_b". Parts that
// are not text go through labelText, whereas builddf rejects them. A frame without tuple labels
// comes back with its labels untouched.
Frame joinedLabels(Frame table)
{
    ValueList flat;
    bool multi = false;
    for (size_t i = 0; i < table.columns().size(); ++i) {
        const Value l = table.columns().at(i);
        if (!l.isTuple()) {
            flat.push_back(l);
            continue;
        }
        multi = true;
        std::string joined;
        const ValueList &parts = l.items();
        for (size_t p = 0; p < parts.size(); ++p)
            joined += (p ? "_" : "") + labelText(parts[p]);
        flat.push_back(joined);
    }
    if (multi)
        table.setColumns(Index(flat));
    return table;
}

// Limits text to 20 Unicode code points. Counting code points and not bytes keeps a multi-byte
// character from being split; a text of 25 letters keeps its first 20, and one of 20 or fewer
// comes back unchanged.
std::string cutU20(const std::string &text)
{
    const QString s = QString::fromStdString(text);
    const auto ucs4 = s.toUcs4();
    if (ucs4.size() <= 20)
        return text;
    // Qt hands out the code points as unsigned integers but takes them back as char32_t, hence the
    // cast.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(ucs4.constData()), 20)
        .toStdString();
}

// Describes a computed frame by its own labels and column types. It has to read them before the
// frame becomes a sheet, because the constructor replaces the labels with letters.
HeaderRows generatedHeader(const Frame &result)
{
    HeaderRows rows(4);
    for (size_t c = 0; c < result.columnCount(); ++c) {
        rows[0].push_back(cutU20(labelText(result.columns().at(c))));
        rows[1].push_back("None");
        rows[2].push_back("");
        rows[3].push_back(cutU20(result.columnAt(c).dtypeName()));
    }
    return rows;
}

// ---------------------------------------------------------------------------------------

OrvArray::OrvArray(const ValueDict *attrinfo)
    : m_attrinfo(std::make_shared<ValueDict>(
          ValueDict{{"filename", ""}, {"model", "customized"}, {"comments", ""}}))
{
    // The given attributes are laid over the three defaults, so a dictionary holding just "model"
    // leaves "filename" and "comments" as they were.
    if (attrinfo)
        setAttrinfo(*attrinfo);
}

// The steps depend on each other: buildht compares its column count with the frame that builddf
// stores, and resetcolumns relabels both frames, so it must come after them.
OrvArray::OrvArray(Frame data, HeaderSource htinfo, const ValueDict *attrinfo) : OrvArray(nullptr)
{
    // The labels are kept here because resetcolumns overwrites them; buildemptyht writes them into
    // the Name row. If the given header is accepted, they are not used.
    const std::vector<Value> names = builddf(std::move(data));
    if (std::holds_alternative<std::monostate>(htinfo)) {
        buildemptyht(names);
    } else {
        // A header with the wrong number of rows or columns ends up in the catch. By then buildht
        // may already have stored it, and buildemptyht puts a new one in its place. Errors from
        // builddf are outside the try and reach the caller.
        try {
            buildht(htinfo);
        } catch (const std::exception &) {
            // An unusable header is replaced silently by the default one.
            buildemptyht(names);
        }
    }
    resetcolumns();
    if (attrinfo)
        setAttrinfo(*attrinfo);
}

OrvArrayPtr OrvArray::fromMatrix(std::span<const double> cells, size_t rows, size_t cols,
                                 HeaderSource htinfo, const ValueDict *attrinfo)
{
    // Checked before the frame is made: 2 x 3 needs exactly 6 cells.
    if (cells.size() != rows * cols)
        throw std::invalid_argument("matrix of " + std::to_string(rows) + " x " +
                                    std::to_string(cols) + " needs " + std::to_string(rows * cols) +
                                    " cells, got " + std::to_string(cells.size()));
    Frame f = Frame::fromMatrix(cells, rows, cols);
    // Columns are numbered from zero, so three columns are called col0, col1 and col2. These names
    // reach the Name row unless htinfo supplies a usable header.
    std::vector<std::string> names;
    for (size_t c = 0; c < cols; ++c)
        names.push_back("col" + std::to_string(c));
    f.setColumns(Index::texts(names));
    return std::make_shared<OrvArray>(std::move(f), std::move(htinfo), attrinfo);
}

OrvArrayPtr OrvArray::fromRows(const std::vector<ValueList> &rows, HeaderSource htinfo,
                               const ValueDict *attrinfo)
{
    // The number of names is taken from the finished frame, since the rows themselves carry no
    // column count.
    Frame f = Frame::fromRows(rows);
    std::vector<std::string> names;
    for (size_t c = 0; c < f.columnCount(); ++c)
        names.push_back("col" + std::to_string(c));
    f.setColumns(Index::texts(names));
    return std::make_shared<OrvArray>(std::move(f), std::move(htinfo), attrinfo);
}

OrvArrayPtr OrvArray::deepCopy() const
{
    // A new sheet starts with the default attributes. They are cleared first, or a default key
    // that the source no longer has would turn up in the copy.
    auto out = std::make_shared<OrvArray>(nullptr);
    *out->m_attrinfo = ValueDict();
    for (const auto &[k, v] : *m_attrinfo)
        out->m_attrinfo->set(k, v.deepCopy());
    if (m_dfdata)
        out->m_dfdata = std::make_shared<Frame>(m_dfdata->copy(true));
    if (m_headerinfo)
        out->m_headerinfo = std::make_shared<Frame>(m_headerinfo->copy(true));
    out->fitdata = fitdata;
    out->m_name = m_name;
    return out;
}

// Differs from deepCopy in how it treats the tables: the frames are copied with the deep flag off,
// while the attributes are still copied in depth.
OrvArrayPtr OrvArray::snapshot() const
{
    auto out = std::make_shared<OrvArray>(nullptr);
    *out->m_attrinfo = Value(*m_attrinfo).deepCopy().dict();
    if (m_dfdata)
        out->m_dfdata = std::make_shared<Frame>(m_dfdata->copy(false));
    if (m_headerinfo)
        out->m_headerinfo = std::make_shared<Frame>(m_headerinfo->copy(false));
    out->fitdata = fitdata;
    out->m_name = m_name;
    return out;
}

// Stores the frame, renumbers its rows and returns the column labels as they were before letters
// replace them.
std::vector<Value> OrvArray::builddf(Frame data)
{
    // Multi-level labels (tuples) become their texts joined by "_".
    const Index &labels = data.columns();
    // A first pass looks for tuples, so that a frame with plain labels skips the rebuilding.
    bool multi = false;
    for (size_t i = 0; i < labels.size(); ++i)
        multi = multi || labels.at(i).isTuple();
    if (multi) {
        ValueList flat;
        for (size_t i = 0; i < labels.size(); ++i) {
            const Value label = labels.at(i);
            if (!label.isTuple()) {
                flat.push_back(label);
                continue;
            }
            std::string joined;
            const ValueList &parts = label.items();
            for (size_t p = 0; p < parts.size(); ++p) {
                // A part that is not text is an error here: ("a", "b") becomes "a_b", but a number
                // inside the tuple throws.
                if (!parts[p].isText())
                    throw std::invalid_argument("sequence item " + std::to_string(p) +
                                                ": expected str instance, " + parts[p].typeName() +
                                                " found");
                joined += (p ? "_" : "") + parts[p].text();
            }
            flat.push_back(joined);
        }
        // labels refers to the index inside data, so it is replaced only after the loop has
        // finished reading it.
        data.setColumns(Index(flat));
    }
    // Copied out before data is moved into the sheet, after which it can no longer be read.
    std::vector<Value> names;
    for (size_t i = 0; i < data.columns().size(); ++i)
        names.push_back(data.columns().at(i));
    m_dfdata = std::make_shared<Frame>(std::move(data));
    // resetindex works through data(), so m_dfdata must be set by now.
    resetindex();
    return names;
}

// Builds the default header: names from cols, "None" as label, an empty unit and the type of the
// stored column. The frame must be in place first, since both the column count and the types are
// read from it.
void OrvArray::buildemptyht(const std::optional<std::vector<Value>> &cols)
{
    requireFrame();
    const Frame &df = *m_dfdata;
    const size_t n = df.columnCount();
    if (!cols || cols->size() != n)
        throw std::invalid_argument("the Name row needs " + std::to_string(n) + " entries, got " +
                                    std::to_string(cols ? cols->size() : 0));
    HeaderRows rows(4);
    for (size_t c = 0; c < n; ++c) {
        rows[0].push_back(cutU20(labelText((*cols)[c])));
        rows[1].push_back("None");
        rows[2].push_back("");
        rows[3].push_back(cutU20(df.columnAt(c).dtypeName()));
    }
    buildht(rows);
}

// Takes a frame or rows of cells; an unset source throws. The incoming column labels are dropped
// in favour of letters, and the row labels become those of kHeaderRows.
void OrvArray::buildht(const HeaderSource &htinfo)
{
    Frame table;
    if (const auto *f = std::get_if<Frame>(&htinfo))
        table = asObjectFrame(*f);
    else if (const auto *rows = std::get_if<HeaderRows>(&htinfo))
        table = objectFrame(*rows);
    else
        throw std::invalid_argument("DataFrame constructor not properly called!");
    // Stored before the checks below, so when one of them throws, the new header is already in the
    // sheet. The constructor copes with this by building the default header over it.
    m_headerinfo = std::make_shared<Frame>(std::move(table));
    m_headerinfo->setColumns(Index::texts(iter_all_strings(int64_t(m_headerinfo->columnCount()))));
    // Has to precede setIndex, which attaches four row labels.
    requireHeaderRows(m_headerinfo->rowCount());
    m_headerinfo->setIndex(headerRowLabels());
    islegalht();
}

// Compares column counts alone; the number of header rows is checked by requireHeaderRows.
void OrvArray::islegalht() const
{
    requireFrame();
    requireHeader();
    if (m_headerinfo->columnCount() != m_dfdata->columnCount())
        throw std::invalid_argument("not the same shape");
}

void OrvArray::requireFrame() const
{
    if (!m_dfdata)
        throw std::logic_error("the sheet " + m_name + " has no data frame");
}

void OrvArray::requireHeader() const
{
    if (!m_headerinfo)
        throw std::logic_error("the sheet " + m_name + " has no header");
}

Frame &OrvArray::data()
{
    requireFrame();
    return *m_dfdata;
}

const Frame &OrvArray::data() const
{
    requireFrame();
    return *m_dfdata;
}

// Swaps the frame without comparing it with the header. A caller that changes the number of
// columns has to replace the header too, as getitem does, since lookups expect each letter in both
// frames.
void OrvArray::setData(Frame newdf)
{
    m_dfdata = std::make_shared<Frame>(std::move(newdf));
}

std::vector<double> OrvArray::values() const
{
    return data().toDoubles();
}

Frame &OrvArray::htinfo()
{
    requireHeader();
    return *m_headerinfo;
}

const Frame &OrvArray::htinfo() const
{
    requireHeader();
    return *m_headerinfo;
}

// The row count is checked first, so a rejected header leaves the old one in place. The column
// labels stay as they arrive; unlike buildht, this does not assign letters.
void OrvArray::setHtinfo(Frame newht)
{
    requireHeaderRows(newht.rowCount());
    newht.setIndex(headerRowLabels());
    m_headerinfo = std::make_shared<Frame>(std::move(newht));
}

void OrvArray::setAttrinfo(const ValueDict &newattrinfo)
{
    // The dictionary may be shared with sheets made by getitem, in which case the change shows in
    // them as well.
    m_attrinfo->update(newattrinfo);
}

std::vector<std::string> OrvArray::columns() const
{
    std::vector<std::string> out;
    const Index &labels = data().columns();
    for (size_t i = 0; i < labels.size(); ++i)
        out.push_back(labelText(labels.at(i)));
    return out;
}

void OrvArray::setColumns(const std::vector<std::string> &col)
{
    // Both frames get the same labels because operator[] looks up one letter in each of them.
    data().setColumns(Index::texts(col));
    htinfo().setColumns(Index::texts(col));
}

// Lists the header's row labels ahead of those of the data, as if the two tables were stacked: a
// sheet with 3 data rows gives 7 entries.
ValueList OrvArray::index() const
{
    ValueList out;
    for (size_t i = 0; i < htinfo().rowCount(); ++i)
        out.push_back(htinfo().index().at(i));
    for (const Value &v : data().index().values())
        out.push_back(v);
    return out;
}

ValueList OrvArray::dataindex() const
{
    return data().index().values();
}

// Reads the types as the header states them, which can differ from the types the columns are held
// in; typeRowAsHeld brings the listed narrower ones into line.
std::vector<std::string> OrvArray::dtypes() const
{
    std::vector<std::string> out;
    const Frame &h = htinfo();
    for (size_t c = 0; c < h.columnCount(); ++c)
        out.push_back(cellText(h.iat(3, c)));
    return out;
}

// Rewrites type cells that name a narrower type than the one in memory, and returns what changed
// for widenedNote. If the header says int32 and the column is held as int64, the cell becomes
// int64 and the entry records the name, "int32" and "int64". Types outside the set, such as
// float32, are left as they are.
std::vector<WidenedColumn> OrvArray::typeRowAsHeld()
{
    // Little-endian names as numpy prints them, big-endian as .npy headers give them.
    static const std::set<std::string> narrower{"int8",   "int16",  "int32",   "uint8", "uint16",
                                                "uint32", "uint64", "float16", ">i2",   ">i4",
                                                ">u2",    ">u4",    ">u8",     ">f2"};
    std::vector<WidenedColumn> out;
    Frame &h = htinfo();
    const Frame &d = data();
    // Stops at the shorter of the two frames and does nothing without a fourth row, so iat stays
    // within both tables.
    for (size_t c = 0; c < h.columnCount() && c < d.columnCount() && h.rowCount() > 3; ++c) {
        const std::string text = cellText(h.iat(3, c));
        if (!narrower.count(text))
            continue;
        const std::string held = d.columnAt(c).dtypeName();
        h.setIat(3, c, Value(held));
        out.push_back({cellText(h.iat(0, c)), text, held});
    }
    return out;
}

// Words the result of typeRowAsHeld as one sentence, or as empty text when nothing changed. The
// map orders the clauses by type, so a float64 clause comes before an int64 one.
std::string widenedNote(const std::string &where, const std::vector<WidenedColumn> &changes)
{
    if (changes.empty())
        return {};
    // One clause per type reached: "A (int32), B (int16) are held as int64".
    std::map<std::string, std::string> byType;
    for (const auto &w : changes) {
        std::string &names = byType[w.to];
        names += (names.empty() ? "" : ", ") + w.name + " (" + w.from + ")";
    }
    std::string note = where + ": ";
    bool first = true;
    for (const auto &[to, names] : byType) {
        note += (first ? "columns " : "; columns ") + names + " are held as " + to;
        first = false;
    }
    return note + ", and are saved so";
}

std::vector<std::string> OrvArray::xylabel() const
{
    std::vector<std::string> out;
    const Frame &h = htinfo();
    for (size_t c = 0; c < h.columnCount(); ++c)
        out.push_back(cellText(h.iat(1, c)));
    return out;
}

// Counts the columns of the data and gives the same letters to the header, so the two must already
// agree in width.
void OrvArray::resetcolumns()
{
    const size_t n = data().columnCount();
    const Index letters = Index::texts(iter_all_strings(int64_t(n)));
    data().setColumns(letters);
    htinfo().setColumns(letters);
}

// Reports success whenever it returns; a sheet without a frame makes data() throw instead.
OpResult OrvArray::resetindex()
{
    data().resetIndex();
    return {true};
}

// --- header rows ---------------------------------------------------------------------------

std::vector<std::string> OrvArray::names() const
{
    std::vector<std::string> out;
    const Frame &h = htinfo();
    for (size_t c = 0; c < h.columnCount(); ++c)
        out.push_back(cellText(h.iat(0, c)));
    return out;
}

// Shared writer behind the name, label and unit setters. The length is checked before any cell is
// written, so a mismatch leaves the row unchanged.
void OrvArray::setHeaderRow(size_t row, const std::vector<std::string> &values)
{
    Frame &h = htinfo();
    if (values.size() != h.columnCount())
        throw std::invalid_argument("Length of values (" + std::to_string(values.size()) +
                                    ") does not match length of index (" +
                                    std::to_string(h.columnCount()) + ")");
    for (size_t c = 0; c < values.size(); ++c)
        h.setIat(row, c, Value(values[c]));
}

void OrvArray::setNames(const std::vector<std::string> &names)
{
    setHeaderRow(0, names);
}

void OrvArray::setNames(const std::string &one)
{
    // The text is repeated once per column, which meets the length check in setHeaderRow.
    setHeaderRow(0, std::vector<std::string>(htinfo().columnCount(), one));
}

std::vector<std::string> OrvArray::units() const
{
    std::vector<std::string> out;
    const Frame &h = htinfo();
    for (size_t c = 0; c < h.columnCount(); ++c)
        out.push_back(cellText(h.iat(2, c)));
    return out;
}

void OrvArray::setUnits(const std::vector<std::string> &units)
{
    setHeaderRow(2, units);
}

void OrvArray::setUnits(const std::string &one)
{
    setHeaderRow(2, std::vector<std::string>(htinfo().columnCount(), one));
}

void OrvArray::setXylabel(const std::vector<std::string> &newlabel)
{
    setHeaderRow(1, newlabel);
}

void OrvArray::setXylabel(const std::string &one)
{
    setHeaderRow(1, std::vector<std::string>(htinfo().columnCount(), one));
}

void OrvArray::setxylabel(const std::vector<std::string> &keys, const std::string &items)
{
    // Labels are set through the series from operator[], which carries the sheet's header. Keys
    // are taken in order, so when one is unknown, those before it have already been handled.
    for (const auto &key : keys) {
        auto col = (*this)[key];
        if (!col)
            throw std::invalid_argument("'NoneType' object has no attribute 'xylabel' (column " +
                                        key + ")");
        col->setXylabel(items);
    }
}

void OrvArray::setxylabel(const std::vector<std::string> &keys,
                          const std::vector<std::string> &items)
{
    // Keys and labels are paired up to the shorter list: 3 keys with 2 labels change the first two
    // columns.
    const size_t n = std::min(keys.size(), items.size());
    for (size_t i = 0; i < n; ++i) {
        auto col = (*this)[keys[i]];
        if (!col)
            throw std::invalid_argument("'NoneType' object has no attribute 'xylabel' (column " +
                                        keys[i] + ")");
        col->setXylabel(items[i]);
    }
}

namespace {

// Python's ordering of two present cells; numbers with numbers, texts with texts.
bool valueLess(const Value &a, const Value &b)
{
    // Numbers are compared as doubles, so integer and float cells can be mixed. A number against a
    // text falls through to the error.
    if (a.isNumber() && b.isNumber())
        return a.toDouble() < b.toDouble();
    if (a.isText() && b.isText())
        return a.text() < b.text();
    throw std::invalid_argument("'<' not supported between instances of '" + a.typeName() +
                                "' and '" + b.typeName() + "'");
}

bool isMissingValue(const Value &v)
{
    return v.isNone() || (v.isFloat() && std::isnan(v.toDouble()));
}

// Combines the extremes of the single columns, skipping missing ones: column maxima of 3, NaN and
// 7 give 7. If no column has a value the result is NaN, while a table without rows or columns
// throws.
Value reduceCells(const Frame &df, bool largest)
{
    if (df.columnCount() == 0 || df.rowCount() == 0)
        throw std::invalid_argument("zero-size array to reduction operation which has no identity");
    // An empty value stands for nothing found yet. Missing values are skipped before they can be
    // stored, so the two cases cannot be confused.
    Value best;
    for (size_t c = 0; c < df.columnCount(); ++c) {
        const Value v = largest ? df.columnAt(c).max() : df.columnAt(c).min();
        if (isMissingValue(v))
            continue;
        // The arguments are swapped for the minimum, so one strict comparison serves both
        // directions, and on a tie the earlier column's value stays.
        if (best.isNone() || (largest ? valueLess(best, v) : valueLess(v, best)))
            best = v;
    }
    return best.isNone() ? Value(std::nan("")) : best;
}

} // namespace

Value OrvArray::max() const
{
    return reduceCells(data(), true);
}

Value OrvArray::min() const
{
    return reduceCells(data(), false);
}

size_t OrvArray::mapcoltoindex(const std::string &col) const
{
    const auto cols = columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i] == col)
            return i;
    throw std::out_of_range("'" + col + "' is not in list");
}

// Negative positions count from the end: with 4 columns, -1 gives 3, while -5 gives -1 and throws,
// as does 4.
size_t OrvArray::checkedPosition(int64_t index) const
{
    const int64_t n = int64_t(colcount());
    const int64_t pos = index < 0 ? index + n : index;
    if (pos < 0 || pos >= n)
        throw std::out_of_range("column position " + std::to_string(index) +
                                " is out of range for " + std::to_string(n) + " columns");
    return size_t(pos);
}

std::string OrvArray::mapindextocol(int64_t index) const
{
    return columns()[checkedPosition(index)];
}

std::string OrvArray::mapindextoname(int64_t index) const
{
    return names()[checkedPosition(index)];
}

std::string OrvArray::mapindextotype(int64_t index) const
{
    return dtypes()[checkedPosition(index)];
}

std::string OrvArray::mapcoltoname(const std::string &col) const
{
    return names()[mapcoltoindex(col)];
}

std::string OrvArray::mapnamettocol(const std::string &name) const
{
    // Names need not be unique; the letter of the first match is returned.
    const auto n = names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name)
            return columns()[i];
    throw std::out_of_range("'" + name + "' is not in list");
}

// --- item access ---------------------------------------------------------------------------

std::optional<OrvSeriers> OrvArray::operator[](const std::string &item) const
{
    // An unknown letter gives an empty result here, whereas getitem and getcolitem throw for it.
    const auto cols = columns();
    if (std::find(cols.begin(), cols.end(), item) == cols.end())
        return std::nullopt;
    OrvSeriers col(data().column(Value(item)), htinfo().column(Value(item)));
    // The series keeps a link to the header table and its own letter, so it can find its column
    // there. setHtinfo installs a new table, and a series taken earlier still refers to the old
    // one.
    col.m_sheetHeader = m_headerinfo;
    col.m_letter = Value(item);
    return col;
}

namespace {

// Keeps the requested order and any repeats, and throws at the first letter the sheet does not
// have.
ValueList checkedLetters(const std::vector<std::string> &cols, const std::vector<std::string> &item)
{
    ValueList labels;
    for (const auto &l : item) {
        if (std::find(cols.begin(), cols.end(), l) == cols.end())
            throw std::out_of_range(l + " is not existed!");
        labels.push_back(l);
    }
    return labels;
}

} // namespace

OrvArrayPtr OrvArray::operator[](const std::vector<std::string> &item) const
{
    return getitem(item, false);
}

// Selects columns into a new sheet whose frames are its own but whose attributes are shared with
// this one. With copy set, deepCopy separates the attributes as well. The sheet's name and fitdata
// are not carried over.
OrvArrayPtr OrvArray::getitem(const std::vector<std::string> &item, bool copy) const
{
    const ValueList labels = checkedLetters(columns(), item);
    auto out = std::make_shared<OrvArray>(nullptr);
    out->m_attrinfo = m_attrinfo;
    out->setData(data().selectColumns(labels).copy(true));
    out->setHtinfo(htinfo().selectColumns(labels).copy(true));
    return copy ? out->deepCopy() : out;
}

OrvSeriers OrvArray::getcolitem(const std::string &item, bool copy, bool dropna) const
{
    // Throws for an unknown letter, so the optional dereferenced on the next line is known to hold
    // a series.
    checkedLetters(columns(), {item});
    OrvSeriers col = *(*this)[item];
    // Copying comes before dropna, so with both flags set the rows are dropped from the copy.
    if (copy)
        col = col.deepCopy();
    if (dropna)
        col.dropna();
    return col;
}

namespace {

// Gathers the texts first, because the column widths are known only once the last row has been
// seen. The top left cell is empty, as the first column holds the row labels.
std::string tableText(const Frame &f)
{
    std::vector<std::vector<std::string>> cells(f.rowCount() + 1);
    cells[0].push_back("");
    for (size_t c = 0; c < f.columnCount(); ++c)
        cells[0].push_back(labelText(f.columns().at(c)));
    for (size_t r = 0; r < f.rowCount(); ++r) {
        cells[r + 1].push_back(labelText(f.index().at(r)));
        for (size_t c = 0; c < f.columnCount(); ++c) {
            const Value v = f.iat(r, c);
            cells[r + 1].push_back(v.isFloat() ? frame::formatFloat(v.toDouble()) : labelText(v));
        }
    }
    std::vector<size_t> widths;
    for (const auto &row : cells)
        for (size_t c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths.push_back(0);
            widths[c] = std::max(widths[c], row[c].size());
        }
    std::ostringstream out;
    for (size_t r = 0; r < cells.size(); ++r) {
        if (r)
            out << '\n';
        for (size_t c = 0; c < cells[r].size(); ++c) {
            if (c)
                out << "  ";
            const std::string &s = cells[r][c];
            // Pads on the left to align to the right. The width is the largest size in its column,
            // so the unsigned subtraction cannot wrap.
            out << std::string(widths[c] - s.size(), ' ') << s;
        }
    }
    return out.str();
}

} // namespace

// Tests the pointers itself and does not use data() or htinfo(), so a sheet without frames prints
// None instead of throwing.
std::string OrvArray::repr() const
{
    std::string out = "{'data': ";
    out += m_dfdata ? tableText(*m_dfdata) : "None";
    out += ", 'htinfo': ";
    out += m_headerinfo ? tableText(*m_headerinfo) : "None";
    out += ", 'attrinfo': " + Value(*m_attrinfo).repr() + "}";
    return out;
}

// Finds a name used neither in the Name row nor as a column letter. The suffix is added to the
// last attempt, not to the original: with "x" and "x_0" taken, the result is "x_0_1".
std::string OrvArray::yeildname(std::string basename) const
{
    const auto n = names();
    const auto cols = columns();
    int counter = 0;
    auto taken = [&](const std::string &s) {
        return std::find(n.begin(), n.end(), s) != n.end() ||
               std::find(cols.begin(), cols.end(), s) != cols.end();
    };
    while (taken(basename))
        basename = basename + "_" + std::to_string(counter++);
    return basename;
}

// Gives a frame labelled by the Name row in place of the letters; repeated names are passed on as
// they are.
frame::Frame OrvArray::nameLabelledCopy(bool deep) const
{
    Frame f = data().copy(deep);
    ValueList labels;
    for (const auto &n : names())
        labels.push_back(n);
    f.setColumns(Index(labels));
    return f;
}

OrvArrayPtr OrvArray::derivedSheet(const Frame &result, bool mergeAttributes) const
{
    // The header is generated from the result's own labels and types, since the constructor then
    // relabels the columns with letters.
    auto out = std::make_shared<OrvArray>(result, generatedHeader(result));
    if (mergeAttributes) {
        // Collected in a separate dictionary and merged over the new sheet's defaults, so the two
        // sheets do not share one dictionary as getitem's do.
        ValueDict copy;
        for (const auto &[k, v] : *m_attrinfo)
            copy.set(k, v);
        out->setAttrinfo(copy);
    }
    return out;
}

} // namespace orvane
