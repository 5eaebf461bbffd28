// Locators and formatters against matplotlib 3.6.3 on real axes (fixture from
// tools/oracles/plot_ticks.py): every locator over a table of view ranges on linear, log and
// symlog axes, and every formatter's labels and offset text over the same ranges.

#include "lib/plot/scale.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

using namespace orvane::plot;
using nlohmann::json;

namespace {

// Hands out a reference, so plotFixture must return an object that outlives the call: the tests
// below keep references into it.
const json &fixture()
{
    return orvane::test::plotFixture("ticks.json");
}

// Builds the axis state the table tests pass to setAxis. majorLocs stays empty here; the locator
// test fills it for AutoMinorLocator.
AxisInfo axisOf(const json &c)
{
    AxisInfo a;
    a.viewMin = c["view"][0].get<double>();
    a.viewMax = c["view"][1].get<double>();
    a.tickSpace = c["tick_space"].get<int>();
    a.scale = c["scale"].get<std::string>();
    // Linear and log axes keep the default linthresh. The 1 matches the one in defaultMajor, so
    // the axis and its major locator agree on the linear zone.
    if (a.scale == "symlog")
        a.linthresh = 1.0;
    return a;
}

// The fixture's symlog axes use linthresh 1.
std::unique_ptr<Locator> defaultMajor(const std::string &scale)
{
    ScaleSpec spec;
    spec.name = scale;
    spec.linthresh = 1;
    return defaultMajorLocator(spec);
}

// Turns a fixture case into a locator. A key the case leaves out gives an unset optional or a
// default. p must be a JSON object even when it holds nothing, since value() throws on any other
// type.
std::unique_ptr<Locator> makeLocator(const std::string &name, const json &p)
{
    if (name == "AutoLocator")
        return std::make_unique<AutoLocator>();
    if (name == "MaxNLocator") {
        MaxNLocator::Params mp;
        // Three outcomes: no key keeps the default of Params, a string of whatever text gives
        // nullopt, and a number gives that count.
        if (p.contains("nbins"))
            mp.nbins =
                p["nbins"].is_string() ? std::nullopt : std::optional<int>(p["nbins"].get<int>());
        if (p.contains("steps"))
            mp.steps = p["steps"].get<std::vector<double>>();
        // These defaults are spelled out here and replace those of Params, so they have to stay
        // equal to matplotlib's. A present null does not count as absent: value() would try to
        // convert it and throw.
        mp.integer = p.value("integer", false);
        mp.symmetric = p.value("symmetric", false);
        mp.prune = p.value("prune", "");
        mp.minNTicks = p.value("min_n_ticks", 2);
        return std::make_unique<MaxNLocator>(mp);
    }
    // The base is read with operator[] on a const object, which requires the key to exist; unlike
    // value(), it has no fallback.
    if (name == "MultipleLocator")
        return std::make_unique<MultipleLocator>(p["base"].get<double>());
    if (name == "LinearLocator")
        return std::make_unique<LinearLocator>(
            p.contains("numticks") ? std::optional<int>(p["numticks"].get<int>()) : std::nullopt);
    if (name == "FixedLocator")
        return std::make_unique<FixedLocator>(
            p["locs"].get<std::vector<double>>(),
            p.contains("nbins") ? std::optional<int>(p["nbins"].get<int>()) : std::nullopt);
    if (name == "NullLocator")
        return std::make_unique<NullLocator>();
    if (name == "AutoMinorLocator")
        return std::make_unique<AutoMinorLocator>(
            p.contains("n") ? std::optional<int>(p["n"].get<int>()) : std::nullopt);
    if (name == "LogLocator") {
        LogLocator::Params lp;
        lp.base = p.value("base", 10.0);
        if (p.contains("subs")) {
            // Comparing an array with a string is simply false, so a list of subs falls through to
            // the last branch. The two words must be tested first, because get() of a vector
            // throws on a string.
            if (p["subs"] == "auto")
                lp.subs.reset();
            else if (p["subs"] == "all")
                lp.subsAll = true;
            else
                lp.subs = p["subs"].get<std::vector<double>>();
        }
        if (p.contains("numticks"))
            lp.numticks = p["numticks"].get<int>();
        return std::make_unique<LogLocator>(lp);
    }
    if (name == "SymmetricalLogLocator")
        return std::make_unique<SymmetricalLogLocator>(
            p["linthresh"].get<double>(), p["base"].get<double>(),
            p.contains("subs") ? p["subs"].get<std::vector<double>>() : std::vector<double>{1.0});
    // Throwing makes a locator name without a branch above fail the test instead of going
    // unchecked.
    throw std::runtime_error("fixture names an unknown locator " + name);
}

std::unique_ptr<Formatter> makeFormatter(const std::string &name, const json &p)
{
    if (name == "ScalarFormatter") {
        // An unset optional passes on that the case made no choice, which is different from
        // passing false.
        std::optional<bool> useOffset, useMathText;
        if (p.contains("useOffset"))
            useOffset = p["useOffset"].get<bool>();
        if (p.contains("useMathText"))
            useMathText = p["useMathText"].get<bool>();
        auto f = std::make_unique<ScalarFormatter>(useOffset, useMathText);
        if (p.contains("scientific"))
            f->setScientific(p["scientific"].get<bool>());
        if (p.contains("powerlimits"))
            f->setPowerlimits({p["powerlimits"][0].get<int>(), p["powerlimits"][1].get<int>()});
        return f;
    }
    if (name == "FormatStrFormatter")
        return std::make_unique<FormatStrFormatter>(p["fmt"].get<std::string>());
    if (name == "StrMethodFormatter")
        return std::make_unique<StrMethodFormatter>(p["fmt"].get<std::string>());
    if (name == "PercentFormatter")
        return std::make_unique<PercentFormatter>(
            p.value("xmax", 100.0),
            p.contains("decimals") ? std::optional<int>(p["decimals"].get<int>()) : std::nullopt,
            p.value("symbol", "%"));
    if (name == "EngFormatter")
        return std::make_unique<EngFormatter>(
            p.value("unit", ""),
            p.contains("places") ? std::optional<int>(p["places"].get<int>()) : std::nullopt,
            p.value("sep", " "));
    if (name == "NullFormatter")
        return std::make_unique<NullFormatter>();
    if (name == "FixedFormatter")
        return std::make_unique<FixedFormatter>(p["seq"].get<std::vector<std::string>>());
    // Any name not matched above ends up here, and one that is none of the three listed becomes
    // Plain without an error. A new formatter therefore needs its own branch before this line.
    const LogFormatter::Style style =
        name == "LogFormatterSciNotation" ? LogFormatter::Style::SciNotation
        : name == "LogFormatterMathtext"  ? LogFormatter::Style::Mathtext
        : name == "LogFormatterExponent"  ? LogFormatter::Style::Exponent
                                          : LogFormatter::Style::Plain;
    std::optional<double> linthresh;
    if (p.contains("linthresh"))
        linthresh = p["linthresh"].get<double>();
    return std::make_unique<LogFormatter>(style, 10.0, p.value("labelOnlyBase", false),
                                          std::nullopt, linthresh);
}

} // namespace

TEST(PlotTicker, locatorsMatchMatplotlib)
{
    // Counts the cases whose locations were compared; those expected to throw leave the loop
    // before the increment.
    int cases = 0;
    for (const json &c : fixture()["locators"]) {
        const std::string name = c["locator"].get<std::string>();
        SCOPED_TRACE(name + " " + c["params"].dump() + " on " + c["scale"].get<std::string>() +
                     " " + c["view"].dump());
        AxisInfo axis = axisOf(c);
        std::unique_ptr<Locator> loc = makeLocator(name, c["params"]);
        // Minor ticks subdivide the major ones, so the scale's default major locator runs first on
        // the same view. Its result must be in axis before setAxis below hands axis to the minor
        // locator.
        if (name == "AutoMinorLocator") {
            std::unique_ptr<Locator> major = defaultMajor(axis.scale);
            major->setAxis(axis);
            axis.majorLocs = (*major)();
        }
        loc->setAxis(axis);
        // A null locs marks a view that must be refused. The call itself has to throw, since
        // construction and setAxis stand outside the expectation.
        if (c["locs"].is_null()) {
            EXPECT_THROW((*loc)(), std::invalid_argument);
            continue;
        }
        EXPECT_TRUE(orvane::test::arraysClose((*loc)(), c["locs"].get<std::vector<double>>(), 1e-12,
                                              1e-300));
        ++cases;
    }
    // An empty or shortened fixture would pass the loop unnoticed; at least 301 compared cases are
    // required.
    EXPECT_GT(cases, 300);
}

TEST(PlotTicker, formattersMatchMatplotlib)
{
    for (const json &c : fixture()["formatters"]) {
        const std::string name = c["formatter"].get<std::string>();
        SCOPED_TRACE(name + " " + c["params"].dump() + " on " + c["scale"].get<std::string>() +
                     " " + c["view"].dump());
        const AxisInfo axis = axisOf(c);
        std::unique_ptr<Locator> major = defaultMajor(axis.scale);
        major->setAxis(axis);
        // The formatter gets the fixture's locations, not those just computed, so a rounding
        // difference in the locator cannot alter the labels. The locator is still checked against
        // the same list.
        const std::vector<double> locs = c["locs"].get<std::vector<double>>();
        EXPECT_TRUE(orvane::test::arraysClose((*major)(), locs, 1e-12, 1e-300));
        std::unique_ptr<Formatter> f = makeFormatter(name, c["params"]);
        f->setAxis(axis);
        // getOffset takes no locations, so it is asked after formatTicks has seen them.
        EXPECT_EQ(f->formatTicks(locs), c["labels"].get<std::vector<std::string>>());
        EXPECT_EQ(f->getOffset(), c["offset"].get<std::string>());
    }
}

TEST(PlotTicker, categoriesTickAtTheirIndices)
{
    const json &c = fixture()["category"];
    const std::vector<std::string> cats = {"low", "mid", "high"};
    StrCategoryLocator loc(cats);
    StrCategoryFormatter fmt(cats);
    EXPECT_EQ(loc(), c["locs"].get<std::vector<double>>());
    EXPECT_EQ(fmt.formatTicks(loc()), c["labels"].get<std::vector<std::string>>());
    // Index 7 lies past the last category, index 2, and gives an empty label instead of an error.
    EXPECT_EQ(fmt(7.0), "");
}

TEST(PlotTicker, rejectsBadParametersAndHugeTickCounts)
{
    EXPECT_THROW(MultipleLocator(0), std::invalid_argument);
    // The braces fill nbins with 5 and steps with 0.5 and 2; 0.5 is below 1, the smallest step
    // multiple matplotlib takes.
    EXPECT_THROW(MaxNLocator(MaxNLocator::Params{5, {0.5, 2}}), std::invalid_argument);
    MaxNLocator::Params prune;
    prune.prune = "middle";
    // Braces are needed: with parentheses the statement would declare a new variable called prune
    // and never pass the parameters on.
    EXPECT_THROW(MaxNLocator{prune}, std::invalid_argument);
    EXPECT_THROW(FormatStrFormatter("%q")(1.0), std::invalid_argument);
    // A range matplotlib would fill with 8e10 ticks gives none here instead of exhausting
    // memory.
    EXPECT_TRUE(MultipleLocator(0.25).tickValues(-1e10, 1e10).empty());
    // No axis is set here, so the locator has no positive datum to fall back on for an entirely
    // negative range.
    LogLocator log;
    EXPECT_THROW(log.tickValues(-5, -1), std::invalid_argument);
}

// Over a range that holds 0 or negatives a logarithmic locator starts at the axis's smallest
// positive datum, and refuses the range where matplotlib does: no such datum, or nothing
// positive above it (fixture from tools/oracles/plot_colorbar_loglocator.py).
TEST(PlotTicker, logLocatorFallsBackOnTheSmallestPositiveDatum)
{
    for (const json &r : orvane::test::plotFixture("colorbar_loglocator.json")["ranges"]) {
        SCOPED_TRACE(r.dump());
        LogLocator log;
        AxisInfo a;
        // JSON has no infinity, so the fixture writes a string when there is no positive datum.
        // Any string is read as infinity.
        a.minpos = r["minpos"].is_string() ? HUGE_VAL : r["minpos"].get<double>();
        log.setAxis(a);
        const double vmin = r["vmin"], vmax = r["vmax"];
        // Null ticks mark a range that must be refused with an exception.
        if (r["ticks"].is_null())
            EXPECT_THROW(log.tickValues(vmin, vmax), std::invalid_argument);
        else
            EXPECT_TRUE(orvane::test::arraysClose(log.tickValues(vmin, vmax), r["ticks"], 1e-12));
    }
}
