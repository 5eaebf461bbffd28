"""Writes small TDMS files for what the two real reference files lack: interleaved data, a
truncated last segment, "same as before" raw indices and carried-over object lists, strings,
timestamps and polynomial scaling. Written by hand from the public TDMS file format description
(no TDMS library is installable here); the expected values are known by construction and
stored beside each file as JSON.

Run: /usr/bin/python3 tools/oracles/tdms_fixtures.py tests/data/fileio/tdms
"""
import json
import struct
import sys
from pathlib import Path

META, NEWOBJ, RAW, INTERLEAVED, BIGENDIAN = 1 << 1, 1 << 2, 1 << 3, 1 << 5, 1 << 6


def s(text, e):
    b = text.encode()
    return struct.pack(e + "I", len(b)) + b


def prop(name, value, e):
    if isinstance(value, bool):
        return s(name, e) + struct.pack(e + "IB", 0x21, value)
    if isinstance(value, int):
        return s(name, e) + struct.pack(e + "Ii", 3, value)
    if isinstance(value, float):
        return s(name, e) + struct.pack(e + "Id", 10, value)
    if isinstance(value, tuple):  # timestamp (seconds since 1904, fraction of 2**64)
        sec, frac = value
        body = struct.pack(e + "qQ", sec, frac) if e == ">" else struct.pack(e + "Qq", frac, sec)
        return s(name, e) + struct.pack(e + "I", 0x44) + body
    return s(name, e) + struct.pack(e + "I", 0x20) + s(value, e)


def obj(path, index, props, e):
    """index: None (no data), 0 (same as before), or (type, count[, string bytes])."""
    out = s(path, e)
    if index is None:
        out += struct.pack(e + "I", 0xFFFFFFFF)
    elif index == 0:
        out += struct.pack(e + "I", 0)
    else:
        t, n = index[0], index[1]
        body = struct.pack(e + "IIQ", t, 1, n)
        if t == 0x20:
            body += struct.pack(e + "Q", index[2])
        out += struct.pack(e + "I", len(body)) + body
    out += struct.pack(e + "I", len(props))
    for k, v in props.items():
        out += prop(k, v, e)
    return out


def segment(toc, objects, raw, big=False, truncate_next=False):
    e = ">" if big else "<"
    if big:
        toc |= BIGENDIAN
    meta = b""
    if toc & META:
        meta = struct.pack(e + "I", len(objects)) + b"".join(objects)
    nxt = 0xFFFFFFFFFFFFFFFF if truncate_next else len(meta) + len(raw)
    lead = b"TDSm" + struct.pack("<I", toc) + struct.pack(e + "IQQ", 4713, nxt, len(meta))
    return lead + meta + raw


def write(folder, name, data, expect):
    (folder / name).write_bytes(data)
    (folder / (name + ".json")).write_text(json.dumps(expect, indent=1))


def main(folder):
    folder = Path(folder)
    e = "<"
    # Interleaved int16 and float32 in two chunks; second segment repeats the index and
    # carries the object list over.
    a = list(range(-3, 3))
    b = [0.5 * i for i in range(6)]
    raw = b"".join(struct.pack("<hf", a[i], b[i]) for i in range(3))
    objs = [obj("/", None, {"title": "interleaved"}, e),
            obj("/'g'", None, {}, e),
            obj("/'g'/'a'", (2, 3), {"wf_increment": 0.001}, e),
            obj("/'g'/'b'", (9, 3), {"wf_increment": 0.001, "unit_string": "V"}, e)]
    data = segment(META | NEWOBJ | RAW | INTERLEAVED, objs, raw)
    raw2 = b"".join(struct.pack("<hf", a[i], b[i]) for i in range(3, 6))
    data += segment(META | RAW | INTERLEAVED, [obj("/'g'/'a'", 0, {}, e), obj("/'g'/'b'", 0, {}, e)], raw2)
    write(folder, "interleaved.tdms", data,
          {"g": {"a": {"dtype": "int16", "values": a}, "b": {"dtype": "float32", "values": b}}})

    # Contiguous float64 over two segments, the second without metadata; the third segment is
    # cut short (next offset unknown) and holds one and a half chunks: the half counts.
    x = [float(i) for i in range(10)]
    objs = [obj("/'run'/'x'", (10, 4), {"wf_increment": 2e-05}, e)]
    data = segment(META | NEWOBJ | RAW, objs, struct.pack("<4d", *x[:4]))
    data += segment(RAW, [], struct.pack("<4d", *x[4:8]))
    data += segment(RAW, [], struct.pack("<2d", *x[8:10]) + b"\x01\x02\x03", truncate_next=True)
    write(folder, "truncated.tdms", data, {"run": {"x": {"dtype": "float64", "values": x}}})

    # Strings, timestamps and a polynomial scale, big-endian.
    e = ">"
    words = ["alpha", "", "Grüße"]
    blob = b"".join(w.encode() for w in words)
    ends, acc = [], 0
    for w in words:
        acc += len(w.encode())
        ends.append(acc)
    sraw = struct.pack(">3I", *ends) + blob
    ts = [(3786912000, 0), (3786912001, 1 << 63)]  # 2024-01-01 00:00:00 UTC and +1.5 s
    traw = b"".join(struct.pack(">qQ", sec, frac) for sec, frac in ts)
    poly = [1, 2, 3]
    praw = struct.pack(">3h", *poly)
    props = {"NI_Number_Of_Scales": 1, "NI_Scale[0]_Scale_Type": "Polynomial",
             "NI_Scale[0]_Polynomial_Coefficients_Size": 3,
             "NI_Scale[0]_Polynomial_Coefficients[0]": 1.0,
             "NI_Scale[0]_Polynomial_Coefficients[1]": 0.5,
             "NI_Scale[0]_Polynomial_Coefficients[2]": 0.25,
             "NI_Scale[0]_Polynomial_Input_Source": 0}
    # Fractions past the microsecond are cut, not rounded: .1234567 s and .9999996 s.
    late, last = (1234567 << 64) // 10**7, (9999996 << 64) // 10**7
    objs = [obj("/", None, {"when": (3786912000, 1 << 62), "late": (3786912000, late),
                            "last": (3786912000, last)}, e),
            obj("/'mixed'/'s'", (0x20, 3, len(sraw)), {}, e),
            obj("/'mixed'/'t'", (0x44, 2), {}, e),
            obj("/'mixed'/'p'", (2, 3), props, e)]
    data = segment(META | NEWOBJ | RAW, objs, sraw + traw + praw, big=True)
    unix = [sec - 2082844800 + frac / 2**64 for sec, frac in ts]
    write(folder, "strings_big.tdms", data,
          {"properties": {"when": "2024-01-01 00:00:00.250000",
                          "late": "2024-01-01 00:00:00.123456",
                          "last": "2024-01-01 00:00:00.999999"},
           "mixed": {"s": {"dtype": "object", "strings": words},
                     "t": {"dtype": "float64", "values": unix},
                     "p": {"dtype": "float64", "values": [1 + 0.5 * v + 0.25 * v * v for v in poly]}}})

    # Names that collide after cleaning: groups "A B" and "AB"; in the group at position 1 two
    # channels that both fall back to "ch1".
    e = "<"
    objs = [obj("/'A B'/'x'", (10, 1), {"fs": 10}, e),
            obj("/'AB'/'Current (pA)'", (10, 1), {"wf_increment": 3e-06}, e),
            obj("/'AB'/'x-y'", (10, 1), {"fs": 7, "NI_UnitDescription": "pA", "unit": "nA"}, e)]
    data = segment(META | NEWOBJ | RAW, objs, struct.pack("<3d", 1.0, 2.0, 3.0))
    write(folder, "names.tdms", data, {"sweeps": ["AB", "AB_1"], "channels": ["ch1", "ch1_1"]})

    # Scale numbers that are not finite read as missing: a scale with a NaN input source takes
    # the raw values, an infinite scale count leaves the channel unscaled.
    nan, inf = float("nan"), float("inf")
    lin = {"NI_Scale[0]_Scale_Type": "Linear", "NI_Scale[0]_Linear_Slope": 2.0,
           "NI_Scale[0]_Linear_Y_Intercept": 1.0}
    objs = [obj("/'odd'/'nan_source'", (2, 3),
                {"NI_Number_Of_Scales": 1, **lin, "NI_Scale[0]_Linear_Input_Source": nan}, e),
            obj("/'odd'/'inf_count'", (2, 3), {"NI_Number_Of_Scales": inf, **lin}, e),
            obj("/'odd'/'poly_source'", (2, 3),
                {"NI_Number_Of_Scales": 1, "NI_Scale[0]_Scale_Type": "Polynomial",
                 "NI_Scale[0]_Polynomial_Coefficients_Size": 2,
                 "NI_Scale[0]_Polynomial_Coefficients[0]": 1.0,
                 "NI_Scale[0]_Polynomial_Coefficients[1]": 0.5,
                 "NI_Scale[0]_Polynomial_Input_Source": -inf}, e)]
    v = [1, 2, 3]
    data = segment(META | NEWOBJ | RAW, objs, struct.pack("<9h", *(v * 3)))
    write(folder, "odd_scales.tdms", data,
          {"odd": {"nan_source": {"dtype": "float64", "values": [1 + 2 * x for x in v]},
                   "inf_count": {"dtype": "int16", "values": v},
                   "poly_source": {"dtype": "float64", "values": [1 + 0.5 * x for x in v]}}})


if __name__ == "__main__":
    main(sys.argv[1])
