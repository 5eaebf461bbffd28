"""ExpressionModel fits, eval_uncertainty, fit_report and the HTML table as lmfit 1.1.0
prints them. Run with Debian's /usr/bin/python3; writes tests/data/fit/fitreport.json."""
import json
import os

import numpy as np
import lmfit
import lmfit.models as m

from fit_leastsq import enc as fnum

rng = np.random.RandomState(7)
x = np.linspace(0.0, 10.0, 41)
decay = 3.0 * np.exp(-x / 2.5) + 0.4 + rng.normal(0, 0.02, x.size)
peaks = (4.0 * np.exp(-(x - 3.5) ** 2 / (2 * 0.6 ** 2)) +
         2.5 * np.exp(-(x - 6.8) ** 2 / (2 * 0.9 ** 2)) + rng.normal(0, 0.04, x.size))


def params_of(p):
    return [{'name': k, 'value': fnum(q.value), 'stderr': fnum(q.stderr),
             'init': fnum(q.init_value), 'min': fnum(q.min), 'max': fnum(q.max),
             'vary': q.vary, 'expr': q.expr or ''} for k, q in p.items()]


cases = []


def add(name, model, data, params, **kw):
    r = model.fit(data, params, x=x, **kw)
    cases.append({'name': name, 'data': list(data), 'method': kw.get('method', 'leastsq'),
                  'params': params_of(r.params), 'rsquared': r.rsquared,
                  'report': r.fit_report(), 'html': r._repr_html_(),
                  'dely': list(r.eval_uncertainty()), 'dely2': list(r.eval_uncertainty(sigma=2)),
                  'dely68': list(r.eval_uncertainty(sigma=0.6827))})


e = lmfit.models.ExpressionModel('a*exp(-x/t) + c', nan_policy='propagate')
p = e.make_params()
names = list(p.keys())
p['a'].set(value=1.0)
p['t'].set(value=1.0)
p['c'].set(value=0.0)
add('expression', e, decay, p)

e2 = lmfit.models.ExpressionModel('amp * exp(-(x - cen)**2 / (2*wid**2)) + off*pi/pi')
p2 = e2.make_params()
p2['amp'].set(value=3.0)
p2['cen'].set(value=3.0, min=2.0, max=5.0)
p2['wid'].set(value=1.0)
p2['off'].set(value=0.0, vary=False)
add('expression_fixed', e2, peaks, p2)

g = m.GaussianModel(prefix='comp1_') + m.GaussianModel(prefix='comp2_')
pg = g.make_params()
for k, v in (('comp1_amplitude', 5.0), ('comp1_center', 3.0), ('comp1_sigma', 1.0),
             ('comp2_amplitude', 5.0), ('comp2_center', 7.0), ('comp2_sigma', 1.0)):
    pg[k].set(value=v)
add('gauss_sum', g, peaks, pg)

g1 = m.GaussianModel()
add('gauss_nelder', g1, peaks, g1.guess(peaks, x=x), method='nelder')

# the local methods on the model table: expression, prefixed sum, double exponential
double = (2.0 * np.exp(-x / 0.8) + 1.5 * np.exp(-x / 4.0) + rng.normal(0, 0.01, x.size))
e3 = lmfit.models.ExpressionModel('a1*exp(-x/t1) + a2*exp(-x/t2)')
p3 = e3.make_params()
for k, v in (('a1', 1.0), ('t1', 0.5), ('a2', 1.0), ('t2', 3.0)):
    p3[k].set(value=v)
p3['t1'].set(min=0.1, max=2.0)
table = []
for name, model, data, start in (('expression', e, decay, p), ('gauss_sum', g, peaks, pg),
                                 ('double_exp', e3, double, p3)):
    for method in ('leastsq', 'least_squares', 'nelder', 'powell', 'bfgs'):
        r = model.fit(data, start, x=x, method=method)
        table.append({'name': name, 'method': method, 'data': list(data), 'nfev': r.nfev,
                      'params': params_of(r.params), 'rsquared': r.rsquared})

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, '..', '..', 'tests', 'data', 'fit', 'fitreport.json'), 'w') as f:
    json.dump({'x': list(x), 'exprNames': names, 'cases': cases, 'table': table}, f, indent=1)
