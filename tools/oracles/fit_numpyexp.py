#!/usr/bin/python3
"""numpy 1.24's exp of float64 arrays on this machine (AVX-512: the eight-wide exp numpy ships,
not glibc's), for src/lib/fit/numpyexp: millions of inputs over the exponents the fit kernels
reach, drawn from splitmix64 of their index, and the exact results' digest per block of 65536;
then single cases at the ends of each path (NaN, infinities, zeros, the thresholds, the
subnormal results) as hex pairs.

Writes tests/data/fit/numpy_exp.json.
Run: /usr/bin/python3 tools/oracles/fit_numpyexp.py
"""
import json
import os

import numpy as np

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fit")
BLOCK = 65536
# name, count, low, high: x = low + (high - low) * u, u in [0, 1) from splitmix64(salt + i)
SEGMENTS = [
    ("whole range", 2_000_000, -750.0, 712.0),
    ("peaks and decays", 4_000_000, -60.0, 1.0),
    ("near zero", 500_000, -1e-3, 1e-3),
    ("subnormal results", 1_000_000, -745.2, -707.5),
    ("near overflow", 500_000, 707.5, 709.9),
]


def splitmix(i):
    with np.errstate(over="ignore"):
        z = i * np.uint64(0x9E3779B97F4A7C15) + np.uint64(0x632BE59BD9B4E019)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        return z ^ (z >> np.uint64(31))


def inputs(salt, count, low, high):
    i = np.arange(count, dtype=np.uint64) + np.uint64(salt)
    u = (splitmix(i) >> np.uint64(11)).astype(np.float64) * 2.0 ** -53
    return low + (high - low) * u


def digest(bits, salt):
    # sum of bits * (odd weight of the position), mod 2^64
    w = splitmix(np.arange(bits.size, dtype=np.uint64) + np.uint64(salt)) | np.uint64(1)
    with np.errstate(over="ignore"):
        return int(np.sum(bits * w, dtype=np.uint64))


def hexbits(v):
    return "%016x" % int(np.asarray(v, dtype=np.float64).view(np.uint64))


def main():
    np.seterr(all="ignore")
    segments = []
    salt = 0
    for name, count, low, high in SEGMENTS:
        y = np.exp(inputs(salt, count, low, high)).view(np.uint64)
        blocks = ["%016x" % digest(y[b:b + BLOCK], salt + b) for b in range(0, count, BLOCK)]
        segments.append({"name": name, "salt": salt, "count": count, "low": low, "high": high,
                         "blocks": blocks})
        salt += count
    # the vector path's edge, the overflow and underflow bounds, the subnormal results' start
    edge, top, bottom, sub = (float.fromhex(h) for h in (
        "0x1.61da04cbafe44p+9", "0x1.62e42fefa39efp+9", "-0x1.74910d52d3051p+9",
        "-0x1.6232bdd7abcd2p+9"))
    xs = [0.0, -0.0, np.inf, -np.inf, np.nan, 2.0 ** -54, -2.0 ** -54, 2.0 ** -55, 5e-324,
          -5e-324, 1e-300, 1.0, -1.0, -1.7167846882247204, 53.50597137801299]
    for t in (edge, -edge, top, bottom, sub, 709.7827128933840, -745.1332191019412):
        v = np.float64(t)
        for _ in range(3):
            v = np.nextafter(v, -np.inf)
        for _ in range(7):
            xs.append(float(v))
            v = np.nextafter(v, np.inf)
    x = np.array(xs, dtype=np.float64)
    y = np.exp(x)
    cases = [[hexbits(a), hexbits(b)] for a, b in zip(x, y)]
    with open(os.path.join(OUT, "numpy_exp.json"), "w") as f:
        json.dump({"script": "tools/oracles/fit_numpyexp.py",
                   "versions": {"numpy": np.__version__},
                   "simd": [k for k, v in np.core._multiarray_umath.__cpu_features__.items()
                            if v and k.startswith("AVX512")],
                   "block": BLOCK, "segments": segments, "cases": cases}, f, indent=1)


if __name__ == "__main__":
    main()
