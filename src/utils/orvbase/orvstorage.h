#pragma once

#include "lib/h5/h5object.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/orvspe.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// PyTables' packed Filters(complevel=9, complib="blosc"): what a group created with those
// filters keeps in its "FILTERS" attribute.
inline constexpr int64_t kBlosc9Filters = 66569;

// HDF5 cannot name a node with "/" (nor "." alone): such names are stored escaped ("%2F",
// "%25" for "%", "%2E" for "."); the list attributes and the attributes holding each
// member's information keep the real names.
std::string h5NodeName(const std::string &name);
std::string h5RealName(const std::string &node);
// The child of `parent` that holds `name`: its escaped node, or, in a file PyTables wrote
// itself, the name unchanged (a "%" there stands for itself).
std::string h5ChildName(const h5::Group &parent, const std::string &name);

// A PyTables group with the container's filter setting (blosc level 9).
h5::Group createFilteredGroup(h5::Group &parent, const std::string &name);

// Plain, contiguous, uncompressed PyTables arrays (CLASS "ARRAY", FLAVOR "numpy").
void writePlainArray(h5::Group &group, const std::string &name, const SampleArray &samples);
void writePlainArray(h5::Group &group, const std::string &name, const NdArray &array);

// Samples of a one-dimensional float32/float64 array. A plain array in a file on disk is
// mapped (`mapFrom` is the file's path) instead of read; anything else is read whole.
// Throws h5::Error naming the array for another shape or element type.
// `mapBase`: where the HDF5 file starts in that file (a container inside an archive).
SampleArray readSamples(const h5::Dataset &dataset, const std::string &mapFrom,
                        uint64_t mapBase = 0);
// A numeric array of any rank read whole, as numpy keeps it.
NdArray readNumericArray(const h5::Dataset &dataset);

// A whole decimal number text: blanks around it, a sign, single underscores between digits
// ("1_0" gives 10); a dot or any other character is refused with std::invalid_argument.
int64_t wholeNumber(const std::string &text);
// The running program's version text with its dots removed, read as wholeNumber reads a
// text ("2.4.0" gives 240). Throws std::invalid_argument naming the version otherwise.
int64_t programVersionNumber(const std::string &version);

// Names of the subgroups of `group` in listing order, sorted by the number after their first
// five characters when every one has it ("sweep12" gives 12); listing order otherwise.
std::vector<std::string> numericSuffixOrder(const h5::Group &group);

// Rebuilds the record stored in `item` (its "fileinfo", lists and arrays) by the orderings the
// program version selects. `mapFrom`: path of the container file on disk whose plain arrays may
// be mapped, empty to read them. Throws h5::Error or std::runtime_error naming the node.
OrvSamDataPtr readSampleItem(const h5::Group &item, const std::string &version,
                             const std::string &mapFrom = {}, uint64_t mapBase = 0);
OrvSpeDataPtr readSpeItem(const h5::Group &item, const std::string &version,
                          const std::string &mapFrom = {});

} // namespace orvane
