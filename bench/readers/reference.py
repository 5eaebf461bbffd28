"""Reference jobs of bench_readers: numpy.memmap for the raw float32 file, neo's AxonRawIO for
the ABF2 file. Usage: reference.py PREFIX PATH; prints "PREFIX_first_data seconds" and
"PREFIX_full_read seconds" (the full read includes opening, as ours does)."""
import sys
import time

import numpy as np


def raw_first(path):
    a = np.memmap(path, dtype="<f4", mode="r")
    return float(a[0])


def raw_full(path):
    a = np.memmap(path, dtype="<f4", mode="r")
    return float(a.min()) + float(a.max())


def abf_open(path):
    from neo.rawio import AxonRawIO
    r = AxonRawIO(filename=path)
    r.parse_header()
    return r


def abf_first(path):
    r = abf_open(path)
    chunk = r.get_analogsignal_chunk(block_index=0, seg_index=0, i_start=0, i_stop=1,
                                     stream_index=0)
    return float(r.rescale_signal_raw_to_float(chunk, dtype="float64", stream_index=0)[0, 0])


def abf_full(path):
    r = abf_open(path)
    n = r.get_signal_size(block_index=0, seg_index=0, stream_index=0)
    step = 1 << 24
    acc = 0.0
    for start in range(0, n, step):
        raw = r.get_analogsignal_chunk(block_index=0, seg_index=0, i_start=start,
                                       i_stop=min(n, start + step), stream_index=0)
        v = r.rescale_signal_raw_to_float(raw, dtype="float32", stream_index=0)
        acc += float(v.min()) + float(v.max())
    return acc


JOBS = {"raw_dat": (raw_first, raw_full), "abf2_gapfree": (abf_first, abf_full)}

if __name__ == "__main__":
    prefix, path = sys.argv[1], sys.argv[2]
    first, full = JOBS[prefix]
    t0 = time.perf_counter()
    first(path)
    print(prefix + "_first_data", time.perf_counter() - t0)
    t0 = time.perf_counter()
    full(path)
    print(prefix + "_full_read", time.perf_counter() - t0)
