#!/usr/bin/python3
"""NPZ archives that would take the machine if read whole: a bzip2 member of 8 MiB of zeros in
a file of a few hundred bytes, and a member whose header declares 2^40 float64 elements. Both
are refused before their arrays are inflated. Written as fixtures and as the data-file fuzzer's
seeds (first byte 4 picks the NPZ reader).

Run: /usr/bin/python3 tools/oracles/npz_bombs.py
"""
import io
import zipfile

import numpy as np


def npz(members, method):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data in members:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
    return out.getvalue()


def npy(array):
    out = io.BytesIO()
    np.save(out, array)
    return out.getvalue()


zeros = npy(np.zeros(1 << 20))
# The header of a 2^40-element array, followed by one element.
header = np.lib.format.header_data_from_array_1_0(np.zeros(1))
header["shape"] = (1 << 40,)
big = io.BytesIO()
np.lib.format.write_array_header_1_0(big, header)
overstated = big.getvalue() + bytes(8)

files = {
    "bomb_bz2.npz": npz([("small.npy", npy(np.arange(3.0))), ("zeros.npy", zeros)],
                        zipfile.ZIP_BZIP2),
    "overstated.npz": npz([("big.npy", overstated)], zipfile.ZIP_DEFLATED),
}
for name, data in files.items():
    with open("tests/data/fileio/npy/" + name, "wb") as f:
        f.write(data)
    with open("tests/data/fileio/seeds/4_" + name, "wb") as f:
        f.write(b"\x04" + data)
