"""The toolbox's batches as the described program runs them, one signal after another:
scipy.signal.periodogram and stft, numpy's recurrence rule resized by Pillow, the numpy
superlet map of tools/oracles/signalfrequency_superlets.py, each signal's data written with
numpy.save, scipy.io.savemat or numpy.savez. Arguments: samples, signals, signal length,
folder, then optionally "figures" (each signal's figure drawn by matplotlib and saved as .tif
at 300 dpi and as .svg, beside its data) and a signal count for the superlet job (default: all
signals). Prints "JOB seconds" lines for bench_toolbox."""
import os
import sys
import time

import numpy as np
import scipy.io
import scipy.signal
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "oracles"))
from signalfrequency_superlets import superletsrun_reference  # noqa: E402

samples, signals, length, folder = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
figures = len(sys.argv) > 5 and sys.argv[5] == "figures"
superlet_signals = int(sys.argv[6]) if len(sys.argv) > 6 else signals
FS = 100000.0
BASE = 200
i = np.arange(samples)
raw = 100 + 5 * np.sin(i * 2e-3) + ((i * 7919) % 13) * 0.1
del i
step = samples // signals

if figures:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt


def windows(n, count=None):
    for k in range(signals if count is None else count):
        s = k * step + step // 4
        yield k, raw[max(s - BASE, 0):min(s + n + BASE, samples)].copy()


def two_panel(x):
    fig = plt.figure()
    gs = fig.add_gridspec(2, 1, height_ratios=[1, 3])
    upper = fig.add_subplot(gs[0])
    t = np.arange(x.size) / FS
    upper.plot(t, x, ".", markersize=1)
    upper.set_xlim(0, (x.size - 1) / FS)
    upper.set_xlabel("time (s)")
    upper.set_ylabel("Current (pA)")
    upper.set_title("Origin Data")
    return fig, fig.add_subplot(gs[1])


def colourbar(fig, mappable, ax, label):
    fig.colorbar(mappable, ax=ax, location="top", pad=0.05, fraction=0.1, aspect=30, label=label)


def save(fig, k, ending, svg=True):
    fig.tight_layout()
    fig.savefig(os.path.join(folder, "signal%d%s.tif" % (k, ending)), dpi=300)
    if svg:
        fig.savefig(os.path.join(folder, "signal%d%s.svg" % (k, ending)), dpi=300)
    plt.close(fig)


def psd():
    for k, x in windows(length):
        f, p = scipy.signal.periodogram(x, FS, window="hann", nfft=length, detrend="constant",
                                        scaling="density")
        np.save(os.path.join(folder, "signal%d.npy" % k), np.column_stack([f, p]))
        if figures:
            fig, lower = two_panel(x)
            lower.loglog(f[1:], p[1:])
            lower.set_xlabel("Frequency (Hz)")
            lower.set_ylabel("PSD (pA$^2$/Hz)")
            save(fig, k, "_psd", svg=False)


def stft():
    for k, x in windows(length):
        f, t, z = scipy.signal.stft(x, FS, window="hann", nperseg=256, detrend=False)
        amp = 10 * np.log(np.abs(z))
        scipy.io.savemat(os.path.join(folder, "signal%d.mat" % k),
                         {"t": t, "f": f, "amp": amp, "rawdata": x}, do_compression=True)
        if figures:
            fig, lower = two_panel(x)
            mesh = lower.pcolormesh(t, f, amp, cmap="jet", vmin=0, shading="nearest")
            lower.set_ylim(0, 5000)
            lower.set_ylabel("Frequency (Hz)")
            lower.set_xlabel("Time (sec)")
            colourbar(fig, mesh, lower, "STFT Magnitude")
            save(fig, k, "_stft")


def recurrence():
    for k, x in windows(3600):
        z = (x - x.mean()) / x.std()
        d = np.abs(z[:, None] - z[None, :])
        rp = ((d < np.percentile(d, 20)) * 255).astype(np.uint8)
        img = np.asarray(Image.fromarray(rp, "L").resize((256, 256), Image.NEAREST))
        np.savez(os.path.join(folder, "signal%d.npy.npz" % k), img=img)
        if figures:
            fig, lower = two_panel(x)
            lower.imshow(img, cmap="binary", origin="lower")
            lower.set_xlabel("time index")
            lower.set_ylabel("time index")
            save(fig, k, "_replot")


def superlets():
    opts = {"f": FS, "ds": 100, "endfs": 5000, "basenorm": True, "adaptive": True,
            "order_max": 10, "order_min": 1, "c_1": 3}
    for k, x in windows(length, superlet_signals):
        amp, extent = superletsrun_reference(x, opts)
        scipy.io.savemat(os.path.join(folder, "signal%d.mat" % k),
                         {"extent": np.asarray(extent), "amp": amp, "rawdata": x},
                         do_compression=True)
        if figures:
            fig, lower = two_panel(x)
            img = lower.imshow(amp, cmap="jet", origin="lower", extent=extent, aspect="auto")
            lower.set_ylabel("frequency (Hz)")
            lower.set_xlabel("time (s)")
            colourbar(fig, img, lower, "Amp (a.u.)")
            save(fig, k, "_superlets")


for name, job in (("psd", psd), ("stft", stft), ("recurrence", recurrence),
                  ("superlets", superlets)):
    t0 = time.perf_counter()
    job()
    print(name, time.perf_counter() - t0, flush=True)
