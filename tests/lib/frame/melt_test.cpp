// melt against pandas 1.5.3 (tests/data/frame/melt.json, made by
// tools/oracles/frame_reshape.py).

#include "lib/frame/melt.h"
#include "reshapefixture.h"

using namespace orvane;
using namespace orvane::frame;
using namespace orvane::frame::test;

// Replays recorded pandas cases through melt, comparing either the resulting frame or the error,
// and then checks one small frame by hand. The cases share one input frame and differ only in
// their options.
TEST(Melt, matchesPandas)
{
    const Json fx = loadFixture("melt.json");
    const Frame input = jsonFrame(fx.at("input"));
    for (const Json &c : fx.at("cases")) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        const Json &args = c.at("args");
        // Only options the case names are set, so the others test melt's own defaults.
        MeltOptions o;
        if (args.contains("id_vars"))
            o.idVars = jsonNames(args.at("id_vars"));
        if (args.contains("value_vars"))
            o.valueVars = jsonNames(args.at("value_vars"));
        if (args.contains("var_name"))
            o.varName = jsonValue(args.at("var_name"));
        if (args.contains("value_name"))
            o.valueName = jsonValue(args.at("value_name"));
        if (c.contains("error")) {
            EXPECT_TRUE(throwsLikePandas([&] { melt(input, o); }, c));
            continue;
        }
        const Frame out = melt(input, o);
        // Melting moves cells without arithmetic, so the tolerance is zero.
        EXPECT_TRUE(frameMatches(out, c.at("output"), 0));
        EXPECT_TRUE(out.index().isRange());
    }
}

TEST(Melt, leavesSourceUntouchedAndUsesColumnsName)
{
    // Two columns of two rows melt into four rows. With no id columns, the labels come first,
    // under the columns' name "field", and the int64 and float64 cells share one float64 column.
    Frame f({Column::int64({1, 2}), Column::float64({0.5, 1.5})},
            Index(ValueList{Value("x"), Value("y")}, Value("field")));
    const Frame before = f.copy();
    const Frame out = melt(f);
    EXPECT_EQ(out.columns().at(0), Value("field"));
    EXPECT_EQ(out.columnAt(1).dtypeName(), "float64");
    EXPECT_EQ(out.rowCount(), 4u);
    for (size_t c = 0; c < f.columnCount(); ++c)
        EXPECT_TRUE(f.columnAt(c).equals(before.columnAt(c)));
}
