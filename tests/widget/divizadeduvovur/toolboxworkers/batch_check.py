"""Checks the data files of the toolbox's spectrum, short-time Fourier and recurrence batches
against the reference libraries. Arguments: the folder, the trace as .npy, fs, baseindex and
the signals as key:start:stop. Each chosen signal's window is cut from the trace with the
margin; its files are read back with numpy.load and scipy.io.loadmat and compared with
scipy.signal.periodogram and stft and with numpy's point-threshold recurrence rule resized by
Pillow's NEAREST. Prints a JSON object of named checks."""
import json
import os
import sys

import numpy as np
import scipy.io
import scipy.signal
from PIL import Image

folder, trace_path, fs, base = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
trace = np.load(trace_path)
checks = {}
for entry in sys.argv[5:]:
    key, start, stop = entry.split(":")
    first = max(int(start) - base, 0)
    end = min(int(stop) + base, len(trace))
    x = trace[first:end]
    psd = os.path.join(folder, "psd", key + ".npy")
    if os.path.exists(psd):
        got = np.load(psd)
        f, p = scipy.signal.periodogram(x, fs, window="hann", nfft=256, detrend="constant",
                                        scaling="density")
        checks[key + " psd"] = got.shape == (len(f), 2) and bool(
            np.allclose(got[:, 0], f, rtol=1e-12, atol=0)
            and np.allclose(got[:, 1], p, rtol=1e-9, atol=1e-12 * p.max()))
    stft = os.path.join(folder, "stft", key + ".mat")
    if os.path.exists(stft):
        m = scipy.io.loadmat(stft)
        f, t, z = scipy.signal.stft(x, fs, window="hann", nperseg=64, detrend=False)
        mag = np.abs(z)
        got = np.exp(m["amp"] / 10)
        checks[key + " stft"] = bool(
            np.array_equal(m["rawdata"][0], x)
            and np.allclose(m["t"][0], t, rtol=0, atol=1e-12)
            and np.allclose(m["f"][0], f, rtol=0, atol=1e-9)
            and got.shape == mag.shape
            and np.allclose(got, mag, rtol=0, atol=1e-12 * mag.max()))
    rc = os.path.join(folder, "rc", key + ".npy.npz")
    if os.path.exists(rc):
        img = np.load(rc)["img"]
        z = (x - x.mean()) / x.std()
        dist = np.abs(z[:, None] - z[None, :])
        rp = ((dist < np.percentile(dist, 20)) * 255).astype(np.uint8)
        ref = np.asarray(Image.fromarray(rp, "L").resize((img.shape[1], img.shape[0]),
                                                         Image.NEAREST))
        checks[key + " recurrence"] = img.dtype == np.uint8 and bool(np.array_equal(img, ref))
print(json.dumps({k: bool(v) for k, v in checks.items()}))
