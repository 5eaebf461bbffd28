"""The decay and Gaussian-peak problems the scalar-method oracles share: data drawn from the
caller's generator (decay first, then the peak, as fit_scalar.py draws them) and the free and
bounded parameter sets."""
import lmfit
import numpy as np


def decay_sets(rng):
    x = np.linspace(0, 10, 60)
    y = 5.0 * np.exp(-x / 2.2) + 1.0 + rng.normal(0, 0.05, x.size)
    free = lmfit.Parameters()
    free.add("amp", value=2.0)
    free.add("tau", value=1.0)
    free.add("c", value=0.0)
    bounded = lmfit.Parameters()
    bounded.add("amp", value=2.0, max=4.5)
    bounded.add("tau", value=1.0, min=0.0)
    bounded.add("c", value=0.0, min=-5, max=5)
    bounded.add("rate", expr="1/tau")
    return x, y, free, bounded


def gauss_sets(rng):
    x = np.linspace(-5, 5, 81)
    y = lmfit.lineshapes.gaussian(x, 4.0, 0.7, 1.1) + 0.3 + rng.normal(0, 0.03, x.size)
    free = lmfit.Parameters()
    free.add("amp", value=3.0)
    free.add("cen", value=0.5)
    free.add("sig", value=1.0)
    free.add("c", value=0.1)
    bounded = lmfit.Parameters()
    bounded.add("amp", value=3.0, min=0)
    bounded.add("cen", value=0.5, min=-1, max=0.6)
    bounded.add("sig", value=1.0, min=0.2, max=3)
    bounded.add("c", value=0.1, vary=False)
    return x, y, free, bounded
