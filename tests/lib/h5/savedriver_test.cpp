/*
 * Checks that the HDF5 save driver produces the same file whether or not its writes go through a
 * shared map. The helper save writes one fixed pair of arrays with a given threshold and returns
 * the whole file as a string; the test compares the file from a threshold no write reaches with
 * those from two lower ones.
 */
#include "lib/h5/savedriver_p.h"

#include "h5testutil.h"

#include <gtest/gtest.h>

#include <hdf5.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

using namespace orvane::h5;

namespace {

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small and a long array (which starts off a page boundary) written through the driver
// with every write, only the long one, or none copied through the shared map.
std::string save(const std::string &path, size_t mappedFrom)
{
    std::vector<double> small(37), large(100003);
    for (size_t i = 0; i < small.size(); ++i)
        small[i] = double(i) * 0.5;
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = double(i % 1013) - 7.25;
    // The driver gets a pointer to this, so it has to outlive the file; its error is read after
    // H5Fclose, when the last writes are done.
    SaveState state;
    state.mappedFrom = mappedFrom;
    const hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
    useSaveDriver(fapl, &state);
    // No time stamps, so that two saves can be compared byte for byte.
    const hid_t fcpl = H5Pcreate(H5P_FILE_CREATE);
    H5Pset_obj_track_times(fcpl, false);
    const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_obj_track_times(dcpl, false);
    // H5F_ACC_EXCL fails on an existing file, so each save needs a path of its own.
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_EXCL, fcpl, fapl);
    EXPECT_GE(file, 0);
    for (const auto *values : {&small, &large}) {
        const hsize_t n = values->size();
        const hid_t space = H5Screate_simple(1, &n, nullptr);
        const hid_t ds = H5Dcreate2(file, values == &small ? "small" : "large", H5T_IEEE_F64LE,
                                    space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
        EXPECT_GE(H5Dwrite(ds, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values->data()),
                  0);
        H5Dclose(ds);
        H5Sclose(space);
    }
    EXPECT_GE(H5Fclose(file), 0);
    H5Pclose(dcpl);
    H5Pclose(fcpl);
    H5Pclose(fapl);
    EXPECT_EQ(state.error, 0) << state.what;
    return fileBytes(path);
}

} // namespace

TEST(SaveDriver, mappedWritesLeaveTheBytesOfPlainWrites)
{
    TempDir dir;
    const std::string plain = save(dir.file("plain.h5"), std::numeric_limits<size_t>::max());
    // Keeps two failed saves from passing as equal empty strings.
    ASSERT_GT(plain.size(), 100003 * sizeof(double));
    // The small array is 37 x 8 = 296 bytes and the long one 800024, so 4096 lies between them and
    // 1 below both.
    for (const size_t from : {size_t(1), size_t(4096)}) {
        SCOPED_TRACE(from);
        const std::string mapped = save(dir.file("mapped" + std::to_string(from) + ".h5"), from);
        EXPECT_EQ(mapped.size(), plain.size());
        // Compared as a bool so that a failure does not print both files.
        EXPECT_TRUE(mapped == plain);
    }
}
