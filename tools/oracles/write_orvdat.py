#!/usr/bin/python3
"""Writes a data container the way PyTables writes it, for the reader's interop test.

Usage: write_orvdat.py FILE [percent]. Run with Debian's /usr/bin/python3 (python3-tables).
With "percent": a recording "Rec 5%" (sweep "sweep0", channel "I 5%") and a spectrum "S%"
(frame "f%"), every name used unchanged as its node's, as PyTables stores them.
A recording "Data2" (two sweeps of two float32 channels) and a spectrum "Spec" (one frame of
two uint16 regions over a float64 wavelength axis), listed in that order in "datalist".
A channel "a/b" and a region "50%" sit in nodes with "/" and "%" escaped ("a%2Fb", "50%25");
their information attributes carry the real names.
"""
import sys

import numpy as np
import tables

path = sys.argv[1]
filters = tables.Filters(complib="blosc", complevel=9)
if sys.argv[2:] == ["percent"]:
    with tables.open_file(path, mode="w") as hf:
        hf.root._v_attrs.datalist = ["Rec 5%", "S%"]
        g = hf.create_group("/", "Rec 5%", filters=filters)
        g._v_attrs.fileinfo = {"filename": "rec.dat"}
        g._v_attrs.orvtype = "sampleData"
        g._v_attrs.sweeplist = ["sweep0"]
        sg = hf.create_group(g, "sweep0", filters=filters)
        sg._v_attrs.channellist = ["I 5%"]
        hf.create_array(sg, "I 5%", obj=np.array([1.0, 2.0]))
        sg._v_attrs["I 5%"] = {"channelname": "I 5%", "unit": "pA"}
        s = hf.create_group("/", "S%", filters=filters)
        s._v_attrs.fileinfo = {"filename": "s.spe"}
        s._v_attrs.orvtype = "speData"
        hf.create_array(s, "wavelength", obj=np.array([500.0, 501.0]))
        s._v_attrs.framelist = ["f%"]
        fg = hf.create_group(s, "f%", filters=filters)
        hf.create_array(fg, "roi", obj=np.ones((1, 2), dtype=np.uint16))
        fg._v_attrs["roi"] = {"x": "0"}
    sys.exit(0)
with tables.open_file(path, mode="w") as hf:
    hf.root._v_attrs.datalist = ["Data2", "Spec"]
    g = hf.create_group("/", "Data2", filters=filters)
    g._v_attrs.fileinfo = {"filename": "trace.xdat", "filedate": "20240105", "fs": 250000.0}
    g._v_attrs.orvtype = "sampleData"
    g._v_attrs.sweeplist = ["sweep1", "sweep0"]
    for k, sweep in enumerate(["sweep1", "sweep0"]):
        sg = hf.create_group(g, sweep, filters=filters)
        sg._v_attrs.channellist = ["Voltage", "Current", "a/b"]
        for c, ch in enumerate(["Voltage", "Current", "a/b"]):
            data = (np.arange(5, dtype=np.float32) + 10 * k + 100 * c)
            hf.create_array(sg, ch.replace("/", "%2F"), obj=data)
            sg._v_attrs[ch] = {"channelname": ch, "unit": "mV" if c == 0 else "pA",
                               "offset": 0.0, "fs": 250000.0, "lowpassfilter": 10000.0,
                               "scale": np.float64(1.5)}
    s = hf.create_group("/", "Spec", filters=filters)
    s._v_attrs.fileinfo = {"filename": "cam.spe", "senserPixel": 6}
    s._v_attrs.orvtype = "speData"
    hf.create_array(s, "wavelength", obj=np.linspace(500.0, 505.0, 6))
    s._v_attrs.framelist = ["frame0"]
    fg = hf.create_group(s, "frame0", filters=filters)
    for r, roi in enumerate(["roi1", "roi0", "50%"]):
        hf.create_array(fg, roi.replace("%", "%25"), obj=np.full((2, 3), r + 1, dtype=np.uint16))
        fg._v_attrs[roi] = {"x": "0", "width": "6", "xBinning": "2"}
