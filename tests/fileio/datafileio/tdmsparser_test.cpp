/*
 * Parses TDMS files and compares groups, channels, properties and samples with JSON written beside
 * each fixture. Loading yields the raw bytes, the parsed contents and the reference together,
 * because numeric channels describe where their samples lie and need the bytes again to produce
 * values. Two parameterized suites cover real and generated files. The last tests cut or damage
 * the bytes and accept only a clean parse or a ReadError.
 */
#include "fileio/datafileio/tdmsparser.h"

#include "readertestutil.h"

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

struct Loaded {
    std::string bytes;
    TdmsContents contents;
    json ref;
};

// The reference for "raw1.tdms" is "raw1.tdms.json" in the same directory.
Loaded load(const std::string &name)
{
    Loaded l;
    l.bytes = test::readFile(test::dataPath("fileio/tdms/" + name));
    l.ref = json::parse(test::readFile(test::dataPath("fileio/tdms/" + name + ".json")));
    l.contents = parseTdms(ByteReader(test::asBytes(l.bytes), name));
    return l;
}

// Compares kind as well as value: an integer 3 in the reference does not match a float 3.0. The
// integer test has to come before is_number, which is true for integers too. Only floats get a
// tolerance. Whatever is left is compared as text.
bool propertyMatches(const Value &v, const json &r)
{
    if (r.is_boolean())
        return v.isBool() && v.toBool() == r.get<bool>();
    if (r.is_number_integer())
        return v.isInt() && v.toInt() == r.get<int64_t>();
    if (r.is_number())
        return v.isFloat() && test::relClose(v.toDouble(), r.get<double>(), 1e-12);
    return v.isText() && v.text() == r.get<std::string>();
}

// Equal sizes plus every reference key being found mean that both sides hold the same keys, so a
// surplus property fails too. A failed ASSERT leaves only this helper; the calling test goes on
// with its next check.
void expectProperties(const ValueDict &props, const json &ref, const std::string &what)
{
    ASSERT_EQ(props.size(), ref.size()) << what;
    for (const auto &[k, r] : ref.items()) {
        const Value *v = props.find(k);
        ASSERT_TRUE(v) << what << ": " << k;
        EXPECT_TRUE(propertyMatches(*v, r))
            << what << ": " << k << " = " << v->repr() << ", expected " << r.dump();
    }
}

class TdmsOracle : public ::testing::TestWithParam<const char *> {};

// Properties, scaled values and element types against the reference reader: raw DAQmx
// int16 data with a linear scale, and a big-endian file.
TEST_P(TdmsOracle, matchesReferenceReader)
{
    const Loaded l = load(GetParam());
    expectProperties(l.contents.properties, l.ref["properties"], "file");
    // Groups and channels are matched by position here, so the counts must agree before the
    // reference is indexed; a const json array does not check its bounds.
    ASSERT_EQ(l.contents.groups.size(), l.ref["groups"].size());
    for (size_t g = 0; g < l.contents.groups.size(); ++g) {
        const auto &group = l.contents.groups[g];
        const json &rg = l.ref["groups"][g];
        EXPECT_EQ(group.name, rg["name"].get<std::string>());
        expectProperties(group.properties, rg["properties"], group.name);
        ASSERT_EQ(group.channels.size(), rg["channels"].size());
        for (size_t c = 0; c < group.channels.size(); ++c) {
            const auto &ch = group.channels[c];
            const json &rc = rg["channels"][c];
            EXPECT_EQ(ch.name, rc["name"].get<std::string>());
            EXPECT_EQ(ch.dtype, rc["dtype"].get<std::string>());
            EXPECT_EQ(ch.kind, TdmsChannel::Kind::Layout) << "samples stay in the map";
            expectProperties(ch.properties, rc["properties"], ch.name);
            // The length comes from the layout alone, before any sample is converted.
            ASSERT_EQ(ch.length(), rc["length"].get<uint64_t>());
            test::expectSummary(ch.toDoubles(test::asBytes(l.bytes)), rc, 1e-9, ch.name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TdmsOracle, ::testing::Values("raw1.tdms", "big_endian.tdms"));

class TdmsGenerated : public ::testing::TestWithParam<const char *> {};

// Interleaved chunks, carried-over object lists, "same as before" indices, a truncated last
// segment, strings, timestamps and polynomial scaling (tools/oracles/tdms_fixtures.py).
TEST_P(TdmsGenerated, readsWhatTheFixtureHolds)
{
    const Loaded l = load(GetParam());
    if (l.ref.contains("properties"))
        expectProperties(l.contents.properties, l.ref["properties"], "file");
    // Counts the groups named in the reference. Each must be found among the parsed ones, and the
    // final comparison of the counts then catches a parsed group that the reference lacks.
    size_t groups = 0;
    for (const auto &item : l.ref.items()) {
        const std::string gname = item.key();
        const nlohmann::json &rg = item.value();
        // In this reference format the groups are keys of the top-level object, next to the file's
        // "properties", which is therefore skipped and not counted.
        if (gname == "properties")
            continue;
        ++groups;
        const auto it = std::find_if(l.contents.groups.begin(), l.contents.groups.end(),
                                     [&](const TdmsGroup &g) { return g.name == gname; });
        // Stops before the iterator is used, as dereferencing end() is undefined.
        ASSERT_NE(it, l.contents.groups.end()) << gname;
        ASSERT_EQ(it->channels.size(), rg.size());
        for (const auto &ch : it->channels) {
            const json &rc = rg[ch.name];
            EXPECT_EQ(ch.dtype, rc["dtype"].get<std::string>()) << ch.name;
            // String channels carry their values in strings and have no numeric form to compare,
            // so they skip the conversion below.
            if (rc.contains("strings")) {
                EXPECT_EQ(ch.strings, rc["strings"].get<std::vector<std::string>>());
                continue;
            }
            EXPECT_TRUE(test::arraysClose(ch.toDoubles(test::asBytes(l.bytes)),
                                          rc["values"].get<std::vector<double>>(), 1e-12))
                << ch.name;
        }
    }
    EXPECT_EQ(l.contents.groups.size(), groups);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TdmsGenerated,
                         ::testing::Values("interleaved.tdms", "truncated.tdms", "strings_big.tdms",
                                           "odd_scales.tdms"));

// Every prefix of a real file either parses (a truncated last segment is legal) or is refused
// with a ReadError; the samples it reports always lie inside the prefix.
TEST(TdmsParser, prefixesNeverReadPastTheirEnd)
{
    const std::string bytes = test::readFile(test::dataPath("fileio/tdms/raw1.tdms"));
    // Starts with the empty file. As 97 is 1 modulo 8, eight successive cuts (0, 97, 194 and so
    // on) fall on eight different offsets within an 8-byte word, so fields get split at varying
    // places.
    for (size_t cut = 0; cut < bytes.size(); cut += 97) {
        const std::string part = bytes.substr(0, cut);
        try {
            const TdmsContents c = parseTdms(ByteReader(test::asBytes(part), "raw1.tdms"));
            // A layout is checked against the size of the prefix, not of the full file; one
            // reaching past the cut would throw here and fail the test.
            for (const auto &g : c.groups)
                for (const auto &ch : g.channels)
                    EXPECT_NO_THROW(ch.layout.check(part.size(), ch.name));
        } catch (const ReadError &e) {
            // The message must carry the name given to ByteReader. An exception of another type is
            // not caught and fails the test.
            EXPECT_NE(std::string(e.what()).find("raw1.tdms"), std::string::npos) << e.what();
        }
    }
}

TEST(TdmsParser, damagedMetadataIsRefused)
{
    std::string bytes = test::readFile(test::dataPath("fileio/tdms/interleaved.tdms"));
    // Breaks the first byte of the tag that opens a segment.
    bytes[0] = 'X';
    EXPECT_THROW(parseTdms(ByteReader(test::asBytes(bytes), "x.tdms")), ReadError);
    // Reads the file afresh so that the tag is whole again and the next refusal comes from the
    // object count alone.
    bytes = test::readFile(test::dataPath("fileio/tdms/interleaved.tdms"));
    bytes[28] = '\x7f'; // object count far beyond the metadata
    EXPECT_THROW(parseTdms(ByteReader(test::asBytes(bytes), "x.tdms")), ReadError);
}

} // namespace
