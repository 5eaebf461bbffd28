#!/usr/bin/python3
"""Python's repr() and str() of plain values -> tests/data/value/repr.json.

Run with Debian's /usr/bin/python3 from the repository root.
"""
import json
import math

from value_common import tag

values = [
    None, True, False, 0, -7, 2**63 - 1, -2**63,
    0.0, -0.0, 1.0, -1.5, 0.1, 1 / 3, 2 / 3, 1e16, 1e15, 123456789012345678.0, 1e-4, 1e-5,
    0.00012345, 1.5e-7, 5e-324, 1.7976931348623157e308, 2.5e100, 1e22, 9007199254740993.0,
    float("inf"), float("-inf"), float("nan"), 100.0, 1234.5678, 0.30000000000000004,
    "", "a", "it's", 'say "hi"', "both ' and \"", "tab\tnew\nret\r", "back\\slash",
    "\x00\x07\x1f\x7f", "\x80\x9f\xa0\xad", "é ü ñ", "µA", "中文", "\u2028\u200b\ufeff",
    "\U0001F600", "\U000E0001", "\ue000", "\ud7ff",
    b"", b"abc", b"it's", b"\x00\xff\n\t\\", b"'\"",
    [], [1, "a", None], (), (1,), (1, 2), ((),), {}, {"a": 1, "b": [1.0, (2,)]},
    {"z": None, "a": {"nested": True}}, [[], {}, ()], ("x", b"y", 1.0, False),
]

cases = [{"value": tag(v), "repr": repr(v), "str": str(v)} for v in values]
with open("tests/data/value/repr.json", "w") as f:
    json.dump({"generator": "tools/oracles/value_repr.py", "cases": cases}, f, indent=1)
