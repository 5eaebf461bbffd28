"""The curve-fitting window's report chunks as pandas 1.5 and lmfit 1.1 make them: R-squared
by 1 - var(residual)/var(y), the report title and R-squared line, the parameter table's
to_markdown() (tabulate's pipe table) and to_clipboard() text, and the result sheet of
pd.concat(axis=1). Run with Debian's /usr/bin/python3 (python3-tabulate needed); writes
tests/data/curveFitting/fitwindow.json."""
import io
import json
import math
import os

import numpy as np
import pandas as pd
import lmfit


def num(v):
    if v is None:
        return None
    v = float(v)
    if math.isnan(v):
        return 'nan'
    if math.isinf(v):
        return 'inf' if v > 0 else '-inf'
    return v


def table_of(params, rsquared):
    rows = [[k, p.value, p.stderr] for k, p in params.items()]
    rows.append(['rsquared', rsquared, 0])
    return pd.DataFrame(rows, columns=['name', 'value', 'stderr'])


def clip_text(df):
    buf = io.StringIO()
    df.to_csv(buf, sep='\t', encoding='utf-8')
    return buf.getvalue()


out = {}

# A Gaussian on 200 points with a little noise, fitted as the window fits it.
rng = np.random.RandomState(3)
x = np.linspace(-5, 5, 200)
y = 3.0 / (0.8 * np.sqrt(2 * np.pi)) * np.exp(-(x - 0.4) ** 2 / (2 * 0.8 ** 2)) + rng.normal(0, 0.02, x.size)
model = lmfit.models.GaussianModel(nan_policy='propagate')
params = model.guess(y, x=x)
res = model.fit(y, params, x=x, max_nfev=50000, method='least_squares')
r2 = 1 - res.residual.var() / np.var(y)
table = table_of(res.params, r2)
out['gaussian'] = {
    'x': list(x), 'y': list(y), 'rsquared': r2, 'success': bool(res.success),
    'params': [{'name': k, 'value': p.value, 'stderr': num(p.stderr)} for k, p in res.params.items()],
    'title': '## Fitting Report (col:A_B)',
    'rsquared_line': 'rsquared: {}\n'.format(r2),
    'markdown': table.to_markdown(),
    'clipboard': clip_text(table),
}

# Tables with the awkward cells: no standard error, tiny and huge numbers, integers.
tables = []
for case in [
    [('amplitude', 3.0004512, 0.01234), ('center', -1.5e-07, None), ('sigma', 123456789.0, 2.5e-05)],
    [('c', 1.0, 0.0), ('slope', -0.25, 1e-16), ('intercept', 10.0, float('nan'))],
    [('comp1_amplitude', 12.5, 0.3), ('comp2_amplitude', 1e20, 3.0)],
]:
    p = lmfit.Parameters()
    for name, value, err in case:
        p.add(name, value=value)
        p[name].stderr = err
    t = table_of(p, 0.987654321)
    tables.append({'params': [{'name': n, 'value': v, 'stderr': num(e)} for n, v, e in case],
                   'rsquared': 0.987654321, 'markdown': t.to_markdown(), 'clipboard': clip_text(t)})
out['tables'] = tables

# The result sheet: a selection of 6 int64 x and float y, a fit of 4 points, a table of 3 + 1.
sel_x = pd.Series(np.arange(6, dtype='int64'))
sel_y = pd.Series(np.array([1.0, 2.5, 3.0, 4.5, 5.0, 6.5]))
fx = pd.Series([1.0, 2.0, 3.0, 4.0])
fy = pd.Series([2.4, 3.1, 4.4, 5.1])
unc = pd.Series([0.1, 0.05, 0.05, 0.1])
p = lmfit.Parameters()
p.add('slope', value=0.9)
p['slope'].stderr = 0.01
p.add('intercept', value=1.5)
p['intercept'].stderr = None
p.add('extra', value=2.0)
p['extra'].stderr = 0.5
t = table_of(p, 0.99)
block = pd.concat([sel_x, sel_y, fx, fy, unc, t], axis=1)
block.columns = ['x', 'y', 'x_fit', 'y_fit', 'residual', 'parmname', 'value', 'stderr']
out['sheet'] = {
    'x': [int(v) for v in sel_x], 'y': list(sel_y), 'x_fit': list(fx), 'y_fit': list(fy),
    'unc': list(unc), 'rsquared': 0.99,
    'params': [{'name': 'slope', 'value': 0.9, 'stderr': 0.01},
               {'name': 'intercept', 'value': 1.5, 'stderr': None},
               {'name': 'extra', 'value': 2.0, 'stderr': 0.5}],
    'dtypes': [str(d) for d in block.dtypes],
    'rows': len(block),
    'cells': [[None if (isinstance(v, float) and math.isnan(v)) else (v if not isinstance(v, (np.integer,)) else int(v))
               for v in row] for row in block.astype(object).values.tolist()],
}

here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, '..', '..', 'tests', 'data', 'curveFitting', 'fitwindow.json')
with open(path, 'w') as f:
    json.dump(out, f, indent=1)
print('wrote', os.path.normpath(path))
