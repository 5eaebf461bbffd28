// merge against pandas 1.5.3 (tests/data/frame/merge.json, made by
// tools/oracles/frame_reshape.py): every join type, key forms, sorting, missing keys,
// suffixes, the indicator and the errors.

#include "lib/frame/merge.h"
#include "reshapefixture.h"

using namespace orvane;
using namespace orvane::frame;
using namespace orvane::frame::test;

namespace {

// Turns recorded pandas arguments into MergeOptions, runs merge on the named pair of frames and
// compares the result or the error with the recording. Two smaller tests then pin down the
// indicator column and the key combinations that merge refuses.
MergeOptions optionsFrom(const Json &args)
{
    MergeOptions o;
    o.how = args.value("how", std::string("inner"));
    // An absent key and an explicit null both give an empty list, meaning that no key columns were
    // named.
    auto names = [&](const char *key) {
        return args.contains(key) && !args.at(key).is_null() ? jsonNames(args.at(key))
                                                             : ValueList{};
    };
    o.on = names("on");
    o.leftOn = names("left_on");
    o.rightOn = names("right_on");
    o.sort = args.value("sort", false);
    if (args.contains("suffixes"))
        o.suffixes = {jsonValue(args.at("suffixes")[0]), jsonValue(args.at("suffixes")[1])};
    if (args.contains("indicator"))
        o.indicator = jsonValue(args.at("indicator"));
    return o;
}

} // namespace

TEST(Merge, matchesPandas)
{
    const Json fx = loadFixture("merge.json");
    std::map<std::string, Frame> frames;
    // Cases refer to their frames by name, so each frame is parsed once and can serve several
    // cases; an unknown name makes at() throw.
    for (const auto &[name, f] : fx.at("frames").items())
        frames.emplace(name, jsonFrame(f));
    for (const Json &c : fx.at("cases")) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        const Frame &l = frames.at(c.at("left")), &r = frames.at(c.at("right"));
        const MergeOptions o = optionsFrom(c.at("args"));
        if (c.contains("error")) {
            EXPECT_TRUE(throwsLikePandas([&] { merge(l, r, o); }, c));
            continue;
        }
        const Frame out = merge(l, r, o);
        // Zero tolerance, since a merge copies cells and computes none.
        EXPECT_TRUE(frameMatches(out, c.at("output"), 0));
        EXPECT_EQ(out.rowCount(), c.at("output").at("index").at("levels")[0].size());
    }
}

TEST(Merge, indicatorIsCategoryOfThreeStates)
{
    // Keys 1, 2 against 2, 3 in an outer join give the rows 1 left_only, 2 both and 3 right_only,
    // so each state occurs once.
    const Frame l({Column::int64({1, 2})}, Index(ValueList{Value("k")}));
    const Frame r({Column::int64({2, 3})}, Index(ValueList{Value("k")}));
    MergeOptions o;
    o.how = "outer";
    o.indicator = Value("side");
    const Frame out = merge(l, r, o);
    const Column &ind = out.columnAt(out.columnPosition(Value("side")));
    ASSERT_EQ(ind.dtype(), DType::Category);
    // The categories have a fixed order, which differs from the order in which the states appear
    // in the rows.
    EXPECT_EQ(ind.categories().size(), 3u);
    EXPECT_EQ(ind.categories().get(0), Value("left_only"));
    EXPECT_EQ(ind.categories().get(1), Value("right_only"));
    EXPECT_EQ(ind.categories().get(2), Value("both"));
    EXPECT_EQ(ind.get(2), Value("right_only"));
    // An indicator label that a column already carries is refused.
    o.indicator = Value("k");
    EXPECT_THROW(merge(l, r, o), std::invalid_argument);
}

TEST(Merge, refusesTextAgainstNumberKeysAndRowLabelJoins)
{
    const Frame l({Column::int64({1, 2})}, Index(ValueList{Value("k")}));
    const Frame r({Column::object({Value("1"), Value("2")})}, Index(ValueList{Value("k")}));
    // No keys are given, so the common column "k" is used. The text "1" must not be matched with
    // the number 1; the merge has to throw.
    EXPECT_THROW(merge(l, r), std::invalid_argument);
    MergeOptions o;
    // The same frame stands on both sides, so differing key types cannot be the cause of the
    // throw.
    o.leftIndex = o.rightIndex = true;
    EXPECT_THROW(merge(l, l, o), std::invalid_argument);
}
