"""Builds the seeds of the data-file fuzzer from the reader fixtures: each seed is one byte
naming the reader (the harness's switch) followed by a fixture file.

Run: /usr/bin/python3 tools/oracles/fuzz_seeds.py
"""
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DATA = ROOT / "tests/data/fileio"
SEEDS = {
    0: ["abf/2018_12_09_pCLAMP11_0001.abf"],
    1: ["tdms/interleaved.tdms", "tdms/truncated.tdms", "tdms/strings_big.tdms"],
    2: ["xdat/small.xdat"],
    3: ["npy/f8_big.npy", "npy/U3.npy", "npy/fortran.npy", "npy/v3.npy", "npy/M8.npy"],
    4: ["npy/pair.npz"],
    5: ["excel/book.xlsx", "excel/mac1904.xlsx"],
    6: ["excel/book.xls", "excel/longstring.xls", "excel/fardates.xls"],
    7: ["spe/v3.spe", "spe/v2.spe"],
}


def main():
    out = DATA / "seeds"
    out.mkdir(exist_ok=True)
    for old in out.iterdir():
        old.unlink()
    for reader, files in SEEDS.items():
        for name in files:
            data = (DATA / name).read_bytes()
            (out / f"{reader}_{Path(name).name}").write_bytes(bytes([reader]) + data)


if __name__ == "__main__":
    main()
