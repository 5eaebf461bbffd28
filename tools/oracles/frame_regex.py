#!/usr/bin/python3
"""Python re results for the frame layer's regular expressions: tests/data/frame/regex.json.

Run with Debian's interpreter and pandas 1.5.3: /usr/bin/python3 tools/oracles/frame_regex.py
"""
import json
import os
import re

# (pattern, ignorecase, text, template, count)
CASES = [
    (r"(?P<y>\d{4})-(?P<m>\d\d)", False, "on 2024-05 and 1999-12", r"\g<m>/\g<y>", 0),
    (r"(\w+) (\w+)", False, "hello world, big sky", r"\2 \1", 1),
    (r"(?P<w>\w)(?P=w)", False, "aabbcd eef", r"[\g<w>]", 0),
    (r"(a)(b)?", False, "ab a ab", r"<\1\2>", 0),
    (r"(?<=\$)\d+", False, "cost $12, $7 or 30", "N", 0),
    (r"(?<!-)\b\d+", False, "-3 4 -55 66", r"#\g<0>", 0),
    (r"(?i)abc", False, "ABC abc aBc", "x", 0),
    (r"abc", True, "ABC abc aBc", "x", 2),
    (r"(?s)a.b", False, "a\nb axb", "_", 0),
    (r"(?m)^\w", False, "one\ntwo\nthree", r"\g<0>\g<0>", 0),
    (r"(?x) a b  # spaced", False, "ab a b", "X", 0),
    (r"\w+", False, "héllo wörld ñ_9 ☃", r"<\g<0>>", 0),
    (r"\d+", False, "12 ٣٤ 5", "D", 0),
    (r"\s+", False, "a\u00a0b\u2003c  d", "_", 0),
    (r"\Aab", False, "abab", "X", 0),
    (r"ab\Z", False, "abab\n", "X", 0),
    (r"ab$", False, "abab\n", "X", 0),
    (r"x*", False, "abxd", "-", 0),
    (r"x*", False, "axxb", "-", 2),
    (r"\b", False, "ab cd", "|", 0),
    (r"", False, "abc", "-", 0),
    (r"a|", False, "bab", "<\\g<0>>", 0),
    (r"[\b]", False, "a\bb", "B", 0),
    (r"[]a]", False, "]a[", "_", 0),
    (r"[[:alpha:]]", False, "a:[]", "_", 0),
    (r"\x41\u00e9\U0001F600\101\0", False, "Aé😀A\0!", "ok", 0),
    (r"😀(.)", False, "x😀y😀z", r"\1", 0),
    (r"(\d)", False, "a1b2", r"\\n\n\t\&\1", 0),
    (r"(?P<a>.)(?P<b>.)", False, "abcd", r"\g<b>\g<a>\g<2>", 0),
    (r"((a)|b)+", False, "abab c", r"[\1|\2]", 0),
    (r"(?:ab)+?", False, "ababab", "X", 0),
    (r"a{2,}", False, "a aa aaaa", "X", 0),
    (r"a{,2}", False, "aaa", "X", 0),
    (r"\.", False, "a.b.c", ",", 0),
    (r"[^\W\d]+", False, "ab12cd_3", "w", 0),
    (r"(?i:A)b", False, "ab Ab AB", "X", 0),
    (r"(?>a+)b", False, "aaab", "X", 0),
    (r"(a)(?(1)b|c)", False, "ab c ac", "X", 0),
    (r"\v", False, "a\x0bb\nc", "V", 0),
    (r"(?m)^", False, "a\nb\n", ">", 0),
    (r"(?m)^$", False, "\n\n", "E", 0),
    (r"\s[\s]\S", False, "a\x1c\x1fb \x1d", "_", 0),
]

SPLITS = [
    (r",\s*", "a, b,c,,d", 0),
    (r"(,)", "a,b,c", 0),
    (r"(,)|(;)", "a,b;c", 0),
    (r"x*", "axbc", 0),
    (r"\b", "ab cd", 0),
    (r"", "abc", 0),
    (r"\s+", "  a b  c ", 2),
    (r"\d", "a1b2c3", 1),
    (r"-", "---", 0),
]

FULL = [
    (r"a|ab", "ab"), (r"\d+", "123"), (r"\d+", "123x"), (r"(?x) a b # c", "ab"), (r"a$", "a\n"),
]

BAD_PATTERNS = [
    "a**", "*a", "a{2}{3}", "(?<=a+)b", "a(?i)b", "(?P=x)", "(?P<a>x)(?P=b)", r"\3", "[a",
    "(a", "((a", "a)", "(?<n>a)", r"\q", r"[\q]", "x\\", "(?L)x", r"\u12", "a{3,2}",
    "(?P<1>a)", r"(a)\2", "(?P<a>x)(?P<a>y)",
]

BAD_TEMPLATES = [
    (r"(a)", r"\3"), (r"(a)", r"\g<x>"), (r"(a)", r"\q"), (r"(a)", r"\g<2>"), (r"(a)", "\\"),
    (r"(a)", r"\g<1"), (r"(a)", r"\g1"), (r"(a)", r"\g<>"), (r"(a)", r"\g<-1>"),
]


# pandas on top: Series.str.split(pat, n, expand=True) and DataFrame.replace(regex=True).
FRAME_TEXTS = ["a1b22c", "x;y,z", "2024-05-06", "héllo wörld", ""]
FRAME_SPLITS = [(r"\d+", -1), (r"(,)|(;)", -1), (r"(?<=\d)-", 1), (r"\s*", -1)]
FRAME_REPLACES = [(r"(?P<y>\d{4})-(\d\d)", r"\2/\g<y>"), (r"(?i)[A-Z]\b", "#"),
                  (r"\w+\Z", r"<\g<0>>"), (r"x*", "-")]


def frame_cases():
    import pandas as pd
    texts = pd.Series(FRAME_TEXTS, dtype=object)
    rows = lambda df: [[None if v is None or v != v else v for v in r] for r in df.values.tolist()]
    splits = [{"pattern": p, "n": n, "rows": rows(texts.str.split(p, n=n, expand=True))}
              for p, n in FRAME_SPLITS]
    replaces = [{"pattern": p, "template": t,
                 "column": pd.DataFrame({"a": texts}).replace(p, t, regex=True)["a"].tolist()}
                for p, t in FRAME_REPLACES]
    return {"texts": FRAME_TEXTS, "splits": splits, "replaces": replaces}


def spans(rx, text):
    return [[list(m.span(g)) for g in range(rx.groups + 1)] for m in rx.finditer(text)]


def main():
    out = {"cases": [], "splits": [], "full": [], "bad_patterns": [], "bad_templates": []}
    for pat, icase, text, tmpl, count in CASES:
        rx = re.compile(pat, re.I if icase else 0)
        out["cases"].append({"pattern": pat, "ignorecase": icase, "text": text,
                             "template": tmpl, "count": count,
                             "sub": rx.sub(tmpl, text, count=count),
                             "search": rx.search(text) is not None, "spans": spans(rx, text)})
    for pat, text, n in SPLITS:
        out["splits"].append({"pattern": pat, "text": text, "maxsplit": n,
                              "parts": re.split(pat, text, maxsplit=n)})
    for pat, text in FULL:
        m = re.fullmatch(pat, text)
        out["full"].append({"pattern": pat, "text": text, "span": list(m.span()) if m else None})
    for pat in BAD_PATTERNS:
        try:
            re.compile(pat)
            raise SystemExit("accepted: " + pat)
        except re.error as e:
            out["bad_patterns"].append({"pattern": pat, "error": str(e)})
    for pat, tmpl in BAD_TEMPLATES:
        try:
            re.sub(pat, tmpl, "a")
            raise SystemExit("accepted: " + tmpl)
        except re.error as e:
            out["bad_templates"].append({"pattern": pat, "template": tmpl, "error": str(e)})
        except IndexError as e:
            out["bad_templates"].append({"pattern": pat, "template": tmpl,
                                         "error": e.args[0]})
    out["frame"] = frame_cases()
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "..", "tests", "data", "frame", "regex.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
