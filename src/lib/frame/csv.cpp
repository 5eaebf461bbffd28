#include "lib/frame/csv.h"

#include "lib/frame/frame_p.h"
#include "lib/io/replacefile.h"
#include "lib/memory/processusage.h"
#include "lib/parallel/pool.h"
#include "lib/value/shortdecimal.h"
#include "lib/value/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>

namespace orvane::frame {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A field's text is a view of the input while it lies there as one run; a field that does
// not (doubled quotes, a quote inside it) is put together in an owned string.
struct Field {
    std::string_view text;
    bool quoted = false;
};

// Builds one field from the input's characters, copying only when they stop being contiguous.
class FieldText {
public:
    FieldText(std::string_view input, std::deque<std::string> &owned)
        : m_input(input), m_owned(owned)
    {
    }
    void push(size_t at)
    {
        if (m_own) {
            m_own->push_back(m_input[at]);
        } else if (m_size == 0) {
            m_begin = at;
            m_size = 1;
        } else if (m_begin + m_size == at) {
            ++m_size;
        } else {
            m_own = &m_owned.emplace_back(m_input.substr(m_begin, m_size));
            m_own->push_back(m_input[at]);
        }
    }
    // The `count` characters from `at` on, all at once.
    void pushRun(size_t at, size_t count)
    {
        if (m_own) {
            m_own->append(m_input.substr(at, count));
        } else if (m_size == 0) {
            m_begin = at;
            m_size = count;
        } else if (m_begin + m_size == at) {
            m_size += count;
        } else {
            m_own = &m_owned.emplace_back(m_input.substr(m_begin, m_size));
            m_own->append(m_input.substr(at, count));
        }
    }
    std::string_view text() const
    {
        return m_own ? std::string_view(*m_own) : m_input.substr(m_begin, m_size);
    }

private:
    std::string_view m_input;
    std::deque<std::string> &m_owned;
    std::string *m_own = nullptr;
    size_t m_begin = 0, m_size = 0;
};

struct Record {
    std::span<const Field> fields;
    size_t line = 0; // 1-based line where the record starts
};

// Every record's fields in one vector, not a vector per record.
class Records {
public:
    size_t size() const { return m_lines.size(); }
    Record operator[](size_t r) const
    {
        return {
            std::span<const Field>(m_fields).subspan(m_starts[r], m_starts[r + 1] - m_starts[r]),
            m_lines[r]};
    }
    void resize(size_t n)
    {
        m_lines.resize(n);
        m_starts.resize(n + 1);
        m_fields.resize(m_starts[n]);
    }
    void reserve(size_t fields) { m_fields.reserve(fields); }
    void clear()
    {
        m_fields.clear();
        m_starts.assign(1, 0);
        m_lines.clear();
    }
    size_t widest() const
    {
        size_t w = 0;
        for (size_t r = 0; r < size(); ++r)
            w = std::max(w, m_starts[r + 1] - m_starts[r]);
        return w;
    }
    // Fields of the record being read.
    size_t open() const { return m_fields.size() - m_starts.back(); }
    void add(const Field &f) { m_fields.push_back(f); }
    // Keeps the fields added since the last record as one starting at `line`, or drops them.
    void close(size_t line, bool keep)
    {
        if (!keep) {
            m_fields.resize(m_starts.back());
            return;
        }
        m_lines.push_back(line);
        m_starts.push_back(m_fields.size());
    }

private:
    std::vector<Field> m_fields;
    std::vector<size_t> m_starts{0}; // record r's fields are [m_starts[r], m_starts[r + 1])
    std::vector<size_t> m_lines;
};

// Splits text into records; quoted fields may hold separators, doubled quotes and line breaks.
struct TokenizeOptions {
    char sep;
    char quote;
    bool whitespace;
    char terminator;
    char comment;
    size_t maxCells;
};

// What a cell may cost while it is read, at most a text cell's view beside its value.
constexpr size_t kCellBytes = 2 * sizeof(Field) + 16;

// Records read into the columns at a time.
constexpr size_t kBatchRecords = size_t(1) << 15;

// A sheet of more cells than this is no table anyone reads: 10 million rows of 13 columns.
constexpr size_t kMostCells = size_t(1) << 27;

// Half the free memory, for the columns built from the fields.
size_t cellsMemoryHolds()
{
    const double available = memory::availableMemoryBytes();
    return available > 0 ? std::min(kMostCells, size_t(available / 2 / kCellBytes)) : kMostCells;
}

// Columns of the first line and lines of the text, counted without keeping a field: the
// table they make is refused before any memory goes to it. Returns the lines.
uint64_t refuseLargerThanCells(std::string_view s, const TokenizeOptions &o)
{
    const auto isEol = [&](char c) {
        return o.terminator ? c == o.terminator : (c == '\n' || c == '\r');
    };
    size_t i = 0;
    while (i < s.size() && (isEol(s[i]) || s[i] == ' ' || s[i] == '\t'))
        ++i;
    uint64_t columns = 1;
    bool inQuotes = false, gap = false;
    for (; i < s.size() && (inQuotes || !isEol(s[i])); ++i) {
        const char c = s[i];
        if (c == o.quote)
            inQuotes = !inQuotes;
        else if (inQuotes)
            continue;
        else if (o.comment && c == o.comment)
            break;
        else if (o.whitespace ? (c == ' ' || c == '\t') : c == o.sep)
            gap = true;
        else if (gap) {
            ++columns;
            gap = false;
        }
        if (!o.whitespace && gap) {
            ++columns;
            gap = false;
        }
    }
    const char eol = o.terminator                                          ? o.terminator
                     : s.find('\n') != std::string_view::npos || s.empty() ? '\n'
                                                                           : '\r';
    const uint64_t lines = uint64_t(std::count(s.begin(), s.end(), eol)) + 1;
    if (columns > o.maxCells || lines > o.maxCells / columns)
        throw std::invalid_argument("the text's first line has " + std::to_string(columns) +
                                    " fields and the text " + std::to_string(lines) +
                                    " lines: more than the " + std::to_string(o.maxCells) +
                                    " cells a sheet here can take");
    return lines;
}

// Splits the text into records a batch at a time, so that only a batch's fields are held.
// Fields view `s` or strings in `owned`: both outlive the records.
class Tokenizer {
public:
    Tokenizer(std::string_view s, const TokenizeOptions &o, std::deque<std::string> &owned)
        : m_s(s), m_o(o), m_owned(owned)
    {
        if (m_s.substr(0, 3) == "\xEF\xBB\xBF")
            m_i = 3;
        for (const char c : {o.quote, o.comment, o.terminator})
            m_special[(unsigned char)c] = true;
        m_special[0] = false; // no comment or terminator given
        if (!o.terminator)
            m_special[size_t('\n')] = m_special[size_t('\r')] = true;
        if (o.whitespace)
            m_special[size_t(' ')] = m_special[size_t('\t')] = true;
        else
            m_special[(unsigned char)o.sep] = true;
    }
    bool done() const { return m_i >= m_s.size(); }
    // Replaces `records` with the next `most` records (every one left when most is 0).
    // m_records counts the records of earlier batches.
    void next(Records &records, size_t most);

private:
    std::string_view m_s;
    TokenizeOptions m_o;
    std::deque<std::string> &m_owned;
    size_t m_i = 0, m_line = 1, m_cells = 0, m_records = 0;
    // Characters that end a plain run: quote, separators, line ends, comment.
    bool m_special[256] = {};
};

void Tokenizer::next(Records &records, size_t most)
{
    records.clear();
    const std::string_view s = m_s;
    const TokenizeOptions &o = m_o;
    std::deque<std::string> &owned = m_owned;
    size_t &i = m_i, &line = m_line, &cells = m_cells;
    const char sep = o.sep, quote = o.quote;
    auto isSep = [&](char c) { return o.whitespace ? (c == ' ' || c == '\t') : c == sep; };
    auto isEol = [&](char c) {
        return o.terminator ? c == o.terminator : (c == '\n' || c == '\r');
    };
    while (i < s.size() && (most == 0 || records.size() < most)) {
        const size_t recordLine = line;
        bool blank = true;
        bool commented = false;
        if (o.whitespace)
            while (i < s.size() && isSep(s[i]))
                ++i;
        for (;;) {
            Field f;
            FieldText text(s, owned);
            bool inQuotes = false;
            while (i < s.size()) {
                char c = s[i];
                if (inQuotes) {
                    if (c == quote) {
                        if (i + 1 < s.size() && s[i + 1] == quote) {
                            text.push(i);
                            i += 2;
                            continue;
                        }
                        inQuotes = false;
                        ++i;
                        continue;
                    }
                    if (isEol(c))
                        ++line;
                    text.push(i);
                    ++i;
                    continue;
                }
                if (o.comment && c == o.comment) {
                    commented = true;
                    while (i < s.size() && !isEol(s[i]))
                        ++i;
                    break;
                }
                if (c == quote) {
                    inQuotes = true;
                    f.quoted = true;
                    blank = false;
                    ++i;
                    continue;
                }
                if (isSep(c) || isEol(c))
                    break;
                // The plain characters up to the next one that means something, as one run.
                size_t j = i + 1;
                while (j < s.size() && !m_special[(unsigned char)s[j]])
                    ++j;
                text.pushRun(i, j - i);
                blank = false;
                i = j;
            }
            if (inQuotes)
                throw std::invalid_argument(
                    "Error tokenizing data. C error: EOF inside string starting at row " +
                    std::to_string(m_records + records.size()));
            if (++cells > o.maxCells)
                throw std::invalid_argument(
                    "the text holds more than " + std::to_string(o.maxCells) +
                    " cells, more than a sheet here can take (line " + std::to_string(recordLine) +
                    " has " + std::to_string(records.open() + 1) + " fields so far)");
            f.text = text.text();
            records.add(f);
            if (!commented && i < s.size() && isSep(s[i])) {
                if (o.whitespace) {
                    while (i < s.size() && isSep(s[i]))
                        ++i;
                    if (o.comment && i < s.size() && s[i] == o.comment)
                        while (i < s.size() && !isEol(s[i]))
                            ++i;
                    if (i >= s.size() || isEol(s[i]))
                        break; // trailing blanks end the line without another field

                } else {
                    ++i;
                }
                blank = false;
                continue;
            }
            break;
        }
        if (o.terminator) {
            if (i < s.size() && s[i] == o.terminator)
                ++i;
        } else {
            if (i < s.size() && s[i] == '\r')
                ++i;
            if (i < s.size() && s[i] == '\n')
                ++i;
        }
        ++line;
        records.close(recordLine, !blank);
    }
    m_records += records.size();
}

// pandas' default NA texts; compared in place, a cell is looked up without a copy.
bool isNaText(std::string_view s)
{
    static constexpr std::string_view texts[] = {
        "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND", "1.#QNAN",
        "<NA>", "N/A",      "NA",  "NULL",    "NaN",      "n/a",  "nan",  "null"};
    if (s.empty())
        return true;
    if (s.size() > 8)
        return false;
    return std::find(std::begin(texts), std::end(texts), s) != std::end(texts);
}

bool sameLower(std::string_view s, std::string_view lower)
{
    return s.size() == lower.size() &&
           std::equal(s.begin(), s.end(), lower.begin(),
                      [](char a, char b) { return char(tolower((unsigned char)a)) == b; });
}

std::string_view trimSpaces(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool parseInt(std::string_view s, int64_t &out)
{
    s = trimSpaces(s);
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseFloat(std::string_view s, double &out)
{
    s = trimSpaces(s);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    if (sameLower(s, "inf") || sameLower(s, "infinity")) {
        out = neg ? -INFINITY : INFINITY;
        return true;
    }
    if (!(isdigit((unsigned char)s[0]) || s[0] == '.'))
        return false;
    if (double quick = 0; readShortDecimal(s.data(), s.data() + s.size(), quick)) {
        out = neg ? -quick : quick;
        return true;
    }
    double v;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ptr != s.data() + s.size())
        return false;
    // pandas' parser refuses overflow (the field stays text) and flushes underflow to zero.
    if (r.ec == std::errc::result_out_of_range) {
        const auto negativeExponent = [](char a, char b) { return (a | 0x20) == 'e' && b == '-'; };
        if (std::adjacent_find(s.begin(), s.end(), negativeExponent) == s.end())
            return false;
        v = 0.0;
    } else if (r.ec != std::errc()) {
        return false;
    }
    out = neg ? -v : v;
    return true;
}

int parseBool(std::string_view s)
{
    if (s == "True" || s == "TRUE" || s == "true")
        return 1;
    if (s == "False" || s == "FALSE" || s == "false")
        return 0;
    return -1;
}

// A column of integers some of which int64 cannot hold, as pandas reads it: uint64 when all
// are 0 to 2**64-1 and none is missing, else the cells' own texts. Without a uint64 type the
// first are kept as their digits (object), so that no value is rounded; nullopt when the
// column is not all integers or all fit int64.
std::optional<Column> pastInt64(std::span<const std::string_view> cells,
                                const std::vector<uint8_t> &na)
{
    // The digits without sign and leading zeros, or nullopt for a cell that is no integer.
    const auto digitsOf = [](std::string_view t) -> std::optional<std::string_view> {
        t = trimSpaces(t);
        if (!t.empty() && (t[0] == '+' || t[0] == '-'))
            t.remove_prefix(1);
        if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        while (t.size() > 1 && t[0] == '0')
            t.remove_prefix(1);
        return t;
    };
    // Checked before anything is kept: most columns fail on their first cell.
    bool beyond = false, negative = false, fitsUint64 = true, missing = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (na[i]) {
            missing = true;
            continue;
        }
        const auto t = digitsOf(cells[i]);
        if (!t)
            return std::nullopt;
        const bool minus = trimSpaces(cells[i])[0] == '-';
        uint64_t u = 0;
        const auto r = std::from_chars(t->data(), t->data() + t->size(), u);
        if (r.ec != std::errc() || r.ptr != t->data() + t->size())
            fitsUint64 = false;
        else if (u > uint64_t(INT64_MAX) + (minus ? 1 : 0))
            beyond = true;
        negative |= minus && *t != "0";
    }
    if (!beyond && fitsUint64)
        return std::nullopt;
    ValueList out(cells.size());
    const bool asUint64 = fitsUint64 && !negative && !missing;
    for (size_t i = 0; i < cells.size(); ++i)
        out[i] = asUint64 ? Value(*digitsOf(cells[i])) : Value(std::string(cells[i]));
    return Column::object(std::move(out));
}

// pandas' inference for one parsed column: int64, float64, bool, else object texts. A field a
// short record lacks is an empty view.
Column inferColumn(std::span<const std::string_view> cells)
{
    size_t n = cells.size();
    std::vector<uint8_t> na(n);
    // A long text column is the slow part of a read: its passes run over the cores.
    parallel::forChunks(n, 1 << 14, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            na[i] = isNaText(cells[i]);
    });
    const bool anyNa = std::find(na.begin(), na.end(), 1) != na.end();
    const bool allNa = std::find(na.begin(), na.end(), 0) == na.end();
    if (allNa)
        return Column(DType::Float64, n);
    // A first cell that is no int, float or truth value spares that type's buffer.
    const std::string_view firstCell =
        cells[size_t(std::find(na.begin(), na.end(), 0) - na.begin())];
    int64_t first = 0;
    bool ints = parseInt(firstCell, first);
    if (ints) {
        std::vector<int64_t> iv(n, 0);
        for (size_t i = 0; i < n && ints; ++i)
            if (!na[i])
                ints = parseInt(cells[i], iv[i]);
        if (ints && !anyNa)
            return Column::int64(std::move(iv));
    }
    if (!ints) {
        if (auto past = pastInt64(cells, na))
            return std::move(*past);
    }
    double firstReal = 0;
    bool floats = parseFloat(firstCell, firstReal);
    if (floats) {
        std::vector<double> dv(n, kNaN);
        for (size_t i = 0; i < n && floats; ++i)
            if (!na[i])
                floats = parseFloat(cells[i], dv[i]);
        if (floats)
            return Column::float64(std::move(dv));
    }
    bool bools = parseBool(firstCell) >= 0;
    std::vector<uint8_t> bv(bools ? n : 0, 0);
    for (size_t i = 0; i < n && bools; ++i) {
        if (na[i])
            continue;
        int b = parseBool(cells[i]);
        bools = b >= 0;
        bv[i] = uint8_t(b > 0);
    }
    if (bools && !anyNa)
        return Column::boolean(std::move(bv));
    ValueList out(n);
    parallel::forChunks(n, 1 << 14, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            if (na[i])
                out[i] = Value(kNaN);
            else if (bools)
                out[i] = Value(bool(bv[i]));
            else
                out[i] = Value(std::string(cells[i]));
        }
    });
    return Column::object(std::move(out));
}

// An integer's text: digits after an optional sign, blanks around.
bool integerShaped(std::string_view s)
{
    s = trimSpaces(s);
    if (!s.empty() && (s[0] == '+' || s[0] == '-'))
        s.remove_prefix(1);
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// One column read as its records arrive, into the narrowest storage that gives what
// inferColumn gives for all its cells: int64 while every cell is an int64, float64 once a
// missing or fractional cell comes. A cell neither takes (a text, a bool, an integer past
// int64) makes it a column of texts: read from here on when no cell came before, else read
// again by a second pass over the text.
class ColumnReader {
public:
    ColumnReader(size_t rowsHint, size_t absentBefore) : m_hint(rowsHint)
    {
        for (size_t r = 0; r < absentBefore; ++r)
            add({}, true);
    }
    void add(std::string_view cell, bool absent);
    bool needsTexts() const { return m_mode == Mode::Again; }
    // The second pass: every cell's text from the first row on.
    void readTexts(size_t rows)
    {
        m_mode = Mode::Texts;
        m_hint = rows;
    }
    void addText(std::string_view cell);
    Column finish();

private:
    enum class Mode { Ints, Floats, Texts, Again };
    void toFloats();
    void toTexts(std::string_view cell);
    Mode m_mode = Mode::Ints;
    size_t m_hint = 0, m_rows = 0;
    bool m_absentOnly = true;    // no field yet, only rows too short for this column
    bool m_integerShaped = true; // every field so far missing or an integer's text
    std::vector<int64_t> m_ints;
    std::vector<double> m_reals;
    std::vector<size_t> m_negativeZeros; // rows whose int 0 was written "-0"
    // A column of texts is kept as views while its fields may still make inferColumn give
    // another type (int64, digits past int64, float64, bool); once none can, its cells go
    // straight into the column's own values, so the views never sit beside them.
    bool m_mayInts = true, m_mayDigits = true, m_mayFloats = true, m_mayBools = true;
    std::vector<std::string_view> m_views;
    ValueList m_texts;
};

void ColumnReader::toFloats()
{
    m_mode = Mode::Floats;
    m_reals.reserve(std::max(m_hint, m_ints.size() + 1));
    m_reals.assign(m_ints.begin(), m_ints.end()); // rounds as from_chars does
    for (size_t r : m_negativeZeros)
        m_reals[r] = -0.0;
    std::vector<int64_t>().swap(m_ints);
    std::vector<size_t>().swap(m_negativeZeros);
}

void ColumnReader::toTexts(std::string_view cell)
{
    std::vector<int64_t>().swap(m_ints);
    std::vector<double>().swap(m_reals);
    std::vector<size_t>().swap(m_negativeZeros);
    if (!m_absentOnly) {
        m_mode = Mode::Again;
        return;
    }
    m_mode = Mode::Texts;
    for (size_t r = 1; r < m_rows; ++r)
        addText({});
    addText(cell);
}

void ColumnReader::addText(std::string_view cell)
{
    if (!m_texts.empty()) {
        m_texts.emplace_back(std::string(cell));
        return;
    }
    if (!isNaText(cell)) {
        int64_t v = 0;
        double d = 0;
        m_mayInts = m_mayInts && parseInt(cell, v);
        m_mayDigits = m_mayDigits && integerShaped(cell);
        m_mayFloats = m_mayFloats && parseFloat(cell, d);
        m_mayBools = m_mayBools && parseBool(cell) >= 0;
    }
    if (m_mayInts || m_mayDigits || m_mayFloats || m_mayBools) {
        // Only an undecided column needs them: a column of texts is most often decided by its
        // first field.
        if (m_views.empty())
            m_views.reserve(m_hint);
        m_views.push_back(cell);
        return;
    }
    m_texts.reserve(std::max(m_hint, m_views.size() + 1));
    for (const std::string_view v : m_views)
        m_texts.emplace_back(std::string(v));
    std::vector<std::string_view>().swap(m_views);
    m_texts.emplace_back(std::string(cell));
}

void ColumnReader::add(std::string_view cell, bool absent)
{
    ++m_rows;
    switch (m_mode) {
    case Mode::Again:
        return;
    case Mode::Texts:
        addText(cell);
        return;
    case Mode::Ints: {
        const bool first = m_absentOnly;
        m_absentOnly = m_absentOnly && absent;
        if (absent || isNaText(cell)) {
            toFloats();
            m_reals.push_back(kNaN);
            return;
        }
        int64_t v = 0;
        if (parseInt(cell, v)) {
            if (v == 0 && trimSpaces(cell).front() == '-')
                m_negativeZeros.push_back(m_rows - 1);
            // Reserved at the first int: a column of another type never holds the buffer.
            if (m_ints.empty())
                m_ints.reserve(m_hint);
            m_ints.push_back(v);
            return;
        }
        if (integerShaped(cell)) { // past int64
            m_absentOnly = first;
            return toTexts(cell);
        }
        m_integerShaped = false;
        double d = 0;
        if (!parseFloat(cell, d)) {
            m_absentOnly = first;
            return toTexts(cell);
        }
        toFloats();
        m_reals.push_back(d);
        return;
    }
    case Mode::Floats: {
        const bool first = m_absentOnly;
        m_absentOnly = m_absentOnly && absent;
        if (absent || isNaText(cell)) {
            m_reals.push_back(kNaN);
            return;
        }
        if (m_integerShaped && integerShaped(cell)) {
            int64_t v = 0;
            if (!parseInt(cell, v)) { // past int64 among integers: texts, or uint64
                m_absentOnly = first;
                return toTexts(cell);
            }
        } else {
            m_integerShaped = false;
        }
        double d = 0;
        if (!parseFloat(cell, d)) {
            m_absentOnly = first;
            return toTexts(cell);
        }
        m_reals.push_back(d);
        return;
    }
    }
}

Column ColumnReader::finish()
{
    if (m_rows == 0)
        return Column(DType::Object, 0);
    switch (m_mode) {
    case Mode::Ints:
        return Column::int64(std::move(m_ints));
    case Mode::Floats:
        return Column::float64(std::move(m_reals));
    default:
        break;
    }
    if (m_texts.empty()) {
        Column c = inferColumn(m_views);
        std::vector<std::string_view>().swap(m_views);
        return c;
    }
    // Every type but object texts was ruled out: the missing ones become NaN in place.
    parallel::forChunks(m_texts.size(), 1 << 14, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            if (isNaText(m_texts[i].text()))
                m_texts[i] = Value(kNaN);
    });
    return Column::object(std::move(m_texts));
}

// The text after the first `lines` lines (ended by the terminator, or by a line feed).
std::string_view skipLines(std::string_view text, int lines, char terminator)
{
    for (int k = 0; k < lines && !text.empty(); ++k) {
        const size_t at = text.find(terminator ? terminator : '\n');
        text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    }
    return text;
}

} // namespace

Frame readCsvText(std::string_view text, const CsvReadOptions &options)
{
    if (options.skipRows < 0 || options.skipFooter < 0)
        throw std::invalid_argument("skiprows and skipfooter must be non-negative");
    if (options.skipRows > 0) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        text = skipLines(text, options.skipRows, options.lineTerminator);
    }
    const TokenizeOptions o{options.sep,
                            options.quote,
                            options.delimWhitespace,
                            options.lineTerminator,
                            options.comment,
                            options.maxCells ? options.maxCells : cellsMemoryHolds()};
    const size_t lines = size_t(refuseLargerThanCells(text, o));
    // Records are read a batch at a time into the columns, so that no field outlives its
    // batch. A footer is known only at the end: such a text is read as one batch.
    const size_t batch = options.skipFooter > 0
                             ? 0
                             : std::max(kBatchRecords, size_t(std::max(options.header, 0)) + 2);
    std::deque<std::string> owned;
    Tokenizer tokens(text, o, owned);
    Records records;
    tokens.next(records, batch);
    records.resize(records.size() - std::min(records.size(), size_t(options.skipFooter)));
    std::vector<Value> labels;
    size_t first = 0;
    if (options.header >= 0) {
        if (records.size() <= size_t(options.header))
            throw std::invalid_argument("No columns to parse from file");
        first = size_t(options.header) + 1;
        const auto h = records[size_t(options.header)].fields;
        std::set<std::string> used;
        for (size_t i = 0; i < h.size(); ++i) {
            std::string name = h[i].text.empty() && !h[i].quoted ? "Unnamed: " + std::to_string(i)
                                                                 : std::string(h[i].text);
            // Repeated names get ".1", ".2" as pandas' mangle_dupe_cols.
            if (used.count(name)) {
                int k = 1;
                while (used.count(name + "." + std::to_string(k)))
                    ++k;
                name += '.';
                name += std::to_string(k); // "." + to_string(k) trips g++ 12 -O3 -Wrestrict
            }
            used.insert(name);
            labels.emplace_back(name);
        }
    }
    // One field more in the first data row than in the header: pandas takes the first column
    // as the row labels.
    bool implicitIndex = options.header >= 0 && options.indexCol < 0 && records.size() > first &&
                         records[first].fields.size() == labels.size() + 1;
    if (implicitIndex)
        labels.insert(labels.begin(), Value());
    const size_t width = labels.size();
    std::vector<ColumnReader> readers;
    for (size_t c = 0; c < width; ++c)
        readers.emplace_back(lines, 0);
    size_t rows = 0;
    // The columns of a batch are read one per thread: each only reads the fields.
    // The columns of a batch are read one per thread, while the caller's first task splits
    // the next batch into the other buffer: each only reads the fields.
    Records spare;
    for (size_t from = first;; from = 0) {
        if (options.header >= 0) {
            for (size_t r = from; r < records.size(); ++r)
                if (records[r].fields.size() > width)
                    throw std::invalid_argument("Error tokenizing data. C error: Expected " +
                                                std::to_string(width) + " fields in line " +
                                                std::to_string(records[r].line) + ", saw " +
                                                std::to_string(records[r].fields.size()));
        } else {
            // Without a header the longest record gives the columns; earlier rows lack them.
            for (size_t c = readers.size(), w = records.widest(); c < w; ++c)
                readers.emplace_back(lines, rows);
        }
        const size_t count = records.size() > from ? records.size() - from : 0;
        const bool more = batch && !tokens.done();
        parallel::run(readers.size() + 1, [&](size_t task) {
            if (task == 0) {
                if (more)
                    tokens.next(spare, batch);
                return;
            }
            ColumnReader &reader = readers[task - 1];
            const size_t c = task - 1;
            for (size_t r = from; r < from + count; ++r) {
                const auto f = records[r].fields;
                reader.add(c < f.size() ? f[c].text : std::string_view(), c >= f.size());
            }
        });
        rows += count;
        if (!more)
            break;
        std::swap(records, spare);
    }
    if (options.header < 0)
        for (size_t i = 0; i < readers.size(); ++i)
            labels.emplace_back(int64_t(i));
    std::vector<Column> cols(readers.size());
    // Columns whose types only all their texts decide read the text again for those.
    std::vector<size_t> again;
    for (size_t c = 0; c < readers.size(); ++c)
        if (readers[c].needsTexts()) {
            again.push_back(c);
            readers[c].readTexts(rows);
        }
    if (!again.empty()) {
        records.clear();
        Tokenizer second(text, o, owned);
        size_t fed = 0;
        for (bool head = true; fed < rows && !second.done(); head = false) {
            second.next(records, batch);
            const size_t from = head ? std::min(first, records.size()) : 0;
            const size_t count = std::min(records.size() - from, rows - fed);
            parallel::forChunks(again.size(), 1, [&](size_t begin, size_t end) {
                for (size_t k = begin; k < end; ++k)
                    for (size_t r = from; r < from + count; ++r) {
                        const auto f = records[r].fields;
                        readers[again[k]].addText(again[k] < f.size() ? f[again[k]].text
                                                                      : std::string_view());
                    }
            });
            fed += count;
        }
    }
    records.clear();
    // One column at a time: a text column spreads its own work over the cores.
    for (size_t c = 0; c < readers.size(); ++c)
        cols[c] = readers[c].finish();
    Frame f(std::move(cols), Index(std::move(labels)));
    if (options.indexCol >= 0 || implicitIndex) {
        size_t ic = implicitIndex ? 0 : size_t(options.indexCol);
        if (ic >= f.columnCount())
            throw std::invalid_argument("Index " + std::to_string(ic) + " invalid");
        Series s = f.columnSeries(ic);
        Index ix(s.column().values(), s.name());
        size_t pos[] = {ic};
        f.dropAt(pos);
        f.setIndex(std::move(ix));
    }
    return f;
}

Frame readCsv(const std::string &path, const CsvReadOptions &options)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("[Errno 2] No such file or directory: '" + path + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return readCsvText(ss.str(), options);
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument(path + ": " + e.what());
    }
}

namespace {

// Digits of the second's fraction a datetime column is written with: to_csv writes every
// value at the finest precision any of them needs (0, 3, 6 or 9 digits).
int fractionDigits(const Column &c)
{
    int digits = 0;
    for (const int64_t t : c.dt()) {
        if (t == NaT)
            continue;
        const int64_t frac = ((t % 1000000000) + 1000000000) % 1000000000;
        if (frac % 1000)
            return 9;
        digits = frac % 1000000 ? 6 : frac ? std::max(digits, 3) : digits;
    }
    return digits;
}

std::string timestampText(int64_t t, int digits)
{
    std::string s = formatTimestamp(t).substr(0, 19);
    if (digits == 0)
        return s;
    const int64_t frac = ((t % 1000000000) + 1000000000) % 1000000000;
    char buf[16];
    std::snprintf(buf, sizeof buf, ".%09lld", static_cast<long long>(frac));
    return s + std::string(buf, size_t(digits) + 1);
}

std::string cellText(const Column &c, size_t i, const std::string &naRep, bool datesOnly,
                     int digits)
{
    if (c.isMissing(i))
        return naRep;
    switch (c.dtype()) {
    case DType::Float64:
        return formatFloat(c.f64()[i]);
    case DType::Float32:
        return formatFloat32(c.f32()[i]);
    case DType::Int64:
        return std::to_string(c.i64()[i]);
    case DType::Bool:
        return c.b8()[i] ? "True" : "False";
    case DType::DateTime64:
        return datesOnly ? formatTimestamp(c.dt()[i]).substr(0, 10)
                         : timestampText(c.dt()[i], digits);
    default: {
        Value v = c.get(i);
        return v.isText() ? v.text() : v.str();
    }
    }
}

bool allMidnight(const Column &c)
{
    if (c.dtype() != DType::DateTime64)
        return false;
    for (int64_t t : c.dt())
        if (t != NaT && ((t % 86400000000000LL) + 86400000000000LL) % 86400000000000LL != 0)
            return false;
    return true;
}

void putField(std::string &out, const std::string &f, char sep)
{
    bool q = f.find(sep) != std::string::npos || f.find('"') != std::string::npos ||
             f.find('\n') != std::string::npos || f.find('\r') != std::string::npos;
    if (!q) {
        out += f;
        return;
    }
    out.push_back('"');
    for (char c : f) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void putRow(std::string &out, const std::vector<std::string> &fields, const CsvWriteOptions &o)
{
    // Python's csv module writes a lone empty field as "" so that the row is not blank.
    if (fields.size() == 1 && fields[0].empty()) {
        out += "\"\"";
    } else {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i)
                out.push_back(o.sep);
            putField(out, fields[i], o.sep);
        }
    }
    out += o.lineTerminator;
}

std::string labelText(const Value &v)
{
    // NaN labels are written as missing, as to_csv's na_rep does for them.
    if (v.isNone() || (v.isFloat() && std::isnan(v.toDouble())))
        return "";
    if (v.isText())
        return v.text();
    return v.str();
}

} // namespace

std::string toCsvText(const Frame &frame, const CsvWriteOptions &o)
{
    std::string out;
    size_t rows = frame.rowCount(), cols = frame.columnCount();
    if (o.header) {
        std::vector<std::string> h;
        if (o.index)
            h.push_back(labelText(frame.index().name()));
        for (size_t c = 0; c < cols; ++c)
            h.push_back(labelText(frame.columns().at(c)));
        for (size_t c = 0; c < h.size(); ++c)
            requireUtf8(h[c], "the name of column " + std::to_string(c + 1));
        putRow(out, h, o);
    }
    std::vector<uint8_t> dateOnly(cols);
    std::vector<int> digits(cols);
    for (size_t c = 0; c < cols; ++c) {
        dateOnly[c] = allMidnight(frame.columnAt(c));
        if (frame.columnAt(c).dtype() == DType::DateTime64)
            digits[c] = fractionDigits(frame.columnAt(c));
    }
    std::vector<std::string> fields;
    for (size_t r = 0; r < rows; ++r) {
        fields.clear();
        if (o.index)
            fields.push_back(labelText(frame.index().at(r)));
        for (size_t c = 0; c < cols; ++c)
            fields.push_back(cellText(frame.columnAt(c), r, o.naRep, dateOnly[c], digits[c]));
        // Texts only: the number forms are ASCII.
        for (size_t c = 0; c < fields.size(); ++c)
            if (c < size_t(o.index) || !isNumeric(frame.columnAt(c - size_t(o.index)).dtype()))
                requireUtf8(fields[c],
                            "row " + std::to_string(r) + ", field " + std::to_string(c + 1));
        putRow(out, fields, o);
    }
    return out;
}

void writeCsv(const Frame &frame, const std::string &path, const CsvWriteOptions &options)
{
    std::string text;
    try {
        text = toCsvText(frame, options);
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument(path + ": " + e.what() + "; nothing was written");
    }
    io::ReplaceFile file(path);
    {
        // Opened without truncating: ext4 flushes a file truncated on opening when it closes.
        std::ofstream outFile(file.tempPath(), std::ios::binary | std::ios::in | std::ios::out);
        if (!outFile)
            throw std::runtime_error("cannot write '" + path + "'");
        outFile.write(text.data(), std::streamsize(text.size()));
        outFile.flush();
        if (!outFile)
            throw std::runtime_error("writing '" + path + "' failed");
    }
    file.commit();
}

} // namespace orvane::frame
