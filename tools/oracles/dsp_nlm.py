#!/usr/bin/python3
"""Reference values for the non-local means denoiser of src/lib/dsp (nlm_denoise).

An independent numpy transcription of the method the header describes: blocks of
round(block_size_sec * fs) samples (a tail shorter than a clip joins the previous block),
clips every clip_size // 2 samples and at each block's end, principal components from
numpy.linalg.eigh keeping whitening_pctvar percent of the clip variance, Gaussian weights
exp(-|f_i - f_j|^2 / (2 m h^2)) within the block, the denominator floored at denom_threshold
with the deficit given to the clip itself, triangular overlap-add.
Run: /usr/bin/python3 tools/oracles/dsp_nlm.py  (writes tests/data/dsp/nlm.json)
"""
import json
import os

import numpy as np

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "dsp")
Q75 = 0.6744897501960817


def sigma_auto(x):
    if x.size < 2:
        return 0.0
    d = np.diff(x)
    return np.median(np.abs(d - np.median(d))) / Q75 / np.sqrt(2.0)


def nlm(x, fs, block_size_sec, clip_size, whitening_pctvar, denom_threshold,
        sigma=None, sigma_scale_factor=1.0, whitening=True):
    x = np.asarray(x, dtype=float)
    n, L = x.size, clip_size
    h = (sigma_auto(x) if sigma is None else sigma) * sigma_scale_factor
    if h == 0:
        return x.copy()
    B = int(round(block_size_sec * fs))
    B = min(B, n)
    firsts = list(range(0, n, B))
    if len(firsts) > 1 and n - firsts[-1] < L:
        firsts.pop()
    bounds = list(zip(firsts, firsts[1:] + [n]))
    hop = max(1, L // 2)
    starts, owner = [], []
    for b, (lo, hi) in enumerate(bounds):
        s = list(range(lo, hi - L + 1, hop))
        if s[-1] + L < hi:
            s.append(hi - L)
        starts += s
        owner += [b] * len(s)
    starts, owner = np.array(starts), np.array(owner)
    C = np.stack([x[s:s + L] for s in starts])
    if whitening:
        Cc = C - C.mean(axis=0)
        cov = Cc.T @ Cc / len(C)
        vals, vecs = np.linalg.eigh(cov)
        vals, vecs = np.maximum(vals[::-1], 0.0), vecs[:, ::-1]
        m = 1
        while m < L and vals[:m].sum() < whitening_pctvar / 100.0 * vals.sum():
            m += 1
        F = Cc @ vecs[:, :m]
    else:
        m, F = L, C
    est = np.empty_like(C)
    for b in range(len(bounds)):
        idx = np.nonzero(owner == b)[0]
        Fb, Cb = F[idx], C[idx]
        D = ((Fb[:, None, :] - Fb[None, :, :]) ** 2).sum(axis=2)
        W = np.exp(-D / (2.0 * m * h * h))
        S = W.sum(axis=1)
        own = np.maximum(0.0, denom_threshold - S)
        est[idx] = (W @ Cb + own[:, None] * Cb) / np.maximum(S, denom_threshold)[:, None]
    win = np.minimum(np.arange(L) + 1, L - np.arange(L)).astype(float)
    num, den = np.zeros(n), np.zeros(n)
    for s, e in zip(starts, est):
        num[s:s + L] += win * e
        den[s:s + L] += win
    return num / den


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = np.random.default_rng(20261219)
    fs = 1000.0
    t = np.arange(600) / fs
    clean = np.where((t > 0.2) & (t < 0.35), -1.0, 0.0) + 0.3 * np.sin(2 * np.pi * 7 * t)
    noisy = clean + rng.normal(0, 0.15, t.size)
    spikes = rng.normal(0, 0.1, 500)
    spikes[[60, 200, 201, 350]] += [2.0, -1.5, -1.0, 2.5]
    cases = []

    def case(name, x, fs, **kw):
        y = nlm(x, fs, **kw)
        entry = {"name": name, "x": [float(v) for v in x], "fs": fs}
        entry.update({k: v for k, v in kw.items()})
        entry["y"] = [float(v) for v in y]
        cases.append(entry)

    base = dict(block_size_sec=0.25, clip_size=20, whitening_pctvar=90.0, denom_threshold=5.0)
    case("step_blocks", noisy, fs, **base)
    case("one_block", noisy, fs, **dict(base, block_size_sec=10.0))
    case("tail_joins_block", noisy[:590], fs, **dict(base, block_size_sec=0.29))
    case("odd_clip_all_components", noisy[:301], fs,
         **dict(base, clip_size=7, whitening_pctvar=100.0, denom_threshold=0.0))
    case("no_whitening_given_sigma", noisy[:400], fs,
         **dict(base, whitening=False, sigma=0.2, sigma_scale_factor=1.5))
    case("high_threshold", spikes, 2000.0,
         **dict(base, block_size_sec=0.1, clip_size=12, denom_threshold=40.0))
    case("clip_one", noisy[:120], fs, **dict(base, clip_size=1, whitening_pctvar=50.0))
    case("clip_is_trace", noisy[:16], fs, **dict(base, clip_size=16))
    with open(os.path.join(OUT, "nlm.json"), "w") as f:
        json.dump({"script": "tools/oracles/dsp_nlm.py", "numpy": np.__version__,
                   "cases": cases}, f)


if __name__ == "__main__":
    main()
