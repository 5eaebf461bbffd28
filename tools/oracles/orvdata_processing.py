#!/usr/bin/python3
"""Reference results of the recording core's filter and denoise functions.

Writes tests/data/orvdata/processing.json. Run with Debian's /usr/bin/python3.
"""
import json
import os

import numpy as np
import pywt
from scipy import signal
from statsmodels.nonparametric.smoothers_lowess import lowess

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "..", "tests", "data", "orvdata", "processing.json")

rng = np.random.default_rng(7)
fs = 1000.0
n = 301
t = np.arange(n) / fs
x = np.sin(2 * np.pi * 12 * t) + 0.3 * np.sin(2 * np.pi * 180 * t) + 0.1 * rng.standard_normal(n)


def wavelet_denoising(data, wavelet, mode, level):
    coeffs = pywt.wavedec(data, wavelet, mode=mode, level=level)
    coeffs[-1] *= 0
    coeffs[-2] *= 0
    return pywt.waverec(coeffs, wavelet, mode=mode)[: len(data)]


def orvfilter(data, ftype, btype, low, high, order, pad):
    wn = {"lowpass": low, "highpass": high}.get(btype, [low, high])
    wn = np.asarray(wn) / (fs / 2)
    if ftype == "butter":
        sos = signal.butter(order, wn, btype, output="sos")
    elif ftype == "cheby1":
        sos = signal.cheby1(order, 1, wn, btype, output="sos")
    elif ftype == "ellip":
        sos = signal.ellip(order, 1, 40, wn, btype, output="sos")
    else:
        sos = signal.bessel(order, wn, btype, output="sos")
    return signal.sosfiltfilt(sos, data, padtype=None if pad == "none" else pad)


def nulls(a):
    return [None if np.isnan(v) else v for v in a]


# A missing or infinite sample: the zeroed coefficients over it stay NaN (NaN and inf times 0).
gaps = x[:31].copy()
gaps[10] = np.nan
peak = x[:31].copy()
peak[10] = np.inf

b, a = signal.ellip(4, 0.01, 120, 0.125)
bb, ba = signal.butter(5, 100 / (0.5 * 1000), btype="low", analog=False)
cases = {
    "x": x.tolist(),
    "t": t.tolist(),
    "fs": fs,
    "wavelets_db4_symmetric_auto": wavelet_denoising(x, "db4", "symmetric", None).tolist(),
    "wavelets_sym5_periodization_3": wavelet_denoising(x, "sym5", "periodization", 3).tolist(),
    "wavelets_gaps": nulls(gaps),
    "wavelets_gaps_db2_symmetric_1": nulls(wavelet_denoising(gaps, "db2", "symmetric", 1)),
    "wavelets_peak_db2_symmetric_2": nulls(wavelet_denoising(peak, "db2", "symmetric", 2)),
    "savgol_11_3_d0_interp": signal.savgol_filter(x, 11, 3, 0, 1.0, mode="interp").tolist(),
    "savgol_9_2_d1_nearest": signal.savgol_filter(x, 9, 2, 1, 0.001, mode="nearest").tolist(),
    "medfilt_5": signal.medfilt(x, 5).tolist(),
    "lowess_0.2": lowess(x, t, frac=0.2, return_sorted=False).tolist(),
    "filtfilt": signal.filtfilt(b, a, x, method="pad").tolist(),
    "butter_lowpass_100_1000_5": signal.filtfilt(bb, ba, x).tolist(),
    "filter_butter_lowpass_50_4_odd": orvfilter(x, "butter", "lowpass", 50, 0, 4, "odd").tolist(),
    "filter_cheby1_highpass_30_3_even": orvfilter(x, "cheby1", "highpass", 0, 30, 3, "even").tolist(),
    "filter_ellip_bandpass_5_60_2_constant": orvfilter(x, "ellip", "bandpass", 5, 60, 2, "constant").tolist(),
    "filter_bessel_bandstop_100_250_2_none": orvfilter(x, "bessel", "bandstop", 100, 250, 2, "none").tolist(),
}
with open(out, "w") as f:
    json.dump(cases, f)
