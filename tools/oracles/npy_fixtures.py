"""NPY and NPZ fixtures from numpy for every element kind, both byte orders, Fortran order and
header versions 1 to 3, with what numpy and pandas make of them: str(dtype), the frame's shape
and cells (pandas.DataFrame(array)). Object and 3-D arrays are written for the refusals.

Run: /usr/bin/python3 tools/oracles/npy_fixtures.py tests/data/fileio/npy
"""
import json

import numpy as np
import pandas as pd

from value_common import plain, run


def cell(v):
    if isinstance(v, (bytes, np.bytes_)):
        return {"bytes": v.decode("latin-1")}
    if v is pd.NaT:
        return {"ns": None}
    if isinstance(v, pd.Timestamp):
        return {"ns": int(v.value), "text": str(v)}
    return plain(v)


def main(folder):
    arrays = {
        "f8": np.array([1.5, -2.25, np.nan, 1e300]),
        "f8_big": np.array([[1.0, 2.0], [3.0, 4.5]], dtype=">f8"),
        "f4": np.array([0.1, 2.5], dtype="<f4"),
        "f2": np.array([1.5, -0.0009765625, 65504], dtype="<f2"),
        "i1": np.array([-128, 127], dtype="i1"),
        "i2_big": np.array([-2, 300], dtype=">i2"),
        "i4": np.arange(6, dtype="<i4").reshape(2, 3),
        "i8": np.array([-(2**62), 2**62], dtype="<i8"),
        "u1": np.array([0, 255], dtype="u1"),
        "u2": np.array([65535], dtype="<u2"),
        "u4": np.array([4294967295], dtype="<u4"),
        "u8": np.array([2**63 + 2048], dtype="<u8"),
        "b1": np.array([True, False, True]),
        "U3": np.array(["ab", "Grü", ""]),
        "S3": np.array([b"ab", b"xyz"]),
        "M8": np.array(["2024-03-05T09:07:03", "NaT"], dtype="M8[s]"),
        "fortran": np.asfortranarray(np.arange(6, dtype="<f8").reshape(3, 2)),
    }
    cases = []
    for name, a in arrays.items():
        path = folder / f"{name}.npy"
        np.save(path, a)
        df = pd.DataFrame(a)
        cases.append({"file": path.name, "dtype": str(a.dtype), "shape": list(df.shape),
                      "frame_dtypes": [str(t) for t in df.dtypes],
                      "cells": [[cell(v) for v in df[c]] for c in df.columns]})
    for version in [(2, 0), (3, 0)]:
        path = folder / f"v{version[0]}.npy"
        with open(path, "wb") as f:
            np.lib.format.write_array(f, np.array([7, 8], dtype="<i2"), version=version)
        cases.append({"file": path.name, "dtype": "int16", "shape": [2, 1],
                      "frame_dtypes": ["int16"], "cells": [[7, 8]]})
    np.save(folder / "cube.npy", np.zeros((2, 2, 2)))
    np.save(folder / "objects.npy", np.array([{"a": 1}, None], dtype=object), allow_pickle=True)
    np.savez_compressed(folder / "pair.npz", first=np.array([1.0, 2.0]),
                        second=np.arange(4, dtype="i2").reshape(2, 2))
    (folder / "cases.json").write_text(json.dumps(cases, indent=1))


if __name__ == "__main__":
    run(main)
