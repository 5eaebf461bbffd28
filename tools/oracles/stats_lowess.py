#!/usr/bin/python3
"""Reference smooths for src/lib/stats lowess: statsmodels 0.13.5 nonparametric.lowess.

Writes tests/data/stats/lowess.json: one entry per case with the inputs, the options, the
two-column sorted result (return_sorted=True) and the fitted values in input order
(return_sorted=False); "inputs_of" names the case whose x and y it
reuses. NaN is written as null, infinities as "inf" and "-inf".
Run: /usr/bin/python3 tools/oracles/stats_lowess.py
"""
import json
import os
import warnings

import numpy as np
import statsmodels
from statsmodels.nonparametric.smoothers_lowess import lowess

warnings.simplefilter("ignore")
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "stats")


def num(v):
    v = float(v)
    if np.isnan(v):
        return None
    if np.isinf(v):
        return "inf" if v > 0 else "-inf"
    return v


def clean(v):
    return [num(t) for t in np.asarray(v, dtype=float).ravel()]


def case(name, y, x, frac=2.0 / 3.0, it=3, delta=0.0, is_sorted=False, missing="drop"):
    y = np.asarray(y, dtype=float)
    x = np.asarray(x, dtype=float)
    kw = dict(frac=frac, it=it, delta=delta, is_sorted=is_sorted, missing=missing)
    res = lowess(y.copy(), x.copy(), return_sorted=True, **kw)
    fitted = lowess(y.copy(), x.copy(), return_sorted=False, **kw)
    return {"name": name, "y": clean(y), "x": clean(x), "frac": frac, "it": it,
            "delta": delta, "is_sorted": is_sorted, "missing": missing,
            "sorted_x": clean(res[:, 0]), "sorted_fit": clean(res[:, 1]),
            "fitted": clean(fitted)}


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = np.random.default_rng(20261219)
    cases = []

    x = rng.uniform(-2 * np.pi, 2 * np.pi, 200)
    y = np.sin(x) + rng.normal(0, 0.4, x.size)
    cases.append(case("defaults", y, x))
    cases.append(case("narrow_no_robust", y, x, frac=0.1, it=0))
    cases.append(case("one_robust", y, x, frac=0.3, it=1))
    cases.append(case("delta_skips", y, x, frac=0.3, delta=0.05 * np.ptp(x)))
    cases.append(case("delta_wide", y, x, frac=0.5, it=2, delta=0.3 * np.ptp(x)))
    cases.append(case("frac_one", y, x, frac=1.0))
    cases.append(case("frac_zero_clamps_to_two", y, x, frac=0.0, it=1))

    # Heavy tails: the robustness weights matter.
    xc = rng.uniform(0, 10, 150)
    yc = 0.5 * xc + rng.standard_cauchy(xc.size)
    cases.append(case("cauchy", yc, xc, frac=0.4))

    # Ties in x (tenths over a short span) through numpy's unstable argsort, with and
    # without delta; ties straddle the neighbourhood edges.
    xt = np.round(rng.uniform(0, 3, 160), 1)
    yt = np.cos(xt) + rng.normal(0, 0.2, xt.size)
    cases.append(case("ties", yt, xt, frac=0.2))
    cases.append(case("ties_delta", yt, xt, frac=0.25, delta=0.35))
    levels = np.sort(rng.uniform(0, 3, 23))
    xi = rng.choice(levels, 240)
    yi = np.cos(xi) + rng.normal(0, 0.2, xi.size)
    cases.append(case("ties_irregular", yi, xi, frac=0.15))
    cases.append(case("ties_irregular_delta", yi, xi, frac=0.3, it=1, delta=0.2))
    # Windows inside one x value fail and keep the y of the tie numpy's sort puts first.
    xf = rng.permutation(np.repeat([0.0, 1.0, 2.5], 15))
    cases.append(case("ties_failed_fits", rng.normal(0, 1, xf.size), xf, frac=0.1, it=1))
    cases.append(case("ties_heavy", yt[:60], np.round(xt[:60]), frac=0.3, it=2))

    # Already sorted time axis, as a recording's.
    ts = np.arange(300) / 1000.0
    ys = np.where(ts > 0.15, 1.0, 0.0) + rng.normal(0, 0.1, ts.size)
    cases.append(case("sorted_time", ys, ts, frac=0.05, is_sorted=True))
    cases.append(case("sorted_time_delta", ys, ts, frac=0.1, delta=0.004, is_sorted=True))

    # Missing points.
    xm = rng.uniform(0, 5, 80)
    ym = np.exp(-xm) + rng.normal(0, 0.05, xm.size)
    xm[[3, 17, 40]] = [np.nan, np.inf, np.nan]
    ym[[5, 17, 60]] = [np.nan, 1.0, -np.inf]
    cases.append(case("drop_missing", ym, xm, frac=0.3))
    yn = np.exp(-xm) + rng.normal(0, 0.05, xm.size)
    xn = rng.uniform(0, 5, 80)
    yn[[10, 11]] = np.nan
    cases.append(case("none_with_nan_response", yn, xn, frac=0.3, missing="none"))
    xq = xn.copy()
    xq[[4, 30]] = [np.nan, np.inf]
    cases.append(case("none_with_nan_x", np.nan_to_num(yn), xq, frac=0.3, it=1, missing="none"))
    cases.append(case("none_finite", np.nan_to_num(yn[:30]), xn[:30], frac=0.5, missing="none"))

    # Degenerate neighbourhoods; x spread so little that the weighted variance is clamped.
    cases.append(case("close_x", np.arange(20.0) % 3, 1.0 + 1e-8 * np.arange(20.0), frac=0.5))
    cases.append(case("single_point", [2.5], [1.0]))
    cases.append(case("two_points", [1.0, 3.0], [0.0, 2.0]))
    cases.append(case("all_x_equal", [1.0, 4.0, 2.0, 8.0, 5.0], [3.0] * 5, frac=0.6))
    cases.append(case("constant_y", [7.0] * 40, np.linspace(0, 1, 40), frac=0.3))
    cases.append(case("exact_line", 2.0 * np.arange(30.0) - 1.0, np.arange(30.0), frac=0.3))

    # Long enough to be split over threads.
    xl = np.sort(rng.uniform(0, 100, 2500))
    yl = np.sin(xl / 7) + 0.01 * xl + rng.normal(0, 0.3, xl.size)
    cases.append(case("long", yl, xl, frac=0.05, it=2))
    longer = case("long_delta", yl, xl, frac=0.2, delta=0.01 * np.ptp(xl))
    del longer["x"], longer["y"]
    longer["inputs_of"] = "long"
    cases.append(longer)

    out = {"script": "tools/oracles/stats_lowess.py", "statsmodels": statsmodels.__version__,
           "numpy": np.__version__, "cases": cases}
    with open(os.path.join(OUT, "lowess.json"), "w") as f:
        json.dump(out, f)


if __name__ == "__main__":
    main()
