#pragma once

#include "utils/orvbase/samplearray.h"

#include <cstdint>
#include <string>
#include <vector>

// Letting go of the files samples are mapped from while their samples are still read.
namespace orvane {

// A file by device and inode: the file itself, whatever its path is now.
struct FileId {
    uint64_t device = 0, inode = 0;
    bool operator==(const FileId &) const = default;
};

// The files `samples` are mapped from (its chunks' and its flat view's too).
std::vector<FileId> mappedFiles(const SampleArray &samples);

// Every mapping of `file` that samples are read through, whichever array made it, moves to an
// unlinked temporary copy in `dir` (the system's temporary folder if empty) of the bytes it
// shows, written pages included: copied in chunks on the calling thread while readers go on
// reading the old mapping, then mapped at the same address in its place, so that no view of
// the samples changes. Afterwards the file is neither mapped nor held open for samples.
// Throws std::runtime_error naming the folder when the copy cannot be made. A write into such
// an array during the copy is not carried over.
void moveMappingsOff(FileId file, const std::string &dir = {});

} // namespace orvane
