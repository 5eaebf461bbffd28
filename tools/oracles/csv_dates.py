"""DataFrame.to_csv of datetime columns: each column is written at the finest precision any
of its values needs (seconds, milliseconds, microseconds, nanoseconds), dates alone when all
are midnight, NaT as empty. Stores each column's nanoseconds (NaT as null) and pandas' text.

Run: /usr/bin/python3 tools/oracles/csv_dates.py tests/data/frame/csv_dates.json
"""
import json
import sys

import pandas as pd

COLUMNS = {
    "ms": ["2024-03-05 12:34:56.789", "2262-01-01", None],
    "us": ["2024-03-05 12:34:56.789012", "1970-01-01 00:00:01", "2024-03-05 12:34:56.789"],
    "ns": ["2024-03-05 12:34:56.000000001", "1677-09-22", "1999-12-31 23:59:59.5"],
    "s": ["2024-03-05 12:34:56", "1969-12-31 23:59:59", None],
    "dates": ["2024-03-05", "1900-01-01", None],
}


def main(out):
    df = pd.DataFrame({k: pd.to_datetime(v) for k, v in COLUMNS.items()})
    ns = [[k, [None if pd.isna(t) else int(t.value) for t in df[k]]] for k in df.columns]
    with open(out, "w") as f:
        json.dump({"columns": ns, "text": df.to_csv(index=False)}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1])
