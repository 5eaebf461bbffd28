"""Text tables in the encodings the import offers besides UTF-8: Chinese in GBK and GB18030
(with a character GBK lacks), accented Latin-1. The oracle is pandas.read_csv(path,
encoding=...) for each, and whether the default UTF-8 read refuses the file.

Run: /usr/bin/python3 tools/oracles/text_encodings.py tests/data/fileio/csv
"""
import json
import sys
from pathlib import Path

import pandas as pd

FILES = [
    ("gbk.csv", "gbk", "电流,名称\n1.5,电压\n2.5,样品一\n"),
    ("gb18030.csv", "gb18030", "名称,值\n€ 欧元,1\n\U00020000,2\n"),
    ("latin1.csv", "latin-1", "Gr\u00f6\u00dfe,caf\u00e9\n1,cr\u00e8me\n2,na\u00efve\n"),
]


def main(folder):
    folder = Path(folder)
    cases = []
    for name, encoding, text in FILES:
        path = folder / name
        path.write_bytes(text.encode(encoding))
        try:
            pd.read_csv(path)
            refused = False
        except UnicodeDecodeError:
            refused = True
        df = pd.read_csv(path, encoding=encoding)
        cases.append({
            "file": name, "encoding": encoding, "utf8_refused": refused,
            "columns": [str(c) for c in df.columns],
            "dtypes": [str(t) for t in df.dtypes],
            "cells": [[v.item() if hasattr(v, "item") else v for v in df.iloc[:, i]]
                      for i in range(df.shape[1])],
        })
    (folder / "encodings.json").write_text(json.dumps(cases, ensure_ascii=False, indent=1) + "\n",
                                           encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv[1])
