#!/usr/bin/python3
"""Reference results of the expression layer: DataFrame.query (default engine, numexpr when
installed), DataFrame.eval with engine="numexpr" and numexpr.evaluate itself, over one small
frame holding ints, floats with NaN and inf, a float32 column, bools and texts with None.

Run with Debian's interpreter (python3-pandas 1.5.3, python3-numexpr 2.8.4):
    /usr/bin/python3 tools/oracles/expr_cases.py
Writes tests/data/expr/cases.json: {"frame": {name: {"dtype", "values"}}, "cases": [...]}
with one case per (mode, expression). mode "query" gives the kept row labels, "eval" the
value ("dtype", "values") or, for assignments, the frame's column order, dtypes and values,
"numexpr" the value of numexpr.evaluate over the numeric columns. A case that raises has
"error" (the exception class). Floats that JSON cannot hold are the texts "nan", "inf", "-inf".
"""
import json
import math
import os
import warnings

import numexpr as ne
import numpy as np
import pandas as pd

warnings.simplefilter("ignore")
assert pd.__version__ == "1.5.3", pd.__version__
assert ne.__version__.startswith("2.8"), ne.__version__

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "expr")


def frame():
    return pd.DataFrame({
        "A": np.array([1, -7, 3, 0, 5, -2], dtype=np.int64),
        "B": np.array([2, 3, 0, 0, -4, 7], dtype=np.int64),
        "F": np.array([1.5, np.nan, -2.5, 0.0, np.inf, 1e-3]),
        "G": np.array([0.1, -3.0, np.nan, 2.0, -0.0, 7.25]),
        "H": np.array([1.5, 2.0, -0.3, 4.0, np.nan, 0.1], dtype=np.float32),
        "T": np.array([True, False, True, False, True, True]),
        "S": np.array(["a", "b", "a", None, "c", "b"], dtype=object),
        "U": np.array(["x", "b", "z", "w", "c", None], dtype=object),
        "my col": np.array([10.0, 20.0, 30.0, 40.0, 50.0, 60.0]),
    })


def cell(v):
    if v is None:
        return None
    if isinstance(v, (bool, np.bool_)):
        return bool(v)
    if isinstance(v, (int, np.integer)):
        return int(v)
    if isinstance(v, (float, np.floating)):
        f = float(v)
        if math.isnan(f):
            return "nan"
        if math.isinf(f):
            return "inf" if f > 0 else "-inf"
        return f
    return str(v)


def column(values):
    values = np.asarray(values)
    return {"dtype": str(values.dtype), "values": [cell(v) for v in values.tolist()]}


ARITH = [
    "A + B", "A - B * 2", "A * B", "A / B", "A % B", "-7 % A", "A % 3", "F % 2", "-F % 2",
    "G % -1.5", "A // B", "F // 2", "A + 7 // 2", "A ** 2", "A ** 3", "A ** 0", "A ** 0.5",
    "A ** -0.5", "A ** 2.5", "A ** 39", "A ** 51", "F ** 2", "F ** 3", "F ** -2", "F ** 2.5",
    "F ** 51", "G ** B", "3 ** A", "A ** B", "A ** -1", "2 ** 3 ** 2 + A", "-A ** 2",
    "(-A) ** 2", "- 2 ** 2 + A", "2 ** -1 + A", "A / 3", "F / 3", "G / 3.0", "F / G", "A / 0",
    "1 / 0 + A", "(A + B) / 2", "A % 3 + A / 1", "(A % 3) / 1", "A * 2 + 1.5", "A + 2147483648",
    "A * 3000000000", "T + 1", "T + A", "T * F", "T + T", "T * 2147483647 * 2", "H + 1", "H + 1.5",
    "H * A", "H / 2", "A / H", "H ** 2", "H * -1.5", "-A", "+A", "--A", "A - -A", "-T", "~A",
    "~T", "0x10 + A", "0o17 + A", "0b101 + A", "1e-3 * A", "1_000 + A", "1. + A", ".5 * A",
    "A + True", "1 + 2", "7 // 2", "inf + F", "A * 0 + inf", "A << 1",
    "A % 0", "F % 0", "A // 0", "F // 0", "0 ** -1 + A", "A ** 2 ** -1", "-S", "F ** 0", "0 ** F",
    "A ** 0.0", "H ** 0.5", "H % 2", "H // 2", "T / T", "T % 2", "A * 1.0 % 2", "2147483647 + 1", "T / 2", "2 / T", "T / A",
    "T / F", "-T / T", "T // T", "T % T", "T ** T", "-(S)", "-'a' + A", "~S",
    "1e400 * A", "1e-400 + A", "1_0.5_0 + A", "0x_1f + A", "1_ + A", "1._5 + A", "0b_1 + A",
    "1e1_0 + A", "1e_1 + A", "0.000001e-320 + A", "1" + "0" * 400 + "e-100 * A",
    "A - 2 ** 62 * 4",
]
FUNCS = [
    "sin(A)", "cos(F)", "tan(F)", "exp(G)", "log(A)", "log(F)", "log10(G)", "log1p(G)",
    "expm1(F)", "sqrt(A)", "sqrt(F)", "sqrt(T)", "sqrt(H)", "sinh(G)", "cosh(G)", "tanh(F)",
    "arcsin(G)", "arccos(G)", "arctan(F)", "arcsinh(F)", "arccosh(F)", "arctanh(G)",
    "abs(A)", "abs(F)", "abs(-G)", "abs(T)", "floor(F)", "ceil(G)", "ceil(A)", "arctan2(A, B)",
    "arctan2(F, G)", "sin(1) + A", "where(T, A, F)", "fmod(F, 2)", "sum(A)", "sin(A, B)",
    "foo(A)", "__import__('os')", "open('x')", "exec('1')",
    "sin(x=A)", "abs(A, y=1)", "exp(H)", "log1p(H)", "floor(H)", "ceil(T)", "arccosh(A)", "arctan2(H, A)", "where(T, H, A)",
    "where(A > 0, A, H)", "where(F > 0, 1, 0)", "fmod(A, 3)", "fmod(A, B)",
    "sqrt(A ** 2 + B ** 2)", "abs(H)", "sin(sin(F))", "sum(F)", "where(A, 1, 0)", "log(T)",
]
COMPARE = [
    "A > 1", "A < B", "A <= B", "F > 0", "F != F", "F == F", "G >= 0", "F == inf", "A == 1.0",
    "A != 1", "T == True", "T > 0.5", "T == A", "T > T", "A < B < 3", "A < F < G", "1 < A < 5",
    "A == A == A", "H > 1.5", "H == 1.5", "H < 0.1", "1 < 2", "A > 'a'",
    "abs(A - B) > 2", "'a' < S < 'c'", "(A > 1) == T", "T == (A > 1)", "A > 1 == T", "F > -inf",
    "F >= inf", "G == -0.0", "H != H", "A <= B <= 3 < 4", "S < 'b' < U",
]
LOGIC = [
    "A > 1 & B < 3", "A > 1 and B < 3", "A < 1 | A > 2", "A < 1 or A > 2", "(A > 1) & (B < 3)",
    "~(A > 1)", "not A > 1", "not (A > 1) and T", "T & (A > 0)", "T | True", "True | T",
    "T & False", "A > 1 & 2", "A & B", "A > 1 and B", "T and T or not T", "T ^ T",
    "~T & (A > 0)", "not T | T", "A in [1, 3] & B > 0", "A not in [1] | T", "(A in [1, 3]) == T",
    "T & T & ~T", "not not T", "~~T", "F > 0 or G > 0 and T", "(F > 0) ^ T",
]
TEXT = [
    "S == 'a'", "S != 'a'", "'a' == S", "S > 'a'", "S <= 'b'", "S == S", "S == U", "S != U",
    "S < U", "S == 1", "S < 1", "S + 1", "S + S", "A == 'a'", "A != 'a'", "S == \"b\"",
    "U == 'x' | U == 'y'", "S in ['a', 'c']", "S not in ['a', 'c']", "S in ['a']", "'a' in S",
    "S == ['a', 'b']", "S != ['a']", "S", "`my col` > 25", "`my col` + A",
    "S == 'a' and A > 0", "(S == 'a') + 1", "S & T",
]
MEMBER = [
    "A in [1, 3]", "A not in [1, 3]", "A in (1, 3)", "A in (1,)", "A in [1.0]", "A in [True]",
    "T in [True]", "F in [1.5, 0]", "F in [inf]", "A == [1, 3]", "[1, 3] == A", "A != [1, 3]",
    "A in B", "A in 3", "A in []", "A + 1 in [2, 4]", "A in [1, 'a']", "A in [-7, -2]",
]
ERRORS = [
    "", "A +", "A + (B", "A B", "Q + 1", "A + q", "A.real", "A[0]", "lambda x: x",
    "A if T else B", "A is B", "[x for x in A]", "{1: 2}", "A = = B", "A; B", "A += 1",
    "import os", "@x + A", "`nope` + 1", "'abc", "A ++ B", "1 +* 2", "A @ B", "f'{A}'", "b'x' == S",
    "A > None", "1j + A", "A,", "__class__", "A.__class__", "sin.__globals__", "A(1)",
    "A +* B", "A < < B", "(A", "A)", "[A", "A]", "sin(", "sin(A", "sin(A,)", "A !== B", "A === B",
    "`A", "A $ B", "A ? B", "A\\B", "\"unterminated", "A and", "or A", "not", "A in", "A not B",
    "0777 + A", "1e + A", "0x + A", "A..real", "1__0 + A", "A @@ B",
]
ASSIGN = [
    "C = A + B", "C = A", "C = 1", "C = 1.5", "C = True", "C = -1.5", "C = 1 + 2", "ratio = A / B",
    "A = A * 2", "A = A / 2", "A = A > 1", "F = A", "G = F * 2", "C = S == 'a'", "C = S",
    "C = A\nD = C * 2", "A = A * 2\nE = A + 1", "X = A / 2\nY = A % 3", "C = A\n\nD = C + B",
    "C = A\nA + 1", "C = A > 1 & B < 3", "`new col` = A + 1", "C = sin(F) + G ** 2",
    "C = where(T, A, B)",
    "C = A\nC = C + 1", "A = 1", "C = T & (A > 1)", "C = `my col` * 2", "C = S + 'x'",
    "C = 1\nD = C + A", "C = A = B", "1 = A", "C = ", "= A", "C = A\nD = E", "T = ~T", "C = -0.0",
    "C = 'txt'", "C = A in [1, 3]", "C = F != F", "H = H * 2", "C = H + A", "C = A\nC = S",
]
QUERY = [
    "A > 1", "A > 1 & B < 3", "A < 1 or A > 2", "S == 'a'", "S != 'a'", "F > 0", "F != F",
    "not T", "T", "A in [1, 3, 5]", "A + B", "A > 100", "`my col` >= 30", "index > 2",
    "index % 2 == 0", "A > 1 and S == 'b'", "(A > 1) | (F > 0) & T", "C = A", "1 < 2", "",
    "   ", "A > 1\nB > 1", "G / B > 0", "S > 'a'",
    "S == U", "'a' < S < 'c'", "F > 0 or G > 0", "~T", "not (A > 1 or B > 1)", "A == 1.0",
    "`my col` in [10, 30]", "A > 1 == T", "A in [1] or S in ['b']",
]
NUMEXPR = [
    "A + B", "A * 2 + 1", "A / B", "A % B", "F % 2", "A ** 2", "F ** 3", "F ** 2.5", "F ** -1",
    "3 ** A", "A ** -1", "sin(F) + cos(G)", "tan(F)", "where(A > 0, A, 0)", "where(A > 0, 1.5, A)",
    "where(T, 1, 2)", "fmod(F, 2)", "copy(A)", "ones_like(A)", "real(A)", "imag(F)",
    "sum(A)", "sum(F)", "prod(A)", "min(A)", "max(G)", "sum(A) + 1", "sum(T)", "abs(A)",
    "(A > 1) & (B < 3)", "(A > 1) | (B < 3)", "A > 1 & B < 3", "~(A > 1)", "A > 1 and B < 3",
    "not A", "A < B < 3", "A in [1]", "A & B", "A << 1", "A >> 1", "A ^ B", "-A", "-T",
    "H + 1", "H * A", "H / 2", "H * 1.5", "sqrt(H)", "A // 2", "q + 1", "A.real", "2 * 3",
    "1 < 2", "True + A", "(A > 1) & True", "True & (A > 1)", "arctan2(F, G)", "log(A)",
    "complex(A, B)", "contains(A, 1)", "A = B",
    "exp(G)", "expm1(F)", "log1p(G)", "log10(A)", "sqrt(A)", "sqrt(T)", "arcsin(G)", "arccos(G)",
    "arctan(F)", "sinh(G)", "cosh(G)", "tanh(H)", "arcsinh(F)", "arccosh(F)", "arctanh(G)",
    "floor(F)", "ceil(H)", "conj(F)", "abs(H)", "abs(T)", "sin(T)", "where(T, H, F)",
    "where(T, A, H)", "where(T, T, False)", "A % 0", "A / 0", "F % 0", "A ** 0.5", "A ** 4",
    "F ** 0", "F ** 0.5", "F ** -0.5", "H ** 2", "H ** -1", "2147483647 + 1", "2147483647 + A",
    "T + T", "T * 2", "min(A) + max(F)", "sum(A, axis=0)", "prod(F)", "max(H)", "min(T)",
    "fmod(A, 3)", "arctan2(A, B)", "arctan2(H, H)", "log(H)", "log(T)", "A < B", "F == F", "H > 1",
    "T == T", "~T", "~A", "A | B", "A & 3", "-H", "A * 1.5", "sum(A > 1)", "where(A, 1, 0)",
    "contains(A, B)", "A ** B", "B ** A", "F ** G", "round(F)", "A + 2 ** 31", "1e308 * 10 + A",
    "conj(A)", "conj(T)", "real(H)", "imag(A)", "T / T",
    "sum(A, axis=1)", "sum(A, axis=-1)", "prod(F, axis=0)", "min(A, axis=0)", "sum(A, 0)",
    "sin(x=A)", "sum(A, axis=0.5)", "sum(A, ax=0)", "sum(axis=0)", "where(A > 0, A, b=0)",
    "max(H, axis=False)", "sum(A, 0, 1)",
]


def run(fn):
    try:
        return {"output": fn()}
    except Exception as e:  # the class is what the C++ side compares
        return {"error": type(e).__name__}


def eval_case(expr):
    df = frame()
    r = df.eval(expr, engine="numexpr")
    if isinstance(r, pd.DataFrame):
        return {"columns": [str(c) for c in r.columns],
                "frame": {str(c): column(r[c].values) for c in r.columns}}
    if isinstance(r, pd.Series):
        return column(r.values)
    return {"scalar": cell(r), "dtype": str(np.asarray(r).dtype)}


def query_case(expr):
    df = frame()
    r = df.query(expr)
    if not isinstance(r, pd.DataFrame):
        raise TypeError("not a frame")
    if list(r.columns) != list(df.columns):
        raise ValueError("columns changed")
    return {"rows": [int(i) for i in r.index]}


def numexpr_case(expr):
    df = frame()
    local = {c: df[c].values for c in ["A", "B", "F", "G", "H", "T"]}
    r = ne.evaluate(expr, local_dict=local)
    if r.ndim == 0:
        return {"scalar": cell(r[()]), "dtype": str(r.dtype)}
    return column(r)


def main():
    df = frame()
    cases = []
    for expr in ARITH + FUNCS + COMPARE + LOGIC + TEXT + MEMBER + ERRORS + ASSIGN:
        cases.append(dict(mode="eval", expr=expr, **run(lambda: eval_case(expr))))
    for expr in QUERY:
        cases.append(dict(mode="query", expr=expr, **run(lambda: query_case(expr))))
    for expr in NUMEXPR:
        cases.append(dict(mode="numexpr", expr=expr, **run(lambda: numexpr_case(expr))))
    out = {"frame": {str(c): column(df[c].values) for c in df.columns}, "cases": cases}
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "cases.json"), "w") as f:
        json.dump(out, f, indent=0)
        f.write("\n")
    print(len(cases), "cases")


if __name__ == "__main__":
    main()
