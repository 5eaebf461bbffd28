"""Writes a small XDAT recording from the published layout: a 96-byte little-endian header
(version, device series, Vref, start and stop time as seven int32, voltage and current offsets,
sampling-rate and cut-off codes, data count, 4 unused bytes, data byte length) followed by
interleaved float32 current/voltage pairs. Expected values are known by construction.

Run: /usr/bin/python3 tools/oracles/xdat_fixtures.py tests/data/fileio/xdat
"""
import json
import struct
import sys
from pathlib import Path


def header(rate_code, cutoff_code, pairs, start=(2023, 7, 4, 9, 5, 7, 120)):
    return struct.pack("<fif7i7iffiiiii", 1.25, 3, 2.5, *start, 2023, 7, 4, 9, 6, 0, 0,
                       -0.75, 1.5, rate_code, cutoff_code, 2 * pairs, 0, 8 * pairs)


def main(folder):
    folder = Path(folder)
    current = [1.0, -2.5, 3.25, 100.0]
    voltage = [10.0, 20.0, -30.0, 0.125]
    body = b"".join(struct.pack("<ff", c, v) for c, v in zip(current, voltage))
    (folder / "small.xdat").write_bytes(header(5, 1, 4) + body)
    (folder / "small.xdat.json").write_text(json.dumps({
        "fs": 500000, "lowpassfilter": 10000, "Ioffset": 1.5, "Voffset": -0.75,
        "fileversion": 1.25, "filedate": 202374, "filetime": "9:5:7.120",
        "current": current, "voltage": voltage}, indent=1))


if __name__ == "__main__":
    main(sys.argv[1])
