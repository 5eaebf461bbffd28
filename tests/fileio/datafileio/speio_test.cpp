/*
 * Reads a version 3 and a version 2 SPE file and compares every part of the record with values
 * from a JSON file. Image cells and JSON rows are both turned into flat vectors of doubles, so a
 * single equality covers a whole frame. A second test damages or shortens the same files in memory
 * and expects ReadError from the parser.
 */
#include "fileio/datafileio/speio.h"

#include "readertestutil.h"

#include <cstring>

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

// Cells are copied out with memcpy because the byte buffer promises no alignment for uint16_t or
// float. Anything but "uint16" is taken as a 4-byte float, so a fixture of another dtype needs its
// own branch. Both types fit a double exactly, which allows the exact comparison below.
std::vector<double> imageValues(const NdArray &a)
{
    std::vector<double> out;
    const size_t n = size_t(a.shape[0] * a.shape[1]);
    for (size_t i = 0; i < n; ++i) {
        if (a.dtype == "uint16") {
            uint16_t v;
            std::memcpy(&v, a.bytes.data() + 2 * i, 2);
            out.push_back(v);
        } else {
            float v;
            std::memcpy(&v, a.bytes.data() + 4 * i, 4);
            out.push_back(v);
        }
    }
    return out;
}

// Joins the rows in order, so cell (r, c) lands at r * width + c, the order in which imageValues
// walks the bytes.
std::vector<double> flat(const json &frame)
{
    std::vector<double> out;
    for (const auto &row : frame)
        for (const auto &v : row)
            out.push_back(v.get<double>());
    return out;
}

// tools/oracles/spe_fixtures.py: a version 3 file with its XML footer and a version 2 file
// with two ROIs and a polynomial calibration; frames, regions, axis and times by construction.
TEST(SpeFile, readsFramesRegionsAndTheWavelengthAxis)
{
    const json expected = json::parse(test::readFile(test::dataPath("fileio/spe/expected.json")));
    for (const char *name : {"v3.spe", "v2.spe"}) {
        SCOPED_TRACE(name);
        const json &e = expected[name];
        const auto rec = SpeFile(test::dataPath(std::string("fileio/spe/") + name)).read();
        EXPECT_EQ(rec->fileinfo().at("fileversion").toDouble(), e["version"].get<double>());
        EXPECT_EQ(rec->fileinfo().at("filedate").text(), e["date"].get<std::string>());
        EXPECT_EQ(rec->fileinfo().at("filetime").text(), e["time"].get<std::string>());
        EXPECT_EQ(rec->sensorsize().items()[0].toInt(), e["sensor"][0].get<int64_t>());
        EXPECT_EQ(*rec->wavelength(), e["wavelength"].get<std::vector<double>>());
        // Has to stop the test on a mismatch, since the loop indexes the expected frames by the
        // record's own count.
        ASSERT_EQ(rec->nframes(), e["frames"].size());
        for (size_t k = 0; k < rec->nframes(); ++k) {
            const OrvSpeFrame &frame = *rec->at("frame" + std::to_string(k));
            const OrvROI &roi = frame["ROI0"];
            EXPECT_EQ(roi.data()->dtype, e["dtype"].get<std::string>());
            EXPECT_EQ(imageValues(*roi.data()), flat(e["frames"][k]));
            if (e.contains("second"))
                EXPECT_EQ(imageValues(*frame["ROI1"].data()), flat(e["second"][k]));
        }
        if (e.contains("roi")) {
            const OrvROI &roi = (*rec->at("frame0"))["ROI0"];
            for (const auto &[k, v] : e["roi"].items())
                EXPECT_EQ(roi.info().at(k).toInt(), v.get<int64_t>()) << k;
            // Sensor columns 2..9 in steps of 2: one wavelength per image column.
            EXPECT_EQ(roi.wavelength(), (std::vector<double>{501.0, 502.0, 503.0, 504.0}));
        }
    }
}

TEST(SpeFile, refusesFramesPastTheEnd)
{
    std::string bytes = test::readFile(test::dataPath("fileio/spe/v2.spe"));
    const int32_t frames = 1000;
    // Overwrites the stored frame count with 1000 while the pixel data stays as long as before.
    std::memcpy(bytes.data() + 1446, &frames, 4);
    EXPECT_THROW(parseSpe(ByteReader(test::asBytes(bytes), "v2.spe")), ReadError);
    bytes = test::readFile(test::dataPath("fileio/spe/v3.spe"));
    EXPECT_THROW(parseSpe(ByteReader(test::asBytes(bytes.substr(0, 4120)), "v3.spe")), ReadError);
    // Only the tail of the XML footer is lost here; the frames in front of it are whole, so the
    // refusal comes from the footer.
    std::string badXml = bytes.substr(0, bytes.size() - 20);
    EXPECT_THROW(parseSpe(ByteReader(test::asBytes(badXml), "v3.spe")), ReadError);
}

} // namespace
