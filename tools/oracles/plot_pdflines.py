"""Sizes of matplotlib's PDF files of long lines, the bound our PDF writer keeps to.

Writes tests/data/plot/pdflines.json: for each case the bytes of matplotlib's savefig(format=
"pdf") of the figure the test draws (6.4 x 4.8 in, one line, default axes). The rows of a
"scrambled" line come in the order (i * 7919) % n. Run with Debian's /usr/bin/python3.
"""
import io
import json
import pathlib

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

out = pathlib.Path(__file__).resolve().parents[2] / "tests/data/plot/pdflines.json"


def size(n, style, alpha):
    r = ((np.arange(n) * 7919) % n).astype(float)
    x = r * 1e-4
    y = np.sin(x * 30) + 0.1 * np.sin(r * 0.37)
    fig, ax = plt.subplots()
    ax.plot(x, y, style, alpha=alpha)
    buf = io.BytesIO()
    fig.savefig(buf, format="pdf")
    plt.close(fig)
    return len(buf.getvalue())


cases = {
    "translucent_dashed_20000": size(20000, "--", 0.4),
    "opaque_dashed_20000": size(20000, "--", None),
}
out.write_text(json.dumps(cases, indent=1) + "\n")
print(cases)
