#!/usr/bin/python3
"""Python 3.11's format(), str.format and printf-style % on a table of cases
-> tests/data/value/format.json. Errors are recorded by their message; specifier cases are
[value, specifier, {"r": result} or {"e": message}].

Run with Debian's /usr/bin/python3 from the repository root.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from value_common import tag  # noqa: E402
import re  # noqa: E402


def message(e):
    # The one message CPython abbreviates is recorded in the full wording our code uses.
    return re.sub(r"(format spe)c$", r"\1cifier", str(e))


ints = [0, 7, -42, 255, 65, 1234567, -9876543210, 2**63 - 1, True, False]
floats = [0.0, -0.0, 1.5, -2.25, 2.5, 0.125, 3.141592653589793, 1234567.891, 1e16, 1.5e-7,
          0.000123456, 1e100, 123456789.0, -0.0001, 0.5, 1e-5, 99.99, 9.5, float("inf"),
          float("-inf"), float("nan")]
texts = ["", "abc", "é中x", "long text here"]
specs = ["", "d", "5", "<8", ">8", "^9", "=8", "*^9", "é>6", "0>6", "+", "-", " ", "+08", "08",
         "010,", "09,", "08_", ",", "_", ",d", "_x", "_b", "#x", "#X", "#o", "#b", "x", "X", "o",
         "b", "c", "n", "e", "E", ".3e", ".0e", "#.0e", "f", "F", ".2f", ".0f", "#.0f", ".10f",
         "g", "G", ".3g", ".0g", "#g", "#.3g", ".1", ".3", ".17", "%", ".1%", ",.2f", "_.3f",
         "015,.2f", "+.2e", " .1f", "z.1f", "z", "z.0f", "s", ">5s", ".2s", "10.3s", "#", "=",
         ".2d", "+c", "#c", ",x", ",s", ",_", ",,", ".", "abc", "y", "020", "-^12.4g",
         "99999999999999999999", ".99999999999999999999", ".2", "#.1", ".4", "é", "5中", "\x01",
         "éé", ",é", "_o", "#_b", "=+10", "010s", "0=10", "<010", "^+012,.3f", "#010x", "x<+#12_X",
         "010%", ".0%", "#.0%", "z.0e", "z+g", "%>15.3e", ".20g", ".30f", "#.20e", "z#.3g", ".0n"]

spec_cases = []
for v in ints + floats + texts:
    for s in specs:
        try:
            spec_cases.append([tag(v), s, {"r": format(v, s)}])
        except Exception as e:
            spec_cases.append([tag(v), s, {"e": message(e)}])
for v in [None, [1, "a"], (1,), {"k": 1.5}, b"x"]:
    for s in ["", ">5", "s"]:
        try:
            spec_cases.append([tag(v), s, {"r": format(v, s)}])
        except Exception as e:
            spec_cases.append([tag(v), s, {"e": message(e)}])

args = [1, 2.5, "txt", [10, "x"], {"k": "v", "n": 3}, None, -0.0, b"ab", "é中x"]
kwargs = {"name": "pore", "rate": 250000.0, "d": {"a": 1}, "w": 8, "p": 3}
templates = ["{}", "{} {}", "{0} {0}", "{1}{0}", "{name}", "{name!r}", "{0!s:>6}", "{2!a}",
             "{2!r:^9}", "{rate:,.1f}", "{rate:.3e}", "{:{w}.{p}f}", "{:{}}", "{{}} {}",
             "{{{0}}}", "a}}b", "{3[0]}", "{3[1]!r}", "{4[k]}", "{d[a]:03d}", "{5}", "{5!r}",
             "{6:+.1f}", "{6:z.1f}", "{:>{w}}", "{", "}", "{0}{}", "{}{0}", "{a", "{0!x}",
             "{0[0]}", "{9}", "{nope}", "{!r}", "{0:}}", "{3[5]}", "{4[zz]}", "{0.real}",
             "{0!}", "{0!rr}", "x{name:*^10}y", "{:%}", "{1:.0%}", "{:d}", "{2:d}", "{1:x}",
             "{0!}x", "{0!r", "{0!rx}", "{0!r:", "{0[}", "{0:{1}", "{:{:{}}}", "{0!r}}",
             "{0[}]}", "{0!é}", "{99999999999999999999}", "{3[}]}", "{4[}]}", "{0!s}{}",
             "{3[-1]}", "{3[01]}", "{4[n]:>{w}}", "{d[a]!r:{p}}", "{:{}{}}", "{0:{1:{2}}}",
             "{0[0]:", "{3[0]x}", "{name[0]}", "{name!s:.2}", "{{{}}}", "{}}}{{", "{name[x]}",
             "{name[9]}", "{name[3]}", "{7[0]}", "{7[x]}", "{7[5]}", "{8[1]}", "{8[2]}"]
format_cases = []
for t in templates:
    try:
        format_cases.append({"format": t, "result": t.format(*args, **kwargs)})
    except Exception as e:
        format_cases.append({"format": t, "error": message(e)})

percent = [("%d", (1.7,)), ("%x", (1.5,)), ("%s %s", (1,)), ("%s", (1, 2)), ("%(a)s", (1,)),
           ("%y", (1,)), ("%", ()), ("%c", ("ab",)), ("%.3d", (5,)), ("%05.1f%%", (2.25,)),
           ("%-5d|", (3,)), ("%#x", (255,)), ("%+.2e", (12345.6789,)), ("%r", ("a",)),
           ("%a", ("é",)), ("%5s", ("ab",)), ("%.1s", ("ab",)), ("%*d", (5, 3)),
           ("%-*d|", (-5, 3)), ("%.*f", (2, 3.14159)), ("%c", (65,)), ("%c", ("é",)),
           ("%i", (True,)), ("%s", {"a": 1}), ("%(a)s-%(b)05.1f", {"a": 1, "b": 2.25}),
           ("%(zz)s", {"a": 1}), ("%d", ("x",)), ("%e", ("x",)), ("%g", (1e-5,)),
           ("%#g", (1.0,)), ("%G", (1e20,)), ("%d", (float("inf"),)), ("%u", (-3,)),
           ("%o", (8,)), ("%#o", (8,)), ("%10.3F", (float("nan"),)), ("%.1f%%", (99.95,)),
           ("%s", ([1, "a"],)), ("%s", (None,)), ("%r", (b"x",)), ("%5.2e", (0.000123,)),
           ("%+05d", (-7,)), ("% d", (7,)), ("%#.0f", (2.0,)), ("%.0f", (0.5,)),
           ("%ld %hd", (1, 2)), ("abc", (5,)), ("abc", {}), ("%s", 5), ("%s", "x"),
           ("%d%%", (50,)), ("%-8.3s|", ("abcdef",)), ("%08.3f", (-3.14159,)), ("%x", (-255,)),
           ("%X", (3054,)), ("%.2g", (123456.0,)), ("%(a", {"a": 1}), ("%0*d", (6, 42)),
           ("%.15g", (0.1,)), ("%.17g", (0.1,)), ("%s %s %s", ("a", 1, 2.0)),
           ("%\x01", (1,)), ("é%é", (1,)), ("%-5中", (1,)), ("%.99999999999999999999f", (1.0,)),
           ("%99999999999999999999d", (1,)), ("%(a)s %s", {"a": 1}), ("%c", (0x110000,)),
           ("%.0e", (12345.0,)), ("%#o", (-8,)), ("%x", (True,)), ("%s", ()), ("%%", (1,)),
           ("%-05d|", (3,)), ("% 05.1f", (2.5,)), ("%+s", ("a",)), ("%#X", (0,)), ("%5%", ()),
           ("%.3s", (b"abcdef",)), ("%r", ({"k": [1, (2,)]},)), ("%a", ("é中😀",)),
           ("%d", (2**62,)), ("%e", (float("inf"),)), ("%-10.4G|", (1e-10,)), ("%#.3x", (5,)),
           ("%i %u", (1.9, -1.9)), ("%(a)d%%", {"a": 5.5}), ("%()s", {"": "e"}),
           ("%(a)*d", {"a": 1}), ("%s %(a)s", {"a": 1}), ("%z", (1,)), ("%.f", (2.5,)),
           ("%10.f|", (3.5,)), ("%s", ([],)), ("%c", ("",)), ("%c", (-1,)), ("%.2f", ("1",)),
           ("%d", (None,)), ("%*.*f", (8, 2, 3.14159)), ("%-+8.2f|", (1.005,)),
           ("%5%", (1,)), ("%(a)%", {"a": 1}), ("%y", ()), ("%s %(a)s", {"a": 1}), ("x", 5),
           ("%(a)s", {"a": 1, "b": 2}), ("%s", {})]
percent_cases = []
for f, a in percent:
    try:
        percent_cases.append({"format": f, "args": tag(a), "result": f % a})
    except Exception as e:
        percent_cases.append({"format": f, "args": tag(a), "error": message(e)})

with open("tests/data/value/format.json", "w") as f:
    json.dump({"generator": "tools/oracles/value_format.py", "args": tag(args),
               "kwargs": tag(kwargs), "specifier": spec_cases, "format": format_cases,
               "percent": percent_cases}, f, ensure_ascii=False, separators=(",", ":"))
