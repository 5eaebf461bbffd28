#!/usr/bin/python3
"""A MAT file of one cell variable as scipy's savemat writes a sheet of mixed cells: a float,
an int, a text of two CJK characters and a flag (tests/data/sheet/mat_cells.mat), for the
MATLAB export test. Run with Debian's /usr/bin/python3."""
import os

import numpy as np
import scipy.io as sio

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "sheet", "mat_cells.mat")

cells = np.empty((2, 2), dtype=object)
cells[0, 0], cells[1, 0] = 1.5, 7
cells[0, 1], cells[1, 1] = "电流", True
sio.savemat(OUT, {"Sheet1": cells})
