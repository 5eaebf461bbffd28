#!/usr/bin/python3
"""Reference fits for shgo in src/lib/fit: lmfit 1.1 Minimizer.minimize(method="shgo") on
scipy 1.10 (simplicial sampling, one iteration, SLSQP within the sampled neighbours' box) on
the decay and Gaussian problems of fit_slsqp.py in finite boxes, and scipy's shgo itself on a
few test functions.

Writes tests/data/fit/lmfit_shgo.json (NaN and infinities as null, "inf", "-inf").
Run: /usr/bin/python3 tools/oracles/fit_shgo.py
"""
import json
import os
import warnings

import lmfit
import numpy as np
import scipy
from scipy.optimize import rosen, shgo

from fit_leastsq import enc, params_in
from fit_slsqp import problems, result_out

warnings.simplefilter("ignore")
np.seterr(all="ignore")
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fit")

# the boxes of fit_scalar.py's brute fits
BOXES = {"decay": [("amp", 2.0, 0.0, 8.0), ("tau", 1.0, 0.5, 4.0), ("c", 0.0, -2.0, 2.0),
                   ("rate", "1/tau")],
         "gauss": [("amp", 3.0, 1.0, 6.0), ("cen", 0.5, -1.0, 1.0), ("sig", 1.0, 0.2, 3.0),
                   ("c", 0.1)]}


def styblinski_tang(x):
    return 0.5 * np.sum(x ** 4 - 16 * x ** 2 + 5 * x)


def main():
    out = {"script": "tools/oracles/fit_shgo.py",
           "versions": {"scipy": scipy.__version__, "lmfit": lmfit.__version__},
           "problems": {}}
    probs = problems()
    for name, entries in BOXES.items():
        fcn, x, y, _ = probs[name]
        box = lmfit.Parameters()
        for e in entries:
            if len(e) == 4:
                box.add(e[0], value=e[1], min=e[2], max=e[3])
            elif isinstance(e[1], str):
                box.add(e[0], expr=e[1])
            else:
                box.add(e[0], value=e[1], vary=False)
        res = lmfit.Minimizer(fcn, box, fcn_args=(x, y)).minimize(method="shgo")
        fit = result_out(res)
        fit["nlfev"] = int(res.shgo_nlfev)
        fit["funl"] = enc(res.shgo_funl)
        lsq = lmfit.Minimizer(fcn, box, fcn_args=(x, y)).minimize(method="leastsq")
        # cut short during the local search; lmfit leaves an aborted shgo without statistics,
        # so only the last values and the counts are kept
        cut = lmfit.Minimizer(fcn, box, fcn_args=(x, y)).minimize(method="shgo", max_nfev=30)
        out["problems"][name] = {"x": enc(x), "y": enc(y), "params": params_in(box),
                                 "shgo": fit, "leastsq": result_out(lsq),
                                 "max_nfev": {"values": [enc(p.value)
                                                         for p in cut.params.values()],
                                              "nfev": int(cut.nfev),
                                              "aborted": bool(cut.aborted),
                                              "success": bool(cut.success),
                                              "message": cut.message}}

    # scipy's shgo alone: a valley whose lowest sample ties with a neighbour (no minimiser), an
    # asymmetric box over several minima, one variable, a flat function, and saddles whose
    # pools start several local searches
    out["scipy"] = []
    cases = [("rosen", rosen, [(-2.0, 2.0), (-1.0, 3.0)]),
             ("styblinski", styblinski_tang, [(-5.0, 4.0), (-4.5, 5.0), (-5.0, 3.0)]),
             ("styblinski4", styblinski_tang, [(-5.0, 4.0), (-4.5, 5.0), (-5.0, 3.0),
                                                (-3.0, 5.0)]),
             ("cubic", lambda v: float(v[0] ** 3 - 3 * v[0]), [(-3.0, 2.5)]),
             ("flat", lambda v: 1.0, [(0.0, 1.0), (0.0, 1.0)]),
             ("saddle", lambda v: float(-(v[0] - v[1]) ** 2 + 0.1 * v[0] + 0.05 * v[1] ** 2),
              [(0.0, 1.0), (0.0, 1.0)]),
             ("saddle3", lambda v: float(-((v[0] - v[1]) ** 2 + (v[1] - v[2]) ** 2
                                           + (v[0] - v[2]) ** 2)
                                         + 0.1 * v[0] + 0.07 * v[1] + 0.03 * v[2]),
              [(0.0, 1.0), (-1.0, 1.0), (0.0, 2.0)])]
    for label, fun, bounds in cases:
        r = shgo(fun, bounds)
        out["scipy"].append({"label": label, "bounds": bounds, "x": enc(r.x), "fun": enc(r.fun),
                             "nfev": int(r.nfev), "nlfev": int(getattr(r, "nlfev", 0)),
                             "nit": int(r.nit), "success": bool(r.success),
                             "message": r.message,
                             "funl": enc(getattr(r, "funl", [])),
                             "xl": enc(getattr(r, "xl", []))})
    with open(os.path.join(OUT, "lmfit_shgo.json"), "w") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
