"""Excel files that freexl or the date conversion once mishandled:

- longstring.xls (xlwt): one shared string of 9,000 two-byte characters, broken over three
  records (the SST and two CONTINUE records). freexl continues a broken-off string from one
  record only, so the reader refuses this file rather than hand it over.
- fardates.xls (xlwt) and fardates.xlsx (openpyxl): date-formatted cells of 2000-01-02 and of
  9999-12-31, which lies past the nanoseconds a 64-bit count holds.

Run: /usr/bin/python3 tools/oracles/xls_fixtures.py tests/data/fileio/excel
"""
import datetime
import sys
from pathlib import Path

import openpyxl
import xlwt

DATES = [datetime.datetime(2000, 1, 2), datetime.datetime(9999, 12, 31)]


def main():
    folder = Path(sys.argv[1])
    book = xlwt.Workbook()
    book.add_sheet("Long").write(0, 0, "\u4e2d" * 9000)
    book.save(str(folder / "longstring.xls"))

    book = xlwt.Workbook()
    sheet = book.add_sheet("Dates")
    style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for r, d in enumerate(DATES):
        sheet.write(r, 0, d, style)
    book.save(str(folder / "fardates.xls"))

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Dates"
    for r, d in enumerate(DATES):
        ws.cell(row=r + 1, column=1, value=d).number_format = "yyyy-mm-dd"
    wb.save(folder / "fardates.xlsx")


if __name__ == "__main__":
    main()
