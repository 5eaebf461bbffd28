"""Reference values of the curve-fitting function library, written with numpy and scipy in
the evaluation order the library promises. Run with Debian's /usr/bin/python3; writes
tests/data/fit/fitfunctions.json."""
import json
import os

import numpy as np
from scipy.special import factorial

tiny = 1e-15


def not_zero(value):
    return float(np.copysign(max(tiny, abs(value)), value))


def positive_not_zero(value):
    return not_zero(0 if value < 0 else value)


def H(t):
    t = np.array(t, dtype=float)
    out = t.copy()
    out[t < 0] = 0
    out[t == 0] = 0.5
    out[t > 0] = 1
    return out


def stepfittingFunc(t, tau1, tau2, mu1, mu2, a, b):
    s1 = (np.exp((mu1 - t) / tau1) - 1) * H(t - mu1)
    s2 = (1 - np.exp((mu2 - t) / tau2)) * H(t - mu2)
    s1[np.isnan(s1)] = 0
    s2[np.isnan(s2)] = 0
    return a * (s1 + s2) + b


def multiStateFunc(t, tau, mu, a):
    s = 1 - np.exp((mu - t) / tau)
    s[np.isnan(s)] = 0
    return (a * H(t - mu)) * s


F = {
    'heaviside': H,
    'stepfittingFunc': stepfittingFunc,
    'multiStateFunc': multiStateFunc,
    'gaussianAmp': lambda x, y0, amplitude, center, sigma: y0 + (amplitude / (np.sqrt(2 * np.pi) * sigma)) * np.exp(-(x - center) ** 2 / (2 * sigma ** 2)),
    'asymptotic1': lambda x, a, b, c: a - b * c ** x,
    'belehradek': lambda x, a, b, c: a * (x - b) ** c,
    'bet': lambda x, a, b: (a * b * x) / (1 + (b - 2) * x - (b - 1) * x ** 2),
    'beta': lambda x, y0, xc, A, w1, w2, w3: y0 + (A * (1 + ((w2 + w3 - 2) / (w2 - 1)) * ((x - xc) / w1)) ** (w2 - 1)) * (1 - ((w2 + w3 - 2) / (w3 - 1)) * ((x - xc) / w1)) ** (w3 - 1),
    'allometric1': lambda x, a, b: a * x ** b,
    'boltzman': lambda x, A1, A2, x0, dx: (A1 - A2) / (1 + np.exp((x - x0) / dx)) + A2,
    'dhyperbl': lambda x, P1, P2, P3, P4, P5: P1 * x / (P2 + x) + P3 * x / (P4 + x) + P5 * x,
    'hyperbl': lambda x, P1, P2: P1 * x / (P2 + x),
    'expassoc': lambda x, y0, A1, t1, A2, t2: y0 + A1 * (1 - np.exp(-x / t1)) + A2 * (1 - np.exp(-x / t2)),
    'expdec1': lambda x, y0, a, t: y0 + a * np.exp(-x / not_zero(t)),
    'expdec2': lambda x, y0, A1, t1, A2, t2: y0 + A1 * np.exp(-x / t1) + A2 * np.exp(-x / t2),
    'expdec3': lambda x, y0, A1, t1, A2, t2, A3, t3: y0 + A1 * np.exp(-x / t1) + A2 * np.exp(-x / t2) + A3 * np.exp(-x / t3),
    'expdecay1': lambda x, y0, x0, a, t: y0 + a * np.exp(-(x - x0) / not_zero(t)),
    'expgrow1': lambda x, y0, x0, A1, t1: y0 + A1 * np.exp((x - x0) / positive_not_zero(t1)),
    'expgrow2': lambda x, y0, x0, A1, t1, A2, t2: y0 + A1 * np.exp((x - x0) / positive_not_zero(t1)) + A2 * np.exp((x - x0) / positive_not_zero(t2)),
    'gauss': lambda x, y0, xc, w, A: y0 + (A / (w * np.sqrt(np.pi / 2))) * np.exp(-2 * (x - xc) ** 2 / w ** 2),
    'gaussamp': lambda x, y0, xc, w, A: y0 + A * np.exp(-(x - xc) ** 2 / (2 * w ** 2)),
    'logistic': lambda x, A1, A2, x0, p: (A1 - A2) / (1 + (x / x0) ** positive_not_zero(p)) + A2,
    'lognormal': lambda x, y0, xc, w, A: (lambda xc, w: y0 + (A / ((np.sqrt(2 * np.pi) * w) * x)) * np.exp(-(np.log(x / xc)) ** 2 / (2 * w ** 2)))(positive_not_zero(xc), positive_not_zero(w)),
    'lorentz': lambda x, y0, xc, w, A: (lambda w, A: y0 + ((2 * A / np.pi) * w) / (4 * (x - xc) ** 2 + w ** 2))(positive_not_zero(w), positive_not_zero(A)),
    'poisson': lambda x, y0, r: (lambda r: y0 + (np.exp(-r) * r ** x) / factorial(x))(positive_not_zero(r)),
}

# Parameters per function (after x), chosen to exercise the formula and its guards.
P = {
    'heaviside': [], 'stepfittingFunc': [0.3, 0.5, 1.0, 3.0, 2.0, 0.5],
    'multiStateFunc': [0.4, 1.5, 2.0], 'gaussianAmp': [0.1, 2.0, 1.5, 0.7],
    'asymptotic1': [1.0, 1.0, 0.5], 'belehradek': [2.0, -1.0, 1.7], 'bet': [1.2, 3.0],
    'beta': [0.0, 8.0, 1.0, 15.0, 3.0, 4.0], 'allometric1': [1.5, 0.7],
    'boltzman': [0.0, 1.0, 1.0, 0.8], 'dhyperbl': [1.0, 1.0, 1.0, 2.0, 5.0],
    'hyperbl': [1.0, 1.0], 'expassoc': [1.0, 1.0, 1.0, 2.0, 2.0], 'expdec1': [1.0, 2.0, 0.0],
    'expdec2': [1.0, 1.0, 1.0, 2.0, 2.0], 'expdec3': [1.0, 1.0, 3.0, 2.0, 2.0, 3.0, 4.0],
    'expdecay1': [0.5, 1.0, 2.0, 1.3], 'expgrow1': [1.0, 1.0, 2.0, -2.0],
    'expgrow2': [1.0, 1.0, 2.0, 1.0, 2.0, 2.0], 'gauss': [0.0, 0.0, 2.0, 1.0],
    'gaussamp': [0.0, 0.5, 1.0, 10.0], 'logistic': [0.0, 1.0, 1.0, 3.0],
    'lognormal': [0.0, 5.0, 0.3, 1.0], 'lorentz': [0.0, 5.0, 2.0, -1.0], 'poisson': [0.0, 1.0],
}

x = np.array([-3.0, -0.5, 0.0, 0.25, 1.0, 1.5, 2.0, 3.0, 4.5, 7.0, 12.0])
with np.errstate(all='ignore'):
    out = {name: {'params': P[name], 'y': [float(v) for v in F[name](x, *P[name])]} for name in F}
here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, '..', '..', 'tests', 'data', 'fit', 'fitfunctions.json')
with open(path, 'w') as f:
    json.dump({'x': list(x), 'functions': out}, f, indent=1, allow_nan=True)
