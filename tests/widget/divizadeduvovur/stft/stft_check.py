"""Checks the files the short-time Fourier program wrote into a folder against scipy: for
every signalN_rawdata.npy the times i / fs and, when a manual-analysis model file is given,
the samples cut from its trace; for every signalN_result.npy the layout and values of
scipy.signal.stft(samples, fs, nperseg=1024). Prints a JSON object of named checks."""
import glob
import json
import os
import sys

import numpy as np
import scipy.signal
import tables

folder = sys.argv[1]
fs = float(sys.argv[2])
model = sys.argv[3] if len(sys.argv) > 3 else None
checks = {}
records = {}
if model:
    with tables.open_file(model, "r") as h5:
        trace = h5.root.rawdata.data.read()
        for name in h5.root.signal._v_attrs._f_list("user"):
            records[name] = h5.root.signal._v_attrs[name]
for raw_path in sorted(glob.glob(os.path.join(folder, "signal*_rawdata.npy"))):
    key = os.path.basename(raw_path)[: -len("_rawdata.npy")]
    raw = np.load(raw_path)
    n = raw.shape[0]
    checks[key + " raw shape"] = raw.shape == (n, 2) and raw.dtype == np.float64
    checks[key + " raw times"] = bool(np.array_equal(raw[:, 0], np.arange(n) / fs))
    if key in records:
        rec = records[key]
        checks[key + " raw samples"] = bool(
            np.array_equal(raw[:, 1], trace[rec["startindex"]:rec["stopindex"]]))
    f, t, z = scipy.signal.stft(raw[:, 1], fs, nperseg=1024)
    with np.errstate(divide="ignore"):
        amp = 10 * np.log(np.abs(z))
    res = np.load(os.path.join(folder, key + "_result.npy"))
    checks[key + " result shape"] = res.shape == (len(f) + 1, len(t) + 1) and res.shape[0] == 514
    checks[key + " corner"] = res[0, 0] == 0
    checks[key + " times"] = bool(np.allclose(res[0, 1:], t, rtol=0, atol=1e-12))
    checks[key + " frequencies"] = bool(np.allclose(res[1:, 0], f, rtol=0, atol=1e-9))
    # 10 ln |Z| of tiny magnitudes carries the transform's rounding: compared as magnitudes,
    # to 1e-12 of the largest, and as values where the magnitude stands clear of that.
    got = np.exp(res[1:, 1:] / 10)
    mag = np.abs(z)
    scale = mag.max()
    clear = mag > 1e-6 * scale
    checks[key + " map"] = bool(
        res[1:, 1:].shape == amp.shape
        and np.allclose(got, mag, rtol=0, atol=1e-12 * scale)
        and np.allclose(res[1:, 1:][clear], amp[clear], rtol=1e-9, atol=1e-9))
    if not checks[key + " map"]:
        print(key, np.abs(got - mag).max() / scale, file=sys.stderr)
    checks[key + " figure"] = os.path.getsize(os.path.join(folder, key + "_stft.tif")) > 1000
print(json.dumps({k: bool(v) for k, v in checks.items()}))
