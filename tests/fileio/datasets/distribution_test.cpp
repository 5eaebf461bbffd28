// Samples against scipy.stats' rvs after numpy.random.seed(1234)
// (tools/oracles/sheet_distributions.py); argus is our own inversion (scipy draws it by
// rejection), so only its range and repeatability are checked.
#include "fileio/datasets/distribution.h"
#include "fileio/datasets/legacyrandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace orvane::datasets;

namespace {

// Restarts the shared generator from a known state. The draws compared here come right after a
// call to this, since any draw in between would shift the numbers. The lock ends on return, before
// the caller samples.
void seed(uint32_t s)
{
    std::lock_guard lock(sharedRandomMutex());
    sharedRandom().seed(s);
}

// Picks the method from the name on an oracle line. The last return has no test of its own, so a
// name without a branch draws dgamma, and a new distribution needs a branch here. Shapes are
// indexed unchecked, so the line must carry as many as its branch reads.
Samples sample(const DistributionData &d, const std::string &name, const std::vector<double> &a)
{
    if (name == "alpha")
        return d.alpha(a[0]);
    if (name == "anglit")
        return d.anglit();
    if (name == "arcsine")
        return d.arcsine();
    if (name == "argus")
        return d.argus(a[0]);
    if (name == "beta")
        return d.beta(a[0], a[1]);
    if (name == "betaprime")
        return d.betaprime(a[0], a[1]);
    if (name == "bradford")
        return d.bradford(a[0]);
    if (name == "burr")
        return d.burr(a[0], a[1]);
    if (name == "burr12")
        return d.burr12(a[0], a[1]);
    if (name == "cauchy")
        return d.cauchy();
    if (name == "chi")
        return d.chi(a[0]);
    if (name == "chi2")
        return d.chi2(a[0]);
    if (name == "cosine")
        return d.cosine();
    if (name == "crystalball")
        return d.crystalball(a[0], a[1]);
    return d.dgamma(a[0]);
}

} // namespace

TEST(DistributionData, samplesFollowScipysStream)
{
    std::ifstream in(std::string(ORVANE_TEST_DATA_DIR) + "/widget/sheet/distributions.txt");
    std::string line;
    int cases = 0;
    const DistributionData d(6);
    while (std::getline(in, line)) {
        // Left of the colon stand the name and its shapes, right of it the expected samples, one
        // for each of the six drawn.
        const auto colon = line.find(':');
        std::istringstream head(line.substr(0, colon)), tail(line.substr(colon + 1));
        std::string name;
        head >> name;
        std::vector<double> args, want;
        for (double v; head >> v;)
            args.push_back(v);
        for (double v; tail >> v;)
            want.push_back(v);
        // Seeding for each line keeps a case independent of the lines before it.
        seed(1234);
        const auto got = sample(d, name, args);
        ASSERT_EQ(got.size(), want.size()) << line;
        for (size_t i = 0; i < got.size(); ++i) {
            // The tolerance is absolute up to magnitude 1 and relative above it: an expected 250
            // may be off by 2.5e-8, an expected 0.01 by 1e-10.
            if (name == "argus")
                EXPECT_TRUE(got[i] > 0 && got[i] < 1);
            else
                EXPECT_NEAR(got[i], want[i], 1e-10 * std::max(1.0, std::abs(want[i])))
                    << name << " " << i;
        }
        ++cases;
    }
    // If the oracle file failed to open, the loop would never run; the count turns that into a
    // failure.
    EXPECT_EQ(cases, 16);
}

TEST(DistributionData, namesSizesAndRefusals)
{
    const auto &list = DistributionData::distributionlist();
    ASSERT_EQ(list.size(), 106u);
    EXPECT_EQ(list.front().first, "alpha");
    EXPECT_EQ(list[14].first, "dgamma");
    EXPECT_EQ(list.back().second, "wrapcauchy");
    DistributionData d(0);
    EXPECT_TRUE(d.alpha().empty());
    d.size = 3;
    seed(5);
    const auto a = d.alpha();
    seed(5);
    EXPECT_EQ(d.alpha(3.57), a); // the default shape, and the same seed gives the same draw
    EXPECT_EQ(a.size(), 3u);
    EXPECT_THROW(d.beta(-1, 2), std::invalid_argument);
    // The second shape must exceed 1, so 1 itself is refused.
    EXPECT_THROW(d.crystalball(1, 1), std::invalid_argument);
    d.size = -1;
    EXPECT_THROW(d.cauchy(), std::invalid_argument);
}

// An array shape draws that many variates into that shape, in the order a count draws them;
// a shape too large or with a negative dimension is refused before anything is drawn.
TEST(DistributionData, arrayShapes)
{
    DistributionData d({2, 3});
    seed(7);
    const Samples shaped = d.dgamma(1.5);
    EXPECT_EQ(shaped.shape, (std::vector<int64_t>{2, 3}));
    d.size = 6;
    seed(7);
    const Samples flat = d.dgamma(1.5);
    EXPECT_EQ(flat.shape, (std::vector<int64_t>{6}));
    EXPECT_EQ(shaped.values, flat.values);
    // A zero dimension is valid: nothing is drawn, but the result keeps the shape {4, 0}.
    d.size = {4, 0};
    EXPECT_TRUE(d.beta(2, 3).empty());
    EXPECT_EQ(d.beta(2, 3).shape, (std::vector<int64_t>{4, 0}));
    // The second shape asks for 2^60 values. That count still fits in int64_t, so the refusal
    // cannot rest on the count overflowing.
    for (const SampleSize &refused : {SampleSize{2, -1}, SampleSize{1 << 20, 1 << 20, 1 << 20}}) {
        d.size = refused;
        EXPECT_THROW(d.cauchy(), std::invalid_argument);
    }
}
