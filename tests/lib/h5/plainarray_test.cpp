/*
 * Tests plain numeric arrays in HDF5 files from three sides. The first test writes the same bytes
 * under ten element types, reopens the file and checks type, shape and bytes; the second asks for
 * element types that must be turned down. The third builds arrays with the HDF5 C interface that
 * claim far more than they store, and expects readDoubles and checkedStorage to throw. The error
 * texts are part of what is tested, so a change of wording in the library shows up here.
 */
#include "lib/h5/plainarray.h"

#include "h5testutil.h"

#include <gtest/gtest.h>

#include <hdf5.h>

#include <cstring>

using namespace orvane;
using namespace orvane::h5;

// Each numpy name is stored as the little-endian HDF5 type PyTables gives it, reads back as
// that name, and its bytes come back unchanged.
TEST(PlainArray, everyNumericDtypeRoundTrips)
{
    struct Case {
        const char *dtype;
        size_t item;
        H5T_class_t cls;
        bool sign;
    };
    const Case cases[] = {
        {"float64", 8, H5T_FLOAT, true},   {"float32", 4, H5T_FLOAT, true},
        {"int64", 8, H5T_INTEGER, true},   {"int32", 4, H5T_INTEGER, true},
        {"int16", 2, H5T_INTEGER, true},   {"int8", 1, H5T_INTEGER, true},
        {"uint64", 8, H5T_INTEGER, false}, {"uint32", 4, H5T_INTEGER, false},
        {"uint16", 2, H5T_INTEGER, false}, {"uint8", 1, H5T_INTEGER, false},
    };
    TempDir dir;
    const std::string path = dir.file("plain.h5");
    constexpr size_t kCount = 6; // a 2 x 3 array
    // Sized for the widest item, 6 x 8 = 48 bytes; narrower types use only the front, such as 12
    // bytes for int16.
    std::vector<unsigned char> bytes(kCount * 8);
    // 37 is odd, so the 48 values all differ modulo 256 (11, 48, 85 and so on) and a swapped or
    // shifted byte shows.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    {
        File f = File::create(path);
        Group root = f.root();
        for (const Case &c : cases) {
            Dataset d = createContiguous(root, c.dtype, c.dtype, {2, 3});
            writeWhole(d, c.dtype, bytes.data());
            markArray(d);
        }
        f.close();
    }
    File f = File::open(path, false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dtype);
        const Dataset d = f.root().dataset(c.dtype);
        EXPECT_EQ(dtypeName(d), c.dtype);
        EXPECT_EQ(d.shape(), (std::vector<Size>{2, 3}));
        {
            // The raw HDF5 calls run under the library's mutex. The type handle is declared after
            // the lock and so is destroyed while it is still held, and the block ends before
            // readWhole is called.
            std::lock_guard lock(libraryMutex());
            const Handle type = d.type();
            EXPECT_EQ(H5Tget_class(type.id()), c.cls);
            EXPECT_EQ(H5Tget_size(type.id()), c.item);
            EXPECT_EQ(H5Tget_order(type.id()), H5T_ORDER_LE);
            // H5Tget_sign applies to integers only, so the sign given for the float cases is not
            // looked at.
            if (c.cls == H5T_INTEGER) {
                EXPECT_EQ(H5Tget_sign(type.id()) == H5T_SGN_2, c.sign);
            }
        }
        std::vector<unsigned char> back(kCount * c.item);
        readWhole(d, c.dtype, back.data());
        EXPECT_EQ(std::memcmp(back.data(), bytes.data(), back.size()), 0);
        EXPECT_EQ(d.textAttribute("CLASS"), "ARRAY");
    }
}

// A name that is no plain number is refused before anything is created, naming the node.
TEST(PlainArray, refusesOtherDtypesNamingTheNode)
{
    TempDir dir;
    File f = File::create(dir.file("refused.h5"));
    Group root = f.root();
    Group g = root.createGroup("g");
    for (const char *dtype : {"complex128", "bool", "float16", "", "<f8"}) {
        SCOPED_TRACE(dtype);
        try {
            createContiguous(g, "x", dtype, {1});
            FAIL() << "no error";
        } catch (const Error &e) {
            // The message carries the full path /g/x although the call got only the group and the
            // name x.
            EXPECT_EQ(std::string(e.what()), std::string("cannot store '/g/x': element type ") +
                                                 dtype + " is not numeric");
        }
        EXPECT_FALSE(g.hasChild("x"));
    }
}

// An array that claims more elements than its file can hold is refused naming it and its
// size, whatever its layout, before anything is allocated for it.
TEST(PlainArray, hugeArraysAreRefusedNamingTheirSize)
{
    TempDir dir;
    const std::string path = dir.file("huge.h5");
    {
        // With the default creation properties HDF5 allocates no data until a write, contiguous or
        // chunked, so an array claiming 1000000000000 doubles, 8 terabytes, costs this file next
        // to nothing.
        const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
        ASSERT_GE(file, 0);
        const auto make = [&](const char *name, std::vector<hsize_t> dims, bool chunked) {
            const hid_t space = H5Screate_simple(int(dims.size()), dims.data(), nullptr);
            const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
            if (chunked) {
                const std::vector<hsize_t> chunk(dims.size(), 1024);
                H5Pset_chunk(dcpl, int(chunk.size()), chunk.data());
            }
            const hid_t ds =
                H5Dcreate2(file, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
            EXPECT_GE(ds, 0) << name;
            H5Dclose(ds);
            H5Pclose(dcpl);
            H5Sclose(space);
        };
        make("/flat", {1000000000000}, false);
        make("/chunked", {1000000, 1000000}, true);
        make("/past", {2097152, 2097152}, false);
        make("/chunked1d", {1000000000000}, true);
        // 3000 elements take three chunks of 1024, the last one only partly used.
        make("/small", {3000}, true);
        // A file large enough that its size alone does not refuse a gigabyte of no chunks.
        make("/filler", {300000}, false);
        // 125000000 doubles are the gigabyte meant above. The filler adds 2400000 bytes to the
        // file, but none of them belong to this array's chunks.
        make("/unstored", {125000000}, true);
        // Only these two get data; the other arrays keep the 0 stored bytes that several messages
        // below quote.
        for (const auto &[name, n] : {std::pair("/small", 3000), std::pair("/filler", 300000)}) {
            const std::vector<double> v(size_t(n), 1.5);
            const hid_t ds = H5Dopen2(file, name, H5P_DEFAULT);
            EXPECT_GE(H5Dwrite(ds, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, v.data()), 0);
            H5Dclose(ds);
        }
        H5Fclose(file);
    }
    File f = File::open(path, false);
    const struct {
        const char *node;
        size_t rank;
        const char *says;
    } cases[] = {
        {"flat", 1, "'/flat' claims 1000000000000 elements but holds 0 bytes"},
        {"chunked", 2, "'/chunked' claims 1000000000000 elements, more than its 0 bytes"},
        {"past", 2, "'/past' claims 2097152 x 2097152 elements"},
    };
    // Where samples are mapped from, the storage is checked chunk by chunk.
    try {
        checkedStorage(f.root().dataset("chunked1d"), 1000000000000, 8);
        ADD_FAILURE() << "chunked1d was taken";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("'/chunked1d' claims 1000000000000 elements of 8"),
                  std::string::npos)
            << e.what();
    }
    // The 24000 bytes claimed are backed by written chunks, so the call returns: a chunked array
    // is not refused for its layout alone.
    EXPECT_EQ(checkedStorage(f.root().dataset("small"), 3000, 8).layout, Storage::Layout::Chunked);
    try {
        checkedStorage(f.root().dataset("unstored"), 125000000, 8);
        ADD_FAILURE() << "unstored was taken";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("'/unstored' claims 125000000 elements of 8 bytes, "
                                             "more than its 0 bytes of chunks decode to"),
                  std::string::npos)
            << e.what();
    }
    for (const auto &c : cases) {
        try {
            readDoubles(f.root().dataset(c.node), c.rank, nullptr);
            ADD_FAILURE() << c.node << " was read";
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}
