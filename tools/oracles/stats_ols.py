#!/usr/bin/python3
"""Reference fits for src/lib/stats OLS: statsmodels 0.13.5 OLS(y, add_constant(x)).fit().

Writes tests/data/stats/ols_<case>.json. NaN is written as null, infinities as "inf" and "-inf". The summary text and HTML
are stored with the Date and Time cells this run printed, so the tests can pass them back.
Run: /usr/bin/python3 tools/oracles/stats_ols.py
"""
import json
import os
import time
import warnings

import numpy as np
import statsmodels
import statsmodels.api as sm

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


def case(name, x, y, missing="none", add_const=True):
    x = np.asarray(x, dtype=float)
    y = np.asarray(y, dtype=float)
    X = sm.add_constant(x) if add_const else x[:, None]
    res = sm.OLS(y, X, missing=missing).fit()
    frame = res.get_prediction().summary_frame(alpha=0.05)
    ci = res.conf_int(0.05)
    t = time.localtime()
    smry = res.summary()
    text = smry.as_text()
    html = smry.as_html()
    diag = res.diagn
    out = {
        "script": "tools/oracles/stats_ols.py",
        "statsmodels": statsmodels.__version__,
        "missing": missing, "add_constant": add_const,
        "x": clean(list(x)), "y": clean(list(y)),
        "params": clean(list(res.params)), "bse": clean(list(res.bse)),
        "tvalues": clean(list(res.tvalues)), "pvalues": clean(list(res.pvalues)),
        "conf_int_lower": clean(list(ci[:, 0])), "conf_int_upper": clean(list(ci[:, 1])),
        "rsquared": num(res.rsquared), "rsquared_adj": num(res.rsquared_adj),
        "fvalue": num(res.fvalue), "f_pvalue": num(res.f_pvalue),
        "llf": num(res.llf), "aic": num(res.aic), "bic": num(res.bic),
        "df_model": num(res.df_model), "df_resid": num(res.df_resid), "nobs": num(res.nobs),
        "scale": num(res.scale), "ssr": num(res.ssr), "condno": num(res.condition_number),
        "k_constant": int(res.k_constant),
        "fittedvalues": clean(list(res.fittedvalues)), "resid": clean(list(res.resid)),
        "omni": num(diag["omni"]), "omnipv": num(diag["omnipv"]),
        "jb": num(diag["jb"]), "jbpv": num(diag["jbpv"]),
        "skew": num(diag["skew"]), "kurtosis": num(diag["kurtosis"]),
        "prediction": {c: clean(list(frame[c])) for c in frame.columns},
        "date": time.strftime("%a, %d %b %Y", t), "time": time.strftime("%H:%M:%S", t),
        "summary": text, "summary_html": html,
    }
    if "Time:" not in text or out["time"] not in text:
        raise SystemExit("clock ticked while printing %s; run again" % name)
    with open(os.path.join(OUT, "ols_%s.json" % name), "w") as f:
        json.dump(out, f, indent=1)


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = np.random.default_rng(20261219)
    x = np.arange(1.0, 6.0)
    case("exact", x, 2 * x + 1)
    x = np.linspace(0.0, 10.0, 30)
    case("noisy", x, 0.75 * x - 3.0 + rng.normal(0.0, 1.5, x.size))
    x = np.linspace(-2.0, 3.0, 12)
    case("small", x, -4.0 * x + 0.5 + rng.standard_t(3, x.size))
    x = np.linspace(0.0, 5.0, 16)
    y = 1.5 * x + 2.0 + rng.normal(0.0, 0.3, x.size)
    x[3] = np.nan
    y[10] = np.nan
    case("dropnan", x, y, missing="drop")
    # constant and regressor nearly collinear: large condition number note
    x = 1000.0 + np.linspace(0.0, 1.0, 25)
    case("collinear", x, 3.0 * (x - 1000.0) + 7.0 + rng.normal(0.0, 0.01, x.size))
    # constant regressor: add_constant adds nothing, the model is the mean alone
    case("constx", np.full(6, 3.0), np.array([1.0, 2.0, 3.0, 4.0, 6.0, 2.5]))
    # a missing response without dropping: every estimate is NaN, as statsmodels leaves it
    y = np.array([1.0, 2.0, np.nan, 4.0, 6.0, 7.0, 8.0, 9.5, 10.0])
    case("nany", np.arange(9.0), y)
    # a zero regressor: singular design, the smallest-eigenvalue note and NaN t values
    case("zerox", np.zeros(5), np.array([1.0, 2.0, 3.0, 4.0, 6.0]))
    # no constant: uncentered R-squared and its note
    x = np.linspace(1.0, 5.0, 10)
    case("noconst", x, 2.0 * x + rng.normal(0.0, 0.3, x.size), add_const=False)
    # large coefficients: the "%9.3g" branch of the coefficient table
    x = np.linspace(0.0, 1.0, 9)
    case("bigcoef", x, 2.5e5 * x - 1.2e-5 + rng.normal(0.0, 3e4, x.size))


if __name__ == "__main__":
    main()
