/*
 * Checks how TDMS content becomes a recording: names are cleaned into identifiers, and a channel's
 * properties are settled into one rate, unit, offset and name. The first two tests call these
 * steps directly, and the last reads a file whose cleaned names collide.
 */
#include "fileio/datafileio/tdmsreader.h"

#include "readertestutil.h"

using namespace orvane;
using namespace orvane::fileio;

namespace {

// Spaces are dropped, so "Group 1" passes as "Group1". What is still no plain ASCII identifier, or
// is empty, is replaced by the fallback word and the index: "a-b" at index 2 becomes "sweep2".
// Tabs and newlines are not dropped as spaces are.
TEST(TdmsReader, namesSweepsAndChannelsAsIdentifiers)
{
    EXPECT_EQ(tdmsName("Group 1", "sweep", 0), "Group1");
    for (const char *bad : {"1st", "a-b", "Grüße", "a\tb", "   ", "x\n"})
        EXPECT_EQ(tdmsName(bad, "sweep", 2), "sweep2") << bad;
    EXPECT_EQ(tdmsName("Current (pA)", "ch", 1), "ch1");
}

TEST(TdmsReader, settlesRateUnitOffsetAndName)
{
    // An explicit fs beats wf_increment: 1234 stays although 1 / 0.5 is 2. Otherwise the rate is
    // the inverse rounded up, 1 / 3e-06 = 333333.3 giving 333334.
    struct Case {
        ValueDict props;
        int64_t fs;
        std::string unit;
        bool hasUnitKey;
    } cases[] = {
        {{{"fs", Value(1234)}, {"wf_increment", Value(0.5)}}, 1234, "unit", false},
        {{{"wf_increment", Value(2e-05)}}, 50000, "unit", false},
        {{{"wf_increment", Value(3e-06)}}, 333334, "unit", false},
        // 20 us as LabVIEW stores it: the quotient lies just above 50000.
        {{{"wf_increment", Value(1.9999999999999998e-05)}}, 50000, "unit", false},
        {{{"wf_increment", Value(1e-3)},
          {"NI_UnitDescription", Value("pA")},
          {"unit", Value("nA")}},
         1000,
         "pA",
         true},
        {{{"wf_increment", Value(1e-3)}, {"Unit", Value("mV")}}, 1000, "mV", true},
    };
    // Each case also gets an offset of 0.5 and the name "old", which must come out as 0 and
    // "chosen".
    for (const auto &c : cases) {
        ValueDict props = c.props;
        props.set("offset", Value(0.5));
        props.set("channelname", Value("old"));
        const ValueDict info = tdmsChannelInfo(props, "chosen", "t.tdms");
        EXPECT_EQ(info.at("fs").toInt(), c.fs) << Value(c.props).repr();
        EXPECT_EQ(info.at("unit").text(), c.unit);
        EXPECT_EQ(info.contains("Unit"), c.hasUnitKey);
        EXPECT_EQ(info.at("offset"), Value(0));
        EXPECT_EQ(info.at("channelname").text(), "chosen");
    }
    // With no fs the rate can come only from wf_increment, so a missing, zero or non-numeric one
    // is refused.
    EXPECT_THROW(tdmsChannelInfo({}, "c", "t.tdms"), ReadError);
    EXPECT_THROW(tdmsChannelInfo({{"wf_increment", Value(0.0)}}, "c", "t.tdms"), ReadError);
    EXPECT_THROW(tdmsChannelInfo({{"wf_increment", Value("x")}}, "c", "t.tdms"), ReadError);
}

// Names that collide after cleaning get suffixes instead of replacing each other.
TEST(TdmsReader, collidingNamesKeepEveryChannel)
{
    const auto rec = Tdms_io(test::dataPath("fileio/tdms/names.tdms")).read();
    EXPECT_EQ(rec->sweeps(), (std::vector<std::string>{"AB", "AB_1"}));
    const OrvDataSweep &second = *rec->at("AB_1");
    EXPECT_EQ(second.channels(), (std::vector<std::string>{"ch1", "ch1_1"}));
    EXPECT_EQ(second["ch1"].fs(), 333334.0);
    EXPECT_EQ(second["ch1_1"].unit(), "pA");
    EXPECT_EQ(second["ch1_1"].data().at(0), 3.0);
    EXPECT_THROW(Tdms_io("/nowhere/x.tdms").read(), ReadError);
}

} // namespace
