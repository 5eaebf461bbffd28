// The candidate search: the edge cases of the description as a table, and the fused search
// against the chained stages on noisy traces.
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include "support/testsupport.h"

#include <algorithm>
#include <random>

using namespace orvane::stepfitting;

namespace {

// Checks the candidate search stage by stage on traces of a few samples, then uses those stages as
// the reference for the fused search. The chain runs from find_extreme through
// find_suspectSignallabel to findsignalGroup, each taking the times and currents the one before
// returns. iota supplies sample positions as times, so an expected time reads as an index into the
// trace. Moving average and peak rows are checked separately at the end.
std::vector<double> iota(std::size_t n)
{
    std::vector<double> t(n);
    for (std::size_t i = 0; i < n; ++i)
        t[i] = double(i);
    return t;
}

TEST(FindExtreme, keepsNonStrictInteriorExtremes)
{
    const double nan = std::nan("");
    struct Case {
        std::vector<double> current;
        std::vector<double> times;
    };
    // Ends are never reported, and equality with a neighbour is enough: in 0, 1, 1, 2 the first 1
    // is a maximum and the second a minimum, while a steady slope gives nothing.
    const std::vector<Case> cases{
        {{0, 1, 0, 1, 0}, {1, 2, 3}},
        {{2, 2, 2, 2}, {1, 2}},
        {{0, 1, 2, 3}, {}},
        {{3, 2, 1, 0}, {}},
        {{0, 1, 1, 2}, {1, 2}},
        {{0, 5, nan, 5, 0, 1}, {4}}, // NaN and its neighbours never count
        {{1, 2}, {}},
    };
    for (const auto &c : cases) {
        const auto r = find_extreme(iota(c.current.size()), c.current);
        EXPECT_EQ(r.time, c.times);
    }
    // Three times against two currents: unequal lengths are refused.
    EXPECT_THROW(find_extreme(iota(3), std::vector<double>{1, 2}), std::invalid_argument);
}

TEST(FindSuspect, retainsJumpsAtLeastTheLimit)
{
    // The jump is taken from the sample before: 5, 5, 0.1 and 0.1 for positions 1 to 4. With the
    // limit at exactly 5 the first two stay.
    const auto r = find_suspectSignallabel(iota(5), std::vector<double>{0, 5, 0, 0.1, 0}, 5.0);
    EXPECT_EQ(r.time, (std::vector<double>{1, 2}));
    EXPECT_TRUE(find_suspectSignallabel({}, {}, 1.0).time.empty());
}

TEST(FindSignalGroup, splitsRunsByDirection)
{
    // Downwards at 5 the runs are positions 1 to 2 and position 4; upwards they are positions 0
    // and 3.
    const std::vector<double> c{10, 2, 3, 10, 1};
    const auto down = findsignalGroup(iota(5), c, 5.0, false);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0].size(), 2u);
    EXPECT_EQ(down[0][0].time, 1);
    EXPECT_EQ(down[0][1].current, 3);
    EXPECT_EQ(down[1][0].time, 4);
    const auto up = findsignalGroup(iota(5), c, 5.0, true);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0][0].time, 0);
    EXPECT_EQ(up[1][0].time, 3);
    // At the threshold: downward yes, upward no.
    EXPECT_EQ(findsignalGroup(iota(1), std::vector<double>{5}, 5.0, false).size(), 1u);
    EXPECT_TRUE(findsignalGroup(iota(1), std::vector<double>{5}, 5.0, true).empty());
    EXPECT_TRUE(findsignalGroup({}, {}, 5.0, false).empty());
}

void expectSameGroups(const std::vector<Group> &a, const std::vector<Group> &b)
{
    // A failed ASSERT leaves only this helper, before the loops could index past the shorter list;
    // the calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t g = 0; g < a.size(); ++g) {
        ASSERT_EQ(a[g].size(), b[g].size()) << "group " << g;
        for (std::size_t i = 0; i < a[g].size(); ++i) {
            EXPECT_EQ(a[g][i].time, b[g][i].time);
            EXPECT_EQ(a[g][i].current, b[g][i].current);
        }
    }
}

// The fused, chunked search gives the chained stages' groups, also with chunk borders inside
// events, plateaus, NaN gaps, a ramp without extremes longer than several chunks and a trace
// that starts inside an event; so does the search that reads the trace a chunk at a time.
TEST(SearchCandidates, equalsTheChainedStages)
{
    std::mt19937 gen(4);
    std::normal_distribution<double> noise(0.0, 1.0);
    // The odd length is no multiple of a power of two, so chunks of such a size end in a partial
    // one.
    const std::size_t n = (std::size_t(1) << 21) + 12345;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = 100 + noise(gen);
    // Events start every 7919 samples and last 20 to 419, so they never touch. The first is 20
    // samples of exactly 50, the second, at 7919, is 339 noisy ones.
    for (std::size_t s = 0; s < n; s += 7919) {
        const std::size_t len = 20 + s % 400;
        for (std::size_t i = s; i < std::min(n, s + len); ++i)
            x[i] = (s / 7919) % 3 == 0 ? 50.0 : 50 + noise(gen);
    }
    x[(std::size_t(1) << 20)] = std::nan(""); // at a chunk border
    for (std::size_t i = 900000; i < 900050; ++i)
        x[i] = std::nan("");
    // Replaces the events in this stretch by a strict climb of 0.001 a sample, from 100 to just
    // under 400.
    for (std::size_t i = 1200000; i < 1500000; ++i)
        x[i] = 100.0 + double(i - 1200000) * 1e-3;
    // Once false it stays false, so the single check after the loop covers the reads of both
    // directions.
    bool inRange = true;
    const TraceReader read = [&](std::size_t begin, std::span<double> out) {
        inRange = inRange && begin + out.size() <= n;
        std::copy_n(x.begin() + std::ptrdiff_t(begin), out.size(), out.begin());
    };
    for (bool up : {false, true}) {
        const double th = up ? 102.0 : 80.0;
        const auto ext = find_extreme(iota(n), x);
        // Jumps are measured between successive extremes here, not between neighbouring samples of
        // the trace.
        const auto sus = find_suspectSignallabel(ext.time, ext.current, 10.0);
        const auto chained = findsignalGroup(sus.time, sus.current, th, up);
        expectSameGroups(searchCandidates(x, 10.0, th, up), chained);
        expectSameGroups(searchCandidates(n, read, 10.0, th, up), chained);
    }
    EXPECT_TRUE(inRange);
    // Two samples have no interior point, hence no extreme to start from.
    EXPECT_TRUE(searchCandidates(std::vector<double>{1, 2}, 1.0, 0.0, false).empty());
}

TEST(MovingAverage, dividesByTheWindowSize)
{
    // Samples missing at the edge add nothing, yet the divisor stays the window: the first value
    // is 1 / 2. With a window of 3 both ends become 2 / 3.
    EXPECT_EQ(moving_average(std::vector<double>{1, 1, 1, 1}, 2),
              (std::vector<double>{0.5, 1, 1, 1}));
    const auto three = moving_average(std::vector<double>{1, 1, 1, 1}, 3);
    EXPECT_TRUE(orvane::test::arraysClose(three, {2.0 / 3, 1, 1, 2.0 / 3}, 1e-15));
    EXPECT_THROW(moving_average(std::vector<double>{1}, 0.5), std::invalid_argument);
}

TEST(FindPeaks, returnsRowsOfTheExtremes)
{
    // The second column is searched, and the whole row of its extreme comes back.
    const std::vector<std::array<double, 2>> rows{{0, 0}, {1, 1}, {2, 0}};
    const auto r = find_peaks(rows);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], (std::array<double, 2>{1, 1}));
}

} // namespace
