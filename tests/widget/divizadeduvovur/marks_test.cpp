#include "signaltestutil.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace {

double marker(const frame::Frame &t, size_t row)
{
    return t.iat(row, t.columnPosition(Value("marker"))).toDouble();
}

// A query is read and run on every table before any mark is set: one that fails on a later
// table leaves the earlier ones unmarked and names the table it failed on.
TEST(SignalMarks, failingQueryMarksNothing)
{
    auto m = rampModel(20000);
    m->addsignal(record(1000, 1500, 0, eventTable(0, 3)));
    // A table without the queried column.
    auto bare =
        std::make_shared<frame::Frame>(std::vector<frame::Column>{frame::Column::float64({0, 0})},
                                       frame::Index::texts({"marker"}));
    m->addsignal(record(2000, 2500, 0, bare));

    const auto failure = m->markByQuery("Baseline > 0");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->key, "signal1");
    for (size_t r = 0; r < 3; ++r)
        EXPECT_EQ(marker(*m->at("signal0").signal(), r), 0.0);

    const auto unreadable = m->markByQuery("Baseline >");
    ASSERT_TRUE(unreadable.has_value());
    EXPECT_TRUE(unreadable->key.empty());
}

// Rows are marked by their labels; the statistics follow the marks.
TEST(SignalMarks, rowsByLabelAndTheirStatistics)
{
    auto m = rampModel(20000);
    m->addsignal(record(1000, 1500, 0, eventTable(0, 4, 12, 0.5, 1)));
    m->setCurrentindex(std::string("signal0"));
    m->markRows({3, 1});
    const frame::Frame &t = *m->currentTable();
    EXPECT_EQ(marker(t, 0), 0.0);
    EXPECT_EQ(marker(t, 1), 1.0);
    EXPECT_EQ(marker(t, 3), 1.0);

    const SignalStatistics st = SignalModel::signalStatistics(t);
    EXPECT_EQ(st.num_mksignal, 2.0);
    EXPECT_TRUE(st.mkSigINstart && st.mkSigINend && st.bothstrtandend);
    EXPECT_EQ(m->markCounts(), (std::map<double, double>{{2.0, 1.0}}));

    m->unmarkCurrent();
    EXPECT_EQ(m->markCounts(), (std::map<double, double>{{0.0, 1.0}}));
}

} // namespace

namespace {

double at(const frame::Frame &t, size_t row, const char *name)
{
    return t.iat(row, t.columnPosition(Value(name))).toDouble();
}

// The step lines' levels reach the table: one stage fills every row, several stages give
// row 0 their mean and each stage its own row.
TEST(SignalLevels, stagesAndTheirMean)
{
    auto m = rampModel(20000);
    m->addsignal(record(1000, 1500, 0, eventTable(0, 3, 12, 0.5, 2)));
    m->addsignal(record(3000, 3500, 0, eventTable(1, 2, 12, 0.5, 1)));
    m->setCurrentindex(std::string("signal0"));
    m->setStageLevels(100, {80, 60});
    const frame::Frame &t = *m->currentTable();
    const double current[] = {70, 80, 60}, ratio[] = {0.7, 0.8, 0.6}, delta[] = {30, 20, 40};
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(at(t, r, "Baseline"), 100.0);
        EXPECT_EQ(at(t, r, "Current"), current[r]);
        EXPECT_DOUBLE_EQ(at(t, r, "I_I0"), ratio[r]);
        EXPECT_EQ(at(t, r, "DeltaI"), delta[r]);
    }

    m->setCurrentindex(std::string("signal1"));
    m->setStageLevels(100, {75});
    for (size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(at(*m->currentTable(), r, "Current"), 75.0);
        EXPECT_DOUBLE_EQ(at(*m->currentTable(), r, "DeltaI_I0"), 0.25);
    }
}

} // namespace
