"""The toolbox's batches as the described program runs them, one signal after another:
scipy.signal.periodogram and stft, numpy's recurrence rule resized by Pillow, each signal's
data written with numpy.save, scipy.io.savemat or numpy.savez. Arguments: samples, signals,
signal length, folder. Prints "JOB seconds" lines for bench_toolbox."""
import os
import sys
import time

import numpy as np
import scipy.io
import scipy.signal
from PIL import Image

samples, signals, length, folder = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
FS = 100000.0
BASE = 200
i = np.arange(samples)
raw = 100 + 5 * np.sin(i * 2e-3) + ((i * 7919) % 13) * 0.1
step = samples // signals


def windows(n):
    for k in range(signals):
        s = k * step + step // 4
        yield k, raw[max(s - BASE, 0):min(s + n + BASE, samples)].copy()


def psd():
    for k, x in windows(length):
        f, p = scipy.signal.periodogram(x, FS, window="hann", nfft=length, detrend="constant",
                                        scaling="density")
        np.save(os.path.join(folder, "signal%d.npy" % k), np.column_stack([f, p]))


def stft():
    for k, x in windows(length):
        f, t, z = scipy.signal.stft(x, FS, window="hann", nperseg=256, detrend=False)
        amp = 10 * np.log(np.abs(z))
        scipy.io.savemat(os.path.join(folder, "signal%d.mat" % k),
                         {"t": t, "f": f, "amp": amp, "rawdata": x}, do_compression=True)


def recurrence():
    for k, x in windows(3600):
        z = (x - x.mean()) / x.std()
        d = np.abs(z[:, None] - z[None, :])
        rp = ((d < np.percentile(d, 20)) * 255).astype(np.uint8)
        img = np.asarray(Image.fromarray(rp, "L").resize((256, 256), Image.NEAREST))
        np.savez(os.path.join(folder, "signal%d.npy.npz" % k), img=img)


for name, job in (("psd", psd), ("stft", stft), ("recurrence", recurrence)):
    t0 = time.perf_counter()
    job()
    print(name, time.perf_counter() - t0, flush=True)
