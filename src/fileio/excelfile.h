#pragma once

#include "lib/frame/frame.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace orvane::fileio {

// One cell as a spreadsheet stores it.
struct ExcelCell {
    enum class Kind : uint8_t { Empty, Number, Text, Bool, Date, Time, Error };
    Kind kind = Kind::Empty;
    double number = 0; // Number, Bool (0/1); Date: nanoseconds since 1970 in `ns`
    int64_t ns = 0;    // Time (a date-formatted serial under 1): nanoseconds since midnight
    std::string text;  // Text, Error ("#DIV/0!")
};

struct ExcelSheet {
    std::string name;
    std::vector<std::vector<ExcelCell>> rows; // from row 1 and column A; rows may be ragged
    std::string error; // why the sheet could not be read (it is then skipped), else empty
};

// .xlsx (Office Open XML) sheets in workbook order: shared and inline strings, numbers,
// booleans, errors, and dates recognised by their number format (1900 and 1904 systems).
// Throws ReadError naming the file for a damaged archive or workbook part; a damaged sheet
// comes back with its `error` set and the others are read.
std::vector<ExcelSheet> readXlsx(std::span<const uint8_t> bytes, const std::string &label);

// .xls (BIFF) sheets through freexl, once checkXls passed the file. Throws ReadError naming
// the file; a sheet claiming more than 65536 rows or 256 columns comes back with its `error`
// set.
std::vector<ExcelSheet> readXls(const std::string &path);
// Tests: called by readXls with `path` after the check and before freexl opens the file.
// Set and cleared only while no read runs.
void setXlsOpenHookForTesting(std::function<void(const std::string &path)> hook);

// A sheet as pandas.read_excel(na_filter=False, keep_default_na=False) gives it: trailing
// blank rows dropped, the first row as column labels ("Unnamed: n" for blanks, ".1" for
// repeats), empty cells as empty text, error cells as NaN, time-only cells as the time's text
// ("12:30:00"); a column of booleans is bool, of dates datetime64[ns]; one of numbers, booleans,
// error cells and numeric-looking text is int64 when all are whole (text without a point or
// exponent), else float64; one of "True"/"False" texts is bool; anything else object.
frame::Frame excelFrame(const ExcelSheet &sheet);

} // namespace orvane::fileio
