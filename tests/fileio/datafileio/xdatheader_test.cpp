/*
 * Exercises the XDAT header parser, the channel layouts built from it, the file class on top and
 * the layout for raw float files. Most cases take a fresh copy of one small fixture, overwrite an
 * int32 at a known offset or cut the end off, and parse the result. Offsets 76 and 80 hold the
 * rate and cutoff codes, 84 and 92 the stated value and byte counts, and the samples start at byte
 * 96.
 */
#include "fileio/datafileio/xdatfile.h"
#include "fileio/datafileio/xdatheader.h"

#include "readertestutil.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

using namespace orvane;
using namespace orvane::fileio;

namespace {

// Returns a new copy on each call, so damage done for one case never reaches the next.
std::string fixture()
{
    return test::readFile(test::dataPath("fileio/xdat/small.xdat"));
}

// Overwrites four bytes in place and never grows the string, so at + 4 must not exceed its size.
void put(std::string &b, size_t at, int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

// Gives the ReadError's text, or "accepted" when parsing succeeds, so a test searching for a
// reason fails with a readable result. Other exceptions pass through.
std::string refusal(const std::string &bytes)
{
    try {
        parseXdat(ByteReader(test::asBytes(bytes), "t.xdat"));
    } catch (const ReadError &e) {
        return e.what();
    }
    return "accepted";
}

// tools/oracles/xdat_fixtures.py: codes 5 and 1, four pairs, stored values unchanged.
TEST(XdatHeader, readsCodesOffsetsAndInterleavedChannels)
{
    const std::string bytes = fixture();
    const auto ref =
        nlohmann::json::parse(test::readFile(test::dataPath("fileio/xdat/small.xdat.json")));
    const XdatHeader h = parseXdat(ByteReader(test::asBytes(bytes), "small.xdat"));
    EXPECT_EQ(h.samplingRate, 500000);
    EXPECT_EQ(h.cutoffFrequency, 10000);
    EXPECT_EQ(h.ioffset, 1.5f);
    EXPECT_EQ(h.voffset, -0.75f);
    EXPECT_EQ(h.startTime[6], 120);
    // Four pairs are 8 floats, the 32 bytes that follow the 96-byte header.
    EXPECT_EQ(h.pairs, 4u);
    EXPECT_EQ(test::readAll(xdatChannelLayout(h, 0), test::asBytes(bytes)),
              ref["current"].get<std::vector<double>>());
    EXPECT_EQ(test::readAll(xdatChannelLayout(h, 1), test::asBytes(bytes)),
              ref["voltage"].get<std::vector<double>>());
}

TEST(XdatHeader, refusesCodesOutsideTheTablesAndPartialSamples)
{
    std::string b = fixture();
    put(b, 76, 6);
    EXPECT_NE(refusal(b).find("SamplingRate code 6"), std::string::npos) << refusal(b);
    b = fixture();
    put(b, 80, -1); // counted from the end of the table in the original; refused here
    EXPECT_NE(refusal(b).find("CutoffFrequency code -1"), std::string::npos);
    b = fixture();
    // One byte short of the 96-byte header.
    EXPECT_NE(refusal(b.substr(0, 95)).find("XDAT header"), std::string::npos);
    // Two bytes after the header are half a float.
    EXPECT_NE(refusal(b.substr(0, 98)).find("whole number"), std::string::npos);
    // Four bytes after the header are one whole float, a current without its voltage.
    EXPECT_NE(refusal(b.substr(0, 100)).find("odd number"), std::string::npos);
    // A header with no samples is valid and yields zero pairs, here with both counts set to match.
    const std::string headerOnly = b.substr(0, 96);
    std::string empty = headerOnly;
    put(empty, 84, 0);
    put(empty, 92, 0);
    EXPECT_EQ(parseXdat(ByteReader(test::asBytes(empty), "e.xdat")).pairs, 0u);
}

// The counts only describe the block: a recording cut short by a full disk states more than it
// holds, and its samples are those it holds, the difference named.
TEST(XdatHeader, readsTheSamplesTheFileHoldsWhateverTheCountsState)
{
    // The fixture holds 8 values in 32 bytes. A count of 1000 thus states 1000 - 8 = 992 too many,
    // a length of 33 one byte too many, and a count of -1 states 8 - (-1) = 9 too few.
    const struct {
        int32_t count, length;
        const char *note;
    } cases[] = {
        {1000, 32, "DataCount 1000 states 992 values more than the file holds (8)"},
        {8, 33, "DataByteLength 33 states 1 bytes more than the file holds (32)"},
        {-1, -5, "DataCount -1 states 9 values fewer"},
        {8, 32, ""},
    };
    for (const auto &c : cases) {
        std::string b = fixture();
        put(b, 84, c.count);
        put(b, 92, c.length);
        const XdatHeader h = parseXdat(ByteReader(test::asBytes(b), "t.xdat"));
        EXPECT_EQ(h.pairs, 4u) << c.count;
        // The samples must equal those of the untouched fixture, which shows that the stated
        // counts do not steer the layout.
        EXPECT_EQ(test::readAll(xdatChannelLayout(h, 0), test::asBytes(b)),
                  test::readAll(xdatChannelLayout(
                                    parseXdat(ByteReader(test::asBytes(fixture()), "t.xdat")), 0),
                                test::asBytes(fixture())));
        const std::string note = xdatCountNote(h);
        if (*c.note)
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        else
            EXPECT_EQ(note, "");
    }
}

// The header is handed back as stored: only the read of the samples looks the codes up.
TEST(XdatFile, headerIsReturnedUncheckedAndTheRecordStillRefusesBadCodes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("codes.xdat");
    std::string b = fixture();
    put(b, 76, 9);
    put(b, 80, -1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.data(), qint64(b.size()));
    // Closing flushes the data; Xdat_io opens the file by path and would otherwise find it
    // incomplete.
    f.close();
    const Xdat_io io(path.toStdString());
    const ValueDict h = io.read_header();
    // The stored code 9 itself comes back, not a rate looked up from it.
    EXPECT_EQ(h.at("SamplingRate"), Value(9));
    EXPECT_EQ(h.at("CutoffFrequency"), Value(-1));
    EXPECT_EQ(h.size(), xdata_header.size());
    EXPECT_THROW(io.read(), ReadError);
}

TEST(XdatFile, structFileWritesWhatItReads)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    StructFile s(buffer);
    // Seven ints from byte 4 fill bytes 4 to 31, leaving the first four for the float written
    // next.
    s.write_f("7i", 4, ValueList{1, 2, 3, -4, 5, 6, 7});
    s.write_f("f", 0, ValueList{1.5});
    s.write_f("i", std::nullopt, ValueList{2023}); // after the float: byte 4
    EXPECT_EQ(bytes.size(), 32);
    EXPECT_EQ(s.read_f("f", 0), (ValueList{1.5}));
    // With no offset, reading goes on where the last read ended, at byte 4. The first int is now
    // 2023, since the write without a position replaced the 1 there.
    EXPECT_EQ(s.read_f("7i"), (ValueList{2023, 2, 3, -4, 5, 6, 7}));
    EXPECT_THROW(s.read_f("2i", 28), ReadError); // 4 bytes left
    EXPECT_THROW(s.write_f("2i", 0, ValueList{1}), std::invalid_argument);
    // Three doubles take 24 of the 32 bytes and would fit, so it is the format that is refused,
    // hence invalid_argument and not ReadError.
    EXPECT_THROW(s.read_f("3d", 0), std::invalid_argument);
}

TEST(RawFloat32, mapsWholeSamplesAndRefusesPartialOnes)
{
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. Read as little-endian floats, the two groups are 1.0 and -1.0.
    const std::string bytes("\x00\x00\x80\x3f\x00\x00\x80\xbf", 8);
    const auto l = rawFloat32Layout(ByteReader(test::asBytes(bytes), "r.dat"));
    EXPECT_EQ(test::readAll(l, test::asBytes(bytes)), (std::vector<double>{1.0, -1.0}));
    EXPECT_TRUE(l.isPlain());
    // An empty raw file is refused, unlike an XDAT file that holds only its header.
    EXPECT_THROW(rawFloat32Layout(ByteReader(test::asBytes(std::string()), "r.dat")), ReadError);
    EXPECT_THROW(rawFloat32Layout(ByteReader(test::asBytes(bytes + "x"), "r.dat")), ReadError);
}

} // namespace
