#!/usr/bin/python3
"""Tick locations and labels for src/lib/plot's locators, formatters and scales: matplotlib 3.6.3.

Writes tests/data/plot/ticks.json. Every case is evaluated on a real x axis of a default figure
(6.4 x 4.8 in at 100 dpi), so 'auto' tick counts, view intervals and offsets are matplotlib's
own; the axis's tick space is recorded with each case. Cases:
  locators:   locator (name, params) x scale x view range -> tick locations
  formatters: formatter (name, params) x scale x view range -> locations from the scale's
              default major locator, labels (format_ticks) and the offset text
Run: /usr/bin/python3 tools/oracles/plot_ticks.py
"""
import json
import os
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.ticker as mt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
warnings.simplefilter("ignore")
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")

LINEAR = [(0, 1), (-1, 1), (0, 10), (0.1, 0.7), (-3.7, 12.9), (1e6, 1e6 + 10),
          (100000, 100010), (-1e-7, 3e-7), (1e-9, 5e-9), (12345.6, 12349.9), (0, 1e8),
          (-250, 1250), (10, 0), (0.998, 1.002), (-1e10, 1e10), (-5e-3, -1e-3),
          (3.5, 3.5 + 1e-12), (-1000010, -1000000), (0, 0.003), (7, 8)]
LOG = [(1, 1000), (0.01, 50), (1e-8, 1e3), (3, 7), (1, 1e30), (0.5, 2), (20, 80),
       (1e-3, 1e-1)]
SYMLOG = [(-100, 100), (-1, 1000), (0.5, 1e4), (-1e5, -10), (-0.5, 0.5), (-3, 7)]

LOCATORS = {
    "linear": [("AutoLocator", {}), ("MaxNLocator", {"nbins": 5}),
               ("MaxNLocator", {"nbins": 4, "integer": True}),
               ("MaxNLocator", {"nbins": 6, "steps": [1, 2, 5, 10], "prune": "both"}),
               ("MaxNLocator", {"nbins": 7, "symmetric": True}),
               ("MaxNLocator", {"nbins": "auto", "min_n_ticks": 4, "prune": "lower"}),
               ("MultipleLocator", {"base": 0.25}), ("MultipleLocator", {"base": 2.5}),
               ("LinearLocator", {"numticks": 5}), ("LinearLocator", {}),
               ("FixedLocator", {"locs": [-3, -1, 0, 0.5, 2, 4, 8], "nbins": 3}),
               ("FixedLocator", {"locs": [0.1, 0.3]}), ("NullLocator", {}),
               ("AutoMinorLocator", {}), ("AutoMinorLocator", {"n": 3})],
    "log": [("LogLocator", {}), ("LogLocator", {"subs": "auto"}),
            ("LogLocator", {"subs": [1.0, 2.0, 5.0]}), ("LogLocator", {"base": 2}),
            ("LogLocator", {"numticks": 4}), ("LogLocator", {"subs": "all"}),
            ("MaxNLocator", {"nbins": 5})],
    "symlog": [("SymmetricalLogLocator", {"linthresh": 1, "base": 10}),
               ("SymmetricalLogLocator", {"linthresh": 2, "base": 2, "subs": [1.0, 1.5]}),
               ("SymmetricalLogLocator", {"linthresh": 1, "base": 10, "subs": [1.0, 2.0, 5.0]})],
}

FORMATTERS = {
    "linear": [("ScalarFormatter", {}), ("ScalarFormatter", {"useMathText": True}),
               ("ScalarFormatter", {"useOffset": False}),
               ("ScalarFormatter", {"scientific": False}),
               ("ScalarFormatter", {"powerlimits": [-2, 2]}),
               ("ScalarFormatter", {"powerlimits": [3, 3]}),
               ("FormatStrFormatter", {"fmt": "%.2f"}), ("FormatStrFormatter", {"fmt": "%d s"}),
               ("StrMethodFormatter", {"fmt": "{x:.1f} V"}),
               ("StrMethodFormatter", {"fmt": "{pos}:{x:,.0f}"}),
               ("PercentFormatter", {}), ("PercentFormatter", {"xmax": 1}),
               ("PercentFormatter", {"xmax": 1, "decimals": 1, "symbol": " pct"}),
               ("EngFormatter", {"unit": "Hz"}), ("EngFormatter", {"places": 1, "sep": ""}),
               ("EngFormatter", {"unit": "V", "places": 2}),
               ("NullFormatter", {}), ("FixedFormatter", {"seq": ["a", "b", "c"]})],
    "log": [("LogFormatterSciNotation", {}), ("LogFormatterMathtext", {}),
            ("LogFormatter", {}), ("LogFormatterExponent", {}),
            ("LogFormatterSciNotation", {"labelOnlyBase": True}),
            ("ScalarFormatter", {})],
    "symlog": [("LogFormatterSciNotation", {"linthresh": 1}),
               ("LogFormatter", {"linthresh": 1})],
}


def make_locator(name, p):
    p = dict(p)
    if name == "AutoLocator":
        return mt.AutoLocator()
    if name == "FixedLocator":
        return mt.FixedLocator(p.pop("locs"), **p)
    if name == "SymmetricalLogLocator":
        return mt.SymmetricalLogLocator(**p)
    return getattr(mt, name)(**p)


def make_formatter(name, p):
    p = dict(p)
    if name == "ScalarFormatter":
        f = mt.ScalarFormatter(useOffset=p.pop("useOffset", None),
                               useMathText=p.pop("useMathText", None))
        if "scientific" in p:
            f.set_scientific(p.pop("scientific"))
        if "powerlimits" in p:
            f.set_powerlimits(p.pop("powerlimits"))
        return f
    if name == "FixedFormatter":
        return mt.FixedFormatter(p["seq"])
    return getattr(mt, name)(**p)


def axis_for(scale, vmin, vmax):
    fig, ax = plt.subplots()
    if scale == "log":
        ax.set_xscale("log")
    elif scale == "symlog":
        ax.set_xscale("symlog", linthresh=1)
    ax.set_xlim(vmin, vmax)
    return fig, ax


def ranges(scale):
    return {"linear": LINEAR, "log": LOG, "symlog": SYMLOG}[scale]


def locator_cases():
    out = []
    for scale, locs in LOCATORS.items():
        for name, params in locs:
            for vmin, vmax in ranges(scale):
                if name == "MultipleLocator" and abs(vmax - vmin) / params["base"] > 1000:
                    continue  # matplotlib would allocate every tick
                fig, ax = axis_for(scale, vmin, vmax)
                loc = make_locator(name, params)
                if name == "AutoMinorLocator":
                    ax.xaxis.set_minor_locator(loc)
                    ticks = loc()  # raw, before the axis drops those on major ticks
                else:
                    ax.xaxis.set_major_locator(loc)
                    try:
                        ticks = loc()
                    except ValueError as e:
                        ticks = None
                out.append({"scale": scale, "locator": name, "params": params,
                            "view": list(ax.get_xlim()),
                            "tick_space": ax.xaxis.get_tick_space(),
                            "locs": None if ticks is None else [float(t) for t in ticks]})
                plt.close(fig)
    return out


def formatter_cases():
    out = []
    for scale, fmts in FORMATTERS.items():
        for name, params in fmts:
            for vmin, vmax in ranges(scale):
                fig, ax = axis_for(scale, vmin, vmax)
                f = make_formatter(name, params)
                ax.xaxis.set_major_formatter(f)
                locs = ax.xaxis.get_majorticklocs()
                labels = f.format_ticks(locs)
                out.append({"scale": scale, "formatter": name, "params": params,
                            "view": list(ax.get_xlim()),
                            "tick_space": ax.xaxis.get_tick_space(),
                            "locs": [float(t) for t in locs], "labels": labels,
                            "offset": f.get_offset()})
                plt.close(fig)
    return out


def category_case():
    fig, ax = plt.subplots()
    ax.bar(["low", "mid", "high", "mid"], [1, 2, 3, 4])
    locs = ax.xaxis.get_majorticklocs()
    labels = ax.xaxis.get_major_formatter().format_ticks(locs)
    out = {"data": ["low", "mid", "high", "mid"], "locs": [float(t) for t in locs],
           "labels": labels, "locator": type(ax.xaxis.get_major_locator()).__name__,
           "formatter": type(ax.xaxis.get_major_formatter()).__name__}
    plt.close(fig)
    return out


def main():
    result = {"locators": locator_cases(), "formatters": formatter_cases(),
              "category": category_case()}
    with open(os.path.join(OUT, "ticks.json"), "w") as f:
        json.dump(result, f, ensure_ascii=False, indent=0)


main()
