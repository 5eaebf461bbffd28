#pragma once

// The file driver of saves; not part of the interface.

#include <hdf5.h>

#include <cstddef>
#include <string>

namespace orvane::h5 {

// What the save driver saw of the file it wrote.
struct SaveState {
    int error = 0;    // errno of the first write, truncate or close that failed
    std::string what; // which of them
    // Set before the file is closed: failures are still recorded, but reported to HDF5 as
    // done. A close that fails part way leaves HDF5 with a half-freed file it closes again
    // at exit (a crash there); a save that failed is dropped anyway.
    bool quiet = false;
    // Writes of at least this many bytes are copied into a shared map of the file by several
    // threads instead of written on one; the bytes in the file are the same.
    size_t mappedFrom = size_t(64) << 20;
};

// Makes `fapl` write through the save driver: plain POSIX reads and writes as HDF5's own
// sec2 driver does, and files as sec2 writes them, but every failure is recorded in `state`,
// which must outlive the file.
void useSaveDriver(hid_t fapl, SaveState *state);

} // namespace orvane::h5
