"""Figures between the workbench and the console's kernel.

load(path) rebuilds the figure of a figure file as a matplotlib figure; save(fig, path,
name) writes a matplotlib figure as a figure file the workbench opens, and returns what it
could not map. Both read and write the layout through pandas and PyTables only.
"""
import ast
import os

CM = 2.54


class FigureFileError(ValueError):
    pass


def _attr(node, key, where, default=KeyError):
    attrs = node._v_attrs
    if key not in attrs._v_attrnames:
        if default is KeyError:
            raise FigureFileError('%s: %s has no attribute "%s"' % (where, node._v_pathname, key))
        return default
    v = attrs[key]
    if isinstance(v, bytes):
        v = v.decode('utf-8')
    # Settings written as Python literals come back as text from some writers.
    if isinstance(v, str) and v[:1] in '{[(':
        try:
            v = ast.literal_eval(v)
        except (ValueError, SyntaxError):
            pass
    return v


def _unescape(name):
    return name.replace('%2F', '/').replace('%2E', '.').replace('%25', '%')


def _escape(name):
    if name in ('.', '..'):
        return name.replace('.', '%2E')
    return name.replace('%', '%25').replace('/', '%2F')


def _color(c, default=None):
    if c is None:
        return default
    return c


def _font(value):
    fd = value.get('fontdict') or {}
    return {k: fd[k] for k in ('family', 'style', 'weight', 'size') if k in fd}


def _text_kw(value):
    kw = {'color': _color(value.get('color'), 'black'), 'rotation': value.get('rotation', 0),
          'ha': value.get('ha', 'left'), 'va': value.get('va', 'center')}
    kw.update(_font(value))
    return kw


def _line_kw(p):
    return {'color': p.get('linecolor'), 'linewidth': p.get('linewidth'),
            'linestyle': p.get('linestyle'), 'drawstyle': p.get('drawstyle', 'default'),
            'marker': None if p.get('markerstyle') in (None, 'None') else p.get('markerstyle'),
            'markersize': p.get('markersize'), 'markeredgewidth': p.get('markeredgewidth'),
            'markeredgecolor': p.get('markeredgecolor'),
            'markerfacecolor': p.get('markerfacecolor'), 'fillstyle': p.get('fillstyle', 'full'),
            'label': p.get('linelabel')}


def _draw_artist(ax, hf, group, kind, info, skipped):
    import numpy as np
    p = info.get('plotparm') or {}
    name = info.get('name', group._v_name)
    path = group._v_pathname
    if kind == 'Line2d':
        df = hf.get(path + '/xydata')
        ax.plot(df.iloc[:, 0].to_numpy(), df.iloc[:, 1].to_numpy(), **_line_kw(p))
    elif kind == 'scatter':
        df = hf.get(path + '/xydata')
        ax.scatter(df.iloc[:, 0].to_numpy(), df.iloc[:, 1].to_numpy(),
                   s=float(p.get('markersize', 6.0)) ** 2, marker=p.get('markerstyle', 'o'),
                   c=p.get('markerfacecolor'), edgecolors=p.get('markeredgecolor'),
                   linewidths=p.get('markeredgewidth'), label=p.get('linelabel', name))
    elif kind == 'histpatch':
        # Series as the figure file keeps them; one-column frames in earlier files.
        y = np.asarray(hf.get(path + '/ydata')).ravel()
        w = np.asarray(hf.get(path + '/weightdata')).ravel() if path + '/weightdata' in hf \
            else None
        kw = {k: p[k] for k in ('bins', 'density', 'histtype', 'orientation', 'rwidth', 'hatch',
                                'alpha', 'cumulative', 'label', 'range') if p.get(k) is not None}
        if isinstance(kw.get('bins'), (list, tuple)):
            kw['bins'] = np.asarray(kw['bins'], dtype=float)
        ax.hist(y, weights=w, color=p.get('color') or p.get('facecolor'),
                edgecolor=p.get('edgecolor'), linewidth=p.get('linewidth'), **kw)
    elif kind == 'heatmesh':
        z = hf.get(path + '/z')
        # The colour map is a bare name in older files, {"name", "lut"} since the settings
        # panel edits it; the colour limits, when kept, win over the data's range.
        cmap = p.get('cmap') or 'viridis'
        if isinstance(cmap, dict):
            cmap = cmap.get('name') or 'viridis'
        clim = p.get('clim')
        vmin, vmax = (clim[0], clim[1]) if isinstance(clim, (list, tuple)) and len(clim) == 2 \
            else (None, None)
        mesh = ax.pcolormesh(z.to_numpy(dtype=float), cmap=cmap, alpha=p.get('alpha'),
                             vmin=vmin, vmax=vmax)
        mesh.set_label(p.get('legend') or name)
    elif kind == 'InfLine':
        lp = dict(info.get('lineparm') or {})
        lp.pop('marker', None)
        kw = _line_kw(lp)
        kw['label'] = lp.get('linelabel', name)
        t = p.get('linetype')
        if t == 'VLine':
            ax.axvline(p['pos'], p.get('min', 0), p.get('max', 1), **kw)
        elif t == 'HLine':
            ax.axhline(p['pos'], p.get('min', 0), p.get('max', 1), **kw)
        elif p.get('by') == 'slope':
            ax.axline(tuple(p['xy1']), slope=p['slope'], **kw)
        else:
            ax.axline(tuple(p['xy1']), tuple(p['xy2']), **kw)
    elif kind == 'InfSpan':
        sp = info.get('spanparm') or {}
        kw = {'facecolor': sp.get('fc'), 'alpha': sp.get('alpha'), 'label': name}
        if p.get('spantype') == 'hspan':
            ax.axhspan(p['ymin'], p['ymax'], p.get('xmin', 0), p.get('xmax', 1), **kw)
        else:
            ax.axvspan(p['xmin'], p['xmax'], p.get('ymin', 0), p.get('ymax', 1), **kw)
    elif kind == 'TextNote':
        v = p.get('value') or {}
        if p.get('model') == 'annotation' and v.get('arrowprops') is not None:
            ap = dict(v['arrowprops'])
            ax.annotate(v.get('text', ''), xy=tuple(v['xy']), xytext=tuple(v.get('xytext',
                        v['xy'])), arrowprops=ap, **_text_kw(v))
        else:
            ax.text(v['xy'][0], v['xy'][1], v.get('text', ''), **_text_kw(v))
    else:
        skipped.append('%s (%s)' % (path, kind))


def _apply_axes(ax, parm):
    if not isinstance(parm, dict):
        return
    face = parm.get('faceparm') or {}
    if face.get('title'):
        ax.set_title(face['title'], color=face.get('titleColor'))
    if face.get('axfc'):
        ax.set_facecolor(face['axfc'])
    for L, setlabel, setlim, setscale in (
            ('x', ax.set_xlabel, ax.set_xlim, ax.set_xscale),
            ('y', ax.set_ylabel, ax.set_ylim, ax.set_yscale)):
        a = parm.get(L + 'axisparm') or {}
        loc = a.get(L + 'locator')
        if loc == 'LogLocator':
            setscale('log')
        elif loc == 'SymmetricalLogLocator':
            kw = a.get(L + 'lctvalue') or {}
            setscale('symlog', linthresh=kw.get('linthresh', 1.0), base=kw.get('base', 10))
        if a.get(L + 'label') is not None:
            setlabel(a[L + 'label'], fontsize=a.get('fontsize_' + L + 'l'),
                     color=a.get('fontcolor_' + L + 'l'))
        lim = a.get(L + 'lim')
        if lim is not None and len(lim) == 2:
            setlim(float(lim[0]), float(lim[1]))


def load(path):
    """The first figure of the figure file at `path` as a matplotlib figure."""
    import warnings
    import pandas as pd
    import tables
    from matplotlib.figure import Figure
    warnings.simplefilter('ignore', tables.NaturalNameWarning)
    try:
        hf = pd.HDFStore(path, 'r')
    except Exception as e:
        raise FigureFileError('%s: not a figure file (%s)' % (path, e)) from None
    skipped = []
    try:
        root = hf._handle.root
        groups = [g for g in hf._handle.list_nodes(root, classname='Group')]
        if not groups:
            raise FigureFileError('%s: holds no figure group' % path)
        g = groups[0]
        props = _attr(g, 'figprops', path, {}) or {}
        rows, cols = _attr(g, 'axgs', path, (1, 1))
        wr = _attr(g, 'width_ratios', path, None)
        hr = _attr(g, 'height_ratios', path, None)
        size = props.get('figsize')
        fig = Figure(figsize=(size[0] / CM, size[1] / CM) if size else None,
                     facecolor=props.get('facecolor'))
        gs = fig.add_gridspec(int(rows), int(cols),
                              width_ratios=wr if wr and len(wr) == cols else None,
                              height_ratios=hr if hr and len(hr) == rows else None)
        axeslist = _attr(g, 'axeslist', path)
        made = {}
        for pass_twins in (False, True):
            for name in axeslist:
                try:
                    ag = hf._handle.get_node(g, _escape(name))
                except tables.NoSuchNodeError:
                    raise FigureFileError('%s: the axes group "%s" is missing' % (path, name))
                twin = _attr(ag, 'twinax', path, None)
                if bool(twin) != pass_twins:
                    continue
                if twin:
                    parent = made[twin[0]]
                    ax = parent.twinx() if twin[1] == 'x' else parent.twiny()
                else:
                    cells = _attr(ag, 'gsindexing', path, {'row': (0, 0), 'col': (0, 0)})
                    r0, r1 = cells['row']
                    c0, c1 = cells['col']
                    ax = fig.add_subplot(gs[r0:(r1 if r1 > r0 else r0 + 1),
                                            c0:(c1 if c1 > c0 else c0 + 1)])
                ax.set_label(name)
                made[name] = ax
                for art in _attr(ag, 'artistlist', path, []):
                    try:
                        artg = hf._handle.get_node(ag, _escape(art))
                    except tables.NoSuchNodeError:
                        skipped.append('%s/%s (missing)' % (name, art))
                        continue
                    kind = _attr(artg, 'artisttype', path, '?')
                    info = _attr(artg, 'artistinfo', path, {}) or {}
                    try:
                        _draw_artist(ax, hf, artg, kind, info, skipped)
                    except Exception as e:
                        skipped.append('%s/%s (%s)' % (name, art, e))
                _apply_axes(ax, _attr(ag, 'axesparm', path, None))
        for tname, settings in (_attr(g, 'figtext', path, {}) or {}).items():
            v = settings.get('value') or {}
            t = fig.text(v['xy'][0], v['xy'][1], v.get('text', ''), **_text_kw(v))
            t.set_label(tname)
        if props.get('suptitle'):
            s = props['suptitle']
            fig.suptitle(s.get('text', '') if isinstance(s, dict) else s)
    finally:
        hf.close()
    if skipped:
        print('getfig: not shown: ' + ', '.join(skipped))
    # A figure made outside pyplot gets a canvas so that savefig works.
    from matplotlib.backends.backend_agg import FigureCanvasAgg
    FigureCanvasAgg(fig)
    return fig


# ---- matplotlib -> figure file ---------------------------------------------------------

def _hexa(c):
    from matplotlib.colors import to_hex
    return to_hex(c, keep_alpha=True)


def _face(ax):
    return {'title': ax.get_title(), 'titleColor': _hexa(ax.title.get_color()),
            'fontname_tl': 'DejaVu Sans', 'fontstyle_tl': 'normal', 'fontweight_tl': 'normal',
            'fontsize_tl': float(ax.title.get_fontsize()), 'axfc': _hexa(ax.get_facecolor()),
            'aspecttype': 'auto', 'aspectvalue': 1, 'gridshow': False, 'gridlc': '#b0b0b0ff',
            'gridls': '-', 'gridlw': 0.8, 'lengedShow': ax.get_legend() is not None,
            'lengedloc': 0, 'lgcolor': 'black', 'lgframeon': True, 'lgncol': 1,
            'fontname_lg': 'DejaVu Sans', 'fontsize_lg': 10, 'fontstyle_lg': 'normal',
            'fontweight_lg': 'normal',
            **{side + k: v for side in ('bottom', 'top', 'left', 'right')
               for k, v in (('Vis', ax.spines[side].get_visible()),
                            ('color', _hexa(ax.spines[side].get_edgecolor())),
                            ('loc', ('outward', 0.0)),
                            ('width', float(ax.spines[side].get_linewidth())))}}


def _axis(ax, L, notes):
    axis = ax.xaxis if L == 'x' else ax.yaxis
    scale = axis.get_scale()
    lim = ax.get_xlim() if L == 'x' else ax.get_ylim()
    if scale == 'log':
        loc, lct = 'LogLocator', {'base': 10.0, 'numticks': 'auto'}
    elif scale == 'symlog':
        t = axis.get_transform()
        loc, lct = 'SymmetricalLogLocator', {'linthresh': float(t.linthresh),
                                             'base': float(t.base), 'numticks': 15}
    else:
        if scale != 'linear':
            notes.append('%s: the %s scale "%s" (shown linear)' % (ax.get_label() or 'axes',
                                                                   L, scale))
        loc, lct = 'AutoLocator', {}
    label = axis.label
    T = L + 't'
    return {L + 'label': label.get_text(), L + 'labelloc': 'center',
            'fontname_' + L + 'l': 'DejaVu Sans', 'fontstyle_' + L + 'l': 'normal',
            'fontweight_' + L + 'l': 'normal', 'fontsize_' + L + 'l': float(label.get_fontsize()),
            'fontcolor_' + L + 'l': _hexa(label.get_color()), 'pad_' + L + 'l': 4.0,
            L + 'lim': (float(lim[0]), float(lim[1])), L + 'locator': loc, L + 'lctvalue': lct,
            L + 'mlocator': 'NullLocator', L + 'mlctvalue': {}, L + 'fmt': 'ScalarFormatter',
            L + 'fmtvalue': {}, L + 'axisPos': 'bottom' if L == 'x' else 'left',
            'fontname_' + L + 'tl': 'DejaVu Sans', 'fontstyle_' + L + 'tl': 'normal',
            'fontweight_' + L + 'tl': 'normal', 'fontsize_' + L + 'tl': 10.0,
            'color_' + L + 'tl': '#000000ff', L + 'tl_deg': 0.0, 'prefix_' + L + 'tl': '',
            'suffix_' + L + 'tl': '', 'color_major' + T: '#000000ff', 'color_minor' + T: 'black',
            'direction_major' + T: 'out', 'direction_minor' + T: 'out',
            'length_major' + T: 3.5, 'length_minor' + T: 2.0, 'pad_major' + T: 3.5,
            'width_major' + T: 0.8, 'width_minor' + T: 0.6}


def _linestyle(ls):
    return ls if ls in ('-', '--', '-.', ':', 'None') else '-'


def _marker(m):
    return 'None' if m in (None, '', ' ', 'none') else str(m)


def save(fig, path, name=None):
    """Writes `fig` as a one-figure file at `path`; returns the list of what did not cross."""
    try:
        return _save(fig, path, name)
    finally:
        if os.path.exists(path + '.part'):
            os.remove(path + '.part')


def _save(fig, path, name):
    import numpy as np
    import pandas as pd
    import warnings
    import tables
    from matplotlib.figure import Figure
    from matplotlib.lines import Line2D
    from matplotlib.collections import PathCollection, QuadMesh
    from matplotlib.image import AxesImage
    from matplotlib.patches import Rectangle
    from matplotlib.text import Annotation
    from matplotlib.container import BarContainer
    warnings.simplefilter('ignore', tables.NaturalNameWarning)
    if not isinstance(fig, Figure):
        raise TypeError('addfig takes a matplotlib figure, not ' + type(fig).__name__)
    notes = []
    title = name or fig.get_label() or 'console figure'
    axes = [a for a in fig.axes]
    if not axes:
        raise ValueError('addfig: the figure has no axes')
    rows, cols = 1, 1
    for a in axes:
        ss = a.get_subplotspec()
        if ss is not None:
            rows, cols = ss.get_gridspec().get_geometry()
            break
    names = {}
    for i, a in enumerate(axes):
        names[a] = 'ax%d' % i
    tmp = path + '.part'
    with pd.HDFStore(tmp, 'w') as hf:
        h = hf._handle
        h.root._v_attrs['version'] = '1.0'
        g = h.create_group('/', _escape(title))
        ga = g._v_attrs
        ga['figtype'] = 'customplot'
        ga['figbackend'] = 'mpl'
        ga['figobjtype'] = '2D'
        ga['figurecatalog'] = {'itemname': title}
        w, hgt = fig.get_size_inches()
        sp = fig.subplotpars
        ga['figprops'] = {'figsize': (float(w * CM), float(hgt * CM)),
                          'facecolor': _hexa(fig.get_facecolor()),
                          'height_ratios': [1.0] * int(rows), 'width_ratios': [1.0] * int(cols),
                          'autolayout': True,
                          'top': sp.top, 'bottom': sp.bottom, 'left': sp.left,
                          'right': sp.right, 'hspace': sp.hspace, 'wspace': sp.wspace}
        ga['axgs'] = (int(rows), int(cols))
        ga['width_ratios'] = [1.0] * int(cols)
        ga['height_ratios'] = [1.0] * int(rows)
        ga['axeslist'] = [names[a] for a in axes]
        for a in axes:
            an = names[a]
            ag = h.create_group(g, _escape(an))
            aa = ag._v_attrs
            ss = a.get_subplotspec()
            twin = None
            if ss is not None:
                rs, cs = ss.rowspan, ss.colspan
                for other in axes:
                    if other is a:
                        break
                    if other.get_subplotspec() is not None and \
                            other.get_position().bounds == a.get_position().bounds:
                        if a.get_shared_x_axes().joined(a, other):
                            twin = (names[other], 'x')
                        elif a.get_shared_y_axes().joined(a, other):
                            twin = (names[other], 'y')
                        break
                cells = {'row': (rs.start, rs.stop - 1 if rs.stop - rs.start == 1 else rs.stop),
                         'col': (cs.start, cs.stop - 1 if cs.stop - cs.start == 1 else cs.stop)}
            else:
                notes.append('%s: an axes placed outside a grid (put in the first cell)' % an)
                cells = {'row': (0, 0), 'col': (0, 0)}
            aa['axtype'] = 'default'
            aa['gsindexing'] = cells
            aa['twinax'] = twin
            aa['xshare'] = twin[0] if twin and twin[1] == 'x' else None
            aa['yshare'] = twin[0] if twin and twin[1] == 'y' else None
            aa['axesparm'] = {'type': 'default', 'faceparm': _face(a),
                              'xaxisparm': _axis(a, 'x', notes),
                              'yaxisparm': _axis(a, 'y', notes)}
            artists = []

            def group(base):
                n, k = base, 0
                while n in artists:
                    k += 1
                    n = '%s%d' % (base.rstrip('0123456789'), k)
                artists.append(n)
                return h.create_group(ag, _escape(n)), n

            def xy(grp, x, y):
                hf.put(grp._v_pathname + '/xydata',
                       pd.DataFrame(np.column_stack([np.asarray(x, float),
                                                     np.asarray(y, float)])))

            for ln in a.lines:
                if not isinstance(ln, Line2D):
                    continue
                x, y = ln.get_xdata(), ln.get_ydata()
                tr = ln.get_transform()
                ref = None
                if tr == a.get_xaxis_transform() and len(x) == 2 and x[0] == x[1]:
                    ref = {'linetype': 'VLine', 'pos': float(x[0]), 'min': float(y[0]),
                           'max': float(y[1])}
                elif tr == a.get_yaxis_transform() and len(y) == 2 and y[0] == y[1]:
                    ref = {'linetype': 'HLine', 'pos': float(y[0]), 'min': float(x[0]),
                           'max': float(x[1])}
                elif tr != a.transData:
                    notes.append('%s: a line not in data coordinates' % an)
                    continue
                grp, n = group('infline1' if ref else 'line0')
                if ref is None:
                    xy(grp, x, y)
                parm = {'linelabel': ln.get_label() if not ln.get_label().startswith(
                        '_') else n, 'linewidth': float(ln.get_linewidth()),
                        'linestyle': _linestyle(ln.get_linestyle()),
                        'drawstyle': ln.get_drawstyle(), 'linecolor': _hexa(ln.get_color()),
                        'markerstyle': _marker(ln.get_marker()),
                        'markersize': float(ln.get_markersize()),
                        'markeredgewidth': float(ln.get_markeredgewidth()),
                        'markeredgecolor': _hexa(ln.get_markeredgecolor()),
                        'markerfacecolor': _hexa(ln.get_markerfacecolor()),
                        'fillstyle': ln.get_fillstyle()}
                if ref is None:
                    grp._v_attrs['artistinfo'] = {'objtype': 'Line2d', 'name': n,
                                                  'axobname': an, 'plotparm': parm}
                    grp._v_attrs['artisttype'] = 'Line2d'
                else:
                    grp._v_attrs['artistinfo'] = {'objtype': 'InfLine', 'name': n,
                                                  'axobname': an, 'plotparm': ref,
                                                  'lineparm': parm}
                    grp._v_attrs['artisttype'] = 'InfLine'
            for col in a.collections:
                if isinstance(col, PathCollection):
                    off = col.get_offsets()
                    grp, n = group('sc0')
                    xy(grp, off[:, 0], off[:, 1])
                    fc = col.get_facecolors()
                    ec = col.get_edgecolors()
                    sizes = col.get_sizes()
                    grp._v_attrs['artistinfo'] = {
                        'objtype': 'scatter', 'name': n, 'axobname': an,
                        'plotparm': {'linelabel': n, 'markerstyle': 'o',
                                     'markersize': float(np.sqrt(sizes[0])) if len(sizes)
                                     else 6.0,
                                     'markeredgewidth': 1.0,
                                     'markeredgecolor': _hexa(ec[0]) if len(ec) else '#1f77b4ff',
                                     'markerfacecolor': _hexa(fc[0]) if len(fc) else '#1f77b4ff',
                                     'fillstyle': 'full'}}
                    grp._v_attrs['artisttype'] = 'scatter'
                elif isinstance(col, QuadMesh):
                    z = np.asarray(col.get_array(), dtype=float)
                    if z.ndim != 2:
                        coords = col.get_coordinates()
                        z = z.reshape(coords.shape[0] - 1, coords.shape[1] - 1)
                    grp, n = group('qm1')
                    hf.put(grp._v_pathname + '/z', pd.DataFrame(z))
                    grp._v_attrs['artistinfo'] = {'objtype': 'heatmesh', 'name': n,
                                                  'axobname': an,
                                                  'plotparm': {'cmap': col.get_cmap().name}}
                    grp._v_attrs['artisttype'] = 'heatmesh'
                else:
                    notes.append('%s: a %s' % (an, type(col).__name__))
            for im in a.images:
                if isinstance(im, AxesImage):
                    z = np.asarray(im.get_array(), dtype=float)
                    if z.ndim != 2:
                        notes.append('%s: a colour image (%s)' % (an, 'x'.join(map(str,
                                                                                  z.shape))))
                        continue
                    # Row i is drawn over [i, i+1]; the axes' limits keep the image's
                    # orientation, but not its extent.
                    notes.append('%s: the extent of an image (drawn over its cells)' % an)
                    grp, n = group('qm1')
                    hf.put(grp._v_pathname + '/z', pd.DataFrame(z))
                    grp._v_attrs['artistinfo'] = {'objtype': 'heatmesh', 'name': n,
                                                  'axobname': an,
                                                  'plotparm': {'cmap': im.get_cmap().name}}
                    grp._v_attrs['artisttype'] = 'heatmesh'
            # Histogram bars come back as their bins and heights: the bars themselves.
            inbars = set()
            for cont in a.containers:
                if not isinstance(cont, BarContainer):
                    continue
                rects = [p for p in cont.patches if isinstance(p, Rectangle)]
                if not rects:
                    continue
                inbars.update(id(p) for p in rects)
                horizontal = getattr(cont, 'orientation', 'vertical') == 'horizontal'
                if horizontal:
                    lo = np.array([r.get_y() for r in rects])
                    width = np.array([r.get_height() for r in rects])
                    heights = np.array([r.get_width() for r in rects])
                else:
                    lo = np.array([r.get_x() for r in rects])
                    width = np.array([r.get_width() for r in rects])
                    heights = np.array([r.get_height() for r in rects])
                edges = list(map(float, np.append(lo, lo[-1] + width[-1])))
                grp, n = group('hist0')
                hf.put(grp._v_pathname + '/ydata', pd.Series(lo + width / 2.0))
                hf.put(grp._v_pathname + '/weightdata', pd.Series(heights))
                color = _hexa(rects[0].get_facecolor())
                label = cont.get_label()
                grp._v_attrs['artistinfo'] = {
                    'objtype': 'histpatch', 'name': n, 'initcolor': color,
                    'plotparm': {'bins': edges, 'density': False, 'histtype': 'bar',
                                 'facecolor': color,
                                 'edgecolor': _hexa(rects[0].get_edgecolor()),
                                 'linewidth': float(rects[0].get_linewidth()), 'rwidth': 1,
                                 'orientation': 'horizontal' if horizontal else 'vertical',
                                 'hatch': None,
                                 'label': label if label and not label.startswith('_') else n}}
                grp._v_attrs['artisttype'] = 'histpatch'
            others = []
            for p in a.patches:
                if id(p) in inbars:
                    continue
                tr = p.get_transform()
                verts = getattr(p, 'get_xy', lambda: None)()
                span = None
                if verts is not None and len(verts) >= 4:
                    xs, ys = np.asarray(verts)[:, 0], np.asarray(verts)[:, 1]
                    if tr == a.get_xaxis_transform():
                        span = {'spantype': 'vspan', 'xmin': float(xs.min()),
                                'xmax': float(xs.max()), 'ymin': float(ys.min()),
                                'ymax': float(ys.max())}
                    elif tr == a.get_yaxis_transform():
                        span = {'spantype': 'hspan', 'ymin': float(ys.min()),
                                'ymax': float(ys.max()), 'xmin': float(xs.min()),
                                'xmax': float(xs.max())}
                if span is None:
                    others.append(p)
                    continue
                grp, n = group('infspan1')
                alpha = p.get_alpha()
                grp._v_attrs['artistinfo'] = {
                    'objtype': 'InfSpan', 'name': n, 'axobname': an, 'plotparm': span,
                    'spanparm': {'alpha': 0.5 if alpha is None else float(alpha),
                                 'fc': _hexa(p.get_facecolor())}}
                grp._v_attrs['artisttype'] = 'InfSpan'
            if others:
                notes.append('%s: %d patch(es) outside a histogram' % (an, len(others)))
            for t in a.texts:
                grp, n = group('note0')
                pos = t.xy if isinstance(t, Annotation) else t.get_position()
                value = {'text': t.get_text(), 'xy': (float(pos[0]), float(pos[1])),
                         'color': _hexa(t.get_color()),
                         'fontdict': {'family': t.get_fontfamily()[0],
                                      'style': t.get_fontstyle(),
                                      'weight': str(t.get_fontweight()),
                                      'size': float(t.get_fontsize())},
                         'rotation': float(t.get_rotation()), 'ha': t.get_ha(),
                         'va': t.get_va() if t.get_va() in ('center', 'top', 'bottom',
                                                            'baseline') else 'center'}
                model = 'text'
                if isinstance(t, Annotation):
                    model = 'annotation'
                    tp = t.get_position()
                    value['xytext'] = (float(tp[0]), float(tp[1]))
                    value['arrowprops'] = {'facecolor': '#000000ff', 'edgecolor': '#000000ff',
                                           'arrowstyle': '->', 'connectionstyle': 'arc3',
                                           'shrinkA': 5, 'shrinkB': 5}
                grp._v_attrs['artistinfo'] = {'objtype': 'TextNote', 'name': n, 'axobname': an,
                                              'plotparm': {'model': model,
                                                           'eventsite': list(value['xy']),
                                                           'value': value}}
                grp._v_attrs['artisttype'] = 'TextNote'
            aa['artistlist'] = artists
        figtext = {}
        for i, t in enumerate(fig.texts):
            pos = t.get_position()
            figtext['text%d' % (i + 1)] = {
                'model': 'text', 'eventsite': [float(pos[0]), float(pos[1])],
                'value': {'text': t.get_text(), 'xy': (float(pos[0]), float(pos[1])),
                          'color': _hexa(t.get_color()),
                          'fontdict': {'family': t.get_fontfamily()[0],
                                       'style': t.get_fontstyle(),
                                       'weight': str(t.get_fontweight()),
                                       'size': float(t.get_fontsize())},
                          'rotation': float(t.get_rotation()), 'ha': t.get_ha(),
                          'va': 'center'}}
        ga['figtext'] = figtext
        if fig._suptitle is not None:
            notes.append('the super title')
    os.replace(tmp, path)
    return notes
