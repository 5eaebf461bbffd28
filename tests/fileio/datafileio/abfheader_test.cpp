#include "fileio/datafileio/abfheader.h"

#include "readertestutil.h"

#include <cstring>

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

const char *kAbfFiles[] = {"05210017_vc_abf1.abf",         "14o16001_vc_pair_step.abf",
                           "16d22006_kim_gapfree.abf",     "171116sh_0013.abf",
                           "2018_12_09_pCLAMP11_0001.abf", "pclamp11_4ch_abf1.abf"};

class AbfOracle : public ::testing::TestWithParam<const char *> {};

// Header, channel scaling and sweep layout against the reference reader, file by file.
TEST_P(AbfOracle, matchesReferenceReader)
{
    const std::string name = GetParam();
    const std::string bytes = test::readFile(test::dataPath("fileio/abf/" + name));
    const json ref = json::parse(test::readFile(test::dataPath("fileio/abf/" + name + ".json")));
    const ByteReader file(test::asBytes(bytes), name);
    const AbfInfo info = parseAbf(file);

    EXPECT_NEAR(info.fileVersion, ref["fFileVersionNumber"].get<double>(), 1e-6);
    EXPECT_EQ(info.operationMode, ref["nOperationMode"].get<int>());
    EXPECT_REL_NEAR(info.samplingRate, ref["sampling_rate_hz"].get<double>(), 1e-9);
    ASSERT_EQ(info.channels.size(), ref["channels"].size());
    for (size_t c = 0; c < info.channels.size(); ++c) {
        EXPECT_EQ(info.channels[c].name, ref["channels"][c]["name"].get<std::string>());
        EXPECT_EQ(info.channels[c].unit, ref["channels"][c]["units"].get<std::string>());
    }
    ASSERT_EQ(info.sweeps.size(), ref["sweeps"].size());
    for (size_t s = 0; s < info.sweeps.size(); ++s) {
        const json &rs = ref["sweeps"][s];
        ASSERT_EQ(info.sweeps[s].length, rs["samples"].get<uint64_t>()) << "sweep " << s;
        for (size_t c = 0; c < info.channels.size(); ++c) {
            const auto layout = abfChannelLayout(info, s, c);
            test::expectSummary(test::readAll(layout, file.bytes()), rs["channels"][c], 1e-6,
                                "sweep " + std::to_string(s) + " channel " + std::to_string(c));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AbfOracle, ::testing::ValuesIn(kAbfFiles));

// Cut copies of a real file: every header field, section and sweep is checked against the
// file's size, so each prefix is refused with a message and never read past its end.
TEST(AbfHeader, truncatedFilesAreRefusedWithTheirCause)
{
    for (const char *name : {"05210017_vc_abf1.abf", "2018_12_09_pCLAMP11_0001.abf"}) {
        const std::string bytes = test::readFile(test::dataPath(std::string("fileio/abf/") + name));
        const AbfInfo full = parseAbf(ByteReader(test::asBytes(bytes), name));
        const size_t dataEnd = full.dataOffset + full.totalSamples * 2;
        for (size_t cut : {size_t(3), size_t(100), size_t(700), size_t(2000), size_t(6000),
                           bytes.size() / 2, dataEnd - 1}) {
            const std::string part = bytes.substr(0, cut);
            try {
                parseAbf(ByteReader(test::asBytes(part), name));
                ADD_FAILURE() << name << " cut at " << cut << " was accepted";
            } catch (const ReadError &e) {
                EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            }
        }
    }
}

TEST(AbfHeader, statedSizesPastTheEndAreRefused)
{
    std::string bytes = test::readFile(test::dataPath("fileio/abf/16d22006_kim_gapfree.abf"));
    // DataSection entry count (offset 236 + 8) far beyond the file.
    const int64_t huge = int64_t(1) << 40;
    std::memcpy(bytes.data() + 244, &huge, 8);
    try {
        parseAbf(ByteReader(test::asBytes(bytes), "gapfree.abf"));
        FAIL() << "accepted";
    } catch (const ReadError &e) {
        EXPECT_NE(std::string(e.what()).find("DataSection"), std::string::npos) << e.what();
    }
    const std::string other = "PK\3\4 not an abf file at all";
    EXPECT_THROW(parseAbf(ByteReader(test::asBytes(other), "x.abf")), ReadError);
}

} // namespace
