// The dictionary base: entry order, view status and the Markdown log every container carries.
#include "support/testsupport.h"

#include "utils/orvbase/orvdatastructure.h"

using namespace orvane;

TEST(ORVDict, newItemIsEmptyUnviewedWithEmptyLog)
{
    ORVDict<int> d;
    EXPECT_TRUE(d.empty());
    EXPECT_FALSE(d.viewed());
    EXPECT_EQ(d.widget(), nullptr);
    EXPECT_EQ(d.form(), nullptr);
    EXPECT_EQ(d.orvlog, "");
}

TEST(ORVDict, keepsInsertionOrderOnStoreMergeAndRemove)
{
    ORVDict<int> d({{"a", 1}, {"b", 2}});
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "b"}));
    d.set("a", 10); // existing key keeps its place
    d.set("c", 3);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(d.at("a"), 10);
    ORVDict<int> other({{"d", 4}, {"b", 20}});
    // Keys already present take the new value in their old place and new keys go to the end, so b
    // stays second with 20 although other lists d before it.
    d.update(other);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(d.at("b"), 20);
    EXPECT_EQ(d.pop("b"), 20);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "c", "d"}));
    // Looking up or popping an unknown key throws and inserts nothing; the size of 3 below counts
    // a, c and d alone.
    EXPECT_THROW(d.at("zz"), std::out_of_range);
    EXPECT_THROW(d.pop("zz"), std::out_of_range);
    EXPECT_EQ(d.size(), 3u);
}

TEST(ORVDict, appendlogPutsTwoLineFeedsBeforeEveryBlock)
{
    ORVDict<int> d;
    // The separator also precedes the first block, so a log that is not empty starts with two line
    // feeds.
    d.appendlog("A");
    EXPECT_EQ(d.orvlog, "\n\nA");
    d.appendlog("B");
    EXPECT_EQ(d.orvlog, "\n\nA\n\nB");
    d.clearlog();
    EXPECT_EQ(d.orvlog, "");
}

TEST(ORVDict, viewPropertiesWriteOnlyTheirOwnEntry)
{
    ORVDict<int> d;
    // Two distinct objects, so a setter that wrote the other's entry would show up.
    QObject widget, form;
    d.setWidget(&widget);
    EXPECT_EQ(d.widget(), &widget);
    EXPECT_FALSE(d.viewed());
    EXPECT_EQ(d.form(), nullptr);
    d.setForm(&form);
    d.setViewed(true);
    EXPECT_EQ(d.widget(), &widget);
    EXPECT_EQ(d.form(), &form);
    EXPECT_TRUE(d.viewed());
}

TEST(ORVDict, viewReferenceClearsWhenTheWindowIsDestroyed)
{
    ORVDict<int> d;
    {
        // The form dies at the end of this inner block while d lives on, and the stored reference
        // must then read as null instead of dangling.
        QObject form;
        d.setForm(&form);
    }
    EXPECT_EQ(d.form(), nullptr);
}
