#!/usr/bin/python3
"""Reads a project file written by Orvane with zipfile and json. Usage: read_orv.py FILE"""
import io
import json
import sys
import zipfile

import tables

with zipfile.ZipFile(sys.argv[1]) as zf:
    comment = zf.comment.decode("utf-8")
    record = json.loads(comment)
    assert list(record) == ["version", "software", "Author", "Developer"], record
    assert record["version"] == "2.4.0" and record["software"] == "Orvane", record
    assert comment.startswith('{\n  "version": "2.4.0",\n  "software"'), comment
    assert comment.isascii()
    assert record["Author"] == "J\u00f6rg", record["Author"]
    assert zf.namelist() == ["Folder1.orvfd", "empty.orvfd"], zf.namelist()
    for info in zf.infolist():
        assert info.compress_type == zipfile.ZIP_STORED, info
    with zipfile.ZipFile(io.BytesIO(zf.read("Folder1.orvfd"))) as inner:
        assert inner.namelist() == ["Data.orvdat", "Table.orvtbz", "Figure.orvfigz"]
        assert all(i.compress_type == zipfile.ZIP_STORED for i in inner.infolist())
        data = inner.read("Data.orvdat")
    with tables.open_file("in-memory.h5", "r", driver="H5FD_CORE", driver_core_image=data,
                          driver_core_backing_store=0) as hf:
        assert list(hf.root._v_attrs.datalist) == ["Data1"]
    with zipfile.ZipFile(io.BytesIO(zf.read("empty.orvfd"))) as inner:
        assert inner.namelist() == ["Data.orvdat", "Table.orvtbz", "Figure.orvfigz"]
print("ok")
