"""Start values lmfit 1.1.0 guesses for its classic models, and a Gaussian fit, on fixed
data. Run with Debian's /usr/bin/python3; writes tests/data/fit/fitmodels.json."""
import json
import os

import numpy as np
import lmfit.models as m

rng = np.random.RandomState(3)
x = np.linspace(0.5, 10.0, 61)
peak = 4.0 * np.exp(-(x - 5.2) ** 2 / (2 * 0.8 ** 2)) + 0.1 + rng.normal(0, 0.05, x.size)
decay = 3.0 * np.exp(-x / 2.5) + rng.normal(0, 0.01, x.size)
power = 2.0 * x ** 1.7 * (1 + rng.normal(0, 0.01, x.size))
poly = 0.5 - 1.2 * x + 0.3 * x ** 2 - 0.02 * x ** 3 + rng.normal(0, 0.05, x.size)

cases = []
def add(name, model, data, **kw):
    p = model.guess(data, x=x)
    cases.append({'model': name, 'kwargs': kw, 'data': list(data),
                  'guess': {k: p[k].value for k in model.param_names}})

add('Constant', m.ConstantModel(), peak)
add('Linear', m.LinearModel(), poly)
add('Quadratic', m.QuadraticModel(), poly)
for d in (1, 3, 7):
    add('Polynomial', m.PolynomialModel(degree=d), poly, degree=d)
add('Exponential', m.ExponentialModel(), decay)
add('Gaussian', m.GaussianModel(), peak)
add('Lorentzian', m.LorentzianModel(), peak)
add('PowerLaw', m.PowerLawModel(), power)

g = m.GaussianModel()
r = g.fit(peak, g.guess(peak, x=x), x=x)
fit = {'best': {k: r.params[k].value for k in r.params}, 'rsquared': r.rsquared,
       'chisqr': r.chisqr}
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, '..', '..', 'tests', 'data', 'fit', 'fitmodels.json'), 'w') as f:
    json.dump({'x': list(x), 'cases': cases, 'gaussianFit': fit}, f, indent=1)
