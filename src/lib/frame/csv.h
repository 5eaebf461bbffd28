#pragma once

#include "lib/frame/frame.h"

#include <string>
#include <string_view>

namespace orvane::frame {

struct CsvReadOptions {
    char sep = ',';
    // Row number of the header line, or -1 for none (columns labelled 0..n-1).
    int header = 0;
    // Column position used as the row index, or -1 (0..n-1).
    int indexCol = -1;
    char quote = '"';
    // sep='\s+': runs of spaces and tabs separate fields; leading and trailing ones are dropped.
    bool delimWhitespace = false;
    // The one character that ends a line, or 0 for "\n", "\r\n" and "\r".
    char lineTerminator = 0;
    // Lines dropped at the top of the file (before the header is counted).
    int skipRows = 0;
    // Non-blank lines dropped at the end of the file.
    int skipFooter = 0;
    // Text from this character to the end of the line is ignored; 0 for none. A line left
    // empty is skipped like a blank line, so it does not count for `header`.
    char comment = 0;

    // Cells the text may split into; past it the read is refused, naming the line and count,
    // before the rest is tokenized. 0: what the machine's free memory holds.
    size_t maxCells = 0;
};
// pandas.read_csv for the plain cases: quoted fields (doubled quotes), CRLF, UTF-8 (a BOM is
// skipped); each column inferred as pandas: all int -> int64, numbers -> float64, empty
// cells and "NA", "NaN", "nan", "null", "NULL", "N/A", "#N/A", "-NaN", "" ... -> NaN,
// "True"/"False"/"TRUE"/"true"/... -> bool (with NaN -> object), otherwise object texts.
// Throws std::invalid_argument for a row with more fields than the header
// ("Error tokenizing data. C error: Expected 2 fields in line 3, saw 3").
Frame readCsvText(std::string_view text, const CsvReadOptions &options = {});
// The same for a file; parse errors start with its path.
Frame readCsv(const std::string &path, const CsvReadOptions &options = {});

struct CsvWriteOptions {
    char sep = ',';
    bool index = true;
    bool header = true;
    std::string naRep;
    std::string lineTerminator = "\n";
};
// DataFrame.to_csv: floats as Python's repr (shortest round trip), ints plain, bools
// True/False, datetimes of a column at the finest precision any of them needs (dates alone
// when all are midnight), missing as naRep, fields quoted (doubled quotes) only when they hold the
// separator, a quote or a line break; an empty index name gives an empty first header field.
std::string toCsvText(const Frame &frame, const CsvWriteOptions &options = {});
// Writes through a temporary file in the same folder renamed over `path` when complete.
void writeCsv(const Frame &frame, const std::string &path, const CsvWriteOptions &options = {});

} // namespace orvane::frame
