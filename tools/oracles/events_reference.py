#!/usr/bin/python3
"""Independent reference of the event engine's single-level and two-state models.

Written from the description of the models with numpy, scipy, pywt and lmfit; writes the
synthetic traces (raw float64) and the event tables and fitted traces they give to
tests/data/events/. Run with Debian's /usr/bin/python3.

Where the description leaves a choice open this script makes the one the engine makes:
a backward walk that would pass the first extreme stops there; an upward two-state event
is fitted from a negative depth and reports its change and charge in the event direction;
a two-state fit that does not converge, and an event whose start lies before the previous
event's end, give no row.
"""
import json
import os
import sys

import lmfit
import numpy as np
import pywt
from scipy import signal

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "events")
CUTOFF = {"100 Hz": 100, "500 Hz": 500, "1k Hz": 1000, "3k Hz": 3000, "5k Hz": 5000}


def predenoise(data, waveletChecked, filterChecked, filterNum, fs, savgolfilterchecked,
               window_length, polyorder):
    size = data.size
    d = np.array(data, copy=True)
    if waveletChecked is True:
        c = pywt.wavedec(d, "db4")
        for k in range(1, min(2, len(c)) + 1):
            c[-k] *= 0
        d = pywt.waverec(c, "db4")[:size]
    if filterChecked is True:
        nyq = 0.5 * fs
        b, a = signal.butter(5, CUTOFF[filterNum] / nyq, btype="low", analog=False)
        d = signal.lfilter(b, a, d)[:size]
    if savgolfilterchecked:
        d = signal.savgol_filter(d, window_length, polyorder)[:size]
    return d


def find_extreme(time, current):
    a, b, c = current[:-2], current[1:-1], current[2:]
    m = ((a <= b) & (b >= c)) | ((a >= b) & (b <= c))
    return time[1:-1][m], current[1:-1][m]


def find_suspect(pt, pc, fl):
    a, b, c = pc[:-2], pc[1:-1], pc[2:]
    m = (np.abs(b - a) >= fl) | (np.abs(b - c) >= fl)
    return pt[1:-1][m], pc[1:-1][m]


def find_groups(rt, rc, th, is_up):
    groups, run = [], []
    for t, c in zip(rt, rc):
        if (c > th) == bool(is_up):
            run.append([t, c])
        elif run:
            groups.append(run)
            run = []
    if run:
        groups.append(run)
    return groups


def pos(pt, t):
    # The extreme list is sorted and unique: its position of sample t.
    return int(np.searchsorted(pt, t))


def search(smooth, fl, th, is_up):
    pt, pc = find_extreme(np.arange(smooth.size), smooth)
    rt, rc = find_suspect(pt, pc, fl)
    return pt, pc, find_groups(rt, rc, th, is_up)


def single_level(reduced, initialTime, data, th, base_line, fl, fs, is_up, prep):
    work = np.array(data, dtype=float, copy=True)
    smooth = predenoise(data, fs=fs, **prep)
    pt, pc, groups = search(smooth, fl, th, is_up)
    M = len(pt)
    fitted = smooth.copy()
    tol = fl / 3
    prev_end = 0
    rows, progress = [], []
    beyond = (lambda c: c > base_line) if is_up else (lambda c: c < base_line)
    for n, g in enumerate(groups):
        progress.append(int(n / len(groups) * 100))
        g0 = pos(pt, g[0][0])
        s = g0 - 1
        while abs(pc[s] - base_line) > tol and beyond(pc[s]) and s > 0:
            s -= 1
        ts = int(pt[s])
        b = ts - 100 if ts - 100 > prev_end else prev_end
        bw = work[b:ts + 1]
        B = bw.mean() if bw.size else np.nan
        Bstd = bw.std() if bw.size else np.nan
        if bw.size:
            fitted[b:ts + 1] = B
        g1 = pos(pt, g[-1][0])
        tl = int(pt[g1])
        e = g1 + 1
        stopped = False
        while e < M:
            c = pc[e]
            if is_up:
                if c > th:
                    tl = int(pt[e]); e += 1
                elif c < th and c > base_line and abs(c - B) > tol:
                    e += 1
                else:
                    stopped = True; break
            else:
                if c < th:
                    if reduced:
                        tl = int(pt[e])
                    e += 1
                elif c > th and c < base_line and abs(c - B) > tol:
                    e += 1
                else:
                    stopped = True; break
        if not stopped:
            e = M - 1
        te = int(pt[e])
        prev_end = te
        lv = slice(int(pt[g0]), tl + 1)
        std_before = work[lv].std() if work[lv].size else np.nan
        ev = work[ts:te]
        if is_up:
            ev[ev < B] = B
            charge = np.sum(ev - B) / fs
        else:
            ev[ev > B] = B
            charge = np.sum(B - ev) / fs
        if reduced:
            D = (tl - ts) / fs
            dI = charge / D
            cur = B + dI if is_up else B - dI
            time_ms = D * 1000
            sd = std_before
            fitted[ts + 1:tl + 1] = cur
            if tl + 1 <= te - 1:
                fitted[tl + 1:te] = B
        else:
            cur = work[lv].mean()
            sd = work[lv].std() if is_up else std_before
            dI = cur - B if is_up else B - cur
            time_ms = (te - ts) / fs * 1000
            fitted[ts + 1:te] = cur
        init = ts / fs * 1000 + initialTime
        tdiff = 0.0 if not rows else init - rows[-1][9] - rows[-1][6]
        rows.append([B, Bstd, cur, cur / B, dI, dI / B, time_ms, charge, sd, init, tdiff,
                     -1, -1, n, 1, -1, 0])
    return rows, fitted, progress


def heaviside(x):
    out = np.array(x)
    out[x < 0] = 0
    out[x > 0] = 1
    out[x == 0] = 0.5
    return out


def stepfunc(t, tau1, tau2, mu1, mu2, a, b):
    t1 = (np.exp((mu1 - t) / tau1) - 1) * heaviside(t - mu1)
    t2 = (1 - np.exp((mu2 - t) / tau2)) * heaviside(t - mu2)
    t1[np.isnan(t1)] = 0
    t2[np.isnan(t2)] = 0
    return a * (t1 + t2) + b


def objfunc(params, t, data):
    v = params.valuesdict()
    return stepfunc(t, v["tau1"], v["tau2"], v["mu1"], v["mu2"], v["a"], v["b"]) - data


def fit_adept2(data, dt, i0, estart, eend, deltaI, inittime, signalRMS, temp_base_std, idx):
    pol = float(np.sign(np.mean(data)))
    edat = pol * np.asarray(data, dtype="float64")
    np.seterr(invalid="ignore", over="ignore", under="ignore")
    ts = np.array([i * dt for i in range(len(edat))], dtype="float64")
    p = lmfit.Parameters()
    p.add("mu1", value=estart * dt)
    p.add("mu2", value=(len(data) - estart - eend) * dt)
    p.add("a", value=deltaI, vary=True)
    p.add("b", value=i0)
    p.add("tau1", value=dt)
    p.add("tau2", value=dt)
    mini = lmfit.Minimizer(objfunc, p, fcn_args=(ts, edat), nan_policy="propagate")
    mini.prepare_fit()
    res = mini.leastsq(xtol=1e-7, ftol=1e-7, max_nfev=50000)
    if res.aborted or not res.success:
        return None
    v = res.params.valuesdict()
    if not all(np.isfinite(list(v.values()))):
        return None
    op, bl = v["b"], v["b"] - v["a"]
    s2 = stepfunc(ts, v["tau1"], v["tau2"], v["mu1"], v["mu2"], v["a"], v["b"])
    s3 = np.array(data, copy=True)
    n = len(data)
    t1, t2 = int(v["mu1"] / dt), int(v["mu2"] / dt)
    lo, hi = min(max(t1 + 1, 0), n), min(max(t2 + 1, 0), n)
    s3[:] = op
    if lo < hi:
        s3[lo:hi] = bl
    charge = np.sum(op - data[lo:hi]) * dt if lo < hi else 0.0
    rs = [op, temp_base_std, bl, bl / op, op - bl, (op - bl) / op, (v["mu2"] - v["mu1"]) * 1000,
          charge, signalRMS, v["mu1"] * 1000 + inittime, v["tau1"] * 1000, v["tau2"] * 1000,
          idx, 1, -1, 0]
    return rs, s2, s3, res.nfev


def single_adept2(initialTime, data, th, base_line, fl, fs, is_up, prep):
    current = np.array(data, dtype=float, copy=True)
    smooth = predenoise(data, fs=fs, **prep)
    pt, pc, groups = search(smooth, fl, th, is_up)
    M = len(pt)
    d1, d2 = smooth.copy(), smooth.copy()
    tol = fl / 3
    vend = 0
    rows, progress = [], []
    beyond = (lambda c: c > base_line) if is_up else (lambda c: c < base_line)
    for k, g in enumerate(groups):
        progress.append(int(k / len(groups) * 100))
        vs = pos(pt, g[0][0])
        si = vs - 1
        while abs(pc[si] - base_line) > tol and beyond(pc[si]) and si > 0:
            si -= 1
        sp = int(pt[si])
        bu = sp - 100 if sp - 100 > vend else vend
        bw = current[bu:sp + 1]
        tb = bw.mean() if bw.size else np.nan
        tbs = bw.std() if bw.size else np.nan
        if bw.size:
            d1[bu:sp + 1] = tb
        ei = pos(pt, g[-1][0])
        ep = int(pt[ei])
        ei += 1
        stopped = False
        while ei < M:
            c = pc[ei]
            inside = c > th if is_up else c < th
            shallow = (th > c > base_line) if is_up else (th < c < base_line)
            if inside:
                ep = int(pt[ei]); ei += 1
            elif shallow and abs(c - tb) > tol:
                ei += 1
            else:
                stopped = True; break
        if not stopped:
            ei = M - 1
        fbn = 100 if sp - 100 > vend else sp - vend
        prev_vend = vend
        vend = int(pt[ei])
        if bu > sp:
            continue
        rt = (ep - sp) / fs
        seg = current[sp:vend]
        if is_up:
            seg[seg < tb] = tb
            charge = np.sum(seg - tb) / fs
        else:
            seg[seg > tb] = tb
            charge = np.sum(tb - seg) / fs
        dI = charge / rt
        if is_up:
            dI = -dI
        win = current[sp - fbn:vend + 100]
        init = (sp - fbn) / fs * 1000 + initialTime
        srms = np.std(data[int(pt[vs]):ep + 1])
        got = fit_adept2(win, 1 / fs, tb, fbn, vend - ep, dI, init, srms, tbs, k)
        if got is None:
            continue
        rs, s2, s3, nfev = got
        if is_up:
            rs[4], rs[5], rs[7] = -rs[4], -rs[5], -rs[7]
        d1[sp - fbn:sp - fbn + len(s2)] = s2
        d2[sp - fbn:sp - fbn + len(s3)] = s3
        rows.append(rs)
    for i, r in enumerate(rows):
        r.insert(10, 0.0 if i == 0 else r[9] - rows[i - 1][9] - rows[i - 1][6])
    return rows, np.column_stack([d1, d2]), progress


def extremejump(initialTime, data, nsigma, fs, is_up):
    current = np.array(data, dtype=float, copy=True)
    a, b, c = current[:-2], current[1:-1], current[2:]
    m = ((a <= b) & (b >= c)) | ((a >= b) & (b <= c))
    pc, pt = current[1:-1][m], np.arange(current.size)[1:-1][m]
    M = len(pc)
    t2 = np.diff(pc)
    sigma = nsigma * np.std(t2)
    d1 = current.copy()
    rows, progress = [], []
    if is_up:
        return rows, d1, progress
    jumps = np.where((np.abs(t2) > sigma) & (t2 < 0))[0]
    spt, ept = 0, 0
    for index, p in enumerate(jumps):
        progress.append(int(index / len(jumps) * 100))
        top = int(pt[p])
        if spt < top < ept:
            continue
        spt = top
        first = spt - 100 if spt - 100 > ept else ept
        bw = current[first:spt + 1]
        bt, bs = bw.mean(), bw.std()
        d1[first:spt + 1] = bt
        thr = bt - sigma
        j = p + 1
        sstart, send = int(pt[j]), 0
        stopped = False
        while j < M:
            v = pc[j]
            if v < thr:
                j += 1
            elif v > thr and abs(v - bt) > sigma / 3 and v < bt:
                send = int(pt[j - 1]); j += 1
            else:
                send = int(pt[j - 1]); stopped = True; break
        if not stopped:
            j = M - 1
        ept = int(pt[j])
        st = (ept - spt) / fs
        lw = current[sstart:send + 1]
        v1 = lw.mean() if lw.size else np.nan
        sr = lw.std() if lw.size else np.nan
        d1[spt + 1:ept] = v1
        seg = current[spt:ept]
        area = np.trapz(seg, dx=1 / fs) if seg.size >= 2 else 0.0
        ch = bt * st - area
        init = spt / fs * 1000 + initialTime
        tdiff = 0.0 if not rows else init - rows[-1][9] - rows[-1][6]
        rows.append([bt, bs, v1, v1 / bt, bt - v1, (bt - v1) / v1, st * 1000, ch, sr, init, tdiff,
                     -1, -1, index, 1, -1, 0])
    return rows, d1, progress


def make_trace(seed, n, base, level, events, noise, nans=()):
    rng = np.random.RandomState(seed)
    x = base + rng.normal(0, noise, n)
    for s, e in events:
        x[s:e] = level + rng.normal(0, noise, e - s)
    for s, e in nans:
        x[s:e] = np.nan
    return x


OFF = dict(waveletChecked=False, filterChecked=False, filterNum="1k Hz",
           savgolfilterchecked=False, window_length=11, polyorder=3)
ON = dict(waveletChecked=True, filterChecked=True, filterNum="5k Hz",
          savgolfilterchecked=True, window_length=11, polyorder=3)

TRACES = {
    # Blockades: one at the start (under way at sample 0), two closer than 100 samples,
    # a long one, one that has not ended at the trace's end, and a NaN gap in the baseline.
    "down": dict(seed=1, n=8000, base=100.0, level=50.0, noise=1.0,
                 events=[(0, 60), (500, 620), (680, 760), (1500, 1530), (2400, 3400),
                          (4200, 4290), (5200, 5380), (7900, 8000)],
                 nans=[(6300, 6310)]),
    "up": dict(seed=2, n=6000, base=20.0, level=80.0, noise=1.0,
               events=[(300, 420), (470, 520), (1500, 1700), (3000, 3060), (4500, 4900)]),
    "fitwindows": dict(seed=3, n=6000, base=100.0, level=40.0, noise=0.8,
                       events=[(400, 520), (1000, 1300), (2000, 2040), (3000, 3600),
                               (4500, 4700)]),
}
CASES = [
    ("down", "singleStepOriginal", dict(th=80.0, base=100.0, fl=10.0, is_up=False, prep=OFF)),
    ("down", "singleStepReduced", dict(th=80.0, base=100.0, fl=10.0, is_up=False, prep=OFF)),
    ("up", "singleStepOriginal", dict(th=50.0, base=20.0, fl=10.0, is_up=True, prep=ON)),
    ("up", "singleStepOriginal", dict(th=50.0, base=20.0, fl=10.0, is_up=True, prep=OFF)),
    ("up", "singleStepReduced", dict(th=50.0, base=20.0, fl=10.0, is_up=True, prep=OFF)),
    ("fitwindows", "singleStepAdept2", dict(th=70.0, base=100.0, fl=10.0, is_up=False, prep=OFF)),
    ("up", "singleStepAdept2", dict(th=50.0, base=20.0, fl=10.0, is_up=True, prep=OFF)),
    ("fitwindows", "extremejump", dict(sigma=3)),
]


def main():
    fs, t0 = 100000, 5.0
    out = {"fs": fs, "initialTime": t0, "cases": []}
    for name, spec in TRACES.items():
        x = make_trace(spec["seed"], spec["n"], spec["base"], spec["level"], spec["events"],
                       spec["noise"], spec.get("nans", ()))
        x.astype("<f8").tofile(os.path.join(OUT, name + ".f64"))
    for i, (trace, model, p) in enumerate(CASES):
        x = np.fromfile(os.path.join(OUT, trace + ".f64"), dtype="<f8")
        if model == "extremejump":
            rows, fit, prog = extremejump(t0, x, p["sigma"], fs, False)
        elif model == "singleStepAdept2":
            rows, fit, prog = single_adept2(t0, x, p["th"], p["base"], p["fl"], fs, p["is_up"],
                                            p["prep"])
        else:
            rows, fit, prog = single_level(model == "singleStepReduced", t0, x, p["th"],
                                           p["base"], p["fl"], fs, p["is_up"], p["prep"])
        rows = [[None if not np.isfinite(v) else float(v) for v in r] for r in rows]
        fitname = "case%d_fit.f64" % i
        np.asarray(fit, dtype="<f8").T.tofile(os.path.join(OUT, fitname))
        params = {k: v for k, v in p.items()}
        out["cases"].append({"trace": trace, "model": model, "params": params, "rows": rows,
                             "progress": prog, "fit": fitname,
                             "fitColumns": 2 if np.asarray(fit).ndim == 2 else 1})
    with open(os.path.join(OUT, "reference.json"), "w") as f:
        json.dump(out, f, indent=0)


if __name__ == "__main__":
    main()
