/*
 * Reads .npy and .npz fixtures, plus headers built by hand, and checks both the tables they give
 * and the words of each refusal. Bytes go through parseNpy for the header and then, together with
 * that result, through npyToFrame for the columns; readNpz first splits an archive into members
 * that take the same path. asBytes only views a string, so the string must outlive each call that
 * uses the view.
 */
#include "fileio/npyfile.h"
#include "fileio/ziparchive.h"

#include "fileio/fileiotestutil.h"

#include <nlohmann/json.hpp>

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

// Every element kind, byte order, Fortran order and header version numpy writes
// (tools/oracles/npy_fixtures.py), against pandas.DataFrame(array).
TEST(NpyFile, readsEveryKindAsNumpyAndPandasDo)
{
    const json cases = json::parse(test::readFile(test::dataPath("fileio/npy/cases.json")));
    for (const json &c : cases) {
        const std::string name = c["file"];
        SCOPED_TRACE(name);
        const std::string bytes = test::readFile(test::dataPath("fileio/npy/" + name));
        const NpyArray a = parseNpy(ByteReader(test::asBytes(bytes), name));
        EXPECT_EQ(a.dtypeName, c["dtype"].get<std::string>());
        const frame::Frame f = npyToFrame(a, test::asBytes(bytes), name);
        // These two assert rather than expect: the loops below index the JSON by the frame's own
        // counts, and a larger frame would read past the reference cells.
        ASSERT_EQ(f.rowCount(), c["shape"][0].get<size_t>());
        ASSERT_EQ(f.columnCount(), c["shape"][1].get<size_t>());
        for (size_t k = 0; k < f.columnCount(); ++k) {
            const frame::Column &col = f.columnAt(k);
            for (size_t r = 0; r < f.rowCount(); ++r) {
                // Reference cells are stored column first, then row.
                const json &ref = c["cells"][k][r];
                // Times are handled before cellMatches, which knows only "bytes" objects and would
                // try to read this one as a string. A null "ns" stands for a missing time, which
                // must not come back as text.
                if (ref.is_object() && ref.contains("ns")) {
                    ASSERT_EQ(col.dtypeName(), "datetime64[ns]");
                    const Value v = col.values()[r];
                    if (ref["ns"].is_null()) {
                        EXPECT_FALSE(v.isText()) << v.repr();
                    } else {
                        EXPECT_EQ(v.str(), ref["text"].get<std::string>());
                    }
                    continue;
                }
                // The tolerance bears only on JSON floats; integers, booleans and byte strings
                // must be equal.
                EXPECT_TRUE(test::cellMatches(col.values()[r], ref, 1e-7))
                    << "column " << k << " row " << r << ": " << col.values()[r].repr();
            }
        }
    }
}

TEST(NpyFile, refusesObjectsOtherRanksAndShortData)
{
    // Either step may refuse, so both run inside the try. "accepted" contains none of the phrases
    // searched for, so a file that is read fails the check; an exception other than ReadError
    // escapes and fails the test too.
    auto refusal = [](const std::string &file) -> std::string {
        const std::string bytes = test::readFile(test::dataPath("fileio/npy/" + file));
        try {
            const NpyArray a = parseNpy(ByteReader(test::asBytes(bytes), file));
            npyToFrame(a, test::asBytes(bytes), file);
        } catch (const ReadError &e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_NE(refusal("objects.npy").find("pickled"), std::string::npos);
    EXPECT_NE(refusal("cube.npy").find("Must pass 2-d input. shape=(2, 2, 2)"), std::string::npos);
    std::string bytes = test::readFile(test::dataPath("fileio/npy/f8.npy"));
    bytes.resize(bytes.size() - 1);
    // One missing byte must already be noticed by parseNpy, before any column is built.
    EXPECT_THROW(parseNpy(ByteReader(test::asBytes(bytes), "short.npy")), ReadError);
    // No rows of more columns than a sheet takes: refused before a column is made.
    std::string wide = "{'descr': '<f8', 'fortran_order': False, 'shape': (0, 1048577), }";
    // Pads the header so that it ends in a newline and, with the 10 bytes before it, fills a
    // multiple of 64. Here the text is 65 long: 75 % 64 is 11, so 52 blanks and the newline make
    // 118, and 128 with the prefix.
    wide += std::string(63 - (10 + wide.size()) % 64, ' ') + "\n";
    // The explicit 8 keeps the version's closing zero byte. The next two bytes are the length of
    // the padded text alone, low byte first: 118 and 0.
    wide = std::string("\x93NUMPY\x01\x00", 8) + char(wide.size() & 0xFF) + char(wide.size() >> 8) +
           wide;
    try {
        // With no rows the array needs no data, so a file ending at its header is complete and the
        // column count is what gets it refused.
        npyToFrame(parseNpy(ByteReader(test::asBytes(wide), "wide.npy")), test::asBytes(wide),
                   "wide.npy");
        ADD_FAILURE() << "wide.npy was read";
    } catch (const ReadError &e) {
        EXPECT_NE(std::string(e.what()).find("wide.npy: the array has 1048577 columns"),
                  std::string::npos)
            << e.what();
    }
    // A shape whose count overflows is named, not called 0 elements.
    std::string dict = "{'descr': '<f8', 'fortran_order': False, 'shape': (4294967296, "
                       "4294967296, 16), }";
    dict += std::string(63 - (10 + dict.size()) % 64, ' ') + "\n";
    const std::string huge = std::string("\x93NUMPY\x01\x00", 8) + char(dict.size() & 0xFF) +
                             char(dict.size() >> 8) + dict;
    try {
        // The product is 2^68, which wraps to 0 in 64 bits and would then agree with the empty
        // data. parseNpy has to catch this itself, as npyToFrame is not called.
        parseNpy(ByteReader(test::asBytes(huge), "huge.npy"));
        ADD_FAILURE() << "huge.npy was read";
    } catch (const ReadError &e) {
        EXPECT_NE(std::string(e.what()).find("'shape' (4294967296, 4294967296, 16) holds more"),
                  std::string::npos)
            << e.what();
    }
}

TEST(NpyFile, readsNpzMembersInArchiveOrder)
{
    const std::string bytes = test::readFile(test::dataPath("fileio/npy/pair.npz"));
    const auto members = readNpz(test::asBytes(bytes), "pair.npz");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "first");
    EXPECT_EQ(members[1].name, "second");
    // A member's bytes are a complete .npy file with its own header, so they parse like one read
    // from disk.
    const NpyArray a = parseNpy(ByteReader(test::asBytes(members[1].bytes), "second"));
    EXPECT_EQ(a.dtypeName, "int16");
    EXPECT_EQ(
        npyToFrame(a, test::asBytes(members[1].bytes), "second").columnAt(1).values()[1].toInt(),
        3);
    // A ZIP's directory sits at its end, so the first half has lost it.
    EXPECT_THROW(readNpz(test::asBytes(bytes.substr(0, bytes.size() / 2)), "cut.npz"), ReadError);
}

// A member is refused, named, before its array is inflated past what the archive's size can
// hold by deflate's ratio (1,032 times the file and 1 MiB); so is a shape that cannot fit.
TEST(NpyFile, refusesNpzMembersPastTheArchiveBudget)
{
    const struct {
        const char *file, *member, *says;
    } cases[] = {
        {"bomb_bz2.npz", "member zeros", "more than the archive's size lets it hold"},
        {"overstated.npz", "member big", "1099511627776 elements of 8 bytes"},
    };
    for (const auto &c : cases) {
        const std::string bytes =
            test::readFile(test::dataPath(std::string("fileio/npy/") + c.file));
        try {
            readNpz(test::asBytes(bytes), c.file);
            ADD_FAILURE() << c.file << " was read";
        } catch (const ReadError &e) {
            // The message must name the member as well as the reason, since one bad member refuses
            // the whole archive.
            EXPECT_NE(std::string(e.what()).find(c.member), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // What the directory says is checked before anything is inflated.
    const std::string bomb = test::readFile(test::dataPath("fileio/npy/bomb_bz2.npz"));
    const ZipArchive zip(test::asBytes(bomb), "bomb_bz2.npz");
    // For example, an archive of 1,000 bytes may hold 1,032,000 + 1,048,576 = 2,080,576 bytes. The
    // 8,388,736 declared below exceed the budget only while the fixture is at most 7,112 bytes
    // long.
    EXPECT_EQ(zip.budget(), bomb.size() * 1032 + (1u << 20));
    try {
        zip.read("zeros.npy");
        ADD_FAILURE() << "zeros.npy was inflated";
    } catch (const ReadError &e) {
        EXPECT_NE(std::string(e.what()).find("says it inflates to 8388736 bytes"),
                  std::string::npos)
            << e.what();
    }
    // A refused member leaves the archive usable: one within the budget can still be read from the
    // same object.
    EXPECT_EQ(zip.read("small.npy").size(), 152u);
}

} // namespace
