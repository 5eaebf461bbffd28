// A sheet written to an Excel worksheet or a CSV file, headed by its Name row.
#include "utils/orvbase/orvarray.h"

#include "lib/frame/csv.h"
#include "lib/value/utf8.h"

#include <xlsxwriter.h>

#include <cmath>
#include <stdexcept>

namespace orvane {

using frame::DType;
using frame::Frame;
using frame::Index;

namespace {

// Writes a sheet out as a worksheet or as a CSV file, with the Name row as the single heading line
// and the labels, units and types left out. Both ways first compare the number of names with the
// number of data columns and throw when they differ. The worksheet is filled cell by cell in a
// workbook the caller has opened, and each write status passes through the check here, which turns
// a failure into an exception naming the place. The CSV route relabels a copy of the frame and
// leaves the writing to the frame library.
void check(lxw_error err, const std::string &what)
{
    if (err != LXW_NO_ERROR)
        throw std::runtime_error(what + ": " + lxw_strerror(err));
}

// Text that is not UTF-8 would make the shared strings ill-formed XML, a file nothing opens.
const char *utf8Text(const std::string &text, const std::string &where)
{
    // The returned pointer belongs to text. A temporary passed in lives until the end of the full
    // expression, which covers the write call it is used in.
    requireUtf8(text, where);
    return text.c_str();
}

} // namespace

// Adds one worksheet, named after the sheet, to the caller's workbook. The workbook is not closed
// here, so several sheets can go into one file.
void OrvArray::to_excel(lxw_workbook *writer, bool index) const
{
    if (!writer)
        throw std::invalid_argument("to_excel needs an open Excel writer");
    const Frame &df = data();
    const auto heads = names();
    // Checked before the worksheet is added, and heads[c] is later indexed by data column.
    if (heads.size() != df.columnCount())
        throw std::invalid_argument("the Name row has " + std::to_string(heads.size()) +
                                    " entries for " + std::to_string(df.columnCount()) +
                                    " columns");
    lxw_worksheet *ws = workbook_add_worksheet(writer, m_name.c_str());
    if (!ws)
        throw std::runtime_error("cannot add the worksheet \"" + m_name +
                                 "\" (names are unique, at most 31 characters, without []:*?/\\)");
    lxw_format *bold = workbook_add_format(writer);
    format_set_bold(bold);
    lxw_format *stamp = workbook_add_format(writer);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm:ss");
    // With row labels, worksheet column 0 is taken by them and data column 0 moves to worksheet
    // column 1.
    const lxw_col_t offset = index ? 1 : 0;
    const std::string where = "worksheet " + m_name;
    for (size_t c = 0; c < heads.size(); ++c)
        check(worksheet_write_string(
                  ws, 0, lxw_col_t(c + offset),
                  utf8Text(heads[c], where + ", the name of column " + std::to_string(c + 1)),
                  bold),
              where);
    for (size_t r = 0; r < df.rowCount(); ++r) {
        // Worksheet row 0 holds the names, so data row 0 goes to row 1.
        const lxw_row_t row = lxw_row_t(r + 1);
        if (index) {
            const Value l = df.index().at(r);
            if (l.isNumber())
                check(worksheet_write_number(ws, row, 0, l.toDouble(), bold), where);
            else
                check(worksheet_write_string(
                          ws, row, 0,
                          utf8Text(labelText(l), where + ", the label of row " + std::to_string(r)),
                          bold),
                      where);
        }
        for (size_t c = 0; c < df.columnCount(); ++c) {
            const lxw_col_t col = lxw_col_t(c + offset);
            const frame::Column &column = df.columnAt(c);
            if (column.isMissing(r))
                continue; // pandas leaves missing cells empty
            // Dates are handled before the general cells because Excel stores them as plain
            // numbers that look like dates through the stamp format alone.
            if (column.dtype() == DType::DateTime64) {
                // Excel serial days from 1899-12-30; serials below 61 count from 1899-12-31,
                // since Excel has a 1900-02-29 that readers skip.
                double days = double(column.dt()[r]) / 86400e9 + 25569.0;
                // 1900-01-01 lies 2 days after 1899-12-30 and is written as 1; 1900-03-01 gives 61
                // and stays.
                if (days < 61)
                    days -= 1;
                check(worksheet_write_number(ws, row, col, days, stamp), where);
                continue;
            }
            // The order of the tests matters: booleans come first to keep their own cell type,
            // then finite numbers, then infinities as text. What is left of the numbers is NaN,
            // which leaves the cell empty, and other values are written as text.
            const Value v = column.get(r);
            if (v.isBool())
                check(worksheet_write_boolean(ws, row, col, v.toBool(), nullptr), where);
            else if (v.isNumber() && std::isfinite(v.toDouble()))
                check(worksheet_write_number(ws, row, col, v.toDouble(), nullptr), where);
            else if (v.isNumber() && !std::isnan(v.toDouble()))
                // Excel has no infinities: to_excel's inf_rep, which read_excel reads back.
                check(worksheet_write_string(ws, row, col, v.toDouble() > 0 ? "inf" : "-inf",
                                             nullptr),
                      where);
            else if (v.isNumber())
                continue;
            else
                check(worksheet_write_string(ws, row, col,
                                             utf8Text(labelText(v), where + ", column \"" +
                                                                        heads[c] + "\", row " +
                                                                        std::to_string(r)),
                                             nullptr),
                      where);
        }
    }
}

void OrvArray::to_csv(const std::string &filename, bool index) const
{
    const auto heads = names();
    if (heads.size() != data().columnCount())
        throw std::invalid_argument("the Name row has " + std::to_string(heads.size()) +
                                    " entries for " + std::to_string(data().columnCount()) +
                                    " columns");
    // The names replace the letters on a copy, so the sheet keeps its own labels. A copy without
    // the deep flag is enough, as no cell is changed.
    Frame named = data().copy(false);
    named.setColumns(Index::texts(heads));
    frame::CsvWriteOptions options;
    options.index = index;
    frame::writeCsv(named, filename, options);
}

} // namespace orvane
