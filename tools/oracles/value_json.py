#!/usr/bin/python3
"""Python 3.11's json.loads and json.dumps on a table of cases -> tests/data/value/json.json.

"read": texts with repr(json.loads(text)) and json.dumps of the result (default, indent=2,
ensure_ascii=False), or the error message. "write": tagged values with json.dumps in the same
three forms and indent=0, or the error message; "strict": values dumped with allow_nan=False.

Run with Debian's /usr/bin/python3 from the repository root.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from value_common import tag  # noqa: E402
import numpy as np  # noqa: E402

texts = [
    # what a project archive comment and a figure catalogue hold
    '{\n  "version": "2.0.3",\n  "software": "Orvane",\n  "Author": "lab",\n  "Developer": "x"\n}',
    '{"figtype": "trace", "figurecatalog": {"title": "a\\u00e9", "xlim": [0.0, 1.5e-07], '
    '"n": 3, "on": true, "none": null, "rate": 250000.0}, "figversion": 2}',
    '{"z": 1, "a": 2, "m": {"y": [], "b": {}}}', '{"a":1,"b":2,"a":3}', ' \n\t\r1\n ',
    # numbers
    '0', '-0', '-0.0', '1.5E+3', '1e5', '1E-7', '0.1', '0.30000000000000004', '1e22', '1e16',
    '123456789012345678', '9223372036854775807', '-9223372036854775808', '5e-324',
    '2.2250738585072014e-308', '1.7976931348623157e308', '1e400', '-1e400', '1e-400',
    '-0.000e-999', '0.0000001e-330', '12345e-330', '1.e5', '.5', '1e', '1e+', '01', '-', '-x',
    '+1', '0x10', 'NaN', '-Infinity', 'Infinity', '[NaN, Infinity, -Infinity]', 'nan',
    'Infinity1', '-NaN',
    # literals and texts
    'true', 'false', 'null', 'tru', 'nul', '"abc"', '"\\"\\\\\\/\\b\\f\\n\\r\\t"',
    '"\\u0041\\u00e9\\u4e2d\\ud83d\\ude00"', '"\\ud83d\\u0041"', '"\\udc80\\udcff"', '"é中😀"',
    '"\\u00E9"', '"a\\u0000b"', '"\x7f"',
    # errors and where they are reported
    '', ' ', '[', ']', '[1,]', '[,1]', '{"a":1,}', '{"a" 1}', '{1:2}', "{'a':1}", '[1 2]',
    '"abc', '"a\x01"', '"a\nb"', '"\\x"', '"\\u12"', '"\\u12g4"', '"\\ud83d\\uZZZZ"', '"\\',
    '"\\u1234', '1 2', '[1,2', '{"a"', '{"a":', '{', '{"a":1', '[1,\n 2,\n x]',
    '"é" x', '"中😀" [', '\ufeff1', '[1]]', '{"a":1}}', '[true false]', '{"a":1 "b":2}',
    '[[[]]', '{"a":{"b":[1,{"c":}]}}',
    # Python keeps these; the C++ reader refuses them (no 64-bit form, no UTF-8 form)
    '9223372036854775808', '[-123456789012345678901234567890]', '"\\ud800"', '["a\\udbff"]',
]

values = [None, True, False, 0, -7, 2**63 - 1, -2**63, 0.0, -0.0, 1.5, 0.1, 1e16, 1e22, 1e-7,
          5e-324, 1.7976931348623157e308, float("nan"), float("inf"), float("-inf"), "",
          "plain", "é中😀", '"\\/\b\f\n\r\t', "\x00\x1f\x7f\u2028", [], {}, (), [1, [2, [3]]],
          (1, "a"), {"b": 1, "a": [1.5, None], "c": {}}, {"k": {"k": {"k": []}}},
          [{"a": (1, 2)}, [], {}], {"é": "中"}, b"x", {"a": b"x"},
          np.array([1.0, 2.0])]
strict = [1.5, float("nan"), [float("inf")], {"a": -float("inf")}]


def encodable(t):
    # Texts holding lone surrogates have no UTF-8 form; those entries are left out (None).
    try:
        t.encode("utf-8")
        return t
    except UnicodeEncodeError:
        return None


def outcome(f):
    try:
        return {"r": f()}
    except Exception as e:
        return {"e": str(e)}


read = []
for t in texts:
    try:
        v = json.loads(t)
    except Exception as e:
        read.append({"text": t, "e": str(e)})
        continue
    read.append({"text": t, "repr": repr(v), "dumps": json.dumps(v),
                 "indent2": json.dumps(v, indent=2),
                 "unicode": encodable(json.dumps(v, ensure_ascii=False))})

write = []
for v in values:
    case = {"value": tag(v)}
    for name, kw in [("dumps", {}), ("indent2", {"indent": 2}), ("indent0", {"indent": 0}),
                     ("unicode", {"ensure_ascii": False})]:
        case[name] = outcome(lambda: encodable(json.dumps(v, **kw)))
    write.append(case)

strict_cases = [{"value": tag(v), **outcome(lambda: json.dumps(v, allow_nan=False))}
                for v in strict]

with open("tests/data/value/json.json", "w") as f:
    json.dump({"generator": "tools/oracles/value_json.py", "read": read, "write": write,
               "strict": strict_cases}, f, ensure_ascii=False, indent=0)
