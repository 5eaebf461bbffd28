// Filter designs against scipy.signal 1.10 (fixture from tools/oracles/dsp_filters.py):
// every family x band type x order x output form, digital and analog.

#include "lib/dsp/elliptic_p.h"
#include "lib/dsp/filterdesign.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace orvane::dsp;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// Parsed once, on first use, and shared by the tests below, which hold references into it.
const json &designFixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("dsp/filter_design.json")));
    return j;
}

// JSON has no complex numbers, so each root is stored as a pair of real and imaginary part.
std::vector<Complex> complexes(const json &v)
{
    std::vector<Complex> r;
    for (const auto &c : v)
        r.emplace_back(c[0].get<double>(), c[1].get<double>());
    return r;
}

// Gives the scale for the absolute tolerances below. An empty vector gives 0, and a NaN entry is
// passed over, because std::max keeps its first argument when the comparison is false.
double maxAbs(const std::vector<double> &v)
{
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// Roots in scipy's order, each within rel of its own magnitude (abs floor for roots at 0).
::testing::AssertionResult rootsClose(const std::vector<Complex> &ours,
                                      const std::vector<Complex> &ref, double rel)
{
    // The count is compared first because the loop indexes both lists by the reference's length.
    if (ours.size() != ref.size())
        return ::testing::AssertionFailure() << "count " << ours.size() << " vs " << ref.size();
    for (size_t i = 0; i < ref.size(); ++i) {
        // With rel 1e-9, a root of magnitude 1 may be off by 1e-9, while a root at 0 still gets
        // 1e-12 from the floor; without the floor its tolerance would be 0 and rounding alone
        // would fail it.
        const double tol = rel * std::max(std::abs(ref[i]), 1e-3);
        if (std::abs(ours[i] - ref[i]) > tol)
            return ::testing::AssertionFailure()
                   << "root " << i << ": (" << ours[i].real() << ", " << ours[i].imag() << ") vs ("
                   << ref[i].real() << ", " << ref[i].imag() << ")";
    }
    return ::testing::AssertionSuccess();
}

// Turns one fixture case into the matching design call, so that the three output forms are tested
// on the same parameters. The JSON values convert implicitly and throw if the fixture holds
// another type.
FilterDesign run(const json &c, const std::string &output)
{
    const std::string fam = c["family"];
    const int N = c["N"];
    const std::vector<double> Wn = c["Wn"];
    const std::string bt = c["btype"];
    const bool analog = c["analog"];
    std::optional<double> fs;
    // The key is looked for first because operator[] on a const JSON object requires the key to
    // exist. Without it fs stays empty, and the frequencies are then in units of Nyquist for a
    // digital design.
    if (c.contains("fs"))
        fs = c["fs"].get<double>();
    if (fam == "butter")
        return butter(N, Wn, bt, analog, output, fs);
    if (fam == "cheby1")
        return cheby1(N, c["rp"], Wn, bt, analog, output, fs);
    if (fam == "cheby2")
        return cheby2(N, c["rs"], Wn, bt, analog, output, fs);
    if (fam == "ellip")
        return ellip(N, c["rp"], c["rs"], Wn, bt, analog, output, fs);
    // What is left is bessel, the one family that reads norm, so a new family needs its own branch
    // above this line.
    return bessel(N, Wn, bt, analog, output, c["norm"], fs);
}

// Names the case in a failure trace, for example "butter N=4 lowpass digital", with the norm added
// for cases that carry one.
std::string label(const json &c)
{
    return c["family"].get<std::string>() + " N=" + std::to_string(c["N"].get<int>()) + " " +
           c["btype"].get<std::string>() + (c["analog"].get<bool>() ? " analog" : " digital") +
           (c.contains("norm") ? " " + c["norm"].get<std::string>() : std::string());
}

} // namespace

// Poles, zeros and gain match in scipy's order; the relative tolerance is 1e-9 throughout.
TEST(FilterDesign, zpkMatchesScipy)
{
    for (const json &c : designFixture()["designs"]) {
        SCOPED_TRACE(label(c));
        const FilterDesign d = run(c, "zpk");
        // The output form is asserted before zpk is read, since the design object has separate
        // members for each form.
        ASSERT_EQ(d.output, FilterOutput::Zpk);
        EXPECT_TRUE(rootsClose(d.zpk.z, complexes(c["z"]), 1e-9));
        EXPECT_TRUE(rootsClose(d.zpk.p, complexes(c["p"]), 1e-9));
        // The gain is checked relatively because high orders with low cut-offs have very small
        // gains, which an absolute tolerance would let pass whatever their value.
        EXPECT_REL_NEAR(d.zpk.k, c["k"].get<double>(), 1e-9);
    }
}

// Transfer functions: each coefficient within 1e-9 of the largest coefficient of its
// polynomial. Expanding high-order roots cancels heavily, so the reference itself carries
// errors of that size relative to the largest term, not to small terms.
TEST(FilterDesign, baMatchesScipy)
{
    for (const json &c : designFixture()["designs"]) {
        SCOPED_TRACE(label(c));
        const FilterDesign d = run(c, "ba");
        const std::vector<double> b = c["b"], a = c["a"];
        // With a largest coefficient of 70, for example, each coefficient may be off by 7e-8, the
        // small ones included.
        EXPECT_TRUE(arraysClose(d.ba.b, b, 1e-9, 1e-9 * maxAbs(b)));
        EXPECT_TRUE(arraysClose(d.ba.a, a, 1e-9, 1e-9 * maxAbs(a)));
    }
}

TEST(FilterDesign, sosMatchesScipy)
{
    for (const json &c : designFixture()["designs"]) {
        SCOPED_TRACE(label(c));
        if (c.contains("sos_fails")) {
            // scipy's pairing runs out of real zeros here; we refuse with a message too.
            EXPECT_THROW(run(c, "sos"), std::runtime_error);
            continue;
        }
        const FilterDesign d = run(c, "sos");
        const json &ref = c["sos"];
        // The section counts must agree before the loop, which indexes the design by the
        // reference's length.
        ASSERT_EQ(d.sos.size(), ref.size());
        for (size_t s = 0; s < ref.size(); ++s) {
            const std::vector<double> r = ref[s];
            const std::vector<double> o(d.sos[s].begin(), d.sos[s].end());
            // A section is of second order at most, so it has none of the heavy cancellation of a
            // full expansion, and the absolute floor can be a thousand times tighter than for the
            // ba form. It still covers coefficients that are zero up to rounding.
            EXPECT_TRUE(arraysClose(o, r, 1e-9, 1e-12 * maxAbs(r))) << "section " << s;
        }
    }
}

TEST(FilterDesign, zpk2sosPairings)
{
    for (const json &c : designFixture()["zpk2sos"]) {
        SCOPED_TRACE(c["pairing"].get<std::string>());
        // The roots come from the fixture and not from a design call, so this checks the pairing
        // and ordering of sections apart from the design code.
        Zpk f{complexes(c["z"]), complexes(c["p"]), c["k"].get<double>()};
        const Sos sos = zpk2sos(f, c["pairing"]);
        const json &ref = c["sos"];
        ASSERT_EQ(sos.size(), ref.size());
        for (size_t s = 0; s < ref.size(); ++s) {
            const std::vector<double> r = ref[s];
            EXPECT_TRUE(arraysClose(std::vector<double>(sos[s].begin(), sos[s].end()), r, 1e-9,
                                    1e-12 * maxAbs(r)));
        }
    }
}

// Argument checks give scipy's messages; a cut-off at or above Nyquist is the common one.
TEST(FilterDesign, badArgumentsAreRefusedWithScipysMessages)
{
    // The calls differ in function and arguments, so each is wrapped in a callable that takes
    // none. The message need only occur somewhere in the thrown text.
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // Most rows are meant to pass the checks other than their own. Without fs the upper limit is
    // 1, so 1.0 itself is refused; with fs 10000 it is 5000, and again the limit itself is
    // refused.
    const std::vector<Case> cases = {
        {[] { butter(4, {1.0}); }, "Digital filter critical frequencies must be 0 < Wn < 1"},
        {[] { butter(4, {1.5}); }, "Digital filter critical frequencies must be 0 < Wn < 1"},
        {[] { butter(4, {5000.0}, "low", false, "ba", 10000.0); },
         "Digital filter critical frequencies must be 0 < Wn < fs/2 (fs=10000.0 -> fs/2=5000.0)"},
        {[] { butter(4, {0.2, 1.0}, "bandpass"); },
         "Digital filter critical frequencies must be 0 < Wn < 1"},
        {[] { butter(4, {0.5, 0.9}, "bandstop", false, "sos", 1.0); },
         "Digital filter critical frequencies must be 0 < Wn < fs/2 (fs=1.0 -> fs/2=0.5)"},
        {[] { butter(4, {0.0}); }, "filter critical frequencies must be greater than 0"},
        {[] { butter(4, {-1.0}, "low", true); },
         "filter critical frequencies must be greater than 0"},
        {[] { butter(4, {INFINITY}); }, "filter critical frequencies must be finite"},
        // Specifications scipy turns into a NaN filter.
        {[] { cheby1(3, 0.0, {0.2}); }, "Cannot design a filter with given rp and rs"},
        {[] { cheby1(3, std::nan(""), {0.2}); }, "Cannot design a filter with given rp and rs"},
        {[] { cheby2(3, 0.0, {0.2}); }, "Cannot design a filter with given rp and rs"},
        {[] { ellip(3, 5.0, 3.0, {0.2}, "high"); }, "Cannot design a filter with given rp and rs"},
        {[] { ellip(1, 0.0, 40.0, {0.2}); }, "Cannot design a filter with given rp and rs"},
        {[] { butter(4, {-0.2}); }, "filter critical frequencies must be greater than 0"},
        {[] { butter(4, {std::nan("")}); }, "filter critical frequencies must be finite"},
        {[] {
             // Both edges lie between 0 and 1, so the range checks pass and only their order is
             // left to refuse.
             butter(4, {0.4, 0.2}, "bandpass");
         },
         "Wn[0] must be less than Wn[1]"},
        {[] { butter(4, {0.2}, "bandpass"); },
         "Wn must specify start and stop frequencies for bandpass or bandstop filter"},
        {[] { butter(4, {0.1, 0.2, 0.3}, "bandstop"); },
         "Wn must specify start and stop frequencies for bandpass or bandstop filter"},
        {[] { butter(4, {}); },
         "Must specify a single critical frequency Wn for lowpass or highpass filter"},
        {[] {
             // Two valid edges, but a lowpass takes a single one.
             butter(4, {0.1, 0.2}, "low");
         },
         "Must specify a single critical frequency Wn for lowpass or highpass filter"},
        {[] { butter(4, {0.2}, "sideways"); }, "'sideways' is an invalid bandtype for filter."},
        {[] { butter(4, {0.2}, "low", false, "xyz"); }, "'xyz' is not a valid output form."},
        {[] { butter(-1, {0.2}); }, "Filter order must be a nonnegative integer"},
        {[] { butter(2, {0.2}, "low", true, "ba", 100.0); },
         "fs cannot be specified for an analog filter"},
        {[] { cheby1(4, -1.0, {0.2}); }, "passband ripple (rp) must be positive"},
        {[] { cheby2(4, -1.0, {0.2}); }, "stopband attenuation (rs) must be positive"},
        {[] { iirfilter(4, {0.2}, {}, {}, "low", false, "ellip"); },
         "Both rp and rs must be provided to design an elliptic filter."},
        {[] { iirfilter(4, {0.2}, {}, {}, "low", false, "cheby1"); },
         "passband ripple (rp) must be provided to design a Chebyshev I filter."},
        {[] { iirfilter(4, {0.2}, {}, {}, "low", false, "fir"); },
         "'fir' is not a valid basic IIR filter."},
        {[] { bessel(4, {0.2}, "low", false, "ba", "group"); },
         "'bessel_group' is not a valid basic IIR filter."},
        {[] { zpk2sos(buttap(3), "nearest", true); },
         "for analog zpk2sos conversion, pairing must be \"minimal\""},
        {[] { zpk2sos(buttap(3), "closest"); }, "pairing must be one of"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.call();
            // Reached only when the call returns. ADD_FAILURE records the failure without leaving
            // the test, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument &e) {
            // Only std::invalid_argument is caught; another exception type leaves the loop and
            // fails the test as a whole.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Aliases of band types and families reach the same design.
TEST(FilterDesign, aliasesSelectTheSameDesign)
{
    // The reference goes through butter with the full band name, while the loop goes through
    // iirfilter with a family alias, so both kinds of alias are covered together.
    const Ba ref = butter(3, {0.3}, "lowpass").ba;
    for (const char *bt : {"low", "l", "lp", "LOWPASS"}) {
        const Ba ba = iirfilter(3, {0.3}, {}, {}, bt, false, "butterworth").ba;
        // The relative tolerance is 0 because an alias should lead to the same arithmetic, not
        // merely to a similar filter.
        EXPECT_TRUE(arraysClose(ba.b, ref.b, 0.0)) << bt;
        EXPECT_TRUE(arraysClose(ba.a, ref.a, 0.0)) << bt;
    }
}

// The elliptic functions behind ellipap, against scipy.special across m, including the
// series ranges next to 0 and 1 (which tight transition bands reach).
TEST(Elliptic, functionsMatchScipySpecial)
{
    const json &e = designFixture()["elliptic"];
    for (const json &c : e["ellipj"]) {
        const double u = c[0], m = c[1];
        // m is printed with dump because std::to_string keeps six decimals and would show a value
        // such as 1e-10 as 0.000000.
        SCOPED_TRACE("u=" + std::to_string(u) + " m=" + c[1].dump());
        const JacobiValues v = ellipj(u, m);
        // The absolute 1e-15 is for sn and cn where they pass through zero.
        EXPECT_TRUE(arraysClose({v.sn, v.cn, v.dn, v.ph},
                                {c[2].get<double>(), c[3].get<double>(), c[4].get<double>(),
                                 c[5].get<double>()},
                                1e-12, 1e-15));
    }
    for (const json &c : e["ellipk"])
        EXPECT_REL_NEAR(ellipk(c[0]), c[1].get<double>(), 1e-14) << c[0];
    // ellipkm1 takes 1 - m in place of m. Near m = 1 the integral grows without bound, and forming
    // 1 - m from a rounded m would lose the digits that matter.
    for (const json &c : e["ellipkm1"])
        EXPECT_REL_NEAR(ellipkm1(c[0]), c[1].get<double>(), 1e-14) << c[0];
}
