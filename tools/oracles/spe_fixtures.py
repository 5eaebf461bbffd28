"""SPE fixtures from the published layout: a version 3 file (4100-byte header, two frames of
one 4 x 2 uint16 region, XML footer with the frame and region blocks, a full-sensor wavelength
calibration, the sensor mapping and the creation time) and a version 2 file (float32 frames of
two ROIs, a polynomial wavelength calibration in the header). Expected values are known by
construction.

Run: /usr/bin/python3 tools/oracles/spe_fixtures.py tests/data/fileio/spe
"""
import json
import struct
import sys
from pathlib import Path


def header():
    return bytearray(4100)


def v3(folder):
    h = header()
    struct.pack_into("<H", h, 42, 4)
    struct.pack_into("<H", h, 656, 2)
    struct.pack_into("<h", h, 108, 3)
    struct.pack_into("<i", h, 1446, 2)
    struct.pack_into("<f", h, 1992, 3.0)
    frames = [[[1, 2, 3, 4], [5, 6, 7, 8]], [[10, 20, 30, 40], [50, 60, 70, 65535]]]
    data = b"".join(struct.pack("<8H", *(v for row in f for v in row)) for f in frames)
    wl = [500.0 + 0.5 * i for i in range(10)]
    footer = (
        '<?xml version="1.0" encoding="utf-8"?>'
        '<SpeFormat version="3.0" xmlns="http://www.princetoninstruments.com/spe/2009">'
        '<DataFormat><DataBlock type="Frame" version="3.0" count="2" '
        'pixelFormat="MonochromeUnsigned16" size="16" stride="16">'
        '<DataBlock type="Region" count="1" width="4" height="2" size="16" stride="16"/>'
        "</DataBlock></DataFormat>"
        '<Calibrations><WavelengthMapping id="1"><Wavelength>'
        + ",".join(repr(w) for w in wl)
        + "</Wavelength></WavelengthMapping>"
        '<SensorInformation id="2" width="10" height="4"/>'
        '<SensorMapping id="3" x="2" y="0" width="8" height="4" xBinning="2" yBinning="2"/>'
        "</Calibrations>"
        '<DataHistories><DataHistory><Origin software="x" created="2021-03-04T10:11:12.5+01:00"/>'
        "</DataHistory></DataHistories></SpeFormat>"
    ).encode()
    struct.pack_into("<Q", h, 678, 4100 + len(data))
    (folder / "v3.spe").write_bytes(bytes(h) + data + footer)
    return {"v3.spe": {"version": 3.0, "dtype": "uint16", "frames": frames, "wavelength": wl,
                       "sensor": [10, 4], "roi": {"x": 2, "y": 0, "width": 8, "height": 4,
                                                   "xBinning": 2, "yBinning": 2},
                       "date": "2021-03-04", "time": "10:11:12"}}


def v2(folder):
    h = header()
    struct.pack_into("<H", h, 6, 6)      # xDimDet
    struct.pack_into("<H", h, 18, 2)     # yDimDet
    struct.pack_into("<f", h, 10, 0.25)  # exposure
    h[20:29] = b"05Mar2024"
    h[172:178] = b"090703"
    struct.pack_into("<h", h, 108, 0)    # float32
    struct.pack_into("<H", h, 42, 3)
    struct.pack_into("<H", h, 656, 1)
    struct.pack_into("<i", h, 1446, 2)
    struct.pack_into("<f", h, 1992, 2.5)
    struct.pack_into("<h", h, 1510, 2)   # two ROIs: columns 1-3 and 4-6, one row each
    struct.pack_into("<6H", h, 1512, 1, 3, 1, 1, 1, 1)
    struct.pack_into("<6H", h, 1524, 4, 6, 1, 2, 2, 1)
    h[3101] = 1                          # linear calibration: 400 + 2 * pixel
    struct.pack_into("<6d", h, 3263, 400.0, 2.0, 0, 0, 0, 0)
    frames = [[[1.5, 2.5, 3.5]], [[-1.0, 0.0, 1.0]]]
    rois = [[[0.5, 0.25, 0.125]], [[9.0, 8.0, 7.0]]]
    data = b""
    for f, r in zip(frames, rois):
        data += struct.pack("<3f", *f[0]) + struct.pack("<3f", *r[0])
    (folder / "v2.spe").write_bytes(bytes(h) + data)
    return {"v2.spe": {"version": 2.5, "dtype": "float32", "frames": frames, "second": rois,
                       "wavelength": [400.0 + 2 * (p + 1) for p in range(6)], "sensor": [6, 2],
                       "date": "2024-03-05", "time": "09:07:03", "exposure": 0.25}}


def lightfield(folder):
    """A footer laid out as the acquisition software writes it, on one line, for the text
    utilities: laser line, exposure in ms, centre wavelength, background flag, grating."""
    h = header()
    struct.pack_into("<H", h, 42, 3)
    struct.pack_into("<H", h, 656, 1)
    struct.pack_into("<h", h, 108, 0)
    struct.pack_into("<i", h, 1446, 2)
    struct.pack_into("<f", h, 1992, 2.96)  # rounds to 3.0: the footer branch
    data = struct.pack("<6f", 0.5, 1.0, 785.0, 1e-05, -2.5, 3.25)
    footer = (
        '<?xml version="1.0" encoding="utf-8"?><SpeFormat version="3.0" '
        'xmlns="http://www.princetoninstruments.com/spe/2009"><DataFormat>'
        '<DataBlock type="Frame" count="2" pixelFormat="MonochromeFloating32" '
        'size="12" stride="12"><DataBlock type="Region" count="1" width="3" height="1" '
        'size="12" stride="12"/></DataBlock></DataFormat><Calibrations>'
        '<WavelengthMapping id="1"><Wavelength xml:space="preserve">500.1234,501.5678,502.9999,'
        "504.5</Wavelength></WavelengthMapping>"
        '<SensorInformation id="2" width="3" height="1"/>'
        '<SensorMapping id="3" x="0" y="0" width="3" height="1" xBinning="1" yBinning="1"/>'
        "</Calibrations><DataHistories><DataHistory><Origin software=\"x\" "
        'created="2021-03-04T10:20:30.5+01:00"/></DataHistory></DataHistories>'
        '<Experiment><Devices><Cameras><Camera><ShutterTiming><ExposureTime type="Double">2500'
        "</ExposureTime></ShutterTiming><Experiment><BackgroundCorrection><Enabled "
        'type="Boolean">True</Enabled></BackgroundCorrection></Experiment></Camera></Cameras>'
        '<Spectrometers><Spectrometer><Grating><Selected type="Text">[500nm,1200][1][0]</Selected>'
        '<CenterWavelength type="Double">785.0</CenterWavelength></Grating>'
        '<WavelengthLaserLine type="Double">532.1</WavelengthLaserLine></Spectrometer>'
        "</Spectrometers></Devices></Experiment></SpeFormat>"
    ).encode()
    struct.pack_into("<Q", h, 678, 4100 + len(data))
    (folder / "lf.spe").write_bytes(bytes(h) + data + footer)
    return {"lf.spe": {"fetchdata": ["float32", 4, 3, "3.0", "2", "3", "1", "532.1",
                                     "2021-03-04", "10:20:30", 2, "785.0", "[500nm,1200]",
                                     "True", ["500.1234", "501.5678", "502.9999"],
                                     [500.12, 501.57, 503.0]],
                       "table": ("#SPE version: 3.0\n#Frame width: 3\n#Frame height: 1\n"
                                 "#Number of frames: 2\n#Exposure (s): 2\n"
                                 "#Laser Wavelength (nm): 532.1\n"
                                 "#Central Wavelength (nm): 785.0\n"
                                 "#Date collected: 2021-03-04\n"
                                 "#Time collected (hhmmss): 10:20:30\n"
                                 "Wavelength\tFrame 1\tFrame 2\t\n"
                                 "500.1234\t0.5\t1e-05\n501.5678\t1.0\t-2.5\n"
                                 "502.9999\t785.0\t3.25\n")}}


def main(folder):
    folder = Path(folder)
    expect = {**v3(folder), **v2(folder), **lightfield(folder)}
    (folder / "expected.json").write_text(json.dumps(expect, indent=1))


if __name__ == "__main__":
    main(sys.argv[1])
