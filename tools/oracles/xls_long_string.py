"""An .xls written by xlwt whose one shared string (9,000 two-byte characters) is broken over
three records: the SST and two CONTINUE records. freexl continues a broken-off string from one
record only, so the reader refuses this file rather than hand it over.

Run: /usr/bin/python3 tools/oracles/xls_long_string.py tests/data/fileio/excel
"""
import sys
from pathlib import Path

import xlwt


def main():
    folder = Path(sys.argv[1])
    book = xlwt.Workbook()
    book.add_sheet("Long").write(0, 0, "\u4e2d" * 9000)
    book.save(str(folder / "longstring.xls"))


if __name__ == "__main__":
    main()
