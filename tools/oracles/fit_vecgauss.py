#!/usr/bin/python3
"""Reference fits of a Gaussian peak on a constant by lmfit 1.1's local methods (numpy's exp of
an array), for the vector-kernel Gaussian of src/lib/fit/vecmath: the same data and residual,
the same starting values, each method's own settings.

Writes tests/data/fit/lmfit_vecgauss.json.
Run: /usr/bin/python3 tools/oracles/fit_vecgauss.py
"""
import json
import os
import warnings

import lmfit
import numpy as np
import scipy

from fit_leastsq import enc

warnings.simplefilter("ignore")
np.seterr(all="ignore")
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fit")
# CG, COBYLA, TNC and trust-constr come last: their paths turn on the model's last bits, so
# only a model with numpy's own exp (AVX-512) follows them.
METHODS = ["leastsq", "least_squares", "nelder", "bfgs", "lbfgsb", "powell", "slsqp",
           "cg", "cobyla", "tnc", "trust-constr"]
N = 2001


def main():
    x = np.linspace(-5, 5, N)
    y = lmfit.lineshapes.gaussian(x, 4.0, 0.7, 1.1) + 0.3 + 0.03 * np.sin(37.0 * x)

    def res(params):
        v = params.valuesdict()
        return lmfit.lineshapes.gaussian(x, v["amp"], v["cen"], v["sig"]) + v["c"] - y

    pars = lmfit.Parameters()
    pars.add("amp", value=3.0)
    pars.add("cen", value=0.5)
    pars.add("sig", value=1.0, min=0)
    pars.add("c", value=0.1)
    fits = {}
    for method in METHODS:
        r = lmfit.minimize(res, pars, method=method)
        fits[method] = {"values": [enc(p.value) for p in r.params.values()],
                        "nfev": int(r.nfev), "success": bool(r.success),
                        "chisqr": enc(r.chisqr)}
    with open(os.path.join(OUT, "lmfit_vecgauss.json"), "w") as f:
        json.dump({"script": "tools/oracles/fit_vecgauss.py",
                   "versions": {"scipy": scipy.__version__, "lmfit": lmfit.__version__},
                   "x": enc(x), "y": enc(y), "fits": fits}, f, indent=1)


if __name__ == "__main__":
    main()
