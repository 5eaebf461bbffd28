#!/usr/bin/python3
"""Writes the fuzz seeds of the project readers into tests/data/project/seeds/{orvdat,orv}.

A data container written as PyTables writes it (write_orvdat.py) and a project file around it,
laid out as the project writer lays it out. Run with Debian's /usr/bin/python3.
"""
import io
import json
import os
import subprocess
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
seeds = os.path.join(here, "..", "..", "tests", "data", "project", "seeds")
os.makedirs(os.path.join(seeds, "orvdat"), exist_ok=True)
os.makedirs(os.path.join(seeds, "orv"), exist_ok=True)
dat = os.path.join(seeds, "orvdat", "pytables.orvdat")
subprocess.run(["/usr/bin/python3", os.path.join(here, "write_orvdat.py"), dat], check=True)
data = open(dat, "rb").read()

inner = io.BytesIO()
with zipfile.ZipFile(inner, "w", zipfile.ZIP_STORED) as zf:
    zf.writestr("Data.orvdat", data)
comment = json.dumps({"version": "2.4.0", "software": "Orvane", "Author": "seed",
                      "Developer": "seed"}, indent=2)
with zipfile.ZipFile(os.path.join(seeds, "orv", "project.orv"), "w", zipfile.ZIP_STORED) as zf:
    zf.comment = comment.encode()
    zf.writestr("Folder1.orvfd", inner.getvalue())
