"""Tagged JSON form of plain Python values, shared by the value oracles.

None/bool/int/str map to JSON directly; float -> {"f": float.hex()}, bytes -> {"b": hex},
tuple -> {"tuple": [...]}, dict -> {"dict": [[key, value], ...]} (keeps order), list -> [...],
numpy arrays -> {"array": {"dtype": name, "shape": [...], "bytes": hex} or "objects": [...]}.
"""
import math
import sys
from pathlib import Path

import numpy as np


def dtype_name(dt):
    if dt.kind in "US":
        return ("<" if dt.kind == "U" else "|") + dt.kind + str(dt.itemsize // (4 if dt.kind == "U" else 1))
    return dt.name


def tag(v):
    if v is None or isinstance(v, (bool, str)):
        return v
    if isinstance(v, int):
        return v
    if isinstance(v, float):
        return {"f": v.hex()}
    if isinstance(v, (bytes, bytearray)):
        return {"b": bytes(v).hex()}
    if isinstance(v, tuple):
        return {"tuple": [tag(x) for x in v]}
    if isinstance(v, (list, set, frozenset)):
        return [tag(x) for x in v]
    if isinstance(v, dict):
        return {"dict": [[k, tag(x)] for k, x in v.items()]}
    if isinstance(v, np.ndarray):
        out = {"dtype": dtype_name(v.dtype), "shape": list(v.shape)}
        if v.dtype.kind == "O":
            out["objects"] = [tag(x) for x in v.ravel(order="C")]
        else:
            out["bytes"] = np.ascontiguousarray(v).astype(v.dtype.newbyteorder("<")).tobytes().hex()
        return {"array": out}
    if isinstance(v, (np.datetime64, np.timedelta64)):
        return tag(np.array(v))  # read as a 0-d array, which keeps the unit
    if isinstance(v, np.generic):
        return tag(v.item())
    raise TypeError(type(v))


def plain(v):
    """A numpy or pandas scalar as the plain value JSON holds; NaN as None."""
    if hasattr(v, "item"):
        v = v.item()
    if isinstance(v, float) and math.isnan(v):
        return None
    return v


def run(main):
    """Calls main(folder) with the fixture folder the command line names."""
    main(Path(sys.argv[1]))
