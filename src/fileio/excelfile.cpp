#include "fileio/excelfile.h"

#include "fileio/datafileio/bytereader.h"
#include "fileio/datafileio/mappedfile.h"
#include "fileio/xlscheck.h"
#include "fileio/ziparchive.h"
#include "lib/frame/column.h"
#include "lib/frame/index.h"
#include "lib/memory/faultguard.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <freexl.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace orvane::fileio {

namespace {

// ---- xlsx -----------------------------------------------------------------------------

QXmlStreamReader xmlOf(const std::string &text)
{
    return QXmlStreamReader(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
}

void checkXml(const QXmlStreamReader &xml, const std::string &label, const std::string &part)
{
    if (xml.hasError())
        throw ReadError(label + ": " + part + " is not well-formed XML (" +
                        xml.errorString().toStdString() + ", line " +
                        std::to_string(xml.lineNumber()) + ")");
}

// Column letters of a cell reference ("AB12") as a 0-based column, and the 1-based row.
bool parseRef(QStringView ref, int64_t &col, int64_t &row)
{
    col = 0;
    row = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            return false;
    }
    if (i == 0)
        return false;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit())
            return false;
        row = row * 10 + (ref[i].unicode() - '0');
        if (row > 1048576)
            return false;
    }
    --col;
    return row >= 1;
}

bool isDateFormatCode(const QString &code)
{
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '[')
            bracket = true;
        else if (c == ']')
            bracket = false;
        else if (bracket)
            continue;
        else if (c == '\\' || c == '_' || c == '*')
            ++i;
        else if (QString("dmyhsDMYHS").contains(c))
            return true;
    }
    return false;
}

bool builtinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) ||
           (id >= 50 && id <= 58);
}

// A date-formatted serial as openpyxl reads it (pandas' reader): whole days from 1899-12-30
// (the 1900 system, where serials 1 to 59 are a day late for the 1900-02-29 Excel counts) or
// from 1904-01-01, and the fraction rounded to the millisecond; a serial under 1 is a time.
// Milliseconds from 1970 whose nanoseconds a 64-bit count holds (1677 to 2262); a date past
// them stays what the file gives.
constexpr int64_t kMostNsMs = INT64_MAX / 1000000;

bool serialToNs(double serial, bool system1904, ExcelCell &cell)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return false;
    double day = std::floor(serial);
    const double ms = std::nearbyint((serial - day) * 86400000.0); // round half to even
    constexpr int64_t msPerDay = 86400000;
    if (serial < 1 && ms < double(msPerDay)) {
        cell.kind = ExcelCell::Kind::Time;
        cell.ns = int64_t(ms) * 1000000;
        return true;
    }
    if (system1904)
        day += 1462;
    else if (serial > 0 && serial < 60)
        day += 1;
    const int64_t total = int64_t(day - 25569.0) * msPerDay + int64_t(ms);
    if (total > kMostNsMs || total < -kMostNsMs)
        return false;
    cell.kind = ExcelCell::Kind::Date;
    cell.ns = total * 1000000;
    return true;
}

// datetime.time's text: "HH:MM:SS", with ".ffffff" when there are microseconds.
std::string timeText(int64_t ns)
{
    const int64_t us = ns / 1000;
    char buf[32];
    const int64_t s = us / 1000000;
    if (us % 1000000)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%06d", int(s / 3600), int(s / 60 % 60),
                      int(s % 60), int(us % 1000000));
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60),
                      int(s % 60));
    return buf;
}

std::string relTarget(const std::string &target)
{
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    return "xl/" + target;
}

std::vector<std::string> sharedStrings(const ZipArchive &zip, const std::string &label)
{
    std::vector<std::string> out;
    if (!zip.contains("xl/sharedStrings.xml"))
        return out;
    const std::string text = zip.read("xl/sharedStrings.xml");
    QXmlStreamReader xml = xmlOf(text);
    QString current;
    bool inSi = false, inRph = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (xml.name() == u"rPh") {
                inRph = true; // phonetic runs are not part of the text
            } else if (xml.name() == u"t" && inSi && !inRph) {
                current += xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"si") {
                out.push_back(current.toStdString());
                inSi = false;
            } else if (xml.name() == u"rPh") {
                inRph = false;
            }
        }
    }
    checkXml(xml, label, "xl/sharedStrings.xml");
    return out;
}

// Style index -> is a date format.
std::vector<bool> dateStyles(const ZipArchive &zip, const std::string &label)
{
    std::vector<bool> out;
    if (!zip.contains("xl/styles.xml"))
        return out;
    const std::string text = zip.read("xl/styles.xml");
    QXmlStreamReader xml = xmlOf(text);
    std::map<int, bool> custom;
    bool inXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                custom[xml.attributes().value("numFmtId").toInt()] =
                    isDateFormatCode(xml.attributes().value("formatCode").toString());
            } else if (xml.name() == u"cellXfs") {
                inXfs = true;
            } else if (xml.name() == u"xf" && inXfs) {
                const int id = xml.attributes().value("numFmtId").toInt();
                const auto it = custom.find(id);
                out.push_back(it != custom.end() ? it->second : builtinDateFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inXfs = false;
        }
    }
    checkXml(xml, label, "xl/styles.xml");
    return out;
}

void readSheetXml(const std::string &text, const std::string &label, const std::string &part,
                  const std::vector<std::string> &strings, const std::vector<bool> &dates,
                  bool system1904, ExcelSheet &sheet)
{
    QXmlStreamReader xml = xmlOf(text);
    int64_t nextRow = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const auto r = xml.attributes().value("r");
            const int64_t row = r.isEmpty() ? nextRow : r.toLongLong();
            if (row < 1 || row > 1048576)
                throw ReadError(label + ": " + part + " has a row numbered " + std::to_string(row));
            nextRow = row + 1;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const auto attrs = xml.attributes();
        int64_t col = 0, row = nextRow - 1;
        const auto ref = attrs.value("r");
        if (!ref.isEmpty() && !parseRef(ref, col, row))
            throw ReadError(label + ": " + part + " has the cell reference \"" +
                            ref.toString().toStdString() + "\"");
        if (ref.isEmpty()) {
            const auto &cells = sheet.rows.size() >= size_t(row) ? sheet.rows[size_t(row) - 1]
                                                                 : std::vector<ExcelCell>{};
            col = int64_t(cells.size());
        }
        const QString type = attrs.value("t").toString();
        const int style = attrs.value("s").toInt();
        QString value, inlineText;
        bool hasValue = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (xml.isStartElement() && xml.name() == u"v") {
                value = xml.readElementText();
                // A formula never calculated (openpyxl, pandas) caches "": an empty cell.
                hasValue = hasValue || !value.isEmpty();
            } else if (xml.isStartElement() && xml.name() == u"t") {
                inlineText += xml.readElementText();
                hasValue = true;
            }
        }
        if (!hasValue)
            continue;
        ExcelCell cell;
        if (type == "s") {
            bool ok = false;
            const qlonglong i = value.toLongLong(&ok);
            if (!ok || i < 0 || size_t(i) >= strings.size())
                throw ReadError(label + ": " + part + " refers to shared string " +
                                value.toStdString() + " of " + std::to_string(strings.size()));
            cell.kind = ExcelCell::Kind::Text;
            cell.text = strings[size_t(i)];
        } else if (type == "inlineStr" || type == "str") {
            cell.kind = ExcelCell::Kind::Text;
            cell.text = (type == "inlineStr" ? inlineText : value).toStdString();
        } else if (type == "b") {
            cell.kind = ExcelCell::Kind::Bool;
            cell.number = value.trimmed() == "1" ? 1 : 0;
        } else if (type == "e") {
            cell.kind = ExcelCell::Kind::Error;
            cell.text = value.toStdString();
        } else if (type == "d") {
            const QDateTime t = QDateTime::fromString(value, Qt::ISODateWithMs);
            if (!t.isValid())
                continue;
            cell.kind = ExcelCell::Kind::Date;
            QDateTime utc = t;
            utc.setTimeZone(QTimeZone::utc());
            cell.ns = utc.toMSecsSinceEpoch() * 1000000;
        } else {
            bool ok = false;
            const double d = value.trimmed().toDouble(&ok);
            if (!ok)
                throw ReadError(label + ": " + part + " holds the number \"" + value.toStdString() +
                                "\"");
            cell.kind = ExcelCell::Kind::Number;
            cell.number = d;
            if (style >= 0 && size_t(style) < dates.size() && dates[size_t(style)])
                serialToNs(d, system1904, cell);
        }
        if (sheet.rows.size() < size_t(row))
            sheet.rows.resize(size_t(row));
        auto &cells = sheet.rows[size_t(row) - 1];
        if (cells.size() <= size_t(col))
            cells.resize(size_t(col) + 1);
        cells[size_t(col)] = std::move(cell);
    }
    checkXml(xml, label, part);
}

// ---- frame ---------------------------------------------------------------------------

bool isBlank(const std::vector<ExcelCell> &row)
{
    for (const auto &c : row)
        if (c.kind != ExcelCell::Kind::Empty &&
            !(c.kind == ExcelCell::Kind::Text && c.text.empty()))
            return false;
    return true;
}

Value cellValue(const ExcelCell &c)
{
    switch (c.kind) {
    case ExcelCell::Kind::Empty:
        return Value("");
    case ExcelCell::Kind::Number:
        if (c.number == std::floor(c.number) && std::fabs(c.number) < 9.2e18)
            return Value(int64_t(c.number));
        return Value(c.number);
    case ExcelCell::Kind::Bool:
        return Value(c.number != 0);
    case ExcelCell::Kind::Text:
        return Value(c.text);
    case ExcelCell::Kind::Error:
        return Value(std::nan("")); // as pandas reads error cells
    case ExcelCell::Kind::Date: {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(c.ns / 1000000, QTimeZone::utc());
        return Value(t.toString("yyyy-MM-dd HH:mm:ss").toStdString());
    }
    case ExcelCell::Kind::Time:
        return Value(timeText(c.ns));
    }
    return Value();
}

// A cell as read_excel's numeric conversion takes it: numbers, booleans (0 and 1), error cells
// (NaN) and text that reads as a number (spaces around, "inf", "nan", exponents); `whole`
// stays true while every value is an integer that int64 holds.
bool numberOf(const ExcelCell &c, double &number, int64_t &integer, bool &whole)
{
    switch (c.kind) {
    case ExcelCell::Kind::Number:
    case ExcelCell::Kind::Bool:
        number = c.number;
        whole &= c.number == std::floor(c.number) && std::fabs(c.number) < 9.2e18;
        integer = whole ? int64_t(c.number) : 0;
        return true;
    case ExcelCell::Kind::Error:
        number = std::nan("");
        whole = false;
        return true;
    case ExcelCell::Kind::Text:
        break;
    default:
        return false;
    }
    std::string_view t = c.text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front())))
        t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.remove_suffix(1);
    if (t.empty())
        return false;
    std::string_view digits = t;
    if (digits.front() == '+' || digits.front() == '-')
        digits.remove_prefix(1);
    std::string low(digits);
    for (char &ch : low)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (low == "inf" || low == "infinity" || low == "nan") {
        number = low == "nan" ? std::nan("") : t.front() == '-' ? -INFINITY : INFINITY;
        whole = false;
        return true;
    }
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return false;
    const bool integral = digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (integral) {
        std::string_view it = t.front() == '+' ? t.substr(1) : t;
        const auto r = std::from_chars(it.data(), it.data() + it.size(), integer);
        if (r.ec != std::errc() || r.ptr != it.data() + it.size())
            return false; // past int64: left as text
        number = double(integer);
        return true;
    }
    std::string_view ft = t.front() == '+' ? t.substr(1) : t;
    const auto r = std::from_chars(ft.data(), ft.data() + ft.size(), number);
    if (r.ec != std::errc() || r.ptr != ft.data() + ft.size())
        return false;
    whole = false;
    return true;
}

// A cell as read_excel's boolean conversion takes it: a boolean, or the text True or False.
bool flagOf(const ExcelCell &c, uint8_t &flag)
{
    if (c.kind == ExcelCell::Kind::Bool) {
        flag = c.number != 0;
        return true;
    }
    if (c.kind != ExcelCell::Kind::Text)
        return false;
    if (c.text == "True" || c.text == "TRUE" || c.text == "true") {
        flag = 1;
        return true;
    }
    if (c.text == "False" || c.text == "FALSE" || c.text == "false") {
        flag = 0;
        return true;
    }
    return false;
}

} // namespace

std::vector<ExcelSheet> readXlsx(std::span<const uint8_t> bytes, const std::string &label)
{
    const ZipArchive zip(bytes, label);
    if (!zip.contains("xl/workbook.xml"))
        throw ReadError(label + ": not an Excel workbook (no xl/workbook.xml)");
    std::map<std::string, std::string> targets;
    if (zip.contains("xl/_rels/workbook.xml.rels")) {
        const std::string rels = zip.read("xl/_rels/workbook.xml.rels");
        QXmlStreamReader xml = xmlOf(rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                targets[xml.attributes().value("Id").toString().toStdString()] =
                    relTarget(xml.attributes().value("Target").toString().toStdString());
        }
        checkXml(xml, label, "xl/_rels/workbook.xml.rels");
    }
    const std::string book = zip.read("xl/workbook.xml");
    QXmlStreamReader xml = xmlOf(book);
    std::vector<std::pair<std::string, std::string>> sheets; // name, part
    bool system1904 = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"workbookPr") {
            const auto v = xml.attributes().value("date1904");
            system1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet") {
            std::string rid;
            for (const auto &a : xml.attributes())
                if (a.name() == u"id")
                    rid = a.value().toString().toStdString();
            const auto it = targets.find(rid);
            sheets.emplace_back(xml.attributes().value("name").toString().toStdString(),
                                it == targets.end() ? std::string() : it->second);
        }
    }
    checkXml(xml, label, "xl/workbook.xml");
    const std::vector<std::string> strings = sharedStrings(zip, label);
    const std::vector<bool> dates = dateStyles(zip, label);
    std::vector<ExcelSheet> out;
    for (const auto &[name, part] : sheets) {
        ExcelSheet s;
        s.name = name;
        try {
            if (part.empty() || !zip.contains(part))
                throw ReadError(label + ": sheet \"" + name + "\" has no worksheet part");
            readSheetXml(zip.read(part), label, part, strings, dates, system1904, s);
        } catch (const ReadError &e) {
            s.rows.clear();
            s.error = e.what();
        }
        out.push_back(std::move(s));
    }
    return out;
}

constexpr unsigned int kXlsRows = 65536, kXlsColumns = 256;

namespace {
std::function<void(const std::string &)> g_xlsOpenHook;
} // namespace

void setXlsOpenHookForTesting(std::function<void(const std::string &)> hook)
{
    g_xlsOpenHook = std::move(hook);
}

std::vector<ExcelSheet> readXls(const std::string &path)
{
    // freexl reads past its buffers on lengths it trusts: it sees only what checkXls passed.
    // It opens by name, so it is given the checked descriptor's: a file renamed over the path
    // meanwhile is not the one it reads, and one rewritten in place is refused after.
    const auto file = MappedFile::open(QString::fromStdString(path));
    checkXls(file->bytes(), path);
    if (g_xlsOpenHook)
        g_xlsOpenHook(path);
    const std::string checked = memory::openFileName(file->descriptor());
    const void *handle = nullptr;
    int rc = freexl_open(checked.c_str(), &handle);
    if (rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        throw ReadError(path + ": not a readable Excel 97-2003 workbook (freexl error " +
                        std::to_string(rc) + ")");
    }
    std::unique_ptr<const void, int (*)(const void *)> guard(handle, freexl_close);
    if (const std::string changed = file->change(); !changed.empty())
        throw ReadError(changed);
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw ReadError(path + ": the sheet list cannot be read");
    unsigned int dateMode = 0;
    freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &dateMode);
    std::vector<ExcelSheet> out;
    for (unsigned short i = 0; i < count; ++i) {
        ExcelSheet s;
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) == FREEXL_OK && name)
            s.name = name;
        if (freexl_select_active_worksheet(handle, i) != FREEXL_OK)
            throw ReadError(path + ": sheet " + std::to_string(i) + " cannot be selected");
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
            throw ReadError(path + ": sheet \"" + s.name + "\" has no readable dimensions");
        // What DIMENSIONS claims, which freexl takes up to 256 MB of cells: a sheet of
        // Excel 97-2003 holds no more, and only cells up to each row's last are kept.
        if (rows > kXlsRows || cols > kXlsColumns) {
            s.error = path + ": sheet \"" + s.name + "\" claims " + std::to_string(rows) +
                      " rows and " + std::to_string(cols) + " columns, more than the " +
                      std::to_string(kXlsRows) + " rows and " + std::to_string(kXlsColumns) +
                      " columns of an Excel 97-2003 sheet";
            out.push_back(std::move(s));
            continue;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                    throw ReadError(path + ": cell " + std::to_string(r + 1) + "," +
                                    std::to_string(c + 1) + " of sheet \"" + s.name +
                                    "\" cannot be read");
                ExcelCell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.kind = ExcelCell::Kind::Number;
                    cell.number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = ExcelCell::Kind::Number;
                    cell.number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.kind = ExcelCell::Kind::Text;
                    cell.text = v.value.text_value ? v.value.text_value : "";
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const QString t =
                        QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                    QDateTime dt = v.type == FREEXL_CELL_DATE
                                       ? QDateTime(QDate::fromString(t, "yyyy-MM-dd"), QTime(0, 0),
                                                   QTimeZone::utc())
                                       : QDateTime::fromString(t, "yyyy-MM-dd HH:mm:ss");
                    if (v.type == FREEXL_CELL_TIME || !dt.isValid()) {
                        cell.kind = ExcelCell::Kind::Text;
                        cell.text = t.toStdString();
                        break;
                    }
                    dt.setTimeZone(QTimeZone::utc());
                    const int64_t ms = dt.toMSecsSinceEpoch();
                    if (ms > kMostNsMs || ms < -kMostNsMs) {
                        cell.kind = ExcelCell::Kind::Text;
                        cell.text = t.toStdString();
                        break;
                    }
                    cell.kind = ExcelCell::Kind::Date;
                    cell.ns = ms * 1000000;
                    break;
                }
                default:
                    break;
                }
                if (cell.kind == ExcelCell::Kind::Empty)
                    continue;
                if (s.rows.size() <= r)
                    s.rows.resize(size_t(r) + 1);
                s.rows[r].resize(c);
                s.rows[r].push_back(std::move(cell));
            }
        }
        out.push_back(std::move(s));
    }
    (void)dateMode;
    return out;
}

frame::Frame excelFrame(const ExcelSheet &sheet)
{
    // Rows from the first; only trailing blank rows are dropped (with missing-value detection
    // off, a blank row inside the sheet is a row of empty texts).
    std::vector<const std::vector<ExcelCell> *> rows;
    for (const auto &r : sheet.rows)
        rows.push_back(&r);
    while (!rows.empty() && isBlank(*rows.back()))
        rows.pop_back();
    if (rows.empty())
        return frame::Frame();
    size_t width = 0;
    for (const auto *r : rows) {
        size_t w = r->size();
        while (w > 0 && (*r)[w - 1].kind == ExcelCell::Kind::Empty)
            --w;
        width = std::max(width, w);
    }
    ValueList labels;
    std::set<std::string> used;
    for (size_t c = 0; c < width; ++c) {
        const ExcelCell empty;
        const ExcelCell &h = c < rows[0]->size() ? (*rows[0])[c] : empty;
        Value label = cellValue(h);
        if (h.kind == ExcelCell::Kind::Empty || (label.isText() && label.text().empty()))
            label = Value("Unnamed: " + std::to_string(c));
        std::string key = label.str();
        if (used.count(key)) {
            int k = 1;
            while (used.count(key + "." + std::to_string(k)))
                ++k;
            key += "." + std::to_string(k);
            label = Value(key);
        }
        used.insert(key);
        labels.push_back(label);
    }
    const size_t n = rows.size() - 1;
    std::vector<frame::Column> columns;
    for (size_t c = 0; c < width; ++c) {
        auto cellAt = [&](size_t r) -> const ExcelCell & {
            static const ExcelCell empty;
            const auto &row = *rows[r + 1];
            return c < row.size() ? row[c] : empty;
        };
        bool allBool = n > 0, allDate = n > 0;
        for (size_t r = 0; r < n; ++r) {
            allBool &= cellAt(r).kind == ExcelCell::Kind::Bool;
            allDate &= cellAt(r).kind == ExcelCell::Kind::Date;
        }
        if (allBool) {
            std::vector<uint8_t> v(n);
            for (size_t r = 0; r < n; ++r)
                v[r] = cellAt(r).number != 0;
            columns.push_back(frame::Column::boolean(std::move(v)));
            continue;
        }
        if (allDate) {
            std::vector<int64_t> v(n);
            for (size_t r = 0; r < n; ++r)
                v[r] = cellAt(r).ns;
            columns.push_back(frame::Column::datetime64(std::move(v)));
            continue;
        }
        std::vector<double> numbers(n);
        std::vector<int64_t> ints(n);
        bool numeric = n > 0, whole = true;
        for (size_t r = 0; r < n && numeric; ++r)
            numeric = numberOf(cellAt(r), numbers[r], ints[r], whole);
        if (numeric && whole) {
            columns.push_back(frame::Column::int64(std::move(ints)));
            continue;
        }
        if (numeric) {
            columns.push_back(frame::Column::float64(std::move(numbers)));
            continue;
        }
        std::vector<uint8_t> flags(n);
        bool flagged = n > 0;
        for (size_t r = 0; r < n && flagged; ++r)
            flagged = flagOf(cellAt(r), flags[r]);
        if (flagged) {
            columns.push_back(frame::Column::boolean(std::move(flags)));
            continue;
        }
        ValueList v(n);
        for (size_t r = 0; r < n; ++r)
            v[r] = cellValue(cellAt(r));
        columns.push_back(frame::Column::object(std::move(v)));
    }
    return frame::Frame(std::move(columns), frame::Index(std::move(labels)));
}

} // namespace orvane::fileio
