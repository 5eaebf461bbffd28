"""Checks files written by the signal model's exports against what pandas, numpy and scipy
write or read for the same arrays; prints a JSON report."""
import io
import json
import sys

import numpy as np
import pandas as pd
import scipy.io

folder = sys.argv[1]
data = np.array([[0.0, 1.5], [0.1, -2.25], [0.2, 1e-05]])
cols = ["Frequenct(Hz)", "PSD($pA^2/Hz$)"]
out = {}
expected_csv = pd.DataFrame(data, columns=cols).to_csv(index=False)
for name in ("d.csv", "d.txt"):
    out[name] = open(f"{folder}/{name}").read() == expected_csv
x = pd.read_excel(f"{folder}/d.xlsx", sheet_name="sheet1")
out["d.xlsx"] = list(x.columns) == cols and np.array_equal(x.values, data)
b = io.BytesIO()
np.save(b, data)
out["d.npy"] = open(f"{folder}/d.npy", "rb").read() == b.getvalue()
m = scipy.io.loadmat(f"{folder}/d.mat")
out["d.mat"] = sorted(k for k in m if not k.startswith("__")) == ["f"] and np.array_equal(m["f"], data)
z = np.load(f"{folder}/z.npy.npz")
out["z.npz"] = sorted(z.files) == ["amp", "rawdata"] and np.array_equal(z["amp"], data) and \
    z["rawdata"].dtype == np.uint8 and list(z["rawdata"]) == [0, 255, 7]
mm = scipy.io.loadmat(f"{folder}/z.mat")
out["z.mat"] = mm["img"].dtype == np.uint8 and mm["img"].tolist() == [[0, 255], [7, 1]] and \
    mm["t"].shape == (1, 3)
print(json.dumps(out))
