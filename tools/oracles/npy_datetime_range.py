"""A datetime64[s] array with a date past the nanosecond range (3000-01-01), which pandas
refuses to make a frame of ("Out of bounds nanosecond timestamp"); the import refuses it
naming the file, the column and the row.

Run: /usr/bin/python3 tools/oracles/npy_datetime_range.py tests/data/fileio/npy
"""
import sys
from pathlib import Path

import numpy as np
import pandas as pd


def main(folder):
    a = np.array(["2024-01-01", "3000-01-01"], dtype="M8[s]")
    np.save(Path(folder) / "M8s_far.npy", a)
    try:
        pd.DataFrame(a)
    except pd.errors.OutOfBoundsDatetime:
        return
    sys.exit("pandas read the array")


if __name__ == "__main__":
    main(sys.argv[1])
