// Colours, colour maps and norms against matplotlib 3.6.3 (fixture from
// tools/oracles/plot_colors.py): every colour form and its errors, every registered map at
// in-range, edge and out-of-range values, derived maps, the seven norms and their inverses.

#include "lib/plot/colormap.h"
#include "lib/plot/norm.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>

using namespace orvane::plot;
using nlohmann::json;
using orvane::Value;
using orvane::ValueList;

namespace {

const json &fixture()
{
    return orvane::test::plotFixture("colors.json");
}

// JSON has no NaN or infinity, so the fixture writes NaN as null and the infinities as strings.
// "inf" gives the positive one and any other string the negative one.
double num(const json &e)
{
    if (e.is_null())
        return std::numeric_limits<double>::quiet_NaN();
    if (e.is_string())
        return e == "inf" ? HUGE_VAL : -HUGE_VAL;
    return e.get<double>();
}

std::vector<double> nums(const json &a)
{
    std::vector<double> v;
    for (const json &e : a)
        v.push_back(num(e));
    return v;
}

// A string stays a string and an array becomes a tuple. Whole numbers are kept apart from
// fractions, so that 1 and 1.0 reach toRgba as different kinds of Value, as they would from a
// script.
Value colorValue(const json &c)
{
    if (c.is_string())
        return Value(c.get<std::string>());
    ValueList items;
    for (const json &e : c) {
        if (e.is_number_integer())
            items.emplace_back(e.get<int64_t>());
        else
            items.emplace_back(e.get<double>());
    }
    return Value::tuple(items);
}

// The order r, g, b, a is the one the fixture's arrays use.
std::vector<double> rgbaVec(const Rgba &c)
{
    return {c.r, c.g, c.b, c.a};
}

} // namespace

TEST(PlotColor, parsesEveryFormAsMatplotlib)
{
    for (const json &c : fixture()["colors"]) {
        const Value v = colorValue(c["c"]);
        // A null alpha leaves the optional empty, which means no override; it is not the same as
        // an alpha of 0.
        std::optional<double> alpha;
        if (!c["alpha"].is_null())
            alpha = c["alpha"].get<double>();
        SCOPED_TRACE(v.repr());
        const Rgba got = toRgba(v, alpha);
        // The channels are compared exactly, with no tolerance, so parsing must do the same
        // arithmetic down to the last bit.
        EXPECT_EQ(rgbaVec(got), nums(c["rgba"]));
        EXPECT_EQ(toHex(got), c["hex"].get<std::string>());
        // The second argument asks for the long form, with the alpha digits after the colour.
        EXPECT_EQ(toHex(got, true), c["hexa"].get<std::string>());
    }
}

TEST(PlotColor, rejectsBadFormsWithMatplotlibsMessage)
{
    for (const json &c : fixture()["errors"]) {
        const Value v = colorValue(c["c"]);
        SCOPED_TRACE(v.repr());
        // isColorLike has to agree with toRgba: what the one denies, the other must refuse.
        EXPECT_FALSE(isColorLike(v));
        // The throw is caught by hand because the message is compared as well. An exception of
        // another type is not caught here and fails the test.
        try {
            toRgba(v);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(std::string(e.what()), c["message"].get<std::string>());
        }
    }
}

TEST(PlotColor, cycleReferencesFollowTheGivenCycle)
{
    // With two colours the index is taken modulo 2: C3 gives 3 % 2 = 1, the red one. The second
    // number is odd, so it gives 1 too, but it is larger than a 64-bit integer can hold, so the
    // remainder must not depend on reading it into one.
    const std::vector<Rgba> cycle = {toRgba("k"), toRgba("#ff0000")};
    EXPECT_EQ(toHex(toRgba("C3", {}, &cycle)), "#ff0000");
    EXPECT_EQ(toHex(toRgba("C123456789012345678901", {}, &cycle)), "#ff0000");
}

TEST(PlotColormap, everyRegisteredMapMatchesMatplotlib)
{
    std::vector<std::string> names;
    for (const json &n : fixture()["names"])
        names.push_back(n.get<std::string>());
    // Only the number of names is compared here; hasColormap below looks up the name of each map
    // in the fixture.
    EXPECT_EQ(colormapNames().size(), names.size());
    // Byte differences are counted over all maps and checked once at the end, so that one wrong
    // table does not print a failure for each channel.
    int byteMismatches = 0;
    for (const json &m : fixture()["maps"]) {
        const std::string name = m["name"].get<std::string>();
        SCOPED_TRACE(name);
        ASSERT_TRUE(hasColormap(name));
        const Colormap &cm = colormap(name);
        EXPECT_EQ(cm.N(), m["N"].get<int>());
        const std::vector<double> xs = nums(m["x"]);
        for (size_t i = 0; i < xs.size(); ++i) {
            // A channel rounded to 16 bits is off by at most half of 1/65535, about 7.6e-6. The
            // 1e-5 lets that through but not a whole step of 1.5e-5.
            EXPECT_TRUE(orvane::test::arraysClose(rgbaVec(cm(xs[i])), nums(m["rgba"][i]), 0, 1e-5))
                << "x=" << xs[i];
            const auto b = cm.bytes(xs[i]);
            for (int k = 0; k < 4; ++k)
                byteMismatches += int(b[size_t(k)]) != m["bytes"][i][k].get<int>();
        }
    }
    EXPECT_EQ(byteMismatches, 0);
    EXPECT_THROW(colormap("viridis_x"), std::invalid_argument);
}

TEST(PlotColormap, derivedMapsMatchMatplotlib)
{
    // The middle colour has an alpha of 0.5 between two opaque ones, so the alpha column of the
    // table varies and is tested along with the colours.
    const Colormap mine = Colormap::fromList(
        "mine", {toRgba("red"), Rgba{0, 0.5, 1, 0.5}, toRgba("#00ff00")}, 7, 0.7);
    auto flat = [](const Colormap &cm) {
        std::vector<double> v;
        for (const Rgba &c : cm.lut())
            for (double x : rgbaVec(c))
                v.push_back(x);
        return v;
    };
    for (const json &d : fixture()["derived"]) {
        const std::string what = d["what"].get<std::string>();
        SCOPED_TRACE(what);
        // Any name other than the first two takes the resampled viridis, so a new kind of derived
        // map in the fixture needs its own branch here.
        const Colormap cm = what == "from_list"              ? mine
                            : what == "from_list_resampled5" ? mine.resampled(5)
                                                             : colormap("viridis").resampled(5);
        EXPECT_TRUE(orvane::test::arraysClose(flat(cm), nums(d["lut"]), 1e-12, 2e-5));
    }
}

namespace {

// Builds the norm a fixture case describes. A kind that matches none of the tests falls through to
// BoundaryNorm at the end, so a new kind needs its branch before that.
std::unique_ptr<Norm> makeNorm(const json &c)
{
    const std::string kind = c["kind"].get<std::string>();
    const json &p = c["params"];
    // A missing key gives an empty optional, not a zero, so the norm can tell a limit left open
    // from one set to 0.
    auto opt = [&](const char *key) -> std::optional<double> {
        if (p.contains(key))
            return p[key].get<double>();
        return std::nullopt;
    };
    const bool clip = p.value("clip", false);
    if (kind == "Normalize")
        return std::make_unique<Normalize>(opt("vmin"), opt("vmax"), clip);
    if (kind == "LogNorm")
        return std::make_unique<LogNorm>(opt("vmin"), opt("vmax"), clip);
    // Where the case leaves them out, linscale is 1 and base is 10, the defaults matplotlib uses.
    if (kind == "SymLogNorm")
        return std::make_unique<SymLogNorm>(p["linthresh"].get<double>(),
                                            opt("linscale").value_or(1.0), opt("vmin"), opt("vmax"),
                                            clip, opt("base").value_or(10));
    if (kind == "PowerNorm")
        return std::make_unique<PowerNorm>(p["gamma"].get<double>(), opt("vmin"), opt("vmax"),
                                           clip);
    // This norm takes no clip argument, so the flag read above is not passed on.
    if (kind == "TwoSlopeNorm")
        return std::make_unique<TwoSlopeNorm>(p["vcenter"].get<double>(), opt("vmin"), opt("vmax"));
    if (kind == "CenteredNorm")
        return std::make_unique<CenteredNorm>(opt("vcenter").value_or(0), opt("halfrange"), clip);
    return std::make_unique<BoundaryNorm>(p["boundaries"].get<std::vector<double>>(),
                                          p["ncolors"].get<int>(), clip,
                                          parseExtend(p["extend"].get<std::string>()));
}

} // namespace

TEST(PlotNorm, sevenNormsAndInversesMatchMatplotlib)
{
    // The first and last values lie outside 0 to 1, so the inverse is also tested beyond the
    // norm's limits.
    const std::vector<double> unit = {-0.5, 0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0, 1.5};
    for (const json &c : fixture()["norms"]) {
        SCOPED_TRACE(c["kind"].get<std::string>() + " " + c["params"].dump());
        std::unique_ptr<Norm> norm = makeNorm(c);
        // This also catches a kind that fell through to the wrong norm in makeNorm.
        EXPECT_EQ(norm->name(), c["kind"].get<std::string>());
        // The values go through before the limits are read: limits left open are settled from the
        // data in this call, and value() throws on an optional that is still empty.
        const std::vector<double> got = (*norm)(nums(c["values"]));
        EXPECT_TRUE(orvane::test::arraysClose(got, nums(c["result"]), 1e-13, 1e-15));
        EXPECT_EQ(norm->vmin().value(), num(c["vmin"]));
        EXPECT_EQ(norm->vmax().value(), num(c["vmax"]));
        // A case without this key is a norm that cannot be inverted, and there inverse must throw.
        if (c.contains("inverse")) {
            std::vector<double> inv;
            for (double u : unit)
                inv.push_back(norm->inverse(u));
            EXPECT_TRUE(orvane::test::arraysClose(inv, nums(c["inverse"]), 1e-12, 1e-15));
        } else {
            EXPECT_THROW(norm->inverse(0.5), std::invalid_argument);
        }
    }
}

TEST(PlotNorm, rejectsInconsistentSettings)
{
    // The centre, 5, lies below vmin, 6, so the three are not in ascending order.
    EXPECT_THROW(TwoSlopeNorm(5, 6, 10), std::invalid_argument);
    // Three boundaries make two bins, and one colour is too few for them.
    EXPECT_THROW(BoundaryNorm({0, 1, 2}, 1), std::invalid_argument);
    // Five colours are enough for two bins and two extensions; what is refused is clipping
    // together with an extension, since clipped values never reach the extension's colour.
    EXPECT_THROW(BoundaryNorm({0, 1, 2}, 5, true, BoundaryNorm::Extend::Both),
                 std::invalid_argument);
    // A single boundary encloses no bin.
    EXPECT_THROW(BoundaryNorm({0}, 5), std::invalid_argument);
    // Swapped limits are accepted by the constructor and refused only when a value is mapped, so
    // the object is built outside the expectation. The same goes for the negative limit of the
    // LogNorm below.
    Normalize bad(3, 1);
    EXPECT_THROW(bad(2.0), std::invalid_argument);
    LogNorm logBad(-1, 10);
    EXPECT_THROW(logBad(2.0), std::invalid_argument);
    // With no limits set and no data seen, there is no range to map back to.
    EXPECT_THROW(Normalize().inverse(0.5), std::invalid_argument);
    EXPECT_THROW(parseExtend("sideways"), std::invalid_argument);
}
